#include "ui/race/UIGenericEvents.h"

#include "race/FollowCharacter.h"
#include "race/KorvaneInterfaceSounds.h"
#include "race/KorvaneSounds.h"

#include "engine/World.h"

void UIGenericEvents::UnlockAndShakeCam() {
    if (engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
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
