#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

namespace engine {
class Object;
}  // namespace engine

// An early traffic generator beside the player's car, kept from before the road's own spawner. It holds the
// vehicles it placed and sends back to the race pools those the car has left behind, those thrown up in the
// air and, while the car is in turbo, those whose collider is a trigger. It places no vehicle: each physics
// step starts by clearing the distance at which the next one would be placed.
class KorvaneTraffic final : public engine::Component {
public:
    KorvaneTraffic() = default;
    KorvaneTraffic(const KorvaneTraffic& other) = default;

    // Scene settings.
    std::vector<engine::Handle<engine::Object>> trafficVehicles;  // templates
    engine::Handle<engine::Object> bonus;                         // the bonus template
    engine::Handle<engine::Object> player;                        // the player's car (its kinematics)
    float startMinSpawnDistance = 15.0f;  // metres between vehicles at the start of the run-distance window
    float startMaxSpawnDistance = 40.0f;
    float endMinSpawnDistance = 50.0f;    // and at its end
    float endMaxSpawnDistance = 95.0f;
    float startBonusMinSpawnDistance = 15.0f;
    float startBonusMaxSpawnDistance = 40.0f;
    float endBonusMinSpawnDistance = 50.0f;
    float endBonusMaxSpawnDistance = 95.0f;
    float startDistanceLane = 500.0f;  // the run-distance window, metres
    float endDistanceLane = 3500.0f;

    // State.
    std::vector<engine::Handle<engine::Object>> opponents;  // the vehicles it placed, oldest first
    float newVehicleDistance = -1.0f;  // car z at which the next vehicle is placed; -1: not set
    float newBonusDistance = -1.0f;
    bool started = false;

    // Messages.
    void OnStartGame();
    void OnGameover();
    void OnPause() {}
    void OnResume() {}
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnStartGame", &KorvaneTraffic::OnStartGame>,
                        engine::Answer<"OnGameover", &KorvaneTraffic::OnGameover>,
                        engine::Answer<"OnPause", &KorvaneTraffic::OnPause>,
                        engine::Answer<"OnResume", &KorvaneTraffic::OnResume>>{};

    void FixedUpdate() override;

    /// Every listed vehicle, newest first, back to its pool; the next vehicle's distance is cleared.
    void DestroyAllVehicles();
};
