#pragma once

#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector3.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// How each environment looks, since no art exists: its palette (asphalt tint, ground, walls and roofs,
// glass, sky, sun), and the generated textures and shared materials its road blocks draw with. Europe is
// warm plaster and terracotta under a clear sky, New York brick and dark glass towers under a cool haze,
// the USA red rock and sand under a hot sky, Asia bright towers and lacquered roofs in an evening glow.
namespace content {

struct EnvironmentLook {
    std::string suffix;
    engine::Color asphaltTint;  // the surface between the lines
    engine::Color kerb;
    engine::Color sidewalk;
    engine::Color ground;      // beside the road
    engine::Color groundFar;   // towards the horizon
    engine::Color water;
    engine::Color rock;
    engine::Color foliage;
    engine::Color skyZenith;
    engine::Color skyHorizon;
    engine::Color skyBelow;    // the dome under the horizon, behind the far ground
    engine::Color sun;
    float sunIntensity = 0.75f;
    engine::Color ambient;
    engine::Vector3 sunEuler;  // degrees
    std::vector<engine::Color> walls;
    std::vector<engine::Color> roofs;
    std::vector<engine::Color> accents;  // signs, awnings, containers
    engine::Color glass;
    engine::Color frame;
    int windowStyle = 0;  // 0 tall shuttered, 1 curtain grid, 2 small and sparse, 3 wide bands
};

class RoadLook {
public:
    static constexpr float kRoadWidth = 17.5f;
    static constexpr float kAsphaltRepeat = 24.0f;  // metres of road per asphalt texture repeat
    static constexpr float kFacadeTile = 12.0f;     // metres per facade texture repeat (4 windows, 4 floors)
    // Five lanes, their centres where the cars drive: 0.37 x 8.75 m apart, the middle one on x = 0.
    static constexpr int kLanes = 5;
    static constexpr float kLanePitch = 0.37f * 8.75f;

    /// The look of "eu", "ny", "us" or "as"; Europe's for anything else.
    static const EnvironmentLook& For(std::string_view suffix);

    // Materials, made once per environment and shared by every block of it.
    static std::shared_ptr<engine::Material> Asphalt(const EnvironmentLook& look);
    /// Walls, roofs, ground and props: vertex colours over the environment's facade texture.
    static std::shared_ptr<engine::Material> Scenery(const EnvironmentLook& look);
    /// Unlit: lamps, tunnel lights, neon.
    static std::shared_ptr<engine::Material> Glow(const EnvironmentLook& look);
    static std::shared_ptr<engine::Material> Sky(const EnvironmentLook& look);

    // The generated pictures.
    /// Asphalt of the environment's colour, 17.5 m across and kAsphaltRepeat along: solid edge lines and
    /// dashed lines between the five lanes, white on a fine grain.
    static std::shared_ptr<engine::Texture> AsphaltTexture(const EnvironmentLook& look);
    static std::shared_ptr<engine::Texture> FacadeTexture(const EnvironmentLook& look);
    static std::shared_ptr<engine::Texture> SkyTexture(const EnvironmentLook& look);

    // Where the asphalt texture's lines lie, across the road from its left edge (metres).
    static constexpr float kEdgeLineWidth = 0.22f;
    // The edge lines run along the outer lanes' outer borders; the shoulder lies beyond them.
    static constexpr float kEdgeLineInset = kRoadWidth * 0.5f - kLanePitch * 2.5f - kEdgeLineWidth * 0.5f;
    /// Across the road from its left edge, the line between lane `lane - 1` and lane `lane` (1 to 4).
    static constexpr float DividerAcross(int lane) {
        return kRoadWidth * 0.5f + (static_cast<float>(lane) - 2.5f) * kLanePitch;
    }
    static constexpr float kDashWidth = 0.16f;
    static constexpr float kDashLength = 4.0f;  // then a gap to the period
    static constexpr float kDashPeriod = 12.0f;
};

}  // namespace content
