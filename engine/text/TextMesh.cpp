#include "engine/text/TextMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Time.h"
#include "engine/scene/World.h"
#include "engine/scene/Transform.h"
#include "engine/detail/RichText.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

// Text layout keeps a colour type of its own; colours convert at this boundary.
Color FromText(TextColor c) { return {c.r, c.g, c.b, c.a}; }
TextColor ToText(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

TextMesh::TextMesh() : Renderer(Material::DefaultTransparent(), true) {}

void TextMesh::SetText(std::string_view value) {
    if (value != text) {
        text.assign(value);
        Touch();
    }
}

void TextMesh::SetFont(std::shared_ptr<Font> value) {
    font = std::move(value);
    Touch();
}

void TextMesh::SetFontSize(int value) {
    settings.fontSize = value;
    Touch();
}

void TextMesh::SetFontStyle(FontStyle value) {
    settings.style = value;
    Touch();
}

void TextMesh::SetCharacterSize(float value) {
    settings.characterSize = value;
    Touch();
}

void TextMesh::SetLineSpacing(float value) {
    settings.lineSpacing = value;
    Touch();
}

void TextMesh::SetAnchor(TextAnchor value) {
    settings.anchor = value;
    Touch();
}

void TextMesh::SetAlignment(TextAlignment value) {
    settings.alignment = value;
    Touch();
}

void TextMesh::SetRichText(bool value) {
    settings.richText = value;
    Touch();
}

void TextMesh::SetTabSize(int value) {
    settings.tabSize = value;
    Touch();
}

Color TextMesh::GetColor() const { return FromText(settings.color); }

void TextMesh::SetColor(Color value) {
    // Vertex colours carry it (tags override it per span), so a new colour means new vertices.
    if (!(ToText(value) == settings.color)) {
        settings.color = ToText(value);
        Touch();
    }
}

void TextMesh::Relayout() const {
    // Another text may have grown the atlas since: these UVs would then point at the wrong texels.
    const bool stale = font != nullptr &&
                       (layout.AtlasWidth() != font->AtlasWidth() || layout.AtlasHeight() != font->AtlasHeight());
    if (!dirty && !stale) {
        return;
    }
    dirty = false;
    if (font == nullptr) {
        layout.Clear();
        mesh.Clear();
        return;
    }
    layout.Rebuild(*font, text, settings);
    std::vector<Mesh::Vertex>& vertices = spareVertices;
    std::vector<std::uint32_t>& indices = spareIndices;
    vertices.clear();
    indices.clear();
    vertices.reserve(layout.Quads().size() * 4);
    indices.reserve(layout.Quads().size() * 6);
    const Vector3 normal{0.0f, 0.0f, -1.0f};
    for (const TextLayout::Quad& q : layout.Quads()) {
        // Atlas UVs count rows from the top; textures are sampled from the bottom row up.
        const float u0 = q.uvMin.x;
        const float u1 = q.uvMax.x;
        const float vTop = 1.0f - q.uvMin.y;
        const float vBottom = 1.0f - q.uvMax.y;
        const Color c = FromText(q.color);
        const float x0 = q.position.x;
        const float y0 = q.position.y;
        const float x1 = x0 + q.size.x;
        const float y1 = y0 + q.size.y;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back({{x0, y0, 0.0f}, normal, {u0, vBottom}, c});
        vertices.push_back({{x1, y0, 0.0f}, normal, {u1, vBottom}, c});
        vertices.push_back({{x1, y1, 0.0f}, normal, {u1, vTop}, c});
        vertices.push_back({{x0, y1, 0.0f}, normal, {u0, vTop}, c});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.Exchange(vertices, indices);
}

TextLayout::Bounds TextMesh::LocalTextBounds() const {
    Relayout();
    return layout.GetBounds();
}

const Mesh& TextMesh::GlyphMesh() const {
    Relayout();
    return mesh;
}

int TextMesh::LineCount() const {
    Relayout();
    return layout.LineCount();
}

Bounds TextMesh::GetBounds() const {
    const TextLayout::Bounds box = LocalTextBounds();
    const Bounds local{{box.center.x, box.center.y, 0.0f}, {box.size.x * 0.5f, box.size.y * 0.5f, 0.0f}};
    return TransformBounds(local, GetObject().GetTransform().LocalToWorld());
}

std::optional<Renderer::BoundsKey> TextMesh::LocalBoundsKey() const {
    Relayout();  // a laid-out text rebuilds its mesh
    return BoundsKey{&mesh, mesh.Revision()};
}

namespace {

// Eighth-octave steps between half and four times the font size.
constexpr float kStepsPerOctave = 8.0f;
constexpr int kMinStep = -8;
constexpr int kMaxStep = 16;
// A step is left once the scale is most of a step away from it.
constexpr float kStepHold = 0.75f;

float StepOf(float perFontPixel) {
    return std::clamp(kStepsPerOctave * std::log2(perFontPixel), static_cast<float>(kMinStep),
                      static_cast<float>(kMaxStep));
}

float ScaleOfStep(int step) { return std::exp2(static_cast<float>(step) / kStepsPerOctave); }

}  // namespace

void TextMesh::FollowScreenScale(RenderDevice& device) {
    // Eighth-octave steps, held until the scale is most of a step away: a text drawn at a steady size keeps
    // its glyphs. While the scale moves (a pop-up zooming in or out) the glyphs only ever get larger: the
    // sizes a zoom passes are drawn from the larger glyphs it already has rather than each rasterised for
    // a frame or two; once the scale holds still the text takes the step of its size again.
    const Transform& t = GetObject().GetTransform();
    const float perUnit = device.ScreenPixelsPerUnit(t.Position(), GetObject().Layer());
    const Vector3 scale = t.LossyScale();
    const float perFontPixel = perUnit * std::abs(settings.characterSize) * std::max(std::abs(scale.x), std::abs(scale.y));
    if (!(perFontPixel > 0.0f) || !std::isfinite(perFontPixel)) {
        return;  // not on any screen now: the glyphs stay as they are
    }
    // Against the last frame's scale (a frame may prepare its texts more than once).
    const std::int64_t frame = GetObject().GetWorld().GetTime().FrameCount();
    if (frame != followedFrame) {
        lastFramePerFontPixel = followedPerFontPixel;
        followedFrame = frame;
    }
    followedPerFontPixel = perFontPixel;
    const bool moving = lastFramePerFontPixel > 0.0f && perFontPixel != lastFramePerFontPixel;
    const float off = StepOf(perFontPixel) - static_cast<float>(rasterStep);
    if (moving ? off > kStepHold : std::abs(off) > kStepHold) {
        rasterStep = static_cast<int>(std::lround(StepOf(perFontPixel)));
        settings.rasterScale = ScaleOfStep(rasterStep);
        Touch();
    }
}

void TextMesh::Warm(RenderDevice& device, std::u32string_view alsoDrawn, std::span<const float> upToScales,
                    std::size_t glyphs) {
    FollowScreenScale(device);
    if (font != nullptr) {
        std::vector<char32_t> decoded;
        detail::RichText::DecodeUtf8(text, decoded);
        decoded.insert(decoded.end(), alsoDrawn.begin(), alsoDrawn.end());
        // Line breaks and control characters take no room and have no glyph to make.
        std::erase_if(decoded, [](char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); });
        const std::u32string_view chars(decoded.data(), decoded.size());
        const int px = Font::ResolvePixelSize(settings.fontSize);
        std::vector<Font::GlyphRun> runs;
        runs.push_back({chars, px, settings.style, TextLayout::RasterPixelSize(px, settings.rasterScale)});
        // The steps a zoom up to each scale passes on its way from the text's step now.
        for (const float upTo : upToScales) {
            if (!(upTo > 0.0f) || !std::isfinite(upTo) || !(followedPerFontPixel > 0.0f)) {
                continue;
            }
            const int top = static_cast<int>(std::lround(StepOf(followedPerFontPixel * upTo)));
            for (int step = rasterStep + 1; step <= top; ++step) {
                runs.push_back({chars, px, settings.style, TextLayout::RasterPixelSize(px, ScaleOfStep(step))});
            }
        }
        font->Preload(runs);
        // The layout's working storage (shared by the texts of this thread) grown for such a value too:
        // blanks, which add no texel.
        thread_local TextLayout scratch;
        scratch.Rebuild(*font, std::string(glyphs, ' '), settings);
    }
    // Storage for the longest value expected, in the text, the layout, and both sets of triangles (the mesh
    // is left empty; the next measure or frame lays the text out again).
    text.reserve(std::max(text.size(), glyphs * 4));
    layout.Reserve(glyphs);
    for (int set = 0; set < 2; ++set) {
        spareVertices.clear();
        spareIndices.clear();
        spareVertices.reserve(glyphs * 4);
        spareIndices.reserve(glyphs * 6);
        mesh.Exchange(spareVertices, spareIndices);
    }
    Touch();
}

void TextMesh::PrepareDraw(RenderDevice& device) {
    FollowScreenScale(device);
    Relayout();
}

bool TextMesh::BuildDraw(render::DrawCommand& out, RenderDevice& device) {
    Relayout();
    if (font == nullptr || mesh.IsEmpty()) {
        return false;
    }
    const Texture* atlas = device.FontAtlas(font);
    if (atlas == nullptr) {
        return false;
    }
    out.mesh = &mesh;
    out.texture = atlas;
    out.model = GetObject().GetTransform().LocalToWorld();
    out.color = Renderer::TintColor();  // the text's own colour is in the vertices
    out.blended = true;
    out.lit = false;
    return true;
}

}  // namespace engine
