#include "data/BuildSettings.h"

#ifndef KORVANE_PREFS_MASTER_KEY
#define KORVANE_PREFS_MASTER_KEY "5e2a9c41d07bf386"
#endif

#ifndef KORVANE_CONFIG_ARCHIVE_PASSWORD
#define KORVANE_CONFIG_ARCHIVE_PASSWORD "kRv4Qz8mT2wLp"
#endif

#include <array>
#include <cstddef>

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

}  // namespace data
