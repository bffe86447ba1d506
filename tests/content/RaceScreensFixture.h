/*
 * Boots the game in a hand-stepped world so that tests can read and tap the in-race UI. The
 * constructor loads the first scene, and Racing() then steps until the run is under way. From
 * there the text and drawing queries find their objects through UIManager, while TapAt sends
 * touches back through the world's input. The fixture steps the world only through Frames, so a
 * test has to step before it can see the effect of a change.
 */
#pragma once

#include <gtest/gtest.h>

#include "content/GameScenes.h"
#include "race/gameplay/KorvaneGameplay.h"
#include "tests/support/data/SimulatedProcessFixture.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/PlayerPersistentData.h"

#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <memory>
#include <string>

// The game's own scenes, headless, with the first run starting by itself after start-up and driven by the
// autopilot's car: the in-race screens as the player meets them.
class RaceScreensFixture : public SimulatedProcessFixture {
protected:
    using States = KorvaneGameplay::GameplayStates;

    explicit RaceScreensFixture(const char* prefix) : SimulatedProcessFixture(prefix) {
        // The data sits behind a static instance, so without this a record from an earlier test
        // could carry over into this one.
        PlayerPersistentData::ResetInstance();
        world = std::make_unique<engine::World>();
        world->GetTime().UseManualSource();
        content::GameScenes::Register(*world);
        // Has to come before LoadScene, so that start-up code reading the key finds it.
        EncryptedPlayerPrefs::SetInt("tut_act", 0);  // the first run's tutorial was played: the run races at once
        world->LoadScene(content::GameScenes::kFirstScene);
    }
    ~RaceScreensFixture() override {
        // Left to the member's own destruction, the world would outlive the reset below, and
        // objects being torn down could touch the fresh data.
        world.reset();
        PlayerPersistentData::ResetInstance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world->Step(1.0 / 60.0);
        }
    }
    /// Until the run races with its countdown going.
    KorvaneGameplay& Racing() {
        // Gives up after 720 frames, 12 s of game time. The check comes before the step, so a run
        // already racing costs no frames.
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
                // The climb starts at the drawn item itself, so an object counts as under itself.
                // A label inside a button inside the page matches the page on the third pass.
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
        // Worked out once, so press and release land on the same spot even if the object moves in
        // between.
        const engine::Vector3 p = camera->WorldToScreenPoint(object.GetTransform().Position());
        engine::Input& input = world->GetInput();
        input.TouchDown(0, {p.x, p.y});
        // This step lets the UI see the press before the release arrives. A whole tap therefore
        // moves the race on by two frames.
        Frames(1);
        input.TouchUp(0, {p.x, p.y});
        Frames(1);
    }
    [[nodiscard]] static XOL::Core::TimeSource& Master() { return *TimeManager::Instance()->MasterSource(); }

    std::unique_ptr<engine::World> world;
};
