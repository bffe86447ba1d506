/*
 * Puts a vehicle back on the road after it has lost too much ground along the circuit, or when R
 * is pressed. LateUpdate tracks the furthest place reached and sends StartRespawn; the screen
 * fades out, OnFadeCompleted moves the vehicle to that place, and EndRespawn fades back in and
 * restarts the tracking. inRespawn is set throughout, which blocks a second respawn and makes
 * stray fade messages harmless.
 */
#include "vehicles/framework/VehicleRespawner.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "faces/Face.h"
#include "faces/IUIManager_OLD.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "race/laps/RacingManager.h"
#include "race/laps/Track.h"
#include "vehicles/framework/VehiclePhysics.h"
#include "vehicles/framework/VehicleTrackData.h"

namespace {
const Track* Circuit() {
    const RacingManager* racing = RacingManager::Instance();
    return racing != nullptr ? racing->track.Get() : nullptr;
}
}  // namespace

void VehicleRespawner::Awake() {
    if (!vehiclePhysics.Alive()) {
        if (VehiclePhysics* v = GetComponent<VehiclePhysics>()) {
            vehiclePhysics = v->HandleAs<VehiclePhysics>();
        }
    }
    if (!trackData.Alive()) {
        if (VehicleTrackData* td = GetComponent<VehicleTrackData>()) {
            trackData = td->HandleAs<VehicleTrackData>();
        }
    }
}

void VehicleRespawner::LateUpdate() {
    const VehicleTrackData* td = trackData.Get();
    if (inRespawn || td == nullptr || !td->IsOnTrack()) {
        return;
    }
    const float trackPos = td->TrackPosition();
    const Track* circuit = Circuit();
    const float length = circuit != nullptr ? circuit->Length() : 0.0f;
    // The first place seen becomes the mark, so a value from before a respawn cannot count as lost
    // ground.
    if (!seen) {
        maxTrackPos = trackPos;
        seen = true;
    }
    maxTrackPos = std::max(maxTrackPos, trackPos);
    // A jump of nearly a whole lap is a crossing of the start line: on 1000 m, going from 995 to 3
    // is a jump of 992. Without the reset, those 992 m would look like ground lost and start a
    // respawn.
    if (length > 0.0f && std::fabs(trackPos - prevTrackPos) >= 0.9f * length) {
        maxTrackPos = trackPos;  // over the start line: a new lap begins
    }
    prevTrackPos = trackPos;
    const bool keyed = GetObject().GetWorld().GetInput().GetKeyDown(engine::KeyCode::R);
    if (maxTrackPos - trackPos >= maxDeltaTrackPos || keyed) {
        SendMessage("StartRespawn");
    }
}

// Stands in for the overlay's callback by sending the same message after the wait; a negative time
// counts as none.
engine::Sequence VehicleRespawner::Fade(float seconds) {
    co_await engine::WaitSeconds{std::max(seconds, 0.0f)};
    SendMessage("OnFadeCompleted");
}

void VehicleRespawner::StartRespawn() {
    if (inRespawn) {
        return;
    }
    inRespawn = true;
    // The older overlay manager dims the screen and says when it is dark; without one the wait is timed here.
    const engine::Handle<VehicleRespawner> self = HandleAs<VehicleRespawner>();
    // The callback holds a handle instead of this, because the object may be gone by the time the
    // screen is dark.
    const bool fading = faces::Face<faces::IUIManager_OLD>::Get().FadeScreenOut(fadeOutTime, [self] {
        if (VehicleRespawner* respawner = self.Get()) {
            respawner->SendMessage("OnFadeCompleted");
        }
    });
    if (!fading) {
        StartSequence(Fade(fadeOutTime), "Fade");
    }
}

void VehicleRespawner::OnFadeCompleted() {
    // A completion that arrives outside a respawn must not move the vehicle.
    if (!inRespawn) {
        return;
    }
    const VehicleTrackData* td = trackData.Get();
    const Track* circuit = Circuit();
    XOL::Math::XOLVector3 pos;
    XOL::Math::XOLVector3 tang;
    // pos and tang count only when this is true. The place is the furthest one reached, not the
    // current one, slightly to one side of the middle.
    const bool onRoad = td != nullptr && circuit != nullptr &&
                        circuit->EvaluateAt(td->TrackBranch(), maxTrackPos, 0.25f, td->branchesMask, pos, tang) != nullptr;
    engine::RaycastHit hit;
    // The ray starts 500 m above the road point and is 1000 m long, so it finds ground up to 500 m
    // below that point as well.
    const engine::Vector3 above = pos.ToEngine() + engine::Vector3::Up() * 500.0f;
    const std::uint32_t mask = ~engine::PhysicsLayers::Bit(engine::PhysicsLayers::kIgnoreRaycast);
    if (onRoad && engine::Physics::Raycast(above, -engine::Vector3::Up(), hit, 1000.0f, mask)) {
        engine::Transform& t = GetTransform();
        t.SetPosition(hit.point);
        // Dropping the vertical part sets the vehicle level even on a slope. A tangent with almost
        // no horizontal part gives no heading, so the old rotation stays.
        const engine::Vector3 along{tang.x, 0.0f, tang.z};
        if (along.SqrMagnitude() > 1e-8f) {
            t.SetRotation(engine::Quaternion::LookRotation(along));
        }
        if (auto* body = GetComponent<engine::Rigidbody>()) {
            // Otherwise the body would carry its old motion into the new place.
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
        if (VehiclePhysics* v = vehiclePhysics.Get()) {
            v->dynamicStart = 80.0f;
        }
    } else {
        // Nowhere to put it (no circuit there, or no ground under it): it stays, and the fade ends.
        engine::Log::Warning("VehicleRespawner", "\"" + GetObject().Name() + "\" found no road to respawn on");
    }
    // Runs whether or not a place was found; skipping it would leave the screen dark and inRespawn
    // set, blocking further respawns.
    EndRespawn();
}

void VehicleRespawner::EndRespawn() {
    inRespawn = false;
    faces::Face<faces::IUIManager_OLD>::Get().FadeScreenIn(fadeInTime, {});
    const VehicleTrackData* td = trackData.Get();
    // A provisional mark: with seen cleared, the next LateUpdate on the track replaces it by the
    // place it reads then.
    maxTrackPos = td != nullptr ? td->TrackPosition() : 0.0f;
    seen = false;  // the next place seen starts afresh
}
