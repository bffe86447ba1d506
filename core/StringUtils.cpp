#include "core/StringUtils.h"

#include "core/Truncation.h"

#include <cmath>
#include <cstdio>

namespace XOL::Core {
namespace {

// Whole part of value modulo m, for any size of value (fmod is exact, so this equals truncating first).
std::int32_t WholeModulo(float value, double m) { return Truncation::ToInt32(std::fmod(static_cast<double>(value), m)); }

// "{0:D2}" for each field: at least two digits.
std::string Join(std::int32_t a, std::int32_t b) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(a), static_cast<int>(b));
    return text;
}

std::string Join(std::int32_t a, std::int32_t b, std::int32_t c) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
    return text;
}

// NaN reads as 0 like any other value below 0.
float NotNegative(float value) { return value > 0.0f ? value : 0.0f; }

}  // namespace

std::string StringUtils::MillisecondsToTime(float seconds, bool withHundredths) {
    const float t = NotNegative(seconds);
    const std::int32_t minutes = Truncation::ToInt32(t / 60.0f);
    const std::int32_t secs = WholeModulo(t, 60.0);
    if (!withHundredths) {
        return Join(minutes, secs);
    }
    const std::int32_t hundredths = WholeModulo(t * 100.0f, 100.0);
    return Join(minutes, secs, hundredths);
}

std::string StringUtils::MillisecondsToHours(float seconds, bool withSeconds) {
    const float t = NotNegative(seconds);
    const std::int32_t totalMinutes = Truncation::ToInt32(t / 60.0f);
    const std::int32_t hours = totalMinutes / 60;
    const std::int32_t minutes = totalMinutes % 60;
    if (!withSeconds) {
        return Join(hours, minutes);
    }
    return Join(hours, minutes, WholeModulo(t, 60.0));
}

std::string StringUtils::FormatGroupSeparator(std::int32_t value, std::string_view separator) {
    // Widened first: the magnitude of the lowest 32-bit value does not fit in 32 bits.
    const std::int64_t wide = value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    std::string out;
    if (wide < 0) {
        out += '-';
    }
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += separator;
        }
        out += digits[i];
    }
    return out;
}

}  // namespace XOL::Core
