#pragma once

#include "tests/support/content/PlayTapper.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/render/Image.h"
#include "engine/render/RenderDevice.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace window_test {

// The game's own scenes in a real window, as a player sees them. The scenes load into a world that runs
// headless until the test attaches the window, so a test reaches the moment it photographs quickly; every
// frame is one step of 1/60 s, and the seconds the run has been racing are counted frame by frame.
class GameSceneWindow : public SimulatedProcessFixture {
protected:
    explicit GameSceneWindow(const std::string& folderPrefix) : SimulatedProcessFixture(folderPrefix) {
        PlayerPersistentData::ResetInstance();
    }
    ~GameSceneWindow() override {
        world.reset();
        window.reset();
        PlayerPersistentData::ResetInstance();
    }

    /// Opens the window and loads the game's first scene, drawn at once when `attach`; false without a
    /// display to open a window on.
    bool OpenGame(std::string title, int width, int height, bool attach) {
        engine::WindowSettings settings;
        settings.title = std::move(title);
        settings.width = width;
        settings.height = height;
        settings.vsync = false;
        window = engine::Window::Open(settings);
        if (window == nullptr) {
            return false;
        }
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        if (attach) {
            Attach();
        }
        content::GameScenes::Register(*world);
        EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
        world->LoadScene(content::GameScenes::kFirstScene);
        engine::Object& player = world->CreateObject("TestPlayer");  // taps the start page's Play once
        world->KeepAcrossLoads(player);
        player.AddComponent<PlayTapper>();
        return true;
    }

    /// From now on the world is drawn in the window.
    void Attach() {
        if (!attached) {
            window->Attach(*world);
            attached = true;
        }
    }

    void Frame() {
        if (attached) {
            window->PumpEvents(*world);
        }
        world->Step(1.0 / 60.0);
        if (attached) {
            window->Present();
        }
        const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        if (gameplay != nullptr && gameplay->Gameplaystarted()) {
            racing += 1.0f / 60.0f;
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    bool FramesUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frame();
        }
        return done();
    }
    /// Seconds the run has been racing.
    [[nodiscard]] float Racing() const { return racing; }

    /// The picture of the next frame, into `shot` and into the screenshots folder as `file`.
    void RequestShot(std::optional<engine::Image>& shot, const std::string& file) {
        engine::RenderDevice& device = world->Service<engine::RenderDevice>();
        device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
        device.RequestScreenshot(ScreenshotDir() / file);
    }
    /// One frame, photographed and kept as `file`.
    engine::Image Shoot(const std::string& file) {
        std::optional<engine::Image> shot;
        RequestShot(shot, file);
        Frame();
        return shot.value_or(engine::Image());
    }

    /// One frame, photographed but not kept.
    engine::Image Grab() {
        engine::Image shot;
        world->Service<engine::RenderDevice>().RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
        Frame();
        return shot;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;

private:
    bool attached = false;
    float racing = 0.0f;
};

}  // namespace window_test
