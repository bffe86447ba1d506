/*
 * Runs coroutines in steps on the frame loop. A wait records the clock when it begins; each phase
 * then compares those records with the present time and resumes the sequences that are due. Ending
 * goes through Finish, which destroys the coroutine but leaves its record in the list, so loops
 * over the list stay valid until Compact moves finished records to the spare list for reuse.
 */
#include "engine/detail/Sequencer.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"

namespace engine {

WaitState detail::MakeWait(WaitKind kind, double seconds) {
    WaitState w;
    w.kind = kind;
    if (World* world = World::Current()) {
        Time& t = world->GetTime();
        // Both counters are stamped for every kind of wait, and the resume checks ask for a later
        // value. For seconds the deadline is absolute: a wait of 2 begun at scaled time 10 is due
        // at 12. Without a current world the fields keep their defaults.
        w.frame = t.FrameCount();
        w.physicsStep = t.PhysicsStepCount();
        if (kind == WaitKind::ScaledSeconds) {
            w.until = t.ScaledTime() + seconds;
        } else if (kind == WaitKind::RealSeconds) {
            w.until = t.RealtimeSinceStartup() + seconds;
        }
    }
    return w;
}

// Returning normally sends the coroutine on to its final suspend point, so the exception does not
// escape from resume() into the frame loop, and the sequence ends like any other.
void Sequence::promise_type::unhandled_exception() {
    Log::Error("Sequence", "a timed sequence ended with an exception");
}

}  // namespace engine

namespace engine::detail {

Sequencer::Sequencer(const Time& clock) : time(clock) {
    // Room for the sequences a busy race runs at once, so neither list grows mid-race.
    records.reserve(128);
    spare.reserve(128);
}

Sequencer::~Sequencer() { DestroyAll(); }

SequenceHandle Sequencer::Start(const Component& owner, Sequence sequence, std::string_view name) {
    std::unique_ptr<Record> record;
    if (spare.empty()) {
        record = std::make_unique<Record>();
    } else {
        record = std::move(spare.back());
        spare.pop_back();
        record->running = false;
        record->stopRequested = false;
        record->finished = false;
    }
    // A reused record gets a new id, so a handle to the sequence it held before no longer matches
    // it.
    record->id = nextId++;
    record->coroutine = sequence.Release();
    record->owner = owner.GetHandle();
    record->name.assign(name);  // keeps the storage of the record's last name
    Record& r = *record;
    // Listed before its first step, so the sequence can already be stopped by name or owner from
    // within its own body. The reference r stays valid if that step starts others and the list
    // grows, as records live on the heap.
    records.push_back(std::move(record));
    const SequenceHandle handle{r.id};
    Resume(r);  // runs at once up to its first wait
    return handle;
}

void Sequencer::Resume(Record& r) {
    if (!r.coroutine || r.finished) {
        return;
    }
    r.running = true;
    r.coroutine.resume();
    r.running = false;
    // A sequence that stops itself only sets stopRequested, since a coroutine must not be
    // destroyed while it executes. Once resume() returns, running is false and Finish can destroy
    // it.
    if (r.coroutine.done() || r.stopRequested) {
        Finish(r);
    }
}

void Sequencer::Finish(Record& r) {
    if (r.running) {
        r.stopRequested = true;  // destroyed once it suspends
        return;
    }
    if (r.coroutine) {
        r.coroutine.destroy();
        // Cleared so that a second Finish, or DestroyAll, does not destroy the same coroutine
        // twice.
        r.coroutine = nullptr;
    }
    r.finished = true;
}

bool Sequencer::SatisfiedInFramePhase(const WaitState& w) const {
    // A wait begun in frame 10 is first checked in frame 11, so even a wait of zero seconds costs
    // one frame, and a predicate is not called in the frame that began it.
    if (time.FrameCount() <= w.frame) {
        return false;  // a wait begun this frame resumes in a later one
    }
    switch (w.kind) {
        case WaitKind::NextFrame: return true;
        case WaitKind::ScaledSeconds: return time.ScaledTime() >= w.until;
        case WaitKind::RealSeconds: return time.RealtimeSinceStartup() >= w.until;
        case WaitKind::Until: return !w.predicate || w.predicate();
        // An id that is no longer listed counts as ended, so the wait also completes after Compact
        // has removed the other sequence.
        case WaitKind::Sequence: return !IsRunning(SequenceHandle{w.sequence});
        default: return false;
    }
}

void Sequencer::Resume(WaitKind phase) {
    const std::size_t count = records.size();  // sequences started meanwhile wait for the next phase
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = *records[i];
        if (r.finished || r.running || !r.coroutine) {
            continue;
        }
        // The owner is checked before the wait, so a sequence whose owner is gone ends without
        // running another step.
        if (!r.owner.Alive()) {
            Finish(r);
            continue;
        }
        const WaitState& w = r.coroutine.promise().wait;
        bool due = false;
        if (phase == WaitKind::PhysicsStep) {
            due = w.kind == WaitKind::PhysicsStep && time.PhysicsStepCount() > w.physicsStep;
        } else if (phase == WaitKind::EndOfFrame) {
            // No counter is compared here: a wait begun earlier in the frame is due at this
            // frame's end. One begun during this phase waits for the next, as the loop visits each
            // record once.
            due = w.kind == WaitKind::EndOfFrame;
        } else {
            due = w.kind != WaitKind::PhysicsStep && w.kind != WaitKind::EndOfFrame && SatisfiedInFramePhase(w);
        }
        if (due) {
            Resume(r);
        }
    }
}

// Must not run from within a resumed sequence, because Resume indexes the list up to a count taken
// beforehand. With A and C finished among A, B, C, D, B moves to slot 0 and D to slot 1, then the
// list is cut to two.
void Sequencer::Compact() {
    // Order is kept: sequences resume in the order they started.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i]->finished && !records[i]->running) {
            spare.push_back(std::move(records[i]));
        } else {
            if (kept != i) {
                records[kept] = std::move(records[i]);
            }
            ++kept;
        }
    }
    records.resize(kept);
}

// Skips the running check that Finish makes, so no sequence may be executing when this is called.
void Sequencer::DestroyAll() {
    for (auto& r : records) {
        if (r->coroutine) {
            r->coroutine.destroy();
            r->coroutine = nullptr;
        }
        r->finished = true;
    }
}

// An unknown id does nothing, and stopping a finished sequence again has no further effect.
void Sequencer::Stop(SequenceHandle handle) {
    for (auto& r : records) {
        if (r->id == handle.id) {
            Finish(*r);
            return;
        }
    }
}

void Sequencer::Stop(const Component& owner, std::string_view name) {
    const Handle<Component> h(&owner);
    for (auto& r : records) {
        // Names need not be unique; every unfinished sequence of this owner with the name is
        // stopped.
        if (!r->finished && r->owner == h && r->name == name) {
            Finish(*r);
        }
    }
}

void Sequencer::StopAll(const Component& owner) {
    const Handle<Component> h(&owner);
    for (auto& r : records) {
        if (!r->finished && r->owner == h) {
            Finish(*r);
        }
    }
}

bool Sequencer::IsRunning(SequenceHandle handle) const {
    for (const auto& r : records) {
        if (r->id == handle.id) {
            // A sequence that was stopped from inside its own step still counts as running until
            // that step suspends.
            return !r->finished;
        }
    }
    return false;
}

std::size_t Sequencer::RunningCount() const {
    std::size_t n = 0;
    for (const auto& r : records) {
        n += r->finished ? 0 : 1;
    }
    return n;
}

}  // namespace engine::detail
