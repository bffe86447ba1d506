/*
 * Checks how a nine-slice image cuts its sprite at the core rectangle, stretches the middle and
 * leaves the corners unscaled. Make wakes a panel, optionally configured beforehand; the tests
 * then read the result from the panel itself or from the children of SlicesParent. Those children
 * are numbered row by row from the bottom left, so 0, 4 and 8 are the bottom-left corner, the
 * centre and the top-right corner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "tests/support/ui/framework/UITestWorld.h"
#include "ui/framework/UINineSlice.h"

#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"

namespace {

class UINineSliceTest : public uitest::UITestWorld {
protected:
    // A 64 x 32 texture at 100 pixels per unit: borders of 10 (left), 14 (right), 6 (bottom), 8 (top).
    UINineSlice& Make(const std::function<void(UINineSlice&)>& configure = {}) {
        // The panel is built under an inactive holder, so it does not wake until the sprite, the
        // core and the caller's changes are in place.
        engine::Object& holder = world.CreateObject("Holder");
        holder.SetActive(false);
        engine::Object& object = world.CreateObject("Panel", &holder);
        UINineSlice& slice = object.AddComponent<UINineSlice>();
        slice.sprite = engine::Sprite::FromTexture(engine::TextureGenerator::Solid(64, 32, engine::Color::White()),
                                                   {0.0f, 0.0f}, 100.0f);
        slice.coreRect = {10.0f, 6.0f, 40.0f, 18.0f};
        if (configure) {
            configure(slice);
        }
        holder.SetActive(true);
        return slice;
    }

    // The position is local to the slices' parent, so it shows the layout and the pivot's shift
    // without the panel's own position.
    static engine::Vector3 SlicePosition(const UINineSlice& slice, int i) {
        return slice.SlicesParent()->Child(static_cast<std::size_t>(i)).GetTransform().LocalPosition();
    }
};

TEST_F(UINineSliceTest, SliceRectanglesCutTheSpriteAtItsCore) {
    UINineSlice& slice = Make();
    struct Case {
        int index;
        engine::Rect rect;
    };
    // The index is row * 3 + column, with columns starting at x 0, 10 and 50 and rows at y 0, 6
    // and 24.
    const Case cases[] = {
        {0, {0, 0, 10, 6}},   {1, {10, 0, 40, 6}},   {2, {50, 0, 14, 6}},  {3, {0, 6, 10, 18}}, {4, {10, 6, 40, 18}},
        {5, {50, 6, 14, 18}}, {6, {0, 24, 10, 8}},   {7, {10, 24, 40, 8}}, {8, {50, 24, 14, 8}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slice.GetSliceRect(c.index), c.rect) << c.index;
    }
}

TEST_F(UINineSliceTest, MiddleScalesStretchTheCoreToTheSize) {
    struct Case {
        const char* what;
        float width;
        float height;
        float sx;
        float sy;
    };
    // The borders keep their 24 x 14 pixels and the core takes the rest: at 128 pixels wide, 104
    // remain for a core of 40, a scale of 2.6. At 20 pixels wide the rest is -4, so the expected
    // scale is -0.1.
    const Case cases[] = {
        {"the texture's own size", 0.64f, 0.32f, 1.0f, 1.0f},
        {"twice as large", 1.28f, 0.64f, (128.0f - 24.0f) / 40.0f, (64.0f - 14.0f) / 18.0f},
        {"smaller than its borders: the edges overlap", 0.2f, 0.1f, (20.0f - 24.0f) / 40.0f, (10.0f - 14.0f) / 18.0f},
    };
    UINineSlice& slice = Make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slice.width = c.width;
        slice.height = c.height;
        // The pivot is in units, not a fraction, so it must be set again with each size to stay at
        // the centre.
        slice.pivot = {c.width * 0.5f, c.height * 0.5f};
        world.Step();
        EXPECT_NEAR(slice.MiddleScale().x, c.sx, 1e-4f);
        EXPECT_NEAR(slice.MiddleScale().y, c.sy, 1e-4f);
        // Columns at 0, the left border and the stretched core; all moved by the pivot.
        EXPECT_NEAR(SlicePosition(slice, 0).x, -c.width * 0.5f, 1e-5f);
        EXPECT_NEAR(SlicePosition(slice, 4).x, 0.10f - c.width * 0.5f, 1e-5f);
        // At double size this is (10 + 104) / 100 - 0.64 = 0.5, which leaves 0.14 for the right
        // border up to the edge at 0.64.
        EXPECT_NEAR(SlicePosition(slice, 8).x, (10.0f + 40.0f * c.sx) / 100.0f - c.width * 0.5f, 1e-5f);
        EXPECT_NEAR(SlicePosition(slice, 8).y, (6.0f + 18.0f * c.sy) / 100.0f - c.height * 0.5f, 1e-5f);
        const engine::Vector3 centreScale =
            slice.SlicesParent()->Child(4).GetTransform().LocalScale();
        EXPECT_NEAR(centreScale.x, c.sx, 1e-4f);
        EXPECT_NEAR(centreScale.y, c.sy, 1e-4f);
        EXPECT_EQ(slice.SlicesParent()->Child(0).GetTransform().LocalScale(), engine::Vector3::One());
    }
}

TEST_F(UINineSliceTest, ACoreBeyondTheTextureIsClampedAndACoreOfNoSizeDrawsNoMiddle) {
    // From x 50 only 64 - 50 = 14 pixels are left, and from y 20 only 32 - 20 = 12; the core's
    // origin stays put.
    UINineSlice& clamped = Make([](UINineSlice& s) { s.coreRect = {50.0f, 20.0f, 40.0f, 40.0f}; });
    EXPECT_EQ(clamped.coreRect, (engine::Rect{50.0f, 20.0f, 14.0f, 12.0f}));

    // The capture must exist before the panel wakes, or a warning logged on waking would be
    // missed.
    engine::LogCapture log;
    UINineSlice& flat = Make([](UINineSlice& s) { s.coreRect = {20.0f, 10.0f, 0.0f, 0.0f}; });
    world.Step();
    EXPECT_EQ(flat.MiddleScale(), (engine::Vector2{0.0f, 0.0f}));
    // The last slice sits beyond the stretched core, so a division by the core's zero width would
    // show up here as NaN.
    EXPECT_FALSE(std::isnan(SlicePosition(flat, 8).x));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the core has no width"));
}

TEST_F(UINineSliceTest, TheSlicesFollowTheImageAndLeaveWithIt) {
    UINineSlice& slice = Make([](UINineSlice& s) {
        s.color = engine::Color::Red();
        s.sortingOrder = 3;
    });
    slice.GetTransform().SetPosition({1.0f, 2.0f, 0.5f});
    slice.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    world.Step();
    engine::Object* parent = slice.SlicesParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->GetTransform().Position(), (engine::Vector3{1.0f, 2.0f, 0.5f}));
    EXPECT_EQ(parent->GetTransform().LocalScale(), (engine::Vector3{2.0f, 2.0f, 1.0f}));
    const auto* renderer = parent->Child(4).GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(renderer->GetColor(), engine::Color::Red());
    EXPECT_EQ(renderer->SortingOrder(), 3);

    slice.color = engine::Color::Blue();
    // No step follows: the colour has to reach the existing renderer within this call.
    slice.ApplyParameters();
    EXPECT_EQ(renderer->GetColor(), engine::Color::Blue());

    slice.SetEnabled(false);
    EXPECT_FALSE(parent->ActiveSelf());
    slice.SetEnabled(true);
    EXPECT_TRUE(parent->ActiveSelf());
    // A handle can still be asked after the object is destroyed, when the plain parent pointer
    // would dangle.
    const engine::Handle<engine::Object> slices = parent->GetHandle();
    world.DestroyImmediate(*slice.GetObject().Parent());
    EXPECT_EQ(slices.Get(), nullptr);
}

TEST_F(UINineSliceTest, TheBoundsEncloseTheFourCorners) {
    UINineSlice& slice = Make([](UINineSlice& s) {
        s.width = 2.0f;
        s.height = 1.0f;
        s.pivot = {0.5f, 0.25f};
    });
    // The left edge is 1 - 0.5 = 0.5 and the right one 0.5 + 2 = 2.5. The bounds are read without
    // a step, so they must reflect the new position at once.
    slice.GetTransform().SetPosition({1.0f, 0.0f, 0.5f});
    const engine::Bounds b = slice.GetBounds();
    EXPECT_NEAR(b.Min().x, 0.5f, 1e-5f);
    EXPECT_NEAR(b.Max().x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.Min().y, -0.25f, 1e-5f);
    EXPECT_NEAR(b.Max().y, 0.75f, 1e-5f);
}

}  // namespace
