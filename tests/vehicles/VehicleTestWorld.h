#pragma once

#include <gtest/gtest.h>

#include "tests/support/race/RaceWorld.h"

#include "vehicles/PlayerDraft.h"
#include "vehicles/PlayerGameData.h"
#include "vehicles/PlayerKinematics.h"

#include "race/sounds/KorvaneEffectsSounds.h"
#include "race/sounds/KorvaneSoundsManager.h"

#include "data/PlayerPersistentData.h"
#include "faces/GameLayers.h"

#include "engine/audio/AudioClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The messages about the car that the tests listen for, in order.
class CarListener final : public engine::Component {
public:
    std::vector<std::string> heard;
    void PlayerIsDead() { heard.push_back("PlayerIsDead"); }
    void OnLaneChanged(std::int32_t lanes) { heard.push_back("OnLaneChanged:" + std::to_string(lanes)); }
    void OnDraft() { heard.push_back("OnDraft"); }
    void OnDraftEnd() { heard.push_back("OnDraftEnd"); }
    static constexpr auto kMessages = engine::Answers<engine::Answer<"PlayerIsDead", &CarListener::PlayerIsDead>,
                                                      engine::Answer<"OnLaneChanged", &CarListener::OnLaneChanged>,
                                                      engine::Answer<"OnDraft", &CarListener::OnDraft>,
                                                      engine::Answer<"OnDraftEnd", &CarListener::OnDraftEnd>>{};
    [[nodiscard]] int Count(const std::string& name) const {
        return static_cast<int>(std::count(heard.begin(), heard.end(), name));
    }
};

// Moves its kinematic body along z at a steady speed, as traffic drives.
class SteadyTraffic final : public engine::Component {
public:
    float speed = 0.0f;
    void FixedUpdate() override {
        if (auto* rb = GetComponent<engine::Rigidbody>()) {
            const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
            rb->MovePosition(GetTransform().Position() + engine::Vector3{0.0f, 0.0f, speed * dt});
        }
    }
};

// A race on flat ground on the shared race world, with the game data of the tests and a car built as the
// garage's (a dynamic body with a box, the driving and the slipstream).
class VehicleTestWorld : public RaceWorld {
protected:
    static constexpr const char* kGameData =
        "<config version=\"1\"><cars>"
        "<car id=\"Car_1_europe\" min_acceleration=\"0\" max_acceleration=\"5\" min_speed=\"0\" max_speed=\"5\""
        " min_resistance=\"0\" max_resistance=\"5\" min_turbospeed=\"0\" max_turbospeed=\"5\" buyCost=\"0\""
        " currencyBuyType=\"coins\"/></cars>"
        "<car_physics>"
        "<player acceleration=\"12,30\" max_speed=\"200,330\" resistance=\"0.6,0.15\" turbo_speed=\"380,460\""
        " side_acceleration=\"180\" limitMaxSpeed=\"420\" speedReductionPerHit=\"0.4\"/>"
        "<special_vehicles acceleration=\"20\" max_speed=\"260,300\" resistance=\"0.3,0.1\" turbo_speed=\"400,440\""
        " side_acceleration=\"200\" limitMaxSpeed=\"420\"/>"
        "</car_physics><general>"
        "<collision_protection_time value=\"1.5\"/>"
        "<slipstream duration=\"1.2\" distance=\"15\" wait_for_activation=\"0\" acceleration=\"40\" deltaSpeed=\"40\"/>"
        "<checkpoints distance=\"1500\" time_list=\"40,32\" init_time=\"20\" decrease_time=\"1\" min_time=\"12\"/>"
        "<turbo_duration seconds=\"5\"/>"
        "</general></config>";

    VehicleTestWorld() : RaceWorld(kGameData) {
        PlayerPersistentData::Instance().Load();
        BuildRace([this](engine::Object& player) { EquipCar(player); },
                  [this](engine::Object& root) { listener = &root.AddComponent<CarListener>(); });
        world.Step(kStep);
        kinematics = car->GetComponent<PlayerKinematics>();
        body = car->GetComponent<engine::Rigidbody>();
    }

    static constexpr double kStep = 0.02;  // one physics step a frame

    engine::Object& BuildCar(const char* name) {
        engine::Object& object = world.CreateObject(name, level);
        EquipCar(object);
        return object;
    }
    /// The garage's parts on a car's object.
    static void EquipCar(engine::Object& object) {
        object.SetLayer(GameLayers::kPlayer);
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetMass(100.0f);
        rb.SetUseGravity(false);
        rb.SetDrag(0.05f);  // as the garage's templates: the car settles at its top speed
        rb.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY |
                          engine::Rigidbody::Constraints::FreezeRotation);
        object.AddComponent<engine::BoxCollider>(engine::Vector3{1.8f, 1.4f, 4.0f}).SetCenter({0.0f, 0.7f, 0.0f});
        object.AddComponent<PlayerDraft>();
        object.AddComponent<PlayerGameData>();
        object.AddComponent<PlayerKinematics>().carId = gamedata::CarId::Car_1_europe;
    }

    /// A solid box (a traffic car) moved by code at `speed` along z.
    engine::Object& Traffic(engine::Vector3 at, float speed = 0.0f, engine::Vector3 size = {1.8f, 1.4f, 4.0f}) {
        engine::Object& object = world.CreateObject("TrafficVehicle", level);
        object.GetTransform().SetPosition(at);
        auto& rb = object.AddComponent<engine::Rigidbody>();
        rb.SetIsKinematic(true);
        object.AddComponent<engine::BoxCollider>(size).SetCenter({0.0f, 0.7f, 0.0f});
        object.AddComponent<SteadyTraffic>().speed = speed;
        return object;
    }

    /// Puts the race in a run: the start, the car placed and released, the race started.
    void StartRace() {
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Start);
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::ReadyToRace);
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Racing);
        gameplay->OnInitGameplayTime();
        gameplay->RaceStarted();
        car->SendMessage("RaceStarted");
        car->SendMessage("OnStartRunning");
    }

    /// The explosion sounds' pool beside a sounds manager, with one explosion clip 20 s long (so a test's
    /// explosions are all still playing when it counts them).
    void AddEffectsSounds() {
        engine::Object& sounds = world.CreateObject("Sounds", level);
        sounds.AddComponent<KorvaneSoundsManager>();
        sounds.SetActive(false);
        effects = &sounds.AddComponent<KorvaneEffectsSounds>();
        effects->Explosions = {std::make_shared<engine::AudioClip>("boom", std::vector<float>(44100 * 20, 0.1f))};
        sounds.SetActive(true);
    }
    /// Explosion sounds playing on the pool's sources.
    [[nodiscard]] int ExplosionsHeard() const {
        if (effects == nullptr) {
            return 0;
        }
        int n = 0;
        for (const auto& source : effects->FxSources()) {
            n += source.s.Get() != nullptr && source.s.Get()->IsPlaying() ? 1 : 0;
        }
        return n;
    }

    void Steps(int n) { Frames(n, kStep); }

    CarListener* listener = nullptr;
    PlayerKinematics* kinematics = nullptr;
    engine::Rigidbody* body = nullptr;
    KorvaneEffectsSounds* effects = nullptr;
};
