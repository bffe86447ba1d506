#pragma once

#include "core/BlitOp.h"
#include "core/BlitOpType.h"
#include "core/EffectMaterial.h"

#include "engine/render/Image.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture.h"

#include <array>
#include <memory>
#include <string_view>

// The image compositor's drawing: one material per blit type, made from a shader template, and blits of
// texture rectangles into the active render target. Render targets are images in memory and the blits are
// carried out here, pixel by pixel, as the materials' blend and colour mask describe.
namespace XOL::Core {

class ImageUtils final {
public:
    /// The motion blur's blend shader with the name and the blend and colour-mask lines left open.
    static constexpr std::string_view kShaderTemplate = R"(Shader "Hidden/<name>" {
    SubShader {
        Pass {
            Lighting Off
            Cull Off
            ZWrite Off
            ZTest Always
            <blend>
            <colormask>
            SetTexture [_MainTex] { combine texture * primary double }
        }
    }
}
)";

    ImageUtils() = delete;

    /// The blit type's material, made on first use; null for Count.
    [[nodiscard]] static std::shared_ptr<const ImageEffects::EffectMaterial> GetMaterial(BlitOpType type);
    /// Makes `target` the one blits draw into, and gives the one that was.
    static std::shared_ptr<engine::Image> BeginRenderOn(std::shared_ptr<engine::Image> target);
    /// Draws the op into the active target; without target, source or area nothing is drawn (logged).
    static void Blit(const BlitOp& op);
    /// The active target's pixels inside `rect` become the texture's image.
    static void ReadPixels(engine::Texture& target, engine::Rect rect);
    /// Makes `previous` (from BeginRenderOn) the active target again.
    static void EndRender(std::shared_ptr<engine::Image> previous);

private:
    static inline std::shared_ptr<engine::Image> active;
    static inline std::array<std::shared_ptr<const ImageEffects::EffectMaterial>, 5> materials;
};

}  // namespace XOL::Core
