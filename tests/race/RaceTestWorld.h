/*
 * Gives race tests a small world whose inputs they set and whose reactions they read back.
 * RaceTestWorld has BuildRace put a RaceRecorder and a FakeCar on the player and a second recorder
 * on the root, then adds a screen manager whose page carries a third. A test writes the fake car's
 * fields, lets the world run, and reads the recorders, which keep separate lists, so the order
 * between two objects' messages is not kept. The fake screen manager is reached through the
 * IUIManager face, which it registers in Awake, so the world has to run before it can be relied
 * on.
 */
#pragma once

#include <gtest/gtest.h>

#include "tests/support/race/RaceWorld.h"

#include "faces/Face.h"
#include "faces/IPlayerKinematics.h"
#include "faces/IUIManager.h"

#include "engine/scene/Messages.h"
#include "engine/scene/World.h"

#include <string>
#include <vector>

// Every message of the race these tests listen for, written down as "name" or "name:value" in order.
class RaceRecorder final : public engine::Component {
public:
    // Nothing here clears the list, so whatever was heard during the setup step is still in it
    // when a test body starts. A test that counts the effect of one action should clear it or
    // compare with an earlier count.
    std::vector<std::string> heard;

    void OnGameover() { heard.push_back("OnGameover"); }
    void OnStartGame() { heard.push_back("OnStartGame"); }
    void ShiftPlayerForward() { heard.push_back("ShiftPlayerForward"); }
    void OnStartPlayerRun() { heard.push_back("OnStartPlayerRun"); }
    // The flag is dropped, so restarts with true and with false leave the same entry.
    void RestartEnemiesManager(bool) { heard.push_back("RestartEnemiesManager"); }
    void OnTimeEnded() { heard.push_back("OnTimeEnded"); }
    void PlayerIsResurrected() { heard.push_back("PlayerIsResurrected"); }
    void OnStartRunning() { heard.push_back("OnStartRunning"); }
    void OnTurboActive(bool on) { heard.push_back(std::string("OnTurboActive:") + (on ? "1" : "0")); }
    void OnSlipstreamActive(bool on) { heard.push_back(std::string("OnSlipstreamActive:") + (on ? "1" : "0")); }
    void LevelLoaded() { heard.push_back("LevelLoaded"); }
    void OnReachCombo(std::int32_t combo) { heard.push_back("OnReachCombo:" + std::to_string(combo)); }
    void OnChangePlayerCar() { heard.push_back("OnChangePlayerCar"); }
    void ActivateMagnetFx(bool on) { heard.push_back(std::string("ActivateMagnetFx:") + (on ? "1" : "0")); }
    // Ties each message name to its handler. The name here and the text the handler pushes are
    // separate literals, so a new or renamed message has to be changed in both places.
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnGameover", &RaceRecorder::OnGameover>, engine::Answer<"OnStartGame", &RaceRecorder::OnStartGame>,
        engine::Answer<"ShiftPlayerForward", &RaceRecorder::ShiftPlayerForward>,
        engine::Answer<"OnStartPlayerRun", &RaceRecorder::OnStartPlayerRun>,
        engine::Answer<"RestartEnemiesManager", &RaceRecorder::RestartEnemiesManager>,
        engine::Answer<"OnTimeEnded", &RaceRecorder::OnTimeEnded>,
        engine::Answer<"PlayerIsResurrected", &RaceRecorder::PlayerIsResurrected>,
        engine::Answer<"OnStartRunning", &RaceRecorder::OnStartRunning>,
        engine::Answer<"OnTurboActive", &RaceRecorder::OnTurboActive>,
        engine::Answer<"OnSlipstreamActive", &RaceRecorder::OnSlipstreamActive>,
        engine::Answer<"LevelLoaded", &RaceRecorder::LevelLoaded>,
        engine::Answer<"OnReachCombo", &RaceRecorder::OnReachCombo>,
        engine::Answer<"OnChangePlayerCar", &RaceRecorder::OnChangePlayerCar>,
        engine::Answer<"ActivateMagnetFx", &RaceRecorder::ActivateMagnetFx>>{};

    // Compares whole entries, value included: after OnReachCombo(3), Count("OnReachCombo") is 0
    // and Count("OnReachCombo:3") is 1.
    [[nodiscard]] int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& h : heard) {
            n += h == name ? 1 : 0;
        }
        return n;
    }
};

// The player's car as the race sees it, with every reading settable.
class FakeCar final : public engine::Component, public faces::IPlayerKinematics {
public:
    FakeCar() = default;
    // A copy takes over flyingHeight alone; the other readings fall back to their initializers.
    // Copying a car at speed 50 in lane 4 gives one at speed 0 in lane 2.
    FakeCar(const FakeCar& other)
        : engine::Component(other), faces::IPlayerKinematics(other), flyingHeight(other.flyingHeight) {}

