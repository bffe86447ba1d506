/*
 * Adds roadside scenery, from kerbs and buildings to tunnels and bridges, to mesh builders that
 * the caller passes in. Larger pieces are put together from smaller ones: Street lays its strips
 * with GroundStrip, BuildingRow places each house with Building, and BridgeDeck adds a Railing.
 * Positions are metres in the block's own space, with the road running along z and x 0 in its
 * middle, and a side of -1 or 1 mirrors a piece across it. Random choices share one generator, so
 * the result depends on the seed and the order of calls, and one extra draw changes all that
 * follow.
 */
#include "content/race/SceneryKit.h"

#include <algorithm>
#include <cmath>

namespace content {

using engine::Color;
using engine::Vector3;

// The product wraps modulo 2^32, which is well defined for unsigned values. The multiplier is odd,
// so different seeds stay different, and neighbouring ones such as 0 and 1 start far apart, at 97
// and 2654435858.
SceneryKit::SceneryKit(const EnvironmentLook& lookToUse, float blockLength, std::uint32_t seed)
    : look(lookToUse), length(blockLength), rng(seed * 2654435761u + 97u) {}

float SceneryKit::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }

// Both ends can come up, and lo must not exceed hi.
int SceneryKit::Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A draw is used up whatever p is, even for a p of 0, which never passes.
bool SceneryKit::Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

Color SceneryKit::Pick(const std::vector<Color>& colors) {
    // An empty palette gives white and takes no draw, so emptying one also shifts the random
    // values after it.
    return colors.empty() ? Color::White() : colors[static_cast<std::size_t>(Int(0, static_cast<int>(colors.size()) - 1))];
}

// A k above 1 brightens; nothing is clamped here, and alpha is kept.
Color SceneryKit::Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void SceneryKit::GroundStrip(MeshBuilder& m, int side, float from, float to, float y, Color color) const {
    // Both from and to count outwards from kHalfRoad, and the strip runs the block's full length.
    // On the left side the first x is the larger one.
    const float s = static_cast<float>(side);
    m.Ground(s * (kHalfRoad + from), 0.0f, s * (kHalfRoad + to), length, y, color);
}

void SceneryKit::Street(SceneryParts& parts, float sidewalkWidth, Color sidewalk, Color ground) {
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        // The kerb's face and top, then the sidewalk, then the ground running out.
        parts.ground.Block({s * (kHalfRoad + 0.15f), 0.0f, length * 0.5f}, {0.3f, 0.16f, length}, look.kerb);
        // The strips meet edge to edge, from the kerb's outer side at 0.3 to the far ground at 60,
        // so sidewalkWidth has to lie between those two. The sidewalk's 0.16 matches the height of
        // the kerb.
        GroundStrip(parts.ground, side, 0.3f, sidewalkWidth, 0.16f, sidewalk);
        GroundStrip(parts.ground, side, sidewalkWidth, 60.0f, 0.02f, ground);
        GroundStrip(parts.ground, side, 60.0f, kGroundReach, 0.0f, look.groundFar);
    }
}

