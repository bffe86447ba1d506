#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// What the screens' animations call at their events: the unlock's camera shake with its sound, and the
// mission-completed sound.
class UIGenericEvents final : public engine::Component {
public:
    UIGenericEvents() = default;
    UIGenericEvents(const UIGenericEvents& other) : engine::Component(other) {}

    void UnlockAndShakeCam();
    void PlayNewMissionSound();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"UnlockAndShakeCam", &UIGenericEvents::UnlockAndShakeCam>,
                        engine::Answer<"PlayNewMissionSound", &UIGenericEvents::PlayNewMissionSound>>{};
};
