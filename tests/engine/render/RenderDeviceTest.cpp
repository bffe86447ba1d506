/*
 * Checks what the render device decides to draw, in which order and where on the screen, with no
 * window or graphics backend. Each test places cameras and renderers in a world, changes them, and
 * calls Step, which produces the frame. The outcome is then read from the per-camera records
 * (LastFrame, FindDrawn) or from the draw list meant for a backend. These describe the latest
 * step, so a value needed for comparison with a later frame is copied before stepping again.
 */
#include "engine/render/RenderDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/platform/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureGenerator.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/render/DrawList.h"

namespace engine {
namespace {

// Gives the names in drawing order, so one comparison covers both which objects were drawn and
// their sequence.
std::vector<std::string> Names(const RenderDevice::CameraRecord& camera) {
    std::vector<std::string> out;
    for (const auto& item : camera.items) out.emplace_back(item.ObjectName());
    return out;
}

class RenderDeviceTest : public ::testing::Test {
protected:
    RenderDeviceTest() {
        world.GetTime().UseManualSource();
        // The size is fixed because screen rectangles depend on it; the clip test's numbers assume
        // a width of 960 and a height of 640.
        device().SetScreenSize(960, 640);
        texture = TextureGenerator::Solid(8, 8, Color::White());
    }

    RenderDevice& device() { return world.Service<RenderDevice>(); }

    // Every camera stands at z = -10 looking along +z, so an object's distance ahead is its z plus
    // 10. The mask has one bit per layer, and by default all are set.
    Camera& MakeCamera(const std::string& name, float depth, std::uint32_t mask = Camera::kEverything) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition({0, 0, -10});
        Camera& c = o.AddComponent<Camera>();
        c.SetDepth(depth);
        c.SetCullingMask(mask);
        return c;
    }

    // The box is one unit wide and centred on its position, so its corners lie 0.5 away on each
    // axis.
    MeshRenderer& MakeBox(const std::string& name, Vector3 position, int layer = 0) {
        Object& o = world.CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(position);
        return o.AddComponent<MeshRenderer>(PrimitiveType::Box);
    }

    // The sorting layer and order only affect the drawing sequence. They are separate from the
    // object's layer, which camera masks test.
    SpriteRenderer& MakeSprite(const std::string& name, Vector3 position, int sortingLayer = 0, int order = 0) {
        Object& o = world.CreateObject(name);
        o.GetTransform().SetPosition(position);
        SpriteRenderer& s = o.AddComponent<SpriteRenderer>(Sprite::FromTexture(texture));
        s.SetSortingLayerID(sortingLayer);
        s.SetSortingOrder(order);
        return s;
    }

