/*
 * Tests the geometry a sprite derives from its pixel rectangle, pivot and pixels per unit, then
 * what a renderer makes of it in world space. The textures are solid colours because their sizes
 * matter here and their content does not. Input that does not fit the texture is covered between
 * the two.
 */
#include "engine/render/Sprite.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float kEps = 1e-5f;

TEST(SpriteTest, PivotAndPixelsPerUnitPlaceThePicture) {
    const auto texture = TextureGenerator::Solid(128, 64, Color::White());
    struct Case {
        Vector2 pivot;
        Vector3 center;
    };
    // A 64 x 32 pixel area at 32 pixels per unit is 2 x 1 units.
    for (const Case& c : {Case{{0.5f, 0.5f}, {0, 0, 0}}, Case{{0, 0}, {1, 0.5f, 0}}, Case{{1, 1}, {-1, -0.5f, 0}}}) {
        // The centre lies at (0.5 - pivot) * size: pivot (0, 0) on a 2 x 1 picture gives (1, 0.5).
        // Texture coordinates do not depend on the pivot: 64 / 128 and 32 / 64 both give 0.5.
        const Sprite s(texture, {64, 32, 64, 32}, c.pivot, 32.0f);
        EXPECT_NEAR(s.LocalBounds().center.x, c.center.x, kEps);
        EXPECT_NEAR(s.LocalBounds().center.y, c.center.y, kEps);
        EXPECT_NEAR(s.LocalBounds().extents.x, 1.0f, kEps);
        EXPECT_NEAR(s.LocalBounds().extents.y, 0.5f, kEps);
        EXPECT_NEAR(s.UvMin().x, 0.5f, kEps);
        EXPECT_NEAR(s.UvMin().y, 0.5f, kEps);
        EXPECT_NEAR(s.UvMax().x, 1.0f, kEps);
        EXPECT_NEAR(s.UvMax().y, 1.0f, kEps);
    }
}

TEST(SpriteTest, RectanglesAndScalesFromOutsideAreMadeSafe) {
    const auto texture = TextureGenerator::Solid(16, 16, Color::White());
    LogCapture log;
    const Sprite s(texture, {8, -4, 20, 10}, {0.5f, 0.5f}, 0.0f, "odd");
    // Across, 8 to 28 is cut at the texture's edge 16, leaving width 8; upwards, -4 to 6 is cut at
    // 0, leaving height 6.
    EXPECT_EQ(s.TextureRect(), (Rect{8, 0, 8, 6}));
    EXPECT_EQ(s.PixelsPerUnit(), Sprite::kDefaultPixelsPerUnit);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_FALSE(Sprite().IsValid());
    EXPECT_FALSE(Sprite(texture, {20, 20, 4, 4}).IsValid());  // wholly outside: nothing left to show
}

TEST(SpriteTest, RendererBoundsFollowTheTransformAndFlips) {
    World world;
    world.GetTime().UseManualSource();
    const auto texture = TextureGenerator::Solid(100, 50, Color::White());
    Object& o = world.CreateObject("Badge");
    SpriteRenderer& r = o.AddComponent<SpriteRenderer>(Sprite::FromTexture(texture, {0, 0}));  // 1 x 0.5 units
    o.GetTransform().SetPosition({10, 0, 0});
    o.GetTransform().SetLocalScale({2, 2, 2});
    // Pivot (0, 0) puts the local box at 0 to 1 across; scale 2 and position 10 turn that into 10
    // to 12.
    EXPECT_NEAR(r.GetBounds().Min().x, 10.0f, kEps);
    EXPECT_NEAR(r.GetBounds().Max().x, 12.0f, kEps);
    EXPECT_NEAR(r.GetBounds().Max().y, 1.0f, kEps);
    r.SetFlipX(true);  // mirrored about the object's origin
    // The flip turns local 0 to 1 into -1 to 0, which scale and position carry to 8 to 10.
    EXPECT_NEAR(r.GetBounds().Min().x, 8.0f, kEps);
    EXPECT_NEAR(r.GetBounds().Max().x, 10.0f, kEps);
}

}  // namespace
}  // namespace engine
