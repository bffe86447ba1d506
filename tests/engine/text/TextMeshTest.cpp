#include "engine/text/TextMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/text/TextLayout.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

class TextMeshTest : public ::testing::Test {
protected:
    TextMeshTest() {
        world.GetTime().UseManualSource();
        font = world.Service<RenderDevice>().DefaultFont();
    }
    void SetUp() override { ASSERT_NE(font, nullptr) << "DejaVu Sans is not installed (scripts/setup)"; }

    TextMesh& MakeText(std::string_view text) {
        Object& o = world.CreateObject("Label");
        TextMesh& t = o.AddComponent<TextMesh>();
        t.SetFont(font);
        t.SetText(std::string(text));
        return t;
    }

    World world;
    std::shared_ptr<Font> font;
};

TEST_F(TextMeshTest, WorldBoundsAreTheLaidOutBoxMovedByTheTransform) {
    TextMesh& text = MakeText("Coins 120\nx2");
    text.SetFontSize(32);
    text.SetCharacterSize(0.05f);
    text.SetAnchor(TextAnchor::LowerLeft);
    TextLayout::Settings settings;
    settings.fontSize = 32;
    settings.characterSize = 0.05f;
    settings.anchor = TextAnchor::LowerLeft;
    const TextLayout::Bounds expected = TextLayout::Build(*font, "Coins 120\nx2", settings).GetBounds();
    ASSERT_GT(expected.size.x, 0.0f);
    EXPECT_EQ(text.LineCount(), 2);

    text.GetTransform().SetPosition({1, 2, 3});
    text.GetTransform().SetLocalScale({2, 3, 1});
    const Bounds b = text.GetBounds();
    EXPECT_NEAR(b.Size().x, expected.size.x * 2.0f, kEps);
    EXPECT_NEAR(b.Size().y, expected.size.y * 3.0f, kEps);
    EXPECT_NEAR(b.Size().z, 0.0f, kEps);
    // Anchored at the lower left: the box starts at the object's position.
    EXPECT_NEAR(b.Min().x, 1.0f, kEps);
    EXPECT_NEAR(b.Min().y, 2.0f, kEps);
}

TEST_F(TextMeshTest, MeasuresAtOnceAfterEveryChange) {
    TextMesh& text = MakeText("a");
    text.SetAnchor(TextAnchor::MiddleCenter);
    const float one = text.GetBounds().Size().x;
    text.SetText("aa");
    EXPECT_NEAR(text.GetBounds().Size().x, one * 2.0f, kEps);
    text.SetCharacterSize(0.5f);
    EXPECT_NEAR(text.GetBounds().Size().x, one, kEps);
    text.SetText("<size=32>aa</size>");
    EXPECT_GT(text.GetBounds().Size().x, one * 1.5f);  // the tag doubles the size from 16
    text.SetRichText(false);
    EXPECT_GT(text.GetBounds().Size().x, one * 5.0f);  // now the tags are characters
    // Centred: the box stays around the object's position.
    EXPECT_NEAR(text.GetBounds().center.x, 0.0f, kEps);
    EXPECT_NEAR(text.GetBounds().center.y, 0.0f, kEps);
}

