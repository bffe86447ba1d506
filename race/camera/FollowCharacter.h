#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

#include <array>

namespace faces {
class IPlayerKinematics;
}

// The main camera's chase of the player's car (on the object tagged "MainCamera"). It keeps a source offset
// (where the camera sits relative to the car) and a target offset (where it looks), eases both toward the
// turbo, final, slideshow and destruction views, cycles through four views whose choice is kept in the
// preference "cameraIndex", and adds a smoothed random shake. The follow step is the execute message of
// the camera's state machine, stepped once per physics step.
class FollowCharacter final : public engine::Component {
public:
    /// A shake: seconds, jitter strength, seconds the strength takes to build up (0: at once).
    struct ShakeData {
        float duration = 0.0f;
        float noise = 0.0f;
        float smoothTime = 0.0f;
        ShakeData() = default;
        ShakeData(float duration, float noise, float smoothTime)
            : duration(duration), noise(noise), smoothTime(smoothTime) {}
    };

    static constexpr const char* kCameraIndexKey = "cameraIndex";
    static constexpr int kAlternativeViews = 3;

    FollowCharacter() = default;
    FollowCharacter(const FollowCharacter& other) = default;

    // Scene settings.
    engine::Handle<engine::Object> player;   // the car followed; replaced on "OnChangePlayerCar"
    engine::Vector3 sourceOffset{0.0f, 2.5f, -3.4f};
    engine::Vector3 targetOffset{0.0f, 1.7f, 0.0f};
    float oldFov = 70.0f;
    engine::Vector3 oldCamSourceOffset{0.0f, 8.5f, -4.5f};
    engine::Vector3 oldCamTargetOffset{0.0f, 0.9f, 5.3f};
    std::array<float, 3> cameraFovs{55.0f, 60.0f, 55.0f};
    std::array<engine::Vector3, 3> cameraSourceOffsets{
        {{0.0f, 5.8f, -3.8f}, {0.0f, 6.04f, -4.0f}, {0.0f, 8.5f, -6.7f}}};
    std::array<engine::Vector3, 3> cameraTargetOffsets{
        {{0.0f, 2.2f, 2.5f}, {0.0f, 1.35f, 3.36f}, {0.0f, 1.45f, 5.3f}}};
    engine::Vector3 testNewTurboSourceOffset{0.0f, 5.8f, -4.0f};
    engine::Vector3 testNewTurboTargetOffset{0.0f, 2.1f, 2.5f};
    engine::Vector3 testNewFinalSourceOffset{-6.5f, 5.0f, -5.5f};
    engine::Vector3 testNewFinalTargetOffset{-4.5f, 1.7f, 0.0f};
    engine::Vector3 slideshowSourceOffset{4.0f, 5.0f, -2.0f};
    engine::Vector3 slideshowTargetOffset{0.0f, 0.0f, 2.5f};
    engine::Vector3 testTurboSourceOffset{0.0f, 6.0f, -2.0f};
    engine::Vector3 testTurboTargetOffset{0.0f, 2.6f, 2.5f};
    engine::Vector3 finalSourceOffset{-5.5f, 5.0f, -4.0f};
    engine::Vector3 finalTargetOffset{-4.5f, 1.7f, 0.0f};
    float easeTimeDuration = 1.0f;

    // Messages.
    void StartShakeCamera(ShakeData data);
    void StopShakeCamera();
    void OnTurboCameraEvent(bool on);
    void OnFinalCameraEvent();
    void OnSlideshowEvent();
    void OnResetCameraEvent();
    void OnReset();
    void OnChangePlayerCar();
    void OnFollowCharaEnter(float time);
    void OnFollowCharaExec(float time);
    void OnFollowCharaExit(float time);
    void NoFirstFrame() { firstFrame = false; }
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"StartShakeCamera", &FollowCharacter::StartShakeCamera>,
        engine::Answer<"StopShakeCamera", &FollowCharacter::StopShakeCamera>,
        engine::Answer<"OnTurboCameraEvent", &FollowCharacter::OnTurboCameraEvent>,
        engine::Answer<"OnFinalCameraEvent", &FollowCharacter::OnFinalCameraEvent>,
        engine::Answer<"OnSlideshowEvent", &FollowCharacter::OnSlideshowEvent>,
        engine::Answer<"OnResetCameraEvent", &FollowCharacter::OnResetCameraEvent>,
        engine::Answer<"OnReset", &FollowCharacter::OnReset>,
        engine::Answer<"OnChangePlayerCar", &FollowCharacter::OnChangePlayerCar>,
        engine::Answer<"OnFollowCharaEnter", &FollowCharacter::OnFollowCharaEnter>,
        engine::Answer<"OnFollowCharaExec", &FollowCharacter::OnFollowCharaExec>,
        engine::Answer<"OnFollowCharaExit", &FollowCharacter::OnFollowCharaExit>,
        engine::Answer<"NoFirstFrame", &FollowCharacter::NoFirstFrame>>{};

    // Views.
    void NextCamera();
    [[nodiscard]] int CameraIndex() const { return cameraIndex; }
    /// The current view's field of view.
    [[nodiscard]] float CurrentFov() const;
    void StartEasing(engine::Vector3 source, engine::Vector3 target, float duration);
    void RestoreDefaultCamera(float duration) { StartEasing(defaultSourceOffset, defaultTargetOffset, duration); }
    /// The car was destroyed: the camera sinks toward it and ends the run 3.6 s later.
    void OnDeadCamera();
    void OnResetPivot();

    // Readings.
    [[nodiscard]] engine::Vector3 LastSourceOffset() const { return lastSourceOffset; }
    [[nodiscard]] engine::Vector3 LastTargetOffset() const { return lastTargetOffset; }
    [[nodiscard]] bool ShakeActive() const { return shakeCameraActive; }
    [[nodiscard]] float NoiseStrength() const { return noiseStrength; }
    [[nodiscard]] bool Interpolating() const { return interpolating; }
    [[nodiscard]] bool DefaultPosition() const { return defaultPosition; }
    [[nodiscard]] bool FirstFrame() const { return firstFrame; }

    void Start() override;

private:
    struct SpecialView {
        bool active = false;
        float enterTime = 0.0f;
        float exitTime = 0.0f;
    };

    void ChangeCamera();
    void EaseTo(engine::Vector3& current, engine::Vector3 goal, float t) const;
    void StepShake(float dt);
    [[nodiscard]] faces::IPlayerKinematics& Kinematics() const;
    [[nodiscard]] static float MasterTime();

    engine::Vector3 offset{};
    engine::Vector3 prevPlayerPivot{};
    engine::Vector3 defaultSourceOffset{}, defaultTargetOffset{};
    engine::Vector3 lastSourceOffset{}, lastTargetOffset{};
    engine::Vector3 goalSourceOffset{}, goalTargetOffset{};
    bool interpolating = false;
    bool firstFrame = false;
    engine::Vector3 noise{};
    float noiseStrength = 0.0f;
    float noiseStrengthVel = 0.0f;
    bool shakeCameraActive = false;
    float shakeStartTime = 0.0f;
    ShakeData currentShakeData;
    bool actionTaken = false;
    float deadTime = -1.0f;
    SpecialView slideshow, turbo, final;
    float startEaseTime = 0.0f;
    int cameraIndex = 3;
    bool defaultPosition = true;
};
