/*
 * Turns an ordered JSON tree into compact ASCII text and reads single members back with strict
 * type checks. Write passes the tree to WriteValue, which recurses through arrays and objects and
 * hands strings and keys to WriteString; that takes its input one code point at a time from
 * DecodeAt. The readers answer none for a missing or mistyped member instead of throwing.
 * MaskedPayload joins both halves: it parses a payload, overwrites the secret members and writes
 * the result again. No state is kept between calls.
 */
#include "services/social/VlSocialApiJson.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr std::string_view kMask = "********";
constexpr std::array<const char*, 4> kSecretMembers{"api_key", "token", "facebook_token", "googleplus_token"};

// Writes one UTF-16 unit as four digits, highest first, so 0xE9 ends in 00e9. Bits above the
// sixteenth would be lost, so WriteString splits larger points into a pair before calling.
void AppendEscape(std::string& out, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    out += kHex[(unit >> 12) & 0xFu];
    out += kHex[(unit >> 8) & 0xFu];
    out += kHex[(unit >> 4) & 0xFu];
    out += kHex[unit & 0xFu];
}

// The code point that starts at text[i], and how many bytes it takes; U+FFFD for one byte that does not
// start a well-formed sequence (overlong forms and surrogates included).
std::uint32_t DecodeAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    // Set before the early returns, so a refused sequence consumes one byte. WriteString then
    // resumes at the very next byte and neither stalls nor swallows a good character behind a
    // broken one.
    length = 1;
    std::size_t extra = 0;
    std::uint32_t point = 0;
    std::uint32_t minimum = 0;
    if (lead < 0x80u) {
        return lead;
    } else if ((lead & 0xE0u) == 0xC0u) {
        // The minimum is the smallest point that needs this many bytes. C0 80 would decode to 0,
        // which is below 0x80, and is refused as overlong.
        extra = 1, point = lead & 0x1Fu, minimum = 0x80u;
    } else if ((lead & 0xF0u) == 0xE0u) {
        extra = 2, point = lead & 0x0Fu, minimum = 0x800u;
    } else if ((lead & 0xF8u) == 0xF0u) {
        extra = 3, point = lead & 0x07u, minimum = 0x10000u;
    } else {
        return 0xFFFDu;
    }
    // The last continuation byte sits at i + extra, so this test has to come before the loop reads
    // it. A three-byte lead with one byte behind it stops here.
    if (i + extra >= text.size()) {
        return 0xFFFDu;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0u) != 0x80u) {
            return 0xFFFDu;
        }
        // Each continuation byte adds six low bits. For C3 A9 the lead leaves 3, and 3 shifted by
        // six with 0x29 added gives 0xE9.
        point = (point << 6) | (byte(i + k) & 0x3Fu);
    }
    if (point < minimum || point > 0x10FFFFu || (point >= 0xD800u && point <= 0xDFFFu)) {
        return 0xFFFDu;
    }
    length = extra + 1;
    return point;
}

void WriteDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";  // JSON has no form for these
        return;
    }
    char buffer[64];
    // This overload gives the shortest text that reads back as the same double. 3.0 comes out as 3
    // and gets its .0 below, while 0.5 and 1e+30 stay as they are.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view text(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0u);
    out += text;
    // Without a point or exponent the reader would take it back as an integer.
    if (text.find_first_of(".eE") == std::string_view::npos) {
        out += ".0";
    }
}

void WriteValue(std::string& out, const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case Type::null:
        case Type::discarded: out += "null"; return;
        case Type::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case Type::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
        // Read through 64 unsigned bits, because a value above the signed range would come out
        // negative in the branch above.
        case Type::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
        case Type::number_float: WriteDouble(out, value.get<double>()); return;
        case Type::string: out += VlSocialApiJson::WriteString(value.get_ref<const std::string&>()); return;
        case Type::array: {
            out += '[';
            bool first = true;
            for (const auto& item : value) {
                out += first ? "" : ",";
                first = false;
                WriteValue(out, item);
            }
            out += ']';
            return;
        }
        case Type::object: {
            out += '{';
            bool first = true;
            for (const auto& [key, item] : value.items()) {
                out += first ? "" : ",";
                first = false;
                out += VlSocialApiJson::WriteString(key);
                out += ':';
                WriteValue(out, item);
            }
            out += '}';
            return;
        }
        case Type::binary: out += "null"; return;
    }
}

}  // namespace

std::string VlSocialApiJson::WriteString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const std::uint32_t point = DecodeAt(text, i, length);
        // Advanced before the switch, since its cases continue the loop directly and would
        // otherwise meet the same character again.
        i += length;
        switch (point) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (point >= 0x20u && point <= 0x7Eu) {
            out += static_cast<char>(point);
        } else if (point > 0xFFFFu) {
            // For U+1F600 the offset is 0xF600. Its upper ten bits are 0x3D and its lower ten
            // 0x200, which gives the pair d83d, de00.
            const std::uint32_t offset = point - 0x10000u;
            AppendEscape(out, 0xD800u + (offset >> 10));
            AppendEscape(out, 0xDC00u + (offset & 0x3FFu));
        } else {
            AppendEscape(out, point);
        }
    }
    out += '"';
    return out;
}

std::string VlSocialApiJson::Write(const nlohmann::ordered_json& value) {
    std::string out;
    WriteValue(out, value);
    return out;
}

std::optional<std::string> VlSocialApiJson::Text(const nlohmann::json& object, const char* member) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(member);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

std::optional<std::int64_t> VlSocialApiJson::AsInteger(const nlohmann::json& value) {
    // The library counts unsigned numbers as integers too, hence the second test. Its parser
    // stores 7 as unsigned and -7 as signed, so both branches are needed for ordinary input.
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(u);
        }
    }
    return std::nullopt;  // a fraction, an exponent, a number past 64 signed bits, or no number
}

std::optional<std::int64_t> VlSocialApiJson::Integer(const nlohmann::json& object, const char* member) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(member);
    return it == object.end() ? std::nullopt : AsInteger(*it);
}

// Rebuilds containers item by item, because a number nested at any depth may be unsigned. Past the
// signed range the double keeps the size but may lose the last digits.
nlohmann::json VlSocialApiJson::Normalised(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        if (const auto integer = AsInteger(value)) {
            return *integer;
        }
        return static_cast<double>(value.get<std::uint64_t>());
    }
    if (value.is_array()) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& item : value) {
            out.push_back(Normalised(item));
        }
        return out;
    }
    if (value.is_object()) {
        nlohmann::json out = nlohmann::json::object();
        for (const auto& [key, item] : value.items()) {
            out[key] = Normalised(item);
        }
        return out;
    }
    return value;
}

std::string VlSocialApiJson::MaskedPayload(std::string_view payload) {
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(payload, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Text that is no JSON object offers no members to find, so it is masked whole. An empty
        // payload stays empty, which tells the reader of the log that nothing was sent.
        return payload.empty() ? std::string() : std::string(kMask);
    }
    for (const char* member : kSecretMembers) {
        // Only members that are present are overwritten, so masking adds none to the logged text.
        if (const auto it = parsed.find(member); it != parsed.end()) {
            *it = kMask;
        }
    }
    return Write(parsed);
}
