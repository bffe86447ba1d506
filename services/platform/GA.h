#pragma once

#include "services/analytics/AnalyticsLog.h"

#include "engine/scene/Component.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// The design-event analytics service that the ad glue and the gift codes report to. It starts on its
// component's first frame; on the desktop its events go, as source "design", to the analytics log (none
// when the setting is empty). Before it starts, and without it, design events are dropped.
class GA final : public engine::Component {
public:
    static constexpr std::string_view kSource = "design";

    explicit GA(std::filesystem::path analyticsLog = {}) : analyticsLog(std::move(analyticsLog)) {}

    /// A design event, with its value when it has one.
    static void NewDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt);
    [[nodiscard]] static bool Started() { return service != nullptr; }

    void Start() override;
    void OnDestroy() override;

private:
    std::filesystem::path analyticsLog;
    static inline std::unique_ptr<AnalyticsLog> service;
    static inline const GA* owner = nullptr;
};
