/*
 * Checks the look of the UI from single pixels up to whole popups. The canvas tests draw shapes,
 * turn the canvas into a texture and read its alpha back. The theme tests probe finished art the
 * same way: slice frames for corners, cores and centres, icons for clear corners and enough ink.
 * These need no world. The popup test runs in one: it builds two popups with identical layers,
 * pushes them through the manager and checks that stack depth alone decides which draws and takes
 * touches on top.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UIButton.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UITheme.h"
#include "ui/framework/UIWidgets.h"
#include "ui/framework/UICanvas.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/text/TextMesh.h"
#include "engine/render/Texture.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {


float Alpha(const engine::Texture& t, int x, int y) { return t.GetPixel(x, y).a; }

TEST(UICanvasTest, ShapesAreAntiAliasedAndConcavePolygonsFillByWinding) {
    UICanvas c(32, 32);
    c.Circle(16.0f, 16.0f, 8.0f, UICanvas::Solid(engine::Color::White()));
    // An L shape: its inner corner stays empty.
    c.Polygon({{0, 0}, {12, 0}, {12, 4}, {4, 4}, {4, 12}, {0, 12}}, UICanvas::Solid(engine::Color::Red()));
    const std::shared_ptr<engine::Texture> t = c.ToTexture("test");
    EXPECT_NEAR(Alpha(*t, 16, 16), 1.0f, 1e-3f);
    EXPECT_NEAR(Alpha(*t, 30, 30), 0.0f, 1e-3f);
    const float rim = Alpha(*t, 23, 16);  // the pixel centre at 23.5 sits half a pixel outside the radius
    EXPECT_GT(rim, 0.0f);
    EXPECT_LT(rim, 1.0f);
    // Pixel (2, 8) lies in the upright arm of the L, while (8, 8) lies past both 4-pixel arms yet
    // inside the 12 by 12 box around them, so filling that box instead of the outline would fail
    // here.
    EXPECT_NEAR(Alpha(*t, 2, 8), 1.0f, 1e-3f);
    EXPECT_NEAR(Alpha(*t, 8, 8), 0.0f, 1e-3f);
    // A clear pixel next to a drawn one carries its colour, so filtering does not darken the edge.
    const engine::Color outside = t->GetPixel(13, 2);
    EXPECT_EQ(outside.a, 0.0f);
    EXPECT_GT(outside.r, 0.5f);
}

// A wedge covers what the fine polygon of its arc covers, to within the edge's anti-aliasing, wherever the
// slice points (both edges, the arc and the empty side).
TEST(UICanvasTest, AWedgeCoversItsArcsPolygon) {
    // The slices span 45, 45 and 90 degrees. The first runs through angle zero from a negative
    // start, and the last passes 270, so angle wrapping is covered too.
    for (const auto& [from, to] : {std::pair{-30.0f, 15.0f}, std::pair{90.0f, 135.0f}, std::pair{200.0f, 290.0f}}) {
        UICanvas wedge(64, 64);
        wedge.Wedge(32.0f, 32.0f, 28.0f, from, to, UICanvas::Solid(engine::Color::White()));
        // Starting at the centre makes the closed polygon a pie slice: its two straight edges come
        // from joining the centre to the first and last arc points.
        std::vector<engine::Vector2> arc{{32.0f, 32.0f}};
        // With 180 steps the chords stay within a thousandth of a pixel of the true arc, so a
        // mismatch comes from the wedge and not from the polygon standing in for it.
        for (int i = 0; i <= 180; ++i) {
            const float a = (from + (to - from) * static_cast<float>(i) / 180.0f) * 3.14159265f / 180.0f;
            arc.push_back({32.0f + 28.0f * std::cos(a), 32.0f + 28.0f * std::sin(a)});
        }
        UICanvas polygon(64, 64);
        polygon.Polygon(arc, UICanvas::Solid(engine::Color::White()));
        const auto a = wedge.ToTexture("wedge");
        const auto b = polygon.ToTexture("polygon");
        float covered = 0.0f;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                EXPECT_NEAR(Alpha(*a, x, y), Alpha(*b, x, y), 0.12f) << from << " at " << x << "," << y;
                covered += Alpha(*a, x, y);
            }
        }
        // A sector covers half the radius squared times its angle in radians, about 308 pixels for
        // 45 degrees. The sum over the image may miss that by 3 percent, some 9 pixels, which
        // catches a small bias repeated along the edges that the looser limit per pixel would let
        // pass.
        const float area = 0.5f * 28.0f * 28.0f * (to - from) * 3.14159265f / 180.0f;
        EXPECT_NEAR(covered, area, 0.03f * area) << from;
    }
}

TEST(UIThemeTest, FramesAreRoundedSolidInsideAndCutInsideTheirTexture) {
    struct Case {
        const char* name;
        // Only the address is kept, so the theme's accessors have to return references to art that
        // outlives the loop.
        const UITheme::SliceArt* art;
        // A floor rather than an exact value, as some frames may be slightly see-through in the
        // middle: the chip may go down to 0.75, while button faces and the bar fill must be
        // practically opaque.
        float minCentreAlpha;
    };
    const Case cases[] = {
        {"panel", &UITheme::Panel(), 0.9f},
        {"button", &UITheme::Button(UITheme::Tone::Green), 0.99f},
        {"pressed button", &UITheme::Button(UITheme::Tone::Green, true), 0.99f},
        {"bar track", &UITheme::BarTrack(), 0.85f},
        {"bar fill", &UITheme::BarFill(UITheme::Tone::Orange), 0.99f},
        {"chip", &UITheme::Chip(), 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Texture& t = *c.art->sprite.GetTexture();
        EXPECT_GE(c.art->core.x, 0.0f);
        EXPECT_LE(c.art->core.XMax(), static_cast<float>(t.Width()));
        EXPECT_LE(c.art->core.YMax(), static_cast<float>(t.Height()));
        EXPECT_GT(c.art->core.width, 0.0f);
        EXPECT_GT(c.art->core.height, 0.0f);
        EXPECT_EQ(Alpha(t, 0, 0), 0.0f);  // rounded corners
        EXPECT_GE(Alpha(t, t.Width() / 2, t.Height() / 2), c.minCentreAlpha);
        EXPECT_FLOAT_EQ(c.art->sprite.PixelsPerUnit(), UITheme::kArtPixelsPerUnit);
    }
    // A pressed face is darker than the same face up.
    const engine::Texture& up = *UITheme::Button(UITheme::Tone::Orange).sprite.GetTexture();
    const engine::Texture& down = *UITheme::Button(UITheme::Tone::Orange, true).sprite.GetTexture();
    // Both faces are sampled at the same pixel and compared by the sum of their colour channels,
    // so the check is on brightness and not on one particular hue.
    const engine::Color a = up.GetPixel(64, 80);
    const engine::Color b = down.GetPixel(64, 80);
    EXPECT_LT(b.r + b.g + b.b, a.r + a.g + a.b);
}

TEST(UIThemeTest, EveryIconHasAClearBorderAndInkInside) {
    // Count serves as the end of the loop, so it must stay the last enumerator; an icon added
    // before it is tested without a change here.
    for (int i = 0; i < static_cast<int>(UITheme::Icon::Count); ++i) {
        SCOPED_TRACE(i);
        const engine::Texture& t = *UITheme::IconSprite(static_cast<UITheme::Icon>(i)).GetTexture();
        EXPECT_EQ(Alpha(t, 0, 0), 0.0f);
        EXPECT_EQ(Alpha(t, t.Width() - 1, t.Height() - 1), 0.0f);
        int inked = 0;
        // Sampling each fourth pixel both ways gives 1024 samples for a 128 by 128 icon. The limit
        // of 60 below is tied to that number, so another icon size or step calls for another
        // limit.
        for (int y = 0; y < t.Height(); y += 4) {
            for (int x = 0; x < t.Width(); x += 4) {
                inked += Alpha(t, x, y) > 0.5f ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 60);  // of 1024 samples: a drawn shape, not a speck
    }
}

class UIPopupDepthTest : public uitest::UITestWorld {};

TEST_F(UIPopupDepthTest, APopupOverAnotherDrawsAndIsTouchedAboveIt) {
    engine::Object& holder = world.CreateObject("Screens", &manager->GetObject());
    // Kept inactive until both popups are complete, so their components wake with their final
    // settings.
    holder.SetActive(false);
    const auto build = [&](const std::string& name) {
        engine::Object& popup = UIWidgets::Popup(world, holder, name);
        engine::Object& content = *popup.Find("content");
        UIWidgets::Panel(world, content, "panel", {300, 200}, {0, 0}, UITheme::kPopupLayer);
        UIWidgets::LabelStyle style;
        style.layer = UITheme::kPopupLayer;
        UIWidgets::Label(world, content, "title", "Hi", {0, 50}, style);
        // Both popups get the same layers and the same button position, so any difference found
        // later comes from the order of pushing.
        return &UIWidgets::Button(world, content, "ok", "OK", UITheme::Tone::Green, {100, 60}, {0, -50},
                                  UITheme::kPopupLayer, UIWidgets::kPopupInputLayer);
    };
    UIButton* lowerButton = build("Lower");
    UIButton* upperButton = build("Upper");
    holder.SetActive(true);

    manager->PushPopup("Lower", true);
    manager->PushPopup("Upper", false);  // the lower one stays shown
    // Two steps up from the button: first the content object, then the popup itself.
    const engine::Object& upper = *upperButton->GetObject().Parent()->Parent();
    const engine::Object& lower = *lowerButton->GetObject().Parent()->Parent();
    // Reads the layer from the text mesh, which shows that the popup's layer has reached what is
    // drawn and not just the field's settings.
    const auto layerOf = [](const engine::Object& popup) {
        return popup.Find("content/title")->GetComponent<UITextField>()->TextMesh()->SortingLayerID();
    };
    EXPECT_EQ(layerOf(lower), UITheme::PopupLayer(0));
    EXPECT_EQ(layerOf(upper), UITheme::PopupLayer(1));
    EXPECT_EQ(upper.Find("content/panel")->GetComponent<UINineSlice>()->sortingLayerID, UITheme::PopupLayer(1));
    // The upper backdrop outranks every button of the popup below it.
    const UIButton* upperBackdrop = upper.Find("background/bg_black_gradient")->GetComponent<UIButton>();
    // The order has to be lower button, upper backdrop, upper button: a touch beside the upper
    // button then meets the backdrop instead of reaching the popup below, and the backdrop does
    // not cover its own popup's button.
    EXPECT_GT(upperBackdrop->inputLayer, lowerButton->inputLayer);
    EXPECT_GT(upperButton->inputLayer, upperBackdrop->inputLayer);
    const engine::Vector3 at = manager->UICamera()->WorldToScreenPoint(lowerButton->GetTransform().Position());
    EXPECT_EQ(manager->GetButton(at.x, at.y), upperButton);  // the two OK buttons overlap: the upper wins

    // Gone from the stack and pushed again alone, the upper popup comes back to the bottom band.
    manager->ClearPopups();
    manager->PushPopup("Upper", true);
    EXPECT_EQ(layerOf(upper), UITheme::PopupLayer(0));
    // The exact starting value shows that the raise from the earlier push at depth one is not kept
    // or added to when the popup is pushed again.
    EXPECT_EQ(upperButton->inputLayer, UIWidgets::kPopupInputLayer);
}

}  // namespace
