/*
 * Turns UTF-8 text with inline bold, italic, colour and size tags into a flat list of code points,
 * each carrying its final style, size and colour. Parse decodes to code points, Tokenise splits
 * them into text and tag tokens and pairs openings with closings, and Parse then walks the tokens
 * with the current style in hand. Pairing must be finished before that walk, because whether an
 * opening tag takes effect depends on a closing tag further on. Whatever is not a recognised,
 * paired tag comes out as ordinary characters. Working buffers are thread_local, so they keep
 * their capacity between calls.
 */
#include "engine/detail/RichText.h"

#include "engine/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::detail {
namespace {

constexpr std::size_t kMaxTagLength = 32;  // bounds the search for '>' so a text full of '<' stays linear

enum class TagKind { Bold, Italic, Color, Size };

struct Token {
    enum class Type { Text, Open, Close };
    Type type = Type::Text;
    TagKind tag = TagKind::Bold;
    std::size_t begin = 0;  // code points the token covers, drawn as text when the tag is not used
    std::size_t end = 0;
    // Set only on an opening colour tag, as size is only on an opening size tag; closing tags just
    // undo the latest value.
    TextColor color;
    int size = 0;
    // Set on both halves of a pair; a tag left false is drawn literally.
    bool matched = false;
};

// Packed as 0xRRGGBB with no alpha; ParseColor makes named colours opaque. Names must be lower
// case, since the lookup lowers its input first.
struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00ffff},   {"black", 0x000000},     {"blue", 0x0000ff},    {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},   {"darkblue", 0x0000a0},  {"fuchsia", 0xff00ff}, {"gray", 0x808080},
    {"green", 0x008000},  {"grey", 0x808080},      {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},    {"olive", 0x808000},
    {"orange", 0xffa500}, {"purple", 0x800080},    {"red", 0xff0000},     {"silver", 0xc0c0c0},
    {"teal", 0x008080},   {"white", 0xffffff},     {"yellow", 0xffff00},
}};

// The whole input must be consumed, so trailing characters fail. Up to eight digits fit the 32
// bits.
std::optional<std::uint32_t> ParseHex(std::string_view digits) {
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (ec != std::errc{} || ptr != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Accepts #RRGGBB, #RRGGBBAA or a name in any letter case. For example, #ff8000 gives 255/255 = 1
// red, 128/255 ≈ 0.502 green, 0 blue and alpha 1.
std::optional<TextColor> ParseColor(std::string_view value) {
    auto channel = [](std::uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xffu) / 255.0f; };
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        // from_chars would accept a sign; only hex digits are a colour.
        const auto isHex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (!std::all_of(digits.begin(), digits.end(), isHex)) return std::nullopt;
        const auto v = ParseHex(digits);
        if (!v) return std::nullopt;
        if (digits.size() == 6) return TextColor{channel(*v, 16), channel(*v, 8), channel(*v, 0), 1.0f};
        // With eight digits alpha is the lowest byte, so red moves up to shift 24.
        return TextColor{channel(*v, 24), channel(*v, 16), channel(*v, 8), channel(*v, 0)};
    }
    std::string lower(value);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const NamedColor& named : kNamedColors) {
        if (named.name == lower) {
            return TextColor{channel(named.rgb, 16), channel(named.rgb, 8), channel(named.rgb, 0), 1.0f};
        }
    }
    return std::nullopt;
}

// The digit check keeps out the minus sign from_chars would take. Zero and values too large for an
// int are refused, which leaves the whole tag as text.
std::optional<int> ParseSize(std::string_view digits) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || value <= 0) return std::nullopt;
    return value;
}

// Reads the tag starting at cps[at] == '<'; nothing when the bracketed text is not one we know.
std::optional<Token> ReadTag(const std::vector<char32_t>& cps, std::size_t at) {
    std::string content;
    std::size_t i = at + 1;
    for (; i < cps.size() && cps[i] != U'>'; ++i) {
        // A second '<' ends the attempt, so in "a<<b>" the first '<' is text and the tag is read
        // from the second. Refusing non-ASCII keeps the cast to char below lossless.
        if (cps[i] == U'<' || cps[i] >= 0x80 || content.size() >= kMaxTagLength) return std::nullopt;
        content.push_back(static_cast<char>(cps[i]));
    }
    // The text ended before a '>' was found.
    if (i >= cps.size()) return std::nullopt;

    Token token;
    token.begin = at;
    token.end = i + 1;
    const std::string_view c = content;
    token.type = !c.empty() && c.front() == '/' ? Token::Type::Close : Token::Type::Open;
    const std::string_view name = token.type == Token::Type::Close ? c.substr(1) : c;
    // Tag names are compared exactly, so "<B>" stays text.
    if (name == "b" || name == "i") {
        token.tag = name == "b" ? TagKind::Bold : TagKind::Italic;
        return token;
    }
    if (token.type == Token::Type::Close) {
        if (name == "color") token.tag = TagKind::Color;
        else if (name == "size") token.tag = TagKind::Size;
        else return std::nullopt;
        return token;
    }
    if (name.starts_with("color=")) {
        const auto color = ParseColor(name.substr(6));
        if (!color) return std::nullopt;
        token.tag = TagKind::Color;
        token.color = *color;
        return token;
    }
    if (name.starts_with("size=")) {
        const auto size = ParseSize(name.substr(5));
        if (!size) return std::nullopt;
        token.tag = TagKind::Size;
        token.size = *size;
        return token;
    }
    return std::nullopt;
}