    World world;
    std::shared_ptr<Texture> texture;
};

TEST_F(RenderDeviceTest, CamerasDrawByDepthAndOnlyTheLayersOfTheirMask) {
    MakeCamera("Ui", 100.0f, 1u << 5);
    MakeCamera("Main", -1.0f, ~(1u << 5));
    MakeCamera("Overlay", 3.0f, 1u << 31);
    MakeBox("Car", {0, 0, 0}, 0);
    MakeBox("Button", {1, 0, 0}, 5);
    // Where shift counts wrap at 32, as on x86, 1u << 40 would turn into bit 8, which Main's mask
    // has set, and the box would appear there.
    MakeBox("Weird", {2, 0, 0}, 40);  // no camera can draw a layer beyond 31
    world.Step();

    const auto& frame = device().LastFrame();
    ASSERT_EQ(frame.size(), 3u);
    EXPECT_EQ(frame[0].CameraName(), "Main");
    EXPECT_EQ(frame[1].CameraName(), "Overlay");
    EXPECT_EQ(frame[2].CameraName(), "Ui");
    EXPECT_EQ(Names(frame[0]), std::vector<std::string>{"Car"});
    // A camera that sees nothing keeps its place in the frame with an empty list, so the frame's
    // size equals the number of cameras.
    EXPECT_TRUE(frame[1].items.empty());
    EXPECT_EQ(Names(frame[2]), std::vector<std::string>{"Button"});
}

TEST_F(RenderDeviceTest, OnlyActiveEnabledRenderersInsideTheViewAreDrawn) {
    MakeCamera("Main", 0.0f);
    MakeBox("Visible", {0, 0, 0});
    MakeBox("Behind", {0, 0, -20});
    MakeBox("FarLeft", {-200, 0, 0});
    MakeBox("Disabled", {0, 1, 0}).SetEnabled(false);
    MakeBox("Inactive", {0, -1, 0}).GetObject().SetActive(false);
    MeshRenderer& gone = MakeBox("Destroyed", {1, 1, 0});
    world.DestroyImmediate(gone.GetObject());
    // Switching a renderer off and on before the step must leave it drawn exactly once.
    MeshRenderer& toggled = MakeBox("Toggled", {-1, 1, 0});
    toggled.SetEnabled(false);
    toggled.SetEnabled(true);
    world.Step();

    ASSERT_EQ(device().LastFrame().size(), 1u);
    EXPECT_EQ(Names(device().LastFrame()[0]), (std::vector<std::string>{"Visible", "Toggled"}));
}

TEST_F(RenderDeviceTest, RecordsTheScreenRectangleAndTint) {
    Camera& cam = MakeCamera("Main", 0.0f);
    MeshRenderer& box = MakeBox("Box", {2, 1, 0});
    box.GetMaterial().color = Color::Red();
    world.Step();

    const RenderDevice::DrawRecord* item = device().FindDrawn("Box");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->color, Color::Red());
    EXPECT_EQ(item->kind, RendererKind::Mesh);
    EXPECT_FALSE(item->blended);
    // Up and right of the view's centre, the box's lower-left extreme is a far corner, its upper-right one
    // a near corner; the rectangle is exactly the span of the projected corners.
    const Vector3 centre = cam.WorldToScreenPoint({2, 1, 0});
    EXPECT_TRUE(item->screenRect.Contains({centre.x, centre.y}));
    // Farther points project closer to the view's centre. The left edge thus comes from the far
    // corner, 1.5 / 10.5 = 0.14 against 1.5 / 9.5 = 0.16 for the near one, while on the right the
    // near corner reaches further out.
    const Vector3 low = cam.WorldToScreenPoint({1.5f, 0.5f, 0.5f});
    const Vector3 high = cam.WorldToScreenPoint({2.5f, 1.5f, -0.5f});
    EXPECT_NEAR(item->screenRect.x, low.x, 0.01f);
    EXPECT_NEAR(item->screenRect.y, low.y, 0.01f);
    EXPECT_NEAR(item->screenRect.XMax(), high.x, 0.01f);
    EXPECT_NEAR(item->screenRect.YMax(), high.y, 0.01f);
    // The second argument restricts the search to one camera, and a camera that does not exist
    // finds nothing.
    EXPECT_EQ(device().FindDrawn("Box", "Other"), nullptr);
}

TEST_F(RenderDeviceTest, OpaqueFirstThenBlendedByLayerOrderAndDistance) {
    MakeCamera("Main", 0.0f);
    MakeSprite("NearOrder0", {0, 0, 1});
    MakeSprite("FarOrder0", {0, 0, 5});
    MakeSprite("NearOrder1", {0, 0, 0}, 0, 1);
    MakeSprite("FarLayer1", {0, 0, 8}, 1, -5);
    MakeSprite("FarLayerMinus1", {0, 0, 9}, -1, 10);
    MeshRenderer& glass = MakeBox("Glass", {0, 0, 3});
    glass.GetMaterial().transparent = true;
    MakeBox("Wall", {0, 0, 20});
    world.Step();

    ASSERT_EQ(device().LastFrame().size(), 1u);
    // Wall is opaque and so comes first, though it is farthest. Blended items go by sorting layer,
    // then by order, then from far to near: in layer 0 with order 0 the distances are 15, 13 and
    // 11, which puts Glass between the two sprites. FarLayerMinus1 precedes them despite its order
    // of 10, because the layer weighs more.
    EXPECT_EQ(Names(device().LastFrame()[0]),
              (std::vector<std::string>{"Wall", "FarLayerMinus1", "FarOrder0", "Glass", "NearOrder0", "NearOrder1",
                                        "FarLayer1"}));
}

