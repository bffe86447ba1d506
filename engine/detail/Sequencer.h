#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/scene/Sequence.h"

namespace engine {
class Component;
class Time;
}  // namespace engine

// The timed sequences of one world: each runs on its owner component, at once up to its first wait, and
// resumes in the frame phase its wait names; it ends when it returns, when it is stopped, or when its owner
// is gone. Owned by the world, which checks that an owner may start one.
namespace engine::detail {

class Sequencer {
public:
    explicit Sequencer(const Time& time);
    ~Sequencer();
    Sequencer(const Sequencer&) = delete;
    Sequencer& operator=(const Sequencer&) = delete;

    SequenceHandle Start(const Component& owner, Sequence sequence, std::string_view name);
    void Stop(SequenceHandle handle);
    void Stop(const Component& owner, std::string_view name);
    void StopAll(const Component& owner);
    [[nodiscard]] bool IsRunning(SequenceHandle handle) const;
    [[nodiscard]] std::size_t RunningCount() const;

    /// Resumes every sequence whose wait is due in this phase (PhysicsStep, EndOfFrame, or NextFrame for the
    /// waits of the frame's middle: a frame, seconds, a condition, another sequence).
    void Resume(WaitKind phase);
    /// Forgets finished sequences, at the end of the frame.
    void Compact();
    /// Ends every sequence without resuming it (the world's end).
    void DestroyAll();

private:
    struct Record {
        std::uint64_t id = 0;
        std::coroutine_handle<Sequence::promise_type> coroutine;
        Handle<Component> owner;
        std::string name;
        bool running = false;
        bool stopRequested = false;
        bool finished = false;
    };

    void Resume(Record& record);
    void Finish(Record& record);
    [[nodiscard]] bool SatisfiedInFramePhase(const WaitState& wait) const;

    const Time& time;
    std::vector<std::unique_ptr<Record>> records;
    std::vector<std::unique_ptr<Record>> spare;  // ended records, taken again by the next starts
    std::uint64_t nextId = 1;
};

}  // namespace engine::detail