// Emits one token per plain code point or whole tag, in text order, so the tokens together cover
// the input without gaps. With tags off, everything is text.
void Tokenise(const std::vector<char32_t>& cps, bool tags, std::vector<Token>& tokens) {
    tokens.clear();
    tokens.reserve(cps.size());
    thread_local std::vector<std::size_t> open;  // indices of opening tags not closed yet
    open.clear();
    for (std::size_t i = 0; i < cps.size();) {
        std::optional<Token> tag = tags && cps[i] == U'<' ? ReadTag(cps, i) : std::nullopt;
        if (!tag) {
            Token text;
            text.begin = i;
            text.end = i + 1;
            tokens.push_back(text);
            ++i;
            continue;
        }
        // Resumes after the '>', whether or not the tag finds a partner.
        i = tag->end;
        // A closing tag pairs only with the innermost open tag; anything crossing stays text.
        if (tag->type == Token::Type::Close && !open.empty() && tokens[open.back()].tag == tag->tag) {
            tokens[open.back()].matched = true;
            tag->matched = true;
            open.pop_back();
        }
        // The index is taken before the push, so it is the slot this token is about to fill. In
        // "<b><i>x</b></i>" the </b> meets <i> on top and stays text, then </i> pairs with <i>,
        // and <b> is never matched.
        if (tag->type == Token::Type::Open) open.push_back(tokens.size());
        tokens.push_back(*tag);
    }
}

}  // namespace

void RichText::DecodeUtf8(std::string_view utf8, std::vector<char32_t>& out) {
    out.clear();
    // The byte count is an upper bound on the code points, as each takes at least one byte.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out.push_back(utf8::Next(utf8, i));
}

// The result refers to a per-thread buffer that the next call on the same thread overwrites, so a
// caller that needs it longer must copy it.
const std::vector<StyledChar>& RichText::Parse(std::string_view utf8, bool tags, const Base& base) {
    thread_local std::vector<char32_t> cps;
    thread_local std::vector<Token> tokens;
    thread_local std::vector<TextColor> colors;
    thread_local std::vector<int> sizes;
    thread_local std::vector<StyledChar> out;
    DecodeUtf8(utf8, cps);
    Tokenise(cps, tags, tokens);

    const bool baseBold = base.style == FontStyle::Bold || base.style == FontStyle::BoldAndItalic;
    const bool baseItalic = base.style == FontStyle::Italic || base.style == FontStyle::BoldAndItalic;
    // Bold and italic are counted, not switched, so an inner </b> does not end an outer <b>. A
    // base style that is already bold stays bold throughout.
    int boldDepth = 0;
    int italicDepth = 0;
    // The base value sits at the bottom of each stack. Only matched tags push or pop, and pairs
    // nest properly, so back() is always valid and closing a tag restores the enclosing value.
    colors.assign(1, base.color);
    sizes.assign(1, base.pixelSize);

    out.clear();
    out.reserve(cps.size());
    for (const Token& token : tokens) {
        if (token.type == Token::Type::Text || !token.matched) {
            const bool bold = baseBold || boldDepth > 0;
            const bool italic = baseItalic || italicDepth > 0;
            const FontStyle style = bold ? (italic ? FontStyle::BoldAndItalic : FontStyle::Bold)
                                         : (italic ? FontStyle::Italic : FontStyle::Normal);
            // One code point for text, or every character of an unmatched tag, brackets included,
            // in the style in force at that point.
            for (std::size_t i = token.begin; i < token.end; ++i) {
                out.push_back({cps[i], style, sizes.back(), colors.back()});
            }
            continue;
        }
        const int step = token.type == Token::Type::Open ? 1 : -1;
        switch (token.tag) {
            case TagKind::Bold: boldDepth += step; break;
            case TagKind::Italic: italicDepth += step; break;
            case TagKind::Color:
                if (step > 0) colors.push_back(token.color);
                else colors.pop_back();
                break;
            case TagKind::Size:
                if (step > 0) sizes.push_back(token.size);
                else sizes.pop_back();
                break;
        }
    }
    return out;
}

}  // namespace engine::detail
