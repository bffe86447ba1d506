#include "content/PopulationTemplates.h"

#include "content/CarTemplates.h"
#include "race/BonusBehaviour.h"
#include "race/SpawnableObjectType.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/OpponentKinematics.h"

#include "faces/GameLayers.h"

#include "engine/BoxCollider.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/PhysicsLayers.h"
#include "engine/PrimitiveMesh.h"
#include "engine/Rigidbody.h"
#include "engine/SphereCollider.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <array>

namespace content {
namespace {

using engine::Color;
using engine::Vector3;
using Kind = KorvaneObjectsPool::ObjectType;
using Family = CarModelBuilder::Family;
using Part = engine::PrimitiveMesh::Part;
using Constraints = engine::Rigidbody::Constraints;

constexpr std::array<const char*, 4> kSuffixes = {"eu", "ny", "us", "as"};
constexpr int kTrafficModels = 6;

Family FamilyOf(const std::string& suffix) {
    if (suffix == "ny") {
        return Family::Muscle;
    }
    if (suffix == "us") {
        return Family::American;
    }
    if (suffix == "as") {
        return Family::Oriental;
    }
    return Family::Europe;
}

Part Box(Vector3 at, Vector3 size, Color color, engine::Quaternion rotation = engine::Quaternion::Identity()) {
    Part part;
    part.position = at;
    part.scale = size;
    part.color = color;
    part.rotation = rotation;
    return part;
}

[[maybe_unused]] Part Shape(engine::PrimitiveType type, Vector3 at, Vector3 size, Color color,
           engine::Quaternion rotation = engine::Quaternion::Identity()) {
    Part part = Box(at, size, color, rotation);
    part.type = type;
    return part;
}

[[maybe_unused]] std::shared_ptr<engine::Material> Lit() {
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

[[maybe_unused]] void Mesh(engine::World& w, engine::Object& parent, const char* name, const std::vector<Part>& parts,
          std::shared_ptr<engine::Material> material, Vector3 at = {}) {
    engine::Object& object = w.CreateObject(name, &parent);
    object.GetTransform().SetLocalPosition(at);
    object.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(parts), std::move(material));
}

// A driving body: moved by its own forces along its lane, never by gravity, upright.
void DrivingBody(engine::Object& root, Vector3 colliderSize, Vector3 colliderCenter, float mass) {
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(false);
    body.SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    auto& collider = root.AddComponent<engine::BoxCollider>(colliderSize);
    collider.SetCenter(colliderCenter);
}

// The indicator arrows: amber blocks at the rear corners, hidden until the car changes lanes.
void Arrows(engine::World& w, engine::Object& root, float halfWidth, float rearZ, float height) {
    static const auto amber = Unlit(Color::FromBytes(255, 235, 4));
    for (const auto& [name, side] : {std::pair{"arrow_left", -1.0f}, std::pair{"arrow_right", 1.0f}}) {
        engine::Object& arrow = w.CreateObject(name, &root);
        arrow.GetTransform().SetLocalPosition({side * halfWidth, height, rearZ});
        arrow.GetTransform().SetLocalScale({0.35f, 0.18f, 0.12f});
        arrow.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Box), amber);
        arrow.SetActive(false);
    }
}

void BuildTraffic(engine::World& w, engine::Object& root, Family family, int index, int idBase) {
    const CarModelBuilder::CarLook look = CarModelBuilder::TrafficLook(family, index);
    CarModelBuilder::Build(w, root, look);
    DrivingBody(root, CarModelBuilder::ColliderSize(look), CarModelBuilder::ColliderCenter(look), 100.0f);
    Arrows(w, root, look.width * 0.5f, -look.length * 0.5f, look.groundClearance + look.bodyHeight * 0.7f);
    auto& car = root.AddComponent<OpponentKinematics>();
    car.vehicleId = static_cast<OpponentKinematics::OpponentId>(idBase + index);
    root.AddComponent<SpawnableObjectType>().type = Kind::TrafficVehicle;
}

// The model ids of the first six cars of each family.
int IdBase(Family family) {
    switch (family) {
        case Family::Oriental: return static_cast<int>(OpponentKinematics::OpponentId::TrafficAsia1);
        case Family::Muscle: return static_cast<int>(OpponentKinematics::OpponentId::TrafficNy1);
        case Family::American: return static_cast<int>(OpponentKinematics::OpponentId::TrafficUs1);
        case Family::Europe: break;
    }
    return static_cast<int>(OpponentKinematics::OpponentId::TrafficEu1);
}

// ---- Effects -----------------------------------------------------------------------------------------------------

engine::ParticleSystemSettings Burst(Color color, float speed, float size, int count, float lifetime, float duration) {
    engine::ParticleSystemSettings s;
    s.duration = duration;
    s.loop = false;
    s.playOnAwake = false;
    s.startLifetime = lifetime;
    s.startSpeed = speed;
    s.startSize = size;
    s.startColor = color;
    s.emissionRate = static_cast<float>(count) / duration;
    s.maxParticles = count;
    s.shape = engine::ParticleShape::Sphere;
    s.shapeRadius = 0.4f;
    return s;
}

