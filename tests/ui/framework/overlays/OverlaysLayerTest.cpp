/*
 * Checks the cameras that draw the overlays: one for unclipped quads and one for each named clip
 * rectangle. Giving an overlay a scissor rectangle moves its drawing to the camera of that name,
 * whose viewport does the clipping, while offset and scale move the content behind the fixed
 * viewport. Clip rectangles take render layers from a limited range, are shared by name and return
 * their layer when the last overlay lets go. Drawing results are read from the camera records
 * after a world step.
 */
#include "ui/framework/overlays/OverlaysLayer.h"

#include <gtest/gtest.h>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/Overlay.h"

#include "engine/platform/Log.h"

namespace {

using XOL::UI::Overlay;

class OverlaysLayerTest : public OverlayFixture {};

// Host and overlay camera must not share the overlay layer, or quads would be drawn twice. The
// slightly higher depth draws overlays after the host, and clearing nothing keeps the host's
// picture beneath them. An orthographic size of 0.5 is half the height, which gives the
// one-unit-high view that the batch maps pixels into.
TEST_F(OverlaysLayerTest, SettingUpTakesTheOverlayLayerFromTheHostAndMakesTheOverlayCamera) {
    StartManager();
    const engine::Camera* host = layer->Camera();
    const engine::Camera* overlay = layer->LayerCamera();
    ASSERT_NE(host, nullptr);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->GetObject().Name(), "__OverlaysLayer");
    EXPECT_FALSE(host->DrawsLayer(OverlaysLayer::kDefaultOverlaysLayer));
    EXPECT_EQ(overlay->CullingMask(), 1u << OverlaysLayer::kDefaultOverlaysLayer);
    EXPECT_TRUE(overlay->Orthographic());
    EXPECT_FLOAT_EQ(overlay->OrthographicSize(), 0.5f);
    EXPECT_FLOAT_EQ(overlay->Depth(), host->Depth() + 0.1f);
    EXPECT_EQ(overlay->ClearFlags(), engine::CameraClearFlags::Nothing);
}

TEST_F(OverlaysLayerTest, AClippedQuadIsDrawnByTheClipCameraWhoseViewportIsTheRectangle) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas"));
    ASSERT_NE(batch, nullptr);
    Overlay quad(*batch, {100, 100, 200, 50}, {0, 0, 8, 8});
    quad.SetScissorRect("list", {100, 100, 100, 100});
    Step();

    EXPECT_TRUE(CameraRecord("__OverlaysLayer")->items.empty());
    const auto* clip = CameraRecord("__SR_list");
    ASSERT_NE(clip, nullptr);
    // Bottom-left origin: the rectangle's top edge at 100 px from the top is 540 px from the bottom.
    EXPECT_EQ(clip->pixelRect, (engine::Rect{100, 440, 100, 100}));
    ASSERT_EQ(clip->items.size(), 1u);
    // The record is not cut to the viewport: it keeps the width of 200 although only 100 px show.
    // Its bottom edge is 640 - 100 - 50 = 490.
    const engine::Rect drawn = clip->items[0].screenRect;  // the whole quad, where it would be unclipped
    EXPECT_NEAR(drawn.x, 100.0f, 0.01f);
    EXPECT_NEAR(drawn.y, 490.0f, 0.01f);
    EXPECT_NEAR(drawn.width, 200.0f, 0.01f);
    EXPECT_NEAR(drawn.height, 50.0f, 0.01f);

    // The offset moves the content (y down on screen) inside the fixed rectangle.
    layer->SetScissorRectOffset("list", {30, 20});
    Step();
    const auto* moved = CameraRecord("__SR_list");
    ASSERT_EQ(moved->items.size(), 1u);
    EXPECT_EQ(moved->pixelRect, (engine::Rect{100, 440, 100, 100}));
    EXPECT_NEAR(moved->items[0].screenRect.x, 130.0f, 0.01f);
    // Moving down by 20 lowers the bottom edge from 490 to 470, because this y counts upwards.
    EXPECT_NEAR(moved->items[0].screenRect.y, 470.0f, 0.01f);
    // Content to screen adds the offset, (100, 100) + (30, 20), and the way back subtracts it, so
    // a touch can be matched to scrolled content.
    EXPECT_EQ(layer->ScissorContentToScreen("list", {100, 100}), (engine::Vector2{130, 120}));
    EXPECT_EQ(layer->ScissorScreenToContent("list", {130, 120}), (engine::Vector2{100, 100}));

    // A scale about the rectangle's centre (150, 150).
    layer->SetScissorRectOffset("list", {0, 0});
    layer->SetScissorRectScale("list", 2.0f);
    Step();
    // With the offset back at zero only the scale acts: the left edge goes to 150 + (100 - 150) *
    // 2 = 50 and the width doubles to 400.
    EXPECT_NEAR(CameraRecord("__SR_list")->items[0].screenRect.x, 50.0f, 0.01f);
    EXPECT_NEAR(CameraRecord("__SR_list")->items[0].screenRect.width, 400.0f, 0.01f);
}

