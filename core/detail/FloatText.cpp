/*
 * Converts floats to text and back with the charconv functions, which ignore the locale.
 */
#include "core/detail/FloatText.h"

#include <charconv>
#include <system_error>

namespace XOL::Math::detail {

std::string FloatToText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buffer, result.ptr);
}

bool TextToFloat(std::string_view text, float& value) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    // from_chars rejects a leading '+', which the invariant number format accepts.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    float parsed = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end check refuses trailing characters such as "1.5x"; value is untouched on failure.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) {
        return false;
    }
    value = parsed;
    return true;
}

}  // namespace XOL::Math::detail
