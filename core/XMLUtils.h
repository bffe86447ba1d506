#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/XOLVector3.h"

namespace XOL::XML {

class XMLNode;

// Parsers of a node's inner text, in the invariant number format. A missing node or a malformed text gives
// 0, NaN, the zero vector or no list, with a warning for the malformed case.
class XMLUtils {
public:
    static std::int32_t ParseInt(const XMLNode* node);
    static float ParseFloat(const XMLNode* node);
    /// Three floats from the text split at ','; empty pieces are dropped and fewer than three is an error.
    static Math::XOLVector3 ParseVector3(const XMLNode* node);
    /// Every piece of the text split at ',' (empty pieces dropped); no list when a piece is not a number.
    static std::optional<std::vector<float>> ParseFloatArray(const XMLNode* node);
};

}  // namespace XOL::XML
