/*
 * Turns a style name into a fully dressed road block: Dress picks one builder function, which adds
 * geometry to the block's meshes, mostly through the kit's pieces. Builders choose a mesh by when
 * it should be seen: the sides and ground for what is permanent, busy and calm for what depends on
 * the layer, glow for unlit parts. They share one state, the kit's random generator, so the order
 * of draws is part of a block's look, and adding or moving a draw changes whatever is drawn after
 * it. Sizes are in metres, and offsets across the road are mostly counted outward from its edge.
 */
#include "content/race/SceneryStyles.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::Vector3;
using Kit = SceneryKit;

// Distance from the centre line to the road's edge, 8.75. Positions are built as side * (kHalf +
// offset), with side -1 for left and +1 for right, so one offset serves both sides.
constexpr float kHalf = SceneryKit::kHalfRoad;

Color Grey(float g) { return {g, g, g, 1.0f}; }

// Props every few metres along the sidewalks of both sides.
template <class F>
void Along(const Kit& kit, float first, float step, F&& f) {
    // The end is excluded, so nothing is placed exactly on the seam where the next block begins. A
    // block no longer than `first` gets no props, and `step` must be positive or the loop would
    // not end. With first 48 and step 96, a 100 m block gets a single prop at 48.
    for (float z = first; z < kit.length; z += step) {
        f(z);
    }
}

void Lamps(Kit& kit, SceneryParts& parts, float sidewalk, float step, Color pole) {
    // Starting at half a step leaves the same gap at both ends when the length is a multiple of
    // the step. With step 24 and length 120 the lamps stand at 12, 36, 60, 84 and 108, so the 24 m
    // rhythm carries on into an equal block.
    Along(kit, step * 0.5f, step, [&](float z) {
        for (const int side : {-1, 1}) {
            const float s = static_cast<float>(side);
            // The base is 0.8 m inside the sidewalk's outer edge, at the height of 0.16 used for
            // props on the sidewalk. The pole goes to its own side's mesh, while the light of both
            // sides goes to the shared unlit mesh.
            kit.Lamp(side < 0 ? parts.left : parts.right, parts.glow, {s * (kHalf + sidewalk - 0.8f), 0.16f, z}, side, pole);
        }
    });
}

// Trees stand 1.6 m inside the sidewalk's outer edge, 0.8 m nearer the road than the lamps. The
// caller's offset decides how they fall between the lamps along z, and each tree draws its own
// height.
void StreetTrees(Kit& kit, MeshBuilder& m, float sidewalk, float step, float offset) {
    Along(kit, offset, step, [&](float z) {
        for (const int side : {-1, 1}) {
            kit.Tree(m, {static_cast<float>(side) * (kHalf + sidewalk - 1.6f), 0.16f, z}, kit.Uniform(6.0f, 8.5f));
        }
    });
}

// Parked cars along the kerb: the hard layers' clutter.
void ParkedCars(Kit& kit, MeshBuilder& m, float step) {
    // The start is drawn once, before the walk begins, so the whole row shifts but keeps its
    // spacing. `step` has to be at least 2 for the range to be valid. The chance is rolled per
    // side, so about 60% of the places are filled.
    Along(kit, kit.Uniform(2.0f, step), step, [&](float z) {
        for (const int side : {-1, 1}) {
            if (!kit.Chance(0.6f)) {
                continue;
            }
            // The body is 1.8 m wide, so with its centre 1.6 m out the near flank stays 0.7 m
            // clear of the road's edge.
            const float x = static_cast<float>(side) * (kHalf + 1.6f);
            const Color body = Kit::Shade(kit.Pick(kit.look.accents), kit.Uniform(0.7f, 1.0f));
            m.Block({x, 0.16f, z}, {1.8f, 0.8f, 4.3f}, body);
            // A block's y is its underside: the body runs from 0.16 to 0.96, and the cabin must
            // start at that same 0.96 to sit on it.
            m.Block({x, 0.96f, z - 0.2f}, {1.6f, 0.6f, 2.3f}, Kit::Shade(body, 0.8f));
        }
    });
}

// Centred on the sidewalk at fixed places with no random draws, so adding or removing this call
// does not disturb what is drawn later.
void Planters(Kit& kit, MeshBuilder& m, float sidewalk) {
    Along(kit, 6.0f, 14.0f, [&](float z) {
        for (const int side : {-1, 1}) {
            const float x = static_cast<float>(side) * (kHalf + sidewalk * 0.5f);
            m.Block({x, 0.16f, z}, {1.4f, 0.6f, 2.4f}, Grey(0.6f));
            m.Blob({x, 1.0f, z}, {1.6f, 1.0f, 2.6f}, {0.85f, 0.35f, 0.5f, 1.0f}, 3, 6);
        }
    });
}

// ---- Europe ----

