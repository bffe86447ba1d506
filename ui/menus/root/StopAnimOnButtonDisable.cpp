/*
 * Ties a list of animations to one button's disable and enable events. Start registers this object
 * under message names, so the strings there have to match the ones in kMessages. From then on each
 * event walks the list, passes over handles that no longer resolve, and either goes through
 * ToStart for the first pose or simply stops or plays.
 */
#include "ui/menus/root/StopAnimOnButtonDisable.h"

#include "ui/framework/UIButton.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"

namespace {

constexpr const char* kLog = "StopAnimOnButtonDisable";

// Back to the first pose of the animation's clip; only a playing clip is sampled, so a stopped one plays
// for the sample and stops again.
void ToStart(engine::Animation& animation) {
    const bool playing = animation.IsPlaying();
    if (!playing) {
        animation.Play();
    }
    // With no state for the default clip the time is left alone, but the sample and the matching
    // stop still run.
    if (engine::AnimationState* state = animation.GetState(animation.DefaultClip())) {
        state->SetNormalizedTime(0.0f);
    }
    animation.Sample();
    if (!playing) {
        animation.Stop();
    }
}

}  // namespace

void StopAnimOnButtonDisable::Start() {
    if (Button.Get() == nullptr) {
        engine::Log::Error(kLog, "Missing button reference!");
    }
    if (Animations.empty()) {
        engine::Log::Error(kLog, "No Animations found!");
    }
    // An empty list is only logged, and the events are registered all the same.
    if (UIButton* button = Button.Get()) {
        button->onDisableEvent.AddTarget(GetObject(), "StopAnim");
        button->onEnableEvent.AddTarget(GetObject(), "ResumeAnim");
    }
}

void StopAnimOnButtonDisable::StopAnim(UIButton* /*button*/) {
    for (const engine::Handle<engine::Animation>& handle : Animations) {
        engine::Animation* animation = handle.Get();
        if (animation == nullptr) {
            continue;
        }
        if (RewindOnStop) {
            animation->Rewind();
            animation->Stop();
            ToStart(*animation);
        } else {
            animation->Stop();
        }
    }
}

void StopAnimOnButtonDisable::ResumeAnim(UIButton* /*button*/) {
    for (const engine::Handle<engine::Animation>& handle : Animations) {
        engine::Animation* animation = handle.Get();
        if (animation == nullptr) {
            continue;
        }
        if (RewindOnEnable) {
            animation->Rewind();
            animation->Play();
            // ToStart stops only what it started itself, so the animation played just above keeps
            // running from its first pose.
            ToStart(*animation);
        } else {
            animation->Play();
        }
    }
}
