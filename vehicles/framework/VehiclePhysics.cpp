/*
 * Drives a four-wheeled rigid body with its own force model, stepped by FixedUpdate. An unfrozen
 * step reads the body's velocity, takes pedals and steering from the first enabled input
 * component, casts rays for the road contacts, places the wheels, then sums wings, suspensions,
 * tyres, drivetrain and gravity into one force and one torque. The stages pass results on through
 * members such as contacts, loads and setup, so their order matters: tyres need the suspension
 * loads, and the drivetrain needs the tyres' response. Init must have found a rigid body first, or
 * the step does nothing.
 */
#include "vehicles/framework/VehiclePhysics.h"

#include <algorithm>
#include <cmath>

#include "core/FiniteStateMachine.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "vehicles/framework/VehicleInputs.h"
#include "vehicles/framework/VehiclesManager.h"
#include "vehicles/framework/detail/BodyMath.h"

using engine::Vector3;
using XOL::Racing::ContactData;
using XOL::Racing::RotationalAxle;

namespace {

constexpr float kToDegrees = 57.29578f;
constexpr float kRayLength = 10.0f;
// Degrees from world up; anything steeper is treated as a wall and not as ground.
constexpr float kMaxNormalAngle = 75.0f;
constexpr float kMinSlipSpeed = 1.0f;  // m/s: slips are measured against at least this speed
constexpr int kFront = static_cast<int>(VehicleUtils::DifferentialPos::FRONT);
constexpr int kRear = static_cast<int>(VehicleUtils::DifferentialPos::REAR);
constexpr int kCentral = static_cast<int>(VehicleUtils::DifferentialPos::CENTRAL);

// Wheels are numbered front left 0, front right 1, rear left 2, rear right 3. The loops, the
// differentials and the i ^ 1 pairing in ApplyForces depend on this order.
bool IsFront(int wheel) { return wheel < 2; }
bool IsLeft(int wheel) { return wheel % 2 == 0; }

}  // namespace

// Copies settings only. The setup, body handle, contacts and wheel state are left to their own
// initialisers, and Init builds them for the new object.
VehiclePhysics::VehiclePhysics(const VehiclePhysics& other)
    : Component(other),
      IVehiclePhysics(other),
      xml(other.xml),
      autoClutch(other.autoClutch),
      autoShiftEnabled(other.autoShiftEnabled),
      autoShiftInNeuter(other.autoShiftInNeuter),
      ASR_enabled(other.ASR_enabled),
      ASR_engageCoeff(other.ASR_engageCoeff),
      ASR_disengageCoeff(other.ASR_disengageCoeff),
      gravity(other.gravity),
      limitSpeed(other.limitSpeed),
      extraEnginePower(other.extraEnginePower),
      nitroEnginePower(other.nitroEnginePower),
      grip(other.grip),
      damaged(other.damaged),
      dynamicStart(other.dynamicStart),
      dragOnGround(other.dragOnGround),
      angularDragOnGround(other.angularDragOnGround),
      dragInAir(other.dragInAir),
      angularDragInAir(other.angularDragInAir),
      ignoreLayers(other.ignoreLayers),
      cameraStateMachine(other.cameraStateMachine) {}

void VehiclePhysics::Awake() { Init(); }

void VehiclePhysics::OnDestroy() {
    if (VehiclesManager* manager = VehiclesManager::Instance()) {
        manager->RemoveVehicle(GetObject());
    }
}

void VehiclePhysics::Init() {
    // Starts from a default setup, so an object without xml runs on the defaults and a repeated
    // Init keeps nothing of the earlier setup.
    setup = VehicleSetup{};
    if (!xml.empty()) {
        setup.Read(xml, GetObject().Name());
    }
    engine::Rigidbody* rb = GetComponent<engine::Rigidbody>();
    body = rb != nullptr ? rb->HandleAs<engine::Rigidbody>() : engine::Handle<engine::Rigidbody>{};
    if (rb == nullptr) {
        engine::Log::Warning("VehiclePhysics", "\"" + GetObject().Name() + "\" has no rigid body; it does not drive");
        initialized = false;
        return;
    }
    rb->SetMass(setup.mass);
    rb->SetCenterOfMass(setup.centerOfMass);
    rb->ResetInertiaTensor();
    rb->SetUseGravity(false);  // the model's own gravity pulls it down
    // Read back after mass and centre of mass are set and the tensor is reset, so the stored copy
    // belongs to this setup.
    inertiaTensor = rb->InertiaTensor();

    // The local box of the colliders under the body, for those who ask.
    bool any = false;
    Vector3 lo{};
    Vector3 hi{};
    const engine::Transform& t = GetTransform();
    for (const engine::Collider* c : GetObject().GetComponentsInChildren<engine::Collider>()) {
        if (c->IsTrigger()) {
            continue;
        }
        const auto b = c->GetBounds();
        // The three bits of k choose min or max per axis, so k = 5 is max x, min y, max z. The
        // corners of a world-aligned box are turned into local space, so for a rotated body the
        // result can be larger than the colliders. The first corner seeds both ends; with no solid
        // collider the box stays zero.
        for (int k = 0; k < 8; ++k) {
            const Vector3 corner{k & 1 ? b.Max().x : b.Min().x, k & 2 ? b.Max().y : b.Min().y, k & 4 ? b.Max().z : b.Min().z};
            const Vector3 p = t.InverseTransformPoint(corner);
            lo = any ? Vector3{std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)} : p;
            hi = any ? Vector3{std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)} : p;
            any = true;
        }
    }
    localBounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};

    for (int i = 0; i < 4; ++i) {
        setup.wheels[i].SetInitialConditions(0.0f);
        contacts[i].Clear();
        // Seeds the wheel positions so that the first step does not measure wheel velocity from
        // the world origin.
        wheelPositions[i] = t.TransformPoint(setup.wheels[i].relaxPosition);
        prevWheelPositions[i] = wheelPositions[i];
    }
    setup.engine.StartEngine();
    setup.gearbox.ChangeGear(0);
    remainingShiftTime = 0.0f;
    initialized = true;
    if (VehiclesManager* manager = VehiclesManager::Instance()) {
        manager->AddVehicle(GetObject());
    }
}

