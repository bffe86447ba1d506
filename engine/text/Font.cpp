/*
 * Turns characters into coverage bitmaps with FreeType and packs them into one atlas that starts
 * small and doubles when it runs out of room. A request becomes a key of glyph index, pixel size
 * and style; on a miss the outline is loaded, rendered, given a place on a shelf and copied in.
 * Preloading takes the same path, but measures the outlines first so that the atlas can grow
 * before anything is rendered. Work passes through FreeType's one glyph slot per face, which
 * styles may share, so a loaded outline must be read before the next load on that face.
 */
#include "engine/text/Font.h"

#include "engine/text/EmbeddedFonts.h"
#include "engine/platform/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_OUTLINE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_set>

namespace engine {
namespace {

constexpr int kInitialAtlasSize = 256;
constexpr int kPadding = 1;  // empty texels around each glyph, so filtering never bleeds a neighbour in

}  // namespace

// Stores the span, not a copy of the bytes. An empty span gives a face that counts as empty even
// though it has a name.
FontFace FontFace::InMemory(std::span<const unsigned char> bytes, std::string name) {
    FontFace face;
    face.bytes = bytes;
    face.name = std::move(name);
    return face;
}

std::string FontFace::Describe() const {
    if (!bytes.empty()) return name.empty() ? std::string("a face in memory") : name;
    return "\"" + file.string() + "\"";
}

// A style entry borrows a face from the list and says how to alter it. Several styles can point at
// one face, so only the list releases faces; doing it through the styles could free one twice.
struct Font::FreeTypeState {
    struct StyleFace {
        FT_Face face = nullptr;
        bool embolden = false;
        bool slant = false;
    };

    FT_Library library = nullptr;
    std::vector<FT_Face> faces;  // one per file actually read
    std::array<StyleFace, 4> styles{};

    // Faces go before the library, because closing the library releases the faces it still holds
    // and their pointers would then dangle.
    ~FreeTypeState() {
        for (FT_Face face : faces) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }

    // Null with the reason set when the face is missing or is not a scalable font.
    FT_Face Open(const FontFace& source, std::string& reason) {
        FT_Face face = nullptr;
        FT_Error error = 0;
        // Bytes win over a path when both are set, as they do in Describe. FreeType reads from
        // this memory for as long as the face is open.
        if (!source.bytes.empty()) {
            error = FT_New_Memory_Face(library, source.bytes.data(), static_cast<FT_Long>(source.bytes.size()), 0,
                                       &face);
        } else {
            std::error_code ec;
            // The error_code overload reports a path that cannot be examined as "not a file"
            // instead of throwing.
            if (source.file.empty() || !std::filesystem::is_regular_file(source.file, ec)) {
                reason = "no such file";
                return nullptr;
            }
            error = FT_New_Face(library, source.file.string().c_str(), 0, &face);
        }
        if (error != 0) {
            reason = "not a font FreeType can read (error " + std::to_string(error) + ")";
            return nullptr;
        }
        // GetLineMetrics divides by units_per_EM, so a face with zero is refused here. The face is
        // not in the list yet, so the destructor would not release it; this branch has to.
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            FT_Done_Face(face);
            reason = "not a scalable font";
            return nullptr;
        }
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);  // a face without one keeps its default map
        faces.push_back(face);
        return face;
    }
};

FontFiles FontFiles::DejaVuSans() {
    const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    return {FontFace::InMemory(EmbeddedFonts::DejaVuSans(), "DejaVu Sans (built in)"),
            FontFace::InMemory(EmbeddedFonts::DejaVuSansBold(), "DejaVu Sans Bold (built in)"),
            dir / "DejaVuSans-Oblique.ttf", dir / "DejaVuSans-BoldOblique.ttf"};
}

