#pragma once

#include "faces/KorvaneEnvironmentTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KorvaneSpawnManager;

// Which of the four locations is current and where the five lanes lie. A scene component on the object
// tagged "GameplayManagers", beside the race controller, for the life of the application.
class KorvaneEnvironment final : public engine::Component, public KorvaneEnvironmentTypes {
public:
    enum class TrafficDirectionConfiguration : std::int32_t {
        AllForward = 0,
        ForwardBackward = 1,
        AvoidCentralLane = 2,
        AvoidCentralLaneForwardBackward = 3,
    };

    /// Lateral position of lanes 0 to 4 as a fraction of the half road width.
    static constexpr std::array<float, 5> lanes = {-0.74f, -0.37f, 0.0f, 0.37f, 0.74f};
    /// Half the width of a road token: lane i lies at x = lanes[i] × kHalfRoadWidth.
    static constexpr float kHalfRoadWidth = 8.75f;
    /// World x of a lane; lanes outside 0..4 are clamped to the road.
    [[nodiscard]] static float LaneX(int lane);

    KorvaneEnvironment() = default;
    KorvaneEnvironment(const KorvaneEnvironment& other) = default;

    // Scene settings and state.
    TrafficDirectionConfiguration currentTrafficDirection = TrafficDirectionConfiguration::AllForward;
    Environments currentEnvironment = Environments::Europe;  // set when a location is chosen
    std::vector<std::shared_ptr<engine::Material>> asphaltMaterials;  // one per environment

    /// The asphalt of the current environment, or null when the scene has none for it.
    [[nodiscard]] std::shared_ptr<engine::Material> CurrentAsphalt() const;
    /// The scene suffix of an environment ("eu", "ny", "us", "as"), or null outside Europe..Asia.
    [[nodiscard]] static const char* Suffix(Environments environment);
    [[nodiscard]] KorvaneSpawnManager* SpawnManager() const;

    void Start() override;

private:
    engine::Handle<KorvaneSpawnManager> spawnManager;
};