// Both overlays name the same rectangle and share one clip camera, so removing it from the first
// must not take it from the second.
TEST_F(OverlaysLayerTest, AClipLayerLivesWhileReferencedAndGivesItsLayerBack) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas"));
    ASSERT_NE(batch, nullptr);
    Overlay a(*batch, {0, 0, 10, 10}, {0, 0, 1, 1});
    Overlay b(*batch, {20, 0, 10, 10}, {0, 0, 1, 1});
    a.SetScissorRect("box", {0, 0, 50, 50});
    b.SetScissorRect("box", {0, 0, 50, 50});
    // Kept for the end of the test, where the next rectangle must receive the same flag.
    const std::uint32_t flag = layer->GetScissorRectFlag("box");
    EXPECT_NE(flag, 0u);
    a.RemoveScissorRect();
    Step();
    ASSERT_TRUE(layer->HasScissorRect("box"));  // b still refers to it
    EXPECT_EQ(CameraRecord("__SR_box")->items.size(), 1u);
    EXPECT_EQ(CameraRecord("__OverlaysLayer")->items.size(), 1u);  // a is drawn unclipped again

    b.Destroy();
    Step();
    EXPECT_FALSE(layer->HasScissorRect("box"));
    // The camera's object goes together with the layer, so no idle camera stays in the world.
    EXPECT_EQ(world.Find("__SR_box"), nullptr);
    // The freed layer serves the next clip rectangle.
    a.SetScissorRect("other", {0, 0, 5, 5});
    EXPECT_EQ(layer->GetScissorRectFlag("other"), flag);
}

TEST_F(OverlaysLayerTest, RunningOutOfClipLayersLeavesTheQuadUnclipped) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Atlas"));
    ASSERT_NE(batch, nullptr);
    std::vector<std::unique_ptr<Overlay>> quads;
    // Both ends of the range are usable, hence the + 1.
    const int free = OverlaysLayer::kLastScissorRectLayer - OverlaysLayer::kFirstScissorRectLayer + 1;
    for (int i = 0; i < free; ++i) {
        quads.push_back(std::make_unique<Overlay>(*batch, engine::Rect{0, 0, 1, 1}, engine::Rect{0, 0, 1, 1}));
        // A distinct name for each quad takes a new layer; a repeated name would share one and
        // leave layers free. The quads are kept alive because a destroyed one would return its
        // layer.
        quads.back()->SetScissorRect("clip" + std::to_string(i), {0, 0, 10, 10});
    }
    engine::LogCapture log;
    Overlay extra(*batch, {0, 0, 1, 1}, {0, 0, 1, 1});
    extra.SetScissorRect("one too many", {0, 0, 10, 10});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no free layer"));
    EXPECT_EQ(extra.GetScissorRectName(), "");
    // After the failed request the overlay still draws through its ordinary batch, so it stays
    // visible without clipping.
    EXPECT_EQ(extra.DrawingBatch(), batch);
}

}  // namespace