void EuCity(Kit& kit, SceneryParts& p) {
    const float walk = 4.5f;
    kit.Street(p, walk, kit.look.sidewalk, Kit::Shade(kit.look.sidewalk, 0.92f));
    Kit::RowStyle row;
    row.minHeight = 12.0f;
    row.maxHeight = 20.0f;
    row.minWidth = 9.0f;
    row.maxWidth = 15.0f;
    row.roof = 1;
    row.floorHeight = 3.4f;
    // The setback equals the sidewalk width, so the fronts rise straight from its outer edge. A
    // different setback would leave a strip of ground between them.
    kit.BuildingRow(p.left, -1, walk, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk, 0.0f, kit.length, row);
    // A second, taller row behind.
    row.minHeight = 16.0f;
    row.maxHeight = 26.0f;
    // The style is reused, so widths, depths and floor height carry over from the first row. That
    // also holds for the depth limit of 18 m: the front row ends at most 4.5 + 18 = 22.5 m out,
    // and this row's fronts start at 26.5.
    row.roof = 2;
    kit.BuildingRow(p.left, -1, walk + 22.0f, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk + 22.0f, 0.0f, kit.length, row);
    Lamps(kit, p, walk, 24.0f, Grey(0.2f));
    ParkedCars(kit, p.busy, 7.0f);
    StreetTrees(kit, p.calm, walk, 12.0f, 6.0f);
    // Advertising panels on the right sidewalk, between two lamps.
    Along(kit, 48.0f, 96.0f, [&](float z) {
        // Lamps stand at 12, 36, 60 and so on, so the first panel at 48 is midway between two. The
        // step of 96 is four lamp steps, which keeps that true further along, and the trees at 42
        // and 54 stay 6 m away.
        kit.FacingBillboard(p, {kHalf + walk * 0.5f, 0.16f, z}, 3.6f, 2.4f, 0.9f, kit.look.accents[0], 1);
    });
}

void EuUptown(Kit& kit, SceneryParts& p) {
    const float walk = 6.0f;
    kit.Street(p, walk, Kit::Shade(kit.look.sidewalk, 1.05f), kit.look.ground);
    Kit::RowStyle row;
    row.minHeight = 28.0f;
    row.maxHeight = 60.0f;
    row.minWidth = 18.0f;
    row.maxWidth = 28.0f;
    row.minDepth = 18.0f;
    row.maxDepth = 24.0f;
    row.gapChance = 0.25f;
    row.roof = 0;
    // The row style keeps only a pointer to this list, so it has to outlive the calls that read
    // it. Being static, it is built once and shared by all blocks of this style.
    static const std::vector<Color> walls = {{0.88f, 0.9f, 0.92f, 1.0f}, {0.7f, 0.8f, 0.88f, 1.0f},
                                             {0.92f, 0.88f, 0.8f, 1.0f}};
    row.walls = &walls;
    kit.BuildingRow(p.left, -1, walk + 4.0f, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk + 4.0f, 0.0f, kit.length, row);
    StreetTrees(kit, p.left, walk, 10.0f, 3.0f);
    Lamps(kit, p, walk, 30.0f, Grey(0.75f));
    Planters(kit, p.calm, walk);
    ParkedCars(kit, p.busy, 8.0f);
    // Advertising panels on the left sidewalk.
    Along(kit, 40.0f, 110.0f, [&](float z) {
        kit.FacingBillboard(p, {-(kHalf + walk * 0.5f), 0.16f, z}, 4.0f, 2.6f, 0.9f, kit.look.accents[0], -1);
    });
}

