#pragma once

#include "engine/text/Font.h"
#include "engine/math/Vector2.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Lays a text out as glyph quads in world units around an anchor point, and measures it. Characters are
// drawn in stored order (no shaping, no reordering); only "\n" breaks lines, because callers wrap by
// measuring. A value: it keeps nothing of the font, which is borrowed for the call to Build.
namespace engine {

/// Where the anchor point sits on the text's box.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

/// How lines shorter than the widest one are placed inside the box.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

struct TextColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const TextColor&) const = default;
};

class TextLayout {
public:
    struct Settings {
        int fontSize = 0;             // pixels; 0 = the font's default (16)
        FontStyle style = FontStyle::Normal;
        float characterSize = 1.0f;   // world units per font pixel
        float lineSpacing = 1.0f;     // multiplier of the line height
        TextAnchor anchor = TextAnchor::UpperLeft;
        TextAlignment alignment = TextAlignment::Left;
        bool richText = true;         // interpret <b>, <i>, <color=…>, <size=N>
        TextColor color;              // colour of text outside <color> tags
        int tabSize = 4;              // a tab advances this many spaces of its size and style
        // Screen pixels per font pixel where the text is drawn: glyphs are rasterised at their size times
        // this, so they stay crisp when drawn larger than their font size. Only the glyphs' images change;
        // every measure (advances, lines, bounds) stays that of the font size. Not finite or <= 0 counts as 1.
        float rasterScale = 1.0f;
    };

    /// One glyph to draw. Position and size in world units relative to the anchor point; `position` is the
    /// bottom-left corner. The UV rectangle is normalised to the atlas size the layout was built against:
    /// uvMin is the glyph's top-left texel corner (atlas rows are stored top first), uvMax its bottom-right.
    struct Quad {
        Vector2 position;
        Vector2 size;
        Vector2 uvMin;
        Vector2 uvMax;
        TextColor color;
        char32_t codePoint = 0;
    };

    /// The text's box in world units: its size, and its centre relative to the anchor point. Every line is
    /// as high as its tallest size; widths are the sum of advances, so a line measures the sum of its
    /// characters measured alone. An empty text (or one of tags only) is 0 × 0.
    struct Bounds {
        Vector2 size;
        Vector2 center;
    };

    TextLayout() = default;

    /// Rasterises missing glyphs into the font's atlas as a side effect.
    static TextLayout Build(Font& font, std::string_view utf8Text, const Settings& settings);
    /// Build into this layout, keeping the storage of its quads: a text laid out again, no longer than the
    /// longest it held, allocates nothing.
    void Rebuild(Font& font, std::string_view utf8Text, const Settings& settings);
    /// Empty, as a default layout, keeping its storage.
    void Clear();
    /// Room for the quads of a text of `glyphs` characters, so laying one out later allocates nothing.
    void Reserve(std::size_t glyphs) { quads.reserve(glyphs); }
    /// The pixel size glyphs of `pixelSize` are rasterised at to be drawn `rasterScale` times larger.
    [[nodiscard]] static int RasterPixelSize(int pixelSize, float rasterScale);

    [[nodiscard]] const std::vector<Quad>& Quads() const { return quads; }
    [[nodiscard]] const Bounds& GetBounds() const { return bounds; }
    [[nodiscard]] int LineCount() const { return lineCount; }
    /// The atlas size the UVs are normalised to. Once the font's atlas has grown past it, the UVs are stale
    /// and the text is laid out again.
    [[nodiscard]] int AtlasWidth() const { return atlasWidth; }
    [[nodiscard]] int AtlasHeight() const { return atlasHeight; }

private:
    std::vector<Quad> quads;
    Bounds bounds;
    int lineCount = 0;
    int atlasWidth = 0;
    int atlasHeight = 0;
};

}  // namespace engine
