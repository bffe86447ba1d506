#pragma once

#include "data/KorvaneGameData.h"

#include "faces/GameDataTypes.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace XOL::XML {
class XMLNode;
}

// The attributes of one game-data element, read in the document's modes: required, with a default, bare
// (0, NaN or no text when missing) and as comma-separated lists. Numbers use the invariant format ('.' as
// decimal point, no named values). The first problem is written to the shared error text; later reads give
// neutral values, so a caller reads everything into locals and stores them only when Failed() is false.
namespace data::detail {

class ConfigAttributes {
public:
    ConfigAttributes(const XOL::XML::XMLNode& node, std::string& error) : node(node), error(error) {}

    [[nodiscard]] bool Failed() const { return !error.empty(); }

    // Integers and floats.
    std::int32_t Required(std::string_view name);
    /// Parsed from defaultText when the attribute is absent.
    std::int32_t RequiredWithDefaultText(std::string_view name, std::string_view defaultText);
    std::int32_t IntOr(std::string_view name, std::int32_t defaultValue);
    std::int32_t BareInt(std::string_view name) { return IntOr(name, 0); }
    float FloatOr(std::string_view name, float defaultValue);
    float BareFloat(std::string_view name);
    std::optional<float> FloatIfPresent(std::string_view name);

    // Texts and flags (these never fail).
    [[nodiscard]] std::optional<std::string> Text(std::string_view name) const;
    [[nodiscard]] std::string TextOr(std::string_view name, std::string_view defaultValue) const;
    [[nodiscard]] bool Bool(std::string_view name, bool defaultValue) const;
    /// A text that must be present (a table key).
    std::string RequiredText(std::string_view name);

    // Lists: the text split at ','; a missing attribute is an error.
    /// Every piece a number; an empty piece (after a trailing comma) is an error.
    std::vector<float> FloatList(std::string_view name);
    /// Each trimmed piece: "1" is true.
    std::vector<bool> FlagList(std::string_view name);
    /// Each trimmed piece: "Coin" is coins, anything else diamonds.
    std::vector<gamedata::CurrencyType> CurrencyList(std::string_view name);

    /// The value named by a present attribute.
    template <class E>
    E Enum(std::string_view name) {
        const auto text = Present(name);
        return text ? EnumFromText<E>(name, *text) : E{};
    }
    /// The value named by the text (for example the element's own tag).
    template <class E>
    E EnumFromText(std::string_view what, std::string_view text) {
        const auto value = gamedata::FromName<E>(text);
        if (!value) {
            Fail(what, "names no known value: \"" + Excerpt(text) + "\"");
            return E{};
        }
        return *value;
    }

    /// A table of bare floats, or bare integers, under the given names.
    KorvaneGameData::Table<float> FloatTable(std::initializer_list<std::string_view> names);
    KorvaneGameData::Table<std::int32_t> IntTable(std::initializer_list<std::string_view> names);

    /// [space] [sign] digits [space], within 32 bits.
    [[nodiscard]] static std::optional<std::int32_t> ParseInt(std::string_view text);
    /// [space] [sign] decimal with '.' and an optional exponent [space]; nothing beyond the float range.
    [[nodiscard]] static std::optional<float> ParseFloat(std::string_view text);
    /// At most 48 characters of an outside text, for error messages.
    [[nodiscard]] static std::string Excerpt(std::string_view text);

private:
    [[nodiscard]] std::optional<std::string_view> Value(std::string_view name) const;
    std::optional<std::string_view> Present(std::string_view name);
    std::int32_t Int(std::string_view name, std::string_view text);
    float Float(std::string_view name, std::string_view text);
    void Fail(std::string_view name, const std::string& problem);

    const XOL::XML::XMLNode& node;
    std::string& error;
};

}  // namespace data::detail
