/*
 * Pins down how a camera maps between world, viewport and screen, first with points worked out by
 * hand and then by comparing one path with another. The fixture gives each test a fresh world with
 * a 960 x 640 screen, so the aspect is 1.5 unless a test changes it. MakeCamera places a camera
 * there, and the tests then adjust its lens or viewport before converting points. The later tests
 * hold the inverse conversions, the drawing matrices and the picking rays to the forward mapping,
 * so a change to one of them has to keep the others in step.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Pixels, viewport fractions and world units share this tolerance; tests that chain several
// conversions pass a wider one.
constexpr float kEps = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        world.GetTime().UseManualSource();
        world.Service<RenderDevice>().SetScreenSize(960, 640);
    }

    // The world owns the object, so the reference stays good for the test. Calling this again adds
    // a camera and leaves the earlier ones in place, all without a tag, which the test of Main
    // relies on.
    Camera& MakeCamera(Vector3 position, Vector3 euler = {}, bool orthographic = false) {
        Object& o = world.CreateObject("Camera");
        o.GetTransform().SetPosition(position);
        o.GetTransform().SetEulerAngles(euler);
        Camera& c = o.AddComponent<Camera>();
        c.SetOrthographic(orthographic);
        return c;
    }

    World world;
};

TEST_F(CameraTest, PerspectiveMapsKnownPointsWithTheOriginAtTheBottomLeft) {
    Camera& cam = MakeCamera({0, 0, 0});
    cam.SetFieldOfView(90.0f);  // at distance 10 the view is 20 high and 30 wide (aspect 1.5)
    ExpectNear(cam.WorldToScreenPoint({0, 0, 10}), {480, 320, 10});
    // Half of 30 by 20 is 15 by 10, so this point is the top right corner of the view. The third
    // component comes through as the distance, not as a depth between 0 and 1.
    ExpectNear(cam.WorldToScreenPoint({15, 10, 10}), {960, 640, 10});
    ExpectNear(cam.WorldToScreenPoint({-15, -10, 10}), {0, 0, 10});
    // 7.5 of 15 is half way from the centre to the right edge, giving 0.75; -5 of 10 is half way
    // down, giving 0.25.
    ExpectNear(cam.WorldToViewportPoint({7.5f, -5, 10}), {0.75f, 0.25f, 10});
    // Farther away the same offset shrinks towards the centre.
    EXPECT_NEAR(cam.WorldToScreenPoint({15, 0, 20}).x, 720.0f, kEps);
}

TEST_F(CameraTest, OrthographicIgnoresDistanceAndUsesTheSizeAsHalfHeight) {
    Camera& cam = MakeCamera({1, 2, -5}, {}, true);
    cam.SetOrthographicSize(5.0f);
    for (const float z : {1.0f, 10.0f, 100.0f}) {
        // Half the height is 5 and half the width 5 x 1.5 = 7.5, so this offset from the camera is
        // the top right corner at every distance.
        ExpectNear(cam.WorldToViewportPoint({1 + 7.5f, 2 + 5, -5 + z}), {1, 1, z});
        ExpectNear(cam.WorldToScreenPoint({1, 2, -5 + z}), {480, 320, z});
    }
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.5f);
}

TEST_F(CameraTest, ViewportRectPlacesTheCameraInPartOfTheScreen) {
    Camera& cam = MakeCamera({0, 0, 0}, {}, true);
    cam.SetViewportRect({0.5f, 0.25f, 0.5f, 0.5f});
    // 0.5 x 960 = 480 and 0.25 x 640 = 160 for the corner, then 480 by 320 for the size. These
    // fractions are exact in binary, so plain equality works.
    EXPECT_EQ(cam.PixelRect(), (Rect{480, 160, 480, 320}));
    EXPECT_EQ(cam.PixelWidth(), 480);
    EXPECT_EQ(cam.PixelHeight(), 320);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.5f);
    // The camera's centre lands in the middle of its own rectangle: 480 + 240 and 160 + 160.
    ExpectNear(cam.WorldToScreenPoint({0, 0, 1}), {720, 320, 1});
    ExpectNear(cam.ScreenToViewportPoint({480, 160, 3}), {0, 0, 3});

    // A rectangle reaching past the screen is clipped to it.
    cam.SetViewportRect({0.75f, -0.5f, 0.5f, 1.0f});
    // Unclipped, x would run from 720 to 1200 and y from -320 to 320. Cutting at 960 and at 0
    // leaves 240 by 320.
    EXPECT_EQ(cam.PixelRect(), (Rect{720, 0, 240, 320}));

    // The aspect follows the screen until it is set.
    cam.SetViewportRect({0, 0, 1, 1});
    cam.SetAspect(2.0f);
    EXPECT_FLOAT_EQ(cam.Aspect(), 2.0f);
    // A set aspect overrides the screen, so without this call the new screen size below would
    // still give 2.
    cam.ResetAspect();
    world.Service<RenderDevice>().SetScreenSize(800, 800);
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.0f);
}

TEST_F(CameraTest, ConversionsRoundTrip) {
    struct Setup {
        const char* name;
        Vector3 position;
        Vector3 euler;
        bool orthographic;
        Rect viewport;
    };
    const std::vector<Setup> setups = {
        {"perspective at origin", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
        {"perspective turned and moved", {3, 4, -20}, {20, -35, 10}, false, {0, 0, 1, 1}},
        {"perspective in a corner viewport", {0, 5, -10}, {15, 0, 0}, false, {0.1f, 0.6f, 0.3f, 0.4f}},
        {"orthographic turned", {-2, 1, 0}, {0, 90, 0}, true, {0, 0, 1, 1}},
        {"orthographic in half the screen", {0, 0, -5}, {0, 0, 30}, true, {0, 0, 0.5f, 1}},
    };
    const std::vector<Vector3> points = {{0, 0, 5}, {2, -1, 12}, {-3, 4, 30}, {10, 2, 7}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        Camera& cam = MakeCamera(s.position, s.euler, s.orthographic);
        cam.SetViewportRect(s.viewport);
        // Inside this loop the name world means the point and hides the fixture's World, so
        // MakeCamera is called outside it.
        for (const Vector3 local : points) {
            // Points given relative to the camera's view, so each lies in front of it.
            const Vector3 world = cam.GetTransform().TransformPoint(local);
            // The distance in z is what makes the way back possible; x and y alone would fix only
            // a ray.
            const Vector3 screen = cam.WorldToScreenPoint(world);
            ExpectNear(cam.ScreenToWorldPoint(screen), world, 2e-3f);
            const Vector3 viewport = cam.WorldToViewportPoint(world);
            ExpectNear(cam.ViewportToWorldPoint(viewport), world, 2e-3f);
            ExpectNear(cam.ViewportToScreenPoint(viewport), screen);
            EXPECT_NEAR(screen.z, local.z, kEps);  // z is the distance along the view
        }
    }
}

TEST_F(CameraTest, DrawingMatricesAgreeWithTheConversions) {
    // The GPU path (projection x view) must put a point where WorldToViewportPoint says, or screens
    // would hit-test buttons in one place and draw them in another.
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = MakeCamera({1, 2, -8}, {10, 25, 5}, ortho);
        // The view matrix stands on the right because it is applied to the point first.
        const Matrix4x4 clip = cam.ProjectionMatrix() * cam.WorldToCameraMatrix();
        for (const Vector3 local : {Vector3{0, 0, 4}, Vector3{1.5f, -2, 9}, Vector3{-3, 1, 20}}) {
            const Vector3 world = cam.GetTransform().TransformPoint(local);
            const Vector3 ndc = clip.MultiplyPoint(world);
            const Vector3 viewport = cam.WorldToViewportPoint(world);
            // The projection yields -1 to 1 across the view, while the viewport runs from 0 to 1:
            // 0.5 becomes 0.75.
            EXPECT_NEAR(ndc.x * 0.5f + 0.5f, viewport.x, kEps);
            EXPECT_NEAR(ndc.y * 0.5f + 0.5f, viewport.y, kEps);
            EXPECT_GT(ndc.z, -1.0f);  // between the clip planes
            EXPECT_LT(ndc.z, 1.0f);
        }
    }
}

TEST_F(CameraTest, ScreenPointToRayStartsAtTheNearPlaneAndPassesThroughThePoint) {
    for (const bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera& cam = MakeCamera({0, 1, -10}, {0, 30, 0}, ortho);
        cam.SetNearClipPlane(0.5f);
        const Vector3 target = cam.GetTransform().TransformPoint({2, -1, 15});
        const Vector3 screen = cam.WorldToScreenPoint(target);
        // Only x and y go in, so the ray cannot know how far away the target was.
        const Ray ray = cam.ScreenPointToRay({screen.x, screen.y});
        EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, kEps);
        EXPECT_NEAR(cam.GetTransform().InverseTransformPoint(ray.origin).z, 0.5f, kEps);
        // With a direction of length 1, this dot product is the distance along the ray to the
        // point nearest the target. That point equals the target only if the ray passes through
        // it.
        const float along = Vector3::Dot(target - ray.origin, ray.direction);
        ExpectNear(ray.GetPoint(along), target, 2e-3f);
    }
}

TEST_F(CameraTest, PointsOnTheCameraPlaneStayFinite) {
    Camera& cam = MakeCamera({0, 0, 0});
    // The depth is 0 here, so an unguarded perspective divide would give infinity or NaN.
    const Vector3 v = cam.WorldToViewportPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    world.Service<RenderDevice>().SetScreenSize(0, 0);  // a minimised window
    // The pixel rectangle has no width or height to divide by.
    const Vector3 s = cam.ScreenToViewportPoint({10, 10, 1});
    EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
    EXPECT_FLOAT_EQ(cam.Aspect(), 1.0f);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera& untagged = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& disabled = MakeCamera({0, 0, 0});
    disabled.GetObject().SetTag("MainCamera");
    // Tagged but switched off, and created before the camera that wins below, so the search has to
    // pass over it and not stop there.
    disabled.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& main = MakeCamera({0, 0, 0});
    main.GetObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), &main);
    // The component itself stays enabled; an inactive object is enough to rule its camera out.
    main.GetObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)untagged;
}

}  // namespace
}  // namespace engine