TEST_F(TextMeshTest, GlyphsFollowTheScreenPixelsOfTheCameraThatShowsTheText) {
    world.Service<RenderDevice>().SetScreenSize(960, 640);
    // A perspective camera that draws every layer sees the text from close by; the screen camera drawn
    // after it is the one whose pixels count.
    Object& near = world.CreateObject("Near");
    near.GetTransform().SetPosition({0, 0, -0.5f});
    near.AddComponent<Camera>();
    Object& eye = world.CreateObject("Screen");
    eye.GetTransform().SetPosition({0, 0, -1});
    Camera& screen = eye.AddComponent<Camera>();
    screen.SetOrthographic(true);
    screen.SetDepth(10.0f);
    TextMesh& text = MakeText("Score");
    text.SetCharacterSize(0.01f);
    const float width = text.GetBounds().Size().x;

    struct Case {
        float pixelsPerFontPixel;  // what the camera shows
        float rasterScale;         // what the glyphs are made for
    };
    const Case cases[] = {
        {1.0f, 1.0f},
        {2.0f, 2.0f},
        {2.1f, 2.0f},                     // less than a step away: kept
        {3.0f, 3.0842f},                  // the nearest eighth-octave step
        {2.9f, 3.0842f},                  // kept
        {10.0f, 4.0f},                    // at most four times
        {0.2f, 0.5f},                     // at least half
        {1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // 640 pixels over the view's height; one font pixel is 0.01 units. Two frames: the text follows the
        // scale once it holds still (while it moves, see below, its glyphs only grow).
        screen.SetOrthographicSize(640.0f / (2.0f * c.pixelsPerFontPixel / 0.01f));
        world.Step();
        world.Step();
        EXPECT_NEAR(text.RasterScale(), c.rasterScale, 1e-3f) << c.pixelsPerFontPixel;
        EXPECT_NEAR(text.GetBounds().Size().x, width, kEps) << c.pixelsPerFontPixel;  // measures never change
    }
    // Out of every camera's sight it keeps its glyphs.
    text.GetTransform().SetPosition({0, 0, -5});
    screen.SetOrthographicSize(640.0f / (2.0f * 2.0f / 0.01f));
    world.Step();
    world.Step();
    EXPECT_NEAR(text.RasterScale(), 1.0f, 1e-3f);
}

class TextZoomTest : public TextMeshTest {
protected:
    // A screen camera on which one font pixel of a text of character size 0.01 covers one screen pixel.
    TextZoomTest() {
        world.Service<RenderDevice>().SetScreenSize(960, 640);
        Object& eye = world.CreateObject("Screen");
        eye.GetTransform().SetPosition({0, 0, -1});
        Camera& screen = eye.AddComponent<Camera>();
        screen.SetOrthographic(true);
        screen.SetOrthographicSize(640.0f / (2.0f / 0.01f));
    }

    TextMesh& MakeLabel(std::string_view value) {
        TextMesh& label = MakeText(value);
        label.SetFontSize(40);
        label.SetFontStyle(FontStyle::Bold);
        label.SetCharacterSize(0.01f);
        return label;
    }

    // A pop-up's zoom, one frame per scale: from small to an overshoot, then back to its size.
    static constexpr float kZoom[] = {0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f, 0.95f, 1.05f, 1.1f, 1.15f, 1.18f, 1.1f, 1.0f};

    void Zoom(TextMesh& label) {
        for (const float s : kZoom) {
            label.GetTransform().SetLocalScale({s, s, 1.0f});
            world.Step();
            rasterScales.push_back(label.RasterScale());
        }
        world.Step();  // held still at its size
        rasterScales.push_back(label.RasterScale());
    }

    std::vector<float> rasterScales;
};

// A text zooming in keeps the glyphs of its size rather than rasterising each size it passes; above its
// size it takes larger glyphs (never drawn much larger than made), and once still it is back at its size's.
TEST_F(TextZoomTest, WhileItsScaleMovesATextsGlyphsOnlyGrow) {
    TextMesh& label = MakeLabel("Time saved: 12");
    world.Step();
    ASSERT_NEAR(label.RasterScale(), 1.0f, 1e-3f);
    Zoom(label);
    float largest = 0.0f;
    for (std::size_t i = 0; i + 1 < rasterScales.size(); ++i) {
        EXPECT_GE(rasterScales[i], 1.0f - 1e-3f) << "frame " << i;  // never smaller while it moves
        if (i > 0) {
            EXPECT_GE(rasterScales[i], std::min(rasterScales[i - 1], largest) - 1e-3f) << "frame " << i;
        }
        largest = std::max(largest, rasterScales[i]);
        EXPECT_LE(kZoom[i] / rasterScales[i], std::exp2(0.75f / 8.0f) + 1e-3f) << "frame " << i;  // never blurred
    }
    EXPECT_NEAR(largest, std::exp2(2.0f / 8.0f), 1e-3f);  // the overshoot of 1.18 is drawn from its own step
    EXPECT_NEAR(rasterScales.back(), 1.0f, 1e-3f);
}

// A label readied as its page loads draws its zoom and any number without making a glyph or growing the
// atlas, and is drawn exactly as one that made its glyphs on demand.
TEST_F(TextZoomTest, AWarmedLabelDrawsItsZoomAndNewValuesWithTheGlyphsItWasGiven) {
    TextMesh& warmed = MakeLabel("Time saved: 12");
    const float overshoot[] = {1.18f};
    warmed.Warm(world.Service<RenderDevice>(), U"0123456789,", overshoot, 24);
    const std::uint64_t revision = font->AtlasRevision();
    const int atlasSize = font->AtlasWidth() * font->AtlasHeight();
    Zoom(warmed);
    for (const char* value : {"Time saved: 7", "Time saved: 1,234,567", "Time saved: 90"}) {
        warmed.SetText(value);
        world.Step();
    }
    EXPECT_EQ(font->AtlasRevision(), revision);
    EXPECT_EQ(font->AtlasWidth() * font->AtlasHeight(), atlasSize);

    // The same value on demand, in a font of its own: the same triangles, the same ink under them.
    World other;
    other.GetTime().UseManualSource();
    std::shared_ptr<Font> own = Font::Load(FontFiles::DejaVuSans());
    ASSERT_NE(own, nullptr);
    TextMesh& fresh = other.CreateObject("Fresh").AddComponent<TextMesh>();
    fresh.SetFont(own);
    fresh.SetFontSize(40);
    fresh.SetFontStyle(FontStyle::Bold);
    fresh.SetCharacterSize(0.01f);
    fresh.SetText("Time saved: 90");
    const Mesh& want = fresh.GlyphMesh();
    const Mesh& got = warmed.GlyphMesh();
    ASSERT_EQ(got.Vertices().size(), want.Vertices().size());
    for (std::size_t i = 0; i < got.Vertices().size(); ++i) {
        EXPECT_EQ(got.Vertices()[i].position, want.Vertices()[i].position) << "vertex " << i;
    }
    for (std::size_t q = 0; q < got.Vertices().size(); q += 4) {
        // The quad's texels, read through its UVs in each atlas.
        const auto ink = [](const Font& f, const Mesh& m, std::size_t first) {
            const Vector2 lo = m.Vertices()[first].uv;
            const Vector2 hi = m.Vertices()[first + 2].uv;
            const int x0 = static_cast<int>(std::lround(lo.x * f.AtlasWidth()));
            const int x1 = static_cast<int>(std::lround(hi.x * f.AtlasWidth()));
            const int y0 = static_cast<int>(std::lround((1.0f - hi.y) * f.AtlasHeight()));
            const int y1 = static_cast<int>(std::lround((1.0f - lo.y) * f.AtlasHeight()));
            std::vector<std::uint8_t> out;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    out.push_back(f.AtlasPixels()[static_cast<std::size_t>(y) * f.AtlasWidth() + x]);
                }
            }
            return out;
        };
        EXPECT_EQ(ink(*font, got, q), ink(*own, want, q)) << "glyph " << q / 4;
    }
}

