#pragma once

#include "services/analytics/AnalyticsLog.h"

#include <string_view>

// The analytics service as the analytics manager hands it events: a session begin, named events with text
// parameters, and a switch that holds the sending (the service keeps queuing while it is off).
class OmniataImplementation {
public:
    using Parameters = AnalyticsLog::Parameters;

    virtual ~OmniataImplementation() = default;

    [[nodiscard]] virtual bool ProcessEvents() const = 0;
    /// While false, events are queued and none is sent.
    virtual void SetProcessEvents(bool process) = 0;
    virtual void Initialize(std::string_view apiKey, std::string_view userId) = 0;
    virtual void TrackSessionBegin() = 0;
    /// The same with one extra parameter.
    virtual void TrackSessionBegin(std::string_view key, std::string_view value) = 0;
    virtual void TrackEvent(std::string_view eventName, const Parameters& parameters) = 0;
    /// Sends what is still queued: the game is closing and the queue would go with it.
    virtual void Flush() {}
};
