/*
 * Answers what image effects ask before they draw. FindShader gives null, CreateMaterial turns a
 * null shader into a null material, and CheckSupport refuses because there are no render targets.
 * The quad functions work without any of that: they only compute corner data from the camera.
 */
#include "core/ImageEffectsHelper.h"

#include <cmath>
#include <numbers>

namespace XOL::ImageEffects {
namespace {

// What the render device offers effects. It draws each camera straight to the screen: no render targets,
// hence no depth or half-float targets either.
constexpr bool kRenderTargets = false;
constexpr bool kDepthFormat = false;
constexpr bool kHalfFloatFormat = false;

}  // namespace

std::shared_ptr<const EffectShader> Helper::FindShader(std::string_view /*name*/) { return nullptr; }

std::shared_ptr<EffectMaterial> Helper::CreateMaterial(const std::shared_ptr<const EffectShader>& shader,
                                                       const std::shared_ptr<EffectMaterial>& existing) {
    if (shader == nullptr) {
        return nullptr;
    }
    if (existing != nullptr && existing->shader == shader && shader->isSupported) {
        return existing;
    }
    // Also reached when `existing` belongs to another shader; it is then not handed back, even if
    // no new material can be made.
    if (!shader->isSupported) {
        return nullptr;
    }
    auto material = std::make_shared<EffectMaterial>();
    material->shader = shader;
    material->dontSave = true;
    return material;
}

bool Helper::CheckSupport(const engine::Camera& camera, bool needDepth) { return CheckSupport(camera, needDepth, false); }

bool Helper::CheckSupport(const engine::Camera& /*camera*/, bool needDepth, bool needHdr) {
    // Decides every call while kRenderTargets is false; the depth and half-float tests below count
    // only once it is true.
    if (!kRenderTargets) {
        return false;
    }
    if (needDepth && !kDepthFormat) {
        return false;
    }
    return !needHdr || kHalfFloatFormat;
}

Helper::FsQuad Helper::DrawFsQuad(const engine::Camera& /*camera*/) {
    // Texture coordinates equal the positions, so the image is drawn upright and unscaled; the
    // rays stay zero.
    return {{{{0.0f, 0.0f}, {0.0f, 0.0f}, {}},
             {{1.0f, 0.0f}, {1.0f, 0.0f}, {}},
             {{1.0f, 1.0f}, {1.0f, 1.0f}, {}},
             {{0.0f, 1.0f}, {0.0f, 1.0f}, {}}}};
}

Helper::FsQuad Helper::DrawFsQuadRecPos(const engine::Camera& camera) {
    FsQuad quad = DrawFsQuad(camera);
    if (camera.Orthographic()) {
        return quad;
    }
    const float far = camera.FarClipPlane();
    // The field of view is the full vertical angle in degrees, so dividing by 360 gives half of it
    // in radians. For 60 degrees and a far plane at 100, the half height is 100 x tan(30 degrees)
    // = 57.7; an aspect of 2 makes the half width 115.5.
    const float halfHeight = far * std::tan(camera.FieldOfView() * std::numbers::pi_v<float> / 360.0f);
    const float halfWidth = halfHeight * camera.Aspect();
    for (FsQuadCorner& c : quad) {
        // Maps 0..1 to -1..1 around the view axis: with the numbers above, the lower left corner
        // gets (-115.5, -57.7, 100). As z is the far distance, scaling an interpolated ray by
        // depth / far gives the view-space position.
        c.ray = {(c.position.x * 2.0f - 1.0f) * halfWidth, (c.position.y * 2.0f - 1.0f) * halfHeight, far};
    }
    return quad;
}

}  // namespace XOL::ImageEffects
