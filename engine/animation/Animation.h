#pragma once

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimationState.h"
#include "engine/scene/Component.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Plays named clips on its object and the object's descendants. Each clip has one playback state (time,
// speed, wrap mode). Play starts a clip and stops every other; PlayQueued starts one when the playing clip
// has finished (a ClampForever clip counts as finished once past its end). Playback advances after every
// per-frame update (first among the late updates) by scaled time, or by real time with SetUseUnscaledTime
// (screens that move while the game is paused): the pose is written first, then the events passed in that
// step are sent, each once per pass and in play order, even when one step jumps over several. Events go to
// the animated object by method name and a receiver is required. Disabling the component or deactivating its
// object stops and rewinds every clip; with PlayAutomatically (the default), enabling it plays the default
// clip (the first one added, unless set) from the start, so clips must be added before the object wakes.
//
// Properties beyond the built-in transform and active ones are registered by the component that owns them:
//     engine::Animation::RegisterProperty("Material.color.a", [](engine::Object& o, float a) { ... });
namespace engine {

class Animation final : public Component {
public:
    /// Writes one animated value to the object a curve names.
    using PropertySetter = void (*)(Object& target, float value);

    static constexpr int kExecutionOrder = -1000;  // before other late updates read the pose

    Animation() = default;
    /// Clips are shared with the original; each state's playback is copied.
    Animation(const Animation& other);

    // Clips.
    /// Adds the clip under its own name, or replaces the clip of that name (its state stops and rewinds).
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name);
    void AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }
    [[nodiscard]] std::size_t ClipCount() const { return states.size(); }
    /// The state of a clip, or null; the pointer stays valid as long as the component lives.
    [[nodiscard]] AnimationState* GetState(std::string_view name);
    [[nodiscard]] const AnimationState* GetState(std::string_view name) const;
    [[nodiscard]] const std::string& DefaultClip() const { return defaultClip; }
    void SetDefaultClip(std::string name) { defaultClip = std::move(name); }
    [[nodiscard]] bool PlayAutomatically() const { return playAutomatically; }
    void SetPlayAutomatically(bool value) { playAutomatically = value; }
    [[nodiscard]] bool UsesUnscaledTime() const { return unscaledTime; }
    void SetUseUnscaledTime(bool value) { unscaledTime = value; }

    // Playback. Unknown names are refused with a warning and a false result.
    /// Starts the clip from its state's time (0 unless moved) and stops every other clip and the queue; a
    /// clip that is already playing goes on where it is.
    bool Play(std::string_view name);
    bool Play() { return Play(defaultClip); }
    /// Starts the clip from the beginning once the playing clip has finished, or now when none plays.
    /// Queued clips start in the order they were queued.
    bool PlayQueued(std::string_view name);
    /// Stops and rewinds every clip and drops the queue; the pose stays as it is.
    void Stop();
    void Stop(std::string_view name);
    void Rewind();
    void Rewind(std::string_view name);
    /// Writes the pose of every playing clip at its current time now, without events.
    void Sample();
    [[nodiscard]] bool IsPlaying(std::string_view name) const;
    [[nodiscard]] bool IsPlaying() const;

    /// Makes a property animatable by name. Built-in names, empty names and null setters are refused with a
    /// warning; registering a name again replaces its setter. Register before clips using it are sampled.
    static bool RegisterProperty(std::string name, PropertySetter setter);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Occurrence {
        double at;          // unwrapped state time of this pass of the event
        std::size_t index;  // into the clip's events
    };

    AnimationState* Find(std::string_view name, std::string_view operation);
    void Start(AnimationState& state);
    void Halt(AnimationState& state);
    /// Advances every playing state; returns early when an event handler destroyed this component.
    void Advance(float dt);
    void StartQueued();
    void Apply(AnimationState& state);
    Object* Resolve(AnimationState& state, std::size_t binding);
    void CollectEvents(const AnimationState& state, float from, float to, std::vector<Occurrence>& out) const;
    void SendEvent(const AnimationClip::Event& event);

    std::vector<std::unique_ptr<AnimationState>> states;  // in the order clips were added
    std::deque<std::string> queue;
    std::string defaultClip;
    bool playAutomatically = true;
    bool unscaledTime = false;
};

}  // namespace engine
