/*
 * Checks the culling of boxes against a camera's view and the screen rectangles it gives for those
 * that show. The camera's own conversions serve as the reference for the one-box projection, which
 * in turn is the reference for the pass that takes four boxes at once. A table of named boxes
 * drives both, with separate answers for a perspective and an orthographic camera. The remaining
 * tests cover the distance used for sorting and the cutting of clip rectangles to the view.
 */
#include "engine/render/detail/CullProjector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

using render::detail::CullProjector;

// A camera at z = -10 looking along +z over a 960 x 640 screen, far plane at 100.
class CullProjectorTest : public ::testing::Test {
protected:
    CullProjectorTest() {
        world.GetTime().UseManualSource();
        world.Service<RenderDevice>().SetScreenSize(960, 640);
    }

    // Half the orthographic height is 5, so half the width is 7.5 on this 3:2 screen. From z = -10
    // the far plane at 100 lies at world z = 90, which the box table counts on.
    Camera& MakeCamera(bool orthographic) {
        Object& o = world.CreateObject(orthographic ? "Flat" : "Eye");
        o.GetTransform().SetPosition({0, 0, -10});
        Camera& c = o.AddComponent<Camera>();
        c.SetFarClipPlane(100.0f);
        c.SetOrthographic(orthographic);
        c.SetOrthographicSize(5.0f);
        return c;
    }

    // The matrices and the pose are worked out at this call, so lens and viewport changes have to
    // come before it.
    static CullProjector ViewOf(const Camera& c) {
        const Transform& t = c.GetObject().GetTransform();
        return CullProjector(c, c.WorldToCameraMatrix(), c.ProjectionMatrix(), t.Position(), t.Forward());
    }

    // The span of the box's eight corners as the camera itself maps them to the screen.
    static Rect CornerSpan(const Camera& c, Vector3 lo, Vector3 hi) {
        // The span starts inside out, with the minimum at the largest float and the maximum at the
        // lowest, so the first corner replaces all four bounds.
        float x0 = std::numeric_limits<float>::max();
        float y0 = x0;
        float x1 = -x0;
        float y1 = -x0;
        // The three low bits of k choose the high or low side for x, y and z: k = 5 is binary 101
        // and picks hi.x, lo.y, hi.z.
        for (int k = 0; k < 8; ++k) {
            const Vector3 s = c.WorldToScreenPoint(
                {(k & 1) != 0 ? hi.x : lo.x, (k & 2) != 0 ? hi.y : lo.y, (k & 4) != 0 ? hi.z : lo.z});
            x0 = std::min(x0, s.x);
            y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x);
            y1 = std::max(y1, s.y);
        }
        return Rect::MinMax(x0, y0, x1, y1);
    }

    World world;
};

// Within expects the span of the projected corners, WholeView the camera's full pixel rectangle,
// and No expects the box to be culled.
enum class Seen { No, Within, WholeView };

// One box with the answer for each kind of camera. They can differ: a box at x = 20 and 70 ahead
// is in the widening perspective view but far outside the 7.5 of the orthographic one.
struct BoxCase {
    const char* name;
    Vector3 lo;
    Vector3 hi;
    Seen byEye;
    Seen byFlat;
};

// Boxes around cameras at z = -10; the orthographic one sees x in about (-7.5, 7.5), y in (-5, 5).
const BoxCase kBoxes[] = {
    {"Ahead", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, Seen::Within, Seen::Within},
    {"Behind", {-0.5f, -0.5f, -16.0f}, {0.5f, 0.5f, -15.0f}, Seen::No, Seen::No},
    {"BeyondTheFarPlane", {-0.5f, -0.5f, 95.0f}, {0.5f, 0.5f, 96.0f}, Seen::No, Seen::No},
    {"AcrossTheFarPlane", {-0.5f, -0.5f, 89.5f}, {0.5f, 0.5f, 90.5f}, Seen::Within, Seen::Within},
    {"FarRight", {79.5f, -0.5f, 59.5f}, {80.5f, 0.5f, 60.5f}, Seen::No, Seen::No},
    {"RightOfTheFlatView", {20.0f, -0.5f, 59.5f}, {21.0f, 0.5f, 60.5f}, Seen::Within, Seen::No},
    {"HighAbove", {-0.5f, 39.5f, 29.5f}, {0.5f, 40.5f, 30.5f}, Seen::No, Seen::No},
    // Reaching behind the eye: still in view it covers the whole view, aside it is culled all the same.
    {"GroundUnderfoot", {-20.0f, -2.5f, -30.0f}, {20.0f, -1.5f, 10.0f}, Seen::WholeView, Seen::Within},
    {"WallFarRightAcrossTheEye", {199.5f, -0.5f, -30.0f}, {200.5f, 0.5f, 10.0f}, Seen::No, Seen::No},
};

