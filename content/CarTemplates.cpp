/*
 * Registers by name the builders that assemble the player's vehicles, their particle effects and
 * the checkpoint gate. Register is the way in: it puts the effects in first, then the garage cars,
 * the special vehicles and the checkpoint. Both vehicle builders first create the visible model
 * under the root and then call BuildDriving, which adds the shared driving components and looks up
 * parts of that model and the effect templates by name. What sets a vehicle apart is added after
 * that. Objects refer to one another through handles, and a part that is not found is mostly
 * skipped rather than treated as an error.
 */
#include "content/CarTemplates.h"

#include "race/gameplay/CheckpointTrigger.h"
#include "race/road/NeverendingPlayer.h"
#include "vehicles/BigfootRotation.h"
#include "vehicles/CarModelBuilder.h"
#include "vehicles/FiretruckBehaviour.h"
#include "vehicles/FlyingBehaviour.h"
#include "vehicles/PlaneBehaviour.h"
#include "vehicles/PlaneShadowScaling.h"
#include "vehicles/PlayerDraft.h"
#include "vehicles/PlayerFx.h"
#include "vehicles/PlayerGameData.h"
#include "vehicles/PlayerInputs.h"
#include "vehicles/PlayerKinematics.h"
#include "vehicles/PlayerShadow.h"
#include "vehicles/PlayerSounds.h"
#include "vehicles/PlayerTurretRotation.h"
#include "vehicles/TankAreaBehaviour.h"
#include "vehicles/TankBehaviour.h"
#include "vehicles/UfoBehaviour.h"
#include "vehicles/UfoTrigger.h"
#include "vehicles/PlayerWheelsRotation.h"

#include "data/KorvaneDataLoader.h"
#include "faces/GameLayers.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <array>
#include <string>

