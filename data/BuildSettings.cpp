#include "data/BuildSettings.h"

#ifndef KORVANE_PREFS_MASTER_KEY
#define KORVANE_PREFS_MASTER_KEY "5e2a9c41d07bf386"
#endif

#ifndef KORVANE_CONFIG_ARCHIVE_PASSWORD
#define KORVANE_CONFIG_ARCHIVE_PASSWORD "kRv4Qz8mT2wLp"
#endif

#ifndef KORVANE_RELEASE_DATE
#define KORVANE_RELEASE_DATE "2026-12-27"
#endif

#include "data/UtcDate.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstddef>
#include <string_view>

namespace data {
namespace {

// The password is scrambled while compiling, so the binary holds only the scrambled form: code unit i of a
// text of length n has its high byte XOR (i mod 256) and its low byte XOR ((n - i) mod 256).
template <std::size_t N>
constexpr std::array<char16_t, N - 1> Scrambled(const char (&text)[N]) {
    constexpr std::size_t n = N - 1;
    std::array<char16_t, n> out{};
    for (std::size_t i = 0; i < n; ++i) {
        const auto unit = static_cast<unsigned>(static_cast<unsigned char>(text[i]));
        const unsigned high = ((unit >> 8) ^ (i % 256)) & 0xFFu;
        const unsigned low = ((unit & 0xFFu) ^ ((n - i) % 256)) & 0xFFu;
        out[i] = static_cast<char16_t>((high << 8) | low);
    }
    return out;
}

template <std::size_t N>
constexpr bool IsAscii(const char (&text)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        if (static_cast<unsigned char>(text[i]) > 0x7F) {
            return false;
        }
    }
    return true;
}

static_assert(IsAscii(KORVANE_CONFIG_ARCHIVE_PASSWORD), "the configuration archive password is ASCII");
constexpr auto kStoredArchivePassword = Scrambled(KORVANE_CONFIG_ARCHIVE_PASSWORD);
static_assert(kStoredArchivePassword.size() == 13, "the configuration archive password has 13 characters");

}  // namespace

const std::string& BuildSettings::PreferencesMasterKey() {
    static const std::string key = KORVANE_PREFS_MASTER_KEY;
    return key;
}

std::u16string_view BuildSettings::ConfigArchivePasswordStored() {
    return {kStoredArchivePassword.data(), kStoredArchivePassword.size()};
}

std::int64_t BuildSettings::ReleaseDate() {
    // "YYYY-MM-DD", from the build; a date that does not read puts no floor under the trusted clock.
    constexpr std::string_view text = KORVANE_RELEASE_DATE;
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    const char* const end = text.data() + text.size();
    const char* p = text.data();
    // Reads one number and the separator after it (none after the last).
    const auto field = [&p, end](auto& value, bool last) {
        const std::from_chars_result read = std::from_chars(p, end, value);
        p = read.ptr;
        if (read.ec != std::errc{}) {
            return false;
        }
        if (last) {
            return p == end;
        }
        return p != end && *p++ == '-';
    };
    const bool ok = field(year, false) && field(month, false) && field(day, true);
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    if (!ok || !date.ok()) {
        return UtcDate::kMinTicks;
    }
    const auto days = std::chrono::sys_days{date}.time_since_epoch().count();
    return UtcDate::kUnixEpochTicks + static_cast<std::int64_t>(days) * UtcDate::kTicksPerDay;
}

}  // namespace data
