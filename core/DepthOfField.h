#pragma once

#include "core/DownsampleSize.h"
#include "core/EffectMaterial.h"
#include "core/EffectShader.h"
#include "core/GaussianBlurKernelSize.h"

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Image.h"
#include "engine/scene/Object.h"

#include <array>
#include <memory>
#include <vector>

// A camera effect that blurs what lies before and beyond a focal band around the focal point (or the middle
// of the depth range). It needs off-screen targets, a depth texture and the scene's two shaders; where one
// is missing it reports itself unsupported and hands the finished image on unchanged, as it does here.
class DepthOfField final : public engine::Component {
public:
    DepthOfField() = default;
    /// Copies the scene settings; the copy finds its own resources.
    DepthOfField(const DepthOfField& other);

    // Scene settings.
    std::shared_ptr<const XOL::ImageEffects::EffectShader> blurShader;
    std::shared_ptr<const XOL::ImageEffects::EffectShader> dofShader;
    XOL::ImageEffects::DownsampleSize downsample = XOL::ImageEffects::DownsampleSize::x2;
    XOL::ImageEffects::GaussianBlurKernelSize blurKernelSize = XOL::ImageEffects::GaussianBlurKernelSize::x5;
    float focalForegroundSmooth = 20.0f;
    float focalBackgroundSmooth = 20.0f;
    float focalSize = 2.0f;                     // world units of sharp depth
    engine::Handle<engine::Object> focalPoint;  // none: the middle of the depth range
    float strength = 1.0f;

    // Run time.
    bool isSupported = false;
    std::shared_ptr<XOL::ImageEffects::EffectMaterial> blurMat;
    std::shared_ptr<XOL::ImageEffects::EffectMaterial> dofMat;
    float focalSize01 = 0.0f;      // the focal band's depth, over the far clip distance
    float focalDistance01 = 0.0f;  // the focal point's depth, over the far clip distance

    /// Depth support and both materials; false (unsupported) when anything is missing.
    bool CheckResources();
    /// The finished image to the output: focused when supported, else copied as it is.
    void OnRenderImage(const engine::Image& source, engine::Image& destination);

    /// The blur shader's passes run on the downsampled copy, in order: none for x0.
    [[nodiscard]] std::vector<int> BlurPasses() const;
    /// Updates focalSize01 and focalDistance01 for the camera and gives the composite's "_CurveParams":
    /// foreground smoothing, background smoothing, near and far edge of the focal band (0..1 of the far clip).
    std::array<float, 4> CurveParams(const engine::Camera& camera);

private:
    bool checked = false;
};