void SceneryKit::Building(MeshBuilder& m, Vector3 base, Vector3 size, Color wall, Color roof, int roofKind,
                          float floorHeight) {
    MeshBuilder::Skin skin;
    skin.facade = true;
    // One texture repeat holds four floors, so a floorHeight of 3.5 stretches it over 14 m.
    skin.tile = {RoadLook::kFacadeTile, floorHeight * 4.0f};
    // A random shift along the wall keeps neighbouring houses from showing the same windows lit.
    // The vertical offset stays 0, so the floors start at the base.
    skin.offset = {Uniform(0.0f, 1.0f), 0.0f};
    if (roofKind == 3) {
        // A tower in setbacks: each tier narrower than the one below it.
        float y = base.y;
        Vector3 tier = size;
        // At least two tiers are needed, as the height below is divided by tiers - 1.
        const int tiers = Int(2, 3);
        for (int t = 0; t < tiers; ++t) {
            // The shares add up to the full height: with 100 m and three tiers they are 55, 22.5
            // and 22.5 m.
            const float h = size.y * (t == 0 ? 0.55f : 0.45f / static_cast<float>(tiers - 1));
            m.Block({base.x, y, base.z}, {tier.x, h, tier.z}, wall, skin);
            y += h;
            // The zero height is never read, as h is worked out afresh for each tier. This also
            // runs after the last tier, so the cap below starts from a width already shrunk once
            // more.
            tier = {tier.x * 0.72f, 0.0f, tier.z * 0.72f};
        }
        // The cap and the mast both stand on top of the full height, so a tower ends 6 or 15
        // percent above size.y.
        m.Block({base.x, y, base.z}, {tier.x * 0.5f, size.y * 0.06f, tier.z * 0.5f}, roof);
        if (Chance(0.5f)) {
            m.Beam({base.x, y, base.z}, {base.x, y + size.y * 0.15f, base.z}, 0.6f, roof);  // a mast
        }
        return;
    }
    m.Block(base, size, wall, skin);
    const float top = base.y + size.y;
    switch (roofKind) {
        case 1:
            // The roof overhangs by 0.4 m on each side and rises by 35 percent of the shorter
            // side, so long houses do not get overly tall roofs. The last argument says whether x
            // is the longer side.
            m.Gable({base.x, top, base.z}, {size.x + 0.8f, std::min(size.x, size.z) * 0.35f, size.z + 0.8f}, roof,
                    size.x > size.z);
            break;
        case 2:
            m.Pyramid({base.x, top, base.z}, {size.x + 0.6f, std::min(size.x, size.z) * 0.3f, size.z + 0.6f}, roof);
            break;
        default:
            // A parapet and a plant room or water tank on the flat roof.
            m.Block({base.x, top, base.z}, {size.x + 0.3f, 0.8f, size.z + 0.3f}, Shade(wall, 0.85f));
            if (Chance(0.6f)) {
                // The centre moves by up to 20 percent of the size and the box reaches 15 percent
                // further, so it stays within the 50 percent from middle to roof edge.
                m.Block({base.x + Uniform(-size.x, size.x) * 0.2f, top + 0.8f, base.z + Uniform(-size.z, size.z) * 0.2f},
                        {size.x * 0.3f, 2.5f, size.z * 0.3f}, roof);
            }
            break;
    }
}

// Walks from z0 to z1 and gives each step a plot of random width. A rest of 4 m or less stays
// empty, and a range that short gets no buildings at all.
void SceneryKit::BuildingRow(MeshBuilder& m, int side, float setback, float z0, float z1, const RowStyle& style) {
    const float s = static_cast<float>(side);
    float z = z0;
    while (z < z1 - 4.0f) {
        // The last plot is cut to the space left, so the row never passes z1.
        const float w = std::min(Uniform(style.minWidth, style.maxWidth), z1 - z);
        // More than 4 m are left at this point, so a smaller width can only come from a style with
        // narrow plots, and it ends the row.
        if (w < 4.0f) {
            break;
        }
        // A gap still moves z on by its width below; it just leaves the plot empty.
        if (!Chance(style.gapChance)) {
            const float d = Uniform(style.minDepth, style.maxDepth);
            const float h = Uniform(style.minHeight, style.maxHeight);
            // Half the depth is added so that the front stays at the setback whatever the depth:
            // with a setback of 3 and a depth of 10 the centre is 8 m out and the front 3 m out.
            const float x = s * (kHalfRoad + setback + d * 0.5f);
            const Color wall = style.walls != nullptr ? Pick(*style.walls) : Pick(look.walls);
            const Color roof = style.roofs != nullptr ? Pick(*style.roofs) : Pick(look.roofs);
            // Depth runs along x and plot width along z, and the 0.4 m taken off leaves a narrow
            // slit between neighbours.
            Building(m, {x, 0.0f, z + w * 0.5f}, {d, h, w - 0.4f}, wall, roof, style.roof, style.floorHeight);
        }
        z += w;
    }
}

