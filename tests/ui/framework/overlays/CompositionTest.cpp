/*
 * Builds compositions from a source rectangle, a core inside it and a screen rectangle, and checks
 * the overlays they are cut into. With a core, corners keep their size while edges and centre are
 * stretched or tiled; without one, a single overlay covers the whole area. The tests read the
 * overlays by position, so the order in which a composition stores them matters.
 */
#include "ui/framework/overlays/Composition.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"

namespace {

using XOL::UI::Composition;

class CompositionTest : public OverlayFixture {
protected:
    void SetUp() override {
        StartManager();
        batch = manager->RegisterBatch(Picture("Panel", 32, 32));
        ASSERT_NE(batch, nullptr);
    }
    // Keeps the stored order, which for a full nine-part panel runs row by row from the top left:
    // index 4 is the centre and 8 the bottom right corner.
    std::vector<engine::Rect> Screens(const Composition& c) const {
        std::vector<engine::Rect> out;
        for (const auto& o : c.Overlays()) {
            out.push_back(o->ScreenRect());
        }
        return out;
    }
    OverlaysBatch* batch = nullptr;
};

TEST_F(CompositionTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    // A 30 px image with a 10 px core: 10 px corners.
    Composition panel(*batch, {0, 0, 30, 30}, {10, 10, 10, 10}, {100, 200, 100, 60});
    // The middle is what two 10 px corners leave over: 100 - 20 = 80 across and 60 - 20 = 40 down.
    const std::vector<engine::Rect> expected = {
        {100, 200, 10, 10}, {110, 200, 80, 10}, {190, 200, 10, 10},
        {100, 210, 10, 40}, {110, 210, 80, 40}, {190, 210, 10, 40},
        {100, 250, 10, 10}, {110, 250, 80, 10}, {190, 250, 10, 10},
    };
    EXPECT_EQ(Screens(panel), expected);
    EXPECT_EQ(panel.Overlays()[4]->ImageRect(), (engine::Rect{10, 10, 10, 10}));
    EXPECT_EQ(panel.Overlays()[8]->ImageRect(), (engine::Rect{20, 20, 10, 10}));
}

TEST_F(CompositionTest, TiledEdgesAndCentreUseWholeCopies) {
    Composition panel(*batch, {0, 0, 30, 30}, {10, 10, 10, 10}, {0, 0, 95, 60}, false);
    // Middle 75 x 40: 7 copies across (each 75/7 px) and 4 down.
    EXPECT_EQ(panel.Overlays().size(), 4u + 2u * 7u + 2u * 4u + 7u * 4u);
    for (const auto& o : panel.Overlays()) {
        // The full 10 px of source is used in each piece, so copies are stretched to fit and not
        // cropped.
        EXPECT_EQ(o->ImageRect().width, 10.0f);
    }
}

TEST_F(CompositionTest, ASizeBelowTheCornersShrinksThemAndWithoutACoreTheImageStretchesWhole) {
    Composition narrow(*batch, {0, 0, 30, 30}, {10, 10, 10, 10}, {0, 0, 15, 60});
    // Two 10 px corners do not fit in 15 px, so they take 7.5 px each. Two columns of three rows
    // remain.
    EXPECT_EQ(narrow.Overlays().size(), 6u);  // no middle column
    EXPECT_EQ(narrow.Overlays()[0]->ScreenRect(), (engine::Rect{0, 0, 7.5f, 10}));
    Composition whole(*batch, {0, 0, 30, 30}, {}, {5, 5, 300, 20});
    ASSERT_EQ(whole.Overlays().size(), 1u);
    EXPECT_EQ(whole.Overlays()[0]->ScreenRect(), (engine::Rect{5, 5, 300, 20}));
    // Property changes rebuild with what was set before.
    whole.SetColor(engine::Color::Red());
    whole.SetScreenRect({0, 0, 10, 10});
    EXPECT_EQ(whole.Overlays()[0]->Color(), engine::Color::Red());
}

}  // namespace
