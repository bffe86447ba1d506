/*
 * Answers lookups on a tree that XMLReader has already built, without changing it. Children and
 * attributes are searched linearly with exact, case-sensitive names. The attribute getters share
 * FindAttribute and then convert the raw text: an absent attribute quietly yields the default,
 * while a malformed number or vector also goes through WarnMalformed.
 */
#include "core/XMLNode.h"

#include "core/detail/XMLNumbers.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace XOL::XML {
using detail::ParseFloat;
using detail::ParseInt;

namespace {

// The second argument must already be lower case, since only the first is folded. Letters outside
// A to Z compare as they are, independent of the locale.
bool EqualsIgnoreAsciiCase(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

// For the root this releases the storage holding all other nodes; their own storage pointers are
// null, so destruction does not descend through children.
XMLNode::~XMLNode() = default;

const XMLNode* XMLNode::Item(std::string_view name) const {
    for (const XMLNode* child : children()) {
        if (child->tagNameText == name) {
            return child;
        }
    }
    return nullptr;
}

bool XMLNode::HasAttribute(std::string_view name) const {
    return FindAttribute(name) != nullptr;
}

std::optional<std::string> XMLNode::GetAttributeAsString(std::string_view name) const {
    const Attribute* attribute = FindAttribute(name);
    if (attribute == nullptr) {
        return std::nullopt;
    }
    // The copy stays valid after the tree is gone, unlike the view it is made from.
    return std::string(attribute->value);
}

std::string XMLNode::GetAttributeAsString(std::string_view name, std::string_view defaultValue) const {
    const Attribute* attribute = FindAttribute(name);
    return std::string(attribute != nullptr ? attribute->value : defaultValue);
}

float XMLNode::GetAttributeAsFloat(std::string_view name, float defaultValue) const {
    const Attribute* attribute = FindAttribute(name);
    if (attribute == nullptr) {
        return defaultValue;
    }
    if (const auto value = ParseFloat(attribute->value)) {
        return *value;
    }
    WarnMalformed(*attribute, "a number");
    return defaultValue;
}

std::int32_t XMLNode::GetAttributeAsInt(std::string_view name, std::int32_t defaultValue) const {
    const Attribute* attribute = FindAttribute(name);
    if (attribute == nullptr) {
        return defaultValue;
    }
    if (const auto value = ParseInt(attribute->value)) {
        return *value;
    }
    WarnMalformed(*attribute, "an integer");
    return defaultValue;
}

bool XMLNode::GetAttributeAsBool(std::string_view name, bool defaultValue) const {
    const Attribute* attribute = FindAttribute(name);
    if (attribute == nullptr) {
        return defaultValue;
    }
    // Unlike the numeric getters, unrecognised text gives false rather than the default, and
    // without a warning.
    return attribute->value == "1" || EqualsIgnoreAsciiCase(attribute->value, "true");
}

Math::XOLVector3 XMLNode::GetAttributeAsVector3(std::string_view name, Math::XOLVector3 defaultValue) const {
    const Attribute* attribute = FindAttribute(name);
    if (attribute == nullptr) {
        return defaultValue;
    }
    // Components start at 0 because a short list is accepted: "1,,2" gives (1, 2, 0), and a
    // present but empty value gives the zero vector, not the default.
    float components[3] = {0.0f, 0.0f, 0.0f};
    std::size_t count = 0;
    std::string_view rest = attribute->value;
    while (count < 3 && !rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view piece = rest.substr(0, comma);
        // Without another comma the rest becomes empty, which ends the loop after this piece.
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        if (piece.empty()) {
            continue;
        }
        const auto value = ParseFloat(piece);
        // One bad piece rejects the whole vector, so "1,x,3" gives the default. Text after the
        // third number is never parsed.
        if (!value) {
            WarnMalformed(*attribute, "a vector");
            return defaultValue;
        }
        components[count++] = *value;
    }
    return {components[0], components[1], components[2]};
}

// The pointer refers into the root's storage, so callers must not keep it beyond the tree's life.
const XMLNode::Attribute* XMLNode::FindAttribute(std::string_view name) const {
    for (const Attribute& attribute : attributes()) {
        if (attribute.name == name) {
            return &attribute;
        }
    }
    return nullptr;
}

void XMLNode::WarnMalformed(const Attribute& attribute, std::string_view kind) const {
    // Downloaded values can be long; a short excerpt identifies them.
    constexpr std::size_t kShown = 48;
    std::string message = "attribute \"";
    message.append(attribute.name.substr(0, kShown)).append("\" of <").append(tagNameText.substr(0, kShown));
    message.append("> is not ").append(kind).append(": \"").append(attribute.value.substr(0, kShown));
    // Only a shortened value is marked with dots; the attribute and tag names are cut silently.
    message.append(attribute.value.size() > kShown ? "...\"" : "\"");
    engine::Log::Warning("XMLNode", message);
}

}  // namespace XOL::XML
