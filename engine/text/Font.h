#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// One TrueType family (regular, bold, italic, bold italic) read with FreeType, and the glyph atlas its text
// is drawn from. Glyphs are rasterised on first use per code point, pixel size and style. A style whose file
// is missing is made from the regular face by emboldening and slanting, so a font that loads always draws
// every style. Owned by whoever loads it (the text meshes that use it borrow it per call).
namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

/// Where one face is read from: a file, or bytes in memory (built into the program), which must outlive
/// every font loaded from them. An empty face is none.
struct FontFace {
    FontFace() = default;
    // Implicit: a path names a face wherever a face is asked for.
    FontFace(std::filesystem::path path) : file(std::move(path)) {}
    FontFace(const char* path) : file(path) {}
    /// Bytes in memory; the name only tells them apart in log lines.
    static FontFace InMemory(std::span<const unsigned char> bytes, std::string name);

    [[nodiscard]] bool IsEmpty() const { return file.empty() && bytes.empty(); }
    /// For log lines: the quoted path, or the name of the bytes.
    [[nodiscard]] std::string Describe() const;

    std::filesystem::path file;
    std::span<const unsigned char> bytes;
    std::string name;
};

/// The four faces of a family. Only `regular` must be readable; an empty or unreadable face for another
/// style falls back to a synthetic one.
struct FontFiles {
    FontFace regular;
    FontFace bold;
    FontFace italic;
    FontFace boldItalic;

    /// DejaVu Sans: the regular and bold faces built into the program (EmbeddedFonts), so text draws on a
    /// machine without the font; the italic faces where Debian installs them (fonts-dejavu-extra), when
    /// present.
    static FontFiles DejaVuSans();
};

class Font {
public:
    /// A rasterised glyph; all measures in pixels at the requested size, y up from the baseline.
    struct Glyph {
        float advance = 0.0f;  // pen movement to the next glyph
        int bearingX = 0;      // bitmap's left edge from the pen
        int bearingY = 0;      // bitmap's top edge above the baseline
        int width = 0;         // bitmap size; 0 for blank glyphs (space)
        int height = 0;
        int atlasX = 0;        // bitmap's top-left texel in the atlas (rows stored top first)
        int atlasY = 0;
        bool inAtlas = false;  // false for blank glyphs and when the atlas is full
    };

    /// Vertical measures of one face at one size, in pixels, both extents positive.
    struct LineMetrics {
        float ascender = 0.0f;
        float descender = 0.0f;
        float lineHeight = 0.0f;  // baseline-to-baseline distance the face recommends
    };

    static constexpr int kDefaultPixelSize = 16;  // what a size of 0 (or less) means
    static constexpr int kMaxPixelSize = 512;     // larger sizes are drawn at this size
    static constexpr int kMaxAtlasSize = 4096;

    /// Null, with one error line, when the regular face cannot be read.
    static std::unique_ptr<Font> Load(const FontFiles& files);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// 0 or less gives the default size; sizes above the maximum give the maximum.
    static int ResolvePixelSize(int pixelSize);

    // Glyphs
    /// The glyph for a code point, or the face's .notdef glyph when the face has none. The reference stays
    /// valid as long as the font; the atlas may grow meanwhile (its texel positions never move).
    const Glyph& GetGlyph(char32_t codePoint, int pixelSize, FontStyle style);
    /// The pen movement of a code point at a size, without rasterising it: what GetGlyph's advance is.
    float Advance(char32_t codePoint, int pixelSize, FontStyle style);
    [[nodiscard]] LineMetrics GetLineMetrics(int pixelSize, FontStyle style) const;

    /// Characters a screen will draw at one size and style: measured at `pixelSize`, their images made at
    /// `rasterPixelSize` (0: the same), as a text drawn larger or smaller than its size has them.
    struct GlyphRun {
        std::u32string_view codePoints;
        int pixelSize = 0;
        FontStyle style = FontStyle::Normal;
        int rasterPixelSize = 0;
    };
    /// Rasterises every glyph of the runs not yet in the atlas and measures their advances, growing the
    /// atlas first, at once, to hold them all: what a scene will draw is made while it loads, so drawing it
    /// later adds no texels and never grows the atlas. The glyphs are exactly those GetGlyph makes on demand.
    void Preload(std::span<const GlyphRun> runs);
    /// While one lives, Preload only gathers its runs; when the last goes they are made together, so the
    /// texts of a scene readied one after another still size the atlas once.
    class Batch {
    public:
        explicit Batch(Font& font);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Font& font;
    };
    /// Whether GetGlyph would find the glyph already made (nothing rasterised, nothing stored).
    [[nodiscard]] bool HasGlyph(char32_t codePoint, int pixelSize, FontStyle style) const;

    // Atlas: one byte of coverage per texel, row-major, top row first.
    [[nodiscard]] int AtlasWidth() const { return atlasWidth; }
    [[nodiscard]] int AtlasHeight() const { return atlasHeight; }
    [[nodiscard]] const std::vector<std::uint8_t>& AtlasPixels() const { return atlasPixels; }
    /// Changes whenever texels are added or the atlas grows, so a renderer knows to upload it again.
    [[nodiscard]] std::uint64_t AtlasRevision() const { return atlasRevision; }

private:
    struct FreeTypeState;
    struct Shelf {
        int y = 0;
        int height = 0;
        int nextX = 0;
    };

    Font();
    struct GatheredRun {
        std::size_t begin = 0;  // in gatheredChars
        std::size_t size = 0;
        int pixelSize = 0;
        FontStyle style = FontStyle::Normal;
        int rasterPixelSize = 0;
    };

    void PreloadNow(std::span<const GlyphRun> runs);
    bool Reserve(int width, int height, int& outX, int& outY);
    bool Grow();
    /// Grows the atlas, in one step, to the smallest size the usual doubling reaches that holds
    /// `moreTexels` beyond those in use with room for the shelves' waste.
    void GrowFor(std::size_t moreTexels);
    /// The padded size of a glyph's bitmap once rendered, from its outline; false when it cannot load.
    bool MeasureBitmap(std::uint32_t glyphIndex, int pixelSize, FontStyle style, int& width, int& height);
    /// Existing texels keep their positions; only normalised coordinates change.
    void Resize(int newWidth, int newHeight);
    void Rasterise(Glyph& glyph, std::uint32_t glyphIndex, int pixelSize, FontStyle style);
    /// Loads the outline into the face's slot at that size (emboldened and slanted as the style is made);
    /// false, logged, when it cannot.
    bool LoadOutline(std::uint32_t glyphIndex, int pixelSize, FontStyle style);
    std::uint64_t Key(char32_t codePoint, int pixelSize, FontStyle style, std::uint32_t& index) const;

    std::unique_ptr<FreeTypeState> freeType;
    std::unordered_map<std::uint64_t, Glyph> glyphs;  // by glyph index, pixel size and style
    std::unordered_map<std::uint64_t, float> advances;  // same keys: sizes only measured, never drawn
    std::vector<std::uint8_t> atlasPixels;
    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<Shelf> shelves;
    std::size_t usedTexels = 0;  // padded glyph boxes placed on the shelves
    int openBatches = 0;
    std::u32string gatheredChars;  // the runs preloaded while a batch is open
    std::vector<GatheredRun> gatheredRuns;
    std::uint64_t atlasRevision = 0;
    bool atlasFullReported = false;
};

}  // namespace engine
