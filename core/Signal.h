#pragma once

#include "core/SignalTarget.h"

#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The framework's event: an ordered list of targets (scene object, method name); invoking it sends that
// method by name to each target's object, in the order the targets were added, and objects without such a
// method are skipped silently. Owned by whoever creates it, usually a field of a screen component.
//
// Handlers may invoke the same signal again and add or remove targets. Removals asked for while any
// invocation runs wait until none does, so no walk ever sees the list shrink; each walk covers the targets
// present when it began (a nested walk leaves out those removed before it began), and targets whose object
// no longer exists are skipped.
namespace XOL::Core {

class Signal {
public:
    [[nodiscard]] static Signal CreateVoid() { return Signal(std::string()); }
    /// A signal meant to carry a T; the name is only informative, nothing checks arguments against it.
    template <class T>
    [[nodiscard]] static Signal Create() {
        return Signal(std::string(engine::detail::TypeNameOf<T>()));
    }

    /// Copies the targets still in force (not the pending removals); the copy is idle.
    Signal(const Signal& other);
    Signal& operator=(const Signal& other);
    ~Signal() = default;

    /// The full name of the argument type given to Create; empty for CreateVoid.
    [[nodiscard]] const std::string& ArgType() const { return argType; }

    // Targets. No check for duplicates: a pair added twice is called twice.
    void AddTarget(engine::Object& gameObject, std::string method);
    /// Every target of that object with that method.
    void RemoveTarget(const engine::Object& gameObject, std::string_view method);
    /// Every target of that object, whatever its method.
    void RemoveTarget(const engine::Object& gameObject);
    void RemoveAllTargets();

    // Delivery, to every component of each target's object that answers the method.
    void Invoke();
    template <class A>
    void Invoke(const A& arg);

private:
    struct Entry {
        SignalTarget target;
        std::uint64_t removedAt = 0;  // 0: in force; else the number of the last walk begun when it was removed
    };

    explicit Signal(std::string argumentType) : argType(std::move(argumentType)) {}

    template <class Deliver>
    void Walk(const Deliver& deliver);
    void ApplyPendingRemovals();
    template <class Match>
    void Remove(const Match& match);
    void CopyTargetsInForce(const Signal& other);

    std::vector<Entry> entries;
    std::string argType;
    int depth = 0;                    // invocations running (handlers may invoke again)
    std::uint64_t walksBegun = 0;
    std::size_t pendingRemovals = 0;
};

template <class Deliver>
void Signal::Walk(const Deliver& deliver) {
    ApplyPendingRemovals();
    const std::uint64_t walk = ++walksBegun;
    const std::size_t count = entries.size();  // targets added by handlers wait for the next invocation
    ++depth;
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        if (entry.removedAt != 0 && entry.removedAt < walk) {
            continue;  // removed before this (nested) walk began
        }
        engine::Object* object = entry.target.gameObject.Get();
        if (object == nullptr) {
            continue;
        }
        // A handler may add targets and so move the list: keep the name out of it.
        const std::string method = entry.target.method;
        deliver(*object, method);
    }
    --depth;
}

template <class A>
void Signal::Invoke(const A& arg) {
    Walk([&arg](engine::Object& object, const std::string& method) {
        object.SendMessage(method, arg, engine::SendOptions::DontRequireReceiver);
    });
}

}  // namespace XOL::Core