TEST_F(TextMeshTest, WithoutFontOrTextNothingIsMeasuredOrDrawn) {
    Object& camera = world.CreateObject("Camera");
    camera.GetTransform().SetPosition({0, 0, -10});
    camera.AddComponent<Camera>();
    TextMesh& empty = MakeText("");
    empty.GetObject().SetName("Empty");
    TextMesh& fontless = MakeText("hello");
    fontless.GetObject().SetName("Fontless");
    fontless.SetFont(nullptr);
    TextMesh& shown = MakeText("<color=#ff0000>hi</color> there");
    shown.GetObject().SetName("Shown");
    shown.SetColor(Color::Yellow());
    world.Step();

    EXPECT_EQ(fontless.GetBounds().Size(), Vector3{});
    EXPECT_EQ(empty.GetBounds().Size(), Vector3{});
    RenderDevice& device = world.Service<RenderDevice>();
    EXPECT_EQ(device.FindDrawn("Empty"), nullptr);
    EXPECT_EQ(device.FindDrawn("Fontless"), nullptr);
    const RenderDevice::DrawRecord* item = device.FindDrawn("Shown");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, RendererKind::Text);
    EXPECT_TRUE(item->blended);
    EXPECT_EQ(item->color, Color::Yellow());
}

// A text whose value changes every frame is laid out again into the storage it already has: whatever it
// showed before, longer or shorter, leaves nothing behind in its glyphs or its box.
TEST_F(TextMeshTest, ANewValueIsDrawnExactlyAsAFreshTextOfThatValue) {
    TextMesh& reused = MakeText("");
    reused.SetFontSize(28);
    reused.SetAnchor(TextAnchor::MiddleRight);
    reused.SetAlignment(TextAlignment::Right);
    for (const char* value : {"1,234 m", "7", "12,345,678\nx2", "", "<color=#ff0000>99</color>''", "7"}) {
        reused.SetText(value);
        TextMesh& fresh = MakeText(value);
        fresh.SetFontSize(28);
        fresh.SetAnchor(TextAnchor::MiddleRight);
        fresh.SetAlignment(TextAlignment::Right);
        const Mesh& expected = fresh.GlyphMesh();
        const Mesh& got = reused.GlyphMesh();
        ASSERT_EQ(got.Vertices().size(), expected.Vertices().size()) << value;
        EXPECT_EQ(got.Indices(), expected.Indices()) << value;
        for (std::size_t i = 0; i < got.Vertices().size(); ++i) {
            EXPECT_EQ(got.Vertices()[i].position, expected.Vertices()[i].position) << value << " vertex " << i;
            EXPECT_EQ(got.Vertices()[i].uv, expected.Vertices()[i].uv) << value << " vertex " << i;
            EXPECT_EQ(got.Vertices()[i].color, expected.Vertices()[i].color) << value << " vertex " << i;
        }
        EXPECT_EQ(reused.LineCount(), fresh.LineCount()) << value;
        EXPECT_EQ(reused.LocalTextBounds().size, fresh.LocalTextBounds().size) << value;
        EXPECT_EQ(reused.LocalTextBounds().center, fresh.LocalTextBounds().center) << value;
        world.Destroy(fresh.GetObject());
    }
}

}  // namespace
}  // namespace engine
