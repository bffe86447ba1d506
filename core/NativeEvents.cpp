#include "core/NativeEvents.h"

#include <utility>

NativeEvents::Message NativeEvents::Split(std::string_view text) {
    // Splitting on the byte is safe in UTF-8: no multi-byte sequence contains the bar's byte.
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        return {std::string(text), std::nullopt};
    }
    return {std::string(text.substr(0, bar)), std::string(text.substr(bar + 1))};
}

void NativeEvents::Register(std::string name, Callback callback) {
    events.insert_or_assign(std::move(name), std::move(callback));
}

void NativeEvents::Remove(std::string_view name) {
    if (auto it = events.find(name); it != events.end()) {
        events.erase(it);
    }
}

bool NativeEvents::Has(std::string_view name) const { return events.find(name) != events.end(); }

bool NativeEvents::Dispatch(std::string_view text) {
    const Message message = Split(text);
    const auto it = events.find(message.name);
    if (it == events.end()) {
        return false;
    }
    // A copy runs: handlers remove their own registration as their first step, which would destroy the
    // callback while it runs.
    const Callback callback = it->second;
    if (!callback) {
        return false;
    }
    callback(message.argument);
    return true;
}
