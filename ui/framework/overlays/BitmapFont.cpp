/*
 * Draws a font's glyphs into page images, then measures text and builds quads from the resulting
 * descriptions. SetUpFromFont fills chars and pages, and Initialize must follow to build the
 * lookups and batches; until then a new font finds no character, so text has no width and nothing
 * is drawn. Measuring and drawing use the same sum of advance, kerning and extra spacing, so a
 * drawn line is as wide as its measurement when kerning is treated alike.
 */
#include "ui/framework/overlays/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "ui/framework/overlays/Overlay.h"
#include "ui/framework/overlays/OverlaysBatch.h"
#include "ui/framework/overlays/UIManager_OLD.h"
#include "ui/framework/overlays/detail/Utf8.h"

#include "engine/render/Image.h"
#include "engine/platform/Log.h"

namespace {

constexpr int kPageSize = 256;
constexpr int kGlyphGap = 1;  // clear texels between glyphs, so sampling never bleeds

bool IsLineEnding(char32_t c) { return BitmapFont::lineEndingChars.find(c) != std::u32string_view::npos; }

}  // namespace

// Built at the first call and shared afterwards: codes 32 to 126, the space included.
const std::u32string& BitmapFont::AsciiCharacters() {
    static const std::u32string ascii = [] {
        std::u32string s;
        for (char32_t c = 32; c < 127; ++c) {
            s.push_back(c);
        }
        return s;
    }();
    return ascii;
}

bool BitmapFont::SetUpFromFont(engine::Font& font, std::string name, int pixelSize, std::u32string_view characters,
                               engine::FontStyle style) {
    fontName = std::move(name);
    fontFace = "DejaVu Sans";
    const int size = engine::Font::ResolvePixelSize(pixelSize);
    fontSize = static_cast<float>(size);
    const engine::Font::LineMetrics metrics = font.GetLineMetrics(size, style);
    lineHeight = std::round(metrics.lineHeight);
    const float ascender = std::round(metrics.ascender);
    // Run Initialize again after this: charsDict still holds indices into the previous chars until
    // it is rebuilt.
    chars.clear();
    kernings.clear();
    pages.clear();

    std::vector<engine::Image> images;
    int penX = kGlyphGap;
    int penY = kGlyphGap;
    int rowHeight = 0;
    for (const char32_t code : characters) {
        const engine::Font::Glyph& glyph = font.GetGlyph(code, size, style);
        // A gap is needed on both sides, so a glyph may be at most 254 texels wide or high. Pages
        // are stored only at the end, so a failure leaves the font with neither characters nor
        // pages.
        if (glyph.width + 2 * kGlyphGap > kPageSize || glyph.height + 2 * kGlyphGap > kPageSize) {
            engine::Log::Error("BitmapFont", "glyph larger than a page in font " + fontName + "; not set up");
            chars.clear();
            return false;
        }
        // Glyphs fill rows from left to right. At penX 240 a glyph 20 wide would need 261 texels,
        // so it starts a new row below the tallest glyph of this one.
        if (images.empty() || penX + glyph.width + kGlyphGap > kPageSize) {
            penX = kGlyphGap;
            penY += rowHeight + kGlyphGap;
            rowHeight = 0;
        }
        // Once a row no longer fits, a fresh page is begun and earlier pages are not filled
        // further.
        if (images.empty() || penY + glyph.height + kGlyphGap > kPageSize) {
            engine::Image page(kPageSize, kPageSize);
            auto px = page.Pixels();
            for (std::size_t i = 0; i < px.size(); i += 4) {
                // White even where transparent, so the quad's colour alone tints the glyph and
                // filtered edges do not darken.
                px[i] = px[i + 1] = px[i + 2] = 255;
                px[i + 3] = 0;
            }
            images.push_back(std::move(page));
            penX = kGlyphGap;
            penY = kGlyphGap;
            rowHeight = 0;
        }
        CharacterDesc desc;
        desc.code = code;
        desc.batchIndex = static_cast<int>(images.size()) - 1;
        desc.xAdvance = std::round(glyph.advance);
        // The bearing counts up from the baseline, the offset down from the line's top: ascender
        // 12 and bearing 9 put the glyph 3 pixels down.
        desc.offset = {static_cast<float>(glyph.bearingX), ascender - static_cast<float>(glyph.bearingY)};
        desc.rect = {static_cast<float>(penX), static_cast<float>(penY), static_cast<float>(glyph.width),
                     static_cast<float>(glyph.height)};
        // A glyph without pixels, such as a space, skips the copy but still gets its description,
        // as its advance is needed.
        if (glyph.inAtlas && glyph.width > 0 && glyph.height > 0) {
            const std::vector<std::uint8_t>& coverage = font.AtlasPixels();
            auto px = images.back().Pixels();
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    const std::size_t from = static_cast<std::size_t>(glyph.atlasY + y) *
                                                 static_cast<std::size_t>(font.AtlasWidth()) +
                                             static_cast<std::size_t>(glyph.atlasX + x);
                    // Four bytes per texel, alpha last: the texel at (1, 1) has its alpha at (256
                    // + 1) * 4 + 3 = 1031.
                    const std::size_t to =
                        (static_cast<std::size_t>(penY + y) * kPageSize + static_cast<std::size_t>(penX + x)) * 4u + 3u;
                    px[to] = from < coverage.size() ? coverage[from] : 0;
                }
            }
        }
        chars.push_back(desc);
        penX += glyph.width + kGlyphGap;
        rowHeight = std::max(rowHeight, glyph.height);
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Initialize looks for batches under this same name and number.
        auto texture = std::make_shared<engine::Texture>(std::move(images[i]), fontName + "_" + std::to_string(i));
        texture->SetWrap(engine::TextureWrapMode::Clamp);
        pages.push_back(std::move(texture));
    }
    return true;
}

