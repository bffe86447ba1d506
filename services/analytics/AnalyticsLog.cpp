/*
 * Turns events into lines of JSON and appends them to a file that is rotated by size. Append reads
 * the clock, has Line build the text, moves a full file aside, then opens, writes and closes. The
 * failing flag is kept between calls so that a run of failures warns once.
 */
#include "services/analytics/AnalyticsLog.h"

#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <fstream>
#include <system_error>

namespace {

constexpr const char* kLog = "AnalyticsLog";

double WallClock() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// With the default error handler, dump throws on invalid UTF-8; replace keeps a bad name from
// raising an exception.
std::string Quoted(std::string_view text) {
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file, Clock clock)
    : file(std::move(file)), clock(clock ? std::move(clock) : Clock(WallClock)) {}

std::string AnalyticsLog::Line(double time, std::string_view source, std::string_view event,
                               const Parameters& parameters) {
    char stamp[64];
    const auto written = std::to_chars(stamp, stamp + sizeof stamp, time, std::chars_format::fixed, 3);
    std::string line = "{\"time\":";
    line.append(stamp, written.ec == std::errc() ? written.ptr : stamp);
    line += ",\"source\":" + Quoted(source) + ",\"event\":" + Quoted(event) + ",\"params\":{";
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        line += (i > 0 ? "," : "") + Quoted(parameters[i].first) + ":" + Quoted(parameters[i].second);
    }
    return line + "}}";
}

std::filesystem::path AnalyticsLog::RotatedFile(const std::filesystem::path& file) {
    std::filesystem::path rotated = file;
    rotated += ".1";
    return rotated;
}

bool AnalyticsLog::Append(std::string_view source, std::string_view event, const Parameters& parameters) {
    if (file.empty()) {
        return false;
    }
    const std::string line = Line(clock(), source, event, parameters) + "\n";
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing file sets error and skips the move. The limit itself still fits: 1048500 bytes
    // plus a line of 76 stays, plus 77 rotates.
    if (!error && size > 0 && size + line.size() > kMaxBytes) {
        std::filesystem::rename(file, RotatedFile(file), error);
        // A failed move is not fatal: the line still goes to the old file, which then outgrows the
        // limit.
        if (error) {
            engine::Log::Warning(kLog, "could not move the full " + file.string() + " aside: " + error.message());
        }
    }
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), error);
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Closing flushes the buffer, so a write error that appears only then is still caught by the
    // test below.
    out.close();
    if (!out) {
        if (!failing) {
            engine::Log::Warning(kLog, "could not write to " + file.string() + "; events are lost until it can");
        }
        failing = true;
        return false;
    }
    failing = false;
    return true;
}
