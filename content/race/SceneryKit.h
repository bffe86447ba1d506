#pragma once

#include "content/race/MeshBuilder.h"
#include "content/race/RoadLook.h"

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <random>
#include <vector>

// The pieces road blocks are dressed with, in a block's own space (the road's centre line on x = 0 from
// z = 0 to the block's length, its edges at x = +-8.75): sidewalks and ground, rows of buildings, trees and
// palms, lamps, tunnel shells, bridge decks, water, rocks and cacti, cranes and containers, distant
// skylines. Every piece goes into one of the block's few meshes, so a block stays a handful of draw items.
namespace content {

/// The meshes of one block: each becomes one object and one draw item.
struct SceneryParts {
    MeshBuilder ground;  // sidewalks, kerbs, ground, water: always shown
    MeshBuilder left;    // the scenery left of the road: always shown
    MeshBuilder right;
    MeshBuilder busy;    // extra props of the hard layers
    MeshBuilder calm;    // greenery of the relax layers
    MeshBuilder glow;    // unlit: lights, and the inside of tunnels, which the sun does not reach
};

class SceneryKit {
public:
    static constexpr float kHalfRoad = RoadLook::kRoadWidth * 0.5f;
    static constexpr float kGroundReach = 700.0f;  // how far the ground runs out to each side, near the horizon

    SceneryKit(const EnvironmentLook& look, float length, std::uint32_t seed);

    const EnvironmentLook& look;
    float length;

    /// Where a billboard's face is, for its poster: the face's centre, size and which way it looks (the yaw, in
    /// degrees, of a quad that faces -z).
    struct PosterSpot {
        engine::Vector3 center;
        float width = 0.0f;
        float height = 0.0f;
        float yaw = 0.0f;
        const char* part = "Busy";  // the block's mesh object the billboard is drawn in
    };
    std::vector<PosterSpot> posters;

    // Draws, fixed by the block's seed so every instance of a block looks the same.
    float Uniform(float lo, float hi);
    int Int(int lo, int hi);  // both included
    bool Chance(float p);
    engine::Color Pick(const std::vector<engine::Color>& colors);
    static engine::Color Shade(engine::Color c, float k);

    /// Kerbs and sidewalks `width` wide on both sides; then ground out to the horizon.
    void Street(SceneryParts& parts, float sidewalkWidth, engine::Color sidewalk, engine::Color ground);
    /// Ground on one side from `from` to `to` metres out from the road's edge, at height y.
    void GroundStrip(MeshBuilder& m, int side, float from, float to, float y, engine::Color color) const;
    /// Buildings along one side, fronts `setback` metres from the road's edge, from z0 to z1.
    struct RowStyle {
        float minHeight = 10.0f, maxHeight = 20.0f;
        float minWidth = 10.0f, maxWidth = 18.0f;
        float minDepth = 12.0f, maxDepth = 18.0f;
        float gapChance = 0.0f;      // a gap instead of a building
        int roof = 0;                // 0 flat with a parapet, 1 gable, 2 hip pyramid, 3 setback tower
        const std::vector<engine::Color>* walls = nullptr;
        const std::vector<engine::Color>* roofs = nullptr;
        float floorHeight = 3.0f;    // metres per window row
    };
    void BuildingRow(MeshBuilder& m, int side, float setback, float z0, float z1, const RowStyle& style);
    void Building(MeshBuilder& m, engine::Vector3 base, engine::Vector3 size, engine::Color wall, engine::Color roof,
                  int roofKind, float floorHeight);
    /// Far towers standing `distance` metres out, for a skyline.
    void Skyline(MeshBuilder& m, int side, float distance, float minHeight, float maxHeight, engine::Color color);

    void Tree(MeshBuilder& m, engine::Vector3 base, float height);
    void Palm(MeshBuilder& m, engine::Vector3 base, float height);
    void Cactus(MeshBuilder& m, engine::Vector3 base, float height);
    void Rock(MeshBuilder& m, engine::Vector3 center, engine::Vector3 size, engine::Color color);
    void Lamp(MeshBuilder& poles, MeshBuilder& glow, engine::Vector3 base, int side, engine::Color pole);
    void Crane(MeshBuilder& m, engine::Vector3 base, float height, engine::Color color, int side);
    void Containers(MeshBuilder& m, engine::Vector3 base, int columns, int rows, int layers);
    void Billboard(MeshBuilder& m, engine::Vector3 base, float width, float height, engine::Color board, int side);
    /// A billboard beside the road (side +1 right, -1 left) that looks at the oncoming traffic, turned a little
    /// toward the road.
    /// It belongs to the side's scenery, always shown.
    /// Its face starts `up` above the base.
    void FacingBillboard(SceneryParts& parts, engine::Vector3 base, float width, float height, float up,
                         engine::Color board, int side);
    /// Walls and a ceiling over the road from z0 to z1, with a row of lights down the ceiling.
    void TunnelShell(SceneryParts& parts, float z0, float z1, engine::Color wall, bool portalAtStart, bool portalAtEnd);
    /// Open water on both sides below the deck, a deck edge and railings.
    void BridgeDeck(SceneryParts& parts, float deckDepth, engine::Color deck, engine::Color rail);
    void Railing(MeshBuilder& m, int side, float z0, float z1, engine::Color color);
    /// Far silhouettes all round, `radius` metres out, for the environment's horizon.
    void Backdrop(MeshBuilder& m, float radius);

private:
    std::mt19937 rng;
};

}  // namespace content
