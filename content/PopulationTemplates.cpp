/*
 * Registers a builder function under a template name for the traffic, trucks, cargo, hazards,
 * pick-ups and effects, then hands out the pool lists and spawn rules that refer to the same kinds
 * of object. Register has to come before MainPoolList, EnvironmentPoolList and
 * AddAnimatedObstacles, because these find the templates by name and a name that is not found is
 * left out without an error. A builder receives an empty root object and hangs the model, body,
 * collider and behaviours on it. The kind it writes into SpawnableObjectType matches the kind of
 * the pool entry that holds the template. DressRoadside stands apart: it builds its pieces
 * straight into a road block, without a template or a pool.
 */
#include "content/PopulationTemplates.h"

#include "content/CarTemplates.h"
#include "race/objects/BonusBehaviour.h"
#include "race/objects/BounceBehaviour.h"
#include "race/objects/EffectBehaviour.h"
#include "race/objects/ExplosionTriggerBehaviour.h"
#include "race/objects/GuardRailBehaviour.h"
#include "race/objects/KorvaneObject.h"
#include "race/objects/KorvaneObjectManager.h"
#include "race/objects/RoadWorkBehaviour.h"
#include "race/spawning/KorvaneSpawnManager.h"
#include "race/spawning/SpawnableObjectType.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/ChangeCarBehaviour.h"
#include "vehicles/OpponentKinematics.h"
#include "vehicles/TruckBehaviour.h"

#include "ui/framework/UITheme.h"

#include "faces/GameLayers.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <array>

namespace content {
namespace {

using engine::Color;
using engine::Vector3;
using Kind = KorvaneObjectsPool::ObjectType;
using Family = CarModelBuilder::Family;
using Part = engine::PrimitiveMesh::Part;
using Constraints = engine::Rigidbody::Constraints;

// The suffix is part of the traffic template names, so EnvironmentPoolList finds cars for these
// four and no others. With six models each, Register makes 24 traffic templates.
constexpr std::array<const char*, 4> kSuffixes = {"eu", "ny", "us", "as"};
// Used both to register the models and to collect them for a pool, so the two loops agree. Raising
// it also needs as many consecutive ids in each family, since BuildTraffic counts up from the
// family's first id.
constexpr int kTrafficModels = 6;
constexpr float kRoadsideX = 8.1f;  // just inside the road's edge, clear of a car in the outer lane
// Register and AddAnimatedObstacles both use this constant, so the lookup cannot drift from the
// registered name.
constexpr const char* kTumblingBin = "Trash_Tumbling";

// Europe is the fallback: it serves "eu" and also any suffix that is not listed here, so a new
// region needs a branch of its own or its cars will look European.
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

// Leaves the part's type at its default, which the callers count on being a box; Shape calls this
// and then replaces the type. The position is the centre of the part, so a piece standing on the
// road needs half its height as y.
Part Box(Vector3 at, Vector3 size, Color color, engine::Quaternion rotation = engine::Quaternion::Identity()) {
    Part part;
    part.position = at;
    part.scale = size;
    part.color = color;
    part.rotation = rotation;
    return part;
}

Part Shape(engine::PrimitiveType type, Vector3 at, Vector3 size, Color color,
           engine::Quaternion rotation = engine::Quaternion::Identity()) {
    Part part = Box(at, size, color, rotation);
    part.type = type;
    return part;
}

// One material shared by all the lit meshes here, made on the first call. The colours sit in the
// parts, so nothing needs a copy of its own, but a change to this material would show on every
// mesh that uses it.
std::shared_ptr<engine::Material> Lit() {
    static const auto material = std::make_shared<engine::Material>();
    return material;
}

// Makes a new material on each call, unlike Lit. Callers that build the same piece many times keep
// the result in a static, as the arrows and the truck's shadow do. Where the parts carry their own
// colours, white is passed.
std::shared_ptr<engine::Material> Unlit(Color color, bool transparent = false) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->lit = false;
    material->transparent = transparent;
    return material;
}

// Joins all the parts into one mesh on one child object, so they share a material and move as a
// whole. A piece that needs a second material, like the shield's bubble, or a movement of its own,
// like the barrier's lamp, must be a separate object.
void Mesh(engine::World& w, engine::Object& parent, const char* name, const std::vector<Part>& parts,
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
    // With the height and all rotation frozen, a knock can push the body along or across the road
    // but cannot lift it or tip it over.
    body.SetConstraints(Constraints::FreezePositionY | Constraints::FreezeRotation);
    auto& collider = root.AddComponent<engine::BoxCollider>(colliderSize);
    collider.SetCenter(colliderCenter);
}

// The indicator arrows: amber blocks at the rear corners, hidden until the car changes lanes.
void Arrows(engine::World& w, engine::Object& root, float halfWidth, float rearZ, float height) {
    // Built on the first call and then shared by the arrows of all the cars.
    static const auto amber = Unlit(Color::FromBytes(255, 235, 4));
    for (const auto& [name, side] : {std::pair{"arrow_left", -1.0f}, std::pair{"arrow_right", 1.0f}}) {
        engine::Object& arrow = w.CreateObject(name, &root);
        // The car's origin is on its centre line, so a car 1.8 m wide gets its arrows at x -0.9
        // and 0.9. The caller passes rearZ already negative, as the rear lies on the minus z side.
        arrow.GetTransform().SetLocalPosition({side * halfWidth, height, rearZ});
        arrow.GetTransform().SetLocalScale({0.35f, 0.18f, 0.12f});
        arrow.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Box), amber);
        arrow.SetActive(false);
    }
}

// Model, collider and arrows are all measured from the same look, so they stay in step when a look
// changes. The arrows sit at 70% of the body's height above the ground clearance: with a clearance
// of 0.2 and a body of 0.8 that is 0.2 + 0.56 = 0.76.
void BuildTraffic(engine::World& w, engine::Object& root, Family family, int index, int idBase) {
    const CarModelBuilder::CarLook look = CarModelBuilder::TrafficLook(family, index);
    CarModelBuilder::Build(w, root, look);
    DrivingBody(root, CarModelBuilder::ColliderSize(look), CarModelBuilder::ColliderCenter(look), 100.0f);
    Arrows(w, root, look.width * 0.5f, -look.length * 0.5f, look.groundClearance + look.bodyHeight * 0.7f);
    auto& car = root.AddComponent<OpponentKinematics>();
    // Holds only while the six ids of a family follow one another in OpponentId: index 3 gives the
    // family's first id plus 3.
    car.vehicleId = static_cast<OpponentKinematics::OpponentId>(idBase + index);
    root.AddComponent<SpawnableObjectType>().type = Kind::TrafficVehicle;
}

