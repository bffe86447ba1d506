/*
 * Builds by code the templates of what chases or stops the player: a marked police car, three
 * unmarked shooters, a road block, and a news helicopter with its spotlight target. Registration
 * ties each template name to a builder, and the pool list then looks the same names up and groups
 * their handles by kind, so registration has to come first. The car builders share one path:
 * adjust a look, build the model from it, add a light bar, then attach physics, siren and police
 * behaviour using that same look. Parts that change during play are separate child objects, passed
 * to the behaviours as handles.
 */
#include "content/PursuerTemplates.h"

#include "race/spawning/SpawnableObjectType.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/HelicopterAreaBehaviour.h"
#include "vehicles/HelicopterBehaviour.h"
#include "vehicles/HelicopterTargetBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/PoliceBehaviour.h"
#include "vehicles/SeekForPlayerBehaviour.h"
#include "vehicles/ShooterBehaviour.h"
#include "vehicles/ShooterModifiedBehaviour.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/animation/ClipLibrary.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <memory>
#include <tuple>
#include <vector>
#include <string>

namespace content {
namespace {

using engine::Color;
using engine::Vector3;
using Kind = KorvaneObjectsPool::ObjectType;
using Part = engine::PrimitiveMesh::Part;
using Constraints = engine::Rigidbody::Constraints;

// Leaves the part's type at its default; a caller that wants another primitive sets the type
// afterwards, as the road block's cones and Shape do.
Part Box(Vector3 at, Vector3 size, Color color) {
    Part part;
    part.position = at;
    part.scale = size;
    part.color = color;
    return part;
}

// Makes a new material on each call, so recolouring one object leaves the others alone. White is
// the default because compound meshes carry their colours in their parts.
std::shared_ptr<engine::Material> Lit(Color color = Color::White()) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    return material;
}

// With lighting off the colour shows at full strength whatever the scene's light, which suits
// lamps and muzzle flashes.
std::shared_ptr<engine::Material> Unlit(Color color) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->lit = false;
    return material;
}

// The position is relative to the parent. An empty vector puts the child at the parent's origin,
// so mesh parts under it can be given in the root's own coordinates.
engine::Object& Child(engine::World& w, engine::Object& parent, const char* name, Vector3 at) {
    engine::Object& child = w.CreateObject(name, &parent);
    child.GetTransform().SetLocalPosition(at);
    return child;
}

// Attaching the siren makes no sound, since play on awake is off; once started, it loops until
// stopped. The audio service must already exist in the world when a template is built, because the
// clip is fetched here.
void Siren(engine::World& w, engine::Object& root) {
    auto& siren = root.AddComponent<engine::AudioSource>();
    siren.SetClip(w.Service<engine::Audio>().Clips().Get("policeSiren"));
    siren.SetLoop(true);
    siren.SetPlayOnAwake(false);
    siren.SetSpatial(true);
    siren.SetVolume(0.6f);
}

