/*
 * On Start, builds a JSON record of one reminder and writes it to recordFile, taking the time from
 * the injected clock or else from the system clock.
 */
#include "services/platform/localNotif.h"

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

namespace {

constexpr const char* kLog = "localNotif";

std::int64_t DeviceClock() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// The due time is absolute, in seconds: now = 1000 gives 1000 + 86400 = 87400. The ordered JSON
// type keeps the members in the order they are assigned here.
std::string localNotif::Record(std::int64_t now) const {
    nlohmann::ordered_json record;
    record["title"] = title.empty() ? engine::Application::Info().name : title;
    record["text"] = kText;
    record["due"] = now + kDelaySeconds;
    record["icon"] = "app";
    record["smallIcon"] = "message";
    record["smallIconColor"] = {0.0, 0.6, 1.0, 1.0};
    return record.dump(2) + "\n";
}

void localNotif::Start() {
    if (recordFile.empty()) {
        return;
    }
    // The time is read once, so the record and the log line below give the same due time.
    const std::int64_t now = clock ? clock() : DeviceClock();
    // Written whole over the earlier one: scheduling cancels every reminder scheduled before.
    if (std::string problem = engine::AtomicFile::Write(recordFile, Record(now)); !problem.empty()) {
        engine::Log::Warning(kLog, "the reminder could not be scheduled: " + problem);
        return;
    }
    engine::Log::Debug(kLog, "reminder due at " + std::to_string(now + kDelaySeconds) + " (" + recordFile.string() + ")");
}
