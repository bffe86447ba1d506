/*
 * Checks how a batch turns overlays into vertices, texture coordinates and draw items. Pixel
 * corners are first mapped into the overlay camera's view, then quads are stored in a growing
 * vertex store, and finally one world step produces the render device's records, which the drawing
 * tests inspect. Overlays give their quad back when destroyed, so tests keep them alive for as
 * long as they should count or be drawn.
 */
#include "ui/framework/overlays/OverlaysBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/Overlay.h"

#include "engine/platform/Log.h"

namespace {

using XOL::UI::Overlay;

constexpr float kEps = 1e-5f;

// The view is one unit high, as wide as the aspect ratio and centred on zero, with y turned
// upwards: x = (px / 960 - 0.5) * 1.5 and y = 0.5 - py / 640. Pixel (240, 160) gives -0.25 * 1.5 =
// -0.375 and 0.5 - 0.25 = 0.25.
TEST(OverlaysBatchMapping, CornersLandOnTheOverlayCamerasUnitHighView) {
    struct Case {
        engine::Vector3 pixel;
        bool openGL;
        engine::Vector3 expected;
    };
    const engine::Rect camera{0.0f, 0.0f, 960.0f, 640.0f};  // aspect 1.5
    const Case cases[] = {
        {{0, 0, 0}, true, {-0.75f, 0.5f, 0.01f}},
        {{960, 640, 0}, true, {0.75f, -0.5f, 0.01f}},
        {{480, 320, 0}, true, {0.0f, 0.0f, 0.01f}},
        {{240, 160, 0}, true, {-0.375f, 0.25f, 0.01f}},
        // Without OpenGL every vertex moves half a pixel left and up.
        {{0, 0, 0}, false, {-0.75f - 0.5f * 1.5f / 960.0f, 0.5f + 0.5f / 640.0f, 0.01f}},
    };
    for (const Case& c : cases) {
        const engine::Vector3 got = OverlaysBatch::MapCorner(c.pixel, camera, c.openGL);
        EXPECT_NEAR(got.x, c.expected.x, kEps) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(got.y, c.expected.y, kEps) << c.pixel.x << "," << c.pixel.y;
        EXPECT_NEAR(got.z, c.expected.z, kEps);
    }
}

class OverlaysBatchTest : public OverlayFixture {};

// Pulling the edges in by half a texel keeps filtering from blending in neighbouring sprites. The
// sprite spans x 8 to 24, so its coordinates run from 8.5 / 64 to 23.5 / 64. Texture v counts from
// the bottom, so the top edge at y 4 becomes 1 - 4.5 / 32.
TEST_F(OverlaysBatchTest, TextureCoordinatesStayHalfATexelInsideTheSprite) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas", 64, 32));
    ASSERT_NE(batch, nullptr);
    Overlay quad(*batch, {0, 0, 10, 10}, {8, 4, 16, 8});
    // Corners follow clockwise from the top left: v + 1 is the top right and v + 2 the bottom
    // right.
    const int v = quad.Index0();
    const float tu = 1.0f / 64.0f;
    const float tv = 1.0f / 32.0f;
    EXPECT_NEAR(batch->UV(v).x, 8 * tu + tu / 2, kEps);  // top left
    EXPECT_NEAR(batch->UV(v).y, 1.0f - 4 * tv - tv / 2, kEps);
    EXPECT_NEAR(batch->UV(v + 2).x, 24 * tu - tu / 2, kEps);  // bottom right
    EXPECT_NEAR(batch->UV(v + 2).y, 1.0f - 12 * tv + tv / 2, kEps);
    EXPECT_NEAR(batch->UV(v + 1).x, batch->UV(v + 2).x, kEps);
    EXPECT_NEAR(batch->UV(v + 1).y, batch->UV(v).y, kEps);
}

TEST_F(OverlaysBatchTest, AFullBatchDoublesItsCapacityAndKeepsItsQuads) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas"));
    ASSERT_NE(batch, nullptr);
    engine::LogCapture log;
    const int start = batch->Capacity();
    // Held by pointer so that each quad stays taken; one destroyed early would free its place and
    // the store would not fill.
    std::vector<std::unique_ptr<Overlay>> quads;
    // The bound is inclusive, so one quad more than the capacity is added and exactly the last one
    // forces the growth.
    for (int i = 0; i <= start; ++i) {
        quads.push_back(std::make_unique<Overlay>(*batch, engine::Rect{static_cast<float>(i), 0, 1, 1},
                                                  engine::Rect{0, 0, 1, 1}));
    }
    EXPECT_EQ(batch->Capacity(), start * 2);
    EXPECT_EQ(batch->UsedCount(), start + 1);
    EXPECT_TRUE(log.Has("capacity <<= 1 for batch Atlas"));
    // Capturing began after registration, so the one message belongs to the single doubling.
    EXPECT_EQ(log.Count(engine::LogLevel::Info), 1u);
    // The first quad still has its corners after the store grew.
    EXPECT_NEAR(batch->Vertex(quads[0]->Index0()).x, OverlaysBatch::MapCorner({0, 0, 0}, layer->CameraPixelRect(), true).x,
                kEps);
    // A freed quad is taken again before the store grows.
    const int freed = quads[3]->Index0();
    // The index was read beforehand, since the pointer is null after the reset.
    quads[3].reset();
    Overlay again(*batch, {0, 0, 1, 1}, {0, 0, 1, 1});
    EXPECT_EQ(again.Index0(), freed);
}