Font::Font() = default;
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const FontFiles& files) {
    std::unique_ptr<Font> font(new Font());
    font->freeType = std::make_unique<FreeTypeState>();
    FreeTypeState& ft = *font->freeType;
    if (FT_Init_FreeType(&ft.library) != 0) {
        // Keeps the destructor from closing a library that never started.
        ft.library = nullptr;
        Log::Error("Font", "cannot start FreeType; no text can be drawn");
        return nullptr;
    }

    std::string reason;
    FT_Face regular = ft.Open(files.regular, reason);
    if (regular == nullptr) {
        Log::Error("Font", "cannot load font " + files.regular.Describe() + ": " + reason);
        return nullptr;
    }

    // A missing style face is expected (the italic files are an optional package); it is synthesised.
    std::string missing;
    // An empty source is skipped silently, since no face was asked for; one that was named but
    // fails to open is added to the log line with its reason.
    auto openOptional = [&](const FontFace& source, const char* name) -> FT_Face {
        if (source.IsEmpty()) return nullptr;
        std::string why;
        FT_Face face = ft.Open(source, why);
        if (face == nullptr) {
            missing += std::string(missing.empty() ? "" : ", ") + name + " " + source.Describe() + " (" + why + ")";
        }
        return face;
    };
    FT_Face bold = openOptional(files.bold, "bold");
    FT_Face italic = openOptional(files.italic, "italic");
    FT_Face boldItalic = openOptional(files.boldItalic, "bold italic");
    if (!missing.empty()) Log::Info("Font", "synthesising styles whose face is missing: " + missing);

    using StyleFace = FreeTypeState::StyleFace;
    // Each of the four entries ends up with a non-null face, since regular is the last resort. Key
    // and GetLineMetrics use the face without checking it.
    ft.styles[static_cast<int>(FontStyle::Normal)] = StyleFace{regular, false, false};
    ft.styles[static_cast<int>(FontStyle::Bold)] =
        bold ? StyleFace{bold, false, false} : StyleFace{regular, true, false};
    ft.styles[static_cast<int>(FontStyle::Italic)] =
        italic ? StyleFace{italic, false, false} : StyleFace{regular, false, true};
    // Takes the closest face there is: the real one, else bold slanted, else italic emboldened,
    // else regular with both effects.
    StyleFace& bi = ft.styles[static_cast<int>(FontStyle::BoldAndItalic)];
    if (boldItalic) bi = {boldItalic, false, false};
    else if (bold) bi = {bold, false, true};
    else if (italic) bi = {italic, true, false};
    else bi = {regular, true, true};

    font->atlasWidth = kInitialAtlasSize;
    font->atlasHeight = kInitialAtlasSize;
    font->atlasPixels.assign(static_cast<std::size_t>(kInitialAtlasSize) * kInitialAtlasSize, 0);
    return font;
}

// For example, 0 gives 16, 40 stays 40 and 600 gives 512. The upper limit also keeps the size
// inside its field in Key.
int Font::ResolvePixelSize(int pixelSize) {
    if (pixelSize <= 0) return kDefaultPixelSize;
    return std::min(pixelSize, kMaxPixelSize);
}

// Packs the style into bits 0 and 1, the size from bit 2 and the glyph index from bit 16. The
// largest size, 512, shifts to 2048, well below bit 16, so the fields cannot overlap. Index 36 at
// 16 pixels in bold gives 36 * 65536 + 64 + 1 = 2359361. Other methods recover the style with key
// & 3.
std::uint64_t Font::Key(char32_t codePoint, int pixelSize, FontStyle style, std::uint32_t& index) const {
    const int px = ResolvePixelSize(pixelSize);
    const int s = std::clamp(static_cast<int>(style), 0, 3);
    // Keyed by glyph index, so every code point the face lacks shares one .notdef bitmap.
    index = FT_Get_Char_Index(freeType->styles[s].face, static_cast<FT_ULong>(codePoint));
    return (static_cast<std::uint64_t>(index) << 16) | (static_cast<std::uint64_t>(px) << 2) |
           static_cast<std::uint64_t>(s);
}

const Font::Glyph& Font::GetGlyph(char32_t codePoint, int pixelSize, FontStyle style) {
    std::uint32_t index = 0;
    const std::uint64_t key = Key(codePoint, pixelSize, style, index);
    // The entry is stored before rasterising and stays if that fails, so a bad glyph is tried and
    // logged once here, then served blank. References to unordered_map elements survive rehashing,
    // which lets callers keep the result.
    auto [it, inserted] = glyphs.try_emplace(key);
    if (inserted) {
        Rasterise(it->second, index, ResolvePixelSize(pixelSize),
                  static_cast<FontStyle>(std::clamp(static_cast<int>(style), 0, 3)));
    }
    return it->second;
}