void SceneryKit::Skyline(MeshBuilder& m, int side, float distance, float minHeight, float maxHeight, Color color) {
    const float s = static_cast<float>(side);
    float z = 0.0f;
    // Each step is wider than 5 m, because the width is either at least 14 or the whole remainder,
    // so the loop is sure to end.
    while (z < length - 5.0f) {
        const float w = std::min(Uniform(14.0f, 30.0f), length - z);
        const float h = Uniform(minHeight, maxHeight);
        const float d = Uniform(16.0f, 30.0f);
        // Here distance counts from the road's middle, not from kHalfRoad as in BuildingRow. It
        // places a block's centre, so the near face can lie up to 15 m closer.
        const float x = s * (distance + Uniform(0.0f, 80.0f));
        MeshBuilder::Skin skin;
        skin.facade = true;
        // The texture is stretched to 18 m instead of 12, so the distant towers show fewer, larger
        // windows.
        skin.tile = {RoadLook::kFacadeTile * 1.5f, RoadLook::kFacadeTile * 1.5f};
        m.Block({x, 0.0f, z + w * 0.5f}, {d, h, w * 0.8f}, Shade(color, Uniform(0.85f, 1.1f)), skin);
        z += w;
    }
}

void SceneryKit::Tree(MeshBuilder& m, Vector3 base, float height) {
    const Color trunk{0.36f, 0.25f, 0.16f, 1.0f};
    m.Cylinder(base, 0.22f, 0.16f, height * 0.45f, trunk, 6);
    const Color leaves = Shade(look.foliage, Uniform(0.85f, 1.15f));
    // The crown is centred at 62 percent of the height and large enough to hide the trunk's end at
    // 45 percent.
    m.Blob({base.x, base.y + height * 0.62f, base.z}, {height * 0.55f, height * 0.6f, height * 0.55f}, leaves, 5, 7);
}

void SceneryKit::Palm(MeshBuilder& m, Vector3 base, float height) {
    const Color trunk{0.55f, 0.43f, 0.3f, 1.0f};
    const float lean = Uniform(-0.6f, 0.6f);
    // The lean moves the top sideways, and the fronds and the crown are placed from this point so
    // that they stay attached.
    const Vector3 top{base.x + lean, base.y + height, base.z + Uniform(-0.4f, 0.4f)};
    m.Beam(base, top, 0.38f, trunk);
    const Color frond = Shade(look.foliage, 1.1f);
    for (int i = 0; i < 7; ++i) {
        // The fronds are about 0.9 radians apart and the random turn is at most 0.4, so they never
        // change places.
        const float a = 6.2831853f * static_cast<float>(i) / 7.0f + Uniform(0.0f, 0.4f);
        const Vector3 tip{top.x + std::cos(a) * 3.4f, top.y - 1.3f, top.z + std::sin(a) * 3.4f};
        m.Beam(top, tip, 0.5f, frond);
    }
    // Covers the joint where the seven fronds meet.
    m.Blob(top, {0.9f, 0.8f, 0.9f}, Shade(trunk, 0.8f), 3, 5);
}

void SceneryKit::Cactus(MeshBuilder& m, Vector3 base, float height) {
    const Color green{0.32f, 0.5f, 0.26f, 1.0f};
    m.Cylinder(base, 0.35f, 0.3f, height, green, 7);
    m.Blob({base.x, base.y + height, base.z}, {0.6f, 0.4f, 0.6f}, green, 3, 6);
    for (const float side : {-1.0f, 1.0f}) {
        if (Chance(0.75f)) {
            // An arm starts at no more than 0.6 of the height and rises by no more than 0.4 of it,
            // so it never tops the trunk. At 4 m tall, the elbow lies between 1.4 and 2.4 m.
            const float at = height * Uniform(0.35f, 0.6f);
            const Vector3 elbow{base.x + side * 1.1f, base.y + at, base.z};
            m.Beam({base.x, base.y + at, base.z}, elbow, 0.45f, green);
            m.Cylinder(elbow, 0.24f, 0.22f, height * Uniform(0.25f, 0.4f), green, 6);
        }
    }
}

