#include <gtest/gtest.h>

#include "tests/window/GameSceneWindow.h"

#include "ui/menus/root/UIRoot.h"

#include "faces/KorvaneEnvironmentTypes.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <array>
#include <string>

// The backdrop behind the pages outside the race, in the game itself and a window at the design size: each
// location's look shown on its own, as the background switch sets it, and kept as a screenshot.
namespace {

using window_test::GameSceneWindow;
using window_test::PixelAt;
using Environments = KorvaneEnvironmentTypes::Environments;

class OffgameBackgroundWindowTest : public GameSceneWindow {
protected:
    OffgameBackgroundWindowTest() : GameSceneWindow("korvane-offgame-window-") {}
};

TEST_F(OffgameBackgroundWindowTest, EachLocationHasItsOwnBackdropFillingTheScreen) {
    if (!OpenGame("Korvane backdrop", 960, 640, true)) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    Frames(10);
    // The backdrop alone: the pages in front are put aside for the picture.
    UIRoot& root = *UIRoot::Get();
    for (const char* page : {"StartPage", "IngamePage"}) {
        if (engine::Object* object = world->Find(page)) {
            object->SetActive(false);
        }
    }
    root.ActivateBackground(true);
    root.ShowOffgameBG(true);
    root.ShowPageBorders(true);

    struct Look {
        Environments environment;
        const char* file;
    };
    constexpr std::array<Look, 4> kLooks = {{{Environments::Europe, "offgame_europe_960x640.png"},
                                             {Environments::NY, "offgame_ny_960x640.png"},
                                             {Environments::Asia, "offgame_asia_960x640.png"},
                                             {Environments::USA, "offgame_usa_960x640.png"}}};
    std::array<window_test::Rgb, 4> skies{};
    for (std::size_t i = 0; i < kLooks.size(); ++i) {
        root.SetupBackground(kLooks[i].environment);
        Frames(2);
        const engine::Image shot = Shoot(kLooks[i].file);
        ASSERT_FALSE(shot.IsEmpty());
        EXPECT_NE(world->Service<engine::RenderDevice>().FindDrawn("Center"), nullptr);
        // No corner shows the clear colour through a gap: the tilted pieces cover the whole window.
        for (const auto& [x, y] : {std::pair{4, 4}, std::pair{955, 4}, std::pair{4, 635}, std::pair{955, 635}}) {
            const window_test::Rgb pixel = PixelAt(shot, x, y);
            EXPECT_GT(pixel.r + pixel.g + pixel.b, 12) << kLooks[i].file << " at " << x << "," << y;
        }
        skies[i] = PixelAt(shot, 150, 440);
    }
    // Four looks, not one: the sky differs from every other location's.
    for (std::size_t a = 0; a < skies.size(); ++a) {
        for (std::size_t b = a + 1; b < skies.size(); ++b) {
            const int d = std::abs(skies[a].r - skies[b].r) + std::abs(skies[a].g - skies[b].g) +
                          std::abs(skies[a].b - skies[b].b);
            EXPECT_GT(d, 30) << kLooks[a].file << " and " << kLooks[b].file;
        }
    }
    EXPECT_NE(world->Find("uiCameraGarage"), nullptr);
}

}  // namespace