// Call it again whenever chars, kernings or pages change, since the lookups are copies and
// indices, not views.
void BitmapFont::Initialize() {
    charsDict.clear();
    for (std::size_t i = 0; i < chars.size(); ++i) {
        charsDict.emplace(chars[i].code, i);  // the first description of a code wins
    }
    kernHash.clear();
    for (const CharsKerning& k : kernings) {
        // Of repeated pairs the last amount wins, unlike the characters above.
        kernHash[PairKey(k.firstChar, k.secondChar)] = k.amount;
    }
    batches.clear();
    UIManager_OLD* manager = UIManager_OLD::Instance();
    // The lookups are ready by now, so measuring works without a manager; drawing then only
    // returns advances.
    if (manager == nullptr) {
        engine::Log::Warning("BitmapFont", "no overlay manager to draw font " + fontName + " with");
        return;
    }
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string batchName = fontName + "_" + std::to_string(i);
        // A batch already registered under the name is reused, so fonts of the same name share it.
        OverlaysBatch* batch = manager->HasBatch(batchName) ? manager->GetBatch(batchName)
                                                            : manager->RegisterBatch(pages[i]);
        // An empty handle is stored on failure to keep batches in step with the page numbers.
        batches.push_back(batch != nullptr ? batch->HandleAs<OverlaysBatch>() : engine::Handle<OverlaysBatch>());
        if (batch != nullptr && batch->Capacity() < capacityPerPage) {
            batch->Reserve(capacityPerPage);
        }
    }
}

OverlaysBatch* BitmapFont::GetBatch(int page) const {
    return page >= 0 && page < static_cast<int>(batches.size()) ? batches[static_cast<std::size_t>(page)].Get()
                                                                  : nullptr;
}

// The pointer leads into chars and holds only until that vector changes.
const BitmapFont::CharacterDesc* BitmapFont::GetCharacter(char32_t code) const {
    const auto it = charsDict.find(code);
    return it != charsDict.end() ? &chars[it->second] : nullptr;
}

// The order of the pair matters: the first character fills the key's upper 32 bits.
float BitmapFont::GetKerning(char32_t first, char32_t second) const {
    const auto it = kernHash.find(PairKey(first, second));
    return it != kernHash.end() ? it->second : 0.0f;
}

float BitmapFont::MetricScale() const {
    const UIManager_OLD* manager = UIManager_OLD::Instance();
    if (manager == nullptr || manager->deviceSim != UIManager_OLD::DeviceSim::iPhoneRetina) {
        return 1.0f;
    }
    return manager->GetDeviceSimScaling();
}

// Unscaled. A previous of 0 means the start of a line, which has no kerning; a missing character
// adds nothing, not even the extra spacing.
float BitmapFont::Advance(char32_t previous, char32_t code, bool useKerning) const {
    const CharacterDesc* c = GetCharacter(code);
    if (c == nullptr) {
        return 0.0f;
    }
    const float kerning = useKerning && previous != 0 ? GetKerning(previous, code) : 0.0f;
    return c->xAdvance + kerning + extraSpacing;
}

engine::Vector2 BitmapFont::GetTextSize(std::string_view text, bool useKerning) const {
    std::vector<int> ends;
    // No width exceeds infinity, so only line feeds break here.
    return GetMultilineTextSize(text, std::numeric_limits<float>::infinity(), useKerning, ends);
}