void SceneryKit::Rock(MeshBuilder& m, Vector3 center, Vector3 size, Color color) {
    m.Blob(center, size, Shade(color, Uniform(0.85f, 1.1f)), 4, 6);
}

void SceneryKit::Lamp(MeshBuilder& poles, MeshBuilder& glow, Vector3 base, int side, Color pole) {
    const float s = static_cast<float>(side);
    const float h = 8.0f;
    poles.Cylinder(base, 0.14f, 0.1f, h, pole, 6);
    // Subtracting s * 2.2 points the arm back towards the road on either side.
    const Vector3 arm{base.x - s * 2.2f, base.y + h, base.z};
    poles.Beam({base.x, base.y + h - 0.1f, base.z}, arm, 0.16f, pole);
    // The head goes into its own mesh, apart from the pole, so that it can be drawn with a glowing
    // material.
    glow.Box({arm.x, arm.y - 0.2f, arm.z}, {0.9f, 0.2f, 0.45f}, Color{1.0f, 0.93f, 0.7f, 1.0f});
}

void SceneryKit::Crane(MeshBuilder& m, Vector3 base, float height, Color color, int side) {
    const float s = static_cast<float>(side);
    // A gantry: four legs, a portal and a boom reaching out over the water.
    const float span = 12.0f;
    for (const float dx : {-span * 0.5f, span * 0.5f}) {
        for (const float dz : {-4.0f, 4.0f}) {
            m.Beam({base.x + dx, base.y, base.z + dz}, {base.x + dx, base.y + height, base.z + dz}, 0.7f, color);
        }
        m.Beam({base.x + dx, base.y + height * 0.5f, base.z - 4.0f}, {base.x + dx, base.y + height * 0.5f, base.z + 4.0f},
               0.5f, color);
    }
    m.Block({base.x, base.y + height, base.z}, {span + 2.0f, 2.0f, 9.0f}, color);
    // With its centre 26 m out and a length of 56 m, the boom reaches from 2 m behind the base to
    // 54 m in front of it. It starts half a metre below the portal's top, so the two join without
    // a gap.
    m.Block({base.x + s * 26.0f, base.y + height + 1.5f, base.z}, {56.0f, 1.6f, 2.2f}, color);
    m.Block({base.x - s * 2.0f, base.y + height + 2.0f, base.z}, {5.0f, 4.0f, 5.0f}, Shade(color, 0.8f));
    // The stay runs from the mast's top to a point inside the boom, whose body lies between 1.5
    // and 3.1 m above height.
    m.Beam({base.x, base.y + height + 9.0f, base.z}, {base.x + s * 50.0f, base.y + height + 2.3f, base.z}, 0.25f, color);
    m.Beam({base.x, base.y + height + 2.0f, base.z}, {base.x, base.y + height + 9.0f, base.z}, 0.8f, color);
}

// The base is the centre of the first stack's foot. Stacks are added towards larger x and z on
// both sides of the road, so the caller has to leave room there.
void SceneryKit::Containers(MeshBuilder& m, Vector3 base, int columns, int rows, int layers) {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // Each stack gets its own height from 1 to layers, so layers must be at least 1.
            const int height = Int(1, layers);
            for (int l = 0; l < height; ++l) {
                const Color color = Shade(Pick(look.accents), Uniform(0.75f, 1.0f));
                // The steps are slightly larger than a container, which leaves gaps of 0.26 m
                // across, 0.4 m along and 1 cm between layers, so no faces coincide.
                m.Block({base.x + static_cast<float>(c) * 2.7f, base.y + static_cast<float>(l) * 2.6f,
                         base.z + static_cast<float>(r) * 12.6f},
                        {2.44f, 2.59f, 12.2f}, color);
            }
        }
    }
}

