#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/math/Vector3.h"

namespace engine {
class Object;
class Rigidbody;
}  // namespace engine

// Ray-cast suspension for the arcade vehicle model: from each of its local ray positions a ray looks for the
// ground under the body, and a spring and a damper between the wheel and the ground push the body up along
// its own up axis. The VehiclesManager sums the forces of every WheelRay on a vehicle each physics step and
// applies them; this component never touches the body itself, except for placing the wheel graphics.
//
// The wheel of a ray hangs restingPos below its ray position when its spring is relaxed; displacement is how
// far the spring is compressed from there (travelMin .. travelMax), so the wheel touches the ground while
// the ground lies within restingPos + radius − travelMin of the ray position.
class WheelRay : public engine::Component {
public:
    static constexpr float RayLenght = 10.0f;     // metres below the ray origin
    static constexpr float RayOffset = 1.0f;      // the origin sits this far above the ray position
    static constexpr float MaxNormalAngle = 75.0f;  // degrees: steeper ground is not driven on

    WheelRay() = default;
    WheelRay(const WheelRay& other);

    // Scene settings.
    float radius = 0.35f;
    std::vector<engine::Vector3> positions;            // ray positions in this object's space
    std::vector<engine::Handle<engine::Object>> nodes;  // wheel graphics, one per position (may be fewer)
    float bounce = 1500.0f;         // damper while compressing, N s/m
    float rebound = 1000.0f;        // damper while extending, N s/m
    float restitution = -1.0f;      // bump stop: share of the closing speed sent back; negative: only stopped
    float penalty = 0.0f;           // bump stop: extra N per metre past the stop
    float maxOvertravel = 0.01f;    // metres past travelMax before the bump stop acts
    float springCoeff = 5000.0f;    // N/m
    float travelMin = 0.0f;
    float travelMax = 0.2f;
    float restingPos = 0.2f;
    std::uint32_t layerMask = engine::PhysicsLayers::kDefaultRaycastLayers;

    // Messages.
    /// Forgets every ray's state (sized again to the positions).
    void ResetWheels();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"ResetWheels", &WheelRay::ResetWheels>>{};

    void Awake() override;

    /// Casts every ray and adds up the suspension forces (world, newtons) and their torques about the body's
    /// centre of mass.
    void AccumForces(float dt, engine::Vector3& force, engine::Vector3& torque);
    /// The same forces from the ground found by the last casts, without casting again.
    void AccumForcesNoRays(float dt, engine::Vector3& force, engine::Vector3& torque);
    /// Puts each wheel graphic at its wheel and spins it by the distance the wheel rolled this step.
    void UpdateWheelGraphics(float dt);

    // Per ray; an index out of range reads as a wheel in the air.
    [[nodiscard]] std::size_t Count() const { return positions.size(); }
    /// The wheel's centre in the world.
    [[nodiscard]] engine::Vector3 GetWorldPosition(std::size_t i) const;
    [[nodiscard]] bool GetWheelOnGround(std::size_t i) const;
    [[nodiscard]] engine::RaycastHit GetRaycastHit(std::size_t i) const;
    /// From the ray position down to the ground; RayLenght − RayOffset when nothing was found.
    [[nodiscard]] float GetGroundDistance(std::size_t i) const;
    [[nodiscard]] float GetDisplacement(std::size_t i) const;
    [[nodiscard]] engine::Vector3 GetLastForce(std::size_t i) const;
    [[nodiscard]] engine::Vector3 GetLastTorque(std::size_t i) const;
    [[nodiscard]] engine::Vector3 GetGroundPosition(std::size_t i) const;
    [[nodiscard]] engine::Vector3 GetGroundNormal(std::size_t i) const;

private:
    struct RayState {
        float displacement = 0.0f;
        float prevDisplacement = 0.0f;
        float overTravel = 0.0f;
        float velocity = 0.0f;  // compression speed, m/s (positive while compressing)
        bool onGround = false;
        engine::Vector3 groundNormal{0.0f, 1.0f, 0.0f};
        engine::Vector3 groundPosition{};
        engine::RaycastHit hit{};
        float groundDistance = RayLenght - RayOffset;
        engine::Vector3 lastForce{};
        engine::Vector3 lastTorque{};
        float spin = 0.0f;  // degrees the wheel graphic has turned
    };

    [[nodiscard]] engine::Rigidbody* Body() const;
    void Cast(engine::Rigidbody& body);
    void Forces(engine::Rigidbody& body, float dt, engine::Vector3& force, engine::Vector3& torque);
    void EnsureState();
    [[nodiscard]] const RayState* State(std::size_t i) const { return i < state.size() ? &state[i] : nullptr; }

    std::vector<RayState> state;
};
