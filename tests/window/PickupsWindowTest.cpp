#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"
#include "tests/window/WindowPixels.h"

#include "race/gameplay/KorvaneGameplay.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <optional>

// The pick-ups as a player sees them on the road, in a real window. The screenshot is kept with the window
// tests' other pictures.
namespace {

using window_test::GameSceneWindow;
using window_test::PixelAt;
using window_test::Rgb;

class PickupsWindowTest : public GameSceneWindow {
protected:
    PickupsWindowTest() : GameSceneWindow("korvane-pickups-window-") {}
};

// The turbo bolt reads as a yellow lightning bolt, not as a blue blob with a mark on it.
TEST_F(PickupsWindowTest, TheTurboBoltIsMostlyItsYellowBolt) {
    if (!OpenGame("Korvane pick-ups test", 960, 640, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    ASSERT_TRUE(FramesUntil([this] { return Racing() >= 1.0f; }, 60 * 20));
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    ASSERT_NE(gameplay, nullptr);
    const engine::Object* car = gameplay->PlayerObject();
    ASSERT_NE(car, nullptr);
    const engine::Object* bolt = world->Template("Bonus_Turbo");
    ASSERT_NE(bolt, nullptr);
    engine::Object& placed = world->Instantiate(*bolt);
    // Ahead of the car, a lane aside, near enough to fill a good patch of the picture.
    const engine::Vector3 at = car->GetTransform().Position() + engine::Vector3{2.5f, 0.0f, 6.0f};
    placed.GetTransform().SetPosition(at);
    std::optional<engine::Image> shot;
    RequestShot(shot, "pickups_turbo_bolt.png");
    Frame();
    ASSERT_TRUE(shot.has_value());
    ASSERT_NE(engine::Camera::Main(), nullptr);
    const engine::Vector3 centre =
        engine::Camera::Main()->WorldToScreenPoint(placed.GetTransform().Position() + engine::Vector3{0.0f, 1.2f, 0.0f});
    ASSERT_GT(centre.z, 0.0f);
    int yellow = 0;
    int blue = 0;
    const int half = 40;
    for (int y = static_cast<int>(centre.y) - half; y < static_cast<int>(centre.y) + half; y += 2) {
        for (int x = static_cast<int>(centre.x) - half; x < static_cast<int>(centre.x) + half; x += 2) {
            if (x < 0 || y < 0 || x >= shot->Width() || y >= shot->Height()) {
                continue;
            }
            const Rgb p = PixelAt(*shot, x, y);
            yellow += p.r > 190 && p.g > 160 && p.b < 120 ? 1 : 0;
            blue += p.b > 170 && p.r < 120 ? 1 : 0;
        }
    }
    EXPECT_GT(yellow, 40) << "the bolt is in the picture";
    EXPECT_GT(yellow, blue) << "yellow " << yellow << ", blue " << blue;
}

}  // namespace
