/*
 * Reads typed values from one XML node's attributes and remembers the first thing that went wrong.
 * The static parsers accept a text as a whole or give nothing, without reporting. The member
 * readers look an attribute up, parse it and pass failures to Fail, while still returning a usable
 * stand-by value. Callers can thus read a whole node in sequence and check for failure once at the
 * end. Lists are split at commas and tables are filled name by name through the same readers.
 */
#include "data/detail/ConfigAttributes.h"

#include "core/XMLNode.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace data::detail {
namespace {

// White space the invariant number format allows around a number.
bool IsNumberSpace(char c) {
    // The range covers tab, line feed, vertical tab, form feed and carriage return. Comparing
    // characters directly keeps the result independent of the locale.
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsNumberSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsNumberSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The sign, removed from the text; true for '-'.
bool TakeSign(std::string_view& text) {
    const bool negative = !text.empty() && text.front() == '-';
    // Takes one sign at most, so a second one stays in the text and fails the digit test in the
    // parsers.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return negative;
}

// Calls f for each part between commas, empty parts included: "1,,2" gives "1", "" and "2", a
// trailing comma adds an empty piece, and an empty text still gives one call.
template <class F>
void ForEachPiece(std::string_view text, F&& f) {
    while (true) {
        const std::size_t comma = text.find(',');
        // Without a comma the count is npos, and substr then returns the whole remainder.
        f(text.substr(0, comma));
        if (comma == std::string_view::npos) {
            return;
        }
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

std::optional<std::int32_t> ConfigAttributes::ParseInt(std::string_view text) {
    text = Trim(text);
    const bool negative = TakeSign(text);
    // from_chars would itself accept a minus, so this test is what refuses "--5" and "+-5".
    if (text.empty() || !IsDigit(text.front())) {
        return std::nullopt;
    }
    std::int64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The end must be reached, which refuses "12a" and "1.5" instead of reading them as 12 and 1.
    if (ec != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // The magnitude is read in 64 bits because 2147483648 is valid with a minus but does not fit
    // in 32 bits without it. It is never negative, so negating it cannot overflow.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::optional<float> ConfigAttributes::ParseFloat(std::string_view text) {
    text = Trim(text);
    const bool negative = TakeSign(text);
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.')) {
        return std::nullopt;  // also refuses "inf", "nan" and a second sign
    }
    double value = 0.0;
    // The general format takes both plain and exponent notation, so ".5" and "1e3" are read; a
    // lone "." passes the test above but fails here.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc{} || end != text.data() + text.size() ||
        std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        return std::nullopt;
    }
    return static_cast<float>(negative ? -value : value);
}

std::string ConfigAttributes::Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 48;
    // Keeps error messages short: a text of up to 48 bytes is shown whole, a longer one is cut
    // there and marked with dots.
    return std::string(text.substr(0, kShown)) + (text.size() > kShown ? "..." : "");
}

std::int32_t ConfigAttributes::Required(std::string_view name) {
    // A missing attribute is recorded as a failure by Present, so the 0 returned then is a filler
    // and not a value from the file.
    const auto text = Present(name);
    return text ? Int(name, *text) : 0;
}

std::int32_t ConfigAttributes::RequiredWithDefaultText(std::string_view name, std::string_view defaultText) {
    const auto text = Value(name);
    // The default runs through the same parser as a written value, so a default that is no integer
    // is reported under this attribute's name.
    return Int(name, text ? *text : defaultText);
}

std::int32_t ConfigAttributes::IntOr(std::string_view name, std::int32_t defaultValue) {
    const auto text = Value(name);
    // The default covers absence only; a value that is present but malformed is a failure and
    // gives 0.
    return text ? Int(name, *text) : defaultValue;
}

float ConfigAttributes::FloatOr(std::string_view name, float defaultValue) {
    const auto text = Value(name);
    return text ? Float(name, *text) : defaultValue;
}

float ConfigAttributes::BareFloat(std::string_view name) {
    // A missing attribute gives NaN without recording a failure. NaN compares unequal to itself,
    // so test for it with std::isnan.
    return FloatOr(name, std::numeric_limits<float>::quiet_NaN());
}

std::optional<float> ConfigAttributes::FloatIfPresent(std::string_view name) {
    const auto text = Value(name);
    // An empty result means the attribute is absent; a malformed one gives 0 and a recorded
    // failure.
    return text ? std::optional<float>(Float(name, *text)) : std::nullopt;
}

std::optional<std::string> ConfigAttributes::Text(std::string_view name) const {
    return node.GetAttributeAsString(name);
}

std::string ConfigAttributes::TextOr(std::string_view name, std::string_view defaultValue) const {
    return node.GetAttributeAsString(name, defaultValue);
}

bool ConfigAttributes::Bool(std::string_view name, bool defaultValue) const {
    return node.GetAttributeAsBool(name, defaultValue);
}

std::string ConfigAttributes::RequiredText(std::string_view name) {
    const auto text = Present(name);
    return text ? std::string(*text) : std::string();
}

std::vector<float> ConfigAttributes::FloatList(std::string_view name) {
    std::vector<float> list;
    const auto text = Present(name);
    if (!text) {
        return list;
    }
    ForEachPiece(*text, [&](std::string_view piece) {
        const auto value = ParseFloat(piece);
        // Reports the list once, with the text of the whole attribute, and skips building a
        // message when a failure is already recorded.
        if (!value && !Failed()) {
            Fail(name, "is not a list of numbers: \"" + Excerpt(*text) + "\"");
        }
        // A bad piece adds 0 so that the walk can go on; the list is thrown away at the end in
        // that case.
        list.push_back(value.value_or(0.0f));
    });
    // Failed() is not tied to this attribute, so an earlier failure on the same object empties a
    // well-formed list too.
    return Failed() ? std::vector<float>{} : list;
}

std::vector<bool> ConfigAttributes::FlagList(std::string_view name) {
    std::vector<bool> list;
    if (const auto text = Present(name)) {
        // A flag is true for exactly "1" after trimming; other pieces, such as "01" or "true",
        // count as false and record no failure.
        ForEachPiece(*text, [&](std::string_view piece) { list.push_back(Trim(piece) == "1"); });
    }
    return list;
}

std::vector<gamedata::CurrencyType> ConfigAttributes::CurrencyList(std::string_view name) {
    std::vector<gamedata::CurrencyType> list;
    if (const auto text = Present(name)) {
        ForEachPiece(*text, [&](std::string_view piece) {
            // The comparison is case-sensitive, and any piece other than "Coin" becomes
            // SecondCurrency without a failure.
            list.push_back(Trim(piece) == "Coin" ? gamedata::CurrencyType::FirstCurrency
                                                 : gamedata::CurrencyType::SecondCurrency);
        });
    }
    return list;
}

KorvaneGameData::Table<float> ConfigAttributes::FloatTable(std::initializer_list<std::string_view> names) {
    KorvaneGameData::Table<float> table;
    for (const std::string_view name : names) {
        // Each listed name gets an entry even when the node lacks the attribute; its value is then
        // the NaN from BareFloat.
        table.emplace(std::string(name), BareFloat(name));
    }
    return table;
}

KorvaneGameData::Table<std::int32_t> ConfigAttributes::IntTable(std::initializer_list<std::string_view> names) {
    KorvaneGameData::Table<std::int32_t> table;
    for (const std::string_view name : names) {
        table.emplace(std::string(name), BareInt(name));
    }
    return table;
}

std::optional<std::string_view> ConfigAttributes::Value(std::string_view name) const {
    for (const XOL::XML::XMLNode::Attribute& attribute : node.attributes()) {
        // The first attribute with the name wins. The result is a view that owns no characters, so
        // callers that keep the text copy it, as RequiredText does.
        if (attribute.name == name) {
            return attribute.value;
        }
    }
    return std::nullopt;
}

std::optional<std::string_view> ConfigAttributes::Present(std::string_view name) {
    const auto text = Value(name);
    if (!text) {
        Fail(name, "is missing");
    }
    return text;
}

std::int32_t ConfigAttributes::Int(std::string_view name, std::string_view text) {
    const auto value = ParseInt(text);
    if (!value) {
        Fail(name, "is not an integer: \"" + Excerpt(text) + "\"");
    }
    // The 0 lets reading continue after a failure; on its own it looks the same as a real 0.
    return value.value_or(0);
}

float ConfigAttributes::Float(std::string_view name, std::string_view text) {
    const auto value = ParseFloat(text);
    if (!value) {
        Fail(name, "is not a number: \"" + Excerpt(text) + "\"");
    }
    return value.value_or(0.0f);
}

void ConfigAttributes::Fail(std::string_view name, const std::string& problem) {
    // Keeps the first problem and drops later ones. A missing "price" on a node tagged Car reads:
    // <Car> "price" is missing.
    if (!Failed()) {
        error = "<" + Excerpt(node.tagName()) + "> \"" + Excerpt(name) + "\" " + problem;
    }
}

}  // namespace data::detail
