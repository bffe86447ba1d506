/*
 * Reports to moving level objects that they entered or left a checkpoint, by comparing their
 * distance from the gate before and after their last move with its radius. Awake collects the
 * checkpoints, Update hands each live, enabled one to Test, and Test measures with Reach in the
 * gate's local space. Receivers run in the middle of Test and may destroy things, so gates and
 * movers are held as handles and resolved again after a message.
 */
#include "race/laps/CheckpointsManager.h"

#include "race/laps/Checkpoint.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/level/MovableLevelObject.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

using XOL::Math::XOLVector3;

namespace {

// The distance from the gate's centre (local space) that the gate's kind measures; 0 for an unknown kind.
float Reach(const Checkpoint& checkpoint, XOLVector3 local) {
    switch (checkpoint.type) {
        case Checkpoint::Type::Spherical:
            return local.magnitude();
        case Checkpoint::Type::Cylindrical: {
            const XOLVector3 up = checkpoint.upVector.normalized();
            // Takes away the part along the axis, so height does not count: with the axis (0, 1,
            // 0), the point (3, 7, 4) becomes (3, 0, 4), which is 5 from the axis.
            return (local - up * XOLVector3::Dot(up, local)).magnitude();
        }
    }
    // An unknown kind gives 0 both before and after the move, so with a radius of 0 or more
    // neither message is sent.
    return 0.0f;
}

}  // namespace

void CheckpointsManager::Awake() {
    checkpoints.clear();
    for (Checkpoint* checkpoint : GetObject().GetComponentsInChildren<Checkpoint>()) {
        checkpoints.push_back(checkpoint->HandleAs<Checkpoint>());
    }
}

void CheckpointsManager::Update() {
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        Checkpoint* checkpoint = checkpoints[i].Get();
        if (checkpoint != nullptr && checkpoint->Enabled()) {
            Test(*checkpoint);
        }
    }
}

void CheckpointsManager::Test(Checkpoint& checkpoint) {
    const LevelRoot* root = LevelRoot::Instance();
    const LevelObject* gate = checkpoint.GetComponent<LevelObject>();
    if (root == nullptr || gate == nullptr) {
        return;
    }
    root->Query(gate->Bounds(), std::nullopt, checkpoint.layersMask, found);
    movers.clear();
    for (LevelObject* candidate : found) {
        if (candidate->IsMovable()) {
            movers.push_back(candidate->HandleAs<LevelObject>());
        }
    }
    const engine::Handle<Checkpoint> self = checkpoint.HandleAs<Checkpoint>();
    for (const engine::Handle<LevelObject>& handle : movers) {
        const auto* mover = dynamic_cast<const MovableLevelObject*>(handle.Get());
        if (self.Get() == nullptr || mover == nullptr) {
            continue;
        }
        const auto& toLocal = gate->WorldToLocal();
        // Both distances are taken before any message goes out, and both use the gate's present
        // transform, so they differ only by the mover's own movement.
        const float dPrev = Reach(*self.Get(), toLocal.MultiplyPoint3x4(mover->PrevLocalToWorld().position()));
        const float dCur = Reach(*self.Get(), toLocal.MultiplyPoint3x4(mover->LocalToWorld().position()));
        // The rim counts as inside: with a radius of 5, moving from 5.2 to 5.0 enters, and moving
        // from 5.0 to 5.1 exits.
        if (dPrev > self.Get()->radius && dCur <= self.Get()->radius) {
            engine::Log::Debug("CheckpointsManager",
                              mover->GetObject().Name() + " has entered checkpoint " + self.Get()->GetObject().Name());
            mover->GetObject().SendMessage("OnCheckpointEnter", self.Get(), engine::SendOptions::DontRequireReceiver);
        }
        // The radius is read again: a receiver of the enter report may have changed it, or the gate.
        mover = dynamic_cast<const MovableLevelObject*>(handle.Get());
        // One pass cannot send both messages, even if the radius was changed in between: entering
        // needs dPrev above dCur, exiting needs dCur above dPrev.
        if (self.Get() != nullptr && mover != nullptr && dPrev <= self.Get()->radius && dCur > self.Get()->radius) {
            engine::Log::Debug("CheckpointsManager",
                              mover->GetObject().Name() + " has exited checkpoint " + self.Get()->GetObject().Name());
            mover->GetObject().SendMessage("OnCheckpointExit", self.Get(), engine::SendOptions::DontRequireReceiver);
        }
    }
}
