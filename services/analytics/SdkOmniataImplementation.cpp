/*
 * Routes analytics events either straight to the log or, while sending is held, into a queue that
 * is later written in arrival order.
 */
#include "services/analytics/SdkOmniataImplementation.h"

#include <utility>

SdkOmniataImplementation::SdkOmniataImplementation(AnalyticsLog log) : log(std::move(log)) {}

void SdkOmniataImplementation::SetProcessEvents(bool process) {
    processEvents = process;
    if (process) {
        Flush();
    }
}

// The account key and the user id only identify the sender to a remote service; the local log needs neither.
void SdkOmniataImplementation::Initialize(std::string_view /*apiKey*/, std::string_view /*userId*/) {}

void SdkOmniataImplementation::TrackSessionBegin() { TrackEvent(kLoadEvent, {}); }

void SdkOmniataImplementation::TrackSessionBegin(std::string_view key, std::string_view value) {
    TrackEvent(kLoadEvent, {{std::string(key), std::string(value)}});
}

void SdkOmniataImplementation::TrackEvent(std::string_view eventName, const Parameters& parameters) {
    // Tested before the hold, so a disabled log never lets the queue grow.
    if (!log.Enabled()) {
        return;
    }
    if (!processEvents) {
        queue.push_back({std::string(eventName), parameters});
        return;
    }
    log.Append(kSource, eventName, parameters);
}

void SdkOmniataImplementation::Flush() {
    // The swap empties the member before writing starts. Flush leaves the hold flag alone, so
    // events raised after a flush during a hold queue up again.
    std::vector<Event> due;
    due.swap(queue);
    for (const Event& event : due) {
        log.Append(kSource, event.name, event.parameters);
    }
}
