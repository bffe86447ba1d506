/*
 * Moves a vehicle's height through a small state machine: ground, climb, hold, descent, ground.
 * The start and end calls only set the state; FixedUpdate does the moving and makes the two
 * changes that depend on height.
 */
#include "vehicles/FlyingBehaviour.h"

#include "core/TimeManager.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"

void FlyingBehaviour::TestFlying() {
    if (state == FlyingStates::None) {
        state = FlyingStates::TakeOff;
    } else if (state == FlyingStates::Flying) {
        state = FlyingStates::Landing;
    }
}

void FlyingBehaviour::FixedUpdate() {
    if (state == FlyingStates::None) {
        return;
    }
    const float dt = TimeManager::Master().DeltaTime();
    engine::Rigidbody* body = GetComponent<engine::Rigidbody>();
    engine::Vector3 p = body != nullptr ? body->Position() : GetTransform().Position();
    switch (state) {
        case FlyingStates::TakeOff:
            // With the defaults the climb takes about 2.5 s: 5 m at 2 m/s. The clamp below removes
            // the last step's overshoot.
            p.y += verticalSpeed * dt;
            if (p.y > flyingHeight) {
                p.y = flyingHeight;
                state = FlyingStates::Flying;
            }
            break;
        case FlyingStates::Flying:
            p.y = flyingHeight;
            break;
        case FlyingStates::Landing:
            p.y -= verticalSpeed * dt;
            if (p.y < 0.0f) {
                p.y = 0.0f;
                state = FlyingStates::None;
            }
            break;
        case FlyingStates::None:
            break;
    }
    // The height was read from the body where there is one, so body and transform both get the
    // result and stay in agreement.
    if (body != nullptr) {
        body->SetPosition(p);
    }
    GetTransform().SetPosition(p);
}
