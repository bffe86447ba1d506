/*
 * Turns the inner text of an XML node into an integer, a float, a vector or a list of floats. The
 * public parsers answer a null node quietly with their fallback, then pass the text, whole or cut
 * at commas by Pieces, to the number parsers in detail. When those refuse it, Malformed logs the
 * node's tag and the expected form.
 */
#include "core/XMLUtils.h"

#include <limits>
#include <string>
#include <string_view>

#include "core/XMLNode.h"
#include "core/detail/XMLNumbers.h"
#include "engine/platform/Log.h"

namespace XOL::XML {
namespace {

// The views point into the given text, which must outlive them. "1,,2," gives "1" and "2".
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> out;
    while (true) {
        const auto cut = text.find(',');
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty()) {
            out.push_back(piece);
        }
        // Must come before the cut + 1 below: npos + 1 wraps to 0, which would remove nothing and
        // loop forever.
        if (cut == std::string_view::npos) {
            return out;
        }
        text.remove_prefix(cut + 1);
    }
}

void Malformed(const XMLNode& node, std::string_view kind) {
    engine::Log::Warning("XMLUtils", "inner text of <" + std::string(node.tagName()) + "> is not " + std::string(kind));
}

}  // namespace

std::int32_t XMLUtils::ParseInt(const XMLNode* node) {
    if (node == nullptr) {
        return 0;
    }
    if (const auto v = detail::ParseInt(node->innerText())) {
        return *v;
    }
    Malformed(*node, "an integer");
    return 0;
}

float XMLUtils::ParseFloat(const XMLNode* node) {
    if (node == nullptr) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (const auto v = detail::ParseFloat(node->innerText())) {
        return *v;
    }
    Malformed(*node, "a number");
    return std::numeric_limits<float>::quiet_NaN();
}

Math::XOLVector3 XMLUtils::ParseVector3(const XMLNode* node) {
    if (node == nullptr) {
        return Math::XOLVector3::zero;
    }
    const auto pieces = Pieces(node->innerText());
    // Pieces after the third are ignored, so "1,2,3,x" still gives (1, 2, 3).
    if (pieces.size() >= 3) {
        const auto x = detail::ParseFloat(pieces[0]);
        const auto y = detail::ParseFloat(pieces[1]);
        const auto z = detail::ParseFloat(pieces[2]);
        if (x && y && z) {
            return {*x, *y, *z};
        }
    }
    Malformed(*node, "three numbers");
    return Math::XOLVector3::zero;
}

std::optional<std::vector<float>> XMLUtils::ParseFloatArray(const XMLNode* node) {
    if (node == nullptr) {
        return std::nullopt;
    }
    // An empty text gives an empty list without a warning, which callers can tell apart from no
    // list.
    std::vector<float> out;
    for (const std::string_view piece : Pieces(node->innerText())) {
        const auto v = detail::ParseFloat(piece);
        if (!v) {
            Malformed(*node, "a list of numbers");
            return std::nullopt;
        }
        out.push_back(*v);
    }
    return out;
}

}  // namespace XOL::XML
