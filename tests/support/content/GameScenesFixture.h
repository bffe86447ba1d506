#pragma once

#include <gtest/gtest.h>

#include "tests/support/content/PlayTapper.h"
#include "tests/support/data/SimulatedProcessFixture.h"

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// The game's own scenes loaded headless on a manual clock, in a simulated process of their own, with the first
/// run's tutorial marked as played so that the run races at once, and a player who taps the start page's Play
/// once it takes a press (once per start of the game). With a seed, the run's random streams are
/// seeded from it as `--seed` would (the run seed before is put back afterwards). A test that prepares the
/// saved state or the screens' statics first boots later itself, and one that plays a second start of the
/// game boots again on the same save.
class GameScenesFixture : public SimulatedProcessFixture {
protected:
    using States = KorvaneGameplay::GameplayStates;

    enum class Boot { Now, Later };

    explicit GameScenesFixture(const char* folderPrefix, std::optional<std::uint32_t> seed = std::nullopt,
                               Boot boot = Boot::Now)
        : SimulatedProcessFixture(folderPrefix), seedBefore(engine::Random::RunSeed()) {
        if (boot == Boot::Now) {
            StartGame(seed);
        }
    }
    ~GameScenesFixture() override {
        world.reset();
        PlayerPersistentData::ResetInstance();
        if (seeded) {
            engine::Random::Seed(seedBefore);
        }
    }

    /// A start of the game on the test's save, ending the one before: a fresh record, the scenes registered
    /// and the first one loaded. `tutorialPlayed` marks the first run's tutorial as played first.
    void StartGame(std::optional<std::uint32_t> seed = std::nullopt, bool tutorialPlayed = true) {
        world.reset();
        PlayerPersistentData::ResetInstance();
        if (seed.has_value()) {
            engine::Random::Seed(*seed);
            seeded = true;
        }
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        if (tutorialPlayed) {
            EncryptedPlayerPrefs::SetInt("tut_act", 0);
        }
        world->LoadScene(content::GameScenes::kFirstScene);
        if (tapPlay) {
            engine::Object& player = world->CreateObject("TestPlayer");
            world->KeepAcrossLoads(player);
            player.AddComponent<PlayTapper>();
        }
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(1.0 / 60.0);
        }
    }

    /// Frames of 1/60 s until the race runs; false when it never starts.
    bool UntilRacing() {
        for (int i = 0; i < 20000; ++i) {
            if (const KorvaneGameplay* gameplay = KorvaneGameplay::Instance(); gameplay != nullptr && gameplay->Gameplaystarted()) {
                return true;
            }
            world->Step(1.0 / 60.0);
        }
        return false;
    }
    /// Until the run races with its countdown going.
    KorvaneGameplay& Racing() {
        for (int i = 0; i < 60 * 12; ++i) {
            const KorvaneGameplay* g = KorvaneGameplay::Instance();
            if (g != nullptr && g->GameState() == States::Racing && g->Gameplaystarted()) {
                break;
            }
            Frames(1);
        }
        KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
        EXPECT_NE(gameplay, nullptr);
        EXPECT_TRUE(gameplay != nullptr && gameplay->Gameplaystarted());
        return *gameplay;
    }

    /// The in-race page's object, shown or hidden.
    [[nodiscard]] engine::Object& Page() const {
        UIPage* page = UIManager::Get() != nullptr ? UIManager::Get()->GetPage("IngamePage") : nullptr;
        EXPECT_NE(page, nullptr);
        return page->GetObject();
    }
    [[nodiscard]] std::string TextOf(const char* path) const {
        engine::Object* object = Page().Find(path);
        const UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
        return field != nullptr ? field->text : std::string("<none>");
    }
    [[nodiscard]] static std::string TextUnder(const engine::Object& root, const char* path) {
        const engine::Object* object = root.Find(path);
        const UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
        return field != nullptr ? field->text : std::string("<none>");
    }
    [[nodiscard]] std::string UICameraName() const {
        const engine::Camera* camera = UIManager::Get() != nullptr ? UIManager::Get()->UICamera() : nullptr;
        return camera != nullptr ? camera->GetObject().Name() : std::string();
    }
    [[nodiscard]] bool DrawnUnderUICamera(const std::string& object) const {
        return world->Service<engine::RenderDevice>().FindDrawn(object, UICameraName()) != nullptr;
    }
    /// Whether anything under the object was drawn by the UI camera in the last frame.
    [[nodiscard]] bool DrawnUnder(const engine::Object& ancestor) const {
        for (const auto& camera : world->Service<engine::RenderDevice>().LastFrame()) {
            if (camera.CameraName() != UICameraName()) {
                continue;
            }
            for (const auto& item : camera.items) {
                for (const engine::Object* o = item.object.Get(); o != nullptr; o = o->Parent()) {
                    if (o == &ancestor) {
                        return true;
                    }
                }
            }
        }
        return false;
    }
    /// A tap (press, then release a frame later) at the object's screen point.
    void TapAt(const engine::Object& object) {
        const engine::Camera* camera = UIManager::Get()->UICamera();
        ASSERT_NE(camera, nullptr);
        const engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
        engine::Input& input = world->GetInput();
        input.TouchDown(0, {p.x, p.y});
        Frames(1);
        input.TouchUp(0, {p.x, p.y});
        Frames(1);
    }
    [[nodiscard]] static XOL::Core::TimeSource& Master() { return *TimeManager::Instance()->MasterSource(); }

    std::uint32_t seedBefore;
    bool seeded = false;
    bool tapPlay = true;  // each start of the game, the player taps the start page's Play (set before StartGame)

    std::unique_ptr<engine::World> world;
};
