/*
 * Drives a real window with synthetic SDL key events and compares its reported size and state with
 * the desktop mode and the windowed size. Events wait in SDL's queue until the window is pumped,
 * so each press or opening is followed by a settling period before the result is checked. The
 * second test passes its wishes through the settings instead of keys. Without a display both tests
 * skip.
 */
#include "engine/platform/Window.h"
#include "tests/window/TestWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/Input.h"
#include "engine/scene/World.h"

// F11 and Alt+Enter switch the window between the desktop's whole screen and its windowed size, which is
// what a next run gets back; the keys never reach the game as input.
namespace engine {
namespace {

// Queues the release right behind the press, so no key stays held when the next switch is pressed.
void Press(SDL_Keycode key, Uint16 modifiers) {
    for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.keysym.mod = modifiers;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&event);
    }
}

// The window system answers a switch a few events later; pump until the size settles.
void Settle(Window& window, World& world) {
    // Thirty rounds with 10 ms in each give the window system at least 300 ms to answer.
    for (int i = 0; i < 30; ++i) {
        window.PumpEvents(world);
        SDL_Delay(10);
    }
}

TEST(WindowFullscreenTest, F11AndAltEnterSwitchFullscreenAndKeepTheWindowedSize) {
    std::unique_ptr<Window> window = Window::Open(TestWindow("Korvane fullscreen test"));
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    world.GetTime().UseManualSource();
    window->Attach(world);
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    Settle(*window, world);
    ASSERT_FALSE(window->IsFullscreen());

    const struct {
        const char* name;
        SDL_Keycode key;
        Uint16 modifiers;
    } switches[] = {{"F11", SDLK_F11, KMOD_NONE}, {"Alt+Enter", SDLK_RETURN, KMOD_LALT}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.name);
        Press(s.key, s.modifiers);
        Settle(*window, world);
        EXPECT_TRUE(window->IsFullscreen());
        EXPECT_EQ(window->WindowWidth(), desktop.w);
        EXPECT_EQ(window->WindowHeight(), desktop.h);
        // While fullscreen the live size is the desktop's, but the state still carries
        // TestWindow's 640 x 400.
        const WindowState full = window->State();
        EXPECT_TRUE(full.fullscreen);
        EXPECT_EQ(full.width, 640);  // the size to come back to
        EXPECT_EQ(full.height, 400);
        EXPECT_FALSE(world.GetInput().GetKey(KeyCode::Return));

        // The same keys switch back, so the next entry starts from a windowed state again.
        Press(s.key, s.modifiers);
        Settle(*window, world);
        EXPECT_FALSE(window->IsFullscreen());
        EXPECT_EQ(window->WindowWidth(), 640);
        EXPECT_EQ(window->WindowHeight(), 400);
    }
}

TEST(WindowFullscreenTest, OpensFullscreenWhenAskedAndNeverBelowTheMinimumSize) {
    WindowSettings settings = TestWindow("Korvane fullscreen test");
    settings.fullscreen = true;
    std::unique_ptr<Window> window = Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    World world;
    Settle(*window, world);
    EXPECT_TRUE(window->IsFullscreen());
    // Closed by hand because assigning the next window would open it while this one still exists.
    // One opening has worked by now, so a null below is a failure, not a skip.
    window.reset();

    settings.fullscreen = false;
    settings.width = 100;
    settings.height = 100;
    window = Window::Open(settings);
    ASSERT_NE(window, nullptr);
    Settle(*window, world);
    EXPECT_EQ(window->WindowWidth(), Window::kMinimumWidth);
    EXPECT_EQ(window->WindowHeight(), Window::kMinimumHeight);
}

}  // namespace
}  // namespace engine