void EuBeach(Kit& kit, SceneryParts& p) {
    const float walk = 5.0f;
    kit.Street(p, walk, {0.86f, 0.82f, 0.74f, 1.0f}, kit.look.ground);
    // Left: sand down to the sea; right: white villas among palms.
    const Color sand{0.93f, 0.85f, 0.66f, 1.0f};
    kit.GroundStrip(p.ground, -1, walk, 34.0f, 0.05f, sand);
    // The water starts at 34 m, exactly where the sand ends, so the two strips meet without a gap
    // or an overlap. Move both numbers together.
    kit.GroundStrip(p.ground, -1, 34.0f, Kit::kGroundReach, 0.1f, kit.look.water);
    kit.GroundStrip(p.ground, 1, walk, 60.0f, 0.04f, Kit::Shade(kit.look.ground, 1.05f));
    Along(kit, 5.0f, 11.0f, [&](float z) {
        // Each base height repeats that of the ground strip under it, 0.05 on the sand and 0.04 on
        // the right. The shift of up to 2 m along z breaks the even 11 m step, leaving neighbours
        // 7 to 15 m apart. On the right the trunks stay within 9 m of the road's edge, in front of
        // the villas at 12.
        kit.Palm(p.left, {-(kHalf + walk + kit.Uniform(2.0f, 8.0f)), 0.05f, z + kit.Uniform(-2.0f, 2.0f)}, kit.Uniform(7.0f, 10.0f));
        kit.Palm(p.right, {kHalf + walk + kit.Uniform(1.5f, 4.0f), 0.04f, z + kit.Uniform(-2.0f, 2.0f)}, kit.Uniform(7.0f, 10.0f));
    });
    Along(kit, 8.0f, 16.0f, [&](float z) {
        // This puts the parasols 17 to 29 m from the road's edge, within the sand that runs from 5
        // to 34.
        const float x = -(kHalf + walk + kit.Uniform(12.0f, 24.0f));
        const Color cloth = kit.Pick(kit.look.accents);
        p.calm.Cylinder({x, 0.05f, z}, 0.06f, 0.06f, 2.4f, Grey(0.9f), 4);
        // A cone, its radius shrinking from 1.8 to 0. It starts at 2.1, below the pole's top at
        // 2.45, so the pole ends inside the cloth.
        p.calm.Cylinder({x, 2.1f, z}, 1.8f, 0.0f, 0.7f, cloth, 8);
    });
    Kit::RowStyle row;
    row.minHeight = 6.0f;
    row.maxHeight = 10.0f;
    row.minWidth = 11.0f;
    row.maxWidth = 16.0f;
    row.gapChance = 0.35f;
    row.roof = 2;
    static const std::vector<Color> walls = {{0.97f, 0.96f, 0.93f, 1.0f}, {0.96f, 0.9f, 0.8f, 1.0f}};
    row.walls = &walls;
    kit.BuildingRow(p.right, 1, walk + 7.0f, 0.0f, kit.length, row);
    Lamps(kit, p, walk, 28.0f, Grey(0.85f));
    Along(kit, 10.0f, 20.0f, [&](float z) {
        p.busy.Block({-(kHalf + walk - 1.0f), 0.16f, z}, {1.0f, 1.1f, 2.0f}, kit.Pick(kit.look.accents));  // kiosks
    });
    // Billboards on the sand by the sea.
    Along(kit, 30.0f, 70.0f, [&](float z) {
        kit.FacingBillboard(p, {-(kHalf + walk + 7.0f), 0.05f, z}, 10.0f, 3.8f, 1.2f, kit.look.accents[0], -1);
    });
}

// ---- New York ----

void NyCity(Kit& kit, SceneryParts& p) {
    const float walk = 5.0f;
    kit.Street(p, walk, kit.look.sidewalk, kit.look.ground);
    Kit::RowStyle row;
    row.minHeight = 45.0f;
    row.maxHeight = 150.0f;
    row.minWidth = 16.0f;
    row.maxWidth = 26.0f;
    row.minDepth = 20.0f;
    row.maxDepth = 30.0f;
    row.roof = 3;
    row.floorHeight = 3.6f;
    kit.BuildingRow(p.left, -1, walk, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk, 0.0f, kit.length, row);
    // Brownstones in front of some towers, water tanks on their roofs.
    row.minHeight = 14.0f;
    row.maxHeight = 22.0f;
    row.minWidth = 7.0f;
    row.maxWidth = 10.0f;
    row.roof = 0;
    row.gapChance = 0.6f;
    kit.BuildingRow(p.busy, -1, walk, 0.0f, kit.length, row);
    // The wall colours are indexed directly, without a range check. The look used with this style
    // needs at least six of them, since the right skyline takes index 5.
    kit.Skyline(p.left, -1, 140.0f, 80.0f, 260.0f, kit.look.walls[3]);
    kit.Skyline(p.right, 1, 140.0f, 80.0f, 260.0f, kit.look.walls[5]);
    Lamps(kit, p, walk, 26.0f, Grey(0.25f));
    ParkedCars(kit, p.busy, 6.0f);
    // Yellow cabs at the kerb in the calm layers.
    Along(kit, 9.0f, 18.0f, [&](float z) {
        // The same kerb line as ParkedCars uses for the busy mesh. Busy and calm dress this strip
        // in two ways, and showing both together would run cars into cabs.
        const float x = kHalf + 1.6f;
        p.calm.Block({x, 0.16f, z}, {1.9f, 0.8f, 4.8f}, kit.look.accents[0]);
        p.calm.Block({x, 0.96f, z - 0.2f}, {1.7f, 0.55f, 2.4f}, Kit::Shade(kit.look.accents[0], 0.8f));
    });
}