// The light bar: a dark base with a red and a blue lamp that take turns while the lights are on, and a
// glow of coloured sparks above it.
engine::Object& LightBar(engine::World& w, engine::Object& parent, Vector3 at, float width) {
    // The rig is returned so that the caller can hand it to PoliceBehaviour as policeLights; the
    // lamps and the glow both hang under it.
    engine::Object& rig = Child(w, parent, "PoliceLights", at);
    // Sizes follow the bar's width. At 1.4 the two dim blocks are 0.644 wide and centred at -0.35
    // and 0.35, which leaves a dark gap of 0.056 between them.
    const std::vector<Part> bar = {Box({0.0f, 0.0f, 0.0f}, {width, 0.1f, 0.3f}, Color::FromBytes(30, 30, 34)),
                                   Box({-width * 0.25f, 0.09f, 0.0f}, {width * 0.46f, 0.1f, 0.26f}, Color::FromBytes(90, 20, 24)),
                                   Box({width * 0.25f, 0.09f, 0.0f}, {width * 0.46f, 0.1f, 0.26f}, Color::FromBytes(20, 30, 100))};
    rig.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(bar), Lit());
    // The lamp materials are static, so the light bars share one red and one blue; changing either
    // at run time changes the lamps of every bar.
    static const auto red = Unlit(Color::FromBytes(255, 40, 40));
    static const auto blue = Unlit(Color::FromBytes(40, 110, 255));
    // Each lit lamp is a little larger than the dim block at the same place (0.5 of the width
    // against 0.46, 0.16 high against 0.1), so when shown it encloses the block and their faces
    // don't flicker through each other.
    for (const auto& [name, x, material] : {std::tuple{"lamp_red", -0.25f, red}, std::tuple{"lamp_blue", 0.25f, blue}}) {
        engine::Object& lamp = Child(w, rig, name, {x * width, 0.1f, 0.0f});
        lamp.GetTransform().SetLocalScale({width * 0.5f, 0.16f, 0.34f});
        lamp.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Box), material);
        // Both lamps start hidden, so a new bar shows its dim blocks until the lights are switched
        // on.
        lamp.SetActive(false);
    }
    // At 20 sparks a second, each living 0.25 seconds, about five are alive at once, which stays
    // below the cap of 8. The glow loops but has to be started, like the siren.
    engine::ParticleSystemSettings glow;
    glow.loop = true;
    glow.playOnAwake = false;
    glow.duration = 0.4f;
    glow.startLifetime = 0.25f;
    glow.startSpeed = 0.6f;
    glow.startSize = 0.35f;
    glow.startColor = Color::FromBytes(255, 80, 120, 200);
    glow.emissionRate = 20.0f;
    glow.maxParticles = 8;
    glow.shape = engine::ParticleShape::Sphere;
    glow.shapeRadius = width * 0.3f;
    rig.AddComponent<engine::ParticleSystem>(glow);
    return rig;
}

// What every pursuing car carries below its model: a body held to the road, the collider of its look, the
// siren, the opponent's driving and the police behaviour with its light bar and shadow, tagged "Police".
PoliceBehaviour& PursuerCar(engine::World& w, engine::Object& root, const CarModelBuilder::CarLook& look, float mass,
                            engine::Object& lights) {
    // Gravity is off and height and rotation are frozen, so physics can slide the car along X and
    // Z, but a collision can't lift, tip or spin it.
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(mass);
    body.SetUseGravity(false);
    body.SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    // The collider is computed from the look, so pass the same look that was given to
    // CarModelBuilder::Build, with its changes; otherwise the box no longer fits the model.
    root.AddComponent<engine::BoxCollider>(CarModelBuilder::ColliderSize(look)).SetCenter(CarModelBuilder::ColliderCenter(look));
    Siren(w, root);
    root.AddComponent<OpponentKinematics>().vehicleId = OpponentKinematics::OpponentId::TrafficPolice;
    // Marked and unmarked cars alike are of kind Police, here and in SpawnableObjectType below.
    // Both must agree with the kind under which PoolList lists these templates.
    auto& police = root.AddComponent<PoliceBehaviour>();
    police.behaviour = Kind::Police;
    police.policeLights = lights.GetHandle();
    // The shadow is looked up by name and used without a null check, so the model must have been
    // built under this root before this call.
    police.shadow = root.Find(CarModelBuilder::kShadow)->GetHandle();
    root.AddComponent<SpawnableObjectType>().type = Kind::Police;
    root.SetTag("Police");
    // Returned so that the caller can add what differs between cars: the marked car fills in its
    // liveries, while the unmarked ones ignore the result.
    return police;
}

// The police livery by location (Europe, New York, USA, Asia order of the materials' indices 0..3:
// New York, Asia, Europe, USA).
std::array<std::shared_ptr<engine::Material>, 4> Liveries() {
    // The position in the array is the key to the location, so replace a colour in place rather
    // than reordering the list.
    return {Lit(Color::FromBytes(40, 80, 200)), Lit(Color::FromBytes(245, 245, 245)), Lit(Color::FromBytes(30, 150, 220)),
            Lit(Color::FromBytes(250, 250, 250))};
}