TEST_F(RenderDeviceTest, EqualCamerasAndEqualBlendedItemsKeepTheirCreationOrder) {
    // A screen's sprites often tie on layer, order and distance, and overlays share a depth: ties draw in
    // the order they were made, however many there are (enough here for the sort to partition).
    const float depths[] = {5.0f, 1.0f, 5.0f, 1.0f, 5.0f};
    for (int i = 0; i < 5; ++i) {
        MakeCamera("Camera" + std::to_string(i), depths[i], 1u << 3);
    }
    std::vector<std::string> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back("Sprite" + std::to_string(i));
        MakeSprite(made.back(), {0, 0, 2}).GetObject().SetLayer(3);
    }
    // Made last but drawn first, which shows that the sort really ran and the names below are not
    // merely in creation order.
    MakeSprite("Behind", {0, 0, 2}, -1).GetObject().SetLayer(3);
    world.Step();

    const auto& frame = device().LastFrame();
    ASSERT_EQ(frame.size(), 5u);
    // Cameras 1 and 3 share depth 1 and come first; 0, 2 and 4 share depth 5. Within each group
    // creation order holds.
    const std::vector<std::string> cameras = {"Camera1", "Camera3", "Camera0", "Camera2", "Camera4"};
    for (std::size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i].CameraName(), cameras[i]);
    }
    std::vector<std::string> expected = {"Behind"};
    expected.insert(expected.end(), made.begin(), made.end());
    EXPECT_EQ(Names(frame[0]), expected);
}

TEST_F(RenderDeviceTest, CopiesShareAMaterialUntilOneAsksForItsOwn) {
    MakeCamera("Main", 0.0f);
    MeshRenderer& original = MakeBox("Original", {0, 0, 0});
    original.GetMaterial().color = Color::Blue();
    Object& copy = world.Instantiate(original.GetObject());
    copy.SetName("Copy");
    // Asking the copy for its material must give it one of its own. If both still shared one, this
    // line would turn the original green as well.
    copy.GetComponent<MeshRenderer>()->GetMaterial().color = Color::Green();
    world.Step();

    ASSERT_NE(device().FindDrawn("Original"), nullptr);
    ASSERT_NE(device().FindDrawn("Copy"), nullptr);
    EXPECT_EQ(device().FindDrawn("Original")->color, Color::Blue());
    EXPECT_EQ(device().FindDrawn("Copy")->color, Color::Green());
}

TEST_F(RenderDeviceTest, HeadlessScreenshotsAreRefusedButAnswered) {
    MakeCamera("Main", 0.0f);
    LogCapture log;
    bool answered = false;
    // The callback captures locals by reference, so it has to run before the test ends; it is
    // answered within the next step. Without a backend it receives an empty image, so a caller
    // waiting for the reply is not left hanging.
    device().RequestScreenshot([&](const Image& image) {
        answered = true;
        EXPECT_TRUE(image.IsEmpty());
    });
    world.Step();
    EXPECT_TRUE(answered);
    EXPECT_TRUE(device().IsHeadless());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "screenshot was not taken"));
}

TEST_F(RenderDeviceTest, ClipRectanglesAreReportedWithinTheCameraAndWhollyClippedRenderersAreNotDrawn) {
    Camera& cam = MakeCamera("Main", 0.0f);
    cam.SetViewportRect({0.5f, 0.0f, 0.5f, 1.0f});  // the right half of the screen: x from 480 to 960
    MeshRenderer& inside = MakeBox("Inside", {0, 0, 0});
    MeshRenderer& outside = MakeBox("Outside", {0, 0, 0});
    MeshRenderer& free = MakeBox("Free", {0, 0, 0});
    inside.SetClipRect({400, 100, 400, 400});
    // All three boxes stand at the same spot, so only their clip rectangles can make a difference
    // between them.
    outside.SetClipRect({0, 0, 100, 640});  // in the left half, where this camera draws nothing
    Object& copy = world.Instantiate(inside.GetObject());
    copy.SetName("Copy");
    world.Step();

    const RenderDevice::DrawRecord* item = device().FindDrawn("Inside");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->clipRect.has_value());
    // The clip spans x 400 to 800 and the camera starts at 480, which leaves 480 to 800, a width
    // of 320. Vertically 100 to 500 already fits in the screen's 640.
    EXPECT_EQ(*item->clipRect, (Rect{480, 100, 320, 400}));
    ASSERT_NE(device().FindDrawn("Copy"), nullptr);
    EXPECT_EQ(device().FindDrawn("Copy")->clipRect, item->clipRect);
    EXPECT_EQ(device().FindDrawn("Outside"), nullptr);
    ASSERT_NE(device().FindDrawn("Free"), nullptr);
    // Having no clip is reported as an absent value, not as a rectangle the size of the view.
    EXPECT_FALSE(device().FindDrawn("Free")->clipRect.has_value());

    // A clip rectangle beside the box's screen rectangle hides it; cleared, it is drawn unclipped again.
    const Rect box = item->screenRect;
    // Starts one pixel to the right of the box, so the two rectangles do not overlap. The box's
    // own rectangle was copied beforehand, because the coming step makes a new frame.
    free.SetClipRect({box.XMax() + 1.0f, box.y, 50, box.height});
    outside.ClearClipRect();
    world.Step();
    EXPECT_EQ(device().FindDrawn("Free"), nullptr);
    ASSERT_NE(device().FindDrawn("Outside"), nullptr);
    EXPECT_FALSE(device().FindDrawn("Outside")->clipRect.has_value());
}

