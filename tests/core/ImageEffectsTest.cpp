/*
 * Checks two camera effects, motion blur and depth of field, together with the helper that makes
 * their materials and full-screen quads. Neither effect is supported on this render device, so the
 * tests check that images pass through unchanged, and then check the matrices, pass lists and
 * focus parameters, which are computed all the same. Each effect is added to the object holding
 * the camera, and motion blur needs a world step before its matrices can be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "core/DepthOfField.h"
#include "core/ImageEffectsHelper.h"
#include "core/MotionBlur.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

using XOL::ImageEffects::EffectMaterial;
using XOL::ImageEffects::EffectShader;
using XOL::ImageEffects::Helper;

// The 4 x 2 image has 32 bytes valued 0, 7, 14 up to 217. None wraps past 255, so all bytes differ
// and a shifted row or swapped channel cannot go unnoticed.
engine::Image Checker() {
    engine::Image image(4, 2);
    auto p = image.Pixels();
    for (std::size_t i = 0; i < p.size(); ++i) {
        p[i] = static_cast<std::uint8_t>(i * 7);
    }
    return image;
}

bool SamePixels(const engine::Image& a, const engine::Image& b) {
    // The sizes are compared first because std::equal takes no end for b and would read past a
    // smaller image.
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin());
}

class ImageEffectsTest : public ::testing::Test {
protected:
    ImageEffectsTest() { world.GetTime().UseManualSource(); }

    engine::Camera& MakeCamera() {
        engine::Object& o = world.CreateObject("Main Camera");
        return o.AddComponent<engine::Camera>();
    }

    engine::World world;
};

TEST_F(ImageEffectsTest, MotionBlurIsUnsupportedHereAndPassesTheImageThrough) {
    engine::Camera& camera = MakeCamera();
    // The capture starts before the component is added, so the warning is caught whether it is
    // logged on adding or during the first step.
    engine::LogCapture log;
    MotionBlur& blur = camera.GetObject().AddComponent<MotionBlur>();
    world.Step(0.1);
    EXPECT_FALSE(blur.isSupported);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not supported"));
    const engine::Image source = Checker();
    engine::Image out;
    blur.OnRenderImage(source, out);
    EXPECT_TRUE(SamePixels(out, source));
}

TEST_F(ImageEffectsTest, MotionBlurKeepsThePreviousViewProjectionAtItsUpdatePoint) {
    engine::Camera& camera = MakeCamera();
    MotionBlur& blur = camera.GetObject().AddComponent<MotionBlur>();
    blur.updateFunction = MotionBlur::UpdateFunction::EachFrame;
    world.Step(0.1);
    const engine::Matrix4x4 first = camera.ProjectionMatrix() * camera.WorldToCameraMatrix();
    EXPECT_EQ(blur.prevViewProj, first);
    // After the first update both stored matrices hold the current view projection, as there is no
    // earlier frame to remember.
    EXPECT_EQ(blur.objPrevViewProj, first);

    camera.GetObject().GetTransform().SetPosition({3, 1, -2});
    world.Step(0.1);
    // The inverse takes a point from the current camera space to world space, and first takes it
    // on to the previous frame's clip space. The effect must therefore build this matrix before it
    // overwrites prevViewProj, which the last check finds already moved on to the new position.
    const engine::Matrix4x4 expected = first * camera.WorldToCameraMatrix().Inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(blur.matrix.m[r][c], expected.m[r][c], 1e-4f);
        }
    }
    EXPECT_EQ(blur.prevViewProj, camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
}

TEST_F(ImageEffectsTest, DepthOfFieldIsUnsupportedHereAndPassesTheImageThrough) {
    engine::Camera& camera = MakeCamera();
    DepthOfField& dof = camera.GetObject().AddComponent<DepthOfField>();
    // Even with shaders that would run, the render device offers no off-screen targets.
    dof.blurShader = std::make_shared<EffectShader>(EffectShader{"Blur", "", true});
    dof.dofShader = std::make_shared<EffectShader>(EffectShader{"Dof", "", true});
    EXPECT_FALSE(dof.CheckResources());
    const engine::Image source = Checker();
    engine::Image out;
    dof.OnRenderImage(source, out);
    EXPECT_TRUE(SamePixels(out, source));
}

TEST_F(ImageEffectsTest, DepthOfFieldBlurPassesByKernel) {
    DepthOfField& dof = MakeCamera().GetObject().AddComponent<DepthOfField>();
    using Kernel = XOL::ImageEffects::GaussianBlurKernelSize;
    dof.blurKernelSize = Kernel::x0;
    EXPECT_TRUE(dof.BlurPasses().empty());  // the downsampled copy is used unblurred
    dof.blurKernelSize = Kernel::x5;
    // Each kernel size selects its own pair of shader passes, and the order in the list matters to
    // this comparison.
    EXPECT_EQ(dof.BlurPasses(), (std::vector<int>{1, 4}));
    dof.blurKernelSize = Kernel::x7;
    EXPECT_EQ(dof.BlurPasses(), (std::vector<int>{2, 5}));
}

TEST_F(ImageEffectsTest, DepthOfFieldCurveParamsFromTheFocalPoint) {
    engine::Camera& camera = MakeCamera();
    camera.SetFarClipPlane(100.0f);
    DepthOfField& dof = camera.GetObject().AddComponent<DepthOfField>();
    auto params = dof.CurveParams(camera);  // no focal point: the middle of the depth range
    // The band is centred on 0.5 of the depth range and reaches 0.01 to either side.
    EXPECT_FLOAT_EQ(params[2], 0.49f);
    EXPECT_FLOAT_EQ(params[3], 0.51f);

    engine::Object& focus = world.CreateObject("Focus");
    // With the camera at the origin and the far plane at 100, a depth of 25 becomes 25 / 100 =
    // 0.25.
    focus.GetTransform().SetPosition({0, 0, 25});
    dof.focalPoint = focus.GetHandle();
    dof.focalSize = 500.0f;  // more than the far plane: the band is clamped to the whole range
    params = dof.CurveParams(camera);
    EXPECT_FLOAT_EQ(dof.focalDistance01, 0.25f);
    // 500 / 100 would be 5, which is held at 1. The band then reaches half of that to each side of
    // the focus: 0.25 - 0.5 = -0.25 and 0.25 + 0.5 = 0.75. Its ends are not clamped themselves.
    EXPECT_FLOAT_EQ(dof.focalSize01, 1.0f);
    EXPECT_FLOAT_EQ(params[0], 20.0f);
    EXPECT_FLOAT_EQ(params[1], 20.0f);
    EXPECT_FLOAT_EQ(params[2], -0.25f);
    EXPECT_FLOAT_EQ(params[3], 0.75f);

    focus.GetTransform().SetPosition({0, 0, -10});  // behind the camera
    // Called for its side effect: it refreshes focalDistance01, where a point at negative depth is
    // held at 0.
    dof.CurveParams(camera);
    EXPECT_EQ(dof.focalDistance01, 0.0f);
}

TEST(ImageEffectsHelperTest, CreateMaterial) {
    auto runs = std::make_shared<const EffectShader>(EffectShader{"Runs", "", true});
    auto other = std::make_shared<const EffectShader>(EffectShader{"Other", "", true});
    auto broken = std::make_shared<const EffectShader>(EffectShader{"Broken", "", false});
    auto existing = std::make_shared<EffectMaterial>(EffectMaterial{runs, false});

    // Without a shader the result is null, even when a usable material is passed in.
    EXPECT_EQ(Helper::CreateMaterial(nullptr, existing), nullptr);
    EXPECT_EQ(Helper::CreateMaterial(broken, nullptr), nullptr);
    // The existing material is reused when it already has the requested shader and that shader
    // runs; a different shader gets a new material, marked dontSave.
    EXPECT_EQ(Helper::CreateMaterial(runs, existing), existing);
    const auto fresh = Helper::CreateMaterial(other, existing);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, existing);
    EXPECT_EQ(fresh->shader, other);
    EXPECT_TRUE(fresh->dontSave);
    // An existing material of a shader that stopped running is not reused.
    auto ofBroken = std::make_shared<EffectMaterial>(EffectMaterial{broken, false});
    EXPECT_EQ(Helper::CreateMaterial(broken, ofBroken), nullptr);
}

TEST_F(ImageEffectsTest, FullScreenQuadCornersCarryTheirFarPlaneRays) {
    engine::Camera& camera = MakeCamera();
    camera.SetFieldOfView(60.0f);
    camera.SetFarClipPlane(100.0f);
    camera.SetAspect(1.5f);
    const Helper::FsQuad plain = Helper::DrawFsQuad(camera);
    EXPECT_EQ(plain[2].uv, (engine::Vector2{1.0f, 1.0f}));
    // The plain quad leaves the rays at zero; DrawFsQuadRecPos is the variant that fills them in.
    EXPECT_EQ(plain[2].ray, engine::Vector3{});

    const Helper::FsQuad quad = Helper::DrawFsQuadRecPos(camera);
    // Half of the 60 degree vertical field of view is pi / 6, so the far plane's half height is
    // 100 x tan(30°), about 57.7, and its half width is 1.5 times that, about 86.6. Corners run
    // from bottom left (0) through bottom right (1) to top right (2).
    const float h = 100.0f * std::tan(std::numbers::pi_v<float> / 6.0f);
    EXPECT_NEAR(quad[0].ray.x, -h * 1.5f, 1e-3f);
    EXPECT_NEAR(quad[0].ray.y, -h, 1e-3f);
    EXPECT_NEAR(quad[2].ray.x, h * 1.5f, 1e-3f);
    EXPECT_NEAR(quad[2].ray.y, h, 1e-3f);
    // The rays are not normalised: their z equals the far distance, so scaling one by a 0 to 1
    // depth gives a camera-space position.
    EXPECT_FLOAT_EQ(quad[1].ray.z, 100.0f);
    EXPECT_EQ(quad[1].position, (engine::Vector2{1.0f, 0.0f}));
}

}  // namespace
