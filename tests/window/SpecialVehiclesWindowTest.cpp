#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "tests/content/ForceSpecialVehicle.h"
#include "vehicles/CarModelBuilder.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

// Each special vehicle as the player sees it in the race: handed over by a transform truck a few seconds
// into the first run, driven for a second and a half (or flown for a moment) in a real window. The vehicle is
// in view from behind and its colours stand out of the road around it. The screenshots are kept.
namespace {

using window_test::GameSceneWindow;
using window_test::PixelAt;
using window_test::Rgb;
using Type = TruckBehaviour::TrasformType;

struct ShotCase {
    const char* name;
    Type type;
    int frames;  // driven this long before the picture
};

// The flying ones are photographed climbing: the chase camera keeps to the road's height, so at their
// flying height they are up under the display's top row.
constexpr std::array<ShotCase, 5> kVehicles = {{{"bigfoot", Type::Bigfoot, 90},
                                                {"tank", Type::Tank, 90},
                                                {"firetruck", Type::Firetruck, 90},
                                                {"ufo", Type::Ufo, 15},
                                                {"plane", Type::Plane, 40}}};

class SpecialVehiclesWindowTest : public GameSceneWindow {
protected:
    SpecialVehiclesWindowTest() : GameSceneWindow("korvane-specials-window-") {}
};

// One run visits the five vehicles in turn (each handed back at once before the next), so the window is
// opened and the game started once.
TEST_F(SpecialVehiclesWindowTest, EachVehicleDrivesInViewAheadOfTheCamera) {
    if (!OpenGame("Korvane special vehicle test", 960, 640, false)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    FramesUntil([this] { return Racing() >= 4.0f; }, 1200);
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->Gameplaystarted());
    Attach();
    for (const ShotCase& c : kVehicles) {
        ASSERT_NE(gameplay->PlayerObject(), nullptr) << c.name;
        ASSERT_TRUE(content_test::ForceSpecialVehicle(*gameplay->PlayerObject(), c.type)) << c.name;
        std::optional<engine::Image> shot;
        engine::Vector3 onScreen{};
        bool special = false;
        // A second and a half in the vehicle (the flying ones take off), the last frame photographed.
        for (int frame = 0; frame < c.frames; ++frame) {
            const bool take = frame == c.frames - 1;
            if (take) {
                RequestShot(shot, "special_" + std::string(c.name) + ".png");
            }
            Frame();
            if (take && gameplay->PlayerObject() != nullptr && engine::Camera::Main() != nullptr) {
                special = gameplay->IsSpecialCarActive();
                const engine::Object* visual = gameplay->PlayerObject()->Find(CarModelBuilder::kVisualRoot);
                engine::Vector3 body = (visual != nullptr ? visual : gameplay->PlayerObject())->GetTransform().Position();
                body.y += 0.8f;
                onScreen = engine::Camera::Main()->WorldToScreenPoint(body);
            }
        }
        ASSERT_TRUE(shot.has_value()) << c.name;
        EXPECT_TRUE(special) << c.name;
        const int w = shot->Width();
        const int h = shot->Height();
        ASSERT_GT(onScreen.x, w * 0.1f) << c.name;
        ASSERT_LT(onScreen.x, w * 0.9f) << c.name;
        ASSERT_GT(onScreen.y, h * 0.05f) << c.name;
        ASSERT_LT(onScreen.y, h * 0.9f) << c.name;
        // Around the vehicle the picture is not plain grey road: some pixels carry a clear colour of its
        // paint, its glass or its lights, or the brightness of its silver.
        int coloured = 0;
        int total = 0;
        for (int dy = -40; dy <= 40; dy += 8) {
            for (int dx = -80; dx <= 80; dx += 8) {
                const int x = static_cast<int>(onScreen.x) + dx;
                const int y = static_cast<int>(onScreen.y) + dy;
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    continue;
                }
                const Rgb p = PixelAt(*shot, x, y);
                const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
                const int light = (p.r + p.g + p.b) / 3;
                coloured += spread > 45 || light > 175 ? 1 : 0;
                ++total;
            }
        }
        EXPECT_GT(coloured, total / 20) << c.name << ": " << coloured << " of " << total;
        gameplay->BackToDefaultCar();  // the next vehicle comes off the next truck
        for (int frame = 0; frame < 30; ++frame) {
            world->Step(1.0 / 60.0);  // between two vehicles, not shown
        }
    }
}

}  // namespace
