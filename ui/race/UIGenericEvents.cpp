/*
 * Passes animation events on to the main camera and the sound singletons. Each receiver is looked
 * up at the call and skipped when absent.
 */
#include "ui/race/UIGenericEvents.h"

#include "race/camera/FollowCharacter.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/sounds/KorvaneSounds.h"

#include "engine/scene/World.h"

void UIGenericEvents::UnlockAndShakeCam() {
    if (engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
        // DontRequireReceiver allows for a camera without a handler for the shake; the sound below
        // is played either way.
        camera->SendMessage("StartShakeCamera", FollowCharacter::ShakeData(0.2f, 0.4f, 0.5f),
                            engine::SendOptions::DontRequireReceiver);
    }
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayUnlockSound();
    }
}

void UIGenericEvents::PlayNewMissionSound() {
    if (KorvaneSounds* sounds = KorvaneSounds::Instance()) {
        sounds->PlayGeneralGameSound(KorvaneSounds::GeneralGameSounds::MissionCompleted);
    }
}