// Compares the four edges, not the sizes, to a hundredth of a pixel.
void ExpectRectNear(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.XMax(), expected.XMax(), 0.01f) << what;
    EXPECT_NEAR(actual.YMax(), expected.YMax(), 0.01f) << what;
}

TEST_F(CullProjectorTest, BoxesAreCulledByTheFrustumAndProjectedOntoTheCornersSpan) {
    for (const bool orthographic : {false, true}) {
        const Camera& camera = MakeCamera(orthographic);
        const CullProjector view = ViewOf(camera);
        EXPECT_EQ(view.PixelRect(), camera.PixelRect());
        for (const BoxCase& c : kBoxes) {
            const Seen expected = orthographic ? c.byFlat : c.byEye;
            const std::string what = std::string(c.name) + (orthographic ? " (orthographic)" : " (perspective)");
            Rect screen;
            const bool shown = view.Project(c.lo, c.hi, screen);
            // ASSERT, because the rectangle is worth comparing only when both sides agree that the
            // box shows.
            ASSERT_EQ(shown, expected != Seen::No) << what;
            // Every box culled here lies wholly outside one plane, which the plane test alone tells.
            EXPECT_EQ(view.MayShow(c.lo, c.hi), shown) << what;
            // Corners behind the eye have no usable perspective projection, so their span cannot
            // serve as the reference here.
            if (expected == Seen::WholeView) {
                EXPECT_EQ(screen, camera.PixelRect()) << what;
            } else if (expected == Seen::Within) {
                // The span is not cut to the screen. GroundUnderfoot in the orthographic view has
                // 64 pixels to the unit, so x from -20 to 20 becomes -800 to 1760.
                ExpectRectNear(screen, CornerSpan(camera, c.lo, c.hi), what);
            }
        }
    }
}

#if defined(__SSE2__)
// The four-at-a-time pass gives, box by box, the answer of the one-box projection: shown with the same
// rectangle, or across the eye (left to Project), or not at all; a box on no layer of the mask never shows.
TEST_F(CullProjectorTest, FourAtATimeAgreesWithOneAtATime) {
    // ProjectFour receives only a pointer to the first float, so the order of these members is the
    // layout it reads: low corner, layer bit, high corner, one more word.
    struct Box {
        Vector3 lo;
        std::uint32_t layerBit;
        Vector3 hi;
        std::uint32_t flags;
    };
    // Padding would shift the boxes that follow within a group of four.
    static_assert(sizeof(Box) == 8 * sizeof(float));
    // Every layer but bit 3.
    constexpr std::uint32_t kMask = ~(1u << 3);
    std::vector<Box> boxes;
    for (const BoxCase& c : kBoxes) {
        boxes.push_back({c.lo, 1u, c.hi, 0u});
    }
    // A grid of small boxes around and behind the eye, a few on a layer the mask leaves out.
    for (int i = 0; i < 60; ++i) {
        // The periods 7, 5 and 11 share no factor, so the 60 centres all differ. They span x from
        // -18 to 18, y from -8 to 8 and z from -25 to 95, which is past the far plane at 90.
        const Vector3 at{static_cast<float>(i % 7) * 6.0f - 18.0f, static_cast<float>(i % 5) * 4.0f - 8.0f,
                         static_cast<float>(i % 11) * 12.0f - 25.0f};
        boxes.push_back({at - Vector3{1, 1, 1}, i % 9 == 4 ? (1u << 3) : 1u, at + Vector3{1, 1, 1}, 0u});
    }
    // Nine named boxes and 60 from the grid make 69, so three are added to reach 72 and the last
    // group stays inside the vector. Their layer bit is 0, which no mask matches, so they must not
    // show.
    while (boxes.size() % 4 != 0) {
        boxes.push_back({});
    }
    for (const bool orthographic : {false, true}) {
        const Camera& camera = MakeCamera(orthographic);
        const CullProjector view = ViewOf(camera);
        int shownCount = 0;
        for (std::size_t i = 0; i < boxes.size(); i += 4) {
            CullProjector::Four four;
            view.ProjectFour(&boxes[i].lo.x, kMask, four);
            for (int lane = 0; lane < 4; ++lane) {
                const Box& box = boxes[i + static_cast<std::size_t>(lane)];
                const std::string what = "box " + std::to_string(i + static_cast<std::size_t>(lane)) +
                                         (orthographic ? " (orthographic)" : " (perspective)");
                // Bit 0 of each mask stands for the first box of the group, bit 3 for the fourth.
                const bool shownBit = (four.shown & (1 << lane)) != 0;
                const bool acrossBit = (four.across & (1 << lane)) != 0;
                EXPECT_FALSE(shownBit && acrossBit) << what;
                if ((box.layerBit & kMask) == 0) {
                    EXPECT_FALSE(shownBit || acrossBit) << what;
                    continue;
                }
                Rect screen;
                const bool shown = view.Project(box.lo, box.hi, screen);
                // Across is not a verdict: the box may still be culled by Project, but if it
                // shows, it has to fill the whole view.
                if (acrossBit) {
                    EXPECT_TRUE(!shown || screen == camera.PixelRect()) << what;
                    continue;
                }
                EXPECT_EQ(shownBit, shown) << what;
                if (shownBit && shown) {
                    ++shownCount;
                    ExpectRectNear(Rect::MinMax(four.x0[lane], four.y0[lane], four.x1[lane], four.y1[lane]), screen, what);
                }
            }
        }
        // Guards against a pass in which both sides agree only because nothing is in view.
        EXPECT_GT(shownCount, 10) << "the grid must put boxes in view";
    }
}
#endif

