/*
 * Prepares the blur's resources, tracks the camera's matrices at one chosen update point and
 * passes the image through unchanged. Start runs the resource check, and the matrices are updated
 * whatever its result.
 */
#include "core/MotionBlur.h"

#include "core/ImageEffectsHelper.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <string>

// The run-time members keep their defaults, so a copy starts unchecked and with identity matrices.
MotionBlur::MotionBlur(const MotionBlur& other)
    : engine::Component(other),
      velocityMultiplier(other.velocityMultiplier),
      blurStrength(other.blurStrength),
      noBlurMask(other.noBlurMask),
      updateFunction(other.updateFunction),
      quality(other.quality) {}

bool MotionBlur::CheckResources() {
    using XOL::ImageEffects::Helper;
    // Set before the outcome is known, so a failed check is not repeated for every image.
    checked = true;
    const engine::Camera* camera = GetObject().GetComponent<engine::Camera>();
    isSupported = camera != nullptr && Helper::CheckSupport(*camera, true);
    if (isSupported) {
        blurMat = Helper::CreateMaterial(Helper::FindShader(kBlurShaderName), blurMat);
        objBlurShader = Helper::FindShader(kObjectBlurShaderName);
        engine::World& world = GetObject().GetWorld();
        // Looking by name first lets a repeated check or a second blur use the existing object.
        engine::Object* hidden = world.Find(kNoBlurCameraName);
        if (hidden == nullptr) {
            hidden = &world.CreateObject(std::string(kNoBlurCameraName));
            hidden->AddComponent<engine::Camera>().SetEnabled(false);  // drawn by hand, never by the device
        }
        engine::Camera* hiddenCamera = hidden->GetComponent<engine::Camera>();
        // An object of that name without a camera leaves the handle empty, which makes the check
        // fail below.
        noBlurCamera = hiddenCamera != nullptr ? hiddenCamera->HandleAs<engine::Camera>() : engine::Handle<engine::Camera>{};
        auto blend = std::make_shared<XOL::ImageEffects::EffectShader>(
            XOL::ImageEffects::EffectShader{"Hidden/MotionBlurBlend", std::string(blendShader), false});
        noBlurVelBlendMat = Helper::CreateMaterial(blend, noBlurVelBlendMat);
        isSupported = blurMat != nullptr && objBlurShader != nullptr && noBlurCamera.Get() != nullptr &&
                      noBlurVelBlendMat != nullptr;
    }
    if (!isSupported) {
        engine::Log::Warning("MotionBlur", "not supported here; the image passes through unchanged");
    }
    return isSupported;
}

void MotionBlur::Start() { CheckResources(); }

void MotionBlur::UpdateMatrices() {
    const engine::Camera* camera = GetObject().GetComponent<engine::Camera>();
    if (camera == nullptr) {
        return;
    }
    const engine::Matrix4x4 worldToCamera = camera->WorldToCameraMatrix();
    // Must come before prevViewProj is overwritten, as it needs the previous update's value. It
    // takes a point from the current camera space to the world and on to the previous clip space;
    // for a camera that has not moved it reduces to the projection matrix.
    matrix = prevViewProj * worldToCamera.Inverse();
    prevViewProj = camera->ProjectionMatrix() * worldToCamera;
    objPrevViewProj = prevViewProj;
}

void MotionBlur::Update() {
    // The three update hooks test for different settings, so one kind of hook moves the matrices
    // on; a second would overwrite the previous view too early.
    if (updateFunction == UpdateFunction::EachFrame) {
        UpdateMatrices();
    }
}

void MotionBlur::LateUpdate() {
    if (updateFunction == UpdateFunction::AfterMovement) {
        UpdateMatrices();
    }
}

void MotionBlur::FixedUpdate() {
    if (updateFunction == UpdateFunction::EachPhysicsStep) {
        UpdateMatrices();
    }
}

void MotionBlur::OnPostRender() {
    // Rendering the unblurred layers needs an off-screen target; without support there is nothing to draw into.
}

void MotionBlur::OnRenderImage(const engine::Image& source, engine::Image& destination) {
    // Covers an image that arrives before Start has run.
    if (!checked) {
        CheckResources();
    }
    // The blurred path needs the effect's passes, which cannot run here (CheckResources says so): a plain copy.
    destination = source;
}