engine::Vector2 BitmapFont::GetMultilineTextSize(std::string_view text, float width, bool useKerning,
                                                 std::vector<int>& lineEndIndices) const {
    lineEndIndices.clear();
    const std::vector<char32_t> codes = XOL::UI::detail::DecodeUtf8(text);
    const float scale = MetricScale();
    // Line widths are summed unscaled, so the limit is brought to the same units: 200 pixels at
    // scale 2 allow 100.
    const float limit = width / (scale > 0.0f ? scale : 1.0f);
    const int count = static_cast<int>(codes.size());
    float widest = 0.0f;
    // Empty text has no lines and so no height. Otherwise the last line gets no entry in
    // lineEndIndices, which ends up one shorter than the line count.
    int lines = count > 0 ? 1 : 0;
    int lineStart = 0;
    float lineWidth = 0.0f;
    // Widths of the line up to and including each of its characters, to measure a line cut at a break.
    std::vector<float> widths;
    for (int i = 0; i < count; ++i) {
        const char32_t c = codes[static_cast<std::size_t>(i)];
        // The line feed counts as the last character of the line it ends but adds no width.
        if (c == U'\n') {
            widest = std::max(widest, lineWidth);
            lineEndIndices.push_back(i);
            ++lines;
            lineStart = i + 1;
            lineWidth = 0.0f;
            widths.clear();
            continue;
        }
        const char32_t previous = i > lineStart ? codes[static_cast<std::size_t>(i - 1)] : 0;
        const float next = lineWidth + Advance(previous, c, useKerning);
        // The first character of a line stays even if it is too wide; otherwise the same break
        // would repeat forever.
        if (next > limit && i > lineStart) {
            int breakAt = i - 1;  // no line-ending character: the overflowing one starts the next line
            // With advances of 10 and a limit of 35, "ab cd" overflows at the c (40). The search
            // finds the space at index 2, so the first line measures 30, its space included, and
            // measuring resumes at index 3.
            for (int j = i - 1; j >= lineStart; --j) {
                if (IsLineEnding(codes[static_cast<std::size_t>(j)])) {
                    breakAt = j;
                    break;
                }
            }
            widest = std::max(widest, widths[static_cast<std::size_t>(breakAt - lineStart)]);
            lineEndIndices.push_back(breakAt);
            ++lines;
            lineStart = breakAt + 1;
            widths.clear();
            lineWidth = 0.0f;
            i = breakAt;  // measure again from the new line's start
            continue;
        }
        lineWidth = next;
        widths.push_back(lineWidth);
    }
    widest = std::max(widest, lineWidth);
    return {widest * scale, static_cast<float>(lines) * lineHeight * scale};
}

float BitmapFont::DrawCharacter(char32_t code, engine::Vector2 pen, engine::Color color,
                                const engine::Matrix4x4& transform, int depth,
                                std::vector<std::unique_ptr<XOL::UI::Overlay>>& out) const {
    // A previous character of 0 switches kerning off.
    return DrawCharacterWithKerning(0, code, pen, color, transform, depth, out);
}

float BitmapFont::DrawCharacterWithKerning(char32_t previous, char32_t code, engine::Vector2 pen, engine::Color color,
                                           const engine::Matrix4x4& transform, int depth,
                                           std::vector<std::unique_ptr<XOL::UI::Overlay>>& out) const {
    const CharacterDesc* c = GetCharacter(code);
    if (c == nullptr) {
        return 0.0f;
    }
    const float scale = MetricScale();
    const float kerning = previous != 0 ? GetKerning(previous, code) : 0.0f;
    OverlaysBatch* batch = GetBatch(c->batchIndex);
    // Without a batch or an area there is no quad, but the pen still advances, as it must for
    // spaces.
    if (batch != nullptr && c->rect.width > 0.0f && c->rect.height > 0.0f) {
        // With the pen at 100, kerning -1, offset 2 and scale 2 the quad starts at 102. Only the
        // screen rectangle is scaled; the image rectangle stays in texture pixels.
        const engine::Rect screen{pen.x + (kerning + c->offset.x) * scale, pen.y + c->offset.y * scale,
                                  c->rect.width * scale, c->rect.height * scale};
        auto quad = std::make_unique<XOL::UI::Overlay>(*batch, screen, c->rect);
        quad->SetColor(color);
        quad->SetTransform(transform);
        quad->SetDepth(depth);
        // The caller owns the quads; the font keeps no reference to them.
        out.push_back(std::move(quad));
    }
    return (c->xAdvance + kerning + extraSpacing) * scale;
}
