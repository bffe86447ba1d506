#include "ui/framework/overlays/BitmapFont.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/BitmapFontText.h"
#include "ui/framework/overlays/Overlay.h"

namespace {

using XOL::UI::BitmapFontText;
using TextAlign = XOL::UI::BitmapFontText::TextAlign;

class BitmapFontTest : public OverlayFixture {
protected:
    // A hand-made font: 'a' 10 px wide, 'b' 12, ' ' and '-' 5, lines 20 px, one page of 64 x 64.
    BitmapFont& MakeFont(float extraSpacing = 0.0f) {
        StartManager();
        BitmapFont& font = managerObject->AddComponent<BitmapFont>();
        font.fontName = "Tiny";
        font.lineHeight = 20.0f;
        font.extraSpacing = extraSpacing;
        font.chars = {
            {U'a', {0, 0, 8, 10}, {1, 6}, 0, 10.0f},
            {U'b', {10, 0, 10, 14}, {1, 2}, 0, 12.0f},
            {U' ', {0, 0, 0, 0}, {0, 0}, 0, 5.0f},
            {U'-', {20, 0, 4, 2}, {0, 10}, 0, 5.0f},
        };
        font.kernings = {{U'a', U'b', -2.0f}};
        font.pages = {Picture("Tiny_0")};
        font.Initialize();
        return font;
    }
};

TEST_F(BitmapFontTest, ALineMeasuresItsAdvancesKerningAndSpacing) {
    BitmapFont& font = MakeFont(1.0f);
    EXPECT_EQ(font.GetTextSize("ab", false), (engine::Vector2{10 + 1 + 12 + 1, 20}));
    EXPECT_EQ(font.GetTextSize("ab", true), (engine::Vector2{10 + 1 + 12 - 2 + 1, 20}));
    EXPECT_EQ(font.GetTextSize("ba", true), (engine::Vector2{12 + 1 + 10 + 1, 20}));  // no kerning that way round
    // A character the font lacks takes no room; a line feed starts a line.
    EXPECT_EQ(font.GetTextSize("a?a", false), (engine::Vector2{22, 20}));
    EXPECT_EQ(font.GetTextSize("aa\nb", false), (engine::Vector2{22, 40}));
    EXPECT_EQ(font.GetTextSize("", false), (engine::Vector2{0, 0}));
}

TEST_F(BitmapFontTest, LongLinesBreakAfterTheirLastLineEndingCharacter) {
    BitmapFont& font = MakeFont();
    struct Case {
        const char* text;
        float width;
        std::vector<int> ends;
        engine::Vector2 size;
    };
    const Case cases[] = {
        {"aaa aaa", 50, {3}, {35, 40}},     // at the space, which stays on the first line
        {"aaaaaa", 35, {2}, {30, 40}},      // no place to break: before the character that overflows
        {"aa\naaa", 100, {2}, {30, 40}},    // a line feed
        {"a-aaa", 30, {1}, {30, 40}},       // after the hyphen
        {"aaa aaa aaa", 50, {3, 7}, {35, 60}},
        {"aa", 5, {0}, {10, 40}},           // narrower than one character: one per line, never none
        {"", 50, {}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int> ends{99};
        const engine::Vector2 size = font.GetMultilineTextSize(c.text, c.width, false, ends);
        EXPECT_EQ(ends, c.ends) << c.text << " at " << c.width;
        EXPECT_EQ(size, c.size) << c.text << " at " << c.width;
    }
}

TEST_F(BitmapFontTest, AlignmentPlacesTheTextInItsRectangleRoundingHalvesToEven) {
    BitmapFont& font = MakeFont();
    const engine::Rect rect{100, 50, 61, 41};  // "aa" is 20 x 20: 20.5 and 10.5 px of room on each side
    struct Case {
        TextAlign align;
        engine::Vector2 position;
    };
    const Case cases[] = {
        {TextAlign::UpLeft, {100, 50}},      {TextAlign::UpCenter, {120, 50}},     {TextAlign::UpRight, {141, 50}},
        {TextAlign::MiddleLeft, {100, 60}},  {TextAlign::MiddleCenter, {120, 60}}, {TextAlign::MiddleRight, {141, 60}},
        {TextAlign::DownLeft, {100, 71}},    {TextAlign::DownCenter, {120, 71}},   {TextAlign::DownRight, {141, 71}},
    };
    for (const Case& c : cases) {
        BitmapFontText text(font, "aa", c.align, rect);
        EXPECT_EQ(text.Position(), c.position) << static_cast<int>(c.align);
        // The first quad sits at the pen plus the character's offset.
        EXPECT_EQ(text.GetCharacterRect(0), (engine::Rect{c.position.x + 1, c.position.y + 6, 8, 10}));
    }
}

TEST_F(BitmapFontTest, ATextDrawsOneQuadPerPicturedCharacterAlongThePen) {
    BitmapFont& font = MakeFont();
    BitmapFontText text(font, "ab a", TextAlign::UpLeft, {10, 20, 200, 40});
    ASSERT_EQ(text.QuadCount(), 3);  // the space has no picture
    // Kerning (a, b) = -2 moves the 'b' and everything after it.
    EXPECT_EQ(text.GetCharacterRect(0), (engine::Rect{11, 26, 8, 10}));
    EXPECT_EQ(text.GetCharacterRect(1), (engine::Rect{10 + 10 - 2 + 1, 22, 10, 14}));
    EXPECT_EQ(text.GetCharacterRect(2), (engine::Rect{10 + 10 - 2 + 12 + 5 + 1, 26, 8, 10}));
    text.SetUseKerning(false);
    EXPECT_EQ(text.GetCharacterRect(1).x, 10 + 10 + 1);

    // Multi-line texts continue one line height lower at each break.
    BitmapFontText lines(font, "aaa aaa", TextAlign::UpLeft, {0, 0, 50, 100}, true);
    EXPECT_EQ(lines.LineEndIndices(), (std::vector<int>{3}));
    ASSERT_EQ(lines.QuadCount(), 6);
    EXPECT_EQ(lines.GetCharacterRect(3), (engine::Rect{1, 26, 8, 10}));

    // The quads draw on the font's page batch, in the text's colour.
    text.SetColor(engine::Color::Red());
    Step();
    const engine::RenderDevice::DrawRecord* drawn = world.Service<engine::RenderDevice>().FindDrawn("Tiny_0_0");
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->screenRect.x, 1.0f, 0.01f);  // the multi-line text's first quad is the leftmost
}

TEST_F(BitmapFontTest, AFontSetUpFromATrueTypeFaceMeasuresAndDrawsItsText) {
    const std::shared_ptr<engine::Font> face = world.Service<engine::RenderDevice>().DefaultFont();
    ASSERT_NE(face, nullptr) << "DejaVu Sans is not installed (scripts/setup)";
    StartManager();
    BitmapFont& font = managerObject->AddComponent<BitmapFont>();
    ASSERT_TRUE(font.SetUpFromFont(*face, "Sans", 24));
    font.Initialize();
    manager->RegisterFont(font);
    ASSERT_EQ(manager->GetFont("Sans"), &font);
    for (char32_t c = 32; c < 127; ++c) {
        EXPECT_TRUE(font.HasCharacter(c)) << static_cast<int>(c);
    }
    EXPECT_GT(font.lineHeight, 24.0f);
    EXPECT_LT(font.GetCharacter(U'i')->xAdvance, font.GetCharacter(U'W')->xAdvance);
    // The page holds the glyph's coverage inside its rectangle.
    const BitmapFont::CharacterDesc* w = font.GetCharacter(U'W');
    const engine::Image& page = font.pages.at(static_cast<std::size_t>(w->batchIndex))->GetImage();
    int covered = 0;
    for (int y = 0; y < static_cast<int>(w->rect.height); ++y) {
        for (int x = 0; x < static_cast<int>(w->rect.width); ++x) {
            const std::size_t at = (static_cast<std::size_t>(w->rect.y + y) * static_cast<std::size_t>(page.Width()) +
                                    static_cast<std::size_t>(w->rect.x + x)) * 4u + 3u;
            covered += page.Pixels()[at] > 128 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 20);

    BitmapFontText text(font, "Korvane", TextAlign::MiddleCenter, {0, 0, 960, 640});
    const engine::Vector2 size = font.GetTextSize("Korvane", true);
    EXPECT_EQ(text.TextSize(), size);
    EXPECT_EQ(text.QuadCount(), 7);
    Step();
    const engine::RenderDevice::DrawRecord* drawn = world.Service<engine::RenderDevice>().FindDrawn("Sans_0_0");
    ASSERT_NE(drawn, nullptr);
    // Centred on the screen: the glyphs' box sits inside the measured box around the centre.
    EXPECT_GE(drawn->screenRect.x, 480.0f - size.x / 2 - 1);
    EXPECT_LE(drawn->screenRect.XMax(), 480.0f + size.x / 2 + 1);
    EXPECT_GE(drawn->screenRect.y, 320.0f - size.y / 2 - 1);
    EXPECT_LE(drawn->screenRect.YMax(), 320.0f + size.y / 2 + 1);
}

}  // namespace
