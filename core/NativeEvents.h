#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

// The event table of a native dispatcher (NativeDispatcher, ObjCDispatcher): one callback per event name,
// called when the host application delivers a message text for that name. A message is the event name,
// optionally followed by "|" and the argument: the split is at the first "|", so the argument keeps any
// further bars and may be empty; without a bar the callback gets no argument at all. Main thread only.
class NativeEvents final {
public:
    using Argument = std::optional<std::string>;
    using Callback = std::function<void(const Argument& argument)>;

    struct Message {
        std::string name;
        Argument argument;
    };

    /// "a|b|c" is ("a", "b|c"); "a|" is ("a", ""); "a" is ("a", none).
    [[nodiscard]] static Message Split(std::string_view text);

    /// Replaces a callback registered earlier under the same name. An empty callback is stored but never called.
    void Register(std::string name, Callback callback);
    /// Nothing happens when the name has no callback.
    void Remove(std::string_view name);
    [[nodiscard]] bool Has(std::string_view name) const;
    /// Calls the callback of the message's event name; a name nobody registered is dropped silently.
    /// Returns whether a callback ran.
    bool Dispatch(std::string_view text);

private:
    std::map<std::string, Callback, std::less<>> events;
};
