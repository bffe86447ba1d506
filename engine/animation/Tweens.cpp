/*
 * Animates transforms and plain values over time. The start calls fill an Entry and hand it to
 * Add, which begins it at once or leaves it for OnFrameStart; an entry goes through Begin once,
 * then Apply and WriteValue each step, and Finish at its end. Messages sent on the way can start
 * or stop tweens, so stopping only marks entries dead, and the stepping counter keeps Compact from
 * moving entries while a step is using them. Compact then puts dead entries in a spare pool that
 * Add reuses.
 */
#include "engine/animation/Tweens.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

/// The same angle change, the short way round: (-180, 180].
float ShortestDelta(float degrees) {
    // fmod keeps the sign, leaving a value between -360 and 360 that one turn at most corrects:
    // 350 becomes -10, -270 becomes 90, and -180 becomes 180.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d <= -180.0f) {
        d += 360.0f;
    }
    return d;
}

bool IsUnder(const Object& object, const Object& root) {
    // The walk starts at the object itself, so an object counts as under itself.
    for (const Object* o = &object; o != nullptr; o = o->Parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vector3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

void Store(float* out, Vector3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Messages

Object* TweenMessage::Receiver(Object& tweened) const {
    // No target set means the tweened object. A target that was set but whose object is gone gives
    // null, and the message is dropped instead of going to the tweened object.
    if (!target) {
        return &tweened;
    }
    return target->Get();
}

void TweenMessage::Send(Object& tweened) const {
    if (method.empty()) {
        return;
    }
    Object* receiver = Receiver(tweened);
    if (receiver == nullptr) {
        return;
    }
    if (send) {
        send(*receiver, method, options);
    } else {
        receiver->SendMessage(method, options);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Starting

Tweens::Tweens(World& w) : world(&w) {}

Tweens::~Tweens() = default;

TweenId Tweens::MoveTo(Object& object, Vector3 position, const TweenSettings& settings) {
    return AddVector(object, Kind::Position, position, settings, "a move of \"", "\" to a non-finite position is ignored");
}

TweenId Tweens::MoveTo(Object& object, TweenAxis axis, float value, const TweenSettings& settings) {
    const int index = static_cast<int>(axis);
    // The index later picks a component, and a cast enum can hold any number, so the range is
    // checked too. A refused start returns 0, which IsRunning reports as not running.
    if (!Finite(value) || index < 0 || index > 2) {
        Log::Warning("Tweens", "a move of \"" + object.Name() + "\" to a non-finite or unknown coordinate is ignored");
        return 0;
    }
    Entry e;
    e.kind = Kind::PositionAxis;
    e.channels = 1;
    e.axis = index;
    e.to[0] = value;
    e.settings = settings;
    return Add(object, std::move(e));
}

TweenId Tweens::ScaleTo(Object& object, Vector3 scale, const TweenSettings& settings) {
    return AddVector(object, Kind::Scale, scale, settings, "a scale of \"", "\" to a non-finite value is ignored");
}

TweenId Tweens::RotateTo(Object& object, Vector3 eulerDegrees, const TweenSettings& settings) {
    return AddVector(object, Kind::RotateTo, eulerDegrees, settings, "a rotation of \"", "\" to non-finite angles is ignored");
}

TweenId Tweens::RotateBy(Object& object, Vector3 eulerDegrees, const TweenSettings& settings) {
    return AddVector(object, Kind::RotateBy, eulerDegrees, settings, "a rotation of \"", "\" by non-finite angles is ignored");
}

TweenId Tweens::ValueTo(Object& object, float from, float to, const TweenSettings& settings) {
    Entry e;
    e.kind = Kind::Value;
    e.channels = 1;
    e.from[0] = from;
    e.to[0] = to;
    e.settings = settings;
    return Add(object, std::move(e));
}

TweenId Tweens::ValueTo(Object& object, Vector3 from, Vector3 to, const TweenSettings& settings) {
    Entry e;
    e.kind = Kind::Value;
    e.channels = 3;
    Store(e.from, from);
    Store(e.to, to);
    e.settings = settings;
    return Add(object, std::move(e));
}

TweenId Tweens::ValueTo(Object& object, Color from, Color to, const TweenSettings& settings) {
    Entry e;
    e.kind = Kind::Value;
    e.channels = 4;
    const float f[4] = {from.r, from.g, from.b, from.a};
    const float t[4] = {to.r, to.g, to.b, to.a};
    std::copy(f, f + 4, e.from);
    std::copy(t, t + 4, e.to);
    e.settings = settings;
    return Add(object, std::move(e));
}

TweenId Tweens::AddVector(Object& object, Kind kind, Vector3 target, const TweenSettings& settings,
                          std::string_view refusedBefore, std::string_view refusedAfter) {
    if (!Finite(target)) {
        Log::Warning("Tweens", std::string(refusedBefore) + object.Name() + std::string(refusedAfter));
        return 0;
    }
    // Only the goal is stored; Begin reads the start value from the transform once the delay is
    // over.
    Entry e;
    e.kind = kind;
    e.channels = 3;
    Store(e.to, target);
    e.settings = settings;
    return Add(object, std::move(e));
}

TweenId Tweens::Add(Object& object, Entry entry) {
    TweenSettings& s = entry.settings;
    if (!Finite(s.duration) || !Finite(s.delay)) {
        Log::Warning("Tweens", "a tween of \"" + object.Name() + "\" with a non-finite duration or delay is ignored");
        return 0;
    }
    for (int i = 0; i < entry.channels; ++i) {
        if (!Finite(entry.from[i]) || !Finite(entry.to[i])) {
            Log::Warning("Tweens", "a value tween of \"" + object.Name() + "\" with non-finite ends is ignored");
            return 0;
        }
    }
    // A negative delay (callers subtract time already spent) means now, never "already part-way through".
    entry.delayLeft = std::max(s.delay, 0.0f);
    entry.object = object.GetHandle();
    entry.id = ++lastId;
    // Copied out because the entry is moved away below.
    const TweenId id = entry.id;
    // Entries sit behind pointers, so a reference to one survives when a handler's new tween makes
    // the list grow. A spare is overwritten whole, so no state of its last use remains.
    if (spare.empty()) {
        entries.push_back(std::make_unique<Entry>(std::move(entry)));
    } else {
        *spare.back() = std::move(entry);
        entries.push_back(std::move(spare.back()));
        spare.pop_back();
    }
    Entry& e = *entries.back();
    // Left unbegun: OnFrameStart begins it later, from the values the object has then.
    if (e.delayLeft > 0.0f || !object.ActiveInHierarchy() || object.IsBeingDestroyed()) {
        return id;
    }
    // Started now, so what is drawn this frame already shows the tween's first value. Even a tween that is
    // over at once completes only at the next step: callers never see their completion re-entrantly.
    Begin(e, object);
    // An update handler may stop this very tween. The raised counter keeps the entry in the list
    // until Apply returns; being a count and not a flag, it also holds when this start comes from
    // a handler inside OnFrameStart.
    ++stepping;
    Apply(e, object);
    --stepping;
    Compact();
    return id;
}

// ---------------------------------------------------------------------------------------------------------
// Stepping

void Tweens::Begin(Entry& e, Object& o) {
    // The start is read as late as possible, so a delayed tween sets off from where its object is
    // by then.
    Transform& t = o.GetTransform();
    const bool local = e.settings.local;
    switch (e.kind) {
        case Kind::Position:
            Store(e.from, local ? t.LocalPosition() : t.Position());
            break;
        case Kind::PositionAxis: {
            const Vector3 p = local ? t.LocalPosition() : t.Position();
            e.from[0] = e.axis == 0 ? p.x : (e.axis == 1 ? p.y : p.z);
            break;
        }
        case Kind::Scale:
            // Scale is local whatever settings.local says.
            Store(e.from, t.LocalScale());
            break;
        case Kind::RotateTo: {
            Store(e.from, local ? t.LocalEulerAngles() : t.EulerAngles());
            for (int i = 0; i < 3; ++i) {
                // Moves the goal to within half a turn of the start, each axis on its own: from
                // 350 to 10 the difference of -340 becomes 20, and the goal 370.
                e.to[i] = e.from[i] + ShortestDelta(e.to[i] - e.from[i]);
            }
            break;
        }
        case Kind::RotateBy: {
            Store(e.from, local ? t.LocalEulerAngles() : t.EulerAngles());
            for (int i = 0; i < 3; ++i) {
                // Until now the goal held an offset, so a second Begin would add the start twice.
                // Full turns are kept: 30 turned by 720 ends at 750.
                e.to[i] += e.from[i];
            }
            break;
        }
        case Kind::Value:
            break;
    }
    e.begun = true;
    e.elapsed = 0.0f;
}

bool Tweens::Apply(Entry& e, Object& o) {
    const TweenSettings& s = e.settings;
    float u = 1.0f;  // progress through the current pass, 0..1
    // With a duration of zero or less, progress stays at 1: without a loop the tween is done on
    // its first step, with one it keeps writing until stopped.
    bool done = s.loop == TweenLoop::None;
    if (s.duration > 0.0f) {
        const float p = std::max(e.elapsed, 0.0f) / s.duration;
        switch (s.loop) {
            case TweenLoop::None:
                done = p >= 1.0f;
                u = done ? 1.0f : p;
                break;
            case TweenLoop::Loop:
                // The fraction of the pass: 2.25 passes give 0.25, and a whole number of passes is
                // back at 0.
                u = p - std::floor(p);
                break;
            case TweenLoop::PingPong: {
                // Two passes make one round trip: 1.25 folds to 0.75 on the way back, 2.5 to 0.5
                // on the way out again.
                const float q = std::fmod(p, 2.0f);
                u = q <= 1.0f ? q : 2.0f - q;
                break;
            }
        }
    }
    float v[4]{};
    for (int i = 0; i < e.channels; ++i) {
        if (done) {
            v[i] = e.to[i];  // exact, whatever the curve does at its end
        } else {
            const float c = e.to[i] - e.from[i];
            // The ease gets progress, start, change and a duration of 1, because u is already
            // divided by the real duration.
            v[i] = s.ease != nullptr ? s.ease(u, e.from[i], c, 1.0f) : e.from[i] + c * u;
        }
    }
    WriteValue(e, o, v);
    return done;
}

void Tweens::WriteValue(const Entry& e, Object& o, const float* v) {
    Transform& t = o.GetTransform();
    const bool local = e.settings.local;
    // Reading three values is fine for a one-channel tween, since Apply passes four that start at
    // zero.
    const Vector3 v3{v[0], v[1], v[2]};
    switch (e.kind) {
        case Kind::Position:
            local ? t.SetLocalPosition(v3) : t.SetPosition(v3);
            break;
        case Kind::PositionAxis: {
            // Position is read afresh and only one coordinate replaced, so tweens on different
            // axes of one object can run together.
            Vector3 p = local ? t.LocalPosition() : t.Position();
            (e.axis == 0 ? p.x : (e.axis == 1 ? p.y : p.z)) = v[0];
            local ? t.SetLocalPosition(p) : t.SetPosition(p);
            break;
        }
        case Kind::Scale:
            t.SetLocalScale(v3);
            break;
        case Kind::RotateTo:
        case Kind::RotateBy:
            local ? t.SetLocalEulerAngles(v3) : t.SetEulerAngles(v3);
            break;
        case Kind::Value: {
            // A value tween touches no property; its value travels in the update message. The
            // returns below skip the plain Send at the end, which would send a second message
            // without the value.
            const TweenMessage& m = e.settings.onUpdate;
            Object* receiver = m.method.empty() ? nullptr : m.Receiver(o);
            if (receiver == nullptr) {
                return;
            }
            if (e.channels == 1) {
                receiver->SendMessage(m.method, v[0], m.options);
            } else if (e.channels == 3) {
                receiver->SendMessage(m.method, v3, m.options);
            } else {
                receiver->SendMessage(m.method, Color{v[0], v[1], v[2], v[3]}, m.options);
            }
            return;
        }
    }
    // Sent after the transform is written, so the handler sees the new pose.
    e.settings.onUpdate.Send(o);
}

void Tweens::Finish(Entry& e, Object& o) {
    e.dead = true;  // first, so the completion handler sees the object as no longer tweened
    // OnFrameStart calls this with stepping raised, so the entry stays in place while the handler
    // runs, even if that handler calls StopAll.
    e.settings.onComplete.Send(o);
}

void Tweens::OnFrameStart() {
    const Time& time = world->GetTime();
    ++stepping;
    const std::size_t count = entries.size();  // tweens started by messages below wait for the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Indexed, because a message may grow the list and invalidate iterators; the entry itself
        // does not move.
        Entry& e = *entries[i];
        if (e.dead) {
            continue;
        }
        Object* o = e.object.Get();
        if (o == nullptr || o->IsBeingDestroyed()) {
            e.dead = true;
            continue;
        }
        // An inactive object pauses its tweens: neither the delay nor the elapsed time advances.
        if (!o->ActiveInHierarchy()) {
            continue;
        }
        const float dt = e.settings.ignoreTimeScale ? time.UnscaledDeltaTime() : time.DeltaTime();
        if (!e.begun) {
            e.delayLeft -= dt;
            if (e.delayLeft > 0.0f) {
                continue;
            }
            // With a delay of 0.1 and frames of 0.04, the third frame leaves -0.02, so the tween
            // starts 0.02 in. It is stored after Begin, which resets elapsed to 0.
            const float late = -e.delayLeft;  // the part of this frame after the delay ended
            Begin(e, *o);
            e.elapsed = late;
        } else {
            e.elapsed += dt;
        }
        const bool done = Apply(e, *o);
        // The step's messages may have stopped this tween or destroyed its object.
        o = e.object.Get();
        if (e.dead || o == nullptr || o->IsBeingDestroyed()) {
            // A tween that was stopped, or whose object is going, ends without its completion
            // message.
            e.dead = true;
            continue;
        }
        if (done) {
            Finish(e, *o);
        }
    }
    --stepping;
    Compact();
}

// ---------------------------------------------------------------------------------------------------------
// Stopping and queries

void Tweens::Stop(const Object& object, bool includeChildren) {
    const Handle<Object> h = object.GetHandle();
    // Marking sends no messages, so nothing can change the list during this loop, and stopped
    // tweens never report completion.
    for (auto& e : entries) {
        if (e->dead) {
            continue;
        }
        if (e->object == h) {
            e->dead = true;
        } else if (includeChildren) {
            const Object* o = e->object.Get();
            if (o != nullptr && IsUnder(*o, object)) {
                e->dead = true;
            }
        }
    }
    Compact();
}

void Tweens::StopAll() {
    for (auto& e : entries) {
        e->dead = true;
    }
    Compact();
}

bool Tweens::IsTweening(const Object& object) const {
    const Handle<Object> h = object.GetHandle();
    // During a step dead entries are still listed, hence the test. Tweens waiting out their delay
    // count as tweening.
    return std::any_of(entries.begin(), entries.end(), [&h](const auto& e) { return !e->dead && e->object == h; });
}

bool Tweens::IsRunning(TweenId id) const {
    if (id == 0) {
        return false;
    }
    for (const auto& e : entries) {
        // Spares are not searched, and a reused one gets a new id, so the id of an ended tween
        // reads as not running.
        if (e->id == id) {
            const Object* o = e->object.Get();
            return !e->dead && o != nullptr && !o->IsBeingDestroyed();
        }
    }
    return false;
}

std::size_t Tweens::Count() const {
    // Leaves out tweens whose object is gone but which no step has marked dead yet.
    return static_cast<std::size_t>(std::count_if(
        entries.begin(), entries.end(), [](const auto& e) { return !e->dead && e->object.Get() != nullptr; }));
}

void Tweens::Compact() {
    // Called from a handler's Stop or start this does nothing; the outermost step compacts when it
    // is over.
    if (stepping > 0) {
        return;
    }
    // Ended entries go to the spares, in start order the live ones keep.
    std::size_t kept = 0;
    // Live entries slide down over the gaps: with A, dead B and C, B goes to the spares and C
    // moves to slot 1, leaving two.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i]->dead) {
            spare.push_back(std::move(entries[i]));
        } else if (kept != i) {
            entries[kept++] = std::move(entries[i]);
        } else {
            ++kept;
        }
    }
    // The slots cut off here hold only pointers already moved from, so no entry is lost.
    entries.resize(kept);
}

}  // namespace engine