// Starts from an American traffic look and alters it before Build, since later changes to the look
// would not reach the finished model.
void BuildPoliceCar(engine::World& w, engine::Object& root) {
    CarModelBuilder::CarLook look = CarModelBuilder::TrafficLook(CarModelBuilder::Family::American, 0);
    look.paint = Color::FromBytes(22, 24, 30);
    look.roofBar = true;
    look.roofColor = Color::FromBytes(30, 30, 34);
    CarModelBuilder::Build(w, root, look);
    // The belt is the top of the body, where the cabin begins; the panels and the light bar are
    // placed from it.
    const float belt = look.groundClearance + look.bodyHeight;
    // The doors' panels carry the livery; its material changes with the location.
    engine::Object& livery = Child(w, root, "police_car", {});
    // The side panels are 0.03 thick and centred 0.01 outside the body, so they sink 0.005 into it
    // and stand 0.025 proud, which avoids coplanar faces. The bonnet panel likewise reaches from
    // 0.005 below the belt to 0.015 above it. They are white so that the livery material decides
    // the colour.
    const std::vector<Part> panels = {
        Box({-look.width * 0.5f - 0.01f, belt * 0.62f, 0.0f}, {0.03f, belt * 0.5f, look.length * 0.46f}, Color::White()),
        Box({look.width * 0.5f + 0.01f, belt * 0.62f, 0.0f}, {0.03f, belt * 0.5f, look.length * 0.46f}, Color::White()),
        Box({0.0f, belt + 0.005f, look.length * 0.32f}, {look.width * 0.9f, 0.02f, look.length * 0.22f}, Color::White())};
    livery.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(panels), Lit());
    // The bar sits 0.1 above the roof and moves with the cabin's offset, so a different cabin
    // needs no new position here.
    engine::Object& rig = LightBar(w, root, {0.0f, belt + look.cabinHeight + 0.1f, look.cabinOffset}, look.width * 0.72f);
    PursuerCar(w, root, look, 100.0f, rig).policeMaterials = Liveries();
    // This behaviour belongs to the marked car; the unmarked ones get a shooter behaviour in its
    // place.
    root.AddComponent<SeekForPlayerBehaviour>();
}

// The unmarked pursuers: black cars from the car builder with a small light bar behind the windscreen and
// a gunman's muzzle flash; the sedan and the pickup fire at the player, the van fires backwards at traffic.
enum class Unmarked { Car, Van, Pickup };

