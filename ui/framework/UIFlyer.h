#pragma once

#include "core/PooledComponent.h"
#include "core/Signal.h"

#include "engine/scene/Handle.h"

#include <string>

namespace engine {
class Animation;
class AnimationState;
}  // namespace engine

// A short animated screen element that pops up, plays one clip and goes (the "+coins" and score pop-ups,
// the time-out banner, mission notices). Flyers are pooled by the UI manager per template: a play takes an
// instance, places it relative to the manager and starts its clip; the instance goes back to its pool as
// soon as the clip has run to its end (it holds its last frame until then) or when stopped. The clip runs
// on the engine's animation time, so flyers stand still while the game is paused.
class UIFlyer final : public XOL::Pool::PooledComponent<UIFlyer> {
public:
    UIFlyer() = default;
    /// Copies the signals' targets; the copy finds its own animation.
    UIFlyer(const UIFlyer& other);

    XOL::Core::Signal onPlay = XOL::Core::Signal::Create<UIFlyer*>();  // it starts playing
    XOL::Core::Signal onEnd = XOL::Core::Signal::Create<UIFlyer*>();   // it goes back to its pool

    void Play();
    void Pause();
    /// Rewinds it and gives it back to its pool; a flyer that is not playing is left alone.
    void Stop();
    /// The UI manager's step for each flyer handed out: one whose clip has run to its end goes back.
    void UpdateFlyer();

    [[nodiscard]] bool IsPlaying() const { return isPlaying; }
    [[nodiscard]] bool IsPaused() const { return isPaused; }
    [[nodiscard]] const std::string& ClipName() const { return clipName; }
    /// The largest scale its clip gives it (1 when the clip scales nothing), for readying its texts.
    [[nodiscard]] float PeakScale();
    /// The object its clip moves and scales (its own or a child's); null without a clip.
    [[nodiscard]] engine::Object* AnimatedObject();

    // Pooled life.
    void OnInstantiation() override;
    void OnRequested() override;
    void OnFreed() override;

    void Awake() override;
    void OnDestroy() override;

private:
    /// The animation in its children and its default clip's playback, found again when missing.
    engine::AnimationState* FlyerState();

    engine::Handle<engine::Animation> flyerAnimation;
    std::string clipName;
    bool isPlaying = false;
    bool isPaused = false;
};
