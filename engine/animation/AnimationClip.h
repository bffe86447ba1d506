#pragma once

#include "engine/animation/AnimationCurve.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A named animation: curves that drive properties of the animated object and its descendants, and events
// that call methods by name at given times. A clip is plain data, built by code and shared (read-only) by
// every Animation that plays it; each playback keeps its own time, speed and wrap mode (AnimationState).
//
// A curve names its object by a path relative to the animated object ("" for the object itself,
// "Panel/Icon" for a descendant) and its property by name. Built in: "localPosition.x" (.y, .z),
// "localEulerAngles.x" (.y, .z; degrees), "localScale.x" (.y, .z) and "active" (on above 0.5; always read
// constant). Any other name is a property registered with Animation::RegisterProperty.
namespace engine {

class AnimationClip {
public:
    enum class WrapMode { Once = 0, Loop = 1, PingPong = 2, ClampForever = 3 };

    /// The property a curve drives, resolved from its name when the curve is set.
    enum class Channel {
        LocalPositionX = 0,
        LocalPositionY = 1,
        LocalPositionZ = 2,
        LocalEulerX = 3,
        LocalEulerY = 4,
        LocalEulerZ = 5,
        LocalScaleX = 6,
        LocalScaleY = 7,
        LocalScaleZ = 8,
        Active = 9,
        Registered = 10
    };

    struct Binding {
        std::string path;
        std::string property;
        Channel channel = Channel::Registered;
        AnimationCurve curve;
    };

    using EventArgument = std::variant<std::monostate, float, int, std::string>;

    struct Event {
        float time = 0.0f;
        std::string method;      // sent to the animated object
        EventArgument argument;  // none: the method is called without one
    };

    explicit AnimationClip(std::string name, WrapMode wrapMode = WrapMode::Once);

    [[nodiscard]] const std::string& Name() const { return name; }
    /// The wrap mode new playbacks start with.
    [[nodiscard]] WrapMode GetWrapMode() const { return wrapMode; }
    void SetWrapMode(WrapMode mode) { wrapMode = mode; }
    /// The time of the last key or event.
    [[nodiscard]] float Length() const { return length; }

    /// Sets the curve of that property of that object; replaces an earlier curve of the same pair.
    void SetCurve(std::string path, std::string property, AnimationCurve curve);
    /// A non-finite or negative time is refused with a warning.
    void AddEvent(float time, std::string method, EventArgument argument = {});

    [[nodiscard]] const std::vector<Binding>& Bindings() const { return bindings; }
    /// Ordered by time; events of equal time keep the order they were added in.
    [[nodiscard]] const std::vector<Event>& Events() const { return events; }

    /// The built-in channel of a property name, or Registered.
    [[nodiscard]] static Channel ChannelOf(std::string_view property);

private:
    void UpdateLength();

    std::string name;
    WrapMode wrapMode;
    float length = 0.0f;
    std::vector<Binding> bindings;
    std::vector<Event> events;
};

}  // namespace engine
