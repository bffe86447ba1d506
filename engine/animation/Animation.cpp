/*
 * Plays clips on an object tree: each late update advances the time of the playing states, writes
 * the values their curves give, sends the events passed on the way and then looks at the queue.
 * Advance drives this through Apply, CollectEvents, SendEvent and StartQueued, while the public
 * calls mainly change a state's time and playing flag. Setters, event handlers and active switches
 * can call back into the component in the middle of a step, so Advance checks a handle to itself
 * and the state's serial after them. Property setters sit in one registry shared by all
 * components.
 */
#include "engine/animation/Animation.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine {
namespace {

using Channel = AnimationClip::Channel;
using WrapMode = AnimationClip::WrapMode;

// A step that spans more passes than this (a tiny looping clip after a long frame) sends only the events
// of its last passes, so no frame can be held up by an unbounded number of calls.
constexpr double kMaxEventPasses = 64.0;

// A function-local static is built on first use, so a property can be registered even while other
// globals are still being initialized.
std::unordered_map<std::string, Animation::PropertySetter>& Registry() {
    static std::unordered_map<std::string, Animation::PropertySetter> registry;
    return registry;
}

void WarnUnregistered(const std::string& property) {
    static std::unordered_set<std::string> warned;  // once per name, not once per frame
    if (warned.insert(property).second) {
        Log::Warning("Animation", "no animatable property \"" + property + "\" is registered; its curves do nothing");
    }
}

// Transform channels are gathered per object and written once, so the rotation is rebuilt from all three
// angles together instead of through a round trip per axis.
struct Pose {
    Object* object = nullptr;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    // Each flag marks a group that has at least one curve; groups without one are not written
    // back.
    bool hasPosition = false;
    bool hasEuler = false;
    bool hasScale = false;
};

// Returns a reference, so assigning to the result changes the vector. An axis other than 0 or 1
// gives z.
float& Component3(Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

// States are allocated anew while clips are shared, so the copy goes on from the same times
// without affecting the original's playback. Serial, fresh and targets are not carried over.
Animation::Animation(const Animation& other)
    : Component(other),
      queue(other.queue),
      defaultClip(other.defaultClip),
      playAutomatically(other.playAutomatically),
      unscaledTime(other.unscaledTime) {
    for (const auto& s : other.states) {
        // Field by field: the resolved targets belong to the original's hierarchy and are looked up afresh.
        auto copy = std::unique_ptr<AnimationState>(new AnimationState());
        copy->name = s->name;
        copy->clip = s->clip;
        copy->time = s->time;
        copy->speed = s->speed;
        copy->wrapMode = s->wrapMode;
        copy->playing = s->playing;
        states.push_back(std::move(copy));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Clips

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (clip == nullptr) {
        Log::Warning("Animation", "a null clip is ignored");
        return;
    }
    // Copied before the pointer is moved: with both in one call, the parameter might take the clip
    // before its name is read.
    std::string name = clip->Name();
    AddClip(std::move(clip), std::move(name));
}

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip, std::string name) {
    if (clip == nullptr || name.empty()) {
        Log::Warning("Animation", "a null or unnamed clip is ignored");
        return;
    }
    AnimationState* state = GetState(name);
    if (state == nullptr) {
        states.push_back(std::unique_ptr<AnimationState>(new AnimationState()));
        state = states.back().get();
        state->name = name;
    }
    // A replaced clip keeps its state object, so pointers handed out (and a step under way) stay valid.
    state->clip = std::move(clip);
    // The new clip's wrap mode replaces one set on the state earlier.
    state->wrapMode = state->clip->GetWrapMode();
    state->playing = false;
    state->time = 0.0f;
    // Targets are indexed by binding, and Apply resets them only when the count differs. Without
    // this, a new clip with as many bindings as the old one would drive the old clip's objects.
    state->targets.clear();
    state->Jumped();
    if (defaultClip.empty()) {
        defaultClip = std::move(name);
    }
}

AnimationState* Animation::GetState(std::string_view name) {
    for (auto& s : states) {
        if (s->name == name) {
            return s.get();
        }
    }
    return nullptr;
}

const AnimationState* Animation::GetState(std::string_view name) const {
    for (const auto& s : states) {
        if (s->name == name) {
            return s.get();
        }
    }
    return nullptr;
}

// GetState with a warning, for calls where an unknown name is a mistake. IsPlaying and OnEnable
// use GetState directly and stay silent.
AnimationState* Animation::Find(std::string_view name, std::string_view operation) {
    AnimationState* state = GetState(name);
    if (state == nullptr) {
        Log::Warning("Animation", std::string(operation) + ": \"" + GetObject().Name() + "\" has no clip \"" +
                                      std::string(name) + "\"");
    }
    return state;
}

// ---------------------------------------------------------------------------------------------------------
// Playback

void Animation::Start(AnimationState& state) {
    // The time is left alone: Play goes on from wherever the state stands, and the queue paths set
    // it to 0 beforehand.
    state.playing = true;
    state.Jumped();
}

void Animation::Halt(AnimationState& state) {
    state.playing = false;
    state.time = 0.0f;
    state.Jumped();
}

bool Animation::Play(std::string_view name) {
    AnimationState* state = Find(name, "Play");
    if (state == nullptr) {
        return false;
    }
    for (auto& s : states) {
        // A stopped clip whose time was moved is rewound too; idle clips at 0 are left untouched.
        if (s.get() != state && (s->playing || s->time != 0.0f)) {
            Halt(*s);
        }
    }
    queue.clear();
    if (!state->playing) {
        Start(*state);
    }
    return true;
}

bool Animation::PlayQueued(std::string_view name) {
    if (Find(name, "PlayQueued") == nullptr) {
        return false;
    }
    // When nothing plays but names are still waiting, as after Stop(name), the clip lines up
    // behind them; Play would drop them.
    if (!IsPlaying() && queue.empty()) {
        GetState(name)->time = 0.0f;
        return Play(name);
    }
    queue.emplace_back(name);
    return true;
}

void Animation::Stop() {
    for (auto& s : states) {
        Halt(*s);
    }
    queue.clear();
}

// Leaves the queue alone, so the next Advance can start the clip waiting there.
void Animation::Stop(std::string_view name) {
    if (AnimationState* state = Find(name, "Stop")) {
        Halt(*state);
    }
}

// A playing clip keeps playing from 0. Jumped marks the change for a step under way, which then
// sends no more events of the old pass.
void Animation::Rewind() {
    for (auto& s : states) {
        s->time = 0.0f;
        s->Jumped();
    }
}

void Animation::Rewind(std::string_view name) {
    if (AnimationState* state = Find(name, "Rewind")) {
        state->time = 0.0f;
        state->Jumped();
    }
}

void Animation::Sample() {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i]->playing) {
            Apply(*states[i]);
        }
    }
}

