/*
 * Runs one wheel's visual effects from the vehicle's contact data. Start builds the skid strip and
 * copies the effect templates, and Update then reads the wheel's contact, surface and slide each
 * frame. Update settles the skid mark first, because the surface effects below it follow
 * polylineActive. Every object made here is held by handle and looked up again on each use, so one
 * that has gone is skipped. OnDestroy removes them.
 */
#include "vehicles/framework/WheelGraphics.h"

#include <algorithm>
#include <string>

#include "core/LevelRootBase.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicles/framework/ContactData.h"
#include "vehicles/framework/VehiclePhysics.h"

using engine::Vector3;

namespace {
// Slide at which a mark starts and below which it ends. With one threshold for both, a slide going
// 0.9, 0.84, 0.86 leaves two separate marks.
constexpr float kSlideToMark = 0.85f;
}  // namespace

// Only the settings are listed; the strip and the object handles stay empty. OnDestroy destroys
// whatever those handles name, so a copy sharing them would take the first wheel's objects down
// with it. The material is a shared pointer, so both wheels draw with the same one.
WheelGraphics::WheelGraphics(const WheelGraphics& other)
    : Component(other),
      vehiclePhysics(other.vehiclePhysics),
      index(other.index),
      polylineWidth(other.polylineWidth),
      polylinePoints(other.polylinePoints),
      polylineTextureMult(other.polylineTextureMult),
      polylineHeightOffset(other.polylineHeightOffset),
      polylineMaterial(other.polylineMaterial),
      polylineMinDistance(other.polylineMinDistance),
      particleSystems(other.particleSystems),
      fireParticleSystems(other.fireParticleSystems) {}

void WheelGraphics::Awake() {
    if (VehiclePhysics* v = vehiclePhysics.Get()) {
        v->SetWheelGraphics(static_cast<int>(index), &GetTransform());
    }
}

void WheelGraphics::Start() {
    engine::World& world = GetObject().GetWorld();
    engine::Object* root = LevelRootBase::Find(world);
    polyline = std::make_unique<XOL::VFX::Polyline>(polylinePoints);
    polyline->minDistBetweenPoints = polylineMinDistance;
    engine::Object& strip = world.CreateObject(GetObject().Name() + "_pl", root);
    // The strip sits at the origin with the default rotation, away from the wheel, so points
    // already laid stay put as the wheel moves on.
    strip.GetTransform().SetPosition({});
    strip.GetTransform().SetRotation({});
    strip.AddComponent<engine::MeshRenderer>(polyline->Mesh(),
                                             polylineMaterial != nullptr ? polylineMaterial : engine::Material::Default());
    polylineGo = strip.GetHandle();
    const int surfaces = static_cast<int>(XOL::Racing::ContactData::SurfaceType::NumSurfaces);
    for (int i = 0; i < surfaces && !particleSystems.empty(); ++i) {
        // With fewer templates than surfaces, the last one serves the rest: two templates give
        // surfaces 0, 1 and 2 the templates 0, 1 and 1. The loop condition rules out an empty
        // list, for which the upper bound would be -1.
        const int t = std::clamp(i, 0, static_cast<int>(particleSystems.size()) - 1);
        if (const engine::Object* effect = particleSystems[static_cast<std::size_t>(t)].Get()) {
            engine::Object& copy = world.Instantiate(*effect, root);
            copy.GetTransform().SetPosition(GetTransform().Position());
            particles[static_cast<std::size_t>(i)] = copy.GetHandle();
        }
    }
    if (const engine::Object* fire = fireParticleSystems.Get()) {
        engine::Object& copy = world.Instantiate(*fire, root);
        copy.GetTransform().SetPosition(GetTransform().Position());
        fireParticle = copy.GetHandle();
    }
    // A template may be set to play as soon as it is copied, so all effects start out stopped and
    // Update decides which ones run.
    ResetParticles();
}

void WheelGraphics::OnDestroy() {
    engine::World& world = GetObject().GetWorld();
    // These objects were created under the level root, so they do not go away with the wheel. A
    // handle gives null where nothing was created or the object is already gone.
    for (auto* o : {polylineGo.Get(), fireParticle.Get(), particles[0].Get(), particles[1].Get(), particles[2].Get()}) {
        if (o != nullptr) {
            world.Destroy(*o);
        }
    }
}

engine::ParticleSystem* WheelGraphics::SurfaceEffect(int surface) const {
    if (surface < 0 || surface >= static_cast<int>(particles.size())) {
        return nullptr;
    }
    const engine::Object* o = particles[static_cast<std::size_t>(surface)].Get();
    return o != nullptr ? o->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
}

engine::ParticleSystem* WheelGraphics::FireEffect() const {
    const engine::Object* o = fireParticle.Get();
    return o != nullptr ? o->GetComponentInChildren<engine::ParticleSystem>(true) : nullptr;
}

void WheelGraphics::ResetParticles() {
    for (int i = 0; i < static_cast<int>(particles.size()); ++i) {
        if (engine::ParticleSystem* p = SurfaceEffect(i)) {
            p->Stop();
        }
    }
    if (engine::ParticleSystem* p = FireEffect()) {
        p->Stop();
    }
}