void SceneryKit::Billboard(MeshBuilder& m, Vector3 base, float width, float height, Color board, int side) {
    const Color post{0.3f, 0.3f, 0.32f, 1.0f};
    const float up = 5.0f;
    m.Cylinder({base.x, base.y, base.z - width * 0.3f}, 0.25f, 0.25f, up, post, 6);
    m.Cylinder({base.x, base.y, base.z + width * 0.3f}, 0.25f, 0.25f, up, post, 6);
    m.Box({base.x, base.y + up + height * 0.5f, base.z}, {0.4f, height, width}, post);
    // The face towards the road, in a bright colour with a pale stripe.
    const float s = static_cast<float>(side);
    // Each layer reaches further towards the road than the one behind it: the backing ends at 0.2
    // m, the board at 0.3, the stripe at 0.345, and the poster hangs at 0.36. Equal depths would
    // make the surfaces flicker.
    m.Box({base.x - s * 0.25f, base.y + up + height * 0.5f, base.z}, {0.1f, height * 0.92f, width * 0.95f}, board);
    m.Box({base.x - s * 0.32f, base.y + up + height * 0.4f, base.z}, {0.05f, height * 0.18f, width * 0.8f},
          Color{0.97f, 0.96f, 0.9f, 1.0f});
    // The poster hangs just in front of the face.
    posters.push_back({{base.x - s * 0.36f, base.y + up + height * 0.5f, base.z}, width * 0.95f, height * 0.92f,
                       side > 0 ? 90.0f : -90.0f});
}

void SceneryKit::FacingBillboard(SceneryParts& parts, Vector3 base, float width, float height, float up, Color board,
                                 int side) {
    // The poster at the end names the layer of the same side, so this choice and that one must
    // stay in step.
    MeshBuilder& m = side > 0 ? parts.right : parts.left;
    const Color post{0.3f, 0.3f, 0.32f, 1.0f};
    // Turns the face 25 degrees towards the road, with the sign following the side.
    const float yaw = static_cast<float>(side) * 25.0f;
    const float r = yaw * 3.14159265f / 180.0f;
    // These two must match the yaw given to Box, or posts and poster would come away from the
    // board. For the right side they are about (0.91, 0, -0.42) and (-0.42, 0, -0.91), at right
    // angles to each other.
    const Vector3 across{std::cos(r), 0.0f, -std::sin(r)};  // along the face
    const Vector3 facing{-std::sin(r), 0.0f, -std::cos(r)};  // toward the oncoming cars
    for (const float k : {-0.3f, 0.3f}) {
        m.Cylinder(base + across * (width * k), 0.25f, 0.25f, up, post, 6);
    }
    const Vector3 centre{base.x, base.y + up + height * 0.5f, base.z};
    m.Box(centre, {width, height, 0.4f}, post, {}, yaw);
    m.Box(centre + facing * 0.25f, {width * 0.95f, height * 0.92f, 0.1f}, board, {}, yaw);
    posters.push_back({centre + facing * 0.36f, width * 0.95f, height * 0.92f, yaw, side > 0 ? "SceneryRight" : "SceneryLeft"});
}

