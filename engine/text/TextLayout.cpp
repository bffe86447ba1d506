#include "engine/text/TextLayout.h"

#include "engine/detail/RichText.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {
namespace {

struct Placement {
    const Font::Glyph* glyph = nullptr;
    std::size_t line = 0;
    float penX = 0.0f;  // from the line's start, in font pixels
    TextColor color;
    char32_t codePoint = 0;
    float inkScale = 1.0f;  // font pixels per pixel of the glyph's bitmap
};

struct Line {
    float width = 0.0f;
    float ascender = 0.0f;
    float height = 0.0f;
    float top = 0.0f;  // y of the line box's top edge; the first line's is 0, y grows upwards
};

// Carriage returns and other control characters would draw as .notdef boxes; they take no room instead.
bool TakesNoRoom(char32_t c) { return (c < 0x20 && c != U'\n' && c != U'\t') || (c >= 0x7F && c < 0xA0); }

float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

int TextLayout::RasterPixelSize(int pixelSize, float rasterScale) {
    if (!std::isfinite(rasterScale) || rasterScale <= 0.0f) {
        rasterScale = 1.0f;
    }
    const float wanted = static_cast<float>(Font::ResolvePixelSize(pixelSize)) * rasterScale;
    return Font::ResolvePixelSize(std::max(1, static_cast<int>(std::lround(std::min(wanted, 1e6f)))));
}

TextLayout TextLayout::Build(Font& font, std::string_view utf8Text, const Settings& settings) {
    TextLayout layout;
    layout.Rebuild(font, utf8Text, settings);
    return layout;
}

void TextLayout::Clear() {
    quads.clear();
    bounds = {};
    lineCount = 0;
    atlasWidth = 0;
    atlasHeight = 0;
}

void TextLayout::Rebuild(Font& font, std::string_view utf8Text, const Settings& settings) {
    TextLayout& layout = *this;
    layout.Clear();
    const int basePx = Font::ResolvePixelSize(settings.fontSize);
    const std::vector<detail::StyledChar>& chars =
        detail::RichText::Parse(utf8Text, settings.richText, {settings.style, basePx, settings.color});
    if (chars.empty()) {
        layout.atlasWidth = font.AtlasWidth();
        layout.atlasHeight = font.AtlasHeight();
        return;
    }
    const float scale = FiniteOr(settings.characterSize, 1.0f);
    const float spacing = FiniteOr(settings.lineSpacing, 1.0f);
    const int tabSize = std::max(settings.tabSize, 0);
    const float rasterScale =
        std::isfinite(settings.rasterScale) && settings.rasterScale > 0.0f ? settings.rasterScale : 1.0f;
    const Font::LineMetrics baseMetrics = font.GetLineMetrics(basePx, settings.style);

    // Pass 1: pen positions per line, in font pixels. Lines are at least as tall as the base size.
    // Storage this thread keeps between layouts, so laying a text out again allocates only its quads.
    thread_local std::vector<Placement> placements;
    placements.clear();
    placements.reserve(chars.size());
    thread_local std::vector<Line> lines;
    lines.assign(1, Line{0.0f, baseMetrics.ascender, baseMetrics.lineHeight});
    for (const detail::StyledChar& c : chars) {
        if (c.codePoint == U'\n') {
            lines.push_back(Line{0.0f, baseMetrics.ascender, baseMetrics.lineHeight});
            continue;
        }
        if (TakesNoRoom(c.codePoint)) continue;
        Line& line = lines.back();
        if (c.pixelSize != basePx || c.style != settings.style) {
            const Font::LineMetrics m = font.GetLineMetrics(c.pixelSize, c.style);
            line.ascender = std::max(line.ascender, m.ascender);
            line.height = std::max(line.height, m.lineHeight);
        }
        if (c.codePoint == U'\t') {
            // A fixed width rather than tab stops, so a line still measures the sum of its characters.
            line.width += static_cast<float>(tabSize) * font.Advance(U' ', c.pixelSize, c.style);
            continue;
        }
        // Measured at its own size, drawn from a bitmap made at the size it covers on screen.
        const int px = Font::ResolvePixelSize(c.pixelSize);
        const int rasterPx = RasterPixelSize(px, rasterScale);
        const float advance = font.Advance(c.codePoint, px, c.style);
        const Font::Glyph& glyph = font.GetGlyph(c.codePoint, rasterPx, c.style);
        if (glyph.inAtlas) {
            placements.push_back({&glyph, lines.size() - 1, line.width, c.color, c.codePoint,
                                  static_cast<float>(px) / static_cast<float>(rasterPx)});
        }
        line.width += advance;
    }

    // Pass 2: stack the lines. Each starts one (scaled) height of the line above below that line's top, so
    // lines of mixed sizes never overlap at a spacing of 1, and a negative spacing stacks them upwards.
    float width = 0.0f;
    float yTop = 0.0f;
    float yBottom = -lines.front().height;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) lines[k].top = lines[k - 1].top - spacing * lines[k - 1].height;
        width = std::max(width, lines[k].width);
        yTop = std::max(yTop, lines[k].top);
        yBottom = std::min(yBottom, lines[k].top - lines[k].height);
    }

    const int anchor = std::clamp(static_cast<int>(settings.anchor), 0, 8);
    const int column = anchor % 3;
    const int row = anchor / 3;
    const float anchorX = column == 0 ? 0.0f : column == 1 ? width * 0.5f : width;
    const float anchorY = row == 0 ? yTop : row == 1 ? (yTop + yBottom) * 0.5f : yBottom;

    // Pass 3: quads in world units around the anchor; UVs against the atlas as it is now that every glyph
    // of this text is in it.
    const float atlasW = static_cast<float>(font.AtlasWidth());
    const float atlasH = static_cast<float>(font.AtlasHeight());
    layout.quads.reserve(placements.size());
    for (const Placement& p : placements) {
        const Line& line = lines[p.line];
        const float slack = width - line.width;
        const float lineX = settings.alignment == TextAlignment::Center ? slack * 0.5f
                            : settings.alignment == TextAlignment::Right ? slack
                                                                          : 0.0f;
        const Font::Glyph& g = *p.glyph;
        const float baseline = line.top - line.ascender;
        const float x = lineX + p.penX + static_cast<float>(g.bearingX) * p.inkScale - anchorX;
        const float y = baseline + static_cast<float>(g.bearingY - g.height) * p.inkScale - anchorY;
        Quad quad;
        quad.position = Vector2{x, y} * scale;
        quad.size = Vector2{static_cast<float>(g.width), static_cast<float>(g.height)} * (p.inkScale * scale);
        quad.uvMin = {static_cast<float>(g.atlasX) / atlasW, static_cast<float>(g.atlasY) / atlasH};
        quad.uvMax = {static_cast<float>(g.atlasX + g.width) / atlasW,
                      static_cast<float>(g.atlasY + g.height) / atlasH};
        quad.color = p.color;
        quad.codePoint = p.codePoint;
        layout.quads.push_back(quad);
    }

    layout.lineCount = static_cast<int>(lines.size());
    layout.bounds.size = Vector2{width * std::abs(scale), (yTop - yBottom) * std::abs(scale)};
    layout.bounds.center = Vector2{width * 0.5f - anchorX, (yTop + yBottom) * 0.5f - anchorY} * scale;
    layout.atlasWidth = font.AtlasWidth();
    layout.atlasHeight = font.AtlasHeight();
}

}  // namespace engine
