#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One clip's playback inside an Animation: its time, speed and wrap mode. Owned by the Animation, which
// keeps it at the same address for the component's life; read it through Animation::GetState.
//
// Time runs on past the clip's length for the looping modes and for ClampForever, so NormalizedTime (time
// over length) reaches 1 at the end of the first pass and keeps growing; a Once playback stops at its end
// and rewinds to 0.
namespace engine {

class Object;

class AnimationState {
public:
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] const AnimationClip& Clip() const { return *clip; }
    [[nodiscard]] float Length() const { return clip->Length(); }
    [[nodiscard]] bool IsPlaying() const { return playing; }

    [[nodiscard]] float Time() const { return time; }
    /// Moves the play head; events are counted from the new time on. A non-finite time is ignored.
    void SetTime(float seconds);
    /// Time over length; for a clip of no length, 1 once time has moved past 0.
    [[nodiscard]] float NormalizedTime() const;
    void SetNormalizedTime(float value);

    /// 1 plays forwards at the clock's pace, 0 holds, a negative speed plays backwards.
    [[nodiscard]] float Speed() const { return speed; }
    void SetSpeed(float value);

    [[nodiscard]] AnimationClip::WrapMode GetWrapMode() const { return wrapMode; }
    void SetWrapMode(AnimationClip::WrapMode mode) { wrapMode = mode; }

    /// The time inside the clip that the play head shows, after wrapping.
    [[nodiscard]] float LocalTime() const;

private:
    friend class Animation;

    AnimationState() = default;
    void Jumped() {
        fresh = true;
        ++serial;
    }

    std::string name;
    std::shared_ptr<const AnimationClip> clip;
    float time = 0.0f;
    float speed = 1.0f;
    AnimationClip::WrapMode wrapMode = AnimationClip::WrapMode::Once;
    bool playing = false;
    bool fresh = true;          // the next step counts events at its start time too
    std::uint32_t serial = 0;   // bumped by every jump, start and stop, so a step sees its handlers' changes
    std::vector<Handle<Object>> targets;  // per binding: the resolved object, looked up again while empty
};

}  // namespace engine
