#pragma once

#include "core/EffectMaterial.h"
#include "core/EffectShader.h"

#include "engine/render/Camera.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

#include <array>
#include <memory>
#include <string_view>

// Support routines shared by the camera image effects: making their materials, asking whether this machine
// can run them, and the full-screen quad their passes draw. The render device draws straight to the screen
// and has no off-screen targets, so here every effect finds itself unsupported and passes its image through.
namespace XOL::ImageEffects {

class Helper final {
public:
    /// One corner of the full-screen quad: viewport position (0..1), texture coordinate, and the view-space
    /// ray from the eye to the far plane through it (zero for orthographic cameras and plain quads).
    struct FsQuadCorner {
        engine::Vector2 position;
        engine::Vector2 uv;
        engine::Vector3 ray;
    };
    /// Lower left, lower right, upper right, upper left.
    using FsQuad = std::array<FsQuadCorner, 4>;

    Helper() = delete;

    /// A shader that ships with the game; none of the effects' shaders does, so this gives null.
    [[nodiscard]] static std::shared_ptr<const EffectShader> FindShader(std::string_view name);
    /// Null without shader; `existing` when it is of that shader and the shader runs; else a new material
    /// that is not saved with the scene, or null when the shader does not run here.
    [[nodiscard]] static std::shared_ptr<EffectMaterial> CreateMaterial(const std::shared_ptr<const EffectShader>& shader,
                                                                        const std::shared_ptr<EffectMaterial>& existing);
    /// Whether image effects can run on this camera: they need off-screen targets (and a depth format, and
    /// half-float colour for high dynamic range).
    [[nodiscard]] static bool CheckSupport(const engine::Camera& camera, bool needDepth);
    [[nodiscard]] static bool CheckSupport(const engine::Camera& camera, bool needDepth, bool needHdr);
    /// The quad a pass draws over the camera's whole viewport.
    [[nodiscard]] static FsQuad DrawFsQuad(const engine::Camera& camera);
    /// The same quad with each corner's view ray, from which a pass rebuilds positions out of depth.
    [[nodiscard]] static FsQuad DrawFsQuadRecPos(const engine::Camera& camera);
};

}  // namespace XOL::ImageEffects
