#include "vehicles/CarModelBuilder.h"

#include "engine/Image.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/PrimitiveMesh.h"
#include "engine/Quaternion.h"
#include "engine/Texture.h"
#include "engine/Transform.h"
#include "engine/World.h"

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

Part Box(Vector3 position, Vector3 scale, Color color, Quaternion rotation = Quaternion::Identity()) {
    Part part;
    part.type = PrimitiveType::Box;
    part.position = position;
    part.rotation = rotation;
    part.scale = scale;
    part.color = color;
    return part;
}

Color Darker(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Meshes are made once per shape and shared by every car that looks the same.
std::shared_ptr<const engine::Mesh> Cached(const std::string& key, const std::vector<Part>& parts) {
    static std::map<std::string, std::shared_ptr<const engine::Mesh>> cache;
    auto& slot = cache[key];
    if (slot == nullptr) {
        slot = PrimitiveMesh::Compound(parts);
    }
    return slot;
}

std::string Key(const char* what, const Look& look) {
    char text[256];
    std::snprintf(text, sizeof text, "%s:%d:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%.3f:%d:%d:%d:%.3f:%.3f:%.3f",
                  what, static_cast<int>(look.family), look.length, look.width, look.bodyHeight, look.groundClearance,
                  look.cabinLength, look.cabinHeight, look.cabinOffset, look.hoodDrop, look.paint.r, look.paint.g,
                  look.paint.b, look.wheelRadius, look.stripes ? 1 : 0, look.spoiler ? 1 : 0, look.roofBar ? 1 : 0,
                  look.accent.r, look.accent.g, look.accent.b);
    return text;
}

std::vector<Part> BodyParts(const Look& look) {
    std::vector<Part> parts;
    const float base = look.groundClearance;
    const float belt = base + look.bodyHeight;
    const float half = look.length * 0.5f;
    const float noseLength = look.length * 0.26f;
    // The main tub from the rear to the windscreen, then the lower nose under the hood.
    const float tubLength = look.length - noseLength;
    parts.push_back(Box({0.0f, base + look.bodyHeight * 0.5f, -half + tubLength * 0.5f},
                        {look.width, look.bodyHeight, tubLength}, look.paint));
    const float noseHeight = look.bodyHeight - look.hoodDrop;
    parts.push_back(Box({0.0f, base + noseHeight * 0.5f, half - noseLength * 0.5f},
                        {look.width * 0.98f, noseHeight, noseLength}, look.paint));
    // A sloped hood panel joining the two.
    const float slope = std::atan2(look.hoodDrop, noseLength) * 57.29578f;
    parts.push_back(Box({0.0f, belt - look.hoodDrop * 0.5f, half - noseLength * 0.5f},
                        {look.width * 0.96f, 0.04f, noseLength * 1.02f}, Darker(look.paint, 0.92f),
                        Quaternion::Euler(slope, 0.0f, 0.0f)));
    // Bumpers and the sills.
    const Color bumper = look.family == CarModelBuilder::Family::American ? kChrome : kTrim;
    parts.push_back(Box({0.0f, base + 0.12f, half + 0.05f}, {look.width * 1.01f, 0.2f, 0.14f}, bumper));
    parts.push_back(Box({0.0f, base + 0.14f, -half - 0.05f}, {look.width * 1.01f, 0.22f, 0.14f}, bumper));
    parts.push_back(Box({0.0f, base + 0.03f, 0.0f}, {look.width * 1.02f, 0.08f, look.length * 0.66f}, kTrim));
    // Grille between the headlights.
    parts.push_back(Box({0.0f, base + noseHeight * 0.55f, half + 0.002f}, {look.width * 0.45f, noseHeight * 0.35f, 0.02f},
                        kTrim));
    if (look.stripes) {
        for (float x : {-0.18f, 0.18f}) {
            parts.push_back(Box({x * look.width, belt + 0.006f, -half + tubLength * 0.5f},
                                {look.width * 0.12f, 0.012f, tubLength}, look.accent));
            parts.push_back(Box({x * look.width, belt - look.hoodDrop * 0.5f + 0.025f, half - noseLength * 0.5f},
                                {look.width * 0.12f, 0.012f, noseLength}, look.accent,
                                Quaternion::Euler(slope, 0.0f, 0.0f)));
        }
    }
    if (look.spoiler) {
        const float z = -half + 0.25f;
        parts.push_back(Box({0.0f, belt + 0.28f, z}, {look.width * 0.92f, 0.05f, 0.32f}, look.accent));
        for (float x : {-0.35f, 0.35f}) {
            parts.push_back(Box({x * look.width, belt + 0.14f, z}, {0.06f, 0.26f, 0.12f}, kTrim));
        }
    }
    return parts;
}

std::vector<Part> CabinParts(const Look& look) {
    std::vector<Part> parts;
    const float belt = look.groundClearance + look.bodyHeight;
    const float z = look.cabinOffset;
    const float w = look.width * 0.86f;
    const float h = look.cabinHeight;
    // The roof and the pillars in the paint, the glasshouse below in dark glass.
    parts.push_back(Box({0.0f, belt + h - 0.03f, z}, {w * 0.96f, 0.06f, look.cabinLength * 0.78f}, look.paint));
    parts.push_back(Box({0.0f, belt + h * 0.5f - 0.02f, z}, {w, h - 0.05f, look.cabinLength * 0.74f}, kGlass));
    // Raked windscreen and rear window.
    const float rake = std::atan2(look.cabinLength * 0.16f, h) * 57.29578f;
    parts.push_back(Box({0.0f, belt + h * 0.48f, z + look.cabinLength * 0.43f}, {w * 0.98f, h * 1.02f, 0.05f}, kGlass,
                        Quaternion::Euler(rake, 0.0f, 0.0f)));
    parts.push_back(Box({0.0f, belt + h * 0.48f, z - look.cabinLength * 0.43f}, {w * 0.98f, h * 1.02f, 0.05f}, kGlass,
                        Quaternion::Euler(-rake, 0.0f, 0.0f)));
    // Pillars between the side windows.
    for (float x : {-0.5f, 0.5f}) {
        parts.push_back(Box({x * w, belt + h * 0.5f, z}, {0.045f, h * 0.96f, 0.08f}, look.paint));
    }
    if (look.roofBar) {
        parts.push_back(Box({0.0f, belt + h + 0.06f, z}, {w * 0.7f, 0.08f, 0.22f}, look.roofColor));
    }
    return parts;
}

std::vector<Part> WheelParts(const Look& look) {
    // The axle is the local x axis: the cylinder (along y) is turned a quarter about z.
    const Quaternion axle = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    const float d = look.wheelRadius * 2.0f;
    std::vector<Part> parts;
    Part tire;
    tire.type = PrimitiveType::Cylinder;
    tire.rotation = axle;
    tire.scale = {d, look.wheelWidth * 0.5f, d};
    tire.color = kTire;
    parts.push_back(tire);
    Part rim = tire;
    rim.scale = {d * 0.62f, look.wheelWidth * 0.52f, d * 0.62f};
    rim.color = kRim;
    parts.push_back(rim);
    // Two spokes across the rim, so the turning shows.
    parts.push_back(Box({0.0f, 0.0f, 0.0f}, {look.wheelWidth * 1.08f, d * 0.56f, d * 0.12f}, kTrim));
    parts.push_back(Box({0.0f, 0.0f, 0.0f}, {look.wheelWidth * 1.08f, d * 0.12f, d * 0.56f}, kTrim));
    return parts;
}

std::shared_ptr<engine::Material> LitWhite() {
    static const auto material = std::make_shared<engine::Material>();
    return material;
}

std::shared_ptr<engine::Material> Unlit(Color color, bool transparent = false) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->lit = false;
    material->transparent = transparent;
    return material;
}