    float speed = 0.0f, distance = 0.0f, topSpeed = 200.0f;
    bool turbo = false, dead = false, stopping = false, jumping = false, shield = false;
    int lane = 2;
    // Stays at -1 until SetKeepSpeedTimer stores a value, which tells "not called" from a call
    // with 0.
    float keepSpeed = -1.0f;
    bool startInTurbo = false;
    int resets = 0;
    int transformInto = -1;  // the special vehicle a transform truck's ramp hands over
    float flyingHeight = 0.0f;

    [[nodiscard]] float Speed() const override { return speed; }
    [[nodiscard]] engine::Vector3 Velocity() const override { return {0.0f, 0.0f, speed}; }
    // Answers with topSpeed and not with speed: on a new fake, Speed() is 0 while CurrentSpeed()
    // is 200.
    [[nodiscard]] float CurrentSpeed() const override { return topSpeed; }
    [[nodiscard]] float Distance() const override { return distance; }
    [[nodiscard]] int CurrentLane() const override { return lane; }
    [[nodiscard]] bool TurboOn() const override { return turbo; }
    [[nodiscard]] bool ShieldOn() const override { return shield; }
    [[nodiscard]] bool PlayerIsDead() const override { return dead; }
    [[nodiscard]] bool PlayerIsStopping() const override { return stopping; }
    [[nodiscard]] bool IsJumping() const override { return jumping; }
    [[nodiscard]] int TransformInto() const override { return transformInto; }
    [[nodiscard]] float FlyingHeight() const override { return flyingHeight; }
    void SetPlayerIsDead(bool value) override { dead = value; }
    void SetPlayerIsStopping(bool value) override { stopping = value; }
    void SetKeepSpeedTimer(float seconds) override { keepSpeed = seconds; }
    void SetStartInTurbo(bool value) override { startInTurbo = value; }
    // Keeps only the z part of the initial velocity and ignores the unnamed vector. Reset(120, {0,
    // 0, 30}, p, 1) leaves topSpeed 120, speed 30 and lane 1; flags such as dead and turbo keep
    // their values.
    void Reset(float initSpeed, engine::Vector3 initRBspeed, engine::Vector3, int currLane) override {
        ++resets;
        topSpeed = initSpeed;
        speed = initRBspeed.z;
        lane = currLane;
    }
};

// The screen system as the race sees it: a named active page and flyers that end when the test says so.
class FakeUIManager final : public engine::Component, public faces::IUIManager {
public:
    FakeUIManager() = default;
    // A copy starts with a default page handle and no flyers.
    FakeUIManager(const FakeUIManager& other) : engine::Component(other), faces::IUIManager(other) {}
    void Awake() override { faces::Face<faces::IUIManager>::Register(this); }
    void OnDestroy() override { faces::Face<faces::IUIManager>::Unregister(this); }

    engine::Handle<engine::Object> page;
    std::vector<std::string> flyers;

    [[nodiscard]] engine::Object* ActivePageObject() const override { return page.Get(); }
    // With no object behind the handle the name is empty, so callers can ask before a page is set.
    [[nodiscard]] std::string ActivePageName() const override {
        return page.Get() != nullptr ? page.Get()->Name() : std::string();
    }
    // Calls no end method; it only notes "text->endMethod", from which a test learns which message
    // to send when the flyer should end. Returning true reports the flyer as accepted.
    bool PlayTextFlyer(std::string_view, engine::Vector3, std::string_view text, engine::Object*,
                       std::string_view endMethod) override {
        flyers.push_back(std::string(text) + "->" + std::string(endMethod));
        return true;
    }
};

// A small race on the shared race world: a car whose readings the test sets, a screen manager with one page,
// and a recorder on every object that listens.
class RaceTestWorld : public RaceWorld {
protected:
    RaceTestWorld() {
        BuildRace(
            [this](engine::Object& player) {
                carRecorder = &player.AddComponent<RaceRecorder>();
                fakeCar = &player.AddComponent<FakeCar>();
            },
            [this](engine::Object& root) { levelRecorder = &root.AddComponent<RaceRecorder>(); });
        engine::Object& screens = world.CreateObject("UIManager");
        uiManager = &screens.AddComponent<FakeUIManager>();
        engine::Object& page = world.CreateObject("IngamePage", &screens);
        pageRecorder = &page.AddComponent<RaceRecorder>();
        // Set before the step below, so that code asking for the active page in that first frame
        // finds it.
        uiManager->page = page.GetHandle();
        world.Step();
    }

    // These point at components that belong to objects in the world; a test that destroys such an
    // object must stop using its pointer.
    RaceRecorder* levelRecorder = nullptr;
    RaceRecorder* carRecorder = nullptr;
    RaceRecorder* pageRecorder = nullptr;
    FakeCar* fakeCar = nullptr;
    FakeUIManager* uiManager = nullptr;
};