// One builder serves the three unmarked cars. The kind changes the look before the model is built,
// then decides the pickup's bed, the muzzle's place and the shooter behaviour.
void BuildUnmarked(engine::World& w, engine::Object& root, Unmarked kind) {
    CarModelBuilder::CarLook look = CarModelBuilder::TrafficLook(CarModelBuilder::Family::American, 2);
    look.paint = Color::FromBytes(16, 16, 18);
    look.accent = Color::FromBytes(40, 40, 44);
    // The long cabin gives the van its shape: 3.9 long and centred at -0.45, it runs from -2.4 to
    // 1.5 on a body reaching from -2.6 to 2.6, leaving 1.1 of bonnet in front.
    if (kind == Unmarked::Van) {
        look.length = 5.2f;
        look.width = 2.0f;
        look.bodyHeight = 0.9f;
        look.cabinLength = 3.9f;
        look.cabinHeight = 0.95f;
        look.cabinOffset = -0.45f;
        look.hoodDrop = 0.2f;
    } else if (kind == Unmarked::Pickup) {
        // The short cabin runs from -0.2 to 1.3, which leaves the rear of the body free for the
        // bed added below.
        look.length = 5.3f;
        look.cabinLength = 1.5f;
        look.cabinHeight = 0.62f;
        look.cabinOffset = 0.55f;
        look.roofBar = true;
        look.roofColor = Color::FromBytes(60, 60, 64);
    }
    CarModelBuilder::Build(w, root, look);
    const float belt = look.groundClearance + look.bodyHeight;
    const float roof = belt + look.cabinHeight;
    if (kind == Unmarked::Pickup) {
        // The open bed behind the cabin: low walls round a dark floor.
        const float bedZ = look.cabinOffset - look.cabinLength * 0.5f - 1.1f;
        // With the pickup's numbers the bed's centre is 0.55 - 0.75 - 1.1 = -1.3, so the floor
        // runs from -2.3 to -0.3: just behind the cabin's rear at -0.2 and short of the tail at
        // -2.65. Changing the cabin moves the bed with it, but the bed's length stays 2.0.
        const Color wall = Color::FromBytes(24, 24, 26);
        const std::vector<Part> bed = {Box({0.0f, belt + 0.02f, bedZ}, {look.width * 0.9f, 0.04f, 2.0f}, Color::FromBytes(50, 50, 52)),
                                       Box({-look.width * 0.47f, belt + 0.2f, bedZ}, {0.08f, 0.4f, 2.0f}, wall),
                                       Box({look.width * 0.47f, belt + 0.2f, bedZ}, {0.08f, 0.4f, 2.0f}, wall),
                                       Box({0.0f, belt + 0.2f, bedZ - 1.0f}, {look.width * 0.9f, 0.4f, 0.08f}, wall)};
        Child(w, root, "Bed", {}).AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(bed), Lit());
    }
    // Unlike the marked car's, this bar hangs 0.08 below the roof, inside the cabin, and 30
    // percent of the cabin's length ahead of its centre.
    engine::Object& rig = LightBar(w, root, {0.0f, roof - 0.08f, look.cabinOffset + look.cabinLength * 0.3f}, look.width * 0.45f);
    // The muzzle flash: a bright star at the gunman's window, hidden until a shot.
    static const auto flashMaterial = Unlit(Color::FromBytes(255, 220, 90));
    // The van's flash lies on the centre line, 0.2 behind the tail: -2.6 - 0.2 = -2.8. The other
    // cars have theirs beside the rear of the cabin, at 0.55 of the width from the centre and so
    // just outside the body; on the pickup that is 0.55 - 0.6 = -0.05 along its length.
    const float flashZ = kind == Unmarked::Van ? -look.length * 0.5f - 0.2f : look.cabinOffset - look.cabinLength * 0.4f;
    engine::Object& muzzle = Child(w, root, "Muzzle", {kind == Unmarked::Van ? 0.0f : look.width * 0.55f, belt + 0.3f, flashZ});
    // Three bars crossed along the three axes keep the star visible from whichever side the camera
    // looks.
    const std::vector<Part> star = {Box({}, {0.5f, 0.12f, 0.12f}, Color::White()), Box({}, {0.12f, 0.5f, 0.12f}, Color::White()),
                                    Box({}, {0.12f, 0.12f, 0.5f}, Color::White())};
    Child(w, muzzle, "Flash", {}).AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(star), flashMaterial);
    // Hiding the muzzle hides the flash below it too. The shooter behaviour receives the muzzle's
    // handle, so showing that one object is enough for a shot.
    muzzle.SetActive(false);

    PursuerCar(w, root, look, 110.0f, rig);
    if (kind == Unmarked::Van) {
        root.AddComponent<ShooterModifiedBehaviour>().shooterMuzzle = muzzle.GetHandle();
    } else {
        root.AddComponent<ShooterBehaviour>().shooterMuzzle = muzzle.GetHandle();
    }
}