void RegisterEffect(engine::World& world, const std::string& name, engine::ParticleSystemSettings settings) {
    world.RegisterTemplate(name, [settings](engine::World&, engine::Object& root) {
        root.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
        root.AddComponent<engine::ParticleSystem>(settings);
    });
}

void RegisterEffects(engine::World& world) {
    RegisterEffect(world, "Fx_Explosion", Burst(Color::FromBytes(255, 150, 40), 5.0f, 0.9f, 40, 0.6f, 0.2f));
    RegisterEffect(world, "Fx_CarExplosion", Burst(Color::FromBytes(255, 110, 20), 7.0f, 1.4f, 70, 0.8f, 0.25f));
    engine::ParticleSystemSettings smoke = Burst(Color::FromBytes(70, 70, 70, 200), 1.5f, 1.6f, 30, 1.4f, 0.8f);
    smoke.gravityModifier = -0.05f;
    RegisterEffect(world, "Fx_Smoke", smoke);
    RegisterEffect(world, "Fx_Sparks", Burst(Color::FromBytes(255, 230, 120), 9.0f, 0.15f, 40, 0.35f, 0.1f));
    RegisterEffect(world, "Fx_PickupCoins", Burst(Color::FromBytes(255, 215, 40), 4.0f, 0.3f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupBolt", Burst(Color::FromBytes(90, 200, 255), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupMagnet", Burst(Color::FromBytes(230, 60, 60), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupShield", Burst(Color::FromBytes(120, 255, 170), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_WoodHit", Burst(Color::FromBytes(200, 150, 90), 5.0f, 0.3f, 30, 0.5f, 0.1f));
    RegisterEffect(world, "Fx_AsphaltCrack", Burst(Color::FromBytes(40, 40, 40), 2.0f, 0.6f, 20, 0.8f, 0.1f));
}

// ---- Checkpoint --------------------------------------------------------------------------------------------------

KorvaneObjectsPool::PoolData Entry(engine::World& world, Kind kind, std::initializer_list<std::string> names, int quantity) {
    KorvaneObjectsPool::PoolData entry;
    entry.objType = kind;
    entry.quantity = quantity;
    for (const std::string& name : names) {
        if (engine::Object* templ = world.Template(name)) {
            entry.templates.push_back(templ->GetHandle());
        }
    }
    return entry;
}

}  // namespace

std::string PopulationTemplates::TrafficTemplate(const std::string& suffix, int index) {
    return "Traffic_" + suffix + "_" + std::to_string(index);
}

void PopulationTemplates::Register(engine::World& world) {
    for (const char* suffix : kSuffixes) {
        const Family family = FamilyOf(suffix);
        for (int i = 0; i < kTrafficModels; ++i) {
            world.RegisterTemplate(TrafficTemplate(suffix, i), [family, i](engine::World& w, engine::Object& root) {
                BuildTraffic(w, root, family, i, IdBase(family));
            });
        }
    }
    RegisterEffects(world);
}

std::vector<KorvaneObjectsPool::PoolData> PopulationTemplates::MainPoolList(engine::World& world) {
    std::vector<KorvaneObjectsPool::PoolData> list;
    list.push_back(Entry(world, Kind::Checkpoint, {CarTemplates::kCheckpoint}, 2));
    list.push_back(Entry(world, Kind::Explosion, {"Fx_Explosion"}, 8));
    list.push_back(Entry(world, Kind::CarExplosion, {"Fx_CarExplosion"}, 8));
    list.push_back(Entry(world, Kind::Smoke, {"Fx_Smoke"}, 8));
    list.push_back(Entry(world, Kind::Sparks, {"Fx_Sparks"}, 8));
    list.push_back(Entry(world, Kind::PickupCoins, {"Fx_PickupCoins"}, 6));
    list.push_back(Entry(world, Kind::PickupBolt, {"Fx_PickupBolt"}, 3));
    list.push_back(Entry(world, Kind::PickupMagnet, {"Fx_PickupMagnet"}, 2));
    list.push_back(Entry(world, Kind::PickupShield, {"Fx_PickupShield"}, 2));
    list.push_back(Entry(world, Kind::WoodHitFx, {"Fx_WoodHit"}, 4));
    list.push_back(Entry(world, Kind::AsphaltCrack, {"Fx_AsphaltCrack"}, 4));
    return list;
}

std::vector<KorvaneObjectsPool::PoolData> PopulationTemplates::EnvironmentPoolList(engine::World& world,
                                                                                   const std::string& suffix) {
    KorvaneObjectsPool::PoolData traffic;
    traffic.objType = Kind::TrafficVehicle;
    traffic.quantity = 6;  // per model: 36 cars, more than the road ever holds at once
    for (int i = 0; i < kTrafficModels; ++i) {
        if (engine::Object* templ = world.Template(TrafficTemplate(suffix, i))) {
            traffic.templates.push_back(templ->GetHandle());
        }
    }
    return {traffic};
}

std::vector<SpawnableObjectClass> PopulationTemplates::SpawnRules() {
    std::vector<SpawnableObjectClass> rules;
    rules.emplace_back(Kind::Checkpoint, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::TrafficVehicle, 10, 0.0f, 0.0f, 0.0f, 0.0f);
    return rules;
}

}  // namespace content