void NyBridge(Kit& kit, SceneryParts& p) {
    const Color steel{0.36f, 0.42f, 0.48f, 1.0f};
    kit.BridgeDeck(p, 3.0f, Grey(0.45f), steel);
    // A truss each side: chords and diagonals; towers at the block's start.
    const float h = 14.0f;
    for (const int side : {-1, 1}) {
        const float x = static_cast<float>(side) * (kHalf + 2.0f);
        MeshBuilder& m = side < 0 ? p.left : p.right;
        m.Beam({x, h, 0.0f}, {x, h, kit.length}, 0.8f, steel);
        m.Beam({x, 0.2f, 0.0f}, {x, 0.2f, kit.length}, 0.8f, steel);
        for (float z = 0.0f; z < kit.length; z += 10.0f) {
            m.Beam({x, 0.2f, z}, {x, h, z}, 0.5f, steel);
            // Each diagonal rises from the foot of one post to the head of the next. The clamp
            // stops the last one at the block's end: at length 95 the panel from 90 ends at 95
            // instead of 100. No post is set at the end itself, as the next bridge block starts
            // with one at z = 0.
            m.Beam({x, 0.2f, z}, {x, h, std::min(z + 10.0f, kit.length)}, 0.35f, steel);
        }
    }
    for (float z = 0.0f; z < kit.length; z += 10.0f) {
        // These beams span the whole road, so neither side owns them. They go into the left mesh
        // because it is always shown.
        p.left.Beam({-(kHalf + 2.0f), h, z}, {kHalf + 2.0f, h, z}, 0.4f, steel);
    }
    // Piers down to the water and Manhattan across it.
    for (const int side : {-1, 1}) {
        // The pier's top is at -21 + 18 = -3, which matches the deck depth of 3 passed to
        // BridgeDeck. Changing one means changing the other.
        p.ground.Block({static_cast<float>(side) * 5.0f, -21.0f, kit.length * 0.5f}, {4.0f, 18.0f, 6.0f}, Grey(0.5f));
    }
    kit.Skyline(p.left, -1, 380.0f, 60.0f, 240.0f, kit.look.walls[3]);
    kit.Skyline(p.right, 1, 420.0f, 40.0f, 180.0f, kit.look.walls[5]);
    Along(kit, 15.0f, 30.0f, [&](float z) { kit.Lamp(p.busy, p.glow, {kHalf + 0.4f, 0.3f, z}, 1, steel); });
}

void NyHarbour(Kit& kit, SceneryParts& p) {
    const float walk = 3.0f;
    kit.Street(p, walk, kit.look.sidewalk, Grey(0.42f));
    // Water begins at 40 m, where the quay strip below ends. The cranes stand 30 m out, so their
    // bases are on the quay, 10 m short of the water.
    kit.GroundStrip(p.ground, -1, 40.0f, Kit::kGroundReach, 0.05f, kit.look.water);
    kit.GroundStrip(p.ground, -1, walk, 40.0f, 0.04f, Grey(0.46f));
    // Quay side: cranes over the water, stacked containers; warehouses across the road.
    for (float z = kit.Uniform(5.0f, 20.0f); z < kit.length; z += 45.0f) {
        // The first crane lies between 5 and 20 and takes accent 4, and later ones, from 50 on,
        // take accent 1. The look needs at least five accents.
        kit.Crane(p.left, {-(kHalf + 30.0f), 0.0f, z}, kit.Uniform(26.0f, 34.0f), kit.look.accents[z < 40.0f ? 4 : 1], -1);
    }
    // The middle count follows the block's length and is cut down to a whole number: 100 m gives 7
    // here and 3 in the calm stack. Both stacks start from the same corner, so they are two
    // alternatives for one place.
    kit.Containers(p.busy, {-(kHalf + walk + 6.0f), 0.04f, 4.0f}, 3, static_cast<int>(kit.length / 13.0f), 3);
    kit.Containers(p.calm, {-(kHalf + walk + 6.0f), 0.04f, 4.0f}, 2, static_cast<int>(kit.length / 26.0f), 1);
    Kit::RowStyle row;
    row.minHeight = 9.0f;
    row.maxHeight = 14.0f;
    row.minWidth = 24.0f;
    row.maxWidth = 36.0f;
    row.minDepth = 26.0f;
    row.maxDepth = 34.0f;
    row.roof = 1;
    kit.BuildingRow(p.right, 1, walk + 3.0f, 0.0f, kit.length, row);
    kit.Skyline(p.right, 1, 200.0f, 60.0f, 200.0f, kit.look.walls[5]);
    Lamps(kit, p, walk, 32.0f, Grey(0.3f));
}

// ---- USA ----

