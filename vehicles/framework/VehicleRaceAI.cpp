/*
 * Chooses a point on the road ahead and writes it into the driving AI, together with a speed cap
 * and a brake flag. Update reads the vehicle's place from its track data and its neighbours from
 * the AI's sensor, settles a lateral target, has the circuit or the bare branch turn that into a
 * position, and then limits the speed behind a close car. The evading side is the one decision
 * carried from frame to frame. Awake fills in the handles Update depends on; without them Update
 * does nothing.
 */
#include "vehicles/framework/VehicleRaceAI.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "race/laps/RacingManager.h"
#include "race/road/Token.h"
#include "race/laps/Track.h"
#include "race/road/TrackBranch.h"
#include "vehicles/framework/IVehiclePhysics.h"
#include "vehicles/framework/VehicleAIBase.h"
#include "vehicles/framework/VehicleAISensor.h"
#include "vehicles/framework/VehicleTrackData.h"
#include "vehicles/framework/VehiclesManager.h"

namespace {

// Null stands both for no neighbour and for a neighbour without track data, so an object of the
// second kind is not steered around.
const VehicleTrackData* TrackDataOf(const engine::Object* o) {
    return o != nullptr ? o->GetComponent<VehicleTrackData>() : nullptr;
}

// Asks the manager first, then searches the components for one that implements the physics
// interface. An object with neither counts as standing still, which makes a follower stop behind
// it.
float SpeedOf(const engine::Object& o) {
    if (const VehiclesManager* manager = VehiclesManager::Instance()) {
        if (const auto* physics = manager->GetVehicleInterface(o)) {
            return physics->CurrentSpeed();
        }
    }
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        if (const auto* physics = dynamic_cast<const XOL::Racing::IVehiclePhysics*>(&o.ComponentAt(i))) {
            return physics->CurrentSpeed();
        }
    }
    return 0.0f;
}

}  // namespace

// Handles that are already alive are kept, so a link set beforehand wins over the lookup.
void VehicleRaceAI::Awake() {
    if (!aiBase.Alive()) {
        if (VehicleAIBase* ai = GetComponent<VehicleAIBase>()) {
            aiBase = ai->HandleAs<VehicleAIBase>();
        }
    }
    if (!trackData.Alive()) {
        if (VehicleTrackData* td = GetComponent<VehicleTrackData>()) {
            trackData = td->HandleAs<VehicleTrackData>();
        }
    }
}

void VehicleRaceAI::Update() {
    VehicleAIBase* ai = aiBase.Get();
    const VehicleTrackData* td = trackData.Get();
    const Token* token = td != nullptr ? td->GetToken() : nullptr;
    const XOL::Racing::TrackBranch* branch = td != nullptr ? td->TrackBranch() : nullptr;
    // Leaving here keeps the AI's last target, speed cap and brake flag as they were.
    if (ai == nullptr || token == nullptr || branch == nullptr) {
        return;
    }
    const XOL::Racing::IVehiclePhysics* physics = ai->VehiclePhysics();
    const float speed = physics != nullptr ? physics->CurrentSpeed() : 0.0f;
    // A distance in metres along the road: with the default coefficients, a 10 m wide road at 20
    // m/s gives 3.5 + 18 = 21.5.
    float lookAhead = token->width * lookAheadCoeff + speed * lookAheddCoeffSpeed;

    const VehicleAISensor* sensor = ai->sensor.Get();
    using R = VehicleAISensor::Region;
    const engine::Object* right = sensor != nullptr ? sensor->GetNearestNeighbour(R::FrontRight) : nullptr;
    const engine::Object* centre = sensor != nullptr ? sensor->GetNearestNeighbour(R::FrontCenter) : nullptr;
    const engine::Object* left = sensor != nullptr ? sensor->GetNearestNeighbour(R::FrontLeft) : nullptr;

    // The inside of a curve, or the middle of a straight.
    float target = token->type == Token::TokenType::Curve ? (token->curveDir == -1.0f ? 0.4f : -0.4f) : 0.0f;
    // The side is forgotten only once all three front regions are empty; dropping it earlier could
    // make the vehicle change sides halfway past a car.
    if (right == nullptr && centre == nullptr && left == nullptr) {
        evadeDir = EvadeDir::None;
    }
    const VehicleTrackData* ahead = TrackDataOf(centre);
    if (ahead != nullptr) {
        if (evadeDir == EvadeDir::None) {
            // Passes on the side it is already on, and on the right when level.
            evadeDir = td->Trasversal() >= ahead->Trasversal() ? EvadeDir::Right : EvadeDir::Left;
        }
        const bool goLeft = evadeDir == EvadeDir::Left;
        const float sign = goLeft ? -1.0f : 1.0f;
        target = ahead->Trasversal() + sign * evadeWidth;
        // A car on that side too, less than 2 m from where it would go: pass that one instead.
        if (const VehicleTrackData* beside = TrackDataOf(goLeft ? left : right)) {
            // Lateral places are in half-widths, so width * 0.5 turns the difference into metres.
            // On a 10 m road, a target of 0.45 and a car at 0.75 are 1.5 m apart, so the target
            // moves out to 1.2 and the clamp below brings it back to 0.9.
            if (std::fabs(token->width * (target - beside->Trasversal()) * 0.5f) < 2.0f) {
                target = beside->Trasversal() + sign * evadeWidth;
            }
        }
        target = std::clamp(target, -0.9f, 0.9f);
        // A nearer point makes the same sideways shift a sharper turn.
        lookAhead *= 0.33f;
    }
    lateralTarget = target;

    XOL::Math::XOLVector3 pos;
    XOL::Math::XOLVector3 tang;
    const RacingManager* racing = RacingManager::Instance();
    const Track* circuit = racing != nullptr ? racing->track.Get() : nullptr;
    const bool found = circuit != nullptr
                           ? circuit->EvaluateAt(branch, td->TrackPosition() + lookAhead, target, td->branchesMask, pos, tang) != nullptr
                           : branch->EvaluateAt(td->TrackPosition() + lookAhead, target, pos, tang) != nullptr;
    // If the road cannot be evaluated there, the previous target position stays.
    if (found) {
        ai->targetPosition = pos.ToEngine();
    }
    // Lifts last frame's cap and brake, which would otherwise outlast the car that caused them.
    ai->targetSpeed = -1.0f;
    ai->forceBrake = false;

    // Close behind a car: its speed, and the brakes if need be.
    if (ahead != nullptr) {
        float gap = ahead->TrackPosition() - td->TrackPosition();
        if (circuit != nullptr && circuit->Length() > 0.0f) {
            // Takes the short way round the start line: on a 1000 m lap, a car at 10 seen from 990
            // gives -980, which becomes 20. Unwrapped, it would pass for a close car and trigger
            // the brakes.
            gap = std::remainder(gap, circuit->Length());
        }
        if (gap < 15.0f) {
            // Never below 0: a negative target means no cap at all, and a car stopped ahead must stop it.
            ai->targetSpeed = std::max(SpeedOf(*centre) - 1.0f, 0.0f);
            ai->forceBrake = true;
        }
    }
}
