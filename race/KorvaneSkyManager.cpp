/*
 * Moves its object to the player's position plus startOffset at every fixed step, looking the
 * player up by tag whenever the held handle is empty.
 */
#include "race/KorvaneSkyManager.h"

#include "engine/World.h"

void KorvaneSkyManager::FixedUpdate() {
    engine::Object* followed = controller.Get();
    if (followed == nullptr) {
        followed = GetObject().GetWorld().FindWithTag("Player");
        if (followed == nullptr) {
            return;
        }
        controller = followed->GetHandle();
    }
    GetTransform().SetPosition(
        (XOL::Math::XOLVector3::FromEngine(followed->GetTransform().Position()) + startOffset).ToEngine());
}