void SceneryKit::TunnelShell(SceneryParts& parts, float z0, float z1, Color wall, bool portalAtStart, bool portalAtEnd) {
    const float len = z1 - z0;
    const float mid = (z0 + z1) * 0.5f;
    const float height = 7.5f;
    // The walls' inner faces stand here, and the 1.2 m kerbs fill the space between road and wall.
    const float inner = kHalfRoad + 1.2f;
    // Inside, only the tunnel's own lights shine: its walls and ceiling are drawn unlit, in their shade.
    const Color inside = Shade(wall, 0.55f);
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        parts.ground.Block({s * (kHalfRoad + 0.6f), 0.0f, mid}, {1.2f, 0.4f, len}, look.kerb);
        parts.glow.Block({s * (inner + 0.5f), 0.0f, mid}, {1.0f, height, len}, inside);
        // The dark panel stands 5 cm out from the wall and the stripe above it 6 cm, so neither
        // shares a plane with the wall. The stripe's shade comes to 0.55 * 1.35, about 0.74 of the
        // wall colour.
        parts.glow.Block({s * (inner - 0.02f), 0.0f, mid}, {0.06f, 1.4f, len}, Shade(inside, 0.5f));
        parts.glow.Block({s * (inner - 0.03f), 3.2f, mid}, {0.06f, 0.25f, len}, Shade(inside, 1.35f));
    }
    parts.glow.Block({0.0f, height, mid}, {2.0f * inner + 2.0f, 1.2f, len}, Shade(inside, 0.7f));
    // Lights in pairs down the ceiling, every 8 m.
    for (float z = z0 + 4.0f; z < z1; z += 8.0f) {
        for (const float x : {-4.2f, 4.2f}) {
            parts.glow.Box({x, height - 0.1f, z}, {0.5f, 0.15f, 3.0f}, Color{1.0f, 0.86f, 0.55f, 1.0f});
        }
    }
    // Earth over the tube, and a portal face where the road goes in or out.
    parts.right.Block({0.0f, height + 1.2f, mid}, {120.0f, 16.0f, len}, Shade(look.rock, 0.9f));
    for (const float z : {z0, z1}) {
        // Comparing floats exactly works here because z is a plain copy of z0 or z1.
        const bool portal = (z == z0 && portalAtStart) || (z == z1 && portalAtEnd);
        if (!portal) {
            continue;
        }
        // The portal is 1 m thick, so moving it by half a metre puts it just outside the tube.
        const float face = z == z0 ? z0 - 0.5f : z1 + 0.5f;
        // Two side pieces start at the inner walls and a lintel starts at the ceiling, which
        // leaves the opening free. All three end 24.5 m up.
        parts.left.Block({-(inner + 30.0f), 0.0f, face}, {60.0f, height + 17.0f, 1.0f}, Shade(wall, 0.9f));
        parts.right.Block({inner + 30.0f, 0.0f, face}, {60.0f, height + 17.0f, 1.0f}, Shade(wall, 0.9f));
        parts.left.Block({0.0f, height, face}, {2.0f * inner + 2.0f, 17.0f, 1.0f}, Shade(wall, 0.9f));
        parts.left.Block({0.0f, height + 0.2f, face + (z == z0 ? -0.6f : 0.6f)}, {2.0f * inner + 3.0f, 1.2f, 0.6f},
                         Shade(wall, 0.7f));
        // Hillside above and beside the portal.
        parts.right.Blob({0.0f, height + 22.0f, z == z0 ? z0 + 20.0f : z1 - 20.0f}, {160.0f, 40.0f, 60.0f},
                         Shade(look.suffix == "us" ? look.rock : look.foliage, 0.9f), 4, 8);
    }
}