bool Animation::IsPlaying(std::string_view name) const {
    const AnimationState* state = GetState(name);
    return state != nullptr && state->playing;
}

// A ClampForever clip past its end still counts as playing, so PlayQueued puts the new clip in the
// queue and StartQueued takes over from the held one.
bool Animation::IsPlaying() const {
    return std::any_of(states.begin(), states.end(), [](const auto& s) { return s->playing; });
}

bool Animation::RegisterProperty(std::string name, PropertySetter setter) {
    // Built-in names are refused because Apply handles those channels itself and would not look up
    // a setter for them.
    if (name.empty() || setter == nullptr || AnimationClip::ChannelOf(name) != Channel::Registered) {
        Log::Warning("Animation", "property \"" + name + "\" cannot be registered (empty, built in or no setter)");
        return false;
    }
    Registry()[std::move(name)] = setter;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle and stepping

void Animation::OnEnable() {
    if (playAutomatically && !defaultClip.empty() && GetState(defaultClip) != nullptr) {
        // Play lets a clip that is already playing go on, for instance one copied in mid-play;
        // stopping first makes it start from 0.
        Stop();
        Play(defaultClip);
    }
}

void Animation::OnDisable() { Stop(); }

void Animation::LateUpdate() {
    const Time& time = GetObject().GetWorld().GetTime();
    Advance(unscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

// A step of zero length still writes the pose, so values changed elsewhere are overwritten while a
// clip plays, even when time stands still.
void Animation::Advance(float dt) {
    const Handle<Animation> self = HandleAs<Animation>();
    std::vector<Occurrence> due;
    // Walked by index because a setter or handler may add a clip, which can reallocate the vector
    // and would invalidate iterators.
    for (std::size_t i = 0; i < states.size(); ++i) {
        AnimationState& s = *states[i];  // states never move or go away while the component lives
        if (!s.playing) {
            continue;
        }
        // Compared again after each call that can run other code. A difference means that from,
        // ends and due no longer describe this state, and due may even index the events of a
        // replaced clip.
        const std::uint32_t serial = s.serial;
        const float from = s.time;
        s.time += dt * s.speed;
        const float length = s.Length();
        // Decided now but acted on after the events, because Halt rewinds to 0. With length 1, a
        // step from 0.95 to 1.05 still sends an event at 1.0 before the clip stops. Played
        // backwards, the clip ends below 0.
        const bool ends = s.wrapMode == WrapMode::Once && (s.time >= length || s.time < 0.0f);
        Apply(s);
        if (self.Get() == nullptr) {
            return;
        }
        if (s.serial != serial) {
            continue;  // a property setter stopped or restarted it
        }
        due.clear();
        CollectEvents(s, from, s.time, due);
        for (const Occurrence& o : due) {
            SendEvent(s.clip->Events()[o.index]);
            if (self.Get() == nullptr) {
                return;
            }
            if (s.serial != serial) {
                break;  // the handler stopped, restarted or moved it: the rest of this pass is not played
            }
        }
        if (s.serial != serial) {
            continue;
        }
        // From here on the start of a step is exclusive, so an event exactly on the border of two
        // steps is not sent by both.
        s.fresh = false;
        if (ends) {
            Halt(s);
        }
    }
    StartQueued();
}

// Starts at most one clip per step, and only when no clip is still running. The time by which the
// last clip overshot its end is not carried over: the next one begins at 0.
void Animation::StartQueued() {
    while (!queue.empty()) {
        for (const auto& s : states) {
            // A ClampForever clip keeps its playing flag, so without this test the queue would
            // wait for it forever. With length 1 it gives way once its time reaches 1.
            const bool heldAtEnd = s->wrapMode == WrapMode::ClampForever && s->time >= s->Length();
            if (s->playing && !heldAtEnd) {
                return;
            }
        }
        AnimationState* next = GetState(queue.front());
        queue.pop_front();
        if (next == nullptr) {
            continue;  // its clip was replaced by one of another name meanwhile
        }
        for (auto& s : states) {
            if (s->playing) {
                Halt(*s);
            }
        }
        next->time = 0.0f;
        Start(*next);
        Apply(*next);  // the next clip's first frame shows at once, where the last one ended
        return;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sampling

Object* Animation::Resolve(AnimationState& state, std::size_t binding) {
    if (Object* cached = state.targets[binding].Get()) {
        return cached;
    }
    const std::string& path = state.clip->Bindings()[binding].path;
    Object* target = path.empty() ? &GetObject() : GetObject().Find(path);
    state.targets[binding] = target != nullptr ? target->GetHandle() : Handle<Object>();
    return target;
}

// Works in three stages: evaluate the curves, calling registered setters on the way, then write
// the gathered transforms, then switch objects on or off.
void Animation::Apply(AnimationState& state) {
    const AnimationClip& clip = *state.clip;
    const auto& bindings = clip.Bindings();
    if (state.targets.size() != bindings.size()) {
        state.targets.assign(bindings.size(), Handle<Object>());
    }
    const float t = state.LocalTime();
    // Clips apply every frame: the outermost Apply of this thread works in buffers kept between calls; one
    // started by a hook it runs (an object switched on that plays a clip) uses lists of its own.
    thread_local int depth = 0;
    thread_local std::vector<Pose> keptPoses;
    thread_local std::vector<std::pair<Object*, bool>> keptActives;
    // Lowers the depth on every way out, including the early return below; otherwise later calls
    // would no longer count as outermost.
    struct Nesting {
        Nesting() { ++depth; }
        ~Nesting() { --depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };
    // Must be read before Nesting raises the depth, or no call would be the outermost.
    const bool outermost = depth == 0;
    const Nesting nesting;
    std::vector<Pose> ownPoses;
    std::vector<std::pair<Object*, bool>> ownActives;
    std::vector<Pose>& poses = outermost ? keptPoses : ownPoses;
    std::vector<std::pair<Object*, bool>>& actives = outermost ? keptActives : ownActives;
    poses.clear();
    actives.clear();
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const AnimationClip::Binding& b = bindings[i];
        Object* target = Resolve(state, i);
        if (target == nullptr || b.curve.Empty()) {
            continue;
        }
        if (b.channel == Channel::Active) {
            // Read as constant, so an object changes at a key and not between two. With keys 0 at
            // time 0 and 1 at time 1, it is still off at 0.7, where a linear reading would have
            // passed 0.5.
            actives.emplace_back(target, b.curve.Evaluate(t, AnimationCurve::Interpolation::Constant) > 0.5f);
            continue;
        }
        const float value = b.curve.Evaluate(t);
        if (b.channel == Channel::Registered) {
            const auto it = Registry().find(b.property);
            if (it == Registry().end()) {
                WarnUnregistered(b.property);
            } else {
                // Runs at once, before this call writes its gathered transforms, so the setter
                // still sees the transform as it was.
                it->second(*target, value);
            }
            continue;
        }
        auto pose = std::find_if(poses.begin(), poses.end(), [target](const Pose& p) { return p.object == target; });
        if (pose == poses.end()) {
            const Transform& tr = target->GetTransform();
            // Starts from the current values, so axes without a curve keep theirs: a lone
            // localPosition.x curve at 5 turns (1, 2, 3) into (5, 2, 3).
            poses.push_back({target, tr.LocalPosition(), tr.LocalEulerAngles(), tr.LocalScale()});
            pose = std::prev(poses.end());
        }
        // Relies on the numeric order of Channel: 0 to 2 position, 3 to 5 angles, 6 to 8 scale.
        // LocalEulerY is 4, and 4 - 3 gives axis 1, the y angle.
        const int c = static_cast<int>(b.channel);
        if (c <= static_cast<int>(Channel::LocalPositionZ)) {
            Component3(pose->position, c) = value;
            pose->hasPosition = true;
        } else if (c <= static_cast<int>(Channel::LocalEulerZ)) {
            Component3(pose->euler, c - static_cast<int>(Channel::LocalEulerX)) = value;
            pose->hasEuler = true;
        } else {
            Component3(pose->scale, c - static_cast<int>(Channel::LocalScaleX)) = value;
            pose->hasScale = true;
        }
    }
    for (const Pose& p : poses) {
        Transform& tr = p.object->GetTransform();
        if (p.hasPosition) {
            tr.SetLocalPosition(p.position);
        }
        if (p.hasEuler) {
            tr.SetLocalEulerAngles(p.euler);
        }
        if (p.hasScale) {
            tr.SetLocalScale(p.scale);
        }
    }
    // Last, because switching objects on or off runs their enable and disable hooks.
    const Handle<Animation> self = HandleAs<Animation>();
    for (const auto& [object, on] : actives) {
        // A hook run by an earlier switch may have destroyed this component; the remaining
        // switches are then dropped.
        if (self.Get() == nullptr) {
            return;
        }
        if (object->ActiveSelf() != on) {
            object->SetActive(on);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// Events

void Animation::CollectEvents(const AnimationState& state, float fromF, float toF, std::vector<Occurrence>& out) const {
    const auto& events = state.clip->Events();
    if (events.empty()) {
        return;
    }
    const double length = state.Length();
    const bool forward = toF >= fromF;
    const bool inclusive = state.fresh;
    double from = fromF;
    const double to = toF;
    // A clip of length 0 is treated as not wrapping, which keeps the divisions by period below
    // from dividing by zero.
    const bool wraps = length > 0.0 && (state.wrapMode == WrapMode::Loop || state.wrapMode == WrapMode::PingPong);
    // A ping-pong pass runs out and back. With length 2 it repeats every 4, and an event at 0.5
    // falls at 0.5, 3.5, 4.5 and 7.5.
    const double period = state.wrapMode == WrapMode::PingPong ? 2.0 * length : length;
    if (wraps && std::fabs(to - from) > kMaxEventPasses * period) {
        // A loop of length 0.01 stepped by 1 would run 100 passes; the start moves up to 0.64
        // before the end, which leaves 64.
        from = forward ? to - kMaxEventPasses * period : to + kMaxEventPasses * period;
        Log::Warning("Animation", "\"" + state.name + "\" ran over too many passes in one step; early events skipped");
    }
    // The range excludes its start and includes its end, unless the state is fresh. That lets an
    // event at 0 go out on the first step, even one of zero length.
    auto inRange = [&](double at) {
        const bool startOk = at == from ? inclusive : (forward ? at > from : at < from);
        return startOk && (forward ? at <= to : at >= to);
    };
    const double lo = std::min(from, to);
    const double hi = std::max(from, to);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const double e = events[i].time;
        if (!wraps) {
            if (inRange(e)) {
                out.push_back({e, i});
            }
            continue;
        }
        // Passes k whose occurrence of this event can fall in [lo, hi].
        const double kFirst = std::floor((lo - e) / period) - 1.0;
        const double kLast = std::ceil((hi - e) / period) + 1.0;
        for (double k = kFirst; k <= kLast; k += 1.0) {
            const double base = k * period;
            if (inRange(base + e)) {
                out.push_back({base + e, i});
            }
            // On the way back of a ping-pong pass; the turning points are already counted by the way out.
            if (state.wrapMode == WrapMode::PingPong && e > 0.0 && e < length && inRange(base + period - e)) {
                out.push_back({base + period - e, i});
            }
        }
    }
    // Occurrences were gathered event by event, so they are put in play order here. Backwards,
    // events of equal time are reversed as well.
    std::stable_sort(out.begin(), out.end(), [forward](const Occurrence& a, const Occurrence& b) {
        if (a.at != b.at) {
            return forward ? a.at < b.at : a.at > b.at;
        }
        return forward ? a.index < b.index : a.index > b.index;
    });
}

void Animation::SendEvent(const AnimationClip::Event& event) {
    Object& object = GetObject();
    std::visit(
        [&](const auto& arg) {
            using A = std::decay_t<decltype(arg)>;
            // Decided at compile time, because an empty argument must select the SendMessage call
            // without a value.
            if constexpr (std::is_same_v<A, std::monostate>) {
                object.SendMessage(event.method, SendOptions::RequireReceiver);
            } else {
                object.SendMessage(event.method, arg, SendOptions::RequireReceiver);
            }
        },
        event.argument);
}

}  // namespace engine
