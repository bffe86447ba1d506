/*
 * Turns proportions and colours into vehicles made of primitive shapes. GarageLook and TrafficLook
 * fill a CarLook, from which Build makes a body, a cabin, four wheels and lights under a visual
 * root; five special vehicles have hand-placed parts instead. Parts are gathered in lists, joined
 * into compound meshes and cached under a text key, so a key must stand for one shape. Lengths are
 * in metres, with x to the right, y up, z forward and the origin on the road at the vehicle's
 * middle. Build and BuildSpecial also add effect places and a blob shadow.
 */
#include "vehicles/CarModelBuilder.h"

#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Texture.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using engine::Color;
using engine::PrimitiveMesh;
using engine::PrimitiveType;
using engine::Quaternion;
using engine::Vector3;
using Part = PrimitiveMesh::Part;
using Look = CarModelBuilder::CarLook;

constexpr Color kGlass = Color::FromBytes(28, 36, 48);
constexpr Color kTrim = Color::FromBytes(34, 34, 38);
constexpr Color kTire = Color::FromBytes(22, 22, 24);
constexpr Color kRim = Color::FromBytes(175, 178, 184);
constexpr Color kChrome = Color::FromBytes(205, 208, 214);

// The position is the box's centre and the scale its full edge lengths, so a box standing on
// height b with height h is placed at b + h / 2.
Part Box(Vector3 position, Vector3 scale, Color color, Quaternion rotation = Quaternion::Identity()) {
    Part part;
    part.type = PrimitiveType::Box;
    part.position = position;
    part.rotation = rotation;
    part.scale = scale;
    part.color = color;
    return part;
}

// Scales the colour channels and leaves alpha alone.
Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Meshes are made once per shape and shared by every car that looks the same.
std::shared_ptr<const engine::Mesh> Cached(const std::string& key, const std::vector<Part>& parts) {
    // The map owns its meshes until the program ends, so a mesh stays alive when the last car
    // using it is gone.
    static std::map<std::string, std::shared_ptr<const engine::Mesh>> cache;
    auto& slot = cache[key];
    // A new key starts with a null slot and is built once. On a known key the parts are not looked
    // at, so changing a part list while keeping its key has no effect once the first mesh is made.
    if (slot == nullptr) {
        slot = PrimitiveMesh::Compound(parts);
    }
    return slot;
}

// The word in front keeps the body, cabin and wheel of one look apart. Sizes and colours are
// written to three decimals, so values that differ by less than that can share a mesh.
std::string Key(const char* what, const Look& look) {
    char text[256];
    std::snprintf(text, sizeof text, "%s:%d:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%d:%d:%d:%.3f:%.3f:%.3f",
                  what, static_cast<int>(look.family), look.length, look.width, look.bodyHeight, look.groundClearance,
                  look.cabinLength, look.cabinHeight, look.cabinOffset, look.hoodDrop, look.paint.r, look.paint.g,
                  look.paint.b, look.wheelRadius, look.stripes ? 1 : 0, look.spoiler ? 1 : 0, look.roofBar ? 1 : 0,
                  look.accent.r, look.accent.g, look.accent.b);
    return text;
}

// Lays the body out along z from -half to half, with the belt line as the top of the tub, on which
// the cabin stands. For a length of 3.95 the nose takes 1.027 and the tub 2.923, so the two meet
// at z 0.948.
std::vector<Part> BodyParts(const Look& look) {
    std::vector<Part> parts;
    const float base = look.groundClearance;
    const float belt = base + look.bodyHeight;
    const float half = look.length * 0.5f;
    const float noseLength = look.length * 0.26f;
    // The main tub from the rear to the windscreen, then the lower nose under the hood.
    const float tubLength = look.length - noseLength;
    // The tub is centred half its own length ahead of the tail, which puts its rear face exactly
    // at -half.
    parts.push_back(Box({0.0f, base + look.bodyHeight * 0.5f, -half + tubLength * 0.5f},
                        {look.width, look.bodyHeight, tubLength}, look.paint));
    const float noseHeight = look.bodyHeight - look.hoodDrop;
    parts.push_back(Box({0.0f, base + noseHeight * 0.5f, half - noseLength * 0.5f},
                        {look.width * 0.98f, noseHeight, noseLength}, look.paint));
    // A sloped hood panel joining the two.
    const float slope = std::atan2(look.hoodDrop, noseLength) * 57.29578f;
    // With a hood drop of 0.1 over a nose of 1.027 the panel tilts 5.6 degrees, falling from the
    // belt to the top of the lower nose. It is made 2 percent longer than the nose because the
    // slanted distance is longer than the flat one.
    parts.push_back(Box({0.0f, belt - look.hoodDrop * 0.5f, half - noseLength * 0.5f},
                        {look.width * 0.96f, 0.04f, noseLength * 1.02f}, Darker(look.paint, 0.92f),
                        Quaternion::Euler(slope, 0.0f, 0.0f)));
    // Bumpers and the sills.
    const Color bumper = look.family == CarModelBuilder::Family::American ? kChrome : kTrim;
    // The bumper reaches from 0.02 inside the nose to 0.12 beyond it, so it is joined to the body
    // and the drawn car is longer than its look's length.
    parts.push_back(Box({0.0f, base + 0.12f, half + 0.05f}, {look.width * 1.01f, 0.2f, 0.14f}, bumper));
    parts.push_back(Box({0.0f, base + 0.14f, -half - 0.05f}, {look.width * 1.01f, 0.22f, 0.14f}, bumper));
    // Slightly wider than the body, so the sill shows along both sides instead of vanishing inside
    // the paint.
    parts.push_back(Box({0.0f, base + 0.03f, 0.0f}, {look.width * 1.02f, 0.08f, look.length * 0.66f}, kTrim));
    // Grille between the headlights.
    parts.push_back(Box({0.0f, base + noseHeight * 0.55f, half + 0.002f}, {look.width * 0.45f, noseHeight * 0.35f, 0.02f},
                        kTrim));
    if (look.stripes) {
        for (float x : {-0.18f, 0.18f}) {
            // Half the thickness is added to the height, so the stripe rests on the tub and its
            // top lies 0.012 above the paint; at the same height the two surfaces would flicker.
            // On a width of 2 the stripes are 0.24 wide and centred 0.36 from the middle.
            parts.push_back(Box({x * look.width, belt + 0.006f, -half + tubLength * 0.5f},
                                {look.width * 0.12f, 0.012f, tubLength}, look.accent));
            // The hood panel is 0.04 thick, so its top is 0.02 above its centre. A lift of 0.025
            // sinks the stripe 0.001 into it and leaves the rest showing; the stripe must take the
            // same slope as the panel.
            parts.push_back(Box({x * look.width, belt - look.hoodDrop * 0.5f + 0.025f, half - noseLength * 0.5f},
                                {look.width * 0.12f, 0.012f, noseLength}, look.accent,
                                Quaternion::Euler(slope, 0.0f, 0.0f)));
        }
    }
    if (look.spoiler) {
        const float z = -half + 0.25f;
        parts.push_back(Box({0.0f, belt + 0.28f, z}, {look.width * 0.92f, 0.05f, 0.32f}, look.accent));
        for (float x : {-0.35f, 0.35f}) {
            // The posts end at belt + 0.27, inside the wing, whose underside is at belt + 0.255,
            // so wing and posts join without a gap.
            parts.push_back(Box({x * look.width, belt + 0.14f, z}, {0.06f, 0.26f, 0.12f}, kTrim));
        }
    }
    return parts;
}