namespace content {
namespace {

using engine::Color;
using Effect = PlayerFx::Effect;

// Each call makes a new material. A caller that wants several renderers to share one has to keep
// it, as BuildCar does with its static glow.
std::shared_ptr<engine::Material> Translucent(Color color) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->transparent = true;
    material->lit = false;
    return material;
}

std::shared_ptr<engine::Material> Solid(Color color) {
    auto material = std::make_shared<engine::Material>();
    material->color = color;
    material->lit = false;
    return material;
}

// A particle effect object: settings, stopped until the car switches it on.
engine::ParticleSystem& Particles(engine::World& w, engine::Object& parent, const char* name,
                                  const engine::ParticleSystemSettings& settings, float pitchDegrees = 0.0f) {
    engine::Object& object = w.CreateObject(name, &parent);
    // The pitch is only a starting rotation. A caller that sets the local angles on the returned
    // system replaces it entirely, as the backward-facing trails do.
    object.GetTransform().SetLocalEulerAngles({pitchDegrees, 0.0f, 0.0f});
    auto& system = object.AddComponent<engine::ParticleSystem>(settings);
    return system;
}

// Common settings for the effects here; callers adjust the returned copy where they need more,
// such as another shape. speed times lifetime gives the rough reach: 9 * 0.22 is about 2 units for
// RearTurboBoost.
engine::ParticleSystemSettings Stream(Color color, float speed, float size, float rate, float lifetime,
                                      float angle, float radius, bool loop = true) {
    engine::ParticleSystemSettings s;
    // A looping stream repeats a one-second cycle, while a one-shot ends after 0.3 seconds.
    s.duration = loop ? 1.0f : 0.3f;
    s.loop = loop;
    s.playOnAwake = false;
    s.startLifetime = lifetime;
    s.startSpeed = speed;
    s.startSize = size;
    s.startColor = color;
    s.emissionRate = rate;
    // Far above what the looping streams need: about rate times lifetime particles are alive at
    // once, for example 70 * 0.4 = 28 for SlipStream. Raise it if a stream's product comes near
    // 200.
    s.maxParticles = 200;
    s.shapeAngle = angle;
    s.shapeRadius = radius;
    return s;
}

void RegisterEffects(engine::World& world) {
    // Looping streams face backwards (a half turn about y), so they trail behind the car.
    const auto trail = [&world](const char* name, engine::ParticleSystemSettings settings) {
        // The settings are captured by value because the builder is kept by the world and outlives
        // this function's locals.
        world.RegisterTemplate(name, [settings](engine::World& w, engine::Object& root) {
            Particles(w, root, "particles", settings).GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        });
    };
    // These names are repeated in the list in BuildDriving, which finds the templates by them. A
    // name changed in one place only leaves that effect without a reference on the car.
    trail("RearTurboBoost", Stream(Color::FromBytes(255, 150, 40, 220), 9.0f, 0.45f, 90.0f, 0.22f, 8.0f, 0.25f));
    trail("RearDraft", Stream(Color::FromBytes(235, 245, 255, 150), 14.0f, 0.12f, 50.0f, 0.35f, 3.0f, 0.9f));
    trail("FrontDraft", Stream(Color::FromBytes(235, 245, 255, 110), 18.0f, 0.08f, 40.0f, 0.3f, 4.0f, 1.2f));
    trail("FrontTurboBoost", Stream(Color::FromBytes(255, 240, 200, 140), 22.0f, 0.1f, 60.0f, 0.25f, 6.0f, 1.4f));
    trail("SlipStream", Stream(Color::FromBytes(90, 180, 255, 170), 12.0f, 0.2f, 70.0f, 0.4f, 5.0f, 0.8f));
    trail("DirtDust", Stream(Color::FromBytes(140, 110, 70, 170), 3.0f, 0.8f, 40.0f, 0.7f, 35.0f, 0.6f));
    world.RegisterTemplate("TurboExplosion", [](engine::World& w, engine::Object& root) {
        auto s = Stream(Color::FromBytes(255, 190, 60, 230), 7.0f, 0.7f, 0.0f, 0.35f, 60.0f, 0.4f, false);
        s.shape = engine::ParticleShape::Sphere;
        auto& burst = Particles(w, root, "particles", s);
        static_cast<void>(burst);
    });
    world.RegisterTemplate("LandExplosion", [](engine::World& w, engine::Object& root) {
        auto s = Stream(Color::FromBytes(170, 160, 150, 200), 6.0f, 1.2f, 0.0f, 0.6f, 80.0f, 1.5f, false);
        // The quarter turn of pitch makes the cone open along the vertical instead of along the
        // road.
        Particles(w, root, "particles", s, -90.0f);
    });
    world.RegisterTemplate("BrokenShield", [](engine::World& w, engine::Object& root) {
        auto s = Stream(Color::FromBytes(120, 220, 255, 200), 5.0f, 0.3f, 0.0f, 0.5f, 90.0f, 1.2f, false);
        s.shape = engine::ParticleShape::Sphere;
        Particles(w, root, "particles", s);
    });
    world.RegisterTemplate("Shield", [](engine::World& w, engine::Object& root) {
        engine::Object& bubble = w.CreateObject("bubble", &root);
        // Stretched most along z, the length of the car, so the bubble encloses a long body
        // without becoming equally wide.
        bubble.GetTransform().SetLocalScale({3.0f, 2.2f, 5.6f});
        bubble.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Sphere),
                                                  Translucent(Color::FromBytes(110, 210, 255, 70)));
    });
    world.RegisterTemplate("MagnetFx", [](engine::World& w, engine::Object& root) {
        engine::Object& ring = w.CreateObject("ring", &root);
        // A cylinder with almost no height, which makes a flat disc around the car rather than a
        // hollow ring.
        ring.GetTransform().SetLocalScale({3.4f, 0.02f, 3.4f});
        ring.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Cylinder),
                                                Translucent(Color::FromBytes(255, 220, 60, 90)));
    });
    // The race controller's slipstream effects behind the car, one level of the combo after the other.
    for (int n = 1; n <= 6; ++n) {
        // Runs from 1/6 to 1 and shifts the colour from blue to red. Level 1 gets about (0.45,
        // 0.69, 0.90) and level 6 (0.95, 0.40, 0.40), with the same alpha throughout. The particle
        // speed rises with it, from 12 to 22.
        const float warm = static_cast<float>(n) / 6.0f;
        const Color color{0.35f + 0.6f * warm, 0.75f - 0.35f * warm, 1.0f - 0.6f * warm, 0.6f};
        world.RegisterTemplate(CarTemplates::SlipstreamEffect(n), [n, color](engine::World& w, engine::Object& root) {
            const auto settings = Stream(color, 10.0f + 2.0f * static_cast<float>(n), 0.15f, 40.0f, 0.35f, 3.0f, 0.3f);
            // Level 1 has two systems, fx_1 and fx_2, and the other levels a single one called fx,
            // so a lookup by child name has to allow for both forms.
            if (n == 1) {
                Particles(w, root, "fx_1", settings).GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
                Particles(w, root, "fx_2", settings).GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            } else {
                Particles(w, root, "fx", settings).GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            }
        });
    }
}

