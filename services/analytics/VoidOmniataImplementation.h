#pragma once

#include "services/analytics/OmniataImplementation.h"

// No analytics service: never sends, drops everything.
class VoidOmniataImplementation final : public OmniataImplementation {
public:
    [[nodiscard]] bool ProcessEvents() const override { return false; }
    void SetProcessEvents(bool /*process*/) override {}
    void Initialize(std::string_view /*apiKey*/, std::string_view /*userId*/) override {}
    void TrackSessionBegin() override {}
    void TrackSessionBegin(std::string_view /*key*/, std::string_view /*value*/) override {}
    void TrackEvent(std::string_view /*eventName*/, const Parameters& /*parameters*/) override {}
};
