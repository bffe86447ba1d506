/*
 * Checks image compositing at two levels: the material made for each blit type, and the pixels
 * that come out when blits are run on a small target. The pixel tests share one path: clear an
 * image, blit textures onto it, then call Finalize to get a readable texture. Failures are
 * observed through null results and the number of captured warnings. Rendering goes through an
 * active target shared by all images, so one test checks that it is put back after use.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/BlitOp.h"
#include "core/Image.h"
#include "core/ImageUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGenerator.h"

namespace {

using XOL::Core::BlitOp;
using XOL::Core::BlitOpType;
using XOL::Core::ImageUtils;

// Cases named after their operation.
struct BlitOpName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        // Indexed by the enum's numeric value, so the names must stay in the order of BlitOpType;
        // a type added without a name here would read past the end.
        static constexpr const char* kNames[] = {"Copy", "Blend", "Multiply", "Add", "CopyAlpha"};
        return kNames[static_cast<int>(info.param.type)];
    }
};

struct MaterialCase {
    BlitOpType type;
    const char* name;
    const char* blend;
    const char* mask;
};

class BlitMaterialTest : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(BlitMaterialTest, MadeFromTheTemplateOncePerType) {
    const auto material = ImageUtils::GetMaterial(GetParam().type);
    ASSERT_NE(material, nullptr);
    // A second request must return the same object, so the material is cached per type and callers
    // share it.
    EXPECT_EQ(material, ImageUtils::GetMaterial(GetParam().type));
    const std::string& source = material->shader->source;
    EXPECT_EQ(material->shader->name, std::string("Hidden/") + GetParam().name);
    EXPECT_NE(source.find(std::string("Shader \"Hidden/") + GetParam().name + "\""), std::string::npos);
    EXPECT_NE(source.find(GetParam().blend), std::string::npos);
    // The line break ends the match: without it "ColorMask RGB" would also be found in "ColorMask
    // RGBA", and a wrong mask would pass.
    EXPECT_NE(source.find(std::string(GetParam().mask) + "\n"), std::string::npos);
    EXPECT_EQ(source.find('<'), std::string::npos);  // every placeholder filled
}

INSTANTIATE_TEST_SUITE_P(
    Types, BlitMaterialTest,
    ::testing::Values(MaterialCase{BlitOpType::Copy, "Image-Copy", "Blend Off", "ColorMask RGBA"},
                      MaterialCase{BlitOpType::Blend, "Image-Blend", "Blend SrcAlpha OneMinusSrcAlpha", "ColorMask RGB"},
                      MaterialCase{BlitOpType::Multiply, "Image-Multiply", "Blend Zero SrcColor", "ColorMask RGB"},
                      MaterialCase{BlitOpType::Add, "Image-Add", "Blend One One", "ColorMask RGB"},
                      MaterialCase{BlitOpType::CopyAlpha, "Image-CopyAlpha", "Blend Off", "ColorMask A"}),
    BlitOpName{});

TEST(BlitMaterialCountTest, CountHasNoMaterial) { EXPECT_EQ(ImageUtils::GetMaterial(BlitOpType::Count), nullptr); }

struct CombineCase {
    BlitOpType type;
    engine::Color source;
    engine::Color expected;
};

class BlitCombineTest : public ::testing::TestWithParam<CombineCase> {};

TEST_P(BlitCombineTest, CombinesAsTheMaterialSays) {
    // Every channel differs from its result under at least one operation. Blend at alpha 0.5 gives
    // red 1.0 x 0.5 + 0.4 x 0.5 = 0.7; Multiply gives 0.4 x 0.5 = 0.2; Add gives green 0.6 + 0.6,
    // held at 1.0. Those three mask out alpha, so it stays 0.6 whatever the source alpha is.
    const engine::Color dst{0.4f, 0.6f, 0.8f, 0.6f};
    XOL::Core::Image image(1, 1);
    image.Clear(dst);
    image.Blit(BlitOp{GetParam().type, engine::TextureGenerator::Solid(1, 1, GetParam().source), {0, 0, 1, 1}, {0, 0, 1, 1}});
    const auto texture = image.Finalize();
    ASSERT_NE(texture, nullptr);
    const engine::Color got = texture->GetPixel(0, 0);
    const engine::Color want = GetParam().expected;
    // The tolerance is one step of an 8-bit channel, which leaves room for rounding when colours
    // are stored as bytes.
    EXPECT_NEAR(got.r, want.r, 1.0f / 255.0f);
    EXPECT_NEAR(got.g, want.g, 1.0f / 255.0f);
    EXPECT_NEAR(got.b, want.b, 1.0f / 255.0f);
    EXPECT_NEAR(got.a, want.a, 1.0f / 255.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Types, BlitCombineTest,
    ::testing::Values(CombineCase{BlitOpType::Copy, {1.0f, 0.0f, 0.2f, 0.2f}, {1.0f, 0.0f, 0.2f, 0.2f}},
                      CombineCase{BlitOpType::Blend, {1.0f, 0.0f, 0.0f, 0.5f}, {0.7f, 0.3f, 0.4f, 0.6f}},
                      CombineCase{BlitOpType::Multiply, {0.5f, 0.5f, 1.0f, 0.0f}, {0.2f, 0.3f, 0.8f, 0.6f}},
                      CombineCase{BlitOpType::Add, {0.4f, 0.6f, 0.0f, 0.0f}, {0.8f, 1.0f, 0.8f, 0.6f}},
                      CombineCase{BlitOpType::CopyAlpha, {0.0f, 0.0f, 0.0f, 1.0f}, {0.4f, 0.6f, 0.8f, 1.0f}}),
    BlitOpName{});

TEST(ImageCompositorTest, BlitsDrawSourceRectanglesIntoDestinationRectanglesInOrder) {
    // A 2 x 2 source: red, green along the bottom row; blue, white above.
    engine::Image pixels(2, 2, {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255});
    auto source = std::make_shared<engine::Texture>(std::move(pixels));
    // Point sampling keeps the enlarged pixels pure; blended neighbours would break the exact
    // colour comparisons below.
    source->SetFilter(engine::FilterMode::Point);
    XOL::Core::Image image(4, 4);
    const std::vector<BlitOp> ops = {
        {BlitOpType::Copy, source, {0, 0, 2, 2}, {0, 0, 4, 4}},  // scaled up two times
        {BlitOpType::Copy, source, {1, 1, 1, 1}, {3, 3, 1, 1}},  // the white pixel into the top-right corner
    };
    image.ClearAndBlit(engine::Color::Black(), ops);
    const auto out = image.Finalize();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetPixel(0, 0), engine::Color::Red());
    // Each source pixel covers a 2 x 2 block after scaling, so (1, 1) is still red and (2, 0) is
    // the first green pixel.
    EXPECT_EQ(out->GetPixel(1, 1), engine::Color::Red());
    EXPECT_EQ(out->GetPixel(2, 0), engine::Color::Green());
    EXPECT_EQ(out->GetPixel(0, 3), engine::Color::Blue());
    EXPECT_EQ(out->GetPixel(2, 2), engine::Color::White());
    EXPECT_EQ(out->GetPixel(3, 3), engine::Color::White());
}

TEST(ImageCompositorTest, BlitsOutsideTheTargetAreClippedAndBadOnesLogged) {
    XOL::Core::Image image(2, 2);
    image.Clear(engine::Color::Black());
    engine::LogCapture log;
    // The destination runs from 1 to 11 on a target 2 wide and 2 high, so clipping leaves the
    // single pixel (1, 1).
    image.Blit(BlitOp{BlitOpType::Copy, engine::TextureGenerator::Solid(1, 1, engine::Color::Red()), {0, 0, 1, 1},
                      {1, 1, 10, 10}});
    // A missing source costs one warning and draws nothing. Its rectangle covers the whole target,
    // so any drawing would show at (0, 0).
    image.Blit(BlitOp{BlitOpType::Copy, nullptr, {0, 0, 1, 1}, {0, 0, 2, 2}});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    const auto out = image.Finalize();
    EXPECT_EQ(out->GetPixel(1, 1), engine::Color::Red());
    EXPECT_EQ(out->GetPixel(0, 0), engine::Color::Black());
}

TEST(ImageCompositorTest, TheActiveTargetComesBackAfterEachRender) {
    auto outer = std::make_shared<engine::Image>(1, 1);
    const auto before = ImageUtils::BeginRenderOn(outer);
    XOL::Core::Image image(1, 1);
    image.Clear(engine::Color::White());
    (void)image.Finalize();
    // BeginRenderOn returns the target it replaces. This call therefore proves that outer was
    // active again after the image's own rendering, and also restores the target that was active
    // before the test.
    EXPECT_EQ(ImageUtils::BeginRenderOn(before), outer);
}

TEST(ImageCompositorTest, DisposedOrImpossibleImagesGiveNothing) {
    engine::LogCapture log;
    // The size refused here is a zero width; the object still exists, but without a render target.
    XOL::Core::Image tooBig(0, 10);
    EXPECT_EQ(tooBig.rt, nullptr);
    XOL::Core::Image image(2, 2);
    image.Dispose();
    EXPECT_EQ(image.Finalize(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
}

}  // namespace