void SceneryKit::Backdrop(MeshBuilder& m, float radius) {
    // The same mix that colours the sky below the horizon, so the ring blends into the dome behind
    // it.
    const Color haze = Color::Lerp(look.groundFar, look.skyHorizon, 0.55f);
    const int pieces = 72;
    for (int i = 0; i < pieces; ++i) {
        // The pieces are 5 degrees apart and move by up to 1.5 either way, so neighbours keep at
        // least 2 degrees between them and the ring has no large holes.
        const float a = 6.2831853f * (static_cast<float>(i) + Uniform(-0.3f, 0.3f)) / static_cast<float>(pieces);
        const float r = radius + Uniform(-40.0f, 40.0f);
        // The angle starts at +z and turns towards +x. The base lies 2 m below zero, so the feet
        // stay hidden by the ground.
        const Vector3 at{std::sin(a) * r, -2.0f, std::cos(a) * r};
        const Color c = Shade(haze, Uniform(0.85f, 1.05f));
        if (look.suffix == "ny" || look.suffix == "as") {
            const float h = Uniform(40.0f, look.suffix == "ny" ? 190.0f : 230.0f);
            // The factor 57.29578 turns radians into degrees. Turned by its own angle, each block
            // has a flat side towards the centre of the ring.
            m.Block(at, {Uniform(18.0f, 40.0f), h, Uniform(18.0f, 40.0f)}, c, MeshSkin{}, a * 57.29578f);
            if (Chance(0.3f)) {
                m.Block({at.x, at.y + h, at.z}, {8.0f, h * 0.25f, 8.0f}, c, MeshSkin{}, a * 57.29578f);
            }
            if (look.suffix == "as" && Chance(0.2f)) {
                // Placed a tenth further out than the tower, so the hill stands behind it.
                m.Blob({at.x * 1.1f, -10.0f, at.z * 1.1f}, {220.0f, 160.0f, 120.0f}, Shade(haze, 0.9f), 4, 8);
            }
        } else if (look.suffix == "us") {
            const float h = Uniform(30.0f, 90.0f);
            m.Block(at, {Uniform(60.0f, 140.0f), h, Uniform(40.0f, 80.0f)}, Color::Lerp(look.rock, haze, 0.45f), MeshSkin{},
                    a * 57.29578f);
        } else {
            m.Blob(at, {Uniform(140.0f, 260.0f), Uniform(50.0f, 110.0f), Uniform(80.0f, 140.0f)},
                   Color::Lerp(look.foliage, haze, 0.55f), 4, 8);
        }
    }
}

void SceneryKit::Railing(MeshBuilder& m, int side, float z0, float z1, Color color) {
    // This is the middle of the 1.2 m kerb that BridgeDeck lays.
    const float x = static_cast<float>(side) * (kHalfRoad + 0.6f);
    m.Block({x, 0.9f, (z0 + z1) * 0.5f}, {0.12f, 0.2f, z1 - z0}, color);
    m.Block({x, 0.4f, (z0 + z1) * 0.5f}, {0.1f, 0.15f, z1 - z0}, color);
    // Posts stand every 2.5 m from 1 m in, so 20 m take eight, the last at 18.5 m. At 1.1 m they
    // end level with the upper rail.
    for (float z = z0 + 1.0f; z < z1; z += 2.5f) {
        m.Block({x, 0.0f, z}, {0.1f, 1.1f, 0.1f}, color);
    }
}

void SceneryKit::BridgeDeck(SceneryParts& parts, float deckDepth, Color deck, Color rail) {
    // The water lies 18 m below the deck's depth, so a deck 2 m deep has it at -20.
    const float waterY = -deckDepth - 18.0f;
    for (const int side : {-1, 1}) {
        const float s = static_cast<float>(side);
        parts.ground.Block({s * (kHalfRoad + 0.6f), 0.0f, length * 0.5f}, {1.2f, 0.3f, length}, look.kerb);
        // The water starts at the outer side of the kerb, and the deck below is 2.4 m wider than
        // the road so that it ends on the same line.
        GroundStrip(parts.ground, side, 1.2f, kGroundReach, waterY, look.water);
        Railing(side < 0 ? parts.left : parts.right, side, 0.0f, length, rail);
    }
    // The deck's underside, seen from the side over the water; its top stays just under the asphalt.
    parts.ground.Box({0.0f, -deckDepth * 0.5f - 0.05f, length * 0.5f}, {2.0f * kHalfRoad + 2.4f, deckDepth, length}, deck);
}

}  // namespace content