TEST_F(RenderDeviceTest, EachCameraCullsWhatIsBehindItBeyondItsFarPlaneOrAside) {
    Camera& shortSight = MakeCamera("Short", 0.0f);
    // Measured from z = -10, this far plane stands at z = 20 and the other camera's at z = 190.
    shortSight.SetFarClipPlane(30.0f);
    MakeCamera("Long", 1.0f).SetFarClipPlane(200.0f);
    // The cameras stand at z = -10 looking along +z.
    MakeBox("Ahead", {0, 0, 0});
    MakeBox("Behind", {0, 0, -15});
    MakeBox("AcrossTheShortFarPlane", {0, 0, 20});  // from 19.5 to 20.5, the far plane at 20
    MakeBox("BeyondTheShortFarPlane", {0, 0, 60});
    MakeBox("BeyondBoth", {0, 0, 300});
    // At 70 units ahead this box is well within Long's range, so only the side of the view can
    // exclude it there. The same goes for Above, 40 units up at 40 ahead.
    MakeBox("Aside", {80, 0, 60});
    MakeBox("Above", {0, 40, 30});
    world.Step();

    const auto& frame = device().LastFrame();
    ASSERT_EQ(frame.size(), 2u);
    // A box cut by the far plane is still drawn; only one wholly beyond it is dropped.
    EXPECT_EQ(Names(frame[0]), (std::vector<std::string>{"Ahead", "AcrossTheShortFarPlane"}));
    EXPECT_EQ(Names(frame[1]), (std::vector<std::string>{"Ahead", "AcrossTheShortFarPlane", "BeyondTheShortFarPlane"}));
    // The draw list carries exactly the drawn renderers' commands.
    const render::FrameDrawList& list = device().LastDrawList();
    ASSERT_EQ(list.passes.size(), 2u);
    EXPECT_EQ(list.passes[0].commands.size(), 2u);
    EXPECT_EQ(list.passes[1].commands.size(), 3u);
}

// Boxes reaching behind the eye cannot be projected corner by corner: one still in view covers the whole
// view, one wholly behind a side plane is culled all the same. An orthographic camera culls by its near
// and far planes too.
TEST_F(RenderDeviceTest, BoxesAcrossTheEyeAreCulledByTheSidePlanesAndOrthographicOnesByDepth) {
    Camera& eye = MakeCamera("Eye", 0.0f);  // at z = -10 looking along +z
    eye.SetFarClipPlane(100.0f);
    Camera& flat = MakeCamera("Flat", 1.0f);
    flat.SetOrthographic(true);
    flat.SetOrthographicSize(5.0f);
    flat.SetNearClipPlane(0.3f);
    // With the camera at z = -10 the near plane lies at z = -9.7 and the far plane at z = 30. The
    // box centred at -9.8 reaches from -10.3 to -9.3, so it straddles the near plane and stays
    // visible.
    flat.SetFarClipPlane(40.0f);
    struct Case {
        const char* name;
        Vector3 position;
        Vector3 scale;
        bool seenByEye;
        bool seenByFlat;
    };
    const Case cases[] = {
        {"GroundUnderfoot", {0, -2, -10}, {40, 1, 40}, true, true},    // from z = -30 to 10, under both
        {"WallFarRight", {200, 0, -10}, {1, 1, 40}, false, false},     // across the eye, right of the view
        {"BeamHighAbove", {0, 300, -10}, {1, 1, 40}, false, false},    // across the eye, over the view
        {"BehindBoth", {0, 0, -16}, {1, 1, 1}, false, false},
        {"AheadOfBoth", {0, 0, 5}, {1, 1, 1}, true, true},
        {"BeyondTheFlatFarPlane", {0, 0, 40}, {1, 1, 1}, true, false},  // flat sees up to z = 30
        {"AcrossTheFlatNearPlane", {0, 0, -9.8f}, {1, 1, 1}, true, true},
    };
    // The boxes are one unit in size, so the scale is also the size: a z scale of 40 around z =
    // -10 reaches from -30 to 10.
    for (const Case& c : cases) {
        MakeBox(c.name, c.position).GetObject().GetTransform().SetLocalScale(c.scale);
    }
    world.Step();

    for (const Case& c : cases) {
        EXPECT_EQ(device().FindDrawn(c.name, "Eye") != nullptr, c.seenByEye) << c.name;
        EXPECT_EQ(device().FindDrawn(c.name, "Flat") != nullptr, c.seenByFlat) << c.name;
    }
    const RenderDevice::DrawRecord* ground = device().FindDrawn("GroundUnderfoot", "Eye");
    ASSERT_NE(ground, nullptr);
    // Points behind the eye have no meaningful projection, so the record falls back to the
    // camera's whole pixel rectangle.
    EXPECT_EQ(ground->screenRect, eye.PixelRect());
}