// The model ids of the first six cars of each family.
int IdBase(Family family) {
    // Europe leaves the switch for the last return, which also gives the function a result for a
    // value outside the four cases.
    switch (family) {
        case Family::Oriental: return static_cast<int>(OpponentKinematics::OpponentId::TrafficAsia1);
        case Family::Muscle: return static_cast<int>(OpponentKinematics::OpponentId::TrafficNy1);
        case Family::American: return static_cast<int>(OpponentKinematics::OpponentId::TrafficUs1);
        case Family::Europe: break;
    }
    return static_cast<int>(OpponentKinematics::OpponentId::TrafficEu1);
}

// ---- Carrier trucks -----------------------------------------------------------------------------------------------

// The truck's origin sits at the foot of its ramp, so the car reaches the ramp before the truck's body.
constexpr float kTruckLength = 13.0f;
// Bed, cab, ramp, shadow and collider all take their width from this one, so the truck can be
// widened here. The transform truck's trigger has a fixed width of 3.0 and would have to be
// widened by hand.
constexpr float kTruckWidth = 2.6f;

// The three types share one shape and differ in paint and in the kind they are pooled under. The
// transform type alone also gets the trigger over its bed and the handles of the five cargo
// templates.
void BuildTruck(engine::World& w, engine::Object& root, TruckBehaviour::TruckType type) {
    const Color paint = type == TruckBehaviour::TruckType::Turbo       ? Color::FromBytes(215, 35, 30)
                        : type == TruckBehaviour::TruckType::Transform ? Color::FromBytes(250, 170, 20)
                                                                        : Color::FromBytes(40, 110, 200);
    const Color steel = Color::FromBytes(150, 155, 160);
    const Color dark = Color::FromBytes(30, 30, 34);
    const Color tyre = Color::FromBytes(22, 22, 22);
    // Half the width places the side pieces: a rail 0.16 wide centred at -1.3 + 0.08 = -1.22 has
    // its outer face at -1.3, flush with the bed.
    const float half = kTruckWidth * 0.5f;
    // The windscreen and grille reach z 11.945 while the cab's front is at 10.6 + 1.3 = 11.9, and
    // the dark skirt is slightly wider and longer than the cab. Keep such small offsets: faces
    // lying in the same plane would flicker.
    std::vector<Part> parts = {
        // the trailer's bed and side rails
        Box({0.0f, 1.35f, 5.0f}, {kTruckWidth, 0.3f, 8.0f}, steel),
        Box({-half + 0.08f, 1.65f, 5.0f}, {0.16f, 0.3f, 8.0f}, paint),
        Box({half - 0.08f, 1.65f, 5.0f}, {0.16f, 0.3f, 8.0f}, paint),
        // the cab: a tall box with a dark windscreen and a grille
        Box({0.0f, 2.0f, 10.6f}, {kTruckWidth, 2.6f, 2.6f}, paint),
        Box({0.0f, 2.6f, 11.92f}, {kTruckWidth - 0.3f, 0.9f, 0.05f}, dark),
        Box({0.0f, 1.2f, 11.92f}, {kTruckWidth - 0.6f, 0.6f, 0.05f}, steel),
        Box({0.0f, 0.95f, 10.6f}, {kTruckWidth + 0.02f, 0.5f, 2.7f}, dark),
    };
    // The ramp: a tilted plate from the road up to the bed, with yellow and black chevrons.
    const engine::Quaternion tilt = engine::Quaternion::Euler({-20.0f, 0.0f, 0.0f});
    // At 20 degrees the 4.1 m plate rises 4.1 * 0.342 = 1.4 m: its lower end is at about y 0.02, z
    // -1.98 and its upper end at about y 1.42, z 1.88. The upper end overlaps the bed, which
    // starts at z 1.0 and has its top at 1.5, so no gap shows.
    parts.push_back(Box({0.0f, 0.72f, -0.05f}, {kTruckWidth - 0.2f, 0.12f, 4.1f}, Color::FromBytes(120, 124, 128), tilt));
    for (int i = 0; i < 4; ++i) {
        // Distance along the ramp from its centre: -1.6, -0.6, 0.4 and 1.4.
        const float t = -1.6f + static_cast<float>(i);
        const Color stripe = i % 2 == 0 ? Color::FromBytes(255, 215, 0) : dark;
        // 0.342 and 0.94 are the sine and cosine of the 20 degree tilt, so they must change with
        // it. The last stripe, t = 1.4, lands at y 0.72 + 0.48 + 0.07 = 1.27 and z -0.05 + 1.32 =
        // 1.27. The extra 0.07 lifts it out of the plate, which is 0.06 thick on each side of its
        // middle.
        parts.push_back(Box({0.0f, 0.72f + t * 0.342f + 0.07f, -0.05f + t * 0.94f}, {kTruckWidth - 0.3f, 0.03f, 0.5f}, stripe, tilt));
    }
    for (float z : {2.2f, 3.4f, 7.8f, 10.8f}) {
        for (float x : {-half + 0.2f, half - 0.2f}) {
            // A cylinder stands along y, so the quarter turn about z lays it on its side with the
            // axle across the truck. The centre is at half of the 1.1 diameter, which puts the
            // tyre on the road.
            parts.push_back(Shape(engine::PrimitiveType::Cylinder, {x, 0.55f, z}, {1.1f, 0.4f, 1.1f}, tyre,
                                  engine::Quaternion::Euler({0.0f, 0.0f, 90.0f})));
        }
    }
    Mesh(w, root, "Truck", parts, Lit());
    static const auto shadow = Unlit(Color::FromBytes(0, 0, 0, 110), true);
    engine::Object& blob = w.CreateObject("veh_shadow", &root);
    // Slightly above the road, so that the two flat surfaces do not fight for the same depth.
    blob.GetTransform().SetLocalPosition({0.0f, 0.02f, 5.0f});
    blob.GetTransform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // The quad was turned flat by 90 degrees about x, so its y scale now runs along the truck.
    // Centred at z 5, the 13 m reach from -1.5 to 11.5, under ramp and cab alike.
    blob.GetTransform().SetLocalScale({kTruckWidth + 0.6f, kTruckLength, 1.0f});
    blob.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Quad), shadow);
    engine::Object& place = w.CreateObject("carPlaceholder", &root);
    // 1.5 is the top of the bed: its centre at 1.35 plus half of its 0.3 thickness.
    place.GetTransform().SetLocalPosition({0.0f, 1.5f, 5.5f});

    // The solid box runs from z 2 to 12 and from the road up to 3.3, so the ramp, which ends at
    // about z 1.88, stays outside it. Moving the box back would make a car hit the truck before it
    // could climb.
    DrivingBody(root, {kTruckWidth, 3.3f, 10.0f}, {0.0f, 1.65f, 7.0f}, 100.0f);
    auto& car = root.AddComponent<OpponentKinematics>();
    car.isTruck = true;
    auto& truck = root.AddComponent<TruckBehaviour>();
    truck.truckType = type;
    if (type == TruckBehaviour::TruckType::Transform) {
        // The ramp's trigger over the truck's bed, where the car climbing the ramp passes. A body of its own
        // (moved with the truck) keeps its contacts from reaching the truck's own components.
        engine::Object& ramp = w.CreateObject(TruckBehaviour::kChangeCarTrigger, &root);
        ramp.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
        ramp.GetTransform().SetLocalPosition({0.0f, 2.5f, 6.0f});
        // Centred at y 2.5 and z 6, the trigger covers the road up to 5 m and z 2 to 10, and is
        // 0.2 m wider than the truck on each side, so a car that climbs off-centre still touches
        // it.
        ramp.AddComponent<engine::BoxCollider>(engine::Vector3{3.0f, 5.0f, 8.0f}).SetIsTrigger(true);
        ramp.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        ramp.AddComponent<ChangeCarBehaviour>();
        // The five cargo templates have to be registered before a transform truck is built, as the
        // lookups are used without a check. Register adds them ahead of the trucks for this
        // reason; keep that order.
        truck.bigFootRef = w.Template("Cargo_Bigfoot")->GetHandle();
        truck.tankRef = w.Template("Cargo_Tank")->GetHandle();
        truck.firetruckRef = w.Template("Cargo_Firetruck")->GetHandle();
        truck.ufoRef = w.Template("Cargo_Ufo")->GetHandle();
        truck.planeRef = w.Template("Cargo_Plane")->GetHandle();
    }
    // The kind must be the one MainPoolList gives for this truck's template. Anything that is
    // neither turbo nor transform counts as normal, as it does for the paint above.
    const Kind kind = type == TruckBehaviour::TruckType::Turbo       ? Kind::TruckTurbo
                      : type == TruckBehaviour::TruckType::Transform ? Kind::TruckTransform
                                                                      : Kind::TruckNormal;
    root.AddComponent<SpawnableObjectType>().type = kind;
}