// Looks among the finished glyphs first, then among sizes only measured. If the outline cannot
// load, 0 is cached and not tried again.
float Font::Advance(char32_t codePoint, int pixelSize, FontStyle style) {
    std::uint32_t index = 0;
    const std::uint64_t key = Key(codePoint, pixelSize, style, index);
    if (const auto g = glyphs.find(key); g != glyphs.end()) return g->second.advance;
    auto [it, inserted] = advances.try_emplace(key, 0.0f);
    if (inserted && LoadOutline(index, ResolvePixelSize(pixelSize),
                                static_cast<FontStyle>(std::clamp(static_cast<int>(style), 0, 3)))) {
        // FreeType counts advances in 64ths of a pixel, so 608 means 9.5. The value sits in the
        // slot LoadOutline has just filled, at the same stage where Rasterise reads it, so both
        // give the same advance.
        it->second = static_cast<float>(freeType->styles[key & 3u].face->glyph->advance.x) / 64.0f;
    }
    return it->second;
}

Font::LineMetrics Font::GetLineMetrics(int pixelSize, FontStyle style) const {
    const int px = ResolvePixelSize(pixelSize);
    const FT_Face face = freeType->styles[std::clamp(static_cast<int>(style), 0, 3)].face;
    // From design units rather than FreeType's size metrics, which are rounded to whole pixels.
    const float scale = static_cast<float>(px) / static_cast<float>(face->units_per_EM);
    // FreeType gives the descender as negative below the baseline, hence the sign change. With
    // 2048 units per em at 16 pixels the scale is 1/128, and a descender of -512 becomes 4.
    return {face->ascender * scale, -face->descender * scale, face->height * scale};
}

// True for a stored blank glyph as well; a size that was only measured by Advance does not count.
bool Font::HasGlyph(char32_t codePoint, int pixelSize, FontStyle style) const {
    std::uint32_t index = 0;
    return glyphs.contains(Key(codePoint, pixelSize, style, index));
}

Font::Batch::Batch(Font& f) : font(f) { ++font.openBatches; }

Font::Batch::~Batch() {
    // Batches may nest or overlap; only the one that brings the count to zero does the work.
    if (--font.openBatches > 0) {
        return;
    }
    std::vector<GlyphRun> runs;
    runs.reserve(font.gatheredRuns.size());
    for (const GatheredRun& g : font.gatheredRuns) {
        // Views are made only now, when no more text will be appended, since an append may move
        // the string's storage. They point into gatheredChars, so it is cleared only after
        // PreloadNow returns.
        runs.push_back({std::u32string_view(font.gatheredChars).substr(g.begin, g.size), g.pixelSize, g.style,
                        g.rasterPixelSize});
    }
    font.PreloadNow(runs);
    font.gatheredRuns.clear();
    font.gatheredChars.clear();
}

void Font::Preload(std::span<const GlyphRun> runs) {
    if (openBatches == 0) {
        PreloadNow(runs);
        return;
    }
    for (const GlyphRun& run : runs) {
        // The start offset is taken before the append. The characters are copied because the
        // caller's view need not last until the batch closes.
        gatheredRuns.push_back({gatheredChars.size(), run.codePoints.size(), run.pixelSize, run.style, run.rasterPixelSize});
        gatheredChars.append(run.codePoints);
    }
}

// Works in two passes: the first lists what is lacking and adds up its texels, the second makes it
// after the atlas has grown. Growing in between replaces several doublings, each with a full copy,
// by one.
void Font::PreloadNow(std::span<const GlyphRun> runs) {
    struct Wanted {
        std::uint64_t key;
        std::uint32_t index;
        int pixelSize;
        FontStyle style;
    };
    std::vector<Wanted> images;
    std::vector<Wanted> measures;
    std::unordered_set<std::uint64_t> seen;
    std::size_t texels = 0;
    for (const GlyphRun& run : runs) {
        const int px = ResolvePixelSize(run.pixelSize);
        // A run with size 20 and raster size 40 needs images keyed at 40 and advances keyed at 20;
        // with raster size 0 both are 20 and the image's own advance serves.
        const int rasterPx = run.rasterPixelSize > 0 ? ResolvePixelSize(run.rasterPixelSize) : px;
        const auto style = static_cast<FontStyle>(std::clamp(static_cast<int>(run.style), 0, 3));
        for (const char32_t c : run.codePoints) {
            std::uint32_t index = 0;
            const std::uint64_t key = Key(c, rasterPx, style, index);
            if (!glyphs.contains(key) && seen.insert(key).second) {
                int w = 0;
                int h = 0;
                // A glyph that cannot be measured adds no texels but is still listed, so that
                // Rasterise leaves a blank entry for it.
                if (MeasureBitmap(index, rasterPx, style, w, h)) {
                    texels += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
                }
                images.push_back({key, index, rasterPx, style});
            }
            if (rasterPx != px) {
                const std::uint64_t measured = Key(c, px, style, index);
                if (!glyphs.contains(measured) && !advances.contains(measured) && seen.insert(measured).second) {
                    measures.push_back({measured, index, px, style});
                }
            }
        }
    }
    // With nothing to make, the atlas keeps its size and revision, so no new upload is caused.
    if (images.empty() && measures.empty()) {
        return;
    }
    GrowFor(texels);
    glyphs.reserve(glyphs.size() + images.size());
    advances.reserve(advances.size() + measures.size());
    for (const Wanted& w : images) {
        if (auto [it, inserted] = glyphs.try_emplace(w.key); inserted) {
            Rasterise(it->second, w.index, w.pixelSize, w.style);
        }
    }
    for (const Wanted& w : measures) {
        if (!glyphs.contains(w.key)) {
            auto [it, inserted] = advances.try_emplace(w.key, 0.0f);
            if (inserted && LoadOutline(w.index, w.pixelSize, w.style)) {
                it->second = static_cast<float>(freeType->styles[w.key & 3u].face->glyph->advance.x) / 64.0f;
            }
        }
    }
}