// The driving components every drivable template carries (the garage cars and the special vehicles): the
// body and its collider, the road's runner, the driving, draft, input, effects and sounds. `blinking` are the
// parts that blink when the car is protected or its special time runs out.
PlayerKinematics& BuildDriving(engine::World& w, engine::Object& root, gamedata::CarId id, engine::Vector3 colliderSize,
                               engine::Vector3 colliderCenter, const std::vector<engine::Object*>& blinking) {
    // Must run after the model has been built under root, because the shadow is looked up there
    // and the blinking parts are passed in as existing objects.
    root.SetLayer(GameLayers::kPlayer);
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(100.0f);
    body.SetUseGravity(false);
    // A little air resistance, so the car settles at its top speed rather than keeping the start's 60 m/s.
    body.SetDrag(0.05f);
    // With gravity off and these axes frozen, forces and collisions can push the car along the
    // road and sideways but cannot lift, sink, tip or turn it. A change of height or rotation has
    // to come from code.
    body.SetConstraints(engine::Rigidbody::Constraints::FreezePositionY | engine::Rigidbody::Constraints::FreezeRotation);
    auto& collider = root.AddComponent<engine::BoxCollider>(colliderSize);
    collider.SetCenter(colliderCenter);
    engine::Object* shadow = root.Find(CarModelBuilder::kShadow);

    root.AddComponent<NeverendingPlayer>();  // the road's runner: where the car is on the road
    auto& kinematics = root.AddComponent<PlayerKinematics>();
    kinematics.carId = id;
    engine::ClipLibrary& clips = w.Service<engine::Audio>().Clips();
    auto& draft = root.AddComponent<PlayerDraft>();
    draft.draftSound = clips.Get("draftSound");
    draft.draftStartSound = clips.Get("draftStartSound");
    root.AddComponent<PlayerInputs>();
    auto& fx = root.AddComponent<PlayerFx>();
    // A model without a shadow is allowed: the handle then stays empty, and the PlayerShadow
    // component further down is left out.
    fx.shadow = shadow != nullptr ? shadow->GetHandle() : engine::Handle<engine::Object>();
    constexpr std::array<const char*, PlayerFx::kEffectCount> kRefs = {
        "TurboExplosion", "RearTurboBoost", "FrontTurboBoost", "RearDraft", "FrontDraft", "SlipStream",
        "LandExplosion",  "DirtDust",       "Shield",          "BrokenShield", "MagnetFx"};
    // A name's position in the list is its index in fx.refs, so the list has to keep the order in
    // which PlayerFx numbers its effects, with exactly kEffectCount names. A name without a
    // template leaves its entry at the default.
    for (std::size_t i = 0; i < kRefs.size(); ++i) {
        if (engine::Object* effect = w.Template(kRefs[i])) {
            fx.refs[i] = effect->GetHandle();
        }
    }
    // Callers pass the results of Find straight in, so an entry may be null and is skipped.
    for (engine::Object* part : blinking) {
        if (part != nullptr) {
            fx.blinkingParts.push_back(part->GetHandle());
        }
    }
    auto& sounds = root.AddComponent<PlayerSounds>();
    sounds.engineClip = clips.Get("engineClip");
    sounds.turboStartClip = clips.Get("turboStartClip");
    // Loads the clips hits_0, hits_1 and hits_2 in that order.
    for (int i = 0; i < 3; ++i) {
        sounds.hits.push_back(clips.Get("hits_" + std::to_string(i)));
    }
    if (shadow != nullptr) {
        // The shadow is an object of its own, so it needs a handle back to the car.
        shadow->AddComponent<PlayerShadow>().playerRef = root.GetHandle();
    }
    return kinematics;
}