TEST_F(CullProjectorTest, BlendedItemsSortByDistanceFromTheEyeOrAlongAnOrthographicView) {
    const CullProjector eye = ViewOf(MakeCamera(false));
    const CullProjector flat = ViewOf(MakeCamera(true));
    const struct {
        Vector3 p;
        float fromEye;
        float alongView;
    } cases[] = {
        {{0, 0, 0}, 10.0f, 10.0f},
        {{3, 4, -10}, 5.0f, 0.0f},
        {{6, 0, -2}, 10.0f, 8.0f},
        {{0, 0, -14}, 4.0f, -4.0f},
    };
    // For (6, 0, -2) the offset from the eye is (6, 0, 8): its length is 10, while its part along
    // the view is 8. The orthographic value keeps its sign, so a point 4 behind gives -4.
    for (const auto& c : cases) {
        EXPECT_NEAR(eye.SortDistance(c.p), c.fromEye, 1e-4f);
        EXPECT_NEAR(flat.SortDistance(c.p), c.alongView, 1e-4f);
    }
}

TEST_F(CullProjectorTest, ClipRectanglesAreCutToTheViewAndHideWhatTheyDoNotMeet) {
    Camera& camera = MakeCamera(false);
    // Has to come before ViewOf, which reads the camera as it stands.
    camera.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});  // x from 480 to 960
    const CullProjector view = ViewOf(camera);
    const struct {
        Rect clip;
        Rect onView;
        Rect item;
        bool meets;
    } cases[] = {
        {{400, 100, 400, 400}, {480, 100, 320, 400}, {500, 200, 10, 10}, true},
        {{400, 100, 400, 400}, {480, 100, 320, 400}, {810, 200, 10, 10}, false},  // beside the cut clip
        {{0, 0, 100, 640}, {480, 0, 0, 0}, {0, 0, 960, 640}, false},              // in the other half
        {{900, 600, 200, 200}, {900, 600, 60, 40}, {950, 630, 5, 5}, true},
    };
    for (const auto& c : cases) {
        // A clip from x = 400 to 800 loses what lies left of 480 and keeps a width of 320.
        const Rect onView = view.ClipOnView(c.clip);
        // One zero side is enough to make the clip empty, and where an empty one sits is left
        // open.
        EXPECT_EQ(onView.width == 0.0f || onView.height == 0.0f, c.onView.width == 0.0f);
        if (c.onView.width > 0.0f) {
            EXPECT_EQ(onView, c.onView);
        }
        // The item is tested against the cut clip. In the third case it covers the whole screen
        // and still does not meet, because the clip is empty.
        EXPECT_EQ(CullProjector::MeetsClip(onView, c.item), c.meets);
    }
}

}  // namespace
}  // namespace engine