// The special vehicles a transform truck carries, as models only: the same models the player then drives.
void BuildCargo(engine::World& w, engine::Object& root, KorvaneSpawnManager::TrasformType type) {
    using T = KorvaneSpawnManager::TrasformType;
    using C = gamedata::CarId;
    // Plane is the fallback of the chain, so a new cargo type without its own line here would be
    // built as a plane.
    const C car = type == T::Bigfoot ? C::Bigfoot
                  : type == T::Tank ? C::Tank
                  : type == T::Firetruck ? C::Firetruck
                  : type == T::Ufo ? C::Ufo
                                   : C::Plane;
    // The same child name for all five cargoes, so that the model can be found without knowing
    // which vehicle it is.
    CarModelBuilder::BuildSpecialModel(w, root, car).SetName("Model");
}

// ---- Road hazards ------------------------------------------------------------------------------------------------

// A still piece: a body moved by code only, so the spawner can take it off the road by distance too.
void StillBody(engine::Object& root, Vector3 triggerSize, Vector3 triggerCenter) {
    root.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    // Being kinematic, the piece is not pushed by forces or contacts, and the trigger below
    // reports a car's touch without stopping it.
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    auto& trigger = root.AddComponent<engine::BoxCollider>(triggerSize);
    trigger.SetCenter(triggerCenter);
    trigger.SetIsTrigger(true);
}

// A road-work barrier: a red and white striped board on two legs, with a cone each side.
void BuildRoadWork(engine::World& w, engine::Object& root) {
    const Color red = Color::FromBytes(220, 30, 30);
    const Color white = Color::FromBytes(245, 245, 245);
    const Color orange = Color::FromBytes(255, 120, 0);
    std::vector<Part> parts;
    for (int i = 0; i < 6; ++i) {
        // Six panels of 0.5 m with centres from -1.25 to 1.25 meet edge to edge and fill -1.5 to
        // 1.5, the same 3 m that the trigger covers.
        const float x = -1.25f + 0.5f * static_cast<float>(i);
        parts.push_back(Box({x, 0.95f, 0.0f}, {0.5f, 0.42f, 0.08f}, i % 2 == 0 ? red : white));
        // The lower row takes the opposite colours, which gives the board its chequered look.
        parts.push_back(Box({x, 0.45f, 0.0f}, {0.5f, 0.2f, 0.08f}, i % 2 == 0 ? white : red));
    }
    for (float x : {-1.2f, 1.2f}) {
        parts.push_back(Box({x, 0.5f, 0.0f}, {0.1f, 1.0f, 0.1f}, Color::FromBytes(90, 90, 90)));
        parts.push_back(Box({x, 0.04f, 0.0f}, {0.2f, 0.08f, 0.7f}, Color::FromBytes(60, 60, 60)));
        // 1.2 * 1.35 = 1.62 puts the cones just past the ends of the board.
        parts.push_back(Shape(engine::PrimitiveType::Cylinder, {x * 1.35f, 0.4f, 0.6f}, {0.4f, 0.8f, 0.4f}, orange));
        parts.push_back(Shape(engine::PrimitiveType::Cylinder, {x * 1.35f, 0.45f, 0.6f}, {0.42f, 0.14f, 0.42f}, white));
    }
    Mesh(w, root, "Barrier", parts, Lit());
    // A warning lamp hopping on the board.
    engine::Object& lamp = w.CreateObject("Lamp", &root);
    // An object of its own because it moves while the barrier stands still. The sphere's radius is
    // 0.13, so its lowest point is at 1.17, just above the board's top edge at 1.16.
    lamp.GetTransform().SetLocalPosition({0.0f, 1.3f, 0.0f});
    lamp.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveMesh::Compound(std::vector<Part>{Shape(engine::PrimitiveType::Sphere, {}, {0.26f, 0.26f, 0.26f}, orange)}),
        Unlit(Color::White()));
    lamp.AddComponent<BounceBehaviour>();
    // The trigger reaches from z -0.4 to 0.4 and so covers the board; the cones begin at z 0.4 and
    // are for show.
    StillBody(root, {3.0f, 1.6f, 0.8f}, {0.0f, 0.8f, 0.0f});
    root.AddComponent<RoadWorkBehaviour>();
    root.AddComponent<SpawnableObjectType>().type = Kind::RoadWork;
}