// A road block: a striped barrier across the lane on two trestles, cones at its ends and a light bar on
// top. It stands still until the player strikes it.
void BuildRoadBlock(engine::World& w, engine::Object& root) {
    const Color blue = Color::FromBytes(30, 60, 180);
    const Color white = Color::FromBytes(245, 245, 245);
    const Color orange = Color::FromBytes(255, 120, 0);
    std::vector<Part> parts;
    // Eight stripes of 0.5, centred from -1.75 to 1.75, meet edge to edge and span -2 to 2, the
    // same 4.0 as the collider's width. Change the count or the step and the collider must follow.
    for (int i = 0; i < 8; ++i) {
        const float x = -1.75f + 0.5f * static_cast<float>(i);
        parts.push_back(Box({x, 0.9f, 0.0f}, {0.5f, 0.4f, 0.12f}, i % 2 == 0 ? blue : white));
    }
    // Each pass builds one side: post, foot and cone. The cones stand at 1.6 * 1.3 = 2.08 from the
    // centre and 0.7 along Z, while the collider reaches just 0.3 that way, so they are scenery
    // without collision.
    for (float x : {-1.6f, 1.6f}) {
        parts.push_back(Box({x, 0.45f, 0.0f}, {0.12f, 0.9f, 0.12f}, Color::FromBytes(80, 80, 80)));
        parts.push_back(Box({x, 0.05f, 0.0f}, {0.25f, 0.1f, 0.9f}, Color::FromBytes(60, 60, 60)));
        Part cone = Box({x * 1.3f, 0.4f, 0.7f}, {0.45f, 0.8f, 0.45f}, orange);
        cone.type = engine::PrimitiveType::Cylinder;
        parts.push_back(cone);
    }
    engine::Object& barrier = Child(w, root, "Barrier", {});
    barrier.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(parts), Lit());
    // The barrier's top is at 0.9 + 0.2 = 1.1, and the bar's base is 0.1 high, so a centre at 1.15
    // rests it exactly on top.
    engine::Object& rig = LightBar(w, root, {0.0f, 1.15f, 0.0f}, 1.4f);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(200.0f);
    body.SetUseGravity(false);
    // The three position axes are frozen here, not just the height as on the cars. While these
    // constraints hold, contacts can't move the block, whatever its mass.
    body.SetConstraints(Constraints::FreezePosition | Constraints::FreezeRotation);
    root.AddComponent<engine::BoxCollider>(Vector3{4.0f, 1.4f, 0.6f}).SetCenter({0.0f, 0.7f, 0.0f});
    Siren(w, root);
    // The block is set up by hand because PursuerCar would add driving and look for a car's
    // shadow, and the barrier has neither. The kind is again written twice and must match the pool
    // entry.
    auto& police = root.AddComponent<PoliceBehaviour>();
    police.behaviour = Kind::RoadBlock;
    police.policeLights = rig.GetHandle();
    root.AddComponent<SpawnableObjectType>().type = Kind::RoadBlock;
    root.SetTag("Police");
}

// Extends Box with a primitive type and a rotation in Euler angles, in degrees; without the last
// argument the part stays unrotated.
Part Shape(engine::PrimitiveType type, Vector3 at, Vector3 size, Color color, Vector3 euler = {}) {
    Part part = Box(at, size, color);
    part.type = type;
    part.rotation = engine::Quaternion::Euler(euler);
    return part;
}

// Transparency has to be on for the colour's alpha to count: the light cone uses 45 of 255, the
// disc on the road 120.
std::shared_ptr<engine::Material> Glow(Color color) {
    auto material = Unlit(color);
    material->transparent = true;
    return material;
}

// The spotlight's circle on the road: a flat glowing disc with a trigger tall enough to catch the car.
void BuildHelicopterTarget(engine::World& w, engine::Object& root) {
    // The layer is set on the root, since that is the object holding the trigger.
    root.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    engine::Object& disc = Child(w, root, "Disc", {});
    // The inner disc is raised by 0.01 so that its top doesn't coincide with the outer one's; the
    // overlap makes the middle look brighter.
    const std::vector<Part> parts = {Shape(engine::PrimitiveType::Cylinder, {}, {1.0f, 0.02f, 1.0f}, Color::White()),
                                     Shape(engine::PrimitiveType::Cylinder, {0.0f, 0.01f, 0.0f}, {0.6f, 0.02f, 0.6f}, Color::White())};
    disc.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(parts), Glow(Color::FromBytes(255, 240, 170, 120)));
    // The footprint is one by one, like the outer disc, so scaling the root keeps the visible
    // circle and the trigger together. It reaches from the road to 1.5 up and, being a trigger,
    // reports the car without pushing it.
    auto& trigger = root.AddComponent<engine::BoxCollider>(Vector3{1.0f, 1.5f, 1.0f});
    trigger.SetCenter({0.0f, 0.75f, 0.0f});
    trigger.SetIsTrigger(true);
    root.AddComponent<HelicopterTargetBehaviour>();
}

