#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u32string DecodeAll(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) out.push_back(engine::utf8::Next(text, i));
    return out;
}

struct Case {
    const char* name;
    std::string bytes;
    bool strictlyValid;
    std::u32string decoded;
};

TEST(Utf8Test, StrictCheckAndLenientDecodingAgreeOnWellFormedTextAndReplaceTheRest) {
    const std::vector<Case> cases = {
        {"ascii", "ab", true, U"ab"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97", true, U"\u00E9\u20AC\U0001F697"},
        {"overlong slash", "\xC0\xAF", false, U"\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", false, U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", false, U"\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false, U"\uFFFD"},
        {"stray continuation", "\x80" "a", false, U"\uFFFDa"},
        {"cut off by ascii", "\xE2\x82" "a", false, U"\uFFFDa"},
        {"cut off at the end", "a\xF0\x9F", false, U"a\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine::utf8::IsValid(c.bytes), c.strictlyValid);
        EXPECT_EQ(DecodeAll(c.bytes), c.decoded);
    }
}

}  // namespace