// Builds on the belt line that BodyParts ends at, so both must work it out the same way. The
// offset slides the whole cabin along z, negative towards the tail, and the width is 0.86 of the
// body's, which leaves a shoulder on each side.
std::vector<Part> CabinParts(const Look& look) {
    std::vector<Part> parts;
    const float belt = look.groundClearance + look.bodyHeight;
    const float z = look.cabinOffset;
    const float w = look.width * 0.86f;
    const float h = look.cabinHeight;
    // The roof and the pillars in the paint, the glasshouse below in dark glass.
    parts.push_back(Box({0.0f, belt + h - 0.03f, z}, {w * 0.96f, 0.06f, look.cabinLength * 0.78f}, look.paint));
    // The glass is one solid box inside the outline of the roof. The roof's top comes out at
    // exactly belt + h, the height ColliderSize counts up to.
    parts.push_back(Box({0.0f, belt + h * 0.5f - 0.02f, z}, {w, h - 0.05f, look.cabinLength * 0.74f}, kGlass));
    // Raked windscreen and rear window.
    const float rake = std::atan2(look.cabinLength * 0.16f, h) * 57.29578f;
    parts.push_back(Box({0.0f, belt + h * 0.48f, z + look.cabinLength * 0.43f}, {w * 0.98f, h * 1.02f, 0.05f}, kGlass,
                        Quaternion::Euler(rake, 0.0f, 0.0f)));
    parts.push_back(Box({0.0f, belt + h * 0.48f, z - look.cabinLength * 0.43f}, {w * 0.98f, h * 1.02f, 0.05f}, kGlass,
                        Quaternion::Euler(-rake, 0.0f, 0.0f)));
    // Pillars between the side windows.
    for (float x : {-0.5f, 0.5f}) {
        // Centred on the side face of the glass, so half of the 0.045 thickness stands out and the
        // pillar shows from outside.
        parts.push_back(Box({x * w, belt + h * 0.5f, z}, {0.045f, h * 0.96f, 0.08f}, look.paint));
    }
    if (look.roofBar) {
        parts.push_back(Box({0.0f, belt + h + 0.06f, z}, {w * 0.7f, 0.08f, 0.22f}, look.roofColor));
    }
    return parts;
}

// The parts are centred on the origin, so an object carrying this mesh can spin about x without
// wobbling. Only the wheel's radius and width are read from the look.
std::vector<Part> WheelParts(const Look& look) {
    // The axle is the local x axis: the cylinder (along y) is turned a quarter about z.
    const Quaternion axle = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    const float d = look.wheelRadius * 2.0f;
    std::vector<Part> parts;
    Part tire;
    tire.type = PrimitiveType::Cylinder;
    tire.rotation = axle;
    // A cylinder is 1 across and 2 tall at scale 1, hence the full diameter but half the width. A
    // radius of 0.5 and a width of 0.36 give a scale of 1, 0.18, 1.
    tire.scale = {d, look.wheelWidth * 0.5f, d};
    tire.color = kTire;
    parts.push_back(tire);
    Part rim = tire;
    // The rim is 4 percent wider than the tyre and the spokes 8 percent, so each layer stands out
    // from the one under it on both sides of the wheel.
    rim.scale = {d * 0.62f, look.wheelWidth * 0.52f, d * 0.62f};
    rim.color = kRim;
    parts.push_back(rim);
    // Two spokes across the rim, so the turning shows.
    parts.push_back(Box({0.0f, 0.0f, 0.0f}, {look.wheelWidth * 1.08f, d * 0.56f, d * 0.12f}, kTrim));
    parts.push_back(Box({0.0f, 0.0f, 0.0f}, {look.wheelWidth * 1.08f, d * 0.12f, d * 0.56f}, kTrim));
    return parts;
}

// One material serves the compound meshes because their colours come with the parts. Changing it
// through one car changes it on all of them.
std::shared_ptr<engine::Material> LitWhite() {
    static const auto material = std::make_shared<engine::Material>();
    return material;
}

// Makes a new material at each call, so the builders below keep the result in a static and share
// it between vehicles.
std::shared_ptr<engine::Material> Unlit(Color color, bool transparent = false) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->lit = false;
    material->transparent = transparent;
    return material;
}

// Draws a round shadow once, at first use: black everywhere, with the softness held in alpha.
// Halfway to the edge alpha is 0.5 to the power 0.6, times 170, which is 112; the middle comes to
// 168.
std::shared_ptr<const engine::Texture> BlobTexture() {
    static std::shared_ptr<const engine::Texture> texture = [] {
        constexpr int kSide = 64;
        engine::Image image(kSide, kSide);
        auto pixels = image.Pixels();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                // Adding a half samples the middle of the pixel, so u runs evenly from -0.984 to
                // 0.984 and the blob is symmetrical.
                const float u = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
                const float r = std::sqrt(u * u + v * v);
                // Corner pixels lie more than 1 from the middle. Without the clamp they would give
                // pow a negative base with a fractional exponent, which is not a number.
                const float alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
                // Four bytes to a pixel, row after row: x 1 in row 2 starts at (2 * 64 + 1) * 4 =
                // 516.
                const auto at = static_cast<std::size_t>((y * kSide + x) * 4);
                pixels[at] = pixels[at + 1] = pixels[at + 2] = 0;
                pixels[at + 3] = static_cast<std::uint8_t>(std::lround(std::pow(alpha, 0.6f) * 170.0f));
            }
        }
        return std::make_shared<const engine::Texture>(std::move(image), "CarBlobShadow");
    }();
    return texture;
}

engine::Object& Child(engine::World& world, engine::Object& parent, const char* name, Vector3 position) {
    engine::Object& child = world.CreateObject(name, &parent);
    child.GetTransform().SetLocalPosition(position);
    return child;
}