bool Font::MeasureBitmap(std::uint32_t glyphIndex, int pixelSize, FontStyle style, int& width, int& height) {
    if (!LoadOutline(glyphIndex, pixelSize, style)) {
        return false;
    }
    FT_GlyphSlot slot = freeType->styles[static_cast<int>(style)].face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    // The box the renderer fills: the outline's control box out to whole pixels.
    FT_BBox box;
    // The box is in 64ths of a pixel: the low edge rounds down and the high edge up. From xMin -10
    // to xMax 500 that is 8 - (-1) = 9 pixels, or 11 with padding.
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long w = ((box.xMax + 63) >> 6) - (box.xMin >> 6);
    const long h = ((box.yMax + 63) >> 6) - (box.yMin >> 6);
    // A glyph without ink, such as a space, is a success that takes no room, not a failure.
    if (w <= 0 || h <= 0) {
        width = height = 0;
        return true;
    }
    width = static_cast<int>(w) + 2 * kPadding;
    height = static_cast<int>(h) + 2 * kPadding;
    return true;
}

// The result is left in the face's glyph slot and lasts until the next load on that face. The
// style indexes the array directly, so callers clamp it first. The size is set on each call
// because one face serves many sizes.
bool Font::LoadOutline(std::uint32_t glyphIndex, int pixelSize, FontStyle style) {
    const FreeTypeState::StyleFace& sf = freeType->styles[static_cast<int>(style)];
    FT_Face face = sf.face;
    // Unhinted outlines keep fractional advances, so a measured width scales exactly with the size.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) {
        Log::Warning("Font", "cannot load glyph " + std::to_string(glyphIndex) + "; drawn blank");
        return false;
    }
    // These change only the outline in the slot, not the face, so they are applied anew after each
    // load and other styles sharing the face stay plain.
    if (sf.embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (sf.slant) FT_GlyphSlot_Oblique(face->glyph);
    return true;
}