TEST_F(OverlaysBatchTest, ABatchOfOverlaysIsDrawnByDepthThroughTheDrawRecords) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas"));
    ASSERT_NE(batch, nullptr);
    Overlay a(*batch, {100, 50, 40, 20}, {0, 0, 8, 8});
    Overlay b(*batch, {200, 100, 60, 30}, {0, 0, 8, 8});
    Overlay c(*batch, {10, 300, 20, 20}, {0, 0, 8, 8});
    Overlay top(*batch, {500, 500, 10, 10}, {0, 0, 8, 8});
    // A different depth needs its own renderer, named after the batch and the depth, hence the two
    // items expected below.
    top.SetDepth(2);
    Overlay hidden(*batch, {900, 600, 50, 30}, {0, 0, 8, 8});
    hidden.SetVisibility(false);
    Step();

    const auto* overlayCamera = CameraRecord("__OverlaysLayer");
    ASSERT_NE(overlayCamera, nullptr);
    ASSERT_EQ(overlayCamera->items.size(), 2u);
    // Depth 0 first; its quads are one renderer whose box spans a, b and c (the hidden one is left out).
    EXPECT_EQ(overlayCamera->items[0].ObjectName(), "Atlas_0");
    // The box runs from c's left edge at 10 to b's right edge at 260, and from a's top at 50 to
    // c's bottom at 320, which is 320 to 590 counted from the bottom. The hidden quad would have
    // stretched it to x 950.
    const engine::Rect r = overlayCamera->items[0].screenRect;  // bottom-left origin
    EXPECT_NEAR(r.x, 10.0f, 0.01f);
    EXPECT_NEAR(r.XMax(), 260.0f, 0.01f);
    EXPECT_NEAR(r.y, 640.0f - 320.0f, 0.01f);
    EXPECT_NEAR(r.YMax(), 640.0f - 50.0f, 0.01f);
    EXPECT_EQ(overlayCamera->items[1].ObjectName(), "Atlas_2");
    EXPECT_NEAR(overlayCamera->items[1].screenRect.x, 500.0f, 0.01f);
    // The host camera does not draw the overlay layer.
    const auto* host = CameraRecord("MainCamera");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->items.empty());

    // Destroying the quads leaves the batch with nothing to draw.
    a.Destroy();
    b.Destroy();
    c.Destroy();
    top.Destroy();
    // The hidden overlay still exists at this point, so the empty list also shows that a batch
    // left with only an invisible quad makes no draw item.
    Step();
    EXPECT_TRUE(CameraRecord("__OverlaysLayer")->items.empty());
}

TEST_F(OverlaysBatchTest, LaterBatchesDrawOverEarlierOnesOfTheSameDepthAndInsertionReorders) {
    StartManager();
    OverlaysBatch* first = manager->RegisterBatch(Picture("First"));
    OverlaysBatch* second = manager->RegisterBatch(Picture("Second"));
    // Index 0 puts this batch ahead of the two registered earlier. It is therefore drawn first,
    // beneath them at equal depth, despite its name.
    OverlaysBatch* front = manager->RegisterBatch(Picture("Front"), 0, engine::Matrix4x4::Identity());
    ASSERT_TRUE(first && second && front);
    // The overlays are made in a different order from their batches, so the result can only follow
    // the order of the batches.
    Overlay a(*second, {0, 0, 10, 10}, {0, 0, 1, 1});
    Overlay b(*first, {0, 0, 10, 10}, {0, 0, 1, 1});
    Overlay c(*front, {0, 0, 10, 10}, {0, 0, 1, 1});
    Step();
    const auto* overlayCamera = CameraRecord("__OverlaysLayer");
    ASSERT_NE(overlayCamera, nullptr);
    std::vector<std::string> order;
    for (const auto& item : overlayCamera->items) {
        order.emplace_back(item.ObjectName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Front_0", "First_0", "Second_0"}));
}

}  // namespace