void Quad(engine::World& world, engine::Object& parent, const char* name, Vector3 position, Vector3 scale,
          const std::shared_ptr<engine::Material>& material, bool facingForward) {
    engine::Object& light = Child(world, parent, name, position);
    light.GetTransform().SetLocalScale(scale);
    if (facingForward) {
        // The quad is seen from its -z side, which suits a taillight as it is; a headlight needs
        // the half turn, or it would be seen only from behind.
        light.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    light.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Quad), material);
}

// The places of a car's effects, from its half length and the heights of its exhaust, belt line and roof.
void EffectPlaces(engine::World& world, engine::Object& root, engine::Object& visual, float half, float low, float top,
                  float roof) {
    // These are empty objects that only mark places. With a half length of 1.975 and a belt at
    // 0.78 this one sits at y 0.468 and z -2.275, behind the tail. Those hung on the visual object
    // follow any tilt given to the model.
    Child(world, visual, "TurboExplosion_pos", {0.0f, top * 0.6f, -half - 0.3f});
    Child(world, visual, "RearTurbo_pos", {0.0f, low, -half - 0.2f});
    Child(world, visual, "FrontTurbo_pos", {0.0f, top + 0.2f, half});
    Child(world, visual, "RearDraft_pos", {0.0f, top * 0.8f, -half - 0.2f});
    Child(world, visual, "FrontDraft_pos", {0.0f, roof, half - 0.4f});
    Child(world, visual, "SlipStream_pos", {0.0f, top * 0.5f, -half - 0.5f});
    Child(world, visual, "Shield_pos", {0.0f, top * 0.7f, 0.0f});
    Child(world, visual, "DirtDust_pos", {0.0f, 0.1f, -half * 0.8f});
    // The last two hang on the root instead, so moving or tilting the visual object leaves them
    // where they are.
    Child(world, root, "RearSlipstream_pos_1", {0.0f, top * 0.6f, -half - 0.6f});
    Child(world, root, "RearSlipstream_pos_2", {0.0f, top * 0.9f, -half - 1.0f});
}

// The blob shadow: a soft dark quad lying on the road, a little larger than the vehicle.
engine::Object& BlobShadow(engine::World& world, engine::Object& root, float width, float length) {
    // Made once and shared by the shadows of all vehicles. It must be transparent, since the shape
    // of the shadow is only in the texture's alpha.
    static const auto shadowMaterial = [] {
        auto material = Unlit(Color::White(), true);
        material->mainTexture = BlobTexture();
        return material;
    }();
    // Lifted 0.02 above the root's origin, so the quad does not lie in the same plane as the road
    // and flicker.
    engine::Object& shadow = Child(world, root, CarModelBuilder::kShadow, {0.0f, 0.02f, 0.0f});
    shadow.GetTransform().SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // The scale acts before the turn that lays the quad flat, so the quad's own y becomes the
    // vehicle's z. That is why the length goes second.
    shadow.GetTransform().SetLocalScale({width, length, 1.0f});
    shadow.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Quad), shadowMaterial);
    return shadow;
}

// Filled by position in FamilyProportions: moving or adding a field means reordering every row
// there, and the compiler would not notice a swap, as all are floats.
struct Proportions {
    float length, width, bodyHeight, clearance, cabinLength, cabinHeight, cabinOffset, hoodDrop, wheelRadius;
};

Proportions FamilyProportions(CarModelBuilder::Family family) {
    switch (family) {
        case CarModelBuilder::Family::Europe: return {3.95f, 1.76f, 0.58f, 0.2f, 2.15f, 0.58f, -0.35f, 0.1f, 0.32f};
        case CarModelBuilder::Family::American: return {5.05f, 1.96f, 0.62f, 0.24f, 2.35f, 0.5f, -0.2f, 0.05f, 0.36f};
        case CarModelBuilder::Family::Oriental: return {4.35f, 1.86f, 0.44f, 0.16f, 1.7f, 0.44f, -0.25f, 0.12f, 0.33f};
        case CarModelBuilder::Family::Muscle: return {4.75f, 2.0f, 0.6f, 0.2f, 1.6f, 0.46f, -0.75f, 0.04f, 0.37f};
    }
    // Reached only for a value outside the four families; it repeats the Europe row and should be
    // changed together with it.
    return {3.95f, 1.76f, 0.58f, 0.2f, 2.15f, 0.58f, -0.35f, 0.1f, 0.32f};
}

}  // namespace

// Derives the look from the car's place in the run of garage ids. The ids must be consecutive, in
// blocks of five for each family, because the family and the step are worked out by division.
CarModelBuilder::CarLook CarModelBuilder::GarageLook(gamedata::CarId car) {
    const int id = static_cast<int>(car);
    const bool garage = id >= static_cast<int>(gamedata::CarId::Car_1_europe) &&
                        id <= static_cast<int>(gamedata::CarId::Car_5_muscle);
    // An id outside the garage range takes index 0 and so gets the look of the first car instead
    // of reading past the tables.
    const int index = garage ? id - static_cast<int>(gamedata::CarId::Car_1_europe) : 0;
    // Index 7, for example, gives family value 1 and step 2. The family values must therefore run
    // from 0 in the order of the id blocks and of the paint rows.
    const auto family = static_cast<Family>(index / 5);
    const int n = index % 5;  // 0..4 within the family: each a step up in size and sportiness
    // Rows go by family value and columns by step, so a new family or a sixth step needs its
    // colours here before it is used.
    static constexpr std::array<std::array<Color, 5>, 4> kPaint = {{
        {Color::FromBytes(200, 28, 36), Color::FromBytes(238, 238, 232), Color::FromBytes(30, 92, 200),
         Color::FromBytes(250, 200, 20), Color::FromBytes(24, 150, 84)},
        {Color::FromBytes(22, 22, 26), Color::FromBytes(170, 174, 182), Color::FromBytes(120, 20, 40),
         Color::FromBytes(24, 40, 96), Color::FromBytes(226, 214, 180)},
        {Color::FromBytes(250, 120, 16), Color::FromBytes(140, 220, 30), Color::FromBytes(124, 40, 190),
         Color::FromBytes(20, 196, 214), Color::FromBytes(236, 70, 150)},
        {Color::FromBytes(246, 200, 10), Color::FromBytes(230, 90, 20), Color::FromBytes(18, 90, 50),
         Color::FromBytes(28, 70, 170), Color::FromBytes(180, 16, 20)},
    }};
    const Proportions p = FamilyProportions(family);
    const float step = static_cast<float>(n);
    CarLook look;
    look.family = family;
    // Later cars in a family grow longer and wider but lower, with a shorter cabin set further
    // back. An American at step 2 comes to 5.05 + 0.24 = 5.29 long, 2.0 wide and 0.59 in body
    // height.
    look.length = p.length + 0.12f * step;
    look.width = p.width + 0.02f * step;
    look.bodyHeight = p.bodyHeight - 0.015f * step;
    look.groundClearance = p.clearance;
    look.cabinLength = p.cabinLength - 0.06f * step;
    look.cabinHeight = p.cabinHeight - 0.02f * step;
    look.cabinOffset = p.cabinOffset - 0.03f * step;
    look.hoodDrop = p.hoodDrop;
    look.wheelRadius = p.wheelRadius + 0.01f * step;
    look.paint = kPaint[static_cast<std::size_t>(family)][static_cast<std::size_t>(n)];
    look.accent = family == Family::Muscle ? Color::FromBytes(20, 20, 22) : Color::FromBytes(240, 240, 240);
    // Each Muscle car has stripes, and in the Europe family only the last one does.
    look.stripes = family == Family::Muscle || (family == Family::Europe && n == 4);
    // Oriental cars have a spoiler from the second one on; in the other families it comes with the
    // last two.
    look.spoiler = family == Family::Oriental ? n >= 1 : n >= 3;
    return look;
}

