/*
 * Builds overlays, compositions and buttons from named templates and checks the pixel rects they
 * get, then checks the unit conversions beneath them. Sizes in a template are scaled to the screen
 * width, while positions are fractions of the screen. The screen rect and the dpi are static
 * state, so a test that changes them affects whatever converts afterwards.
 */
#include "ui/framework/overlays/UIHelper.h"

#include <gtest/gtest.h>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/BitmapFont.h"
#include "ui/framework/overlays/DPRect.h"

namespace {

using XOL::UI::UIRect;
using XOL::UI::UIVector2;

class UIHelperTest : public OverlayFixture {
protected:
    void SetUp() override {
        UIResources::RegisterTexture("Skin", {Picture("Skin", 64, 64), {{"panel", {0, 0, 30, 30}}, {"coin", {32, 0, 16, 12}}}});
        StartManager([](UIManager_OLD& m) { m.resourceBatches = {"Skin"}; });
        helper = &managerObject->AddComponent<UIHelper>();
        helper->compTemplates["panel"] = {"Skin", "panel", {10, 10, 10, 10}, {120, 40}, true};
        // Of the four part names the first and third are equal and the others empty, which is why
        // slots 0 and 2 of the button hold the same element.
        helper->btnTemplates["ok"] = {{"panel", "", "panel", ""}, "", {120, 40}, {}, XOL::UI::Button::Autoresize::Fixed,
                                      engine::Color::White(), engine::Color::Gray()};
    }
    UIHelper* helper = nullptr;
};

TEST_F(UIHelperTest, TemplatesAreSizedForTheScreenAndButtonsAreRegistered) {
    ASSERT_EQ(UIHelper::Instance(), helper);
    auto button = helper->CreateButton("ok", "", UIVector2{0.5f, 0.25f});
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->HitRect(), (engine::Rect{480, 160, 120, 40}));  // 960 px: the standard size
    ASSERT_EQ(manager->Buttons().size(), 1u);
    EXPECT_EQ(manager->Buttons()[0], button);
    EXPECT_EQ(button->GetElements()[0], button->GetElements()[2]);  // one element for both states

    UIManager_OLD::SetCustomScreenRect({0, 0, 1920, 1280});
    auto big = helper->CreateComposition("panel", UIVector2{0.0f, 0.0f});
    ASSERT_NE(big, nullptr);
    // 1920 is twice the standard 960, so the 120 x 40 template doubles.
    EXPECT_EQ(big->ScreenRect(), (engine::Rect{0, 0, 240, 80}));
    EXPECT_EQ(helper->CreateButton("missing", "x"), nullptr);
}

TEST_F(UIHelperTest, OverlaysTakeTheirSpritesSize) {
    auto coin = helper->CreateOverlay("Skin", "coin", UIVector2{0.1f, 0.5f});
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->ScreenRect(), (engine::Rect{96, 320, 16, 12}));
    EXPECT_EQ(coin->ImageRect(), (engine::Rect{32, 0, 16, 12}));
    auto stretched = helper->CreateOverlay("Skin", "coin", UIRect{0.0f, 0.0f, 0.5f, 0.5f});
    ASSERT_NE(stretched, nullptr);
    EXPECT_EQ(stretched->ScreenRect(), (engine::Rect{0, 0, 480, 320}));
    EXPECT_EQ(helper->CreateOverlay("Skin", "nothing"), nullptr);
}

TEST_F(UIHelperTest, ScreenFractionsBecomeWholePixelsHalvesToEvenFromTheCustomScreensCorner) {
    UIManager_OLD::SetCustomScreenRect({5, 7, 10, 10});
    EXPECT_EQ(UIManager_OLD::ScreenWidth(), 10);
    EXPECT_EQ((UIVector2{0.25f, 0.75f}).ToPixels(), (engine::Vector2{8, 14}));  // 7.5 -> 8, 14.5 -> 14
    EXPECT_EQ(UIVector2::FromPixels({10, 12}), (UIVector2{0.5f, 0.5f}));
    // The far corner is rounded before the near one is subtracted: 8 - 5 = 3 and 14 - 7 = 7.
    // Rounding the sizes 2.5 and 7.5 themselves would give 2 and 8.
    EXPECT_EQ((UIRect{0.0f, 0.0f, 0.25f, 0.75f}).ToPixels(), (engine::Rect{5, 7, 3, 7}));
    UIManager_OLD::SetNativeScreenRect();
    EXPECT_EQ((UIRect{0.25f, 0.5f, 0.75f, 1.0f}).ToPixels(), (engine::Rect{240, 320, 480, 320}));
    XOL::UI::DPRect::dpi = 320.0f;
    // The four values are edges, not a size: doubled they are 2, 4, 22 and 44, which leaves 20 x
    // 40.
    EXPECT_EQ((XOL::UI::DPRect{1, 2, 11, 22}).ToPixels(), (engine::Rect{2, 4, 20, 40}));
    // Static, so it is put back for the tests that follow.
    XOL::UI::DPRect::dpi = XOL::UI::DPRect::kBaseDpi;
}

}  // namespace