// The news helicopter: a white cabin with the channel's red and blue stripe, a tail boom and fin, skids, a
// two-bladed main rotor that turns, and the spotlight under its nose with its cone of light.
void BuildHelicopter(engine::World& w, engine::Object& root) {
    const Color white = Color::FromBytes(240, 242, 245);
    const Color red = Color::FromBytes(210, 30, 40);
    const Color blue = Color::FromBytes(30, 70, 190);
    const Color dark = Color::FromBytes(35, 38, 44);
    const Color glass = Color::FromBytes(60, 110, 150);
    // The nose points along positive Z and the tail boom along negative Z. The stripes are 2.02
    // wide against the cabin's 2.0, so they stand out slightly at its widest point instead of
    // vanishing inside it.
    const std::vector<Part> hull = {
        Shape(engine::PrimitiveType::Sphere, {0.0f, 0.0f, 0.2f}, {2.0f, 1.8f, 3.4f}, white),
        Shape(engine::PrimitiveType::Sphere, {0.0f, 0.2f, 1.1f}, {1.7f, 1.2f, 1.6f}, glass),
        Box({0.0f, -0.1f, 0.2f}, {2.02f, 0.25f, 2.4f}, red),
        Box({0.0f, -0.38f, 0.2f}, {2.02f, 0.12f, 2.2f}, blue),
        Box({0.0f, 0.25f, -2.6f}, {0.35f, 0.4f, 3.6f}, white),
        Box({0.0f, 0.7f, -4.3f}, {0.12f, 1.2f, 0.7f}, red),
        Box({0.0f, 0.3f, -4.3f}, {1.2f, 0.08f, 0.4f}, white),
        Box({0.0f, 1.0f, 0.0f}, {0.25f, 0.35f, 0.25f}, dark),
        Box({-0.75f, -1.05f, 0.2f}, {0.1f, 0.1f, 2.8f}, dark),
        Box({0.75f, -1.05f, 0.2f}, {0.1f, 0.1f, 2.8f}, dark),
        Box({-0.75f, -0.8f, 0.8f}, {0.08f, 0.5f, 0.08f}, dark),
        Box({0.75f, -0.8f, 0.8f}, {0.08f, 0.5f, 0.08f}, dark),
        Box({-0.75f, -0.8f, -0.4f}, {0.08f, 0.5f, 0.08f}, dark),
        Box({0.75f, -0.8f, -0.4f}, {0.08f, 0.5f, 0.08f}, dark),
    };
    Child(w, root, "Hull", {}).AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(hull), Lit());
    // The rotor is its own object, with its blades centred on its origin just above the mast, so
    // HelicopterBehaviour can turn it without moving the hull.
    engine::Object& rotor = Child(w, root, "Rotor", {0.0f, 1.2f, 0.0f});
    const std::vector<Part> blades = {Box({0.0f, 0.0f, 0.0f}, {9.0f, 0.05f, 0.35f}, dark),
                                      Box({0.0f, 0.0f, 0.0f}, {0.35f, 0.05f, 9.0f}, dark),
                                      Shape(engine::PrimitiveType::Cylinder, {}, {0.4f, 0.2f, 0.4f}, dark)};
    rotor.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(blades), Lit());
    engine::Object& tailRotor = Child(w, root, "TailRotor", {0.12f, 0.7f, -4.4f});
    tailRotor.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(std::vector<Part>{Box({}, {0.04f, 1.3f, 0.15f}, dark)}), Lit());

    // The spotlight and its cone: the cone's light runs along its local back, one metre long, and is
    // stretched to the road each step.
    engine::Object& spot = Child(w, root, "Spotlight", {0.0f, -0.7f, 1.3f});
    engine::Object& cone = Child(w, spot, "Cone", {});
    std::vector<Part> beam;
    // Five discs, each 0.2 long, fill the one metre: t runs 0.1, 0.3, 0.5, 0.7, 0.9 and the width
    // grows from 0.41 to 1.69. The 90 degree turn about X lays each cylinder's axis along Z, the
    // direction of the beam.
    for (int i = 0; i < 5; ++i) {
        const float t = (static_cast<float>(i) + 0.5f) / 5.0f;
        const float r = 0.25f + 1.6f * t;
        beam.push_back(Shape(engine::PrimitiveType::Cylinder, {0.0f, 0.0f, -t}, {r, 0.2f, r}, Color::White(), {90.0f, 0.0f, 0.0f}));
    }
    cone.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(beam), Glow(Color::FromBytes(255, 245, 190, 45)));
    cone.SetActive(false);
    auto& area = spot.AddComponent<HelicopterAreaBehaviour>();
    // The target template is used without a null check, so HelicopterTarget must be registered
    // before this builder runs.
    area.targetTemplate = w.Template("HelicopterTarget")->GetHandle();
    area.coneRef = cone.GetHandle();
    // The normal colour equals the one the disc is built with; the highlight is a deeper yellow
    // and less transparent, at alpha 190 instead of 120.
    area.normalMaterial = Glow(Color::FromBytes(255, 240, 170, 120));
    area.highlightMaterial = Glow(Color::FromBytes(255, 210, 60, 190));

    auto& sound = root.AddComponent<engine::AudioSource>();
    sound.SetClip(w.Service<engine::Audio>().Clips().Get("helicopterRotor"));
    sound.SetLoop(true);
    sound.SetPlayOnAwake(false);
    sound.SetSpatial(true);
    root.AddComponent<HelicopterBehaviour>().rotor = rotor.GetHandle();
    // The helicopter gets no rigidbody, collider, police behaviour or "Police" tag here, so code
    // that looks for pursuers by that tag passes it by.
    root.AddComponent<SpawnableObjectType>().type = Kind::Helicopter;
}