// Many boxes, some out of view, some disabled, some on another layer: the drawn ones keep their order and
// each record carries its own box's rectangle.
TEST_F(RenderDeviceTest, ManyBoxesKeepTheirOrderAndTheirOwnRectangles) {
    Camera& cam = MakeCamera("Main", 0.0f, ~(1u << 3));
    std::vector<std::string> expected;
    for (int i = 0; i < 23; ++i) {
        const std::string name = "Box" + std::to_string(i);
        // The three reasons for not being drawn repeat every 3, 7 and 5 boxes and overlap at
        // times: box 19 is behind, disabled and on the masked layer at once. Eleven boxes remain:
        // 0, 2, 3, 6, 8, 11, 15, 17, 18, 20 and 21.
        const bool behind = i % 3 == 1;
        const bool hidden = i % 7 == 5;
        const int layer = i % 5 == 4 ? 3 : 0;
        MeshRenderer& box = MakeBox(name, {static_cast<float>(i % 6) - 2.5f, static_cast<float>(i / 6) - 1.5f,
                                           behind ? -20.0f : 5.0f}, layer);
        box.SetEnabled(!hidden);
        if (!behind && !hidden && layer == 0) {
            expected.push_back(name);
        }
    }
    world.Step();

    // Asserted before the loop, so that each record examined there is known to be a visible box in
    // front of the camera.
    ASSERT_EQ(Names(device().LastFrame()[0]), expected);
    // Each rectangle is the span of its own unit box's eight projected corners.
    for (const RenderDevice::DrawRecord& item : device().LastFrame()[0].items) {
        const Vector3 p = item.object.Get()->GetTransform().Position();
        // The minimum starts at the largest float and the maximum at its negative, so the first
        // corner replaces both.
        float x0 = std::numeric_limits<float>::max();
        float y0 = x0;
        float x1 = -x0;
        float y1 = -x0;
        for (int k = 0; k < 8; ++k) {
            // The three low bits of k choose the side on x, y and z: k = 5 is binary 101 and gives
            // (+0.5, -0.5, +0.5). Counting from 0 to 7 visits each corner once.
            const Vector3 s = cam.WorldToScreenPoint(
                p + Vector3{(k & 1) != 0 ? 0.5f : -0.5f, (k & 2) != 0 ? 0.5f : -0.5f, (k & 4) != 0 ? 0.5f : -0.5f});
            x0 = std::min(x0, s.x);
            y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x);
            y1 = std::max(y1, s.y);
        }
        EXPECT_NEAR(item.screenRect.x, x0, 0.01f) << item.ObjectName();
        EXPECT_NEAR(item.screenRect.y, y0, 0.01f) << item.ObjectName();
        EXPECT_NEAR(item.screenRect.XMax(), x1, 0.01f) << item.ObjectName();
        EXPECT_NEAR(item.screenRect.YMax(), y1, 0.01f) << item.ObjectName();
    }
}

