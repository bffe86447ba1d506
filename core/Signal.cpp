#include "core/Signal.h"

#include <utility>

namespace XOL::Core {

Signal::Signal(const Signal& other) : argType(other.argType) { CopyTargetsInForce(other); }

Signal& Signal::operator=(const Signal& other) {
    if (this != &other) {
        // A running walk of this signal stays bounded by the list's size, so replacing the list is safe.
        entries.clear();
        pendingRemovals = 0;
        argType = other.argType;
        CopyTargetsInForce(other);
    }
    return *this;
}

void Signal::CopyTargetsInForce(const Signal& other) {
    // Reserved first: handles copied while a template is instantiated are remapped in place afterwards, so
    // the copies must not move.
    entries.reserve(other.entries.size());
    for (const Entry& e : other.entries) {
        if (e.removedAt == 0) {
            entries.push_back(Entry{e.target, 0});
        }
    }
}

template <class Match>
void Signal::Remove(const Match& match) {
    if (depth == 0) {
        ApplyPendingRemovals();
        std::erase_if(entries, [&](const Entry& e) { return match(e.target); });
        return;
    }
    for (Entry& e : entries) {
        // A target marked twice keeps its first mark, so walks begun after that still leave it out.
        if (e.removedAt == 0 && match(e.target)) {
            e.removedAt = walksBegun;
            ++pendingRemovals;
        }
    }
}

void Signal::AddTarget(engine::Object& gameObject, std::string method) {
    ApplyPendingRemovals();
    entries.push_back(Entry{SignalTarget{gameObject.GetHandle(), std::move(method)}, 0});
}

void Signal::RemoveTarget(const engine::Object& gameObject, std::string_view method) {
    const engine::Handle<engine::Object> handle = gameObject.GetHandle();
    Remove([&](const SignalTarget& t) { return t.gameObject == handle && t.method == method; });
}

void Signal::RemoveTarget(const engine::Object& gameObject) {
    const engine::Handle<engine::Object> handle = gameObject.GetHandle();
    Remove([&](const SignalTarget& t) { return t.gameObject == handle; });
}

void Signal::RemoveAllTargets() {
    Remove([](const SignalTarget&) { return true; });
}

void Signal::Invoke() {
    Walk([](engine::Object& object, const std::string& method) {
        object.SendMessage(method, engine::SendOptions::DontRequireReceiver);
    });
}

void Signal::ApplyPendingRemovals() {
    if (depth > 0 || pendingRemovals == 0) {
        return;
    }
    std::erase_if(entries, [](const Entry& e) { return e.removedAt != 0; });
    pendingRemovals = 0;
}

}  // namespace XOL::Core
