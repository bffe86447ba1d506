/*
 * Builds the data that playback reads: curves bound to a path and property, and timed events. Each
 * property name is turned into a channel when its curve is set, so playback need not compare names
 * for built-in ones. Every successful change ends in UpdateLength, which relies on the events
 * being sorted by time.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Apply picks the transform part from a channel's number, so a new entry also needs a matching
// place in the enum and in Apply.
constexpr std::array<std::pair<std::string_view, AnimationClip::Channel>, 10> kBuiltIn{{
    {"localPosition.x", AnimationClip::Channel::LocalPositionX},
    {"localPosition.y", AnimationClip::Channel::LocalPositionY},
    {"localPosition.z", AnimationClip::Channel::LocalPositionZ},
    {"localEulerAngles.x", AnimationClip::Channel::LocalEulerX},
    {"localEulerAngles.y", AnimationClip::Channel::LocalEulerY},
    {"localEulerAngles.z", AnimationClip::Channel::LocalEulerZ},
    {"localScale.x", AnimationClip::Channel::LocalScaleX},
    {"localScale.y", AnimationClip::Channel::LocalScaleY},
    {"localScale.z", AnimationClip::Channel::LocalScaleZ},
    {"active", AnimationClip::Channel::Active},
}};

}  // namespace

AnimationClip::AnimationClip(std::string clipName, WrapMode mode) : name(std::move(clipName)), wrapMode(mode) {}

// The match is exact. A misspelled built-in name counts as Registered and shows up only when Apply
// finds no setter for it.
AnimationClip::Channel AnimationClip::ChannelOf(std::string_view property) {
    for (const auto& [text, channel] : kBuiltIn) {
        if (text == property) {
            return channel;
        }
    }
    return Channel::Registered;
}

void AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve) {
    if (property.empty()) {
        Log::Warning("AnimationClip", "clip \"" + name + "\": a curve without a property is ignored");
        return;
    }
    // Resolved before the name is moved into the binding.
    const Channel channel = ChannelOf(property);
    for (Binding& b : bindings) {
        if (b.path == path && b.property == property) {
            b.curve = std::move(curve);
            UpdateLength();
            return;
        }
    }
    bindings.push_back({std::move(path), std::move(property), channel, std::move(curve)});
    UpdateLength();
}

void AnimationClip::AddEvent(float time, std::string method, EventArgument argument) {
    if (!std::isfinite(time) || time < 0.0f || method.empty()) {
        Log::Warning("AnimationClip",
                     "clip \"" + name + "\": an event without a method or at an invalid time is ignored");
        return;
    }
    // Inserts after events of equal time: with 0.2, 0.5, 0.5 and 0.9, a new 0.5 goes in at index
    // 3. Refusing NaN above keeps this order valid.
    const auto at = std::upper_bound(events.begin(), events.end(), time,
                                     [](float t, const Event& e) { return t < e.time; });
    events.insert(at, Event{time, std::move(method), std::move(argument)});
    UpdateLength();
}

// Recomputed from nothing, so replacing a long curve with a short one can shorten the clip. Curves
// ending at 1.0 and an event at 1.5 give 1.5; an empty clip gives 0.
void AnimationClip::UpdateLength() {
    float end = 0.0f;
    for (const Binding& b : bindings) {
        end = std::max(end, b.curve.EndTime());
    }
    if (!events.empty()) {
        end = std::max(end, events.back().time);
    }
    length = end;
}

}  // namespace engine
