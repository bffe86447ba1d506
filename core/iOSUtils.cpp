/*
 * Asks the desktop host for network time and turns its variant answers into a date, an offset and
 * a validity flag, and rewrites yen signs in price texts. A query accepts just the one type it
 * expects and otherwise falls back: to the local time, to 0 or to false. A date text passes
 * through ParseNetworkDate, which yields a value only if every field reads and the day exists. No
 * state is kept between calls.
 */
#include "core/iOSUtils.h"

#include "core/DesktopHost.h"

#include "engine/platform/Log.h"

#include <array>
#include <cctype>
#include <charconv>
#include <ctime>
#include <variant>

namespace XOL::Core {
namespace {

constexpr std::string_view kBinding = "iOSUtils";
constexpr std::string_view kClass = "com.velmora.ntp.NTPBindings";

// Succeeds only when from_chars consumes the whole text, so "1x", an empty text and a signed "-5"
// all fail.
bool ReadNumber(std::string_view text, unsigned& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

std::chrono::local_seconds LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    using namespace std::chrono;
    // tm_year counts from 1900 and tm_mon from 0, so March 2024 arrives as 124 and 2.
    const local_days day{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                         static_cast<unsigned>(local.tm_mday)};
    return day + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

}  // namespace

std::string iOSUtils::YenHack(std::string_view price) {
    static constexpr std::string_view kFullwidthYen = "\xEF\xBF\xA5";
    static constexpr std::string_view kBlankAndYen = " \xC2\xA5";
    std::string out(price);
    // The search resumes just past the inserted bytes: a match at 0 continues at 3.
    for (std::size_t at = out.find(kFullwidthYen); at != std::string::npos;
         at = out.find(kFullwidthYen, at + kBlankAndYen.size())) {
        out.replace(at, kFullwidthYen.size(), kBlankAndYen);
    }
    return out;
}

// The length is tested first, which keeps the fixed positions indexed here and cut out below
// inside the text.
std::optional<std::chrono::local_seconds> iOSUtils::ParseNetworkDate(std::string_view text) {
    // dd-MMM-yyyy HH:mm:ss, e.g. "05-Mar-2024 13:45:10"
    if (text.size() != 20 || text[2] != '-' || text[6] != '-' || text[11] != ' ' || text[14] != ':' ||
        text[17] != ':') {
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    std::string monthName;
    for (const char c : text.substr(3, 3)) {
        // The cast matters: tolower is undefined for a negative char, which a non-ASCII byte can
        // be.
        monthName += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // 0 stands for no match; "mar" at index 2 gives 3.
    unsigned monthNumber = 0;
    for (std::size_t i = 0; i < kMonths.size(); ++i) {
        if (kMonths[i] == monthName) {
            monthNumber = static_cast<unsigned>(i + 1);
        }
    }
    unsigned d = 0, y = 0, h = 0, m = 0, s = 0;
    if (monthNumber == 0 || !ReadNumber(text.substr(0, 2), d) || !ReadNumber(text.substr(7, 4), y) ||
        !ReadNumber(text.substr(12, 2), h) || !ReadNumber(text.substr(15, 2), m) ||
        !ReadNumber(text.substr(18, 2), s) || h > 23 || m > 59 || s > 59) {
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date{year{static_cast<int>(y)}, month{monthNumber}, day{d}};
    // Only this check bounds the day. Without it, 31-Apr would silently become 1 May in the
    // conversion below.
    if (!date.ok()) {
        return std::nullopt;
    }
    return local_days{date} + hours{h} + minutes{m} + seconds{s};
}

std::chrono::local_seconds iOSUtils::GetNetworkDate() {
    const DesktopHost::Value answer = DesktopHost::Invoke(kBinding, kClass, "ntpGetNetworkDate");
    const auto* text = std::get_if<std::string>(&answer);
    // Logged before the test, so a missing answer shows as an empty text.
    engine::Log::Info(kBinding, "netDate: " + (text != nullptr ? *text : std::string()));
    if (text == nullptr) {
        return LocalNow();
    }
    if (const auto date = ParseNetworkDate(*text)) {
        return *date;
    }
    engine::Log::Warning(kBinding, "the network date does not read; using the local time");
    return LocalNow();
}

double iOSUtils::GetNetworkTimeOffset() {
    const DesktopHost::Value answer = DesktopHost::Invoke(kBinding, kClass, "ntpGetTimeOffsetInSeconds");
    // The type must match exactly: an answer held as an integer is not converted and gives 0.
    const auto* seconds = std::get_if<double>(&answer);
    return seconds != nullptr ? *seconds : 0.0;
}

bool iOSUtils::IsNetworkDateValid() {
    const DesktopHost::Value answer = DesktopHost::Invoke(kBinding, kClass, "ntpGetResponcesCount");
    const auto* count = std::get_if<std::int32_t>(&answer);
    return count != nullptr && *count > 0;
}

}  // namespace XOL::Core
