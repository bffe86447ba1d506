#pragma once

#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

#include <cstddef>
#include <string_view>
#include <vector>

// Turns a UTF-8 text with rich-text tags into styled code points for TextLayout. Tags are <b>, <i>,
// <color=#rrggbb[aa]> or <color=name>, <size=N> and their closing forms. A tag takes effect only when it
// is well formed and properly nested with its partner; any other text between angle brackets is drawn as
// written, as players and translators would expect from a stray "<".
namespace engine::detail {

struct StyledChar {
    char32_t codePoint = 0;
    FontStyle style = FontStyle::Normal;
    int pixelSize = 0;
    TextColor color;
};

class RichText {
public:
    struct Base {
        FontStyle style = FontStyle::Normal;
        int pixelSize = 0;
        TextColor color;
    };

    /// Each invalid UTF-8 sequence becomes U+FFFD. With `tags` off every character is text. The result lives in
    /// storage this thread keeps for its next parse, so a text laid out again allocates nothing once warm.
    static const std::vector<StyledChar>& Parse(std::string_view utf8, bool tags, const Base& base);

    /// Replaces `out` with the code points of `utf8`.
    static void DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out);
};

}  // namespace engine::detail
