#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/text/Font.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/text/TextLayout.h"

// A text drawn in its object's x-y plane from a font's glyph atlas: size, style, character size (world
// units per font pixel), line spacing, colour, anchor, alignment and rich-text tags. Blended and unlit,
// sorted like sprites. Its bounds are the laid-out text box (advances and line heights, not glyph ink),
// so screens can measure texts with it. The font is shared with the other texts that use it.
namespace engine {

class TextMesh final : public Renderer {
public:
    TextMesh();
    TextMesh(const TextMesh&) = default;

    [[nodiscard]] const std::string& Text() const { return text; }
    /// Keeps the text's storage: a new value no longer than the longest one held allocates nothing.
    void SetText(std::string_view value);
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return font; }
    /// Null draws nothing and measures 0 x 0.
    void SetFont(std::shared_ptr<Font> value);

    [[nodiscard]] int FontSize() const { return settings.fontSize; }
    /// Pixels; 0 means the font's default size.
    void SetFontSize(int value);
    [[nodiscard]] FontStyle GetFontStyle() const { return settings.style; }
    void SetFontStyle(FontStyle value);
    [[nodiscard]] float CharacterSize() const { return settings.characterSize; }
    void SetCharacterSize(float value);
    [[nodiscard]] float LineSpacing() const { return settings.lineSpacing; }
    void SetLineSpacing(float value);
    [[nodiscard]] TextAnchor Anchor() const { return settings.anchor; }
    void SetAnchor(TextAnchor value);
    [[nodiscard]] TextAlignment Alignment() const { return settings.alignment; }
    void SetAlignment(TextAlignment value);
    [[nodiscard]] bool RichText() const { return settings.richText; }
    void SetRichText(bool value);
    [[nodiscard]] int TabSize() const { return settings.tabSize; }
    void SetTabSize(int value);
    /// Colour of the text outside <color> tags.
    [[nodiscard]] Color GetColor() const;
    void SetColor(Color value);

    // Measuring (lays the text out first when anything changed).
    /// The text box in local units: size, and centre relative to the object's origin (the anchor point).
    [[nodiscard]] TextLayout::Bounds LocalTextBounds() const;
    [[nodiscard]] int LineCount() const;
    /// The glyph quads as drawn, in local units (lays the text out first when anything changed).
    [[nodiscard]] const Mesh& GlyphMesh() const;
    [[nodiscard]] Bounds GetBounds() const override;
    [[nodiscard]] std::optional<BoundsKey> LocalBoundsKey() const override;
    [[nodiscard]] RendererKind Kind() const override { return RendererKind::Text; }
    /// Screen pixels per font pixel its glyphs are rasterised for: followed each frame from the camera that
    /// shows it, in eighth-octave steps from 0.5 to 4 (see TextLayout::Settings::rasterScale).
    [[nodiscard]] float RasterScale() const { return settings.rasterScale; }
    [[nodiscard]] Color TintColor() const override { return GetColor() * Renderer::TintColor(); }

    /// Readies the text to be drawn with no new glyphs and no storage left to take, as a scene does while it
    /// loads: it takes the raster scale the device shows it at now (as a drawn frame would), has its font
    /// make the glyphs of its value and of `alsoDrawn` (characters a later value may hold: digits, a
    /// translation's letters) at its size and style, also at each step a zoom passes up to each of
    /// `upToScales` (times its size now; a pop-up's overshoot), and keeps room for a value of `glyphs`
    /// characters. Under an open Font::Batch the glyphs are made when the batch closes.
    void Warm(RenderDevice& device, std::u32string_view alsoDrawn = {}, std::span<const float> upToScales = {},
              std::size_t glyphs = 0);

private:
    void PrepareDraw(RenderDevice& device) override;
    bool BuildDraw(render::DrawCommand& out, RenderDevice& device) override;
    void Touch() { dirty = true; }
    /// Follows the screen pixels one font pixel covers, in steps, so glyphs are rasterised near that size.
    void FollowScreenScale(RenderDevice& device);
    void Relayout() const;

    std::string text;
    std::shared_ptr<Font> font;
    TextLayout::Settings settings;
    mutable TextLayout layout;
    mutable Mesh mesh;  // glyph quads in local units
    // The triangles the mesh had before its last refill, filled next time and exchanged with the mesh's, so a
    // text laid out again (a value changing each frame) allocates nothing once both have grown.
    mutable std::vector<Mesh::Vertex> spareVertices;
    mutable std::vector<std::uint32_t> spareIndices;
    mutable bool dirty = true;
    int rasterStep = 0;  // the raster scale is 2^(rasterStep / 8)
    float followedPerFontPixel = 0.0f;   // the screen pixels per font pixel when last followed; 0 before
    float lastFramePerFontPixel = 0.0f;  // the same as a frame before the one last followed in
    std::int64_t followedFrame = -1;

};

}  // namespace engine