// Varies a family's proportions for traffic: taller, with a longer cabin nearer the middle. Fields
// not set here, such as the wheel width, keep the defaults of CarLook.
CarModelBuilder::CarLook CarModelBuilder::TrafficLook(Family family, int index) {
    static constexpr std::array<Color, 6> kTraffic = {
        Color::FromBytes(150, 155, 160), Color::FromBytes(235, 235, 230), Color::FromBytes(60, 66, 74),
        Color::FromBytes(110, 40, 36),   Color::FromBytes(60, 90, 130),   Color::FromBytes(190, 170, 120)};
    const Proportions p = FamilyProportions(family);
    CarLook look;
    look.family = family;
    // Keeps the index inside the six colours: -3 becomes 0 and 9 becomes 5.
    const int i = std::clamp(index, 0, 5);
    // The length cycles through three values, 0.2 shorter, 0.05 longer and 0.3 longer than the
    // family's, while the paint goes through six. A Europe car with index 5 is 3.95 + 0.5 - 0.2 =
    // 4.25 long.
    look.length = p.length + 0.25f * static_cast<float>(i % 3) - 0.2f;
    look.width = p.width;
    look.bodyHeight = p.bodyHeight + 0.1f;
    look.groundClearance = p.clearance + 0.04f;
    look.cabinLength = p.cabinLength + 0.3f;
    look.cabinHeight = p.cabinHeight + 0.12f;
    look.cabinOffset = p.cabinOffset * 0.5f;
    look.hoodDrop = p.hoodDrop;
    look.wheelRadius = p.wheelRadius;
    look.paint = kTraffic[static_cast<std::size_t>(i)];
    return look;
}

engine::Vector3 CarModelBuilder::ColliderSize(const CarLook& look) {
    // Measured from the road to the roof, so the gap under the body is part of the box. Bumpers
    // and the roof bar are not counted. The first Europe car gives 1.76 by 1.36 by 3.95.
    return {look.width, look.groundClearance + look.bodyHeight + look.cabinHeight, look.length};
}

engine::Vector3 CarModelBuilder::ColliderCenter(const CarLook& look) {
    // Half the height from ColliderSize, which sets the bottom of the box on the road at y 0. The
    // two sums must stay the same.
    return {0.0f, (look.groundClearance + look.bodyHeight + look.cabinHeight) * 0.5f, 0.0f};
}

// Adds to the root and clears nothing, so a second call on the same root makes a second car there.
// The returned object is the visual root, not the given root; the shadow is not under it.
engine::Object& CarModelBuilder::Build(engine::World& world, engine::Object& root, const CarLook& look) {
    engine::Object& visual = Child(world, root, kVisualRoot, {});
    Child(world, visual, "Body", {}).AddComponent<engine::MeshRenderer>(Cached(Key("body", look), BodyParts(look)), LitWhite());
    Child(world, visual, "Cabin", {}).AddComponent<engine::MeshRenderer>(Cached(Key("cabin", look), CabinParts(look)),
                                                                        LitWhite());

    // Wheels: each a child that turns about its own x axis.
    const float wheelX = look.width * 0.5f - look.wheelWidth * 0.42f;
    // Leaves 0.42 between the tyre's edge and the end of the car: a length of 3.95 with a radius
    // of 0.32 puts the axles at z 1.235 and -1.235. Across the car, a tyre stands out from the
    // side by 0.08 of its width.
    const float wheelZ = look.length * 0.5f - look.wheelRadius - 0.42f;
    // One mesh serves all four wheels, as it is the same seen from either side.
    const auto wheelMesh = Cached(Key("wheel", look), WheelParts(look));
    const std::array<std::tuple<const char*, float, float>, 4> wheels = {{
        {"Wheel_FL", -wheelX, wheelZ}, {"Wheel_FR", wheelX, wheelZ},
        {"Wheel_RL", -wheelX, -wheelZ}, {"Wheel_RR", wheelX, -wheelZ}}};
    for (const auto& [name, x, z] : wheels) {
        // At the height of its radius the tyre just touches the road. A wheel has to be an object
        // of its own to turn apart from the body.
        Child(world, visual, name, {x, look.wheelRadius, z}).AddComponent<engine::MeshRenderer>(wheelMesh, LitWhite());
    }

    // Lights: unlit quads on the nose and the tail.
    const float half = look.length * 0.5f;
    // The lamps are placed by share of the height, so they follow the look: the first Europe car
    // has headlights at 0.488 and taillights at 0.618.
    const float noseHeight = look.groundClearance + (look.bodyHeight - look.hoodDrop) * 0.6f;
    const float tailHeight = look.groundClearance + look.bodyHeight * 0.72f;
    // Shared by all cars built here, so dimming one car's lamps through the material would dim
    // them all.
    static const auto headlight = Unlit(Color::FromBytes(255, 250, 220));
    static const auto taillight = Unlit(Color::FromBytes(230, 20, 24));
    for (float side : {-1.0f, 1.0f}) {
        // The 0.012 keeps the lamp in front of the paint. Its inner edge is at 0.23 of the width
        // from the middle, just clear of the grille, which ends at 0.225.
        Quad(world, visual, side < 0 ? "Headlight_L" : "Headlight_R",
             {side * look.width * 0.34f, noseHeight, half + 0.012f}, {look.width * 0.22f, 0.13f, 1.0f}, headlight, true);
        Quad(world, visual, side < 0 ? "Taillight_L" : "Taillight_R",
             {side * look.width * 0.36f, tailHeight, -half - 0.012f}, {look.width * 0.2f, 0.12f, 1.0f}, taillight, false);
    }

    const float top = look.groundClearance + look.bodyHeight;
    EffectPlaces(world, root, visual, half, look.groundClearance + 0.2f, top, top + look.cabinHeight);
    // Larger than the car, or the soft edge would be hidden beneath it: a car 1.76 by 3.95 gets a
    // shadow of 2.38 by 4.42.
    BlobShadow(world, root, look.width * 1.35f, look.length * 1.12f);
    return visual;
}

