/*
 * Plays named frame animations by changing the image rectangle of one quad. PlayAnimation picks
 * the animation and resets the timer, the frame and the flags; Update then turns elapsed time into
 * frame steps, and ShowFrame copies the current frame's rectangle to the quad. Nothing moves while
 * the overlay is paused or finished.
 */
#include "ui/framework/overlays/AnimatedOverlay.h"

#include <utility>

#include "ui/framework/overlays/OverlaysBatch.h"

namespace XOL::UI {

AnimatedOverlay::AnimatedOverlay(OverlaysBatch& batch, const engine::Rect& screenRect, const engine::Rect& imageRect)
    : overlay(batch, screenRect, imageRect) {}

const UIAnimation* AnimatedOverlay::GetAnimation(const std::string& name) const {
    for (const UIAnimation& a : animations) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

// The index is checked at each call because Animations() lets callers change the list; the initial
// -1 also gives null.
const UIAnimation* AnimatedOverlay::CurrentAnimation() const {
    return currentAnimation >= 0 && currentAnimation < static_cast<int>(animations.size())
               ? &animations[static_cast<std::size_t>(currentAnimation)]
               : nullptr;
}

bool AnimatedOverlay::PlayAnimation(const std::string& name, bool loop, float startDelay, Callback onFinished) {
    for (std::size_t i = 0; i < animations.size(); ++i) {
        if (animations[i].name != name) {
            continue;
        }
        currentAnimation = static_cast<int>(i);
        // With no batch set on the animation the quad stays in the one it has.
        if (OverlaysBatch* target = animations[i].batch.Get(); target != nullptr && target != overlay.Batch()) {
            overlay.SetBatch(*target);
        }
        looped = loop;
        delay = startDelay;
        onFinish = std::move(onFinished);
        frameTimer = 0.0f;
        currentFrame = 0;
        finished = false;
        paused = false;
        ShowFrame();
        return true;
    }
    return false;
}

void AnimatedOverlay::Stop() {
    paused = true;
    frameTimer = 0.0f;
    currentFrame = 0;
    ShowFrame();
}

void AnimatedOverlay::ShowFrame() {
    const UIAnimation* a = CurrentAnimation();
    // A frame out of range leaves the quad's rectangle as it was.
    if (a != nullptr && currentFrame >= 0 && currentFrame < static_cast<int>(a->frames.size())) {
        overlay.SetImageRect(a->frames[static_cast<std::size_t>(currentFrame)]);
    }
}

void AnimatedOverlay::Update(float dt) {
    const UIAnimation* a = CurrentAnimation();
    if (a == nullptr || paused || finished || a->frames.empty()) {
        return;
    }
    if (delay > 0.0f) {
        delay -= dt;
        if (delay > 0.0f) {
            return;
        }
        // A delay of 0.1 with a step of 0.25 leaves 0.15 seconds for the frames.
        dt = -delay;  // what is left of the step after the delay
        delay = 0.0f;
    }
    const int frames = static_cast<int>(a->frames.size());
    const float frameTime = playTime > 0.0f ? playTime / static_cast<float>(frames) : 0.0f;
    frameTimer += dt;
    bool finishedNow = false;
    // A zero frame time would never leave the loop: such an animation shows its last frame at once.
    while (!finishedNow && (frameTime <= 0.0f || frameTimer >= frameTime)) {
        // The remainder is kept so no time is lost: with 4 frames in 1 second, a step of 0.6
        // advances two frames and leaves 0.1.
        frameTimer = frameTime > 0.0f ? frameTimer - frameTime : 0.0f;
        if (currentFrame + 1 < frames) {
            ++currentFrame;
        } else if (looped && frameTime > 0.0f) {
            currentFrame = 0;
        } else {
            currentFrame = frames - 1;
            finishedNow = true;
        }
    }
    ShowFrame();
    if (finishedNow) {
        // Set before the callback, so that a PlayAnimation inside it can clear the flag again.
        finished = true;
        if (onFinish) {
            Callback callback = onFinish;  // the callback may start another animation
            callback(*this);
        }
    }
    // Runs after the finish callback, and not for steps that returned early above.
    if (onUpdate) {
        onUpdate(*this);
    }
}

}  // namespace XOL::UI