void UsDesert(Kit& kit, SceneryParts& p) {
    kit.Street(p, 1.5f, kit.look.sidewalk, kit.look.ground);
    Along(kit, kit.Uniform(3.0f, 9.0f), 9.0f, [&](float z) {
        for (const int side : {-1, 1}) {
            const float s = static_cast<float>(side);
            MeshBuilder& m = side < 0 ? p.left : p.right;
            if (kit.Chance(0.7f)) {
                kit.Cactus(m, {s * (kHalf + kit.Uniform(6.0f, 40.0f)), 0.0f, z + kit.Uniform(-3.0f, 3.0f)}, kit.Uniform(3.0f, 6.0f));
            }
            // Rolled apart from the cactus, so one place can hold both (about 35%) or nothing
            // (about 15%).
            if (kit.Chance(0.5f)) {
                kit.Rock(m, {s * (kHalf + kit.Uniform(8.0f, 60.0f)), 0.3f, z}, {kit.Uniform(1.5f, 5.0f), kit.Uniform(1.0f, 2.5f), kit.Uniform(1.5f, 4.0f)},
                         kit.look.rock);
            }
        }
    });
    // Mesas far out.
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        MeshBuilder& m = side < 0 ? p.left : p.right;
        const float z = kit.Uniform(0.0f, kit.length);
        const float h = kit.Uniform(30.0f, 70.0f);
        // The centre is at least 180 m from the centre line and the half width at most 70, so the
        // near face stays at least 110 m out, behind the cacti and rocks.
        m.Block({s * kit.Uniform(180.0f, 320.0f), 0.0f, z}, {kit.Uniform(60.0f, 140.0f), h, kit.Uniform(40.0f, 70.0f)},
                Kit::Shade(kit.look.rock, 1.1f));
    }
    // Telegraph poles on the right.
    Along(kit, 10.0f, 30.0f, [&](float z) {
        const Color wood{0.45f, 0.33f, 0.22f, 1.0f};
        p.right.Cylinder({kHalf + 5.0f, 0.0f, z}, 0.16f, 0.14f, 9.0f, wood, 5);
        p.right.Block({kHalf + 5.0f, 8.2f, z}, {2.4f, 0.15f, 0.15f}, wood);
    });
    Along(kit, 25.0f, 50.0f, [&](float z) {
        kit.Billboard(p.busy, {kHalf + 12.0f, 0.0f, z}, 12.0f, 5.0f, kit.Pick(kit.look.accents), 1);
    });
    Along(kit, 6.0f, 14.0f, [&](float z) {
        p.calm.Blob({-(kHalf + kit.Uniform(3.0f, 12.0f)), 0.4f, z}, {1.6f, 0.9f, 1.6f}, {0.55f, 0.55f, 0.32f, 1.0f}, 3, 6);
    });
}

void UsCanyon(Kit& kit, SceneryParts& p) {
    kit.Street(p, 1.5f, kit.look.sidewalk, Kit::Shade(kit.look.ground, 0.95f));
    // Layered red walls close on both sides.
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        MeshBuilder& m = side < 0 ? p.left : p.right;
        float z = 0.0f;
        while (z < kit.length) {
            // The last piece is cut to what is left, so the wall ends at the block's end whatever
            // widths were drawn.
            const float w = std::min(kit.Uniform(12.0f, 24.0f), kit.length - z);
            const float near = kHalf + kit.Uniform(9.0f, 16.0f);
            const float h = kit.Uniform(26.0f, 48.0f);
            float y = 0.0f;
            for (int layer = 0; layer < 4; ++layer) {
                const float lh = h * 0.25f;
                // The bottom layer has no inset and the higher ones are set back by their index
                // times a fresh draw: 1.5 to 3 m for the second, 3 to 6 for the third, 4.5 to 9
                // for the top.
                const float inset = static_cast<float>(layer) * kit.Uniform(1.5f, 3.0f);
                // Even layers get a factor of 0.82 to 0.90 and odd ones 0.92 to 1.00. The ranges
                // do not overlap, so neighbouring bands stay distinct despite the random part.
                const Color c = Kit::Shade(kit.look.rock, 0.82f + 0.1f * static_cast<float>(layer % 2) + kit.Uniform(0.0f, 0.08f));
                // Half the 50 m width is added to the centre, which puts the face toward the road
                // at near + inset. The extra 0.5 m of length makes neighbouring pieces overlap, so
                // no slit opens between them.
                m.Block({s * (near + inset + 25.0f), y, z + w * 0.5f}, {50.0f, lh, w + 0.5f}, c);
                y += lh;
            }
            z += w;
        }
    }
    Along(kit, 7.0f, 13.0f, [&](float z) {
        for (const int side : {-1, 1}) {
            if (kit.Chance(0.6f)) {
                // Left rocks belong to the busy mesh and right ones to the calm mesh, so each of
                // those meshes brings rocks to one side of the road.
                kit.Rock(side < 0 ? p.busy : p.calm, {static_cast<float>(side) * (kHalf + kit.Uniform(3.0f, 8.0f)), 0.4f, z},
                         {kit.Uniform(1.5f, 3.5f), kit.Uniform(1.0f, 2.2f), kit.Uniform(1.5f, 3.0f)}, kit.look.rock);
            }
        }
    });
}