// The central mud: a brown strip in the centre lane between low guard rails. Central pieces are laid
// turned round, one every 49 m, so each covers the 49 m ahead of where it is placed.
void BuildGuardRail(engine::World& w, engine::Object& root, Kind kind) {
    // The 49 m of a central piece must equal the distance at which such pieces are laid: shorter
    // would leave gaps in the mud, longer would make neighbours overlap.
    const float length = kind == Kind::CentralGuardRail ? 49.0f : kind == Kind::StartGuardRail ? 24.0f : 6.0f;
    const float sign = kind == Kind::StartGuardRail ? 1.0f : -1.0f;  // the start piece is laid unturned
    // Puts one end of the piece at its origin. A central piece has its middle at -24.5 and runs
    // from 0 to -49; the start piece has it at 12 and runs from 0 to 24.
    const float mid = sign * length * 0.5f;
    const Color mud = Color::FromBytes(105, 72, 40);
    const Color wet = Color::FromBytes(80, 55, 30);
    const Color rail = Color::FromBytes(200, 205, 210);
    std::vector<Part> parts = {Box({0.0f, 0.02f, mid}, {2.6f, 0.03f, length}, mud)};
    // The division is cut down to a whole number: 12 wet patches for 49 m, 6 for 24 m and 1 for 6
    // m. They start 2 m in and follow every 4 m, so the last of a central piece is at -46, still
    // on the mud.
    for (int i = 0; i < static_cast<int>(length / 4.0f); ++i) {
        const float z = sign * (2.0f + 4.0f * static_cast<float>(i));
        // i % 3 - 1 goes -1, 0, 1 and round again, so the patches step from left to centre to
        // right. Their top is at 0.05 and the mud's at 0.035, which keeps them visible.
        parts.push_back(Box({(i % 3 - 1) * 0.6f, 0.04f, z}, {0.9f, 0.02f, 1.6f}, wet));
    }
    for (float x : {-1.45f, 1.45f}) {
        parts.push_back(Box({x, 0.55f, mid}, {0.12f, 0.28f, length}, rail));
        // The comparison includes the end, to give a post at the origin as well: 24 m has 5 posts,
        // from 0 to 24, and 49 m has 9, the last at 48.
        for (int i = 0; i <= static_cast<int>(length / 6.0f); ++i) {
            parts.push_back(Box({x, 0.3f, sign * 6.0f * static_cast<float>(i)}, {0.1f, 0.6f, 0.1f}, Color::FromBytes(120, 120, 120)));
        }
    }
    Mesh(w, root, "Mud", parts, Lit());
    // As wide as the mud, 1.3 m to either side, so the rails at 1.45 lie just outside the trigger.
    StillBody(root, {2.6f, 2.0f, length}, {0.0f, 1.0f, mid});
    root.AddComponent<GuardRailBehaviour>().guardrailType = kind;
    root.AddComponent<SpawnableObjectType>().type = kind;
}

// ---- Pick-ups ----------------------------------------------------------------------------------------------------

// A pick-up rolls on its own body and is collected through its trigger.
void BonusBody(engine::Object& root, float radius) {
    root.SetLayer(GameLayers::kBonus);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(1.0f);
    body.SetUseGravity(false);
    body.SetConstraints(Constraints::FreezeRotation);
    // Centred 1 m up, a radius of 1.1 reaches from just below the road to 2.1 m, so cars of any
    // usual height pass through it.
    auto& trigger = root.AddComponent<engine::SphereCollider>(radius);
    trigger.SetCenter({0.0f, 1.0f, 0.0f});
    trigger.SetIsTrigger(true);
}

// The last step of the five pick-up builders: adds the body and trigger, then the behaviour with
// its values, then the kind for the pool. Coins is zero for the pick-ups that are not money, and
// bob is zero for the coins, which turn without moving up and down.
BonusBehaviour& Bonus(engine::Object& root, Kind kind, float radius, int coins, float spin, float bob) {
    BonusBody(root, radius);
    auto& bonus = root.AddComponent<BonusBehaviour>();
    bonus.bonusType = kind;
    bonus.coinsGiven = coins;
    bonus.rotationSpeed = spin;
    bonus.verticalSpeed = bob;
    root.AddComponent<SpawnableObjectType>().type = kind;
    return bonus;
}

// The visual of a pick-up, turning with the pick-up about the vertical axis through its centre.
engine::Object& Visual(engine::World& w, engine::Object& root, float height) {
    engine::Object& visual = w.CreateObject("Visual", &root);
    visual.GetTransform().SetLocalPosition({0.0f, height, 0.0f});
    return visual;
}

const engine::Quaternion kUpright = engine::Quaternion::Euler({90.0f, 0.0f, 0.0f});  // a disc facing the car

void BuildCoin(engine::World& w, engine::Object& root, bool big) {
    // Scales the coin's face but not its thickness, so a big coin is 0.9 * 1.6 = 1.44 across and
    // as thin as a small one. The trigger radius is the same for both.
    const float s = big ? 1.6f : 1.0f;
    engine::Object& visual = Visual(w, root, 1.0f);
    const Color gold = Color::FromBytes(255, 200, 30);
    const Color rim = Color::FromBytes(215, 150, 10);
    // Rim, gold disc and centre bar are 0.14, 0.17 and 0.19 thick, so each stands a little proud
    // of the one before on both faces and the coin reads the same from either side as it turns.
    Mesh(w, visual, "Coin",
         {Shape(engine::PrimitiveType::Cylinder, {}, {0.9f * s, 0.14f, 0.9f * s}, rim, kUpright),
          Shape(engine::PrimitiveType::Cylinder, {}, {0.72f * s, 0.17f, 0.72f * s}, gold, kUpright),
          Box({0.0f, 0.0f, 0.0f}, {0.14f * s, 0.42f * s, 0.19f}, rim)},
         Unlit(Color::White()));
    Bonus(root, big ? Kind::BonusMoneyBig : Kind::BonusMoney, 1.1f, big ? 5 : 1, 180.0f, 0.0f);
}