// ---- Special vehicles ---------------------------------------------------------------------------------------

namespace {

Part Shape(PrimitiveType type, Vector3 position, Vector3 scale, Color color, Quaternion rotation = Quaternion::Identity()) {
    // Fills the part as Box does and then swaps the type. The scale still means the primitive's
    // own size: for a cylinder the y scale is half the length, so a tube 2.4 long takes 1.2.
    Part part = Box(position, scale, color, rotation);
    part.type = type;
    return part;
}

// A wheel of the given radius and width, its axle along x, as a child that the caller may turn.
engine::Object& BigWheel(engine::World& world, engine::Object& parent, const char* name, Vector3 at, float radius,
                         float width) {
    // WheelParts reads only the radius and the width, so the other fields can stay at their
    // defaults. Both values are in the key, and wheels of one size share a mesh.
    Look look;
    look.wheelRadius = radius;
    look.wheelWidth = width;
    const auto mesh = Cached("specialwheel:" + std::to_string(radius) + ":" + std::to_string(width), WheelParts(look));
    engine::Object& wheel = Child(world, parent, name, at);
    wheel.AddComponent<engine::MeshRenderer>(mesh, LitWhite());
    return wheel;
}

// The key must belong to this part list alone. Keys here are fixed texts, so the parts must not
// depend on anything that varies between calls.
engine::Object& MeshChild(engine::World& world, engine::Object& parent, const char* name, Vector3 at, const std::string& key,
                          const std::vector<Part>& parts, std::shared_ptr<engine::Material> material = LitWhite()) {
    engine::Object& child = Child(world, parent, name, at);
    child.AddComponent<engine::MeshRenderer>(Cached(key, parts), std::move(material));
    return child;
}

// Does for the special vehicles what Build does for cars, under the same object names, but with
// lamp heights given by the caller, since there is no look to derive them from.
void Lights(engine::World& world, engine::Object& visual, float width, float half, float noseY, float tailY) {
    static const auto headlight = Unlit(Color::FromBytes(255, 250, 220));
    static const auto taillight = Unlit(Color::FromBytes(230, 20, 24));
    for (float side : {-1.0f, 1.0f}) {
        Quad(world, visual, side < 0 ? "Headlight_L" : "Headlight_R", {side * width * 0.34f, noseY, half + 0.012f},
             {width * 0.2f, 0.14f, 1.0f}, headlight, true);
        Quad(world, visual, side < 0 ? "Taillight_L" : "Taillight_R", {side * width * 0.36f, tailY, -half - 0.012f},
             {width * 0.18f, 0.12f, 1.0f}, taillight, false);
    }
}

// A pickup on monster wheels: a tall chassis, a roll bar and four wheels taller than the body is deep.
void BuildBigfoot(engine::World& world, engine::Object& visual) {
    // The sizes are fixed numbers in the model's own space. Body parts go into one mesh, and only
    // what moves by itself, the wheels, becomes separate objects.
    const Color paint = Color::FromBytes(24, 120, 230);
    const Color flame = Color::FromBytes(255, 150, 20);
    std::vector<Part> body = {
        Box({0.0f, 1.55f, 0.0f}, {2.1f, 0.7f, 4.2f}, paint),                   // tub
        Box({0.0f, 2.15f, 0.35f}, {1.8f, 0.62f, 1.5f}, paint),                 // cab
        Box({0.0f, 2.18f, 0.35f}, {1.84f, 0.42f, 1.3f}, kGlass),               // windows
        Box({0.0f, 2.5f, 0.35f}, {1.7f, 0.06f, 1.4f}, paint),                  // roof
        Box({0.0f, 1.9f, -1.45f}, {1.9f, 0.06f, 0.7f}, kTrim),                 // bed floor line
        Box({0.0f, 1.15f, 0.0f}, {1.2f, 0.3f, 3.6f}, kTrim),                   // chassis
        Box({0.0f, 1.35f, 2.15f}, {2.2f, 0.3f, 0.18f}, kChrome),               // bull bar
        Box({0.0f, 1.3f, -2.15f}, {2.2f, 0.26f, 0.16f}, kTrim),                // rear bumper
        Box({0.0f, 2.65f, -0.5f}, {1.9f, 0.12f, 0.12f}, kChrome),              // roll bar top
    };
    for (float x : {-0.9f, 0.9f}) {
        body.push_back(Box({x, 2.3f, -0.5f}, {0.1f, 0.8f, 0.1f}, kChrome));
        // The tub's side is at x 1.05. Here x comes to 1.053, so the flame reaches out to 1.068
        // and shows on the paint.
        body.push_back(Box({x * 1.17f, 1.6f, 0.9f}, {0.03f, 0.22f, 1.6f}, flame));   // flames along the sides
        body.push_back(Box({x * 1.17f, 1.45f, 1.2f}, {0.03f, 0.14f, 1.0f}, Color::FromBytes(250, 220, 40)));
    }
    for (float x : {-0.55f, 0.55f}) {   // roof lamps
        body.push_back(Box({x, 2.72f, -0.5f}, {0.28f, 0.16f, 0.14f}, Color::FromBytes(255, 240, 180)));
    }
    MeshChild(world, visual, "Body", {}, "special:bigfoot", body);
    for (const auto& [name, x, z] : std::array<std::tuple<const char*, float, float>, 4>{
             {{"Wheel_FL", -1.25f, 1.35f}, {"Wheel_FR", 1.25f, 1.35f}, {"Wheel_RL", -1.25f, -1.35f},
              {"Wheel_RR", 1.25f, -1.35f}}}) {
        // The height equals the radius, 0.85, so the tyres stand on the road.
        BigWheel(world, visual, name, {x, 0.85f, z}, 0.85f, 0.7f);
    }
    // A half length of 2.12 puts the headlights at z 2.132, just ahead of the tub's face at 2.1,
    // and at height 1.6 they clear the bull bar, which ends at 1.5.
    Lights(world, visual, 2.0f, 2.12f, 1.6f, 1.6f);
}

// A tank: a sloped hull on two tracks and a turret with a long barrel that turns on its own.
void BuildTank(engine::World& world, engine::Object& visual) {
    const Color olive = Color::FromBytes(92, 110, 58);
    const Color oliveDark = Color::FromBytes(70, 86, 44);
    std::vector<Part> hull = {
        Box({0.0f, 0.85f, 0.0f}, {2.2f, 0.6f, 4.6f}, olive),
        Box({0.0f, 0.9f, 2.35f}, {2.1f, 0.35f, 0.5f}, oliveDark, Quaternion::Euler(-30.0f, 0.0f, 0.0f)),
        Box({0.0f, 0.8f, -2.35f}, {2.1f, 0.4f, 0.3f}, oliveDark),
    };
    for (float x : {-1.3f, 1.3f}) {
        hull.push_back(Box({x, 0.5f, 0.0f}, {0.62f, 0.9f, 4.8f}, Color::FromBytes(40, 42, 40)));  // track
        hull.push_back(Box({x, 1.0f, 0.0f}, {0.7f, 0.08f, 4.9f}, oliveDark));                     // mudguard
        for (int i = 0; i < 6; ++i) {                                                             // road wheels
            // Six wheels at steps of 0.76 run evenly from z -1.9 to 1.9. With x at 1.638 the discs
            // are half sunk in the track, whose outer face is at 1.61, and stand out by 0.078.
            hull.push_back(Shape(PrimitiveType::Cylinder, {x * 1.26f, 0.38f, -1.9f + 0.76f * static_cast<float>(i)},
                                 {0.6f, 0.05f, 0.6f}, Color::FromBytes(70, 74, 66), Quaternion::Euler(0.0f, 0.0f, 90.0f)));
        }
    }
    MeshChild(world, visual, "Body", {}, "special:tank:hull", hull);
    // Laid out around the turret's turning point and not the tank's origin, so heights here are
    // counted from the pivot at 1.15, the top of the hull. The barrel starts at z 0.55, inside the
    // turret box, and so leaves no gap when it turns.
    const std::vector<Part> turret = {
        Box({0.0f, 0.3f, -0.2f}, {1.6f, 0.55f, 2.0f}, olive),
        Box({0.0f, 0.62f, -0.4f}, {0.5f, 0.16f, 0.5f}, oliveDark),            // hatch
        Shape(PrimitiveType::Cylinder, {0.0f, 0.32f, 1.75f}, {0.2f, 1.2f, 0.2f}, oliveDark,
              Quaternion::Euler(90.0f, 0.0f, 0.0f)),                          // barrel, 2.4 m
        Shape(PrimitiveType::Cylinder, {0.0f, 0.32f, 2.95f}, {0.3f, 0.12f, 0.3f}, Color::FromBytes(40, 42, 40),
              Quaternion::Euler(90.0f, 0.0f, 0.0f)),                          // muzzle brake
        Box({0.55f, 0.72f, -0.9f}, {0.04f, 0.5f, 0.04f}, kTrim),               // antenna
    };
    // The turret's pivot swings it to the sides; the model under it is kept facing down the road.
    engine::Object& pivot = Child(world, visual, CarModelBuilder::kTankTurret, {0.0f, 1.15f, 0.0f});
    engine::Object& turretObject = MeshChild(world, pivot, "turret_model", {}, "special:tank:turret", turret);
    // The flash object is scaled as a whole while it burns (from 2 up), so its ball is a small child.
    static const auto flash = Unlit(Color::FromBytes(255, 200, 70, 220), true);
    // Hung on the turret model, so the flash follows the barrel. At z 3.2 it is just beyond the
    // muzzle brake, which ends at 3.07.
    engine::Object& muzzle = Child(world, turretObject, CarModelBuilder::kTankMuzzle, {0.0f, 0.32f, 3.2f});
    engine::Object& ball = Child(world, muzzle, "flash", {});
    ball.GetTransform().SetLocalScale({0.3f, 0.3f, 0.45f});
    ball.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Sphere), flash);
    // Starts hidden; the whole object, with its ball, is shown by making it active.
    muzzle.SetActive(false);
}

