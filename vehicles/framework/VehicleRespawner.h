#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

class VehiclePhysics;
class VehicleTrackData;

// Puts a framework vehicle back on a lap circuit when it has fallen back too far from the furthest place it
// reached (off the road, turned round) or when the R key is pressed: the screen fades out, the car is set on
// the road at its furthest place, rolling along it, and the screen fades in again.
class VehicleRespawner final : public engine::Component {
public:
    VehicleRespawner() = default;
    VehicleRespawner(const VehicleRespawner& other)
        : Component(other),
          maxDeltaTrackPos(other.maxDeltaTrackPos),
          fadeOutTime(other.fadeOutTime),
          fadeInTime(other.fadeInTime),
          vehiclePhysics(other.vehiclePhysics),
          trackData(other.trackData) {}

    float maxDeltaTrackPos = 15.0f;  // metres fallen back before it respawns
    float fadeOutTime = 1.0f;        // seconds
    float fadeInTime = 1.0f;
    engine::Handle<VehiclePhysics> vehiclePhysics;
    engine::Handle<VehicleTrackData> trackData;

    // Messages.
    void StartRespawn();
    /// The screen is dark: the car is moved.
    void OnFadeCompleted();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"StartRespawn", &VehicleRespawner::StartRespawn>,
                        engine::Answer<"OnFadeCompleted", &VehicleRespawner::OnFadeCompleted>>{};

    void Awake() override;
    void LateUpdate() override;

    [[nodiscard]] bool InRespawn() const { return inRespawn; }
    [[nodiscard]] float MaxTrackPos() const { return maxTrackPos; }

private:
    engine::Sequence Fade(float seconds);
    void EndRespawn();

    float prevTrackPos = 0.0f;
    float maxTrackPos = 0.0f;
    bool inRespawn = false;
    bool seen = false;  // a place on the track was seen since the last respawn
};