// A lightning bolt: two slanted strokes joined by a jog, yellow on a blue rim that shows round its edges as it
// turns.
void BuildBolt(engine::World& w, engine::Object& root) {
    engine::Object& visual = Visual(w, root, 1.2f);
    const Color blue = Color::FromBytes(40, 120, 230);
    const Color yellow = Color::FromBytes(255, 225, 40);
    // The upper stroke runs down to the left, the jog back to the right and the lower stroke down to the left
    // again, to a point.
    const engine::Quaternion slant = engine::Quaternion::Euler({0.0f, 0.0f, -25.0f});
    struct Stroke {
        engine::Vector3 center;
        engine::Vector3 size;
        engine::Quaternion turn;
    };
    // The upper stroke runs from about (0.25, 0.90) to (-0.15, 0.05) and the lower from about
    // (0.19, 0.04) to (-0.25, -0.90). The jog, from x -0.28 to 0.34, bridges the two ends. The z
    // sizes stay at zero because the loops below set the depth.
    const Stroke strokes[] = {{{0.05f, 0.475f, 0.0f}, {0.34f, 0.94f, 0.0f}, slant},
                              {{0.03f, 0.05f, 0.0f}, {0.62f, 0.22f, 0.0f}, engine::Quaternion::Identity()},
                              {{-0.03f, -0.43f, 0.0f}, {0.24f, 1.04f, 0.0f}, slant}};
    std::vector<Part> parts;
    for (const Stroke& stroke : strokes) {
        // 0.14 more in width and height gives a rim of 0.07 all round.
        parts.push_back(Box(stroke.center, {stroke.size.x + 0.14f, stroke.size.y + 0.14f, 0.16f}, blue, stroke.turn));
    }
    for (const Stroke& stroke : strokes) {
        // Deeper than the blue, 0.24 against 0.16, so yellow wins on both faces even where the rim
        // of one stroke crosses the next stroke.
        parts.push_back(Box(stroke.center, {stroke.size.x, stroke.size.y, 0.24f}, yellow, stroke.turn));
    }
    Mesh(w, visual, "Bolt", parts, Unlit(Color::White()));
    Bonus(root, Kind::BonusTurbo, 1.2f, 0, 120.0f, 4.0f);
}

void BuildMagnet(engine::World& w, engine::Object& root) {
    engine::Object& visual = Visual(w, root, 1.2f);
    const Color red = Color::FromBytes(225, 40, 40);
    const Color steel = Color::FromBytes(220, 225, 230);
    // A U with its opening upward: the base and both arms end at x 0.45 on either side, and the
    // steel tips start at y 0.32, just inside the arms' top at 0.325, so no gap shows.
    Mesh(w, visual, "Magnet",
         {Box({0.0f, -0.3f, 0.0f}, {0.9f, 0.25f, 0.25f}, red), Box({-0.34f, 0.05f, 0.0f}, {0.22f, 0.55f, 0.25f}, red),
          Box({0.34f, 0.05f, 0.0f}, {0.22f, 0.55f, 0.25f}, red), Box({-0.34f, 0.42f, 0.0f}, {0.22f, 0.2f, 0.26f}, steel),
          Box({0.34f, 0.42f, 0.0f}, {0.22f, 0.2f, 0.26f}, steel)},
         Lit());
    Bonus(root, Kind::BonusMagnet, 1.2f, 0, 90.0f, 4.0f);
}

void BuildShield(engine::World& w, engine::Object& root) {
    engine::Object& visual = Visual(w, root, 1.2f);
    Mesh(w, visual, "Core", {Shape(engine::PrimitiveType::Sphere, {}, {0.55f, 0.55f, 0.55f}, Color::FromBytes(80, 255, 160))},
         Unlit(Color::White()));
    // A separate mesh because the bubble needs a see-through material while the core inside it
    // stays solid.
    Mesh(w, visual, "Bubble", {Shape(engine::PrimitiveType::Sphere, {}, {1.4f, 1.4f, 1.4f}, Color::White())},
         Unlit(Color::FromBytes(120, 220, 255, 90), true));
    Bonus(root, Kind::BonusShield, 1.2f, 0, 60.0f, 4.0f);
}

void BuildClock(engine::World& w, engine::Object& root) {
    engine::Object& visual = Visual(w, root, 1.2f);
    // The white face is moved 0.03 towards minus z and the hands further still, so the dial shows
    // on that side: rim to -0.08, face to -0.11, hands to -0.14. Seen from behind, the clock is
    // plain blue.
    Mesh(w, visual, "Clock",
         {Shape(engine::PrimitiveType::Cylinder, {}, {1.0f, 0.16f, 1.0f}, Color::FromBytes(40, 120, 230), kUpright),
          Shape(engine::PrimitiveType::Cylinder, {0.0f, 0.0f, -0.03f}, {0.82f, 0.16f, 0.82f}, Color::White(), kUpright),
          Box({0.0f, 0.16f, -0.12f}, {0.06f, 0.34f, 0.04f}, Color::FromBytes(20, 20, 20)),
          Box({0.11f, 0.0f, -0.12f}, {0.24f, 0.06f, 0.04f}, Color::FromBytes(20, 20, 20))},
         Unlit(Color::White()));
    Bonus(root, Kind::BonusTime, 1.2f, 0, 90.0f, 4.0f);
}

// ---- Roadside pieces -----------------------------------------------------------------------------------------------

std::vector<Part> BinParts(Color body) {
    const Color rim = Color::FromBytes(40, 40, 40);
    return {Shape(engine::PrimitiveType::Cylinder, {0.0f, 0.45f, 0.0f}, {0.7f, 0.9f, 0.7f}, body),
            Shape(engine::PrimitiveType::Cylinder, {0.0f, 0.88f, 0.0f}, {0.76f, 0.06f, 0.76f}, rim)};
}

// The standing bin of DressRoadside and the tumbling one share this colour and BinParts, so they
// look alike.
const Color kBinGreen = Color::FromBytes(40, 120, 60);

