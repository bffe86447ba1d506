#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// The re-engagement reminder. Every start of the game cancels the reminder scheduled before and schedules
// one 24 hours later, so one is pending, due a day after the latest start. The desktop has no notification
// scheduler: the pending reminder is one record in a file (the game's state folder), replaced whole at each
// start; without a file (a game built in a test) nothing is scheduled.
class localNotif final : public engine::Component {
public:
    static constexpr std::int64_t kDelaySeconds = 86400;
    static constexpr const char* kText = "بیا جاده رو به آتیش بکش!";

    /// Seconds since 1970 (UTC), from the device's clock.
    using Clock = std::function<std::int64_t()>;

    std::filesystem::path recordFile;  // the pending reminder; empty: none is kept
    std::string title;                 // empty: the application's name
    Clock clock;                       // empty: the device's clock

    /// The reminder's record as it is written.
    [[nodiscard]] std::string Record(std::int64_t now) const;

    void Start() override;
};
