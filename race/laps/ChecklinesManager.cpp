/*
 * Turns the movement of level objects into reports that a check line was crossed. Awake gathers
 * handles to the lines, and Update passes those still alive and enabled to Test, which asks the
 * level root for objects around the gate and compares each mover's previous and current position
 * with the gate's plane. Awake has to run first, because Update works from the list it fills.
 */
#include "race/laps/ChecklinesManager.h"

#include "race/laps/Checkline.h"
#include "race/level/LevelObject.h"
#include "race/level/LevelRoot.h"
#include "race/level/MovableLevelObject.h"

#include "core/XOLPlane.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

#include <string>

using XOL::Math::XOLPlane;
using XOL::Math::XOLVector3;

void ChecklinesManager::Awake() {
    checklines.clear();
    for (Checkline* line : GetObject().GetComponentsInChildren<Checkline>()) {
        checklines.push_back(line->HandleAs<Checkline>());
    }
}

void ChecklinesManager::Update() {
    for (std::size_t i = 0; i < checklines.size(); ++i) {
        Checkline* line = checklines[i].Get();
        if (line != nullptr && line->Enabled()) {
            Test(*line);
        }
    }
}

void ChecklinesManager::Test(Checkline& line) {
    const LevelRoot* root = LevelRoot::Instance();
    const LevelObject* gate = line.GetComponent<LevelObject>();
    if (root == nullptr || gate == nullptr) {
        return;
    }
    // The raw pointers in `found` are read only before the first message goes out; the handles in
    // `movers` carry the candidates through the deliveries.
    root->Query(gate->Bounds(), std::nullopt, line.layersMask, found);
    movers.clear();
    for (LevelObject* candidate : found) {
        if (candidate->IsMovable()) {
            movers.push_back(candidate->HandleAs<LevelObject>());
        }
    }
    const engine::Handle<Checkline> self = line.HandleAs<Checkline>();
    for (const engine::Handle<LevelObject>& handle : movers) {
        // A receiver of an earlier report may have destroyed the gate or this mover.
        Checkline* still = self.Get();
        const auto* mover = dynamic_cast<const MovableLevelObject*>(handle.Get());
        if (still == nullptr || mover == nullptr) {
            continue;
        }
        const XOLVector3 p0 = gate->LocalToWorld().position();
        const XOLPlane plane(gate->LocalToWorld().MultiplyVector(still->perpendicularAxis).normalized(), p0);
        const float dPrev = plane.GetDistanceToPoint(mover->PrevLocalToWorld().position());
        const XOLVector3 current = mover->LocalToWorld().position();
        const float dCur = plane.GetDistanceToPoint(current);
        // A distance of 0 counts as the front side in both tests, so touching the plane is
        // reported once: -0.4 to 0.0 is a front crossing, and a following step from 0.0 to 0.3 is
        // none.
        const bool front = dCur >= 0.0f && dPrev < 0.0f;
        const bool back = dCur < 0.0f && dPrev >= 0.0f;
        if (!front && !back) {
            continue;
        }
        const XOLVector3 along = gate->LocalToWorld().MultiplyVector(still->ParallelAxis());
        const XOLVector3 halfSpan = along * (still->width * 0.5f);
        // The end planes face each other, and a mover must lie on the inner side of both. With
        // `along` of length 1 and a width of 10, a position 3 along the line gives 8 and 2 and
        // passes, while 6 gives 11 and -1 and is dropped.
        const XOLPlane leftEnd(along.normalized(), p0 - halfSpan);
        const XOLPlane rightEnd((-along).normalized(), p0 + halfSpan);
        if (leftEnd.GetDistanceToPoint(current) < 0.0f || rightEnd.GetDistanceToPoint(current) < 0.0f) {
            continue;
        }
        engine::Log::Debug("ChecklinesManager",
                          mover->GetObject().Name() + " has passed checkline " + still->GetObject().Name());
        mover->GetObject().SendMessage("OnCheckline", Message{still, front}, engine::SendOptions::DontRequireReceiver);
    }
}
