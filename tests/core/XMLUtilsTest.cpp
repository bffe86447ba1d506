/*
 * Checks the helpers that parse a node's inner text, where the attribute getters read attribute
 * values. Text that does not parse gives a warning and a fallback, which is 0, NaN or an empty
 * optional depending on the helper, and a null node gives the same fallbacks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/XMLNode.h"
#include "core/XMLReader.h"
#include "core/XMLUtils.h"
#include "engine/platform/Log.h"

namespace {

using XOL::XML::XMLReader;
using XOL::XML::XMLUtils;

struct Case {
    const char* text;
    bool valid;
};

// The result points into the tree, so the caller must keep the root alive.
const XOL::XML::XMLNode* Only(const std::unique_ptr<XOL::XML::XMLNode>& root) {
    return root != nullptr && !root->children().empty() ? root->children()[0] : nullptr;
}

TEST(XMLUtils, ParsesInnerTextsStrictly) {
    engine::LogCapture log;
    const auto good = XMLReader::read("<v>1.5,,2, -3</v>");
    ASSERT_NE(Only(good), nullptr);
    const auto v = XMLUtils::ParseVector3(Only(good));
    // The empty piece between the commas is skipped, so y is 2 and the list has three numbers.
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, -3.0f);
    const auto list = XMLUtils::ParseFloatArray(Only(good));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 3u);

    const auto two = XMLReader::read("<v>1,2</v>");
    EXPECT_EQ(XMLUtils::ParseVector3(Only(two)).x, 0.0f);  // fewer than three pieces
    const auto word = XMLReader::read("<n>12x</n>");
    EXPECT_EQ(XMLUtils::ParseInt(Only(word)), 0);
    EXPECT_TRUE(std::isnan(XMLUtils::ParseFloat(Only(word))));
    EXPECT_FALSE(XMLUtils::ParseFloatArray(Only(word)).has_value());
    // One from the short vector and three from "12x"; the good list adds none.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 4u);

    const auto n = XMLReader::read("<n> 42 </n>");
    EXPECT_EQ(XMLUtils::ParseInt(Only(n)), 42);
    EXPECT_EQ(XMLUtils::ParseInt(nullptr), 0);
    EXPECT_TRUE(std::isnan(XMLUtils::ParseFloat(nullptr)));
    EXPECT_FALSE(XMLUtils::ParseFloatArray(nullptr).has_value());
}

}  // namespace
