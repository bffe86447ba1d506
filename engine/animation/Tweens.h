#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The world's tweens: timed moves, scales and rotations of objects and plain values from a to b, each with a
// delay, an easing curve, a loop type and messages by method name per step and at the end. One instance per
// world (world.Service<Tweens>()), stepped once per frame at frame start, so every update of the frame sees
// this frame's values. Tweens hold their object by handle: a tween whose object is destroyed ends silently,
// and one whose object is inactive in the hierarchy waits (its delay and time stand still) until it is
// active again. Several tweens on one channel all write it, in start order, so the newest wins.
namespace engine {

/// An easing curve in the (t, b, c, d) form: time since the start, start value, total change, duration.
/// It gives b at t = 0 and b + c at t = d. Null means linear.
using TweenEase = float (*)(float t, float b, float c, float d);

enum class TweenLoop { None = 0, Loop = 1, PingPong = 2 };

/// Names one started tween for as long as the world lives (ids are never reused); 0 names none (a start
/// that was refused).
using TweenId = std::uint64_t;
enum class TweenAxis { X = 0, Y = 1, Z = 2 };

// A method called by name when a tween steps or ends. Value tweens send their current value as the argument
// of their step message; every other message carries the argument given With (or none).
struct TweenMessage {
    std::string method;                    // empty: no message
    std::optional<Handle<Object>> target;  // unset: the tweened object; a destroyed target gets nothing
    SendOptions options = SendOptions::DontRequireReceiver;

    TweenMessage() = default;
    explicit TweenMessage(std::string methodName) : method(std::move(methodName)) {}
    TweenMessage(std::string methodName, const Object& receiver)
        : method(std::move(methodName)), target(receiver.GetHandle()) {}

    /// The argument sent with the message, copied now.
    template <class A>
    TweenMessage& With(A argument) {
        send = [value = typename detail::NormalArg<A>::type(std::move(argument))](
                   Object& o, std::string_view m, SendOptions opt) { o.SendMessage(m, value, opt); };
        return *this;
    }
    [[nodiscard]] bool HasArgument() const { return static_cast<bool>(send); }

    /// Sends the message with its own argument (if any) to its receiver; nothing without a method.
    void Send(Object& tweened) const;

private:
    friend class Tweens;
    [[nodiscard]] Object* Receiver(Object& tweened) const;
    std::function<void(Object&, std::string_view, SendOptions)> send;
};

// How a tween runs. Durations and delays are seconds of scaled time, or of real time with ignoreTimeScale.
struct TweenSettings {
    float duration = 1.0f;       // 0 or less: the end value at once
    float delay = 0.0f;          // 0 or less: starts now
    TweenEase ease = nullptr;    // null: linear
    TweenLoop loop = TweenLoop::None;
    bool local = false;          // moves and rotations: local coordinates instead of world ones
    bool ignoreTimeScale = false;
    TweenMessage onUpdate;       // after each step's value is applied
    TweenMessage onComplete;     // once, after the final value; never for a looping tween
};

class Tweens final : public WorldSystem {
public:
    explicit Tweens(World& world);
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Starting. A tween with no delay takes its start values and applies its first step at once; a delayed
    // one takes them when its delay is over, so it starts from wherever earlier tweens left the object.
    // Each start answers the new tween's id (0 when it was refused).
    TweenId MoveTo(Object& object, Vector3 position, const TweenSettings& settings);
    /// One coordinate only; the other two stay free for other tweens and code.
    TweenId MoveTo(Object& object, TweenAxis axis, float value, const TweenSettings& settings);
    /// Local scale.
    TweenId ScaleTo(Object& object, Vector3 scale, const TweenSettings& settings);
    /// To Euler angles in degrees, each angle the short way round.
    TweenId RotateTo(Object& object, Vector3 eulerDegrees, const TweenSettings& settings);
    /// By Euler angles in degrees; whole turns count.
    TweenId RotateBy(Object& object, Vector3 eulerDegrees, const TweenSettings& settings);
    /// Values drive nothing by themselves: settings.onUpdate receives the current value each step.
    TweenId ValueTo(Object& object, float from, float to, const TweenSettings& settings);
    TweenId ValueTo(Object& object, Vector3 from, Vector3 to, const TweenSettings& settings);
    TweenId ValueTo(Object& object, Color from, Color to, const TweenSettings& settings);

    // Stopping (no completion messages) and queries. Safe from inside a tween's own messages.
    void Stop(const Object& object, bool includeChildren = false);
    void StopAll();
    /// True while a tween of the object runs or waits for its delay.
    [[nodiscard]] bool IsTweening(const Object& object) const;
    /// True while that tween runs, waits for its delay or waits for its object to be active again; false
    /// once it has completed, was stopped or lost its object.
    [[nodiscard]] bool IsRunning(TweenId id) const;
    [[nodiscard]] std::size_t Count() const;

    void OnFrameStart() override;

private:
    enum class Kind { Position = 0, PositionAxis = 1, Scale = 2, RotateTo = 3, RotateBy = 4, Value = 5 };

    struct Entry {
        Handle<Object> object;
        TweenId id = 0;
        TweenSettings settings;
        Kind kind = Kind::Value;
        int channels = 1;   // values: 1, 3 or 4 floats
        int axis = 0;       // PositionAxis
        float from[4]{};
        float to[4]{};      // RotateBy: the amount until the start values are known
        float delayLeft = 0.0f;
        float elapsed = 0.0f;
        bool begun = false;
        bool dead = false;
    };

    /// A three-channel tween towards target; a non-finite target is refused with the warning
    /// refusedBefore + object name + refusedAfter.
    TweenId AddVector(Object& object, Kind kind, Vector3 target, const TweenSettings& settings,
                      std::string_view refusedBefore, std::string_view refusedAfter);
    TweenId Add(Object& object, Entry entry);
    void Begin(Entry& e, Object& o);
    /// Applies the value at the entry's elapsed time; true when a non-looping tween has reached its end.
    bool Apply(Entry& e, Object& o);
    void WriteValue(const Entry& e, Object& o, const float* v);
    void Finish(Entry& e, Object& o);
    void Compact();

    World* world;
    std::vector<std::unique_ptr<Entry>> entries;  // start order; pointers stay put while messages add more
    std::vector<std::unique_ptr<Entry>> spare;    // ended entries kept for reuse, so a start allocates nothing
    TweenId lastId = 0;
    int stepping = 0;                              // >0 while entries are walked; compaction waits
};

}  // namespace engine
