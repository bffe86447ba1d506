/*
 * Feeds small XML documents to the block catalogue's parser and checks both what it returns and
 * the error lines it adds to the caller's vector. One document covers the well-formed features;
 * the others show how much is dropped for a fault: a whole block, a single list entry, or
 * everything when the root is not a catalogue. Parsing goes on past a faulty block, so the tests
 * also look for the blocks beside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "race/road/BlockCatalogue.h"

namespace {

// Places the given markup after a good block "ok" in the environment "eu", so a test can see
// whether a fault costs more than the block that has it. "ok" also serves as a known name for exit
// lists.
std::string Wrap(const std::string& blocks) {
    return "<catalogue><environment suffix=\"eu\"><ambient id=\"BEACH\">"
           "<block name=\"ok\" length=\"40\"><layer name=\"Easy\" min=\"0\" max=\"100\"/></block>" +
           blocks + "</ambient></environment></catalogue>";
}

TEST(BlockCatalogue, ReadsBlocksTokensExitsLayersAndStages) {
    const std::string text =
        "<catalogue><environment suffix=\"ny\">"
        "<tuning randomSetSize=\"3\" minDistance=\"340\"/>"
        "<stage ambients=\"NY_CITY,NY_TUNNEL\" min=\"100\" max=\"200\"/>"
        "<ambient id=\"NY_CITY\">"
        "<block name=\"a\" length=\"60\" style=\"ny_city\" frequency=\"High\" cache=\"Big\">"
        "<layer name=\"Easy\" min=\"0\" max=\"40\"/><layer name=\"Relax\" min=\"0\" max=\"100\"/></block>"
        "<block name=\"f\" length=\"60\"><layer name=\"Easy\" min=\"0\" max=\"100\"/>"
        "<token name=\"T\" length=\"20\" next=\"L,R\"/><token name=\"L\" length=\"40\"/><token name=\"R\" length=\"40\"/>"
        "<exit token=\"L\" white=\"a\"/><exit token=\"R\"/></block>"
        "<block name=\"in\" role=\"first\" length=\"50\"><layer name=\"Easy\" min=\"0\" max=\"100\"/></block>"
        "</ambient></environment></catalogue>";
    std::vector<std::string> errors;
    const BlockCatalogue catalogue = BlockCatalogue::Parse(text, &errors);
    EXPECT_TRUE(errors.empty());
    const auto* env = catalogue.Find("ny");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->tuning.randomSetSize, 3);
    EXPECT_EQ(env->tuning.minDistance, 340.0f);
    ASSERT_EQ(env->stages.size(), 1u);
    EXPECT_EQ(env->stages[0].ambients.size(), 2u);
    ASSERT_EQ(env->ambients.size(), 1u);
    EXPECT_EQ(env->ambients[0].id, BlockCatalogue::AmbientName::NY_CITY);
    const auto* a = env->FindBlock("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frequency, NeverendingBlock::Frequency::High);
    EXPECT_EQ(a->cacheSize, NeverendingBlock::CacheSize::Big);
    ASSERT_EQ(a->tokens.size(), 1u);
    // Block "a" declares no token, so it is given a single one as long as the block itself, 60.
    EXPECT_EQ(a->tokens[0].lengthOrRadius, 60.0f);
    const auto* f = env->FindBlock("f");
    ASSERT_NE(f, nullptr);
    // Token T leads to both L and R, and each has an exit. Either way the road is 20 + 40 = 60
    // long, equal to the block's length, so both exits meet the next block.
    ASSERT_TRUE(f->IsFork());
    EXPECT_EQ(f->exits[0].whiteList, (std::vector<std::string>{"a"}));
    // L begins where T ends, at z = 20; its start is worked out from the link and not written in
    // the document.
    EXPECT_FLOAT_EQ(f->tokens[1].start.z, 20.0f);
    ASSERT_NE(env->ambients[0].First(), nullptr);
    // The role decides and not the position: "in" is the last of the three blocks listed.
    EXPECT_EQ(env->ambients[0].First()->name, "in");
}

// Each broken block is left out with a line naming it; the rest of the catalogue stays.
TEST(BlockCatalogue, BrokenBlocksAreLeftOutWithALineNamingThem) {
    struct Case {
        std::string name;
        std::string block;
        std::string error;
    };
    // The geometric cases fail by plain numbers: an exit at z = 35 in a block 40 long, a road of
    // 30 in a block of 40, and a curve of 45 degrees that leaves the block no longer heading along
    // +z.
    const std::vector<Case> cases = {
        {"zero length", "<block name=\"b\" length=\"0\"/>", "\"b\": length and width must be positive"},
        {"negative width", "<block name=\"b\" length=\"40\" width=\"-3\"/>", "\"b\": length and width must be positive"},
        {"layer without range", "<block name=\"b\" length=\"40\"><layer name=\"Easy\" min=\"0\"/></block>",
         "layer \"Easy\" has no difficulty range"},
        {"exit that does not meet", "<block name=\"b\" length=\"40\"><exit token=\"Token\" at=\"0,0,35\"/></block>",
         "does not meet"},
        {"road shorter than the block",
         "<block name=\"b\" length=\"40\"><token name=\"t\" length=\"30\"/></block>", "does not meet the next block"},
        {"curve that turns off +z",
         "<block name=\"b\" length=\"40\"><token name=\"c\" type=\"curve\" radius=\"30\" angle=\"45\"/></block>",
         "along +z"},
        {"zero-length token", "<block name=\"b\" length=\"40\"><token name=\"t\" length=\"0\"/></block>",
         "needs a positive length"},
        {"unknown next token", "<block name=\"b\" length=\"40\"><token name=\"t\" length=\"40\" next=\"x\"/></block>",
         "links to unknown token"},
    };
    for (const Case& c : cases) {
        // A new vector for each case, so the count of one below covers this block alone and shows
        // that a fault does not bring further lines after it.
        std::vector<std::string> errors;
        const BlockCatalogue catalogue = BlockCatalogue::Parse(Wrap(c.block), &errors);
        ASSERT_EQ(errors.size(), 1u) << c.name;
        // Matched as a part of the line, so the wording around it may change without breaking the
        // test.
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << c.name << ": " << errors[0];
        const auto* env = catalogue.Find("eu");
        ASSERT_NE(env, nullptr);
        EXPECT_NE(env->FindBlock("ok"), nullptr) << c.name;
        EXPECT_EQ(env->FindBlock("b"), nullptr) << c.name;
    }
}

TEST(BlockCatalogue, ListsNamingUnknownBlocksLoseThoseEntries) {
    std::vector<std::string> errors;
    const BlockCatalogue catalogue = BlockCatalogue::Parse(
        Wrap("<block name=\"b\" length=\"40\"><exit white=\"ok,ghost\"/></block>"), &errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("unknown block \"ghost\""), std::string::npos);
    // Here the block itself survives: only "ghost" is taken out of its list, and "ok", which is
    // defined in the same environment, stays.
    EXPECT_EQ(catalogue.Find("eu")->FindBlock("b")->exits[0].whiteList, (std::vector<std::string>{"ok"}));
}

TEST(BlockCatalogue, ADocumentWithoutACatalogueHasNoBlocks) {
    std::vector<std::string> errors;
    // The result is an empty catalogue and not an exception, so a caller learns of the failure
    // from the error line.
    EXPECT_TRUE(BlockCatalogue::Parse("<nothing/>", &errors).Environments().empty());
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
