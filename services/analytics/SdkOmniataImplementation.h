#pragma once

#include "services/analytics/AnalyticsLog.h"
#include "services/analytics/OmniataImplementation.h"

#include <string>
#include <vector>

// The analytics service of this desktop: the events go, as source "analytics", to the analytics log (none
// when its file name is empty: events are built and dropped, as with no service). While sending is held the
// events wait in a queue, in order, and go out when it is released or the game closes.
class SdkOmniataImplementation final : public OmniataImplementation {
public:
    static constexpr std::string_view kSource = "analytics";
    static constexpr std::string_view kLoadEvent = "om_load";

    explicit SdkOmniataImplementation(AnalyticsLog log);

    [[nodiscard]] bool ProcessEvents() const override { return processEvents; }
    /// Releasing the hold sends the queue first.
    void SetProcessEvents(bool process) override;
    void Initialize(std::string_view apiKey, std::string_view userId) override;
    void TrackSessionBegin() override;
    void TrackSessionBegin(std::string_view key, std::string_view value) override;
    void TrackEvent(std::string_view eventName, const Parameters& parameters) override;
    void Flush() override;

    [[nodiscard]] std::size_t Queued() const { return queue.size(); }

private:
    struct Event {
        std::string name;
        Parameters parameters;
    };

    AnalyticsLog log;
    bool processEvents = true;
    std::vector<Event> queue;
};
