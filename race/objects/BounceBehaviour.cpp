/*
 * Runs a two-phase hop on the local height. Update captures the resting height, eases up from it,
 * then bounces down from the height reached, restarting the clock at each change of direction.
 */
#include "race/objects/BounceBehaviour.h"

#include "core/TimeManager.h"
#include "core/XOLEasing.h"

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tween.h"

void BounceBehaviour::Start() {
    startTime = TimeManager::Master().TotalTime();
    elapsedTime = 0.0f;
}

void BounceBehaviour::SetLocalY(float y) {
    engine::Transform& transform = GetTransform();
    engine::Vector3 local = transform.LocalPosition();
    local.y = y;
    transform.SetLocalPosition(local);
}

void BounceBehaviour::Update() {
    // A tween owns the object while it runs; the hop starts over from wherever it leaves the object.
    if (engine::Tween::IsTweening(GetObject())) {
        direction = 1;
        // The sentinel makes the first frame without a tween capture a new resting height and
        // time.
        startYPosition = kNotCaptured;
        return;
    }
    const float now = TimeManager::Master().TotalTime();
    if (startYPosition == kNotCaptured) {
        startTime = now;
        startYPosition = GetTransform().LocalPosition().y;
    }
    elapsedTime = now - startTime;
    using XOL::Math::XOLEasing;
    if (direction == 1) {
        if (elapsedTime < animationDuration1) {
            SetLocalY(XOLEasing::EaseOutCubic(elapsedTime, startYPosition, kHeight, animationDuration1));
        } else {
            direction = -1;
            startTime = now;
            // The last rising frame may fall short of the full height; falling from the height
            // really reached avoids a jump.
            startYPositionTemp = GetTransform().LocalPosition().y;
        }
    } else if (elapsedTime < animationDuration2) {
        SetLocalY(XOLEasing::EaseOutBounce(elapsedTime, startYPositionTemp, -kHeight, animationDuration2));
    } else {
        direction = 1;
        startTime = now;
        // Snapping to rest removes that shortfall: rising 0.19 and falling 0.2 would otherwise
        // sink the object by 0.01 each hop.
        SetLocalY(startYPosition);
    }
}

void BounceBehaviour::OnDestroy() {
    if (startYPosition != kNotCaptured) {
        SetLocalY(startYPosition);
    }
}