// The look is the single source for the model, the wheel radius, the light strips and the
// collider, so a change to a car's measurements carries through to all four.
void BuildCar(engine::World& w, engine::Object& root, gamedata::CarId id) {
    const CarModelBuilder::CarLook look = CarModelBuilder::GarageLook(id);
    engine::Object& visual = CarModelBuilder::Build(w, root, look);
    // Only wheels that the model really has get the component, so a look without one of these
    // names still builds.
    for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
        if (engine::Object* object = visual.Find(wheel)) {
            object->AddComponent<PlayerWheelsRotation>().wheelRadius = look.wheelRadius;
        }
    }
    // Two glow strips under the sills: the lights that come on in the Asian tunnels.
    static const auto glow = Translucent(Color::FromBytes(120, 200, 255, 160));
    // x serves as the sign of the side. At 0.52 of the width the strip lies just outside the
    // body's half width: a car 2 units wide has its edge at 1.0 and the strip at 1.04, so the body
    // does not hide it.
    for (float x : {-1.0f, 1.0f}) {
        engine::Object& light = w.CreateObject(x < 0 ? "TunnelLight_L" : "TunnelLight_R", &visual);
        light.SetTag("TunnelLights");
        light.GetTransform().SetLocalPosition({x * look.width * 0.52f, 0.12f, 0.0f});
        // A quarter turn to either side makes the two quads face away from each other. It also
        // brings the quad's own x axis in line with the car, which is why the x scale below is
        // taken from the car's length.
        light.GetTransform().SetLocalEulerAngles({0.0f, 90.0f * x, 0.0f});
        light.GetTransform().SetLocalScale({look.length * 0.6f, 0.06f, 1.0f});
        light.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Get(engine::PrimitiveType::Quad), glow);
    }
    // Only the body and the cabin are passed as blinking parts; the wheels and the light strips
    // stay visible.
    BuildDriving(w, root, id, CarModelBuilder::ColliderSize(look), CarModelBuilder::ColliderCenter(look),
                 {visual.Find("Body"), visual.Find("Cabin")});
    auto& data = root.AddComponent<PlayerGameData>();
    data.carName = std::string(gamedata::NameOf(id));
    // The loader may be absent. The component then keeps the default figures it was created with,
    // and only the name is set.
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        const PlayerExternalData& external = loader->GetPlayerData(id);
        data.minAcceleration = external.minAcceleration;
        data.maxAcceleration = external.maxAcceleration;
        data.minMaxSpeed = external.minMaxSpeed;
        data.maxMaxSpeed = external.maxMaxSpeed;
        data.minResistance = external.minResistance;
        data.maxResistance = external.maxResistance;
        data.minTurboSpeed = external.minTurboSpeed;
        data.maxTurboSpeed = external.maxTurboSpeed;
    }
}

// A trigger box child of a special vehicle, moved with the vehicle's body and passed over by the shots and
// the traffic's lane probes.
engine::Object& TriggerVolume(engine::World& w, engine::Object& parent, const char* name, engine::Vector3 center,
                              engine::Vector3 size) {
    // Centre and size are in the parent's local space and the box extends half its size to each
    // side. The tank's area, with centre z 22 and depth 48, thus reaches from -2 to 46. The volume
    // is returned so that the caller can attach the behaviour that handles it.
    engine::Object& volume = w.CreateObject(name, &parent);
    volume.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    volume.GetTransform().SetLocalPosition(center);
    volume.AddComponent<engine::BoxCollider>(size).SetIsTrigger(true);
    return volume;
}