std::shared_ptr<const engine::Texture> BlobTexture() {
    static std::shared_ptr<const engine::Texture> texture = [] {
        constexpr int kSide = 64;
        engine::Image image(kSide, kSide);
        auto pixels = image.Pixels();
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kSide * 2.0f - 1.0f;
                const float v = (static_cast<float>(y) + 0.5f) / kSide * 2.0f - 1.0f;
                const float r = std::sqrt(u * u + v * v);
                const float alpha = std::clamp(1.0f - r, 0.0f, 1.0f);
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
        light.GetTransform().SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    }
    light.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Quad), material);
}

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
    return {3.95f, 1.76f, 0.58f, 0.2f, 2.15f, 0.58f, -0.35f, 0.1f, 0.32f};
}

}  // namespace

CarModelBuilder::CarLook CarModelBuilder::GarageLook(gamedata::CarId car) {
    const int id = static_cast<int>(car);
    const bool garage = id >= static_cast<int>(gamedata::CarId::Car_1_europe) &&
                        id <= static_cast<int>(gamedata::CarId::Car_5_muscle);
    const int index = garage ? id - static_cast<int>(gamedata::CarId::Car_1_europe) : 0;
    const auto family = static_cast<Family>(index / 5);
    const int n = index % 5;  // 0..4 within the family: each a step up in size and sportiness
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
    look.stripes = family == Family::Muscle || (family == Family::Europe && n == 4);
    look.spoiler = family == Family::Oriental ? n >= 1 : n >= 3;
    return look;
}