// A fire truck: a red cab and body, a ladder along the top and a water cannon on a turning mount.
void BuildFiretruck(engine::World& world, engine::Object& visual) {
    const Color red = Color::FromBytes(210, 24, 24);
    std::vector<Part> body = {
        Box({0.0f, 1.2f, -0.6f}, {2.2f, 1.6f, 4.2f}, red),                    // body
        Box({0.0f, 1.1f, 2.05f}, {2.2f, 1.4f, 1.5f}, red),                    // cab
        Box({0.0f, 1.45f, 2.62f}, {2.0f, 0.6f, 0.4f}, kGlass, Quaternion::Euler(12.0f, 0.0f, 0.0f)),
        Box({0.0f, 0.3f, 0.4f}, {2.0f, 0.3f, 6.2f}, kTrim),                   // chassis
        Box({0.0f, 0.45f, 2.85f}, {2.25f, 0.3f, 0.15f}, kChrome),             // bumper
        Box({0.0f, 1.85f, 2.1f}, {1.2f, 0.14f, 0.3f}, Color::FromBytes(40, 120, 255)),  // beacon bar
    };
    // The side of the body is at 1.1. A centre of 1.115 with a thickness of 0.03 sets stripes and
    // lockers flat against it, reaching out to 1.13.
    for (float x : {-1.115f, 1.115f}) {
        body.push_back(Box({x, 1.0f, -0.6f}, {0.03f, 0.14f, 4.1f}, Color::White()));  // side stripe
        for (int i = 0; i < 3; ++i) {                                                   // lockers
            // The lockers are 1.1 long at steps of 1.3, which leaves 0.2 of red between them.
            // Their lower edge at 1.1 stays above the stripe, which ends at 1.07.
            body.push_back(Box({x, 1.45f, -2.0f + 1.3f * static_cast<float>(i)}, {0.03f, 0.7f, 1.1f},
                               Color::FromBytes(185, 20, 20)));
        }
    }
    for (float x : {-0.45f, 0.45f}) {   // the ladder's rails
        body.push_back(Box({x, 2.1f, -0.9f}, {0.08f, 0.08f, 3.6f}, kChrome));
    }
    for (int i = 0; i < 8; ++i) {       // and its rungs
        // Eight rungs run from z -2.55 to 0.6, within rails that reach from -2.7 to 0.9.
        body.push_back(Box({0.0f, 2.1f, -2.55f + 0.45f * static_cast<float>(i)}, {0.9f, 0.05f, 0.06f}, kChrome));
    }
    MeshChild(world, visual, "Body", {}, "special:firetruck", body);
    for (const auto& [name, x, z] : std::array<std::tuple<const char*, float, float>, 4>{
             {{"Wheel_FL", -1.0f, 2.0f}, {"Wheel_FR", 1.0f, 2.0f}, {"Wheel_RL", -1.0f, -1.8f}, {"Wheel_RR", 1.0f, -1.8f}}}) {
        BigWheel(world, visual, name, {x, 0.5f, z}, 0.5f, 0.36f);
    }
    // Kept out of the body's mesh because the cannon turns. Its parts are centred on the mount in
    // x and z, so it turns on the spot.
    const std::vector<Part> cannon = {
        Shape(PrimitiveType::Cylinder, {0.0f, 0.1f, 0.0f}, {0.6f, 0.1f, 0.6f}, kTrim),
        Box({0.0f, 0.3f, 0.0f}, {0.36f, 0.3f, 0.5f}, kChrome),
        Shape(PrimitiveType::Cylinder, {0.0f, 0.38f, 0.7f}, {0.16f, 0.55f, 0.16f}, kChrome,
              Quaternion::Euler(80.0f, 0.0f, 0.0f)),
    };
    engine::Object& mount = MeshChild(world, visual, CarModelBuilder::kWaterCannon, {0.0f, 2.15f, 1.2f},
                                      "special:firetruck:cannon", cannon);
    static const auto water = Unlit(Color::FromBytes(150, 210, 255, 120), true);
    // A child of the mount, so the water swings with the cannon.
    engine::Object& stream = Child(world, mount, CarModelBuilder::kWaterStream, {0.0f, 0.2f, 5.5f});
    stream.GetTransform().SetLocalRotation(Quaternion::Euler(95.0f, 0.0f, 0.0f));
    // The cylinder is 9 long. Centred 5.5 ahead and tipped 5 degrees below level, it runs from
    // about 1 to 10 in front of the mount, starting inside the nozzle.
    stream.GetTransform().SetLocalScale({0.35f, 4.5f, 0.35f});
    stream.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Cylinder), water);
    Lights(world, visual, 2.2f, 2.82f, 0.8f, 1.1f);
}