// Builds the model and the shared driving set first, then adds what only this vehicle has. The
// cases rely on that order: they search the finished model for parts and the plane extends the
// shadow that BuildDriving has already set up.
void BuildSpecialVehicle(engine::World& w, engine::Object& root, gamedata::CarId id) {
    using C = gamedata::CarId;
    engine::Object& visual = CarModelBuilder::BuildSpecial(w, root, id);
    // The whole model is passed as one blinking part, unlike the garage cars, which name their
    // parts.
    BuildDriving(w, root, id, CarModelBuilder::SpecialColliderSize(id), CarModelBuilder::SpecialColliderCenter(id), {&visual});
    switch (id) {
        case C::Bigfoot:
            // The front wheels get a component of their own that needs the player's handle, while
            // the rear ones use the plain wheel rotation of the garage cars.
            for (const char* name : {"Wheel_FL", "Wheel_FR"}) {
                if (engine::Object* wheel = visual.Find(name)) {
                    wheel->AddComponent<BigfootRotation>().playerRef = root.GetHandle();
                }
            }
            for (const char* name : {"Wheel_RL", "Wheel_RR"}) {
                if (engine::Object* wheel = visual.Find(name)) {
                    // No CarLook is at hand here to supply the radius, so this figure has to be
                    // kept in step with the Bigfoot model by hand.
                    wheel->AddComponent<PlayerWheelsRotation>().wheelRadius = 0.85f;
                }
            }
            break;
        case C::Tank: {
            auto& tank = root.AddComponent<TankBehaviour>();
            // The TankArea box added below reaches from z -2 to 46, so it spans both of these
            // distances. Check its size when changing them.
            tank.minShotDistance = 4.0f;
            tank.maxShotDistance = 45.0f;
            // The path leads to the model inside the turret, and the muzzle is then searched under
            // that model, so it turns along with it. If either is missing, TankMuzzle stays unset.
            if (engine::Object* model = visual.Find(std::string(CarModelBuilder::kTankTurret) + "/turret_model")) {
                model->AddComponent<PlayerTurretRotation>().playerRef = root.GetHandle();
                if (engine::Object* muzzle = model->Find(CarModelBuilder::kTankMuzzle)) {
                    tank.TankMuzzle = muzzle->GetHandle();
                }
            }
            // The turret's reach: the lanes beside the tank, from just behind it to well ahead.
            TriggerVolume(w, root, "TankArea", {0.0f, 1.0f, 22.0f}, {17.0f, 2.0f, 48.0f}).AddComponent<TankAreaBehaviour>();
            break;
        }
        case C::Firetruck: {
            auto& truck = root.AddComponent<FiretruckBehaviour>();
            // The stream is looked up inside the cannon and therefore follows the way the cannon
            // points. Without a cannon both handles stay unset.
            if (engine::Object* cannon = visual.Find(CarModelBuilder::kWaterCannon)) {
                truck.waterCannon = cannon->GetHandle();
                if (engine::Object* stream = cannon->Find(CarModelBuilder::kWaterStream)) {
                    truck.waterStream = stream->GetHandle();
                }
            }
            break;
        }
        case C::Ufo:
            // Low enough for the chase camera, which keeps its height, to see the saucer over the road.
            root.AddComponent<FlyingBehaviour>().flyingHeight = 2.5f;
            // This goes on the visual, not the root, and the trigger is a child of the visual as
            // well, so the beam follows the model's own movement. Its box spans y 0.8 down to -5.2
            // around the visual, which is more than the flying height of 2.5.
            visual.AddComponent<UfoBehaviour>();
            // The beam reaches from under the saucer down to the road below its flying height.
            TriggerVolume(w, visual, "UfoTrigger", {0.0f, -2.2f, 0.0f}, {2.6f, 6.0f, 4.0f}).AddComponent<UfoTrigger>();
            break;
        case C::Plane: {
            root.AddComponent<FlyingBehaviour>().flyingHeight = 2.0f;
            auto& plane = root.AddComponent<PlaneBehaviour>();
            plane.fireRate = 0.12f;
            plane.rafficTime = 1.0f;
            plane.rafficPauseTime = 1.2f;
            plane.shotDistance = 30.0f;
            // The muzzles are added left first, then right. One that the model lacks is skipped,
            // so the list can hold fewer than two.
            for (const char* name : {"PlaneMuzzle_L", "PlaneMuzzle_R"}) {
                if (engine::Object* muzzle = visual.Find(std::string(CarModelBuilder::kPlaneBody) + "/" + name)) {
                    plane.fireMuzzles.push_back(muzzle->GetHandle());
                }
            }
            // Comes on top of the PlayerShadow that BuildDriving has put on the same object.
            if (engine::Object* shadow = root.Find(CarModelBuilder::kShadow)) {
                shadow->AddComponent<PlaneShadowScaling>();
            }
            break;
        }
        // Any other id keeps just the model and the shared driving components.
        default: break;
    }
}