// A bin knocked over: it tips onto its side away from the road while its lid flies off.
void BuildTumblingBin(engine::World& w, engine::Object& root) {
    using engine::AnimationCurve;
    // The names "Body" and "Lid" are the paths the clip's curves use to find these objects; rename
    // them together with the curves.
    engine::Object& body = w.CreateObject("Body", &root);
    body.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(BinParts(kBinGreen)), Lit());
    engine::Object& lid = w.CreateObject("Lid", &root);
    lid.GetTransform().SetLocalPosition({0.0f, 0.95f, 0.0f});
    lid.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveMesh::Compound(std::vector<Part>{Shape(engine::PrimitiveType::Cylinder, {}, {0.8f, 0.08f, 0.8f}, Color::FromBytes(30, 90, 45))}),
        Lit());
    // ClampForever holds the last pose, so the bin stays down instead of springing upright when
    // the clip ends.
    engine::AnimationClip tumble("Tumble", engine::AnimationClip::WrapMode::ClampForever);
    // The bin falls towards its own plus x side. That is why DressRoadside turns a bin on the left
    // of the road half round: its plus x then points away from the road too.
    tumble.SetCurve("Body", "localEulerAngles.z", AnimationCurve::Smooth({{0.0f, 0.0f}, {0.45f, -86.0f}}));
    tumble.SetCurve("Body", "localPosition.x", AnimationCurve::Smooth({{0.0f, 0.0f}, {0.45f, 0.5f}}));
    tumble.SetCurve("Lid", "localPosition.x", AnimationCurve::Linear({{0.0f, 0.0f}, {0.8f, 2.4f}}));
    // Starts at 0.95, the lid's resting height, so there is no jump in the first frame. It climbs
    // to 2.6 at 0.35 s and comes down to 0.05, about half the lid's thickness above the road, at
    // 0.8 s, when the sideways flight ends as well.
    tumble.SetCurve("Lid", "localPosition.y", AnimationCurve::Smooth({{0.0f, 0.95f}, {0.35f, 2.6f}, {0.8f, 0.05f}}));
    // 420 degrees is one whole turn and 60 degrees more.
    tumble.SetCurve("Lid", "localEulerAngles.x", AnimationCurve::Linear({{0.0f, 0.0f}, {0.8f, 420.0f}}));
    root.AddComponent<engine::Animation>().AddClip(std::move(tumble));
}

// ---- Effects -----------------------------------------------------------------------------------------------------

engine::ParticleSystemSettings Burst(Color color, float speed, float size, int count, float lifetime, float duration) {
    // Settings for an effect that plays once and waits to be started. The caller gives the number
    // of particles and the rate is worked out from it.
    engine::ParticleSystemSettings s;
    s.duration = duration;
    s.loop = false;
    s.playOnAwake = false;
    s.startLifetime = lifetime;
    s.startSpeed = speed;
    s.startSize = size;
    s.startColor = color;
    // Spreads the particles over the duration, which must not be zero: 40 in 0.2 s is a rate of
    // 200 a second. The same count is the limit below, so rounding in the emission cannot add
    // extra ones.
    s.emissionRate = static_cast<float>(count) / duration;
    s.maxParticles = count;
    s.shape = engine::ParticleShape::Sphere;
    s.shapeRadius = 0.4f;
    return s;
}

// One burst of the reward screens' fireworks, drawn on the screens' layer in front of every screen: the
// shell (whose start size the fireworks manager draws anew for each burst) emits nothing itself; its three
// rings of sparks, gold, coral and sky blue, burst at once when it plays and fall a little as they fade.
void BuildFireworksBurst(engine::World& w, engine::Object& root) {
    root.SetLayer(engine::PhysicsLayers::kUI);
    engine::ParticleSystemSettings shell;
    shell.loop = false;
    shell.playOnAwake = false;
    shell.duration = 0.1f;
    shell.emissionRate = 0.0f;
    shell.maxParticles = 0;
    root.AddComponent<engine::ParticleSystem>(shell).SetSortingLayerID(UITheme::kEffectLayer);
    struct Ring {
        const char* name;
        Color color;
        float speed;  // screen units a second
        int sparks;
    };
    // The different speeds pull the rings apart: with a lifetime of 1 s the sparks get about 3.2,
    // 2.3 and 1.5 units from the centre, gold outermost.
    static constexpr Ring kRings[] = {{"gold", Color::FromBytes(255, 214, 60), 3.2f, 40},
                                      {"coral", Color::FromBytes(255, 104, 120), 2.3f, 30},
                                      {"sky", Color::FromBytes(110, 210, 255), 1.5f, 20}};
    for (const Ring& ring : kRings) {
        engine::Object& object = w.CreateObject(ring.name, &root);
        object.SetLayer(engine::PhysicsLayers::kUI);
        engine::ParticleSystemSettings s;
        s.loop = false;
        s.playOnAwake = false;
        s.duration = 0.05f;
        // Such a short duration makes the sparks appear almost at once: 40 gold sparks in 0.05 s
        // is a rate of 800 a second.
        s.emissionRate = static_cast<float>(ring.sparks) / s.duration;
        s.maxParticles = ring.sparks;
        s.startLifetime = 1.0f;
        s.startSpeed = ring.speed;
        s.startSize = 0.08f;
        s.startColor = ring.color;
        s.gravityModifier = 0.1f;
        s.shape = engine::ParticleShape::Sphere;
        s.shapeRadius = 0.02f;
        // The sorting layer is set on each ring as well as on the shell, since each is a particle
        // system that is drawn by itself.
        object.AddComponent<engine::ParticleSystem>(s).SetSortingLayerID(UITheme::kEffectLayer);
    }
}

// An effect that places itself where it is asked for and goes back to its pool when its particles are done.
void RegisterEffect(engine::World& world, const std::string& name, Kind kind, engine::ParticleSystemSettings settings) {
    // The settings and the kind are captured by value because the builder is kept by the world and
    // can run after this function has returned.
    world.RegisterTemplate(name, [settings, kind](engine::World&, engine::Object& root) {
        root.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
        root.AddComponent<engine::ParticleSystem>(settings);
        root.AddComponent<EffectBehaviour>().effectType = kind;
    });
}

