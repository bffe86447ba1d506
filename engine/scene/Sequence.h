#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/detail/SequenceFrames.h"

// Timed sequences: C++20 coroutines started on a component, resumed by the world in its frame order.
//
//     engine::Sequence Blink() {
//         co_await engine::WaitSeconds{0.5f};      // scaled time
//         co_await engine::NextFrame{};
//         co_await engine::WaitUntil{[this] { return ready; }};
//     }
//     StartSequence(Blink(), "Blink");
//
// After every co_await, read other objects through their handles again: they may be gone.
namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct NextPhysicsStep {};
struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> predicate;
};

/// Names a running (or finished) sequence; awaiting it waits until that sequence has ended.
struct SequenceHandle {
    std::uint64_t id = 0;
    [[nodiscard]] bool Valid() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

enum class WaitKind {
    None = 0,
    NextFrame = 1,
    EndOfFrame = 2,
    ScaledSeconds = 3,
    RealSeconds = 4,
    Until = 5,
    PhysicsStep = 6,
    Sequence = 7,
};

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0.0;                // seconds, for the timed waits
    std::function<bool()> predicate;   // for Until
    std::uint64_t sequence = 0;        // for Sequence
    std::int64_t frame = 0;            // frame in which the wait began
    std::uint64_t physicsStep = 0;     // physics step count when the wait began
};

namespace detail {
template <class T>
concept Completable = requires(const T& op) {
    { op.IsDone() } -> std::convertible_to<bool>;
};
WaitState MakeWait(WaitKind kind, double seconds = 0.0);
}  // namespace detail

class Sequence {
public:
    struct promise_type {
        WaitState wait;

        static void* operator new(std::size_t size) { return detail::SequenceFrames::Allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::SequenceFrames::Release(frame, size);
        }

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame) { return Set(detail::MakeWait(WaitKind::NextFrame)); }
        std::suspend_always await_transform(EndOfFrame) { return Set(detail::MakeWait(WaitKind::EndOfFrame)); }
        std::suspend_always await_transform(NextPhysicsStep) { return Set(detail::MakeWait(WaitKind::PhysicsStep)); }
        std::suspend_always await_transform(WaitSeconds w) {
            return Set(detail::MakeWait(WaitKind::ScaledSeconds, w.seconds));
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            return Set(detail::MakeWait(WaitKind::RealSeconds, w.seconds));
        }
        std::suspend_always await_transform(WaitUntil w) {
            WaitState s = detail::MakeWait(WaitKind::Until);
            s.predicate = std::move(w.predicate);
            return Set(std::move(s));
        }
        std::suspend_always await_transform(SequenceHandle h) {
            WaitState s = detail::MakeWait(WaitKind::Sequence);
            s.sequence = h.id;
            return Set(std::move(s));
        }
        /// Any asynchronous operation with IsDone() (web requests, scene loads).
        template <detail::Completable Op>
        std::suspend_always await_transform(std::shared_ptr<Op> op) {
            WaitState s = detail::MakeWait(WaitKind::Until);
            s.predicate = [op = std::move(op)] { return op == nullptr || op->IsDone(); };
            return Set(std::move(s));
        }

    private:
        std::suspend_always Set(WaitState s) {
            wait = std::move(s);
            return {};
        }
    };

    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (handle) {
            handle.destroy();
        }
    }
    /// Hands the coroutine to the scheduler.
    std::coroutine_handle<promise_type> Release() { return std::exchange(handle, nullptr); }

private:
    explicit Sequence(std::coroutine_handle<promise_type> h) : handle(h) {}
    std::coroutine_handle<promise_type> handle;
};

}  // namespace engine