void BuildCheckpoint(engine::World& w, engine::Object& root) {
    // A trigger across the whole road, and a gantry over it so the player sees where the time is given.
    root.SetLayer(engine::PhysicsLayers::kIgnoreRaycast);
    // The centre is raised by half the height, so the box stands on the ground from y 0 to 8
    // instead of being half sunk. Its width covers x -10 to 10, which takes in both gantry posts.
    auto& trigger = root.AddComponent<engine::BoxCollider>(engine::Vector3{20.0f, 8.0f, 2.0f});
    trigger.SetCenter({0.0f, 4.0f, 0.0f});
    trigger.SetIsTrigger(true);
    root.AddComponent<CheckpointTrigger>();
    // A body moved by code only, so the spawner takes the gate off the road once the car has passed it.
    root.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    // The gantry and the chequered strip are one mesh each, with their colours in the vertices.
    std::vector<engine::PrimitiveMesh::Part> gantry;
    const auto box = [](engine::Vector3 at, engine::Vector3 size, Color color) {
        engine::PrimitiveMesh::Part part;
        part.position = at;
        part.scale = size;
        part.color = color;
        return part;
    };
    // Each post is 6 high with its centre at 3, so it stands on y 0. The beam runs from y 5.65 to
    // 6.75 and overlaps the post tops, and its 19.7 width ends flush with their outer faces at 9.6
    // + 0.25 = 9.85.
    for (float x : {-9.6f, 9.6f}) {
        gantry.push_back(box({x, 3.0f, 0.0f}, {0.5f, 6.0f, 0.5f}, Color::FromBytes(245, 245, 245)));
    }
    gantry.push_back(box({0.0f, 6.2f, 0.0f}, {19.7f, 1.1f, 0.35f}, Color::FromBytes(255, 196, 0)));
    std::vector<engine::PrimitiveMesh::Part> strip;
    for (int i = 0; i < 18; ++i) {
        for (int row = 0; row < 2; ++row) {
            // Neighbouring squares differ by one in i + row, so their colours alternate along and
            // across the road.
            const Color color = (i + row) % 2 == 0 ? Color::White() : Color::FromBytes(20, 20, 20);
            // The 18 squares have centres from x -8.5 to 8.5 and cover -9 to 9; the two rows cover
            // z -1 to 1, the same depth as the trigger. Their underside lies at 0.007, just above
            // y 0, so the strip does not flicker against a surface at that height.
            strip.push_back(box({-8.5f + static_cast<float>(i), 0.012f, -0.5f + static_cast<float>(row)},
                                {1.0f, 0.01f, 1.0f}, color));
        }
    }
    // The meshes and materials are made on the first call and shared by every later gate. The part
    // lists of later calls are not used, so a gate cannot be given a shape of its own through
    // them.
    static const auto gantryMesh = engine::PrimitiveMesh::Compound(gantry);
    static const auto stripMesh = engine::PrimitiveMesh::Compound(strip);
    static const auto lit = std::make_shared<engine::Material>();
    static const auto unlit = Solid(Color::White());
    w.CreateObject("Gantry", &root).AddComponent<engine::MeshRenderer>(gantryMesh, lit);
    w.CreateObject("Strip", &root).AddComponent<engine::MeshRenderer>(stripMesh, unlit);
}

}  // namespace

// The one place where the name is formed, used for registering as well. Number 3 gives
// Fx_Slipstream3; templates exist for 1 to 6.
std::string CarTemplates::SlipstreamEffect(int number) { return "Fx_Slipstream" + std::to_string(number); }

void CarTemplates::Register(engine::World& world) {
    // Comes before the vehicles because BuildDriving asks the world for these templates when it
    // builds a car.
    RegisterEffects(world);
    // Walks the enum by value, so the garage cars must stay consecutive, with Car_1_europe first
    // and Car_5_muscle last. A car added outside that range is not registered, and another kind of
    // id placed within it would be built as a garage car.
    for (int id = static_cast<int>(gamedata::CarId::Car_1_europe); id <= static_cast<int>(gamedata::CarId::Car_5_muscle);
         ++id) {
        const auto car = static_cast<gamedata::CarId>(id);
        world.RegisterTemplate(std::string(gamedata::NameOf(car)),
                               [car](engine::World& w, engine::Object& root) { BuildCar(w, root, car); });
    }
    // A vehicle added to this list also needs a case in BuildSpecialVehicle, or it gets only the
    // common driving parts.
    for (const gamedata::CarId car : kSpecialVehicles) {
        world.RegisterTemplate(std::string(gamedata::NameOf(car)),
                               [car](engine::World& w, engine::Object& root) { BuildSpecialVehicle(w, root, car); });
    }
    world.RegisterTemplate(kCheckpoint, BuildCheckpoint);
}

}  // namespace content