const XOL::Racing::Differential& VehiclePhysics::GetDifferential(VehicleUtils::DifferentialPos p) const {
    // The clamp keeps an out-of-range value inside the three differentials instead of reading past
    // them.
    return setup.differentials[std::clamp(static_cast<int>(p), 0, 2)];
}

bool VehiclePhysics::Driven(int wheel) const {
    switch (setup.traction) {
        case VehicleUtils::Traction::FWD: return IsFront(wheel);
        case VehicleUtils::Traction::RWD: return !IsFront(wheel);
        case VehicleUtils::Traction::AWD: return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// The step

void VehiclePhysics::FixedUpdate() {
    engine::Rigidbody* rb = body.Get();
    if (!initialized || rb == nullptr) {
        return;
    }
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    // Velocities are zeroed again on each frozen step, and returning here also holds inputs,
    // engine, wheels and graphics where they are.
    if (frozen) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
        return;
    }
    // Read before HandleInputs, because the speed limit, the steering limit and the gear choice
    // there use currentSpeed.
    velocity = rb->Velocity();
    currentSpeed = Vector3::Dot(velocity, GetTransform().Forward());
    // A one-shot request in km/h: it is cleared once applied, so a later value starts the car
    // rolling again.
    if (dynamicStart > 0.0f) {
        ApplyDynamicStart(*rb, dynamicStart);
        dynamicStart = 0.0f;
    }
    HandleInputs(dt);
    UpdateCarWheelCollisions(*rb);
    UpdateVehicle(*rb, dt);
    UpdateGraphics();
}

void VehiclePhysics::ApplyDynamicStart(engine::Rigidbody& rb, float kmh) {
    const float speed = kmh * VehicleUtils::ToMetersPerSecs;
    rb.SetVelocity(GetTransform().Forward() * speed);
    rb.SetAngularVelocity({});
    velocity = rb.Velocity();
    currentSpeed = speed;
    for (int i = 0; i < 4; ++i) {
        const float r = setup.tyres[i].radius;
        // The wheels turn at road speed from the start, so the tyres begin without longitudinal
        // slip: 108 km/h is 30 m/s, or 100 rad/s on a 0.3 m tyre. DriveshaftSpeed below reads
        // these wheel speeds, so they must be set first.
        setup.wheels[i].SetInitialConditions(r > 0.0f ? speed / r : 0.0f);
    }
    // The lowest gear that does not over-rev at that speed; the engine turns with the wheels.
    XOL::Racing::Gearbox& box = setup.gearbox;
    const float shaft = DriveshaftSpeed();
    // The top gear is the fallback when every usable gear would exceed 85 % of the redline. With a
    // redline of 7000 the limit is 5950 rpm.
    int gear = box.ForwardGears();
    for (int g = 1; g <= box.ForwardGears(); ++g) {
        const float rpm = std::fabs(shaft * box.GetGearRatio(g)) * RotationalAxle::ANG_VEL_TO_RPM;
        if (box.GetGearRatio(g) != 0.0f && rpm <= setup.engine.rpmRedline * 0.85f) {
            gear = g;
            break;
        }
    }
    box.ChangeGear(gear);
    remainingShiftTime = 0.0f;
    setup.engine.StartEngine();
    // Set after StartEngine and not below the start rpm, so that a slow rolling start does not
    // leave the engine under its starting speed.
    setup.engine.SetRPM(std::max(std::fabs(shaft * box.GetGearRatio(gear)) * RotationalAxle::ANG_VEL_TO_RPM,
                                 setup.engine.rpmStart));
}

void VehiclePhysics::HandleInputs(float dt) {
    float throttleIn = 0.0f;
    float steeringIn = 0.0f;
    bool handbrakeIn = false;
    // The first enabled input component wins and the rest are ignored, so a player and an AI input
    // can share the object and be switched by enabling. UpdateInputs must come before the getters,
    // which return what it computed. With none enabled, the car gets no pedals and no steering.
    for (VehicleInputs* in : GetObject().GetComponents<VehicleInputs>()) {
        if (in->IsActiveAndEnabled()) {
            in->UpdateInputs();
            throttleIn = in->Throttle();
            steeringIn = in->Steering();
            handbrakeIn = in->Handbrake();
            break;
        }
    }
    // The finite check is needed because std::clamp lets a NaN through, which would then spread
    // into the forces.
    throttleIn = std::isfinite(throttleIn) ? std::clamp(throttleIn, -1.0f, 1.0f) : 0.0f;
    steeringIn = std::isfinite(steeringIn) ? std::clamp(steeringIn, -1.0f, 1.0f) : 0.0f;
    // In reverse the pedals swap: the brake pedal drives backwards, the throttle brakes.
    const bool reverse = setup.gearbox.CurrentGear() < 0;
    const float pedalGo = reverse ? std::max(-throttleIn, 0.0f) : std::max(throttleIn, 0.0f);
    const float pedalStop = reverse ? std::max(throttleIn, 0.0f) : std::max(-throttleIn, 0.0f);
    // The unswapped value is kept for AutoShift, which needs the direction the driver asks for. In
    // reverse, an input of -0.8 gives throttle 0.8 and brake 0, while throttleInput stays -0.8.
    throttleInput = throttleIn;
    throttle = pedalGo;
    brake = pedalStop;
    handbrake = handbrakeIn;
    // A negative limit means none. Only the drive is cut; the car is not braked down to the limit.
    if (limitSpeed >= 0.0f && std::fabs(currentSpeed) * VehicleUtils::ToKmh > limitSpeed) {
        throttle = 0.0f;
    }
    steering = steeringIn;
    SetSteering(steeringIn);
    if (setup.engine.Stalled() && throttle > 0.0f) {
        setup.engine.StartEngine();  // the starter is on the throttle
    }
    if (autoShiftEnabled) {
        // Manual shifting takes one gear per request. A request made during a running shift stays
        // pending until that shift ends, while one beyond the last gear is dropped.
        AutoShift(dt);
    } else if (inputGearChange != 0 && remainingShiftTime <= 0.0f) {
        const int target = setup.gearbox.CurrentGear() + (inputGearChange > 0 ? 1 : -1);
        if (target <= setup.gearbox.ForwardGears() && target >= -setup.gearbox.ReverseGears()) {
            shiftGear = target;
            remainingShiftTime = setup.gearbox.shiftDelay;
        }
        inputGearChange = 0;
    }
    // The old gear stays in the box during the delay and the new one goes in at its end. The step
    // that asked for the shift already counts down, so 0.1 s at a 0.02 s step takes about five
    // steps.
    if (remainingShiftTime > 0.0f) {
        remainingShiftTime -= dt;
        if (remainingShiftTime <= 0.0f) {
            remainingShiftTime = 0.0f;
            setup.gearbox.ChangeGear(shiftGear);
        }
    }
    // Comes after the shift handling because it opens the clutch for as long as shift time
    // remains.
    AutoClutch();
}

void VehiclePhysics::SetSteering(float input) {
    const float kmh = std::fabs(currentSpeed) * VehicleUtils::ToKmh;
    // Sorted first because std::clamp needs its lower bound below its upper. With angles 10 and
    // 35, a minimum speed of 40 and a ratio of 0.2, the limit at 90 km/h is 35 - 50 × 0.2 = 25
    // degrees, and at 200 km/h it rests at 10.
    const float lo = std::min(setup.minSteeringAngle, setup.maxSteeringAngle);
    const float hi = std::max(setup.minSteeringAngle, setup.maxSteeringAngle);
    const float limit = std::clamp(hi - std::max(kmh - setup.steeringMinSpeed, 0.0f) * setup.steeringSpeedRatio, lo, hi);
    steeringAngle = input * limit;
    for (int i = 0; i < 4; ++i) {
        // Mirrored between the sides, so a positive toe turns both wheels of an axle inwards. The
        // rear wheels get toe alone.
        const float toe = setup.suspensions[i].toe * (IsLeft(i) ? 1.0f : -1.0f);
        setup.wheels[i].steerAngle = (IsFront(i) ? steeringAngle : 0.0f) + toe;
    }
}

void VehiclePhysics::AutoShift(float /*dt*/) {
    if (remainingShiftTime > 0.0f) {
        return;
    }
    XOL::Racing::Gearbox& box = setup.gearbox;
    const int gear = box.CurrentGear();
    const float redline = setup.engine.rpmRedline;
    const auto shiftTo = [&](int target) {
        if (target != gear) {
            shiftGear = target;
            remainingShiftTime = box.shiftDelay;
            // Without a delay the gear changes here, because the countdown in HandleInputs acts on
            // a positive time only.
            if (remainingShiftTime <= 0.0f) {
                box.ChangeGear(target);
            }
        }
    };
    // Leaving neutral, into reverse and out of it, by which way the driver's pedal asks to go.
    const bool fromNeutral = gear != 0 || autoShiftInNeuter;
    // The speed conditions, in m/s, keep the box from changing direction while the car still rolls
    // clearly the other way. Inputs within 0.1 of zero ask for nothing. In neutral with
    // autoShiftInNeuter off, neither branch is taken and the car stays there.
    if (throttleInput > 0.1f && gear <= 0 && currentSpeed > -1.0f && fromNeutral) {
        shiftTo(1);
        return;
    }
    if (throttleInput < -0.1f && gear >= 0 && currentSpeed < 0.5f && box.ReverseGears() > 0 && fromNeutral) {
        shiftTo(-1);
        return;
    }
    if (gear < 0) {
        return;
    }
    // Forwards: up past 95 % of the redline, down below half of it when the lower gear has room; gears whose
    // ratio is 0 drive nothing and are passed by.
    const float shaft = DriveshaftSpeed();
    // This is the engine speed the wheels would force with the clutch closed, not the engine's own
    // rpm, so a slipping clutch does not trigger shifts.
    const float rpm = std::fabs(shaft * box.GetGearRatio(gear)) * RotationalAxle::ANG_VEL_TO_RPM;
    if (rpm > redline * 0.95f) {
        for (int g = gear + 1; g <= box.ForwardGears(); ++g) {
            if (box.GetGearRatio(g) != 0.0f) {
                shiftTo(g);
                return;
            }
        }
    } else if (rpm < redline * 0.5f) {
        for (int g = gear - 1; g >= 1; --g) {
            if (box.GetGearRatio(g) != 0.0f) {
                const float lower = std::fabs(shaft * box.GetGearRatio(g)) * RotationalAxle::ANG_VEL_TO_RPM;
                // With a redline of 7000 it shifts up above 6650 and considers a lower gear below
                // 3500. At 3400 rpm a step from ratio 2 to 3 gives 5100 and is allowed; a step
                // from 2 to 4 gives 6800, over the 5950 limit, and is refused. The gap between the
                // 85 % and 95 % marks keeps it from shifting straight back up.
                if (lower < redline * 0.85f) {
                    shiftTo(g);
                }
                return;
            }
        }
    }
}

void VehiclePhysics::AutoClutch() {
    XOL::Racing::Friction& clutch = setup.clutch;
    // Position 0 is open and 1 is closed. Opening it during a shift takes the engine off the
    // wheels, since Drivetrain passes no locking torque at 0.
    if (remainingShiftTime > 0.0f) {
        clutch.position = 0.0f;
        return;
    }
    if (!autoClutch) {
        clutch.position = 1.0f;
        return;
    }
    // It slips while the engine is near stalling and bites fully from 1.5 × the start rpm.
    const float from = setup.engine.rpmStall;
    const float to = setup.engine.rpmStart * 1.5f;
    const float rpm = setup.engine.RPM();
    if (!(to > from)) {
        clutch.position = rpm > from ? 1.0f : 0.0f;  // no slipping range: it bites at once
        return;
    }
    // With a stall speed of 500 and a start speed of 1000 rpm, the range runs from 500 to 1500, so
    // 1000 rpm gives half engagement.
    clutch.position = std::clamp((rpm - from) / (to - from), 0.0f, 1.0f);
}

void VehiclePhysics::UpdateCarWheelCollisions(engine::Rigidbody& rb) {
    const engine::Transform& t = GetTransform();
    const Vector3 down = -t.Up();
    groundContacts = 0;
    groundColliders.clear();
    for (int i = 0; i < 4; ++i) {
        const Vector3 origin = t.TransformPoint(setup.suspensions[i].hinge);
        const engine::RaycastHit* nearest = nullptr;
        const auto found = engine::Physics::RaycastAll(origin, down, kRayLength, ~ignoreLayers);
        // The loop stops at the first hit that passes, so it counts on hits ordered by distance.
        // The car's own body is skipped because the ray starts at the suspension hinge, within the
        // car.
        for (const engine::RaycastHit& hit : found) {
            if (hit.GetRigidbody() == &rb || vehicles_detail::AngleBetween(hit.normal, Vector3::Up()) > kMaxNormalAngle) {
                continue;
            }
            nearest = &hit;
            break;
        }
        // Keeps what is under the wheel even when it is too far down to touch; contacts holds
        // touching wheels only.
        hits[i] = nearest != nullptr ? *nearest : engine::RaycastHit{};
        // The hinge and relax position are local, so the dot product with up just takes their
        // height difference. With 0.5 m of drop and a 0.3 m tyre the reach is 0.8 m: a hit at 0.7
        // m is a contact, one at 0.9 m is not.
        const float reach = Vector3::Dot(setup.suspensions[i].hinge - setup.wheels[i].relaxPosition, Vector3::Up()) +
                            setup.tyres[i].radius;
        if (nearest != nullptr && nearest->distance <= reach) {
            contacts[i].Set(nearest->distance, nearest->point, nearest->normal,
                            ContactData::SurfaceOf(nearest->GetCollider()));
            ++groundContacts;
            groundColliders.push_back(nearest->collider);
        } else {
            contacts[i].Clear();
        }
    }
}

void VehiclePhysics::UpdateVehicle(engine::Rigidbody& rb, float dt) {
    const engine::Transform& t = GetTransform();
    for (int i = 0; i < 4; ++i) {
        prevWheelPositions[i] = wheelPositions[i];
        const float drop = Vector3::Dot(setup.suspensions[i].hinge - setup.wheels[i].relaxPosition, Vector3::Up());
        const float compression = WheelOnGround(i) ? drop + setup.tyres[i].radius - contacts[i].wheelHeight : 0.0f;
        // The wheel rises by its compression but not past the suspension's travel. In the example
        // of 0.5 m drop, 0.3 m radius and ground at 0.7 m, compression is 0.1 and the wheel centre
        // sits 0.4 m below the hinge. Off the ground it hangs at the full drop.
        const float below = drop - std::clamp(compression, 0.0f, std::max(setup.suspensions[i].travel, 0.0f));
        wheelPositions[i] = t.TransformPoint(setup.suspensions[i].hinge) - t.Up() * below;
        wheelVelocities[i] = dt > 0.0f ? (wheelPositions[i] - prevWheelPositions[i]) / dt : Vector3{};
    }
    // The engine's two integration calls are split over the step: Integrate2 runs here before the
    // forces, and Integrate1 runs in Drivetrain once the clutch torque is known.
    setup.engine.Integrate2(dt);
    ApplyForces(rb, dt);
}

// Gives each wheel's factor between clutch and wheel torque, which is also its weight when wheel
// speeds are carried back to the crank. For rear drive with gear 3, final drive 4 and an even
// split, the rear wheels get 6 each; at 50 rad/s they ask for 600 rad/s at the crank. A zero gear
// ratio makes all four zero, which Drivetrain reads as disconnected.
std::array<float, 4> VehiclePhysics::DriveShares() const {
    const float gear = setup.gearbox.GetGearRatio(setup.gearbox.CurrentGear());
    std::array<float, 4> g{};
    const auto axle = [&](int diff, float share, int left, int right) {
        const XOL::Racing::Differential& d = setup.differentials[diff];
        const float split = std::clamp(d.torqueSplit, 0.0f, 1.0f);
        g[left] = gear * share * d.finalDrive * split;
        g[right] = gear * share * d.finalDrive * (1.0f - split);
    };
    switch (setup.traction) {
        case VehicleUtils::Traction::FWD: axle(kFront, 1.0f, 0, 1); break;
        case VehicleUtils::Traction::RWD: axle(kRear, 1.0f, 2, 3); break;
        case VehicleUtils::Traction::AWD: {
            const XOL::Racing::Differential& c = setup.differentials[kCentral];
            const float split = std::clamp(c.torqueSplit, 0.0f, 1.0f);
            axle(kFront, c.finalDrive * split, 0, 1);
            axle(kRear, c.finalDrive * (1.0f - split), 2, 3);
            break;
        }
    }
    return g;
}

// Not a plain getter: it also updates the three differentials. Front and rear come first because
// the central one takes their shaft speeds as its inputs.
float VehiclePhysics::DriveshaftSpeed() {
    auto& d = setup.differentials;
    const auto& w = setup.wheels;
    d[kFront].UpdateDriveshaftSpeed(w[0].AngularVelocity(), w[1].AngularVelocity());
    d[kRear].UpdateDriveshaftSpeed(w[2].AngularVelocity(), w[3].AngularVelocity());
    d[kCentral].UpdateDriveshaftSpeed(d[kFront].DriveshaftSpeed(), d[kRear].DriveshaftSpeed());
    switch (setup.traction) {
        case VehicleUtils::Traction::FWD: return d[kFront].DriveshaftSpeed();
        case VehicleUtils::Traction::RWD: return d[kRear].DriveshaftSpeed();
        case VehicleUtils::Traction::AWD: return d[kCentral].DriveshaftSpeed();
    }
    return 0.0f;
}

// Finds the clutch torque, then splits it over the wheels. The engine is updated twice: first
// without load, to learn its free torque, then with the clutch torque it really has to carry,
// before it is integrated.
void VehiclePhysics::Drivetrain(float dt, const std::array<RoadResponse, 4>& road, bool throttleCut) {
    XOL::Racing::Engine& e = setup.engine;
    const float curve = e.GetTorqueFromCurve(e.RPM());
    // The extras are shares of the torque curve at the current rpm: 0.1 of extra and 0.3 of nitro
    // add 40 % of it. A negative sum adds nothing.
    e.extraTorque = curve * std::max(extraEnginePower + nitroEnginePower, 0.0f);
    e.outputCoeff = setup.engineTorqueCoeff * (damaged ? 0.6f : 1.0f);
    const float pedal = throttleCut ? 0.0f : throttle;
    e.Update(pedal, 0.0f);
    DriveshaftSpeed();  // the differentials' speeds, for their limited slip
    const std::array<float, 4> g = DriveShares();
    float lock = 0.0f;
    float slip = 0.0f;
    bool connected = false;
    for (float share : g) {
        connected = connected || share != 0.0f;
    }
    if (connected && dt > 0.0f && setup.clutch.position > 0.0f) {
        // The torque T that keeps the crank turning with the driven wheels through this step: with
        // ω_e' = Σ gᵢ ωᵢ', the crank's I_e ω̇_e = τ_e − T and each wheel's Jᵢ ω̇ᵢ = gᵢ T − r Fᵢ, where the
        // road force Fᵢ itself answers the wheel's drive torque gᵢ T (a gear whose ratio is 0 connects
        // nothing and never gets here).
        float together = 0.0f;
        float inverse = 1.0f / e.Inertia();
        float pull = e.Torque() / e.Inertia();
        for (int i = 0; i < 4; ++i) {
            const float inertia = setup.wheels[i].Inertia();
            const float r = setup.tyres[i].radius;
            together += g[i] * setup.wheels[i].AngularVelocity();
            inverse += g[i] * g[i] * (1.0f - r * road[i].perTorque) / inertia;
            pull += g[i] * r * road[i].base / inertia;
        }
        slip = e.AngularVelocity() - together;
        // Setting the crank and wheel speeds equal at the end of the step and solving for T gives
        // this quotient. For a crank inertia of 0.25, no engine torque, two free wheels of inertia
        // 2 with g = 6, and 10 rad/s of slip over 0.02 s, inverse is 4 + 36 = 40 and T is 500 / 40
        // = 12.5.
        lock = inverse > 0.0f ? (slip / dt + pull) / inverse : 0.0f;
    }
    // The clutch gets the torque that would close the slip and the slip itself, and decides what
    // it passes on. In neutral the engine runs free.
    const float clutchTorque = connected ? setup.clutch.GetTorque(lock, slip) : 0.0f;
    e.Update(pedal, clutchTorque);
    e.Integrate1(dt);
    // Through the differentials, whose limited slip moves torque between their sides.
    auto& d = setup.differentials;
    const float shaft = clutchTorque * setup.gearbox.GetGearRatio(setup.gearbox.CurrentGear());
    float frontIn = 0.0f;
    float rearIn = 0.0f;
    switch (setup.traction) {
        case VehicleUtils::Traction::FWD: frontIn = shaft; break;
        case VehicleUtils::Traction::RWD: rearIn = shaft; break;
        case VehicleUtils::Traction::AWD:
            // The central differential goes first because its two outputs feed the axles. The
            // solve above used the plain split; the torques the wheels receive come from the
            // differentials.
            d[kCentral].UpdateWheelTorques(shaft);
            frontIn = d[kCentral].TorqueA();
            rearIn = d[kCentral].TorqueB();
            break;
    }
    // An undriven axle is still updated, with 0, so that its wheels' drive torque is written
    // afresh in each step.
    d[kFront].UpdateWheelTorques(frontIn);
    d[kRear].UpdateWheelTorques(rearIn);
    setup.wheels[0].driveTorque = d[kFront].TorqueA();
    setup.wheels[1].driveTorque = d[kFront].TorqueB();
    setup.wheels[2].driveTorque = d[kRear].TorqueA();
    setup.wheels[3].driveTorque = d[kRear].TorqueB();
}

// Collects the step's forces and applies them once at the end. The suspensions run before the
// tyres because they supply the loads, and the tyres before the drivetrain because it needs the
// road's response to drive torque. The longitudinal tyre forces can only follow after that.
void VehiclePhysics::ApplyForces(engine::Rigidbody& rb, float dt) {
    const engine::Transform& t = GetTransform();
    const Vector3 up = t.Up();
    const Vector3 fwd = t.Forward();
    const Vector3 centre = rb.WorldCenterOfMass();
    Vector3 force{};
    Vector3 torque{};
    // Moves a force to the centre of mass by adding its lever torque, so that one AddForce and one
    // AddTorque replace many calls at separate points.
    const auto push = [&](Vector3 f, Vector3 at) {
        force += f;
        torque += Vector3::Cross(at - centre, f);
    };

    // a. Anti-spin: a driven wheel slipping past its peak cuts the throttle until it grips again.
    bool throttleCut = false;
    for (int i = 0; i < 4; ++i) {
        if (!ASR_enabled || !Driven(i) || !WheelOnGround(i)) {
            antiSpin[i] = false;
            continue;
        }
        // Loads and slip are still those of the step before, as both are renewed further down. The
        // two coefficients form a hysteresis: with a peak of 0.1 and coefficients 1.2 and 0.8, the
        // cut starts above 0.12, ends below 0.08 and holds in between. One spinning wheel cuts the
        // throttle for the whole car.
        const float peak = setup.tyres[i].GetSigmaMax(loads[i]);
        const float slipRatio = setup.tyres[i].SlipRatio();
        if (slipRatio > peak * ASR_engageCoeff) {
            antiSpin[i] = true;
        } else if (slipRatio < peak * ASR_disengageCoeff) {
            antiSpin[i] = false;
        }
        throttleCut = throttleCut || antiSpin[i];
    }

    // c. Wings (the body among them): drag and lift where they sit.
    for (const XOL::Racing::Wing& wing : setup.wings) {
        const Vector3 at = t.TransformPoint(wing.position);
        push(wing.GetForce(rb.GetPointVelocity(at), up), at);
    }

    // d. Suspensions carry the body; their forces are the tyres' loads.
    std::array<float, 4> compression{};
    // All four are worked out first because each suspension also takes the compression of the
    // other wheel on its axle, i ^ 1. Unlike in UpdateVehicle the value is not limited to the
    // travel, so the suspension sees how far it is pressed beyond it.
    for (int i = 0; i < 4; ++i) {
        const float drop = Vector3::Dot(setup.suspensions[i].hinge - setup.wheels[i].relaxPosition, Vector3::Up());
        compression[i] = WheelOnGround(i) ? drop + setup.tyres[i].radius - contacts[i].wheelHeight : 0.0f;
    }
    for (int i = 0; i < 4; ++i) {
        XOL::Racing::Suspension& s = setup.suspensions[i];
        if (!WheelOnGround(i)) {
            s.GetForce(0.0f, 0.0f, 0.0f, dt, 0.0f);
            loads[i] = 0.0f;
            lastSuspensionForces[i] = {};
            continue;
        }
        const Vector3 at = wheelPositions[i];
        // Positive while the body sinks towards the road at this wheel.
        const float speed = -Vector3::Dot(rb.GetPointVelocity(at), up);
        const float mass = vehicles_detail::EffectiveMass(rb, at, up);
        loads[i] = s.GetForce(compression[i], speed, compression[i ^ 1], dt, mass);
        lastSuspensionForces[i] = up * loads[i];
        push(lastSuspensionForces[i], at);
    }

    // e. The body's drag: its ground values while a wheel touches, else its values in the air.
    rb.SetDrag(groundContacts > 0 ? dragOnGround : dragInAir);
    rb.SetAngularDrag(groundContacts > 0 ? angularDragOnGround : angularDragInAir);

    // f. Tyres. Their forces are taken implicitly (linearised at the end of the step), so that stiff tyres
    // neither jitter at a standstill nor overshoot their slip within a step.
    std::array<RoadResponse, 4> road{};
    std::array<Vector3, 4> along{};
    std::array<Vector3, 4> contactAt{};
    std::array<float, 4> rollingDrag{};
    // The wheels on the ground share the body's effective mass, because they push on it in the
    // same step: 1200 kg over four contacts counts as 300 each. The minimum of 1 avoids a division
    // by zero in the air.
    const float n = static_cast<float>(std::max(groundContacts, 1));
    for (int i = 0; i < 4; ++i) {
        XOL::Racing::Wheel& w = setup.wheels[i];
        XOL::Racing::Tyre& tyre = setup.tyres[i];
        // Set before the contact test, so a wheel in the air can still be braked by its
        // integration below.
        w.brakeTorque = setup.brakes[i].GetTorque(brake, handbrake);
        tyreForces[i] = {};
        along[i] = {};
        if (!WheelOnGround(i) || !(loads[i] > 0.0f)) {
            tyre.GetForces(0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
            w.rollResistanceTorque = 0.0f;
            continue;
        }
        const Vector3 normal = contacts[i].normal;
        const Vector3 heading = engine::Quaternion::AngleAxis(w.steerAngle, up).Rotate(fwd);
        // Takes the part of the heading along the normal away, which lays it in the road plane. A
        // zero result, as for a wheel without load, marks that it has no road force; the loop
        // after Drivetrain tests for that.
        along[i] = (heading - normal * Vector3::Dot(heading, normal)).Normalized();
        if (along[i].SqrMagnitude() == 0.0f) {
            continue;
        }
        const Vector3 across = Vector3::Cross(normal, along[i]);
        const Vector3 at = contacts[i].position;
        contactAt[i] = at;
        const Vector3 v = rb.GetPointVelocity(at);
        const float vl = Vector3::Dot(v, along[i]);
        const float vt = Vector3::Dot(v, across);
        const float r = tyre.radius;
        const float spin = w.AngularVelocity();
        const float reference = std::max(std::fabs(vl), kMinSlipSpeed);
        // Positive when the tread runs faster than the road passes, as under power. At 0.2 m/s
        // with the tread at 0.7 m/s, rel is 0.5 and the slip ratio 0.5; measured against the true
        // speed it would be 2.5 and grow without bound towards standstill.
        const float rel = spin * r - vl;
        const float alpha = std::atan2(vt, reference) * kToDegrees;
        const float friction = contacts[i].Friction(tyre.tread) * grip;
        const float camber = setup.suspensions[i].camber * (IsLeft(i) ? -1.0f : 1.0f);
        const auto f = tyre.GetForces(loads[i], rel / reference, alpha, camber, friction);
        w.rollResistanceTorque = tyre.GetRollResistance(loads[i], vl, contacts[i].rollingResistance) * r;
        // This drag acts on the body alone: it is pushed at the contact below but left out of the
        // force given to the wheel's integration.
        rollingDrag[i] = -vl * contacts[i].rollingDrag;

        // Longitudinal: d(rel)/dt = a − k F, with a = r (drive − resistance) / J and k = r²/J + 1/m; F is
        // linearised at the end of the step (F ≈ F0 + S × change of rel), which leaves it affine in the drive
        // torque the drivetrain is about to choose.
        const float mAlong = vehicles_detail::EffectiveMass(rb, at, along[i]) / n;
        const float inertia = w.Inertia();
        const bool held = setup.brakes[i].WillLock(spin, w.brakeTorque, inertia, dt);
        // The wheel's term r²/J drops out when the brake will hold it through the step, because
        // then only the body can change the slip. For the same reason a held wheel gets no
        // resistance term and no response to drive torque.
        const float k = (held ? 0.0f : r * r / inertia) + (mAlong > 0.0f ? 1.0f / mAlong : 0.0f);
        const float sign = spin > 0.0f ? 1.0f : (spin < 0.0f ? -1.0f : 0.0f);
        const float resist = (w.brakeTorque + w.rollResistanceTorque) * sign;
        const float h = 0.01f;
        // A central difference over a slip ratio of 0.01 either way; dividing by reference below
        // turns it into force per m/s of rel.
        const float slope = (tyre.PacejkaLongitudinal(loads[i], rel / reference + h) -
                             tyre.PacejkaLongitudinal(loads[i], rel / reference - h)) / (2.0f * h);
        // The secant through the origin keeps a saturated tyre (no slope left) from overshooting zero slip.
        const float secant = std::fabs(rel) > 1e-4f ? f.longitudinal / rel : 0.0f;
        const float stiffness = std::max({slope * friction / reference, secant, 0.0f});
        // Solving F = F0 + S dt (a - k F) for F divides by this factor. With k = 0.1, S = 5000 and
        // dt = 0.02 it is 11, so without wheel resistance a tyre force of 3300 N becomes 300 N. It
        // is at least 1, so the correction damps and does not amplify.
        const float damp = 1.0f + dt * k * stiffness;
        const float a0 = held ? 0.0f : -r * resist / inertia;
        road[i].base = f.longitudinal + stiffness * dt * (a0 - k * f.longitudinal) / damp;
        road[i].perTorque = held ? 0.0f : stiffness * dt * r / (inertia * damp);

        // Lateral: the same, with only the body on the other side: F / (1 + dt k S).
        const float mAcross = vehicles_detail::EffectiveMass(rb, at, across) / n;
        const float kLat = mAcross > 0.0f ? 1.0f / mAcross : 0.0f;
        const float lateralSlope = (tyre.PacejkaLateral(loads[i], alpha + 0.1f, camber) -
                                    tyre.PacejkaLateral(loads[i], alpha - 0.1f, camber)) / 0.2f;
        const float lateralSecant = std::fabs(vt) > 1e-4f ? -f.lateral / vt : 0.0f;
        // The sampled slope is per degree, so kToDegrees makes it per radian, and the division by
        // reference gives force per m/s of sideways speed, which suits small slip angles.
        const float lateralStiffness = std::max({lateralSlope * kToDegrees / reference * friction, lateralSecant, 0.0f});
        const Vector3 side = across * (f.lateral / (1.0f + dt * kLat * lateralStiffness));
        tyreForces[i] = side;
        // Applied above the contact by the roll height, which shortens the lever that rolls the
        // body: with the centre of mass 0.5 m up and a roll height of 0.2 m, the arm is 0.3 m.
        push(side, at + up * setup.wheels[i].rollHeight);
    }

    // b. The drivetrain as the road answers it; then the longitudinal forces follow from the drive torques.
    Drivetrain(dt, road, throttleCut);
    for (int i = 0; i < 4; ++i) {
        XOL::Racing::Wheel& w = setup.wheels[i];
        const float r = setup.tyres[i].radius;
        float fx = 0.0f;
        if (along[i].SqrMagnitude() > 0.0f) {
            // Completes the linear form with the torque the drivetrain chose. The same fx goes to
            // the body and to the wheel, so what pushes the car also slows the wheel; in the air
            // it is 0.
            fx = road[i].base + road[i].perTorque * w.driveTorque;
            tyreForces[i] += along[i] * fx;
            push(along[i] * (fx + rollingDrag[i]), contactAt[i]);
        }
        w.Integrate1(dt, fx, r);
        w.Integrate2(dt);
        w.Update();
    }

    // Replaces the engine's gravity, which Init switched off. Acting at the centre of mass, it
    // adds no torque.
    push(Vector3{0.0f, -gravity * setup.mass, 0.0f}, centre);
    rb.AddForce(force);
    rb.AddTorque(torque);
}

// ---------------------------------------------------------------------------------------------------------
// Graphics and operations

void VehiclePhysics::UpdateGraphics() {
    const engine::Transform& t = GetTransform();
    if (engine::Object* chassis = chassisGraphics.Get()) {
        chassis->GetTransform().SetPosition(t.Position() + t.Up() * chassisHeightOffset);
        chassis->GetTransform().SetRotation(t.Rotation());
    }
    for (int i = 0; i < 4; ++i) {
        if (engine::Object* wheel = wheelGraphics[i].Get()) {
            const engine::Quaternion steer = engine::Quaternion::AngleAxis(setup.wheels[i].steerAngle, Vector3::Up());
            wheel->GetTransform().SetPosition(wheelPositions[i]);
            // Read from right to left: the wheel spins on its axle, is steered about the local up
            // axis, then takes the body's rotation. Swapping the factors would tilt the steering
            // axis with the spin.
            wheel->GetTransform().SetRotation(t.Rotation() * steer * setup.wheels[i].Axle().Orientation());
        }
    }
    // Updated last, so the camera sees the chassis and wheels where this step put them.
    if (FiniteStateMachine* camera = cameraStateMachine.Get()) {
        camera->ForceUpdate();
    }
}

void VehiclePhysics::ForceUpdateGraphics() { UpdateGraphics(); }

void VehiclePhysics::SetChassisGraphics(engine::Transform* chassis, float heightOffset) {
    chassisGraphics = chassis != nullptr ? chassis->GetObject().GetHandle() : engine::Handle<engine::Object>{};
    chassisHeightOffset = heightOffset;
}

void VehiclePhysics::SetWheelGraphics(int index, engine::Transform* wheel) {
    if (index < 0 || index > 3) {
        engine::Log::Warning("VehiclePhysics", "wheel graphics for wheel " + std::to_string(index) + " refused: wheels are 0 to 3");
        return;
    }
    wheelGraphics[Index(index)] = wheel != nullptr ? wheel->GetObject().GetHandle() : engine::Handle<engine::Object>{};
}

// Stops the body at once instead of waiting for the next step. The wheels are stopped too, so no
// old spin pushes the car when it is released.
void VehiclePhysics::Freeze() {
    frozen = true;
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    for (auto& w : setup.wheels) {
        w.SetInitialConditions(0.0f);
    }
}

void VehiclePhysics::Unfreeze() { frozen = false; }

void VehiclePhysics::Restore() {
    engine::Transform& t = GetTransform();
    const Vector3 f = t.Forward();
    const Vector3 level{f.x, 0.0f, f.z};
    // Sets the car upright and keeps its heading; the position is not touched. When the nose
    // points almost straight up or down no heading is left, so world forward is used.
    t.SetRotation(engine::Quaternion::LookRotation(level.SqrMagnitude() > 1e-8f ? level : Vector3::Forward()));
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetVelocity({});
        rb->SetAngularVelocity({});
    }
    for (auto& w : setup.wheels) {
        w.SetInitialConditions(0.0f);
    }
}

void VehiclePhysics::SetAIEnabled(bool on) {
    aiEnabled = on;
    // Reaches the components on this object; VehicleAIBase answers by switching itself on or off,
    // which decides whether HandleInputs picks it. The wheel graphics are told separately under
    // another message name.
    GetObject().SendMessage("SetAIEnabled", on, engine::SendOptions::DontRequireReceiver);
    for (auto& wheel : wheelGraphics) {
        if (engine::Object* o = wheel.Get()) {
            o->SendMessage("IsPlayerAiEnabled", on, engine::SendOptions::DontRequireReceiver);
        }
    }
}

void VehiclePhysics::RefreshTyreParams() {
    for (auto& tyre : setup.tyres) {
        tyre.Refresh();
    }
}

void VehiclePhysics::RefreshSpringCoeffs(float springCoeff) {
    for (auto& s : setup.suspensions) {
        s.springCoeff = springCoeff;
    }
}

void VehiclePhysics::RefreshCentralSplit(float split) {
    // The torque path uses this split with all-wheel drive only; the clamp keeps either axle from
    // getting a negative share.
    setup.differentials[kCentral].torqueSplit = std::clamp(split, 0.0f, 1.0f);
}

void VehiclePhysics::RefreshCenterOfMass(Vector3 local) {
    // Stored in the setup as well as on the body so that the two agree, and the inertia copy is
    // read again afterwards.
    setup.centerOfMass = local;
    if (engine::Rigidbody* rb = body.Get()) {
        rb->SetCenterOfMass(local);
        inertiaTensor = rb->InertiaTensor();
    }
}

// ---------------------------------------------------------------------------------------------------------
// What drivers read

float VehiclePhysics::AerodynamicDragCoeff() const {
    float sum = 0.0f;
    for (const auto& w : setup.wings) {
        sum += w.DragCoefficient();
    }
    return sum;
}

// The sign matters to readers: VehicleAIBase counts a negative sum as added grip that grows with
// speed.
float VehiclePhysics::AerodynamicDownforceCoeff() const {
    float sum = 0.0f;
    for (const auto& w : setup.wings) {
        sum += w.DownforceCoefficient();
    }
    return sum;
}

// The peak force of the front left tyre under a quarter of the car's weight, divided by that load.
// A load of 3000 N and a peak of 3300 N give 1.1 before grip. Speed and load transfer are left
// out.
float VehiclePhysics::LongitudinalFrictionCoeff() const {
    const float load = setup.mass * gravity * 0.25f;
    const float most = setup.tyres[0].MaxLongitudinalForce(load);
    return load > 0.0f ? most / load * grip : 0.0f;
}

float VehiclePhysics::LateralFrictionCoeff() const {
    const float load = setup.mass * gravity * 0.25f;
    const float most = setup.tyres[0].MaxLateralForce(load);
    return load > 0.0f ? most / load * grip : 0.0f;
}

float VehiclePhysics::BestSteeringAngle() const {
    // At least a quarter of the static weight is assumed, so the angle stays usable when the front
    // left wheel is light or in the air.
    const float load = std::max(loads[0], setup.mass * gravity * 0.25f);
    return std::min(setup.tyres[0].GetAlphaMax(load), std::fabs(setup.maxSteeringAngle));
}
