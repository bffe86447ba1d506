#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

class VehicleAIBase;
class VehicleTrackData;

// The racing AI's line: each frame it sets the driving AI's target a little ahead along the circuit (further
// with speed), keeping to the inside of curves, and swings out around a car straight ahead, on the side it
// chose first, clear of a car beside that one; close behind a car it follows at that car's speed.
class VehicleRaceAI final : public engine::Component {
public:
    enum class EvadeDir { None = 0, Right = 1, Left = 2 };

    VehicleRaceAI() = default;
    VehicleRaceAI(const VehicleRaceAI& other)
        : Component(other),
          lookAheadCoeff(other.lookAheadCoeff),
          lookAheddCoeffSpeed(other.lookAheddCoeffSpeed),
          evadeWidth(other.evadeWidth),
          aiBase(other.aiBase),
          trackData(other.trackData) {}

    float lookAheadCoeff = 0.35f;       // of the road's width
    float lookAheddCoeffSpeed = 0.9f;   // metres per m/s
    float evadeWidth = 0.45f;           // in half-widths of the road
    engine::Handle<VehicleAIBase> aiBase;
    engine::Handle<VehicleTrackData> trackData;

    // Messages.
    void SetAIEnabled(bool on) { SetEnabled(on); }
    void DisableInputs() { SetEnabled(false); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"SetAIEnabled", &VehicleRaceAI::SetAIEnabled>,
                        engine::Answer<"DisableInputs", &VehicleRaceAI::DisableInputs>>{};

    void Awake() override;
    void Update() override;

    [[nodiscard]] EvadeDir Evading() const { return evadeDir; }
    /// The lateral place (−1 left edge .. 1 right edge) it aimed for last.
    [[nodiscard]] float LateralTarget() const { return lateralTarget; }

private:
    EvadeDir evadeDir = EvadeDir::None;
    float lateralTarget = 0.0f;
};
