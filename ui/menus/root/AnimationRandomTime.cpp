#include "ui/menus/root/AnimationRandomTime.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/math/RandomStream.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

void AnimationRandomTime::Start() {
    engine::Animation* animation = GetObject().GetComponent<engine::Animation>();
    if (animation == nullptr) {
        engine::Log::Warning("AnimationRandomTime", "AnimationRandomTime -> animation component not found!");
        return;
    }
    // One stream for every copy: each takes the next draw, so their phases differ, and a seed replays them.
    static engine::RandomStream phases("AnimationRandomTime");
    const float phase = phases.Range(0.0f, 0.99f);
    animation->Play();
    if (engine::AnimationState* state = animation->GetState(animation->DefaultClip())) {
        state->SetNormalizedTime(phase);
    }
}