// A flying saucer: a silver disc with a ring of lights, a glass dome and, under it, a pale tractor beam.
void BuildUfo(engine::World& world, engine::Object& visual) {
    std::vector<Part> disc = {
        Shape(PrimitiveType::Sphere, {0.0f, 0.0f, 0.0f}, {5.2f, 0.9f, 5.2f}, Color::FromBytes(190, 198, 210)),
        Shape(PrimitiveType::Cylinder, {0.0f, -0.05f, 0.0f}, {5.4f, 0.06f, 5.4f}, Color::FromBytes(120, 128, 140)),
        Shape(PrimitiveType::Sphere, {0.0f, -0.35f, 0.0f}, {2.0f, 0.5f, 2.0f}, Color::FromBytes(90, 96, 110)),
    };
    for (int i = 0; i < 10; ++i) {
        // A tenth of a full turn, 36 degrees, between lights. Light 1 lands at x 1.50 and z 2.06,
        // near the rim. The number of lights must stay even, or two of the same colour would meet
        // where the ring closes.
        const float a = static_cast<float>(i) * 0.6283185f;
        disc.push_back(Shape(PrimitiveType::Sphere, {2.55f * std::sin(a), 0.0f, 2.55f * std::cos(a)}, {0.3f, 0.2f, 0.3f},
                             i % 2 == 0 ? Color::FromBytes(255, 230, 60) : Color::FromBytes(80, 255, 140)));
    }
    // The disc hangs 1.6 above the road. Dome and disc move together, while the beam is a child of
    // the visual object and stays in place when the body alone is moved.
    engine::Object& body = MeshChild(world, visual, CarModelBuilder::kUfoBody, {0.0f, 1.6f, 0.0f}, "special:ufo", disc);
    static const auto dome = [] {
        auto material = Unlit(Color::FromBytes(140, 235, 255, 170), true);
        return material;
    }();
    // A separate object because it needs a transparent material, which the compound mesh does not
    // use. The lower part of the sphere is sunk in the disc, so only a dome shows.
    engine::Object& glass = Child(world, body, "dome", {0.0f, 0.4f, 0.0f});
    glass.GetTransform().SetLocalScale({2.2f, 1.2f, 2.2f});
    glass.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Sphere), dome);
    static const auto beam = Unlit(Color::FromBytes(160, 255, 190, 60), true);
    engine::Object& cone = Child(world, visual, CarModelBuilder::kUfoBeam, {0.0f, 0.6f, 0.0f});
    // Centred at 0.6 with a y scale of 0.6, the beam reaches from the road at 0 up to 1.2, into
    // the underside of the saucer.
    cone.GetTransform().SetLocalScale({2.6f, 0.6f, 2.6f});
    cone.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Cylinder), beam);
}

