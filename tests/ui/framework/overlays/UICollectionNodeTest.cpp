/*
 * Puts an object at fractions of the screen and expects the overlay in its node's collection to
 * land on the matching pixels, to be drawn there, and to vanish and return with the node's enabled
 * flag. The object's position is checked after a stepped frame, whereas a position set on the
 * collection itself must show at once.
 */
#include "ui/framework/overlays/UICollectionNode.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/ui/framework/overlays/OverlayFixture.h"
#include "ui/framework/overlays/Overlay.h"

#include "engine/scene/Transform.h"

namespace {

using XOL::UI::Overlay;

class UICollectionNodeTest : public OverlayFixture {};

TEST_F(UICollectionNodeTest, TheCollectionFollowsItsObjectInScreenFractionsAndShowsWithIt) {
    StartManager();
    OverlaysBatch* batch = manager->RegisterBatch(Picture("Icons"));
    ASSERT_NE(batch, nullptr);
    engine::Object& object = world.CreateObject("Hud");
    UICollectionNode& node = object.AddComponent<UICollectionNode>();
    node.Collection().AddElement("coin", std::make_unique<Overlay>(*batch, engine::Rect{0, 0, 10, 10},
                                                                   engine::Rect{0, 0, 1, 1}));
    object.GetTransform().SetPosition({0.25f, 0.5f, 0.0f});
    Step();
    const XOL::UI::UIElement* coin = node.Collection().GetElement("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->Transform().GetPosition(), (engine::Vector3{240, 320, 0}));  // of 960 x 640
    const auto* drawn = world.Service<engine::RenderDevice>().FindDrawn("Icons_0");
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->screenRect.x, 240.0f, 0.01f);
    // The drawn rect's y runs the opposite way to the element's, so its upper edge is the screen
    // height less the element's y.
    EXPECT_NEAR(drawn->screenRect.YMax(), 640.0f - 320.0f, 0.01f);

    node.SetEnabled(false);
    Step();
    EXPECT_FALSE(coin->Visibility());
    EXPECT_EQ(world.Service<engine::RenderDevice>().FindDrawn("Icons_0"), nullptr);
    node.SetEnabled(true);
    // No frame is stepped first: enabling must show the element immediately.
    EXPECT_TRUE(coin->Visibility());

    // Fractions of the screen, through the collection itself.
    node.Collection().SetPosition(0.5f, 0.25f, 0.0f);
    EXPECT_EQ(coin->Transform().GetPosition(), (engine::Vector3{480, 160, 0}));
}

}  // namespace
