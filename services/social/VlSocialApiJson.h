#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The social back end's JSON as the client writes and reads it. The writer emits no white space, keeps the
// members in the order they were added and gives pure ASCII: the short escapes for quote, backslash and
// \b \f \n \r \t, and \u with four lower-case hexadecimal digits for every other character outside 0x20 to
// 0x7E (a surrogate pair above U+FFFF; a byte that is not UTF-8 becomes U+FFFD). The readers take a number
// as an integer only when it is written without a fraction and fits 64 signed bits.
class VlSocialApiJson final {
public:
    VlSocialApiJson() = delete;

    [[nodiscard]] static std::string Write(const nlohmann::ordered_json& value);
    /// A string as the writer writes it, quotes included.
    [[nodiscard]] static std::string WriteString(std::string_view text);

    /// The text member, or none when it is missing or not text.
    [[nodiscard]] static std::optional<std::string> Text(const nlohmann::json& object, const char* member);
    /// The integer member, or none when it is missing, not a number, has a fraction or is out of range.
    [[nodiscard]] static std::optional<std::int64_t> Integer(const nlohmann::json& object, const char* member);
    [[nodiscard]] static std::optional<std::int64_t> AsInteger(const nlohmann::json& value);
    /// A read-back value as the game keeps it: integers as signed 64 bits (an unsigned one past that range
    /// as a floating number), the rest unchanged.
    [[nodiscard]] static nlohmann::json Normalised(const nlohmann::json& value);

    /// The payload text with the values of the secret members ("api_key", "token", "facebook_token",
    /// "googleplus_token") replaced by a mask, for the error log line.
    [[nodiscard]] static std::string MaskedPayload(std::string_view payload);
};
