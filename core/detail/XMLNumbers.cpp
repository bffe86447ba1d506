#include "core/detail/XMLNumbers.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace XOL::XML::detail {
namespace {


// White space the invariant number format allows around a number.
bool IsNumberSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view TrimNumberSpace(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

// [space] [sign] digits [space]; anything else, or a value outside 32 bits, is not an integer.
std::optional<std::int32_t> ParseInt(std::string_view text) {
    text = TrimNumberSpace(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (const char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) {
            return std::nullopt;
        }
    }
    if (!negative && magnitude == kLimit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// [space] [sign] (digits [. [digits]] | . digits) [(e|E) [sign] digits] [space], with '.' as decimal point in
// every locale. Named values (infinity, NaN), hexadecimal and thousands separators are not numbers here, nor
// is a value too large for a float; one too small to represent reads as zero.
std::optional<float> ParseFloat(std::string_view text) {
    text = TrimNumberSpace(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t numberStart = i;
    // Decimal magnitude of the first significant digit, to tell an overflow from an underflow.
    std::int64_t magnitude = 0;
    bool significant = false;
    std::size_t digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        if (significant) {
            ++magnitude;
        } else if (text[i] != '0') {
            significant = true;
        }
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            if (!significant) {
                --magnitude;
                significant = text[i] != '0';
            }
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        std::int64_t exponent = 0;
        std::size_t exponentDigits = 0;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++exponentDigits) {
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 1'000'000'000);
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
        magnitude += negativeExponent ? -exponent : exponent;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data() + numberStart, end, value, std::chars_format::general);
    if (result.ptr != end) {
        return std::nullopt;
    }
    if (result.ec == std::errc::result_out_of_range) {
        if (magnitude >= 0) {
            return std::nullopt;
        }
        value = 0.0f;
    } else if (result.ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace XOL::XML::detail