CarModelBuilder::CarLook CarModelBuilder::TrafficLook(Family family, int index) {
    static constexpr std::array<Color, 6> kTraffic = {
        Color::FromBytes(150, 155, 160), Color::FromBytes(235, 235, 230), Color::FromBytes(60, 66, 74),
        Color::FromBytes(110, 40, 36),   Color::FromBytes(60, 90, 130),   Color::FromBytes(190, 170, 120)};
    const Proportions p = FamilyProportions(family);
    CarLook look;
    look.family = family;
    const int i = std::clamp(index, 0, 5);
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
    return {look.width, look.groundClearance + look.bodyHeight + look.cabinHeight, look.length};
}

engine::Vector3 CarModelBuilder::ColliderCenter(const CarLook& look) {
    return {0.0f, (look.groundClearance + look.bodyHeight + look.cabinHeight) * 0.5f, 0.0f};
}

engine::Object& CarModelBuilder::Build(engine::World& world, engine::Object& root, const CarLook& look) {
    engine::Object& visual = Child(world, root, kVisualRoot, {});
    Child(world, visual, "Body", {}).AddComponent<engine::MeshRenderer>(Cached(Key("body", look), BodyParts(look)), LitWhite());
    Child(world, visual, "Cabin", {}).AddComponent<engine::MeshRenderer>(Cached(Key("cabin", look), CabinParts(look)),
                                                                        LitWhite());

    // Wheels: each a child that turns about its own x axis.
    const float wheelX = look.width * 0.5f - look.wheelWidth * 0.42f;
    const float wheelZ = look.length * 0.5f - look.wheelRadius - 0.42f;
    const auto wheelMesh = Cached(Key("wheel", look), WheelParts(look));
    const std::array<std::tuple<const char*, float, float>, 4> wheels = {{
        {"Wheel_FL", -wheelX, wheelZ}, {"Wheel_FR", wheelX, wheelZ},
        {"Wheel_RL", -wheelX, -wheelZ}, {"Wheel_RR", wheelX, -wheelZ}}};
    for (const auto& [name, x, z] : wheels) {
        Child(world, visual, name, {x, look.wheelRadius, z}).AddComponent<engine::MeshRenderer>(wheelMesh, LitWhite());
    }

    // Lights: unlit quads on the nose and the tail.
    const float half = look.length * 0.5f;
    const float noseHeight = look.groundClearance + (look.bodyHeight - look.hoodDrop) * 0.6f;
    const float tailHeight = look.groundClearance + look.bodyHeight * 0.72f;
    static const auto headlight = Unlit(Color::FromBytes(255, 250, 220));
    static const auto taillight = Unlit(Color::FromBytes(230, 20, 24));
    for (float side : {-1.0f, 1.0f}) {
        Quad(world, visual, side < 0 ? "Headlight_L" : "Headlight_R",
             {side * look.width * 0.34f, noseHeight, half + 0.012f}, {look.width * 0.22f, 0.13f, 1.0f}, headlight, true);
        Quad(world, visual, side < 0 ? "Taillight_L" : "Taillight_R",
             {side * look.width * 0.36f, tailHeight, -half - 0.012f}, {look.width * 0.2f, 0.12f, 1.0f}, taillight, false);
    }

    // The places of the car's effects.
    const float top = look.groundClearance + look.bodyHeight;
    Child(world, visual, "TurboExplosion_pos", {0.0f, top * 0.6f, -half - 0.3f});
    Child(world, visual, "RearTurbo_pos", {0.0f, look.groundClearance + 0.2f, -half - 0.2f});
    Child(world, visual, "FrontTurbo_pos", {0.0f, top + 0.2f, half});
    Child(world, visual, "RearDraft_pos", {0.0f, top * 0.8f, -half - 0.2f});
    Child(world, visual, "FrontDraft_pos", {0.0f, top + look.cabinHeight, half - 0.4f});
    Child(world, visual, "SlipStream_pos", {0.0f, top * 0.5f, -half - 0.5f});
    Child(world, visual, "Shield_pos", {0.0f, top * 0.7f, 0.0f});
    Child(world, visual, "DirtDust_pos", {0.0f, 0.1f, -half * 0.8f});
    Child(world, root, "RearSlipstream_pos_1", {0.0f, top * 0.6f, -half - 0.6f});
    Child(world, root, "RearSlipstream_pos_2", {0.0f, top * 0.9f, -half - 1.0f});

    // The blob shadow: a soft dark quad lying on the road, a little larger than the car.
    static const auto shadowMaterial = [] {
        auto material = Unlit(Color::White(), true);
        material->mainTexture = BlobTexture();
        return material;
    }();
    engine::Object& shadow = Child(world, root, kShadow, {0.0f, 0.02f, 0.0f});
    shadow.GetTransform().SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    shadow.GetTransform().SetLocalScale({look.width * 1.35f, look.length * 1.12f, 1.0f});
    shadow.AddComponent<engine::MeshRenderer>(PrimitiveMesh::Get(PrimitiveType::Quad), shadowMaterial);
    return visual;
}
