/*
 * Drives one pooled clip through the speed and time of its animation state. OnRequested rewinds
 * the clip and holds it at speed 0, Play lets it run, and UpdateFlyer or Stop gives the instance
 * back to its collection. The methods reach the clip through FlyerState, which finds and remembers
 * the animation. The isPlaying and isPaused flags record what was asked for, not where the clip
 * stands.
 */
#include "ui/framework/UIFlyer.h"

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationState.h"
#include "engine/scene/Object.h"

#include <algorithm>

UIFlyer::UIFlyer(const UIFlyer& other)
    : XOL::Pool::PooledComponent<UIFlyer>(other), onPlay(other.onPlay), onEnd(other.onEnd) {}

// Also fills flyerAnimation and clipName, so callers run it before they use either. The result is
// null when there is no animation.
engine::AnimationState* UIFlyer::FlyerState() {
    engine::Animation* animation = flyerAnimation.Get();
    if (animation == nullptr) {
        animation = GetObject().GetComponentInChildren<engine::Animation>(true);
        if (animation == nullptr) {
            return nullptr;
        }
        flyerAnimation = animation->HandleAs<engine::Animation>();
        clipName = animation->DefaultClip();
        if (engine::AnimationState* state = animation->GetState(clipName)) {
            // The last frame holds until the flyer pass sees the end and frees it.
            state->SetWrapMode(engine::AnimationClip::WrapMode::ClampForever);
        }
    }
    return animation->GetState(clipName);
}

// Only keys bound to the animated object itself (empty path) count, and the search starts at 1:
// keys 0.5 and 1.3 give 1.3, keys 0.2 and 0.9 give 1.
float UIFlyer::PeakScale() {
    float peak = 1.0f;
    if (const engine::AnimationState* state = FlyerState()) {
        for (const engine::AnimationClip::Binding& binding : state->Clip().Bindings()) {
            if (binding.path.empty() && (binding.property == "localScale.x" || binding.property == "localScale.y")) {
                for (const auto& key : binding.curve.Keys()) {
                    peak = std::max(peak, key.value);
                }
            }
        }
    }
    return peak;
}

engine::Object* UIFlyer::AnimatedObject() {
    if (FlyerState() == nullptr) {
        return nullptr;
    }
    engine::Animation* animation = flyerAnimation.Get();
    return animation != nullptr ? &animation->GetObject() : nullptr;
}

void UIFlyer::Awake() {
    engine::AnimationState* state = FlyerState();
    engine::Animation* animation = flyerAnimation.Get();
    if (state != nullptr && animation != nullptr && !animation->IsPlaying()) {
        animation->Play(clipName);
    }
}

void UIFlyer::OnInstantiation() {
    if (engine::AnimationState* state = FlyerState()) {
        state->SetSpeed(0.0f);
    }
}

void UIFlyer::OnRequested() {
    engine::AnimationState* state = FlyerState();
    engine::Animation* animation = flyerAnimation.Get();
    if (state != nullptr && animation != nullptr) {
        animation->Play(clipName);
        state->SetTime(0.0f);
        state->SetSpeed(0.0f);  // it holds its first frame until it is played, as a pooled one does
        // Applies time 0 at once; otherwise a reused flyer could still show the last frame held
        // from its previous run.
        animation->Sample();
    }
    isPlaying = false;
    isPaused = false;
}

// A call while paused only resumes, and one while running does nothing, so onPlay is raised once
// per run.
void UIFlyer::Play() {
    engine::AnimationState* state = FlyerState();
    if (isPlaying) {
        if (isPaused) {
            if (state != nullptr) {
                state->SetSpeed(1.0f);
            }
            isPaused = false;
        }
        return;
    }
    if (state != nullptr) {
        state->SetSpeed(1.0f);
    }
    isPlaying = true;
    isPaused = false;
    // Raised after the flags are set, so a listener sees the flyer as playing and can pause or
    // stop it.
    onPlay.Invoke(this);
}

void UIFlyer::Pause() {
    if (!isPlaying || isPaused) {
        return;
    }
    if (engine::AnimationState* state = FlyerState()) {
        state->SetSpeed(0.0f);
    }
    isPaused = true;
}

void UIFlyer::Stop() {
    if (!isPlaying) {
        return;
    }
    if (engine::AnimationState* state = FlyerState()) {
        state->SetTime(0.0f);
        state->SetSpeed(0.0f);
    }
    // Cleared before the flyer is freed, so a listener that calls Stop again during the release
    // returns early.
    isPlaying = false;
    if (!PoolCollection().IsNull()) {
        PoolCollection().Free(*this);
    }
}

// A paused clip stands at speed 0 and does not reach 1 here. Without a clip there is no end to
// see, so such a flyer goes back only through Stop.
void UIFlyer::UpdateFlyer() {
    const engine::AnimationState* state = FlyerState();
    if (state != nullptr && state->NormalizedTime() >= 1.0f && !PoolCollection().IsNull()) {
        PoolCollection().Free(*this);
    }
}

void UIFlyer::OnFreed() {
    // Listeners run before the flags are cleared: after a clip that ran out, IsPlaying is still
    // true for them, after Stop it is already false.
    onEnd.Invoke(this);
    isPlaying = false;
    isPaused = false;
}

void UIFlyer::OnDestroy() {
    if (!PoolCollection().IsNull()) {
        PoolCollection().OnDestroyed(*this);
    } else {
        Pool().OnDestroyed(*this);
    }
}