// A name without a template is skipped silently, so a misspelt one shortens the entry, or leaves
// it empty, without an error. Repeated names are kept and each adds the same handle again, which
// PoolList uses to weight the mix.
KorvaneObjectsPool::PoolData Entry(engine::World& world, Kind kind, std::initializer_list<const char*> names, int quantity) {
    KorvaneObjectsPool::PoolData entry;
    entry.objType = kind;
    entry.quantity = quantity;
    for (const char* name : names) {
        if (engine::Object* templ = world.Template(name)) {
            entry.templates.push_back(templ->GetHandle());
        }
    }
    return entry;
}

}  // namespace

// The names must match those in PoolList exactly. Keep HelicopterTarget ahead of NewsHelicopter,
// whose builder looks it up. The lambdas fix the unmarked kind, because a builder receives just
// the world and the root.
void PursuerTemplates::Register(engine::World& world) {
    world.RegisterTemplate("Police_Car", BuildPoliceCar);
    world.RegisterTemplate("RoadBlock", BuildRoadBlock);
    world.RegisterTemplate("Police_BlackCar", [](engine::World& w, engine::Object& root) { BuildUnmarked(w, root, Unmarked::Car); });
    world.RegisterTemplate("Police_BlackVan", [](engine::World& w, engine::Object& root) { BuildUnmarked(w, root, Unmarked::Van); });
    world.RegisterTemplate("Police_BlackPickup",
                           [](engine::World& w, engine::Object& root) { BuildUnmarked(w, root, Unmarked::Pickup); });
    world.RegisterTemplate("HelicopterTarget", BuildHelicopterTarget);
    world.RegisterTemplate("NewsHelicopter", BuildHelicopter);
}

// Call this after Register, or the lookups find nothing and the entries come back without
// templates.
std::vector<KorvaneObjectsPool::PoolData> PursuerTemplates::PoolList(engine::World& world) {
    std::vector<KorvaneObjectsPool::PoolData> list;
    // Half of the pursuers are marked police cars; a wave of three and one car leaving fit without growth.
    list.push_back(Entry(world, Kind::Police,
                         {"Police_Car", "Police_Car", "Police_Car", "Police_BlackCar", "Police_BlackVan", "Police_BlackPickup"}, 1));
    // The road block has a single look, so its copies come from the quantity rather than from
    // repeated names.
    list.push_back(Entry(world, Kind::RoadBlock, {"RoadBlock"}, 3));
    list.push_back(Entry(world, Kind::Helicopter, {"NewsHelicopter"}, 1));  // one, reused for every flight
    return list;
}

}  // namespace content
