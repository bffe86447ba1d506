#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>

class PlayerKinematics;

// The fire truck's water cannon: the lane inputs swing it left and right up to its limit, and every traffic
// car its stream touches is hit, in every frame it stays there. Runs the siren while the truck is active.
class FiretruckBehaviour final : public engine::Component {
public:
    FiretruckBehaviour() = default;
    FiretruckBehaviour(const FiretruckBehaviour& other);

    // Template settings.
    engine::Handle<engine::Object> waterCannon;
    float cannonSpeed = 45.0f;          // degrees a second
    float maxRotation = 10.0f;          // the limit, on 57.3 × the cannon's quaternion y
    float waterStreamDistance = 10.0f;  // metres
    engine::Handle<engine::Object> waterStream;

    void OnLeftInputDown() { inputLeft = true; }
    void OnLeftInputUp() { inputLeft = false; }
    void OnRightInputDown() { inputRight = true; }
    void OnRightInputUp() { inputRight = false; }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnLeftInputDown", &FiretruckBehaviour::OnLeftInputDown>,
                        engine::Answer<"OnLeftInputUp", &FiretruckBehaviour::OnLeftInputUp>,
                        engine::Answer<"OnRightInputDown", &FiretruckBehaviour::OnRightInputDown>,
                        engine::Answer<"OnRightInputUp", &FiretruckBehaviour::OnRightInputUp>>{};

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    [[nodiscard]] int WaterStreamDirection() const { return waterStreamDirection; }
    [[nodiscard]] std::uint32_t IgnoreLayers() const { return ignoreLayers; }
    [[nodiscard]] int Hits() const { return hits; }

private:
    void StreamTest(const engine::Object& cannon);

    engine::Handle<PlayerKinematics> kinematics;
    bool inputLeft = false, inputRight = false;
    int waterStreamDirection = 0;
    std::uint32_t ignoreLayers = 0;  // layers the stream passes through
    int hits = 0;
};