void WheelGraphics::Place(engine::Object* effect, Vector3 at, Vector3 forward, Vector3 up) const {
    if (effect == nullptr) {
        return;
    }
    effect->GetTransform().SetPosition(at);
    // A direction shorter than about 0.0001 gives no usable heading, so the effect keeps its last
    // rotation and only moves.
    if (forward.SqrMagnitude() > 1e-8f) {
        effect->GetTransform().SetRotation(engine::Quaternion::LookRotation(forward, up));
    }
}

void WheelGraphics::Update() {
    const VehiclePhysics* v = vehiclePhysics.Get();
    // The strip exists only after Start, and contact data is read only once the vehicle reports
    // itself initialized.
    if (v == nullptr || !v->Initialized() || polyline == nullptr) {
        return;
    }
    const int wheel = static_cast<int>(index);
    const XOL::Racing::ContactData& contact = v->GetContact(wheel);
    const int surface = v->SurfaceIndex(wheel);
    const bool onGround = v->WheelOnGround(wheel);
    const float slide = v->GetTyre(wheel).Slide();
    const engine::Transform& body = v->GetTransform();
    const engine::Rigidbody* rb = v->GetComponent<engine::Rigidbody>();

    // 1–2. The skid mark: a strip of points on the ground under the tyre while it slides hard.
    engine::Object* strip = polylineGo.Get();
    // Ending the mark comes before laying points, so the next hard slide finds polylineActive
    // false and opens a new strip instead of joining the old one across the gap. Surface 0 takes
    // no marks.
    if (polylineActive && (slide < kSlideToMark || surface == 0 || !onGround)) {
        polylineActive = false;
    }
    if (onGround && surface != 0 && strip != nullptr && (polylineActive || slide >= kSlideToMark)) {
        const engine::Transform& space = strip->GetTransform();
        XOL::VFX::Polyline::Point p;
        p.point = space.InverseTransformPoint(contact.position + Vector3::Up() * polylineHeightOffset);
        // The tangent is the body's velocity at the contact, not normalized, so it follows the
        // direction of the skid rather than the car's heading. Without a rigidbody the heading
        // stands in.
        p.tangent = space.InverseTransformDirection(rb != nullptr ? rb->GetPointVelocity(contact.position) : body.Forward());
        p.normal = space.InverseTransformDirection(contact.normal);
        p.width = polylineWidth;
        p.u0 = 0.0f;
        p.u1 = 1.0f;
        if (!polylineActive) {
            polylineActive = true;
            stripLength = 0.0f;
            // Marks a break, so this point is not joined to the previous skid mark.
            p.isFirst = true;
        } else {
            // Length is measured from the last frame's point, even if that point was not kept.
            // Three frames of 0.1 m therefore add 0.3 m, though the strip's minimum spacing is
            // 0.25 m by default.
            stripLength += Vector3::Distance(p.point, lastStripPoint);
        }
        lastStripPoint = p.point;
        p.v = stripLength * polylineTextureMult;
        // A strip's first point is never overwritten, because that would lose its isFirst flag and
        // its starting place.
        if (!polyline->AddPoint(p) && !polyline->Back().isFirst) {
            polyline->Back() = p;  // too near the last point kept: the strip's head follows the tyre instead
        }
        polyline->Flush();
    }

    // The surface effects under the tyre, facing up and back.
    const Vector3 forward = body.Forward();
    const float speed = std::fabs(v->Speed());
    for (int i = 0; i < static_cast<int>(particles.size()); ++i) {
        engine::Object* effect = particles[static_cast<std::size_t>(i)].Get();
        // Effects are placed even while stopped, so they start at the right spot. On flat ground,
        // normal (0, 1, 0) minus forward (0, 0, 1) gives (0, 1, -1), halfway between up and back.
        Place(effect, contact.position, contact.normal - forward, contact.normal);
        engine::ParticleSystem* p = SurfaceEffect(i);
        if (p == nullptr) {
            continue;
        }
        // An effect runs while a mark is being laid on its own surface. Surface 2 also needs no
        // slide: rolling over it at a speed of 2 or more, forwards or backwards, is enough.
        const bool on = onGround && ((polylineActive && surface == i) || (i == 2 && surface == 2 && speed >= 2.0f));
        // Play and Stop are called only when the state changes, not on every frame.
        if (on && !p->IsPlaying()) {
            p->Play();
        } else if (!on && p->IsPlaying()) {
            p->Stop();
        }
    }

    // The nitro flame, just above the ground behind the tyre.
    Place(fireParticle.Get(), contact.position + Vector3::Up() * 0.1f, -forward, contact.normal);
    if (engine::ParticleSystem* fire = FireEffect()) {
        const bool on = !_aiEnabled && onGround && v->nitroEnginePower > 0.0f;
        if (on && !fire->IsPlaying()) {
            fire->Play();
        } else if (!on && fire->IsPlaying()) {
            fire->Stop();
        }
    }
}
