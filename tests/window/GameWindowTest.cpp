#include "tests/support/app/GameProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/render/Image.h"

#include <SDL.h>

// The real game in a window (under a virtual X server in CI): --screenshot writes the frame it names and the
// run goes on, and the window's size and fullscreen state carry over to the next run.
namespace {

using gametest::GameHome;
using gametest::Outcome;
namespace fs = std::filesystem;

// The virtual screen's size, as the window system tells it.
SDL_DisplayMode Screen() {
    SDL_DisplayMode mode{};
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        EXPECT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return mode;
}

// The screenshot's picture, or an empty image (with a failure) when the file does not decode.
engine::Image Screenshot(const fs::path& file) {
    const std::string bytes = gametest::ReadFile(file);
    const auto data = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    engine::ImageDecodeResult decoded = engine::Image::Decode(data, engine::Image::kMaxSide);
    EXPECT_EQ(decoded.error, "") << file;
    return decoded.image;
}

class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
        }
    }

    // A windowed run of 40 frames that photographs frame 30.
    Outcome Play(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--frames", "40", "--mute", "--screenshot", shot.string(), "--at-frame", "30"};
        args.insert(args.end(), extra.begin(), extra.end());
        fs::remove(shot);
        return gametest::Run(home, args);
    }

    GameHome home;
    fs::path shot = home.root / "frame.png";
};

TEST_F(GameWindowTest, ScreenshotShowsTheFrameAndTheWindowSizeCarriesOverToTheNextRun) {
    const Outcome sized = Play({"--size", "800x500"});
    ASSERT_TRUE(sized.exited);
    ASSERT_EQ(sized.status, 0) << sized.err;
    EXPECT_NE(sized.out.find("windowed run of 40 frames"), std::string::npos);
    const engine::Image first = Screenshot(shot);
    EXPECT_EQ(first.Width(), 800);
    EXPECT_EQ(first.Height(), 500);
    // The frame drew the scene (road, buildings, sky, the car), never the black of an empty buffer: its mean
    // colour is well above black, whatever happens to be at one pixel (the car's dark rear window at the centre).
    const auto pixels = first.Pixels();
    ASSERT_FALSE(pixels.empty());
    double sum = 0.0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        sum += pixels[i] + pixels[i + 1] + pixels[i + 2];
    }
    EXPECT_GT(sum / static_cast<double>(pixels.size() / 4), 100.0);

    const Outcome remembered = Play({});
    ASSERT_EQ(remembered.status, 0) << remembered.err;
    const engine::Image second = Screenshot(shot);
    EXPECT_EQ(second.Width(), 800);
    EXPECT_EQ(second.Height(), 500);
}

TEST_F(GameWindowTest, FullscreenCoversTheScreenUntilAskedForAWindow) {
    const SDL_DisplayMode screen = Screen();
    ASSERT_GT(screen.w, 960);
    ASSERT_EQ(Play({"--fullscreen"}).status, 0);
    const engine::Image full = Screenshot(shot);
    EXPECT_EQ(full.Width(), screen.w);
    EXPECT_EQ(full.Height(), screen.h);

    ASSERT_EQ(Play({}).status, 0);  // remembered
    EXPECT_EQ(Screenshot(shot).Width(), screen.w);

    ASSERT_EQ(Play({"--windowed"}).status, 0);
    EXPECT_EQ(Screenshot(shot).Width(), 960);  // the default size, never changed while fullscreen
}

// A size far past the screen (asked for, or remembered) once ran at half a frame a second on gigabytes of
// buffers: the window is capped at the display's usable area, with a line, and the next run keeps the cap.
TEST_F(GameWindowTest, ASizePastTheDisplayIsCappedAtItsUsableArea) {
    const SDL_DisplayMode screen = Screen();
    ASSERT_GT(screen.w, 0);
    const Outcome huge = Play({"--size", "16384x16384"});
    ASSERT_EQ(huge.status, 0) << huge.err;
    EXPECT_NE(huge.err.find("the window size 16384x16384 is capped at "), std::string::npos) << huge.err;
    const engine::Image frame = Screenshot(shot);
    EXPECT_LE(frame.Width(), screen.w);
    EXPECT_LE(frame.Height(), screen.h);
    EXPECT_GE(frame.Width(), 480);

    gametest::WriteFile(home.State() / "window.conf", "width = 16384\nheight = 16384\nfullscreen = false\n");
    const Outcome remembered = Play({});
    ASSERT_EQ(remembered.status, 0) << remembered.err;
    EXPECT_NE(remembered.err.find("is capped at "), std::string::npos) << remembered.err;
    EXPECT_LE(Screenshot(shot).Width(), screen.w);
}

}  // namespace
