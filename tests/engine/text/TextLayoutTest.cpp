/*
 * Lays out short texts in DejaVu Sans and checks the box, quads and glyph atlas that result,
 * mostly by comparing one layout with another instead of with fixed pixel values. The layout tests
 * share one font for the whole suite, so its atlas fills up from test to test; those about atlas
 * growth or preloading load fonts of their own. A UV is a fraction of the atlas size, so UVs of
 * two layouts can be compared only if the atlas did not grow between the builds. The later tests
 * work on Font itself: preloading, load failures, synthesised styles and the built-in faces.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/Font.h"
#include "engine/platform/Log.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace engine {
namespace {

// An absolute tolerance in layout units: it does not shrink or grow with the character size a test
// uses.
constexpr float kEps = 1e-3f;

class TextLayoutTest : public ::testing::Test {
protected:
    // release() hands ownership to the raw static pointer, which TearDownTestSuite deletes. A
    // failed load gives null here and is reported by SetUp.
    static void SetUpTestSuite() { font = Font::Load(FontFiles::DejaVuSans()).release(); }
    static void TearDownTestSuite() {
        delete font;
        font = nullptr;
    }
    // A fatal failure in SetUp makes GoogleTest skip the test body, so Lay never dereferences a
    // null font.
    void SetUp() override { ASSERT_NE(font, nullptr) << "DejaVu Sans is not installed (scripts/setup)"; }

    // Building makes the glyphs the text needs in the shared font, so a call can add to the atlas
    // that later tests see.
    static TextLayout Lay(std::string_view text, TextLayout::Settings settings = {}) {
        return TextLayout::Build(*font, text, settings);
    }
    // The width of the measured box, not of the ink: a lone space has a width here though it has
    // no quad.
    static float Width(std::string_view text, TextLayout::Settings settings = {}) {
        return Lay(text, settings).GetBounds().size.x;
    }
    // Only characters that got a quad appear, in quad order. Spaces, control characters and
    // applied tags are therefore absent: "1 < 2" comes back as "1<2".
    static std::u32string Drawn(const TextLayout& layout) {
        std::u32string s;
        for (const TextLayout::Quad& q : layout.Quads()) s.push_back(q.codePoint);
        return s;
    }

    // Static because GoogleTest constructs a new fixture object for each test, while the font is
    // loaded once.
    static Font* font;
};

Font* TextLayoutTest::font = nullptr;

TEST_F(TextLayoutTest, MeasurementScalesLinearlyWithCharacterSize) {
    TextLayout::Settings settings;
    // With this anchor the box's centre lies half a width left of the origin, so the centre and
    // the quad positions include an anchor offset that has to scale too.
    settings.anchor = TextAnchor::MiddleRight;
    const TextLayout unit = Lay("Hello\nworld", settings);
    ASSERT_GT(unit.GetBounds().size.x, 0.0f);
    for (const float cs : {0.04f, 0.5f, 3.0f}) {
        settings.characterSize = cs;
        const TextLayout scaled = Lay("Hello\nworld", settings);
        EXPECT_NEAR(scaled.GetBounds().size.x, unit.GetBounds().size.x * cs, kEps);
        EXPECT_NEAR(scaled.GetBounds().size.y, unit.GetBounds().size.y * cs, kEps);
        EXPECT_NEAR(scaled.GetBounds().center.x, unit.GetBounds().center.x * cs, kEps);
        ASSERT_EQ(scaled.Quads().size(), unit.Quads().size());
        // Quad 3 is the second "l" of "Hello". Its position combines three advances with the
        // anchor offset, so an unscaled part in either would show.
        EXPECT_NEAR(scaled.Quads()[3].position.x, unit.Quads()[3].position.x * cs, kEps);
        EXPECT_NEAR(scaled.Quads()[3].size.y, unit.Quads()[3].size.y * cs, kEps);
    }
}

TEST_F(TextLayoutTest, FontSizeScalesTextAndZeroMeansSixteen) {
    TextLayout::Settings sixteen;
    sixteen.fontSize = 16;
    TextLayout::Settings big;
    big.fontSize = 48;
    EXPECT_FLOAT_EQ(Width("Korvane"), Width("Korvane", sixteen));
    // 48 / 16 = 3. The slack is wider than kEps because glyph widths at two pixel sizes need not
    // be in the exact ratio of the sizes.
    EXPECT_NEAR(Width("Korvane", big), 3.0f * Width("Korvane", sixteen), 0.5f);
    EXPECT_NEAR(Lay("K", big).GetBounds().size.y, 3.0f * Lay("K").GetBounds().size.y, 0.01f);
}

TEST_F(TextLayoutTest, WiderTextIsWiderAndLinesMeasureTheSumOfTheirCharacters) {
    EXPECT_GT(Width("WWW"), Width("iii"));
    EXPECT_GT(Width("abc"), Width("ab"));
    // Callers wrap by adding widths of characters measured alone, so the line must agree with that sum.
    float sum = 0.0f;
    // Each character goes through a layout of its own, so the sum has no knowledge of neighbours.
    // Adjusting the gap between particular pairs, as kerning does, would break the equality.
    for (const char c : std::string("Race, on!")) sum += Width(std::string(1, c));
    EXPECT_NEAR(Width("Race, on!"), sum, kEps);
    // What is left after taking away both letters is the space between them, which must be as wide
    // as a space measured alone.
    EXPECT_NEAR(Width("a a") - 2.0f * Width("a"), Width(" "), kEps);
    EXPECT_GT(Width(" "), 0.0f);
}

TEST_F(TextLayoutTest, AnchorsPlaceTheBoundsAroundTheAnchorPoint) {
    struct Case {
        TextAnchor anchor;
        float cx;  // expected centre in half-sizes
        float cy;
    };
    // The anchor point is the origin and y points up. For UpperLeft the factors 1, -1 put the
    // centre of a box 4 wide and 2 high at (2, -1): to the right of the anchor and below it.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 1, -1},  {TextAnchor::UpperCenter, 0, -1},  {TextAnchor::UpperRight, -1, -1},
        {TextAnchor::MiddleLeft, 1, 0},  {TextAnchor::MiddleCenter, 0, 0},  {TextAnchor::MiddleRight, -1, 0},
        {TextAnchor::LowerLeft, 1, 1},   {TextAnchor::LowerCenter, 0, 1},   {TextAnchor::LowerRight, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        TextLayout::Settings settings;
        settings.anchor = c.anchor;
        settings.characterSize = 0.1f;
        // Two lines of different width, with a descender in the first, so the glyphs do not all
        // share one extent inside the box.
        const TextLayout layout = Lay("Hxy\nHello", settings);
        const TextLayout::Bounds b = layout.GetBounds();
        ASSERT_GT(b.size.x, 0.0f);
        ASSERT_GT(b.size.y, 0.0f);
        EXPECT_NEAR(b.center.x, c.cx * b.size.x * 0.5f, kEps);
        EXPECT_NEAR(b.center.y, c.cy * b.size.y * 0.5f, kEps);
        // The glyphs sit inside the box (DejaVu's glyphs here have no ink outside their advance).
        for (const TextLayout::Quad& q : layout.Quads()) {
            // A quad's position is its lower left corner and its size extends right and up, so the
            // lower bounds test the position alone and the upper ones position plus size.
            EXPECT_GE(q.position.x, b.center.x - b.size.x * 0.5f - kEps);
            EXPECT_LE(q.position.x + q.size.x, b.center.x + b.size.x * 0.5f + kEps);
            EXPECT_GE(q.position.y, b.center.y - b.size.y * 0.5f - kEps);
            EXPECT_LE(q.position.y + q.size.y, b.center.y + b.size.y * 0.5f + kEps);
        }
    }
}

TEST_F(TextLayoutTest, AlignmentShiftsTheShorterLineOnly) {
    const float wide = Width("WWWW");
    const float narrow = Width("ii");
    TextLayout::Settings settings;
    // Left alignment is the default and serves as the baseline the other two are measured against.
    const TextLayout left = Lay("WWWW\nii", settings);
    struct Case {
        TextAlignment alignment;
        float shift;
    };
    // The free room beside the short line is wide - narrow. With widths of 40 and 6, centring
    // moves it by 17 and right alignment by 34.
    const Case cases[] = {{TextAlignment::Center, (wide - narrow) * 0.5f}, {TextAlignment::Right, wide - narrow}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        settings.alignment = c.alignment;
        const TextLayout aligned = Lay("WWWW\nii", settings);
        ASSERT_EQ(aligned.Quads().size(), 6u);
        EXPECT_NEAR(aligned.GetBounds().size.x, wide, kEps);
        for (std::size_t i = 0; i < 6; ++i) {
            // Quads 0 to 3 are the W's of the widest line, which has no room to move; 4 and 5 are
            // the i's. The box keeps its width, so the anchor offset is the same in both layouts
            // and cancels out.
            const float expected = i < 4 ? 0.0f : c.shift;
            EXPECT_NEAR(aligned.Quads()[i].position.x - left.Quads()[i].position.x, expected, kEps) << i;
            EXPECT_FLOAT_EQ(aligned.Quads()[i].position.y, left.Quads()[i].position.y);
        }
    }
}

TEST_F(TextLayoutTest, LineSpacingMultipliesTheDistanceBetweenLines) {
    const float lineHeight = Lay("A").GetBounds().size.y;
    ASSERT_GT(lineHeight, 0.0f);
    for (const float spacing : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(spacing);
        TextLayout::Settings settings;
        settings.lineSpacing = spacing;
        // The same letter on each line: its offset from the baseline drops out of the differences
        // below, leaving just the distance between lines.
        const TextLayout layout = Lay("A\nA\nA", settings);
        ASSERT_EQ(layout.LineCount(), 3);
        ASSERT_EQ(layout.Quads().size(), 3u);
        // The first line counts in full and the two after it add spacing line heights each: 2 line
        // heights in all at 0.5, 3 at 1 and 5 at 2.
        EXPECT_NEAR(layout.GetBounds().size.y, lineHeight * (1.0f + 2.0f * spacing), kEps);
        // Lines run downwards while y points up, so the earlier line has the larger y.
        EXPECT_NEAR(layout.Quads()[0].position.y - layout.Quads()[1].position.y, spacing * lineHeight, kEps);
        EXPECT_NEAR(layout.Quads()[1].position.y - layout.Quads()[2].position.y, spacing * lineHeight, kEps);
    }
}

TEST_F(TextLayoutTest, RichTextTagsSetColourSizeAndStyle) {
    TextLayout::Settings base;
    base.color = {0.0f, 1.0f, 0.0f, 1.0f};
    const TextLayout colored = Lay("<color=#ff000080>a<color=blue>b</color></color>c", base);
    ASSERT_EQ(Drawn(colored), U"abc");
    // The last two hex digits are the alpha: 0x80 is 128, so 128 / 255.
    EXPECT_EQ(colored.Quads()[0].color, (TextColor{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    // An inner colour replaces the outer one completely, alpha included: blue is opaque although
    // it stands inside a half transparent red.
    EXPECT_EQ(colored.Quads()[1].color, (TextColor{0.0f, 0.0f, 1.0f, 1.0f}));
    // Once both tags are closed the colour is the one from the settings again.
    EXPECT_EQ(colored.Quads()[2].color, base.color);

    TextLayout::Settings big;
    big.fontSize = 40;
    EXPECT_NEAR(Width("<size=40>ab</size>"), Width("ab", big), kEps);
    // Each run is measured at its own size and the widths add up, so a size tag does not affect
    // the characters before it.
    EXPECT_NEAR(Width("x<size=40>ab</size>"), Width("x") + Width("ab", big), kEps);
    EXPECT_GT(Lay("<size=40>a</size>").GetBounds().size.y, Lay("a").GetBounds().size.y);

    TextLayout::Settings bold;
    bold.style = FontStyle::Bold;
    EXPECT_NEAR(Width("<b>Race</b>"), Width("Race", bold), kEps);
    EXPECT_GT(Width("Race", bold), Width("Race"));

    TextLayout::Settings boldItalic;
    boldItalic.style = FontStyle::BoldAndItalic;
    // Three f's in three styles: bold italic from the nested tags, then italic, then normal.
    const TextLayout tagged = Lay("<b><i>f</i></b><i>f</i>f");
    // Built after the tagged text, so the glyph it asks for is already in the atlas and this build
    // has no reason to grow it. That keeps the UVs of the two layouts comparable.
    const TextLayout styled = Lay("f", boldItalic);
    ASSERT_EQ(tagged.Quads().size(), 3u);
    EXPECT_EQ(tagged.Quads()[0].uvMin, styled.Quads()[0].uvMin);  // same cached glyph
    EXPECT_NE(tagged.Quads()[1].uvMin, tagged.Quads()[2].uvMin);  // italic is its own glyph
}

TEST_F(TextLayoutTest, MalformedOrUnknownTagsAreDrawnAsWritten) {
    struct Case {
        const char* text;
        const char32_t* drawn;  // spaces draw no quad
    };
    // A tag that cannot be applied stays in the text, and so does its partner. The colour rows
    // cover a wrong digit count, a sign among six characters and an unknown name; the size rows
    // cover zero and a number too large for 32 bits. In "1 < 2 <b>x</b>" a stray "<" does not stop
    // the later pair from working.
    const Case cases[] = {
        {"<b>a", U"<b>a"},
        {"a</b>", U"a</b>"},
        {"<b>a</i>", U"<b>a</i>"},
        {"<b><i>a</b></i>", U"<b>a</b>"},  // the crossing pair is text, the inner <i> still applies
        {"<u>a</u>", U"<u>a</u>"},
        {"<color=#12345>a</color>", U"<color=#12345>a</color>"},
        {"<color=#-12345>a</color>", U"<color=#-12345>a</color>"},
        {"<color=nosuch>a</color>", U"<color=nosuch>a</color>"},
        {"<size=0>a</size>", U"<size=0>a</size>"},
        {"<size=99999999999>a</size>", U"<size=99999999999>a</size>"},
        {"1 < 2 <b>x</b>", U"1<2x"},
        {"<b", U"<b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Drawn(Lay(c.text)), std::u32string(c.drawn));
    }
    TextLayout::Settings plain;
    // With rich text off even a well-formed pair is plain text.
    plain.richText = false;
    EXPECT_EQ(Drawn(Lay("<b>a</b>", plain)), U"<b>a</b>");
}

TEST_F(TextLayoutTest, RightToLeftTextIsDrawnInStoredOrderWithRealGlyphs) {
    const TextLayout notdef = Lay("\u0378");  // unassigned: the .notdef box
    ASSERT_EQ(notdef.Quads().size(), 1u);
    const TextLayout hebrew = Lay("\u05E9\u05DC\u05D5\u05DD");
    // Quads come in the order the characters are stored, and the positions checked below rise with
    // the index: nothing is reordered for right-to-left reading.
    ASSERT_EQ(Drawn(hebrew), U"\u05E9\u05DC\u05D5\u05DD");
    for (std::size_t i = 0; i < hebrew.Quads().size(); ++i) {
        // A letter the font lacked would be drawn from the .notdef box and share its UVs.
        EXPECT_NE(hebrew.Quads()[i].uvMin, notdef.Quads()[0].uvMin) << i;
        // The index is unsigned, so i - 1 must not be formed for the first quad.
        if (i > 0) {
            EXPECT_GT(hebrew.Quads()[i].position.x, hebrew.Quads()[i - 1].position.x) << i;
        }
    }
    // Two different missing characters share the one .notdef glyph.
    EXPECT_EQ(Lay("\u0379").Quads().at(0).uvMin, notdef.Quads()[0].uvMin);
}

TEST_F(TextLayoutTest, ARasterScaleChangesTheGlyphImagesButNoMeasure) {
    TextLayout::Settings settings;
    settings.fontSize = 20;
    settings.characterSize = 0.5f;
    settings.anchor = TextAnchor::MiddleCenter;
    // Mixes characters of one and two UTF-8 bytes, a space, a line break and a bold run, so the
    // comparison covers several glyph sources at once. Ten of the characters get a quad.
    const std::string_view text = "Gr\u00FC\u00DFe \u03A9\u03BB\n<b>fin</b>";
    const TextLayout plain = Lay(text, settings);
    ASSERT_EQ(Drawn(plain), U"Gr\u00FC\u00DFe\u03A9\u03BBfin");  // one quad per code point, not per byte
    for (const float scale : {0.5f, 2.0f, 3.0f, 4.0f}) {
        settings.rasterScale = scale;
        const TextLayout scaled = Lay(text, settings);
        EXPECT_NEAR(scaled.GetBounds().size.x, plain.GetBounds().size.x, kEps) << scale;
        EXPECT_NEAR(scaled.GetBounds().size.y, plain.GetBounds().size.y, kEps) << scale;
        EXPECT_NEAR(scaled.GetBounds().center.x, plain.GetBounds().center.x, kEps) << scale;
        ASSERT_EQ(Drawn(scaled), Drawn(plain)) << scale;
        for (std::size_t i = 0; i < plain.Quads().size(); ++i) {
            const TextLayout::Quad& a = plain.Quads()[i];
            const TextLayout::Quad& b = scaled.Quads()[i];
            // The same place on the page, give or take the rounding of either bitmap to whole pixels.
            const float slack = 1.0f * settings.characterSize;
            // Centres are compared, not corners, because rounding a bitmap to whole pixels moves
            // its edges. One font pixel is 0.5 units at this character size, which is the slack;
            // the width, with two edges to round, gets twice that.
            EXPECT_NEAR(b.position.x + b.size.x * 0.5f, a.position.x + a.size.x * 0.5f, slack) << scale << " " << i;
            EXPECT_NEAR(b.position.y + b.size.y * 0.5f, a.position.y + a.size.y * 0.5f, slack) << scale << " " << i;
            EXPECT_NEAR(b.size.x, a.size.x, 2.0f * slack) << scale << " " << i;
            // ... drawn from a bitmap of about `scale` times the texels (give or take the partly covered
            // texels at either rim).
            const float texelsWide = (b.uvMax.x - b.uvMin.x) * static_cast<float>(scaled.AtlasWidth());
            const float plainTexels = (a.uvMax.x - a.uvMin.x) * static_cast<float>(plain.AtlasWidth());
            // A glyph 10 texels wide at scale 1 should be about 30 at scale 3, within 2 * 3 + 1 =
            // 7.
            EXPECT_NEAR(texelsWide, plainTexels * scale, 2.0f * scale + 1.0f) << scale << " " << i;
        }
    }
    // NaN is listed because comparisons such as scale <= 0 are false for it, so a range check
    // written that way would let it through.
    for (const float odd : {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()}) {
        settings.rasterScale = odd;
        const TextLayout same = Lay(text, settings);
        ASSERT_EQ(same.Quads().size(), plain.Quads().size());
        EXPECT_EQ(same.Quads()[0].size, plain.Quads()[0].size) << odd;  // counts as 1
    }
}

TEST_F(TextLayoutTest, ControlCharactersTakeNoRoomAndTabsAreSpaces) {
    // A tab is exactly four spaces wide wherever it stands; there are no tab stops to advance to.
    EXPECT_NEAR(Width("a\tb"), Width("a") + 4.0f * Width(" ") + Width("b"), kEps);
    // The literal is split before "b" because a hex escape takes every hex digit that follows:
    // "\x7fb" would be read as a single, too large escape.
    EXPECT_NEAR(Width("a\r\x01\x7f" "b"), Width("ab"), kEps);
    EXPECT_EQ(Drawn(Lay("a\r\x01\tb")), U"ab");
    // The carriage return takes no part in breaking lines, so CR LF is one break, not two.
    EXPECT_EQ(Lay("a\r\nb").LineCount(), 2);
    // The byte 0xFF never occurs in UTF-8. It becomes one replacement character and decoding goes
    // on with the next byte.
    EXPECT_EQ(Drawn(Lay("a\xff" "b")), U"a\uFFFDb");  // invalid UTF-8
}

TEST_F(TextLayoutTest, EmptyTextHasNoSize) {
    // Tags with nothing between them leave no characters, so that text counts as empty, with zero
    // lines and not one.
    for (const char* text : {"", "<b></b>"}) {
        const TextLayout layout = Lay(text);
        EXPECT_TRUE(layout.Quads().empty());
        EXPECT_EQ(layout.GetBounds().size, (Vector2{}));
        EXPECT_EQ(layout.LineCount(), 0);
    }
    // Blank lines still take their height, so a caller can measure them.
    EXPECT_NEAR(Lay("\n").GetBounds().size.y, 2.0f * Lay("A").GetBounds().size.y, kEps);
}

TEST_F(TextLayoutTest, GrowingTheAtlasKeepsEarlierGlyphs) {
    // A font of its own, because the shared one may already have grown in earlier tests.
    auto fresh = Font::Load(FontFiles::DejaVuSans());
    ASSERT_NE(fresh, nullptr);
    // Kept as a copy, so the place in the atlas is the one given before growth. Reading there
    // again afterwards shows that the glyph was not moved.
    const Font::Glyph a = fresh->GetGlyph(U'A', 16, FontStyle::Normal);
    ASSERT_TRUE(a.inAtlas);
    auto texels = [&](const Font& f) {
        std::vector<std::uint8_t> out;
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                // The row stride is the atlas width at the time of the call. For x = 3, y = 2 the
                // index is 515 at a width of 256 but 1027 at 512, so a saved index would not
                // survive growth.
                out.push_back(f.AtlasPixels()[(a.atlasY + y) * f.AtlasWidth() + a.atlasX + x]);
            }
        }
        return out;
    };
    const auto before = texels(*fresh);
    const int widthBefore = fresh->AtlasWidth();
    TextLayout::Settings big;
    // Thirty-six glyphs at 120 pixels, chosen to force growth while the text is being laid out.
    big.fontSize = 120;
    const TextLayout layout = TextLayout::Build(*fresh, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", big);
    EXPECT_GT(fresh->AtlasWidth() * fresh->AtlasHeight(), widthBefore * widthBefore);
    EXPECT_EQ(layout.AtlasWidth(), fresh->AtlasWidth());
    EXPECT_EQ(texels(*fresh), before);
    for (const TextLayout::Quad& q : layout.Quads()) {
        // UVs must be taken against the size the atlas ends up with: a texel at 300 divided by an
        // old width of 256 would give about 1.17.
        EXPECT_LE(q.uvMax.x, 1.0f);
        EXPECT_LE(q.uvMax.y, 1.0f);
    }
}

// Laying a text out again into a layout that held another gives what a fresh layout of it gives.
TEST_F(TextLayoutTest, RebuildingIntoAUsedLayoutLeavesNothingOfTheOldText) {
    TextLayout::Settings settings;
    // Centring needs the width of every line, and a lower anchor the total height, so a line or
    // width left from the previous text would shift the quads.
    settings.anchor = TextAnchor::LowerCenter;
    settings.alignment = TextAlignment::Center;
    TextLayout reused;
    // The order goes from long to short to empty, then to more lines and to a tag, so the storage
    // both shrinks and grows between rebuilds.
    for (const char* text : {"Distance 12,345\nsecond line", "7", "", "a\nb\nc", "<b>GO</b>"}) {
        reused.Rebuild(*font, text, settings);
        // Built second, so its glyphs are already there and both layouts see the same atlas. Exact
        // comparison is then possible for positions and UVs.
        const TextLayout fresh = Lay(text, settings);
        EXPECT_EQ(Drawn(reused), Drawn(fresh)) << text;
        ASSERT_EQ(reused.Quads().size(), fresh.Quads().size()) << text;
        for (std::size_t i = 0; i < fresh.Quads().size(); ++i) {
            EXPECT_EQ(reused.Quads()[i].position, fresh.Quads()[i].position) << text << " quad " << i;
            EXPECT_EQ(reused.Quads()[i].uvMin, fresh.Quads()[i].uvMin) << text << " quad " << i;
        }
        EXPECT_EQ(reused.LineCount(), fresh.LineCount()) << text;
        EXPECT_EQ(reused.GetBounds().size, fresh.GetBounds().size) << text;
        EXPECT_EQ(reused.GetBounds().center, fresh.GetBounds().center) << text;
    }
    // Clearing leaves the same state as laying out an empty text.
    reused.Clear();
    EXPECT_TRUE(reused.Quads().empty());
    EXPECT_EQ(reused.LineCount(), 0);
    EXPECT_EQ(reused.GetBounds().size, Vector2{});
}

// The coverage of a glyph's bitmap, row by row, as its atlas holds it.
std::vector<std::uint8_t> Ink(const Font& f, const Font::Glyph& g) {
    std::vector<std::uint8_t> out;
    // A glyph without width or height gives an empty vector, so two such glyphs compare equal.
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            out.push_back(f.AtlasPixels()[static_cast<std::size_t>(g.atlasY + y) * f.AtlasWidth() + g.atlasX + x]);
        }
    }
    return out;
}

// Glyphs made while a scene loads are the ones a text would have made on demand, measured alike; the atlas
// takes its size for all of them at once, and drawing them later adds nothing to it.
TEST(FontTest, PreloadedGlyphsAreTheOnesMadeOnDemandAndDrawingThemAddsNothing) {
    auto preloaded = Font::Load(FontFiles::DejaVuSans());
    // A second font with its own atlas: it makes glyphs one at a time as they are asked for, and
    // is the reference for the preloaded one.
    auto onDemand = Font::Load(FontFiles::DejaVuSans());
    ASSERT_NE(preloaded, nullptr);
    ASSERT_NE(onDemand, nullptr);
    // Some characters occur more than once, so preloading also has to cope with duplicates within
    // a run.
    const std::u32string chars = U"Checkpoint reached! 0123456789,:'x\u00e8\u00e0";
    const Font::GlyphRun runs[] = {
        {chars, 56, FontStyle::Bold, 0},
        {chars, 56, FontStyle::Bold, 67},  // drawn larger in a zoom: images at 67, measures at 56
        {chars, 28, FontStyle::Normal, 0},
    };
    preloaded->Preload(runs);
    EXPECT_GT(preloaded->AtlasWidth() * preloaded->AtlasHeight(), 256 * 256);  // grown for them
    // Taken before any glyph is asked for, so the check further down covers the GetGlyph calls in
    // the loop as well as the layout.
    const std::uint64_t revision = preloaded->AtlasRevision();
    const int atlasWidth = preloaded->AtlasWidth();
    const int atlasHeight = preloaded->AtlasHeight();

    for (const Font::GlyphRun& run : runs) {
        // A raster size of 0 means the images are made at the measuring size; the second run gives
        // 67 and is measured at 56.
        const int rasterPx = run.rasterPixelSize > 0 ? run.rasterPixelSize : run.pixelSize;
        for (const char32_t c : chars) {
            // This has to come before GetGlyph, which would make a missing glyph and so hide that
            // it was not preloaded.
            EXPECT_TRUE(preloaded->HasGlyph(c, rasterPx, run.style));
            const Font::Glyph& want = onDemand->GetGlyph(c, rasterPx, run.style);
            const Font::Glyph& got = preloaded->GetGlyph(c, rasterPx, run.style);
            EXPECT_EQ(got.advance, want.advance) << static_cast<int>(c);
            EXPECT_EQ(got.bearingX, want.bearingX) << static_cast<int>(c);
            EXPECT_EQ(got.bearingY, want.bearingY) << static_cast<int>(c);
            EXPECT_EQ(got.width, want.width) << static_cast<int>(c);
            EXPECT_EQ(got.height, want.height) << static_cast<int>(c);
            EXPECT_EQ(got.inAtlas, want.inAtlas) << static_cast<int>(c);
            // The texels are compared, not the atlas coordinates, since the two fonts may pack
            // their glyphs in different places.
            EXPECT_EQ(Ink(*preloaded, got), Ink(*onDemand, want)) << static_cast<int>(c);
            // Advances are asked for at the measuring size, so the run with images at 67 still has
            // to measure as at 56.
            EXPECT_EQ(preloaded->Advance(c, run.pixelSize, run.style), onDemand->Advance(c, run.pixelSize, run.style));
        }
    }
    // Laid out at the sizes preloaded, the texts add no texel and leave the atlas its size.
    TextLayout::Settings zoomed;
    zoomed.fontSize = 56;
    zoomed.style = FontStyle::Bold;
    // 56 * 67 / 56 = 67, so this layout asks for the images of the second run while measuring at
    // 56.
    zoomed.rasterScale = 67.0f / 56.0f;
    const TextLayout layout = TextLayout::Build(*preloaded, "Checkpoint 12 reached!", zoomed);
    // Twenty-two characters less the two spaces.
    EXPECT_EQ(layout.Quads().size(), 20u);
    EXPECT_EQ(preloaded->AtlasRevision(), revision);
    EXPECT_EQ(preloaded->AtlasWidth(), atlasWidth);
    EXPECT_EQ(preloaded->AtlasHeight(), atlasHeight);

    // A size nobody preloaded is still made when first drawn, like any glyph.
    TextLayout::Settings other;
    other.fontSize = 41;
    const TextLayout late = TextLayout::Build(*preloaded, "Go!", other);
    ASSERT_EQ(late.Quads().size(), 3u);
    EXPECT_GT(preloaded->AtlasRevision(), revision);
    EXPECT_EQ(Ink(*preloaded, preloaded->GetGlyph(U'G', 41, FontStyle::Normal)),
              Ink(*onDemand, onDemand->GetGlyph(U'G', 41, FontStyle::Normal)));
    // Preloading what is there already changes nothing.
    const std::uint64_t settled = preloaded->AtlasRevision();
    preloaded->Preload(runs);
    EXPECT_EQ(preloaded->AtlasRevision(), settled);
}

TEST(FontTest, MissingOrBrokenFontFileIsAnErrorNotACrash) {
    const auto junk = TestFolder("korvane-not-a-font-").concat(".ttf");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // font is loaded.
    std::ofstream(junk) << "not a font";
    // Two ways to fail: a file that cannot be opened, and one that opens but does not parse as a
    // font.
    for (const auto& path : {std::filesystem::path("/nonexistent/NoSuchFont.ttf"), junk}) {
        // A new capture for each path, so the message about the first cannot satisfy the check for
        // the second.
        LogCapture log;
        // Only the regular face is given. It is the one a font cannot do without, so its failure
        // makes the whole load return null.
        EXPECT_EQ(Font::Load(FontFiles{path, {}, {}, {}}), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, path.string())) << path;
    }
    std::filesystem::remove(junk);
    static const unsigned char kJunk[] = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'};
    LogCapture log;
    // A face in memory has no path, so the label passed with the bytes is what identifies it in
    // the log.
    EXPECT_EQ(Font::Load(FontFiles{FontFace::InMemory(kJunk, "junk in memory"), {}, {}, {}}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "junk in memory"));
}

TEST(FontTest, MissingStyleFacesAreSynthesisedFromTheRegularFace) {
    const FontFiles dejaVu = FontFiles::DejaVuSans();
    const auto junk = TestFolder("korvane-not-an-italic-").concat(".ttf");
    std::ofstream(junk) << "not a font";
    LogCapture log;
    // Three kinds of missing face at once: a bold file that does not exist, an italic file that is
    // not a font, and a bold italic that was not given.
    auto font = Font::Load(FontFiles{dejaVu.regular, "/nonexistent/Bold.ttf", junk, {}});
    std::filesystem::remove(junk);
    ASSERT_NE(font, nullptr);
    // A style that can be synthesised is reported as information; an error is kept for a regular
    // face that fails, as in the test above.
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "/nonexistent/Bold.ttf"));

    TextLayout::Settings settings;
    const float normal = TextLayout::Build(*font, "Race", settings).GetBounds().size.x;
    // This reference is read again after more glyphs have been made, so the test relies on it
    // staying valid while the font adds to its cache.
    const Font::Glyph& upright = font->GetGlyph(U'l', 16, FontStyle::Normal);
    // Emboldening widens the text, so both bold styles show in the measured width. Italic is
    // checked by its bitmap instead.
    for (const FontStyle style : {FontStyle::Bold, FontStyle::BoldAndItalic}) {
        settings.style = style;
        EXPECT_GT(TextLayout::Build(*font, "Race", settings).GetBounds().size.x, normal);
    }
    // A slanted stem covers more columns than the upright one.
    EXPECT_GT(font->GetGlyph(U'l', 16, FontStyle::Italic).width, upright.width);
}

// The family's regular and bold faces are the program's own bytes, the very faces Debian ships: the same
// glyphs as the files, drawn without them (and the bold style is the bold face, not the regular emboldened).
TEST(FontTest, TheDefaultFamilysRegularAndBoldFacesAreBuiltIn) {
    // Kept in a named variable because the cases below hold references to its faces.
    const FontFiles builtIn = FontFiles::DejaVuSans();
    LogCapture log;
    auto family = Font::Load(builtIn);
    ASSERT_NE(family, nullptr);
    const std::filesystem::path dir = "/usr/share/fonts/truetype/dejavu";
    const struct {
        const FontFace& face;
        FontStyle style;
        std::filesystem::path file;
    } cases[] = {{builtIn.regular, FontStyle::Normal, dir / "DejaVuSans.ttf"},
                 {builtIn.bold, FontStyle::Bold, dir / "DejaVuSans-Bold.ttf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        EXPECT_TRUE(c.face.file.empty());
        EXPECT_FALSE(c.face.bytes.empty());
        // Each file is loaded as the regular face of a family of its own, which is why its glyphs
        // are asked for as Normal below, even those of the bold file.
        auto fromFile = Font::Load(FontFiles{c.file, {}, {}, {}});
        ASSERT_NE(fromFile, nullptr) << "the comparison needs fonts-dejavu-core (scripts/setup)";
        for (const char32_t code : {U'W', U'g', U'\u00e9', U'\u20ac'}) {
            const Font::Glyph& drawn = family->GetGlyph(code, 24, c.style);
            const Font::Glyph& shipped = fromFile->GetGlyph(code, 24, FontStyle::Normal);
            // Without this, two empty glyphs would pass the comparisons that follow.
            EXPECT_GT(drawn.width, 0);
            EXPECT_EQ(drawn.advance, shipped.advance);
            EXPECT_EQ(drawn.width, shipped.width);
            EXPECT_EQ(drawn.height, shipped.height);
        }
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace engine
