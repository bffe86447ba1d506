#pragma once

#include "services/analytics/OmniataImplementation.h"

// The editor's analytics service: says it sends, drops everything.
class EditorOmniataImplementation final : public OmniataImplementation {
public:
    [[nodiscard]] bool ProcessEvents() const override { return true; }
    void SetProcessEvents(bool /*process*/) override {}
    void Initialize(std::string_view /*apiKey*/, std::string_view /*userId*/) override {}
    void TrackSessionBegin() override {}
    void TrackSessionBegin(std::string_view /*key*/, std::string_view /*value*/) override {}
    void TrackEvent(std::string_view /*eventName*/, const Parameters& /*parameters*/) override {}
};