TEST_F(RenderDeviceTest, CachedBoundsFollowTheTransformAndTheMesh) {
    MakeCamera("Main", 0.0f);
    MeshRenderer& box = MakeBox("Box", {0, 0, 0});
    world.Step();
    // Copies the rectangle rather than keeping the record, since later steps produce new frames.
    const Rect before = device().FindDrawn("Box")->screenRect;
    // A parent's move moves the child's box; so does a new mesh.
    Object& parent = world.CreateObject("Parent");
    box.GetObject().SetParent(&parent, true);
    // The box itself is not touched, so bounds refreshed only on its own changes would leave it
    // drawn at the old place.
    parent.GetTransform().SetPosition({-100, 0, 0});
    world.Step();
    EXPECT_EQ(device().FindDrawn("Box"), nullptr);  // out of view with its parent
    parent.GetTransform().SetPosition({0, 0, 0});
    world.Step();
    ASSERT_NE(device().FindDrawn("Box"), nullptr);
    EXPECT_EQ(device().FindDrawn("Box")->screenRect, before);
    box.SetPrimitive(PrimitiveType::Plane);  // 10 x 10 units: a much wider rectangle
    world.Step();
    // The plane's near edge is 10 wide at 5 units ahead, against 1 wide at 9.5 for the box. Only
    // the width is compared, because a camera at the plane's own height sees it edge on.
    EXPECT_GT(device().FindDrawn("Box")->screenRect.width, before.width * 3.0f);
    EXPECT_EQ(box.WorldBounds(), box.GetBounds());
}

TEST_F(RenderDeviceTest, FogIsPassedPerCameraWithItsBackgroundColour) {
    Camera& fogged = MakeCamera("Fogged", 0.0f);
    fogged.SetFog(20.0f, 80.0f);
    fogged.SetBackgroundColor(Color::Green());
    Camera& clear = MakeCamera("Clear", 1.0f);
    clear.SetFog(50.0f, 10.0f);  // end not beyond start: no fog
    Camera& broken = MakeCamera("Broken", 2.0f);
    // Comparisons with NaN are false, so a check that merely refused an end at or before the start
    // would let this range through.
    broken.SetFog(std::numeric_limits<float>::quiet_NaN(), 10.0f);
    MakeBox("Box", {0, 0, 0});
    world.Step();

    const render::FrameDrawList& list = device().LastDrawList();
    // The passes follow camera depth 0, 1, 2, so their indices match Fogged, Clear and Broken.
    ASSERT_EQ(list.passes.size(), 3u);
    EXPECT_TRUE(list.passes[0].fog);
    EXPECT_EQ(list.passes[0].fogStart, 20.0f);
    EXPECT_EQ(list.passes[0].fogEnd, 80.0f);
    EXPECT_EQ(list.passes[0].background, Color::Green());
    EXPECT_FALSE(list.passes[1].fog);
    EXPECT_FALSE(list.passes[2].fog);
    EXPECT_FALSE(broken.HasFog());
}

TEST_F(RenderDeviceTest, RemovingRenderersKeepsTheOthersInOrder) {
    MakeCamera("Main", 0.0f);
    std::vector<SpriteRenderer*> sprites;
    for (int i = 0; i < 6; ++i) {
        // All sprites share place, sorting layer and order, so the order drawn is purely that of
        // the device's own list.
        sprites.push_back(&MakeSprite("S" + std::to_string(i), {0, 0, 0}));
    }
    world.Step();
    sprites[1]->SetEnabled(false);
    world.DestroyImmediate(sprites[3]->GetObject());
    sprites[4]->GetObject().SetActive(false);
    sprites[4]->GetObject().SetActive(true);  // back, at the end of the list
    world.Step();
    // S1 is disabled and S3 destroyed, and the rest close up without being reordered. S4 left the
    // list when deactivated and rejoined behind S5.
    EXPECT_EQ(Names(device().LastFrame()[0]), (std::vector<std::string>{"S0", "S2", "S5", "S4"}));
    // Enabling counts as joining anew: S1 goes to the end instead of its old place between S0 and
    // S2.
    sprites[1]->SetEnabled(true);
    world.DestroyImmediate(*world.Find("S0"));
    world.Step();
    EXPECT_EQ(Names(device().LastFrame()[0]), (std::vector<std::string>{"S2", "S5", "S4", "S1"}));
}

}  // namespace
}  // namespace engine
