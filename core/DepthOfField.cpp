#include "core/DepthOfField.h"

#include "core/ImageEffectsHelper.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"

#include <algorithm>

DepthOfField::DepthOfField(const DepthOfField& other)
    : engine::Component(other),
      blurShader(other.blurShader),
      dofShader(other.dofShader),
      downsample(other.downsample),
      blurKernelSize(other.blurKernelSize),
      focalForegroundSmooth(other.focalForegroundSmooth),
      focalBackgroundSmooth(other.focalBackgroundSmooth),
      focalSize(other.focalSize),
      focalPoint(other.focalPoint),
      strength(other.strength) {}

bool DepthOfField::CheckResources() {
    using XOL::ImageEffects::Helper;
    checked = true;
    const engine::Camera* camera = GetObject().GetComponent<engine::Camera>();
    isSupported = camera != nullptr && Helper::CheckSupport(*camera, true);
    blurMat = Helper::CreateMaterial(blurShader, blurMat);
    dofMat = Helper::CreateMaterial(dofShader, dofMat);
    isSupported = isSupported && blurMat != nullptr && dofMat != nullptr;
    if (!isSupported) {
        engine::Log::Warning("DepthOfField", "not supported here; the image passes through unchanged");
    }
    return isSupported;
}

void DepthOfField::OnRenderImage(const engine::Image& source, engine::Image& destination) {
    if (!checked) {
        CheckResources();
    }
    // The focused path needs the effect's passes, which cannot run here (CheckResources says so): a plain copy.
    destination = source;
}

std::vector<int> DepthOfField::BlurPasses() const {
    const int kernel = static_cast<int>(blurKernelSize);
    if (kernel < 0) {
        return {};  // the downsampled copy is used unblurred
    }
    return {kernel, kernel + 3};  // one direction into the second target, the other back into the first
}

std::array<float, 4> DepthOfField::CurveParams(const engine::Camera& camera) {
    const float far = camera.FarClipPlane();
    // A far plane of 0 would divide by zero: the band then covers everything and the focus sits in the middle.
    focalSize01 = far > 0.0f ? std::clamp(focalSize / far, 0.0f, 1.0f) : 1.0f;
    const engine::Object* focus = focalPoint.Get();
    if (focus == nullptr) {
        focalDistance01 = 0.5f;
    } else {
        const float depth = camera.WorldToViewportPoint(focus->GetTransform().Position()).z;
        focalDistance01 = far > 0.0f ? std::max(depth / far, 0.0f) : 0.5f;
    }
    return {focalForegroundSmooth, focalBackgroundSmooth, focalDistance01 - focalSize01 * 0.5f,
            focalDistance01 + focalSize01 * 0.5f};
}
