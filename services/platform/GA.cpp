/*
 * Start creates the one shared log and OnDestroy drops it, but only for the component that started
 * last, so an older one cannot close its successor's log.
 */
#include "services/platform/GA.h"

#include <charconv>

void GA::Start() {
    service = std::make_unique<AnalyticsLog>(analyticsLog);
    owner = this;
}

void GA::OnDestroy() {
    if (owner == this) {
        service.reset();
        owner = nullptr;
    }
}

void GA::NewDesignEvent(std::string_view eventId, std::optional<float> value) {
    if (service == nullptr) {
        return;
    }
    AnalyticsLog::Parameters parameters;
    if (value) {
        char buffer[64];
        // Writes the shortest digits that read back as the same float, without an exponent: 2.5
        // becomes "2.5".
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::fixed);
        parameters.emplace_back("value", written.ec == std::errc() ? std::string(buffer, written.ptr) : "0");
    }
    service->Append(kSource, eventId, parameters);
}
