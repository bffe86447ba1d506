#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/text/Font.h"
#include "engine/scene/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"
#include "engine/math/Vector2.h"

class OverlaysBatch;
namespace XOL::UI {
class Overlay;
}  // namespace XOL::UI

// A bitmap font of the overlay toolkit: per character its rectangle on a page texture, its offset from the
// pen, its page and its advance, plus kerning pairs. Each page is drawn through a batch of the overlay
// manager named after the font ("name_0", "name_1", ...). No font files ship with the game, so fonts are set
// up from a TrueType face rasterised at one pixel size (SetUpFromFont). Pixels, y down from the line top.
class BitmapFont final : public engine::Component {
public:
    struct CharacterDesc {
        char32_t code = 0;
        engine::Rect rect;      // on its page, texture pixels from the top left
        engine::Vector2 offset; // of the glyph's top left from the pen (at the line's top)
        int batchIndex = 0;     // page
        float xAdvance = 0.0f;
    };
    struct CharsKerning {
        char32_t firstChar = 0;
        char32_t secondChar = 0;
        float amount = 0.0f;
    };

    /// Where lines may be broken: after one of these.
    static constexpr std::u32string_view lineEndingChars = U"\n\t .,;:-";
    /// Printable ASCII, what SetUpFromFont draws unless told otherwise.
    static const std::u32string& AsciiCharacters();

    BitmapFont() = default;
    BitmapFont(const BitmapFont&) = default;

    // The font's data.
    std::string fontName;
    std::string fontFace;
    float fontSize = 0.0f;
    float lineHeight = 0.0f;
    std::vector<CharacterDesc> chars;
    std::vector<CharsKerning> kernings;
    std::vector<std::shared_ptr<const engine::Texture>> pages;
    int capacityPerPage = 256;  // quads each page's batch starts with
    float padding = 0.0f;
    float extraSpacing = 0.0f;

    /// Fills the data from a TrueType face at `pixelSize`: one white page (coverage in alpha) per 256 × 256
    /// pixels of glyphs. False (logged) when a glyph is larger than a page.
    bool SetUpFromFont(engine::Font& font, std::string name, int pixelSize,
                       std::u32string_view characters = AsciiCharacters(),
                       engine::FontStyle style = engine::FontStyle::Normal);
    /// Indexes the characters and kerning pairs and registers one batch per page with the overlay manager.
    void Initialize();

    /// The batch of a page (null before Initialize, or for a page it does not have).
    [[nodiscard]] OverlaysBatch* GetBatch(int page) const;
    [[nodiscard]] bool HasCharacter(char32_t code) const { return charsDict.contains(code); }
    /// Null for a character the font lacks.
    [[nodiscard]] const CharacterDesc* GetCharacter(char32_t code) const;
    /// 0 for a pair without kerning.
    [[nodiscard]] float GetKerning(char32_t first, char32_t second) const;

    // Measuring, in pixels (scaled under the retina device simulation).
    /// The text's size: its widest line by its number of lines (each line feed starts one).
    [[nodiscard]] engine::Vector2 GetTextSize(std::string_view text, bool useKerning) const;
    /// Breaks lines wider than `width` after their last line-ending character (or before the character that
    /// overflows when there is none) and at line feeds; `lineEndIndices` gets the index of each line's last
    /// character (code points). The size is the widest line by the number of lines.
    [[nodiscard]] engine::Vector2 GetMultilineTextSize(std::string_view text, float width, bool useKerning,
                                                       std::vector<int>& lineEndIndices) const;
    /// The factor metrics are multiplied by: the device simulation's scaling under retina, else 1.
    [[nodiscard]] float MetricScale() const;

    // Drawing: a quad for the character at the pen (pixels, line top), appended to `out`. Both return the
    // pen's advance; the kerning form also moves the quad by the pair's kerning and counts it in the advance.
    float DrawCharacter(char32_t code, engine::Vector2 pen, engine::Color color, const engine::Matrix4x4& transform,
                        int depth, std::vector<std::unique_ptr<XOL::UI::Overlay>>& out) const;
    float DrawCharacterWithKerning(char32_t previous, char32_t code, engine::Vector2 pen, engine::Color color,
                                   const engine::Matrix4x4& transform, int depth,
                                   std::vector<std::unique_ptr<XOL::UI::Overlay>>& out) const;

private:
    [[nodiscard]] float Advance(char32_t previous, char32_t code, bool useKerning) const;
    static std::uint64_t PairKey(char32_t a, char32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; }

    std::unordered_map<char32_t, std::size_t> charsDict;  // code -> index in chars
    std::unordered_map<std::uint64_t, float> kernHash;
    std::vector<engine::Handle<OverlaysBatch>> batches;  // one per page
};