// A biplane: a fuselage, two wings joined by struts, a tail and a propeller disc at the nose.
void BuildPlane(engine::World& world, engine::Object& visual) {
    const Color paint = Color::FromBytes(230, 40, 40);
    const Color wing = Color::FromBytes(245, 230, 200);
    // Heights are counted from the middle of the fuselage, which the body object below lifts 1.0
    // above the road.
    std::vector<Part> parts = {
        Shape(PrimitiveType::Cylinder, {0.0f, 0.0f, 0.0f}, {0.9f, 2.2f, 0.9f}, paint, Quaternion::Euler(90.0f, 0.0f, 0.0f)),
        Shape(PrimitiveType::Sphere, {0.0f, 0.0f, 2.15f}, {0.9f, 0.9f, 0.8f}, Color::FromBytes(60, 60, 64)),  // cowling
        Shape(PrimitiveType::Cylinder, {0.0f, 0.05f, -2.6f}, {0.5f, 0.6f, 0.5f}, paint, Quaternion::Euler(90.0f, 0.0f, 0.0f)),
        Box({0.0f, -0.35f, 0.6f}, {6.4f, 0.1f, 1.2f}, wing),                   // lower wing
        Box({0.0f, 0.95f, 0.75f}, {6.8f, 0.1f, 1.2f}, wing),                   // upper wing
        Box({0.0f, 0.1f, -3.05f}, {2.4f, 0.08f, 0.7f}, wing),                  // tailplane
        Box({0.0f, 0.5f, -3.05f}, {0.08f, 0.9f, 0.7f}, paint),                 // fin
        Box({0.0f, 0.62f, -0.3f}, {0.7f, 0.3f, 0.8f}, kGlass),                 // cockpit
        Box({0.0f, -0.7f, 1.1f}, {1.6f, 0.08f, 0.1f}, kTrim),                  // undercarriage axle
    };
    for (float x : {-2.4f, -0.6f, 0.6f, 2.4f}) {
        // From -0.325 to 0.925, so both ends are sunk in the wings.
        parts.push_back(Box({x, 0.3f, 0.7f}, {0.06f, 1.25f, 0.06f}, kTrim));   // struts
    }
    for (float x : {-2.9f, 2.9f}) {
        // A little thicker and deeper than the wing, 0.11 against 0.1 and 1.22 against 1.2, so the
        // paint encloses it and no two faces coincide.
        parts.push_back(Box({x, -0.34f, 0.6f}, {0.5f, 0.11f, 1.22f}, paint));  // wing tips
        parts.push_back(Box({x, 0.96f, 0.75f}, {0.5f, 0.11f, 1.22f}, paint));
    }
    for (float x : {-0.8f, 0.8f}) {
        parts.push_back(Shape(PrimitiveType::Cylinder, {x, -0.8f, 1.1f}, {0.5f, 0.08f, 0.5f}, kTire,
                              Quaternion::Euler(0.0f, 0.0f, 90.0f)));
    }
    engine::Object& body = MeshChild(world, visual, CarModelBuilder::kPlaneBody, {0.0f, 1.0f, 0.0f}, "special:plane", parts);
    // The propeller turning too fast to see: a pale disc, with a hub.
    static const auto blur = Unlit(Color::FromBytes(230, 230, 235, 90), true);
    // At z 2.6 the disc is just ahead of the cowling, which ends at 2.55. As a child of the body
    // it follows the plane's moves.
    engine::Object& blade = Child(world, body, CarModelBuilder::kPlaneBlade, {0.0f, 0.0f, 2.6f});
    blade.GetTransform().SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    // The cylinder's flat faces look forward after the turn, so x and z give the 2.4 diameter and
    // y only a thickness of 0.04.
    blade.GetTransform().SetLocalScale({2.4f, 0.02f, 2.4f});
    blade.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Cylinder), blur);
    static const auto flash = Unlit(Color::FromBytes(255, 220, 90, 220), true);
    for (float x : {-1.2f, 1.2f}) {
        // Under the body, so the flashes bank with the plane, and 0.15 ahead of the lower wing's
        // front edge at z 1.2. Both start hidden, like the tank's.
        engine::Object& muzzle =
            Child(world, body, x < 0 ? "PlaneMuzzle_L" : "PlaneMuzzle_R", {x, -0.3f, 1.35f});
        engine::Object& ball = Child(world, muzzle, "flash", {});  // the object is scaled as a whole
        ball.GetTransform().SetLocalScale({0.25f, 0.25f, 0.5f});
        ball.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Sphere), flash);
        muzzle.SetActive(false);
    }
}

}  // namespace

bool CarModelBuilder::HasSpecialModel(gamedata::CarId car) {
    using C = gamedata::CarId;
    // Must agree with the switch in BuildSpecialModel: an id added only here would fall to its
    // default branch and be built as a plane.
    return car == C::Bigfoot || car == C::Tank || car == C::Firetruck || car == C::Ufo || car == C::Plane;
}

engine::Vector3 CarModelBuilder::SpecialColliderSize(gamedata::CarId car) {
    using C = gamedata::CarId;
    // These boxes are set by hand and not measured from the parts, so a change to a model does not
    // reach them. The plane's box, for one, is 5.0 wide under an upper wing of 6.8.
    switch (car) {
        case C::Bigfoot: return {2.5f, 2.7f, 4.4f};
        case C::Tank: return {3.2f, 1.9f, 4.9f};
        case C::Firetruck: return {2.3f, 2.4f, 6.4f};
        case C::Ufo: return {5.0f, 1.6f, 5.0f};
        case C::Plane: return {5.0f, 1.6f, 5.4f};
        default: return ColliderSize(GarageLook(car));
    }
}

engine::Vector3 CarModelBuilder::SpecialColliderCenter(gamedata::CarId car) {
    using C = gamedata::CarId;
    // For the vehicles on wheels or tracks the centre is at half the height of the box, which then
    // stands on the road. The saucer's and the plane's are higher, with their undersides at 0.8
    // and 0.2. A new height in SpecialColliderSize needs a new centre here.
    switch (car) {
        case C::Bigfoot: return {0.0f, 1.35f, 0.0f};
        case C::Tank: return {0.0f, 0.95f, 0.0f};
        case C::Firetruck: return {0.0f, 1.2f, 0.4f};
        case C::Ufo: return {0.0f, 1.6f, 0.0f};
        case C::Plane: return {0.0f, 1.0f, 0.0f};
        default: return ColliderCenter(GarageLook(car));
    }
}

engine::Object& CarModelBuilder::BuildSpecialModel(engine::World& world, engine::Object& root, gamedata::CarId car) {
    using C = gamedata::CarId;
    if (!HasSpecialModel(car)) {
        // A car without a special model is built whole, with effect places and shadow; the five
        // special ones get only their model from this method.
        return Build(world, root, GarageLook(car));
    }
    engine::Object& visual = Child(world, root, kVisualRoot, {});
    switch (car) {
        case C::Bigfoot: BuildBigfoot(world, visual); break;
        case C::Tank: BuildTank(world, visual); break;
        case C::Firetruck: BuildFiretruck(world, visual); break;
        case C::Ufo: BuildUfo(world, visual); break;
        // The plane, the one special id left after the cases above, as HasSpecialModel has turned
        // away the rest.
        default: BuildPlane(world, visual); break;
    }
    return visual;
}

// Completes a special model with effect places and a shadow, which need a size; as there is no
// look, the size comes from the collider box.
engine::Object& CarModelBuilder::BuildSpecial(engine::World& world, engine::Object& root, gamedata::CarId car) {
    using C = gamedata::CarId;
    if (!HasSpecialModel(car)) {
        // Returns here because Build has already added the effect places and the shadow; going on
        // would add them twice.
        return Build(world, root, GarageLook(car));
    }
    engine::Object& visual = BuildSpecialModel(world, root, car);
    const Vector3 size = SpecialColliderSize(car);
    const float half = size.z * 0.5f;
    // Stands in for the belt line, at 0.6 of the box's height: 1.62 for Bigfoot and 1.14 for the
    // tank. The plane's value is fixed, since its box does not start at the road.
    const float top = car == C::Plane ? 1.3f : size.y * 0.6f;
    EffectPlaces(world, root, visual, half, car == C::Plane ? 1.0f : 0.5f, top, top + 0.5f);
    // The shadow object turns with the vehicle's yaw and may be scaled as a whole (the plane's shrinks with
    // its height), so the flat blob is a child of it.
    engine::Object& shadow = Child(world, root, kShadow, {0.0f, 0.02f, 0.0f});
    engine::Object& blob = BlobShadow(world, shadow, size.x * 1.2f, size.z * 1.1f);
    // BlobShadow names its object kShadow and lifts it by 0.02. The parent has both already, so
    // the child is renamed, to leave one object of that name, and put back to zero, or the lift
    // would count twice.
    blob.SetName("blob");
    blob.GetTransform().SetLocalPosition({});
    return visual;
}