void RegisterEffects(engine::World& world) {
    RegisterEffect(world, "Fx_Explosion", Kind::Explosion, Burst(Color::FromBytes(255, 150, 40), 5.0f, 0.9f, 40, 0.6f, 0.2f));
    RegisterEffect(world, "Fx_CarExplosion", Kind::CarExplosion, Burst(Color::FromBytes(255, 110, 20), 7.0f, 1.4f, 70, 0.8f, 0.25f));
    engine::ParticleSystemSettings smoke = Burst(Color::FromBytes(70, 70, 70, 200), 1.5f, 1.6f, 30, 1.4f, 0.8f);
    // Negative gravity makes the smoke drift upward as it thins out.
    smoke.gravityModifier = -0.05f;
    RegisterEffect(world, "Fx_Smoke", Kind::Smoke, smoke);
    RegisterEffect(world, "Fx_Sparks", Kind::Sparks, Burst(Color::FromBytes(255, 230, 120), 9.0f, 0.15f, 40, 0.35f, 0.1f));
    RegisterEffect(world, "Fx_PickupCoins", Kind::PickupCoins, Burst(Color::FromBytes(255, 215, 40), 4.0f, 0.3f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupBolt", Kind::PickupBolt, Burst(Color::FromBytes(90, 200, 255), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupMagnet", Kind::PickupMagnet, Burst(Color::FromBytes(230, 60, 60), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_PickupShield", Kind::PickupShield, Burst(Color::FromBytes(120, 255, 170), 4.0f, 0.35f, 24, 0.4f, 0.1f));
    RegisterEffect(world, "Fx_WoodHit", Kind::WoodHitFx, Burst(Color::FromBytes(200, 150, 90), 5.0f, 0.3f, 30, 0.5f, 0.1f));
    // Registered directly, not through RegisterEffect: the fireworks have rings as children and a
    // layer of their own, and carry no EffectBehaviour. They are not in MainPoolList either.
    world.RegisterTemplate("Fx_Fireworks", BuildFireworksBurst);
    RegisterEffect(world, "Fx_AsphaltCrack", Kind::AsphaltCrack, Burst(Color::FromBytes(40, 40, 40), 2.0f, 0.6f, 20, 0.8f, 0.1f));
}

// ---- Checkpoint --------------------------------------------------------------------------------------------------

KorvaneObjectsPool::PoolData Entry(engine::World& world, Kind kind, std::initializer_list<std::string> names, int quantity) {
    // Builds one pool entry. The quantity counts copies of each template, not of the whole entry.
    KorvaneObjectsPool::PoolData entry;
    entry.objType = kind;
    entry.quantity = quantity;
    for (const std::string& name : names) {
        // A name without a template is passed over, so a misspelt name gives an entry with an
        // empty template list and no error here.
        if (engine::Object* templ = world.Template(name)) {
            entry.templates.push_back(templ->GetHandle());
        }
    }
    return entry;
}

}  // namespace

// The one place where these names are put together, used for registering and for looking up: "ny"
// and 3 give "Traffic_ny_3".
std::string PopulationTemplates::TrafficTemplate(const std::string& suffix, int index) {
    return "Traffic_" + suffix + "_" + std::to_string(index);
}

// Only names and builders are set down here, apart from what the world does with them. Add a new
// piece here first, and then in a pool list with the same name and kind.
void PopulationTemplates::Register(engine::World& world) {
    for (const char* suffix : kSuffixes) {
        const Family family = FamilyOf(suffix);
        for (int i = 0; i < kTrafficModels; ++i) {
            // Family and index are copied into the builder, as the loop variables are gone or
            // changed by the time a car is built.
            world.RegisterTemplate(TrafficTemplate(suffix, i), [family, i](engine::World& w, engine::Object& root) {
                BuildTraffic(w, root, family, i, IdBase(family));
            });
        }
    }
    using T = KorvaneSpawnManager::TrasformType;
    // Registered ahead of the trucks, because building the transform truck looks all five up by
    // these names.
    for (const auto& [name, type] : {std::pair{"Cargo_Bigfoot", T::Bigfoot}, std::pair{"Cargo_Tank", T::Tank},
                                     std::pair{"Cargo_Firetruck", T::Firetruck}, std::pair{"Cargo_Ufo", T::Ufo},
                                     std::pair{"Cargo_Plane", T::Plane}}) {
        world.RegisterTemplate(name, [type](engine::World& w, engine::Object& root) { BuildCargo(w, root, type); });
    }
    using Truck = TruckBehaviour::TruckType;
    world.RegisterTemplate("Truck_Normal", [](engine::World& w, engine::Object& root) { BuildTruck(w, root, Truck::Normal); });
    world.RegisterTemplate("Truck_Turbo", [](engine::World& w, engine::Object& root) { BuildTruck(w, root, Truck::Turbo); });
    world.RegisterTemplate("Truck_Transform",
                           [](engine::World& w, engine::Object& root) { BuildTruck(w, root, Truck::Transform); });
    world.RegisterTemplate("RoadWork", BuildRoadWork);
    // The three lengths of central mud share one builder; the kind alone decides length, direction
    // and pool.
    for (const auto& [name, kind] : {std::pair{"GuardRail_Start", Kind::StartGuardRail},
                                     std::pair{"GuardRail_Central", Kind::CentralGuardRail},
                                     std::pair{"GuardRail_End", Kind::EndGuardRail}}) {
        world.RegisterTemplate(name, [kind](engine::World& w, engine::Object& root) { BuildGuardRail(w, root, kind); });
    }
    world.RegisterTemplate("Bonus_Money", [](engine::World& w, engine::Object& root) { BuildCoin(w, root, false); });
    world.RegisterTemplate("Bonus_MoneyBig", [](engine::World& w, engine::Object& root) { BuildCoin(w, root, true); });
    world.RegisterTemplate("Bonus_Turbo", BuildBolt);
    world.RegisterTemplate("Bonus_Magnet", BuildMagnet);
    world.RegisterTemplate("Bonus_Shield", BuildShield);
    world.RegisterTemplate("Bonus_Time", BuildClock);
    world.RegisterTemplate(kTumblingBin, BuildTumblingBin);
    RegisterEffects(world);
}

// Call after Register. The quantities are how many copies the pool holds, so they should cover the
// most that can be on the road or on screen at one time.
std::vector<KorvaneObjectsPool::PoolData> PopulationTemplates::MainPoolList(engine::World& world) {
    std::vector<KorvaneObjectsPool::PoolData> list;
    // This name comes from CarTemplates, so the checkpoint's template must also be in the world
    // before this call, or the entry holds none.
    list.push_back(Entry(world, Kind::Checkpoint, {CarTemplates::kCheckpoint}, 2));
    list.push_back(Entry(world, Kind::TruckNormal, {"Truck_Normal"}, 3));
    list.push_back(Entry(world, Kind::TruckTurbo, {"Truck_Turbo"}, 3));
    list.push_back(Entry(world, Kind::TruckTransform, {"Truck_Transform"}, 2));
    list.push_back(Entry(world, Kind::RoadWork, {"RoadWork"}, 24));  // one every 14 m over the road ahead
    list.push_back(Entry(world, Kind::StartGuardRail, {"GuardRail_Start"}, 2));
    // Eight pieces of 49 m cover 392 m of road.
    list.push_back(Entry(world, Kind::CentralGuardRail, {"GuardRail_Central"}, 8));
    list.push_back(Entry(world, Kind::EndGuardRail, {"GuardRail_End"}, 2));
    list.push_back(Entry(world, Kind::BonusMoney, {"Bonus_Money"}, 28));  // autoplayed runs held 23 at most
    list.push_back(Entry(world, Kind::BonusMoneyBig, {"Bonus_MoneyBig"}, 24));  // road works announce with them
    list.push_back(Entry(world, Kind::BonusTurbo, {"Bonus_Turbo"}, 4));
    list.push_back(Entry(world, Kind::BonusMagnet, {"Bonus_Magnet"}, 2));
    list.push_back(Entry(world, Kind::BonusShield, {"Bonus_Shield"}, 2));
    list.push_back(Entry(world, Kind::BonusTime, {"Bonus_Time"}, 2));
    list.push_back(Entry(world, Kind::Explosion, {"Fx_Explosion"}, 12));  // a crash burst held 11
    list.push_back(Entry(world, Kind::CarExplosion, {"Fx_CarExplosion"}, 8));
    list.push_back(Entry(world, Kind::Smoke, {"Fx_Smoke"}, 16));  // a crash burst held 15
    list.push_back(Entry(world, Kind::Sparks, {"Fx_Sparks"}, 10));  // a crash burst held 9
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
    // All six models go into a single entry under one kind. A suffix outside the four known ones
    // still returns that entry, but with no templates in it.
    KorvaneObjectsPool::PoolData traffic;
    traffic.objType = Kind::TrafficVehicle;
    traffic.quantity = 8;  // per model: 48 cars, more than the road holds even in a turbo
    for (int i = 0; i < kTrafficModels; ++i) {
        if (engine::Object* templ = world.Template(TrafficTemplate(suffix, i))) {
            traffic.templates.push_back(templ->GetHandle());
        }
    }
    return {traffic};
}

std::vector<SpawnableObjectClass> PopulationTemplates::SpawnRules() {
    // Guard rails, road works and effects have pools but no rule in this list.
    std::vector<SpawnableObjectClass> rules;
    rules.emplace_back(Kind::Checkpoint, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::TrafficVehicle, 10, 0.0f, 0.0f, 0.0f, 0.0f);
    // Trucks keep the scene's spacings; a transform truck is never dropped and waits out a special event.
    rules.emplace_back(Kind::TruckTransform, 0, 1900.0f, 2800.0f, 1900.0f, 2800.0f);
    // back() is the rule added last, so these flags must stay directly below their own
    // emplace_back; a rule slipped in between would take them instead.
    rules.back().alwaysSpawn = true;
    rules.back().avoidSpecialEvents = true;
    // The spacings grow with the truck's worth: 700 to 1000 for a normal truck, 1100 to 1600 for a
    // turbo and 1900 to 2800 for a transform truck.
    rules.emplace_back(Kind::TruckTurbo, 1, 1100.0f, 1600.0f, 1100.0f, 1600.0f);
    rules.emplace_back(Kind::TruckNormal, 1, 700.0f, 1000.0f, 700.0f, 1000.0f);
    rules.emplace_back(Kind::BonusMagnet, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::BonusShield, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::BonusTime, 2, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::BonusTurbo, 3, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::BonusMoneyBig, 5, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.emplace_back(Kind::BonusMoney, 6, 0.0f, 0.0f, 0.0f, 0.0f);
    rules.back().avoidSpecialEvents = true;  // a turbo fills the road with traffic to smash, not with coins
    return rules;
}

void PopulationTemplates::DressRoadside(engine::World& world, engine::Object& block, float length, bool binOnTheRight) {
    // A bin at one edge of the road and a sign post at the other, where a car pushed off its lane strikes
    // them (few pieces: every one is a trigger the physics follows).
    const float binSide = binOnTheRight ? 1.0f : -1.0f;
    engine::Object& bin = world.CreateObject("Bin", &block);
    // The sign picks the edge and the length sets the distance along the block: for a 100 m block
    // with the bin on the right, the bin is at x 8.1, z 60 and the post at x -8.1, z 30.
    bin.GetTransform().SetLocalPosition({binSide * kRoadsideX, 0.0f, length * 0.6f});
    bin.GetTransform().SetLocalEulerAngles({0.0f, binOnTheRight ? 0.0f : 180.0f, 0.0f});  // tips away from the road
    bin.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    bin.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Compound(BinParts(kBinGreen)), Lit());
    auto& trigger = bin.AddComponent<engine::BoxCollider>(Vector3{0.8f, 1.0f, 0.8f});
    // Box centres are measured from the object's origin at road level, so half the height of 1.0
    // stands the trigger on the ground.
    trigger.SetCenter({0.0f, 0.5f, 0.0f});
    trigger.SetIsTrigger(true);
    bin.AddComponent<KorvaneObject>();

    engine::Object& post = world.CreateObject("SignPost", &block);
    post.GetTransform().SetLocalPosition({-binSide * kRoadsideX, 0.0f, length * 0.3f});
    post.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    // The post ends at 2.2 and the board starts at 2.0, so they overlap and look joined.
    post.AddComponent<engine::MeshRenderer>(
        engine::PrimitiveMesh::Compound(std::vector<Part>{Box({0.0f, 1.1f, 0.0f}, {0.12f, 2.2f, 0.12f}, Color::FromBytes(150, 150, 155)),
                                         Box({0.0f, 2.3f, 0.0f}, {0.9f, 0.6f, 0.06f}, Color::FromBytes(30, 110, 200))}),
        Lit());
    // Follows the post and not the board: 0.3 m wide against the board's 0.9, so passing under the
    // edge of the sign does not count as a hit.
    auto& postTrigger = post.AddComponent<engine::BoxCollider>(Vector3{0.3f, 2.4f, 0.3f});
    postTrigger.SetCenter({0.0f, 1.2f, 0.0f});
    postTrigger.SetIsTrigger(true);
    post.AddComponent<ExplosionTriggerBehaviour>();
}

void PopulationTemplates::AddAnimatedObstacles(engine::World& world, engine::Object& track) {
    // Without the tumbling bin's template the entry is still added, but its handle stays unset, so
    // call this after Register.
    KorvaneObjectManager::AnimatedObstacle bins;
    bins.type = KorvaneObject::ObjectType::Trash;
    if (engine::Object* templ = world.Template(kTumblingBin)) {
        bins.templ = templ->GetHandle();
    }
    bins.cacheSize = 3;
    // Adds a manager to the track on each call, so call it once for a track.
    track.AddComponent<KorvaneObjectManager>().animatedObstacles.push_back(bins);
}

}  // namespace content