void Font::Rasterise(Glyph& glyph, std::uint32_t glyphIndex, int pixelSize, FontStyle style) {
    if (!LoadOutline(glyphIndex, pixelSize, style)) return;
    FT_GlyphSlot slot = freeType->styles[static_cast<int>(style)].face->glyph;
    // Set before the steps that can fail, so a glyph that cannot be rendered or finds no room
    // still moves the pen.
    glyph.advance = static_cast<float>(slot->advance.x) / 64.0f;

    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.bearingX = slot->bitmap_left;
    glyph.bearingY = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    // Blank glyphs stop here with their advance kept and inAtlas false. The copy below takes one
    // byte per pixel, which holds only for the gray format.
    if (glyph.width == 0 || glyph.height == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return;

    if (!Reserve(glyph.width, glyph.height, glyph.atlasX, glyph.atlasY)) {
        // One warning per font; otherwise each new glyph would repeat it once the atlas is full.
        if (!atlasFullReported) {
            Log::Warning("Font", "glyph atlas is full at " + std::to_string(kMaxAtlasSize) +
                                     " texels; further glyphs are not drawn");
            atlasFullReported = true;
        }
        return;
    }
    const int pitch = bitmap.pitch;
    for (int row = 0; row < glyph.height; ++row) {
        // A negative pitch means the rows are stored bottom first.
        const int srcRow = pitch >= 0 ? row : glyph.height - 1 - row;
        const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(srcRow) * std::abs(pitch);
        // Must come after Reserve, which may have replaced the pixel buffer and changed the atlas
        // width.
        std::uint8_t* dst = atlasPixels.data() +
                            static_cast<std::size_t>(glyph.atlasY + row) * atlasWidth + glyph.atlasX;
        std::memcpy(dst, src, static_cast<std::size_t>(glyph.width));
    }
    glyph.inAtlas = true;
    ++atlasRevision;
}

// Packs padded boxes left to right on shelves stacked from the top. A 10 by 14 glyph takes 12 by
// 16: the first lands at (1, 1), and a second of that size at (13, 1). The position returned is
// that of the bitmap, inside its padding.
bool Font::Reserve(int width, int height, int& outX, int& outY) {
    const int w = width + 2 * kPadding;
    const int h = height + 2 * kPadding;
    // Refused up front; otherwise the loop would grow the atlas to its limit for a glyph that can
    // never fit.
    if (w > kMaxAtlasSize || h > kMaxAtlasSize) return false;
    for (;;) {
        // The lowest shelf that holds the glyph wastes the least height.
        Shelf* best = nullptr;
        for (Shelf& shelf : shelves) {
            const bool fits = h <= shelf.height && shelf.nextX + w <= atlasWidth;
            if (fits && (best == nullptr || shelf.height < best->height)) best = &shelf;
        }
        if (best != nullptr) {
            outX = best->nextX + kPadding;
            outY = best->y + kPadding;
            best->nextX += w;
            usedTexels += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
            return true;
        }
        // Shelves never change height and leave no gaps, so the last one's bottom edge is the
        // first free row.
        const int nextY = shelves.empty() ? 0 : shelves.back().y + shelves.back().height;
        if (nextY + h <= atlasHeight && w <= atlasWidth) {
            shelves.push_back({nextY, h, w});
            usedTexels += static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
            outX = kPadding;
            outY = nextY + kPadding;
            return true;
        }
        // After growth the search starts over: a wider atlas lengthens the existing shelves, a
        // taller one leaves room for a new shelf. The loop ends because Grow fails at the size
        // limit.
        if (!Grow()) return false;
    }
}

namespace {

// The atlas grows by doubling its shorter side (the width first).
bool NextAtlasSize(int& width, int& height, int maxSize) {
    // From 256 by 256 the sizes run 512 by 256, 512 by 512, 1024 by 512 and so on up to the limit.
    // The arguments are changed even when the result is false, so callers pass copies.
    if (height < width || width >= maxSize) height *= 2;
    else width *= 2;
    return width <= maxSize && height <= maxSize;
}

}  // namespace

void Font::GrowFor(std::size_t moreTexels) {
    // Shelves waste the height between a glyph and the tallest of its shelf, and the end of each shelf.
    const std::size_t wanted = (usedTexels + moreTexels) * 3 / 2;
    int width = atlasWidth;
    int height = atlasHeight;
    while (static_cast<std::size_t>(width) * static_cast<std::size_t>(height) < wanted) {
        int w = width;
        int h = height;
        // At the limit the last valid size is kept, and glyphs that then find no room are handled
        // by Reserve.
        if (!NextAtlasSize(w, h, kMaxAtlasSize)) break;
        width = w;
        height = h;
    }
    if (width != atlasWidth || height != atlasHeight) {
        Resize(width, height);
    }
}

// One doubling step; on false the atlas is unchanged.
bool Font::Grow() {
    int newWidth = atlasWidth;
    int newHeight = atlasHeight;
    if (!NextAtlasSize(newWidth, newHeight, kMaxAtlasSize)) return false;
    Resize(newWidth, newHeight);
    return true;
}

void Font::Resize(int newWidth, int newHeight) {
    // Existing texels keep their positions; only normalised coordinates change.
    std::vector<std::uint8_t> grown(static_cast<std::size_t>(newWidth) * newHeight, 0);
    // The row stride changes with the width, so rows are copied one by one. Neither side may
    // shrink, or the copy would run past the new buffer. The old width and height are needed until
    // the loop ends, so they are updated after it.
    for (int row = 0; row < atlasHeight; ++row) {
        std::memcpy(grown.data() + static_cast<std::size_t>(row) * newWidth,
                    atlasPixels.data() + static_cast<std::size_t>(row) * atlasWidth,
                    static_cast<std::size_t>(atlasWidth));
    }
    atlasPixels = std::move(grown);
    atlasWidth = newWidth;
    atlasHeight = newHeight;
    ++atlasRevision;
}

}  // namespace engine
