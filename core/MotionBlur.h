#pragma once

#include "core/EffectMaterial.h"
#include "core/EffectShader.h"

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Image.h"
#include "engine/math/Matrix4x4.h"

#include <cstdint>
#include <memory>
#include <string_view>

// A camera effect that smears the image along the camera's motion since the last update point, except
// for the layers in noBlurMask. It needs off-screen targets and its shaders; where they are missing it
// reports itself unsupported and hands the finished image on unchanged, as it does on this machine.
class MotionBlur final : public engine::Component {
public:
    enum class UpdateFunction { EachFrame = 0, AfterMovement = 1, EachPhysicsStep = 2 };
    enum class Quality { Low = 0, Medium = 1, High = 2 };

    /// Draws a velocity buffer over the blur's own: blended by alpha, colour channels only, texture times
    /// vertex colour, doubled.
    static constexpr std::string_view blendShader = R"(Shader "Hidden/MotionBlurBlend" {
    SubShader {
        Pass {
            Lighting Off
            Cull Off
            ZWrite Off
            ZTest Always
            Blend SrcAlpha OneMinusSrcAlpha
            ColorMask RGB
            SetTexture [_MainTex] { combine texture * primary double }
        }
    }
}
)";
    static constexpr std::string_view kBlurShaderName = "Hidden/XOL/MotionBlur";
    static constexpr std::string_view kObjectBlurShaderName = "Hidden/XOL/MotionBlurObject";
    static constexpr std::string_view kNoBlurCameraName = "__noBlurCamera";

    MotionBlur() = default;
    /// Copies the scene settings; the copy finds its own resources.
    MotionBlur(const MotionBlur& other);

    // Scene settings.
    float velocityMultiplier = 2.0f;
    float blurStrength = 12.0f;
    std::uint32_t noBlurMask = 0;  // layers never blurred
    UpdateFunction updateFunction = UpdateFunction::EachPhysicsStep;
    Quality quality = Quality::Low;

    // Run time.
    bool isSupported = false;
    std::shared_ptr<XOL::ImageEffects::EffectMaterial> blurMat;
    std::shared_ptr<const XOL::ImageEffects::EffectShader> objBlurShader;
    engine::Matrix4x4 prevViewProj = engine::Matrix4x4::Identity();
    engine::Matrix4x4 matrix = engine::Matrix4x4::Identity();  // last view-projection x camera-to-world
    engine::Matrix4x4 objPrevViewProj = engine::Matrix4x4::Identity();
    engine::Handle<engine::Camera> noBlurCamera;                 // renders the unblurred layers' velocities
    std::shared_ptr<engine::Image> noBlurVelBuffer;              // their velocity buffer
    std::shared_ptr<XOL::ImageEffects::EffectMaterial> noBlurVelBlendMat;

    /// Finds or makes what the effect draws with; false (unsupported) when anything is missing.
    bool CheckResources();
    /// After the camera has drawn: renders the unblurred layers' velocities (only when supported).
    void OnPostRender();
    /// The finished image to the output: blurred when supported, else copied as it is.
    void OnRenderImage(const engine::Image& source, engine::Image& destination);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    /// The camera's view-projection now, and the one of the last update point seen from the camera.
    void UpdateMatrices();

    bool checked = false;
};