void UsSmallTown(Kit& kit, SceneryParts& p) {
    const float walk = 3.5f;
    kit.Street(p, walk, kit.look.sidewalk, kit.look.ground);
    Kit::RowStyle row;
    row.minHeight = 4.0f;
    row.maxHeight = 8.0f;
    row.minWidth = 10.0f;
    row.maxWidth = 16.0f;
    row.minDepth = 10.0f;
    row.maxDepth = 14.0f;
    row.gapChance = 0.3f;
    row.roof = 1;
    row.floorHeight = 3.2f;
    kit.BuildingRow(p.left, -1, walk + 6.0f, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk + 6.0f, 0.0f, kit.length, row);
    // A water tower and a diner sign, fences, trees.
    const float wz = kit.Uniform(10.0f, std::max(10.0f, kit.length - 10.0f));
    const Color tank{0.8f, 0.82f, 0.84f, 1.0f};
    for (const float dx : {-2.5f, 2.5f}) {
        for (const float dz : {-2.5f, 2.5f}) {
            // The legs lean inward, from 2.5 m off the tower's axis at the ground to 1.5 m at a
            // height of 18, where they meet the underside of the tank.
            p.right.Beam({kHalf + 40.0f + dx, 0.0f, wz + dz}, {kHalf + 40.0f + dx * 0.6f, 18.0f, wz + dz * 0.6f}, 0.35f, Grey(0.4f));
        }
    }
    p.right.Cylinder({kHalf + 40.0f, 18.0f, wz}, 4.0f, 4.0f, 6.0f, tank, 12);
    p.right.Cylinder({kHalf + 40.0f, 24.0f, wz}, 4.2f, 0.3f, 1.8f, Grey(0.5f), 12);
    kit.Billboard(p.busy, {-(kHalf + walk + 2.0f), 0.0f, kit.length * 0.5f}, 8.0f, 3.0f, kit.look.accents[0], -1);
    Along(kit, 7.0f, 15.0f, [&](float z) {
        kit.Tree(p.calm, {-(kHalf + walk + 2.0f), 0.0f, z}, kit.Uniform(6.0f, 9.0f));
        kit.Tree(p.calm, {kHalf + walk + 2.0f, 0.0f, z + 7.0f}, kit.Uniform(6.0f, 9.0f));
    });
    Along(kit, 12.0f, 24.0f, [&](float z) {
        const Color wood{0.45f, 0.33f, 0.22f, 1.0f};
        p.left.Cylinder({-(kHalf + 2.5f), 0.0f, z}, 0.16f, 0.14f, 9.0f, wood, 5);
    });
}

// ---- Asia ----

void Pagoda(Kit& kit, MeshBuilder& m, Vector3 base, float width, int tiers) {
    // Both colours are drawn once, before the loop, so all tiers of one pagoda match.
    const Color wall = kit.Pick(kit.look.walls);
    const Color roof = kit.Pick(kit.look.roofs);
    float y = base.y;
    float w = width;
    for (int t = 0; t < tiers; ++t) {
        const float h = 3.6f;
        m.Block({base.x, y, base.z}, {w, h, w}, wall, MeshBuilder::Skin{true, {RoadLook::kFacadeTile, 14.4f}, {0, 0}});
        y += h;
        // Wide eaves, then a low hip.
        m.Block({base.x, y, base.z}, {w + 3.0f, 0.35f, w + 3.0f}, roof);
        m.Pyramid({base.x, y + 0.35f, base.z}, {w + 2.4f, 1.4f, w + 2.4f}, roof);
        // The roof's tip is 0.35 + 1.4 = 1.75 above the wall, but y rises by only 1.2. The next
        // tier, or the spire after the last one, therefore starts 0.55 m below the tip and covers
        // it. Three tiers bring the spire's foot to 3 * 4.8 = 14.4 m above the base.
        y += 1.2f;
        w *= 0.8f;
    }
    m.Cylinder({base.x, y, base.z}, 0.2f, 0.05f, 3.0f, {0.85f, 0.7f, 0.2f, 1.0f}, 5);
}

void AsOldCity(Kit& kit, SceneryParts& p) {
    const float walk = 4.0f;
    kit.Street(p, walk, kit.look.sidewalk, kit.look.ground);
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        MeshBuilder& m = side < 0 ? p.left : p.right;
        // The spacing is drawn anew for every step. The 6 m margin is half the widest pagoda, so
        // its walls do not cross the block's far end, though the eaves reach 1.5 m further.
        for (float z = kit.Uniform(4.0f, 10.0f); z < kit.length - 6.0f; z += kit.Uniform(14.0f, 20.0f)) {
            Pagoda(kit, m, {s * (kHalf + walk + 9.0f), 0.0f, z}, kit.Uniform(9.0f, 12.0f), kit.Int(1, 3));
        }
    }
    // Red lanterns on strings across the road, the busy layers' stalls.
    for (float z = 10.0f; z < kit.length; z += 20.0f) {
        p.glow.Beam({-(kHalf + walk), 6.5f, z}, {kHalf + walk, 6.5f, z}, 0.05f, {0.3f, 0.2f, 0.15f, 1.0f});
        // With a 4 m sidewalk the string runs from -12.75 to 12.75, and eight lanterns hang from
        // -10.75 to 10.25.
        for (float x = -(kHalf + walk) + 2.0f; x < kHalf + walk; x += 3.0f) {
            p.glow.Blob({x, 6.0f, z}, {0.7f, 0.9f, 0.7f}, {0.95f, 0.2f, 0.15f, 1.0f}, 3, 6);
        }
    }
    Along(kit, 5.0f, 9.0f, [&](float z) {
        const float x = -(kHalf + walk - 1.2f);
        p.busy.Block({x, 0.16f, z}, {2.0f, 2.2f, 2.5f}, kit.Pick(kit.look.accents));
        p.busy.Block({x, 2.36f, z}, {2.6f, 0.15f, 3.0f}, kit.look.roofs[0]);
    });
    Along(kit, 8.0f, 16.0f, [&](float z) { kit.Tree(p.calm, {kHalf + walk - 1.5f, 0.16f, z}, kit.Uniform(5.0f, 7.0f)); });
}

