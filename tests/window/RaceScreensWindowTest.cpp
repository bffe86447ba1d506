#include <gtest/gtest.h>

#include "tests/support/content/PlayTapper.h"
#include "tests/window/WindowPixels.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneEnvironment.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/race/UIIngamePage.h"
#include "ui/race/UISaveMeItem.h"
#include "ui/race/UISaveMePopup.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/platform/Window.h"
#include "engine/scene/World.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// The screens of a run as a player sees them, in the game's own scenes in a window of the design size: the
// in-race display over the road mid-race, the pause popup over the stopped race and the continue offer after
// the time-out. The screenshots are kept with the window tests' other pictures.
namespace {

using window_test::PixelAt;
using window_test::Rgb;
using window_test::ScreenshotDir;

class RaceScreensWindowTest : public SimulatedProcessFixture {
protected:
    RaceScreensWindowTest() : SimulatedProcessFixture("korvane-race-screens-window-") {
        PlayerPersistentData::ResetInstance();
    }
    ~RaceScreensWindowTest() override { PlayerPersistentData::ResetInstance(); }

    /// Steps (drawing once attached) until the condition holds or the frames run out.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    void Step() {
        if (window != nullptr && attached) {
            window->PumpEvents(*world);
        }
        world->Step(1.0 / 60.0);
        if (window != nullptr && attached) {
            window->Present();
        }
    }
    /// Draws a frame and keeps its picture (also as a file).
    engine::Image Shot(const std::string& file) {
        std::optional<engine::Image> shot;
        engine::RenderDevice& device = world->Service<engine::RenderDevice>();
        device.RequestScreenshot([&shot](const engine::Image& image) { shot = image; });
        device.RequestScreenshot(ScreenshotDir() / file);
        Step();
        EXPECT_TRUE(shot.has_value()) << file;
        return shot.value_or(engine::Image{});
    }
    /// The window pixel under an object of the screens (origin bottom left, as the UI camera projects).
    [[nodiscard]] Rgb PixelUnder(const engine::Image& image, const engine::Object& object) const {
        const engine::Camera* camera = UIManager::Get()->UICamera();
        const engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
        return PixelAt(image, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    [[nodiscard]] bool Drawn(const char* object) const {
        const engine::Camera* camera = UIManager::Get()->UICamera();
        return world->Service<engine::RenderDevice>().FindDrawn(object, camera->GetObject().Name()) != nullptr;
    }
    void Tap(const engine::Object& object) {
        const engine::Vector3 p = UIManager::Get()->UICamera()->WorldToScreenPoint(object.GetTransform().Position());
        world->GetInput().TouchDown(0, {p.x, p.y});
        Step();
        world->GetInput().TouchUp(0, {p.x, p.y});
        Step();
    }
    [[nodiscard]] static bool InFront(const char* name) {
        const UIPopup* front = UIManager::Get() != nullptr ? UIManager::Get()->FrontPopup() : nullptr;
        return front != nullptr && front->GetObject().Name() == name;
    }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
    bool attached = false;
};

TEST_F(RaceScreensWindowTest, TheHudMidRaceThePausePopupAndTheContinueOffer) {
    engine::WindowSettings settings;
    settings.title = "Korvane race screens test";
    settings.width = 960;
    settings.height = 640;
    settings.vsync = false;
    window = engine::Window::Open(settings);
    if (window == nullptr) {
        GTEST_SKIP() << "no display to open a window on (run under xvfb-run)";
    }
    world = std::make_unique<engine::World>();
    world->GetTime().UseManualSource();
    content::GameScenes::Register(*world);
    EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
    world->LoadScene(content::GameScenes::kFirstScene);
    engine::Object& player = world->CreateObject("TestPlayer");  // taps the start page's Play
    world->KeepAcrossLoads(player);
    player.AddComponent<PlayTapper>();

    // Five seconds into the run, headless; then the window shows the race.
    float racing = 0.0f;
    ASSERT_TRUE(StepUntil(
        [&] {
            const KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
            if (gameplay != nullptr && gameplay->Gameplaystarted()) {
                racing += 1.0f / 60.0f;
            }
            return racing >= 5.0f;
        },
        60 * 30));
    window->Attach(*world);
    attached = true;
    StepUntil([] { return false; }, 30);
    KorvaneGameplay& gameplay = *KorvaneGameplay::Instance();
    gameplay.SetCoinsCollected(1234);
    StepUntil([] { return false; }, 10);

    engine::Object& page = UIManager::Get()->GetPage("IngamePage")->GetObject();
    const engine::Image hud = Shot("race_hud.png");
    for (const char* text : {"TextField_text", "MetersValue_text", "Coins_text"}) {
        EXPECT_TRUE(Drawn(text)) << text;
    }
    // The pause button's face is blue, the coins gold on their dark chip.
    const Rgb pause = PixelUnder(hud, *page.Find("ButtonsBar/PauseButton"));
    EXPECT_GT(pause.b, pause.r + 40) << pause.r << " " << pause.g << " " << pause.b;

    // A checkpoint: its flyer in the middle, the time saved under the checkpoint bar.
    faces::Face<faces::IUIRoot>::Get().OnCheckpointEnter();
    StepUntil([] { return false; }, 40);
    Shot("race_checkpoint.png");
    StepUntil([] { return false; }, 120);

    // Against the traffic (the lanes of oncoming cars in the USA), the wrong-way sign by the distance.
    KorvaneEnvironment* environment = gameplay.EnvironmentManager();
    ASSERT_NE(environment, nullptr);
    const KorvaneEnvironment::Environments home = environment->currentEnvironment;
    environment->currentEnvironment = KorvaneEnvironment::Environments::USA;
    const auto steer = [this](const char* side) {
        engine::Object* car = world->FindWithTag("Player");
        ASSERT_NE(car, nullptr);
        car->SendMessage((std::string("On") + side + "InputDown").c_str(), engine::SendOptions::DontRequireReceiver);
        Step();
        car->SendMessage((std::string("On") + side + "InputUp").c_str(), engine::SendOptions::DontRequireReceiver);
    };
    // As many lanes to the left as it takes from the lane the run has put the car in (a change refused by a
    // car beside it is tried again).
    int lefts = 0;
    for (; lefts < 3 && !page.GetComponent<UIIngamePage>()->WrongWaySignShown(); ++lefts) {
        steer("Left");
        StepUntil([] { return false; }, 40);
    }
    EXPECT_TRUE(page.GetComponent<UIIngamePage>()->WrongWaySignShown());
    Shot("race_wrong_way.png");
    environment->currentEnvironment = home;
    for (int i = 0; i < lefts; ++i) {
        steer("Right");
        StepUntil([] { return false; }, 30);
    }

    // The pause popup over the stopped race.
    Tap(*page.Find("ButtonsBar/PauseButton"));
    Step();
    ASSERT_TRUE(InFront("PausePopup"));
    const engine::Image paused = Shot("race_pause_popup.png");
    engine::Object& popup = *world->Find("PausePopup");
    const Rgb resume = PixelUnder(paused, *popup.Find("content/ResumeButton"));
    EXPECT_GT(resume.g, resume.r + 30) << "the green resume button: " << resume.r << " " << resume.g << " " << resume.b;
    EXPECT_TRUE(Drawn("titleText_text"));

    world->GetInput().SetKey(engine::KeyCode::Escape, true);
    Step();
    world->GetInput().SetKey(engine::KeyCode::Escape, false);
    Step();
    ASSERT_FALSE(UIManager::Get()->IsPopupInStack("PausePopup"));

    // The continue offer after the time-out, the display hidden under it.
    gameplay.SetGameplayTime(0.05f);
    ASSERT_TRUE(StepUntil([] { return InFront("SaveMePopup"); }, 60 * 14));
    StepUntil([] { return false; }, 20);  // the popup's entrance
    const engine::Image offer = Shot("race_continue_offer.png");
    EXPECT_FALSE(Drawn("TextField_text")) << "the in-race display is hidden";
    const UISaveMeItem* item = world->Find("SaveMePopup")->GetComponent<UISaveMePopup>()->CurrentItem();
    ASSERT_NE(item, nullptr);
    const Rgb buy = PixelUnder(offer, *item->GetObject().Find("videoNode/BuyButton"));
    EXPECT_GT(buy.g, buy.r + 30) << "the green buy button: " << buy.r << " " << buy.g << " " << buy.b;
    EXPECT_TRUE(Drawn("tfKeepRunning_text"));
    world.reset();
}

}  // namespace
