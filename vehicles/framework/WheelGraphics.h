#pragma once

#include <array>
#include <memory>
#include <vector>

#include "core/Polyline.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"
#include "engine/scene/Messages.h"
#include "vehicles/VehicleUtils.h"

namespace engine {
class ParticleSystem;
}  // namespace engine
class VehiclePhysics;

// A framework vehicle's wheel as seen: it hands its transform to the vehicle model (which turns and spins it),
// lays a skid mark while its tyre slides, kicks up the effect of the surface it slides on and shows the nitro
// flame behind it. The skid mark and the effects live under the level root, not under the spinning wheel.
class WheelGraphics final : public engine::Component {
public:
    WheelGraphics() = default;
    /// A copy takes the settings and builds its own strip and effects when it starts.
    WheelGraphics(const WheelGraphics& other);

    // Scene settings.
    engine::Handle<VehiclePhysics> vehiclePhysics;
    VehicleUtils::WheelPos index = VehicleUtils::WheelPos::FR_LEFT;
    float polylineWidth = 0.5f;
    int polylinePoints = 25;
    float polylineTextureMult = 1.0f;
    float polylineHeightOffset = 0.01f;
    std::shared_ptr<engine::Material> polylineMaterial;
    float polylineMinDistance = 0.25f;  // metres between the points of a skid mark
    std::vector<engine::Handle<engine::Object>> particleSystems;  // effect templates, one per surface type
    engine::Handle<engine::Object> fireParticleSystems;          // the nitro flame's template

    // Messages.
    /// Whether the AI drives this vehicle (the flame is the player's alone).
    void IsPlayerAiEnabled(bool on) { _aiEnabled = on; }
    /// Stops the surface effects and the flame.
    void ResetParticles();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"IsPlayerAiEnabled", &WheelGraphics::IsPlayerAiEnabled>,
                        engine::Answer<"ResetParticles", &WheelGraphics::ResetParticles>>{};

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // State, for those who look.
    [[nodiscard]] bool PolylineActive() const { return polylineActive; }
    [[nodiscard]] const XOL::VFX::Polyline* Strip() const { return polyline.get(); }
    [[nodiscard]] engine::Object* StripObject() const { return polylineGo.Get(); }
    [[nodiscard]] engine::ParticleSystem* SurfaceEffect(int surface) const;
    [[nodiscard]] engine::ParticleSystem* FireEffect() const;

private:
    void Place(engine::Object* effect, engine::Vector3 at, engine::Vector3 forward, engine::Vector3 up) const;

    bool polylineActive = false;
    std::unique_ptr<XOL::VFX::Polyline> polyline;
    engine::Handle<engine::Object> polylineGo;
    float stripLength = 0.0f;  // metres laid since the strip began, for the texture's v
    engine::Vector3 lastStripPoint{};
    std::array<engine::Handle<engine::Object>, 3> particles;
    engine::Handle<engine::Object> fireParticle;
    bool _aiEnabled = false;
};