void AsDowntown(Kit& kit, SceneryParts& p) {
    const float walk = 6.0f;
    kit.Street(p, walk, kit.look.sidewalk, Kit::Shade(kit.look.sidewalk, 0.9f));
    Kit::RowStyle row;
    row.minHeight = 60.0f;
    row.maxHeight = 180.0f;
    row.minWidth = 20.0f;
    row.maxWidth = 30.0f;
    row.minDepth = 22.0f;
    row.maxDepth = 30.0f;
    row.gapChance = 0.15f;
    row.roof = 3;
    row.floorHeight = 3.8f;
    kit.BuildingRow(p.left, -1, walk + 2.0f, 0.0f, kit.length, row);
    kit.BuildingRow(p.right, 1, walk + 2.0f, 0.0f, kit.length, row);
    // Neon signs up the towers' fronts.
    Along(kit, 6.0f, 11.0f, [&](float z) {
        for (const int side : {-1, 1}) {
            if (!kit.Chance(0.7f)) {
                continue;
            }
            // The fronts are 2 m behind the sidewalk. A sign 0.4 m thick centred at 1.6 spans 1.4
            // to 1.8, so it hangs 0.2 m clear of the wall and does not sink into it.
            const float x = static_cast<float>(side) * (kHalf + walk + 1.6f);
            const float h = kit.Uniform(5.0f, 14.0f);
            const float y = kit.Uniform(5.0f, 16.0f);
            // Unlike Block, Box takes its centre, so half the height is added to make y the sign's
            // lower edge. Signs start 5 to 16 m up and end no higher than 30.
            p.glow.Box({x, y + h * 0.5f, z}, {0.4f, h, 1.6f}, kit.Pick(kit.look.accents));
        }
    });
    Along(kit, 20.0f, 40.0f, [&](float z) {
        // Set 0.6 m nearer the road than the neon signs, so a sign at the same place passes behind
        // the screen.
        p.glow.Box({kHalf + walk + 1.0f, 22.0f, z}, {0.4f, 4.0f, 14.0f}, kit.look.accents[1]);  // a screen
    });
    kit.Skyline(p.left, -1, 200.0f, 100.0f, 300.0f, kit.look.walls[3]);
    kit.Skyline(p.right, 1, 200.0f, 100.0f, 300.0f, kit.look.walls[1]);
    ParkedCars(kit, p.busy, 7.0f);
    Planters(kit, p.calm, walk);
}

void AsBridge(Kit& kit, SceneryParts& p) {
    const Color red{0.78f, 0.16f, 0.14f, 1.0f};
    kit.BridgeDeck(p, 2.5f, Grey(0.55f), Grey(0.85f));
    kit.Skyline(p.left, -1, 420.0f, 80.0f, 260.0f, kit.look.walls[3]);
    kit.Skyline(p.right, 1, 460.0f, 60.0f, 200.0f, kit.look.walls[1]);
    Along(kit, 12.0f, 24.0f, [&](float z) { kit.Lamp(p.busy, p.glow, {-(kHalf + 0.4f), 0.3f, z}, -1, Grey(0.8f)); });
    // A cable-stayed bridge: an A tower on one block in three, its cables fanning out along it.
    if (kit.Int(0, 2) != 0) {
        return;
    }
    const float towerZ = 4.0f;
    const float top = 70.0f;
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // Both legs go into the left mesh, so the tower is drawn as a whole. They lean from 12.25
        // m off the centre at -20 to 1.5 m at 70, and still stand about 9.9 m out at road height,
        // past the edge at 8.75.
        p.left.Beam({s * (kHalf + 3.5f), -20.0f, towerZ}, {s * 1.5f, top, towerZ}, 2.4f, red);
    }
    p.left.Block({0.0f, 16.0f, towerZ}, {2.0f * kHalf + 8.0f, 2.0f, 2.5f}, red);
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        for (int i = 1; i <= 8; ++i) {
            // Divides the stretch from the tower to the block's end into eight equal parts, so the
            // last cable lands at the end. A 100 m block has the feet 12 m apart, from 16 to 100.
            const float z = towerZ + static_cast<float>(i) * (kit.length - towerZ) / 8.0f;
            (side < 0 ? p.left : p.right).Beam({s * 1.6f, top - 6.0f - static_cast<float>(i) * 2.0f, towerZ}, {s * (kHalf + 1.2f), 1.0f, z},
                                               0.18f, Grey(0.9f));
        }
    }
}

// ---- Tunnels, junctions ----

void Tunnel(Kit& kit, SceneryParts& p, bool in, bool out) {
    const Color wall = kit.look.suffix == "as" ? Color{0.8f, 0.82f, 0.86f, 1.0f}
                       : kit.look.suffix == "us" ? Color{0.72f, 0.6f, 0.5f, 1.0f}
                                                 : Color{0.7f, 0.7f, 0.68f, 1.0f};
    if (in || out) {
        kit.Street(p, 3.0f, kit.look.sidewalk, kit.look.ground);
        // An entrance leaves the first 40% of the block open and an exit the last 40%. At 100 m
        // the shell runs from 40 to 100 or from 0 to 60, so it reaches the seam shared with the
        // tunnel block and has its portal at the open end.
        const float z0 = in ? kit.length * 0.4f : 0.0f;
        const float z1 = out ? kit.length * 0.6f : kit.length;
        kit.TunnelShell(p, z0, z1, wall, in, out);
        return;
    }
    kit.TunnelShell(p, 0.0f, kit.length, wall, false, false);
    Along(kit, 20.0f, 40.0f, [&](float z) {
        p.busy.Block({-(kHalf + 1.15f), 2.0f, z}, {0.1f, 1.6f, 3.0f}, {0.1f, 0.45f, 0.2f, 1.0f});  // exit signs
        // The lit strip's face is 2.5 cm nearer the road than the board's, so it shows in front of
        // it. It is centred at 2.8, the middle of a board that runs from 2.0 to 3.6.
        p.glow.Box({-(kHalf + 1.1f), 2.8f, z}, {0.05f, 0.5f, 2.4f}, {0.95f, 0.95f, 0.95f, 1.0f});
    });
}

void Gantry(Kit& kit, SceneryParts& p) {
    // Where the road forks: an overhead sign gantry with a sign for each way.
    const Color steel{0.55f, 0.58f, 0.6f, 1.0f};
    const float z = kit.length * 0.5f;
    for (const float x : {-(kHalf + 1.5f), kHalf + 1.5f}) {
        p.left.Cylinder({x, 0.16f, z}, 0.3f, 0.3f, 7.0f, steel, 8);
    }
    // Its width of 20.5 m reaches exactly from one post's axis to the other's, at 10.25 m on
    // either side.
    p.left.Block({0.0f, 6.6f, z}, {2.0f * kHalf + 3.0f, 0.6f, 0.6f}, steel);
    // Placed on the side facing z = 0, just in front of the beam, so a driver entering the block
    // sees it. The lower edge is at 6.2 - 1.1 = 5.1 m, and the two signs leave 1.2 m between them
    // at the centre line.
    p.left.Box({-4.4f, 6.2f, z - 0.4f}, {7.6f, 2.2f, 0.15f}, {0.1f, 0.36f, 0.7f, 1.0f});
    p.left.Box({4.4f, 6.2f, z - 0.4f}, {7.6f, 2.2f, 0.15f}, {0.1f, 0.45f, 0.22f, 1.0f});
}

}  // namespace

// Names are matched exactly, and an unknown or empty one gets a plain street without any error.
// Geometry is added to `parts` and the kit's generator moves on, so start each block with fresh
// parts and its own kit.
void SceneryStyles::Dress(std::string_view style, SceneryKit& kit, SceneryParts& parts) {
    if (style == "eu_city") {
        EuCity(kit, parts);
    } else if (style == "eu_uptown") {
        EuUptown(kit, parts);
    } else if (style == "eu_beach") {
        EuBeach(kit, parts);
    } else if (style == "ny_city") {
        NyCity(kit, parts);
    } else if (style == "ny_bridge") {
        NyBridge(kit, parts);
    } else if (style == "ny_harbour") {
        NyHarbour(kit, parts);
    } else if (style == "us_desert") {
        UsDesert(kit, parts);
    } else if (style == "us_canyon") {
        UsCanyon(kit, parts);
    } else if (style == "us_smalltown") {
        UsSmallTown(kit, parts);
    } else if (style == "as_oldcity") {
        AsOldCity(kit, parts);
    } else if (style == "as_downtown") {
        AsDowntown(kit, parts);
    } else if (style == "as_bridge") {
        AsBridge(kit, parts);
    } else if (style == "tunnel") {
        Tunnel(kit, parts, false, false);
    } else if (style == "tunnel_in") {
        Tunnel(kit, parts, true, false);
    } else if (style == "tunnel_out") {
        Tunnel(kit, parts, false, true);
    } else if (style.starts_with("junction:")) {
        // 9 is the length of "junction:", so both must change together. The rest is dressed as a
        // style of its own, and if it is empty or unknown the gantry stands over a plain street.
        // Gantry makes no draws, so it leaves the random scenery as it is.
        Dress(style.substr(9), kit, parts);
        Gantry(kit, parts);
    } else {
        kit.Street(parts, 3.0f, kit.look.sidewalk, kit.look.ground);
    }
}

}  // namespace content
