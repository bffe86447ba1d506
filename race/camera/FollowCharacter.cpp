/*
 * Keeps the race camera behind the car and plays its special views, shakes and death sequence. A
 * view is a pair of offsets, one for the camera and one for the point it looks at; only the car's
 * z is added to them at each step. Events choose goal offsets and start an ease, and
 * OnFollowCharaExec moves the last offsets toward those goals, places the camera and then advances
 * the shake. Eases, shakes and the delay after death are all timed on the master clock.
 */
#include "race/camera/FollowCharacter.h"

#include "race/level/LevelRoot.h"

#include "core/TimeManager.h"
#include "core/XOLEasing.h"
#include "data/KorvaneDataLoader.h"
#include "faces/IPlayerKinematics.h"

#include "engine/render/Camera.h"
#include "engine/platform/Preferences.h"
#include "engine/math/Random.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A critically damped approach of a value toward a goal that never overshoots it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limiting the gap limits the speed: at 300 units per second and a smoothing time of 0.1, at
    // most 30 units of the gap count.
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    const float goal = current - change;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = goal + (change + temp) * decay;
    // True when the result has passed or reached the target from the side it started on. It is
    // then set to the target and the velocity drops to zero; the dt test avoids dividing zero by
    // zero.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

// A uniform height combined with a uniform angle spreads the points evenly over the sphere;
// drawing two uniform angles would crowd them at the poles.
engine::Vector3 RandomOnUnitSphere() {
    const float z = engine::Random::Range(-1.0f, 1.0f);
    const float angle = engine::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

float FollowCharacter::MasterTime() {
    return TimeManager::Master().TotalTime();
}

// Falls back to the shared absent record, so callers get a usable reference even with no car or a
// car without kinematics.
faces::IPlayerKinematics& FollowCharacter::Kinematics() const {
    if (const engine::Object* car = player.Get()) {
        if (auto* kinematics = car->GetComponent<faces::IPlayerKinematics>()) {
            return *kinematics;
        }
    }
    return faces::IPlayerKinematics::Absent();
}

void FollowCharacter::Start() {
    if (player.Get() == nullptr) {
        OnChangePlayerCar();
    }
    defaultSourceOffset = lastSourceOffset = goalSourceOffset = sourceOffset;
    defaultTargetOffset = lastTargetOffset = goalTargetOffset = targetOffset;
    currentShakeData = ShakeData();
    if (const KorvaneDataLoader* data = KorvaneDataLoader::Instance()) {
        const auto view = [](const std::array<float, 3>& values) {
            // The switch is on when the value, truncated, is 1.
            return SpecialView{static_cast<int>(values[0]) == 1, values[1], values[2]};
        };
        slideshow = view(data->GetSlideshowData());
        turbo = view(data->GetTurboCameraData());
        final = view(data->GetFinalCameraData());
    }
    engine::Preferences& preferences = engine::Preferences::Default();
    if (!preferences.HasKey(kCameraIndexKey)) {
        preferences.SetInt(kCameraIndexKey, 2);
    }
    // A stored index may lie outside the present views, and ChangeCamera uses it to index the view
    // arrays, so it is clamped first.
    cameraIndex = std::clamp(preferences.GetInt(kCameraIndexKey, 2), 0, kAlternativeViews);
    ChangeCamera();
}

// ---- Views --------------------------------------------------------------------------------------------------

void FollowCharacter::ChangeCamera() {
    const bool old = cameraIndex == 0;
    // View 0 has its own fields, and views from 1 up sit in the arrays one place lower, so view 2
    // reads element 1. The max keeps view 0 from turning -1 into a huge unsigned index.
    const auto i = static_cast<std::size_t>(std::max(0, cameraIndex - 1));
    const float fov = old ? oldFov : cameraFovs[i];
    const engine::Vector3 source = old ? oldCamSourceOffset : cameraSourceOffsets[i];
    const engine::Vector3 target = old ? oldCamTargetOffset : cameraTargetOffsets[i];
    if (auto* camera = GetComponent<engine::Camera>()) {
        camera->SetFieldOfView(fov);
    }
    // The last and goal offsets are set together, so an ease still running has no distance left to
    // cover and the new view shows at once.
    sourceOffset = defaultSourceOffset = lastSourceOffset = goalSourceOffset = source;
    targetOffset = defaultTargetOffset = lastTargetOffset = goalTargetOffset = target;
}

void FollowCharacter::NextCamera() {
    // After the last alternative view the index wraps to 0. It is stored on each change so that
    // Start restores the choice.
    cameraIndex = cameraIndex + 1 > kAlternativeViews ? 0 : cameraIndex + 1;
    engine::Preferences::Default().SetInt(kCameraIndexKey, cameraIndex);
    ChangeCamera();
}

float FollowCharacter::CurrentFov() const {
    return cameraIndex == 0 ? oldFov : cameraFovs[static_cast<std::size_t>(std::max(0, cameraIndex - 1))];
}

// Only the goals and the timing are set. The ease begins from the last offsets wherever they are,
// so one that interrupts another does not make the camera jump.
void FollowCharacter::StartEasing(engine::Vector3 source, engine::Vector3 target, float duration) {
    interpolating = true;
    startEaseTime = MasterTime();
    easeTimeDuration = duration;
    goalSourceOffset = source;
    goalTargetOffset = target;
}

void FollowCharacter::EaseTo(engine::Vector3& current, engine::Vector3 goal, float t) const {
    using XOL::Math::XOLEasing;
    // The value written by one call is the starting value of the next, so the curve is applied to
    // the gap that remains, not to the whole distance the ease began with.
    current.x = XOLEasing::EaseInOutQuad(t, current.x, goal.x - current.x, easeTimeDuration);
    current.y = XOLEasing::EaseInOutQuad(t, current.y, goal.y - current.y, easeTimeDuration);
    current.z = XOLEasing::EaseInOutQuad(t, current.z, goal.z - current.z, easeTimeDuration);
}

void FollowCharacter::OnTurboCameraEvent(bool on) {
    if (!turbo.active) {
        return;
    }
    if (on) {
        const bool old = cameraIndex == 0;
        StartEasing(old ? testTurboSourceOffset : testNewTurboSourceOffset,
                    old ? testTurboTargetOffset : testNewTurboTargetOffset, turbo.enterTime);
    } else {
        RestoreDefaultCamera(turbo.exitTime);
    }
}

void FollowCharacter::OnFinalCameraEvent() {
    if (!final.active) {
        return;
    }
    // The same event enters and leaves the view, and this flag tells which is due. The slideshow
    // event shares it, so either event returns the camera if the other moved it away.
    if (defaultPosition) {
        const bool old = cameraIndex == 0;
        engine::Vector3 source = old ? finalSourceOffset : testNewFinalSourceOffset;
        engine::Vector3 target = old ? finalTargetOffset : testNewFinalTargetOffset;
        float carX = 0.0f;
        if (const engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
            carX = car->GetTransform().Position().x;
        }
        // The view is mirrored for a car left of the centre. An offset of 3 gives 3 + 2 = 5 for a
        // car at x = 2, and -3 - 2 = -5 for one at x = -2. The car's x is added here because the
        // follow step adds only z, so later sideways movement is not followed.
        if (carX < 0.0f) {
            source.x = -source.x;
            target.x = -target.x;
        }
        source.x += carX;
        target.x += carX;
        StartEasing(source, target, final.enterTime);
    } else {
        RestoreDefaultCamera(final.exitTime);
    }
    defaultPosition = !defaultPosition;
}

void FollowCharacter::OnSlideshowEvent() {
    if (!slideshow.active) {
        return;
    }
    if (defaultPosition) {
        StartEasing(slideshowSourceOffset, slideshowTargetOffset, slideshow.enterTime);
    } else {
        RestoreDefaultCamera(slideshow.exitTime);
    }
    defaultPosition = !defaultPosition;
}

void FollowCharacter::OnResetCameraEvent() {
    // Makes the next final or slideshow event enter its view instead of returning from it.
    defaultPosition = true;
    sourceOffset = lastSourceOffset = defaultSourceOffset;
    targetOffset = lastTargetOffset = defaultTargetOffset;
}

void FollowCharacter::OnReset() {
    interpolating = false;
    StopShakeCamera();
    sourceOffset = defaultSourceOffset;
    targetOffset = defaultTargetOffset;
}

void FollowCharacter::OnChangePlayerCar() {
    // When no car is found the old handle is kept.
    if (engine::Object* car = GetObject().GetWorld().FindWithTag("Player")) {
        player = car->GetHandle();
    }
}

void FollowCharacter::OnDeadCamera() {
    // Starts the delay after which OnFollowCharaExec broadcasts "GoToOffgame".
    deadTime = MasterTime();
    // The camera offset starts at its own goal, so during this ease only the point looked at
    // moves.
    lastSourceOffset = defaultSourceOffset;
    StartEasing(defaultSourceOffset, {0.0f, 0.22f, 0.0f}, 1.0f);
}

void FollowCharacter::OnResetPivot() {
    if (const engine::Object* car = player.Get()) {
        prevPlayerPivot = car->GetTransform().Position();
    }
    firstFrame = true;
    StartEasing(defaultSourceOffset, defaultTargetOffset, 1.0f);
}

// ---- Shake --------------------------------------------------------------------------------------------------

void FollowCharacter::StartShakeCamera(ShakeData data) {
    // A shake of equal or greater noise replaces the running one and restarts its time. The
    // current strength is kept, so a smoothed shake grows from there and not from zero.
    if (shakeCameraActive && currentShakeData.noise > data.noise) {
        return;  // a stronger shake runs
    }
    currentShakeData = data;
    shakeCameraActive = true;
    shakeStartTime = MasterTime();
}

void FollowCharacter::StopShakeCamera() {
    currentShakeData = ShakeData();
    noiseStrength = 0.0f;
    noiseStrengthVel = 0.0f;
    noise = {};
    shakeCameraActive = false;
}

void FollowCharacter::StepShake(float dt) {
    const float elapsed = MasterTime() - shakeStartTime;
    if (elapsed <= currentShakeData.duration) {
        // Without a smoothing time the full strength applies at once; otherwise it builds up
        // toward the requested noise.
        if (currentShakeData.smoothTime <= 0.0f) {
            noiseStrength = currentShakeData.noise;
        } else {
            noiseStrength = SmoothDamp(noiseStrength, currentShakeData.noise, noiseStrengthVel,
                                       currentShakeData.smoothTime, 300.0f, dt);
        }
        if (noiseStrength > 0.0f) {
            // The displacement drifts toward a new random direction at each step instead of
            // jumping to it: a step of 0.02 covers 16% of the way.
            noise += (RandomOnUnitSphere() - noise) * (dt * 8.0f);
        } else {
            noise = {};
        }
    }
    // Stopping clears the strength and the displacement together, so the shake ends without fading
    // out.
    if (elapsed >= currentShakeData.duration) {
        StopShakeCamera();
    }
}

// ---- Follow state -------------------------------------------------------------------------------------------

void FollowCharacter::OnFollowCharaEnter(float /*time*/) {
    if (const engine::Object* car = player.Get()) {
        prevPlayerPivot.z = car->GetTransform().Position().z;
    }
    firstFrame = true;
    // A negative time disarms the delay after death, and clearing actionTaken lets the next death
    // broadcast again.
    deadTime = -1.0f;
    actionTaken = false;
}

void FollowCharacter::OnFollowCharaExit(float /*time*/) {}

void FollowCharacter::OnFollowCharaExec(float /*time*/) {
    const engine::Object* car = player.Get();
    // The car may have been replaced since the last step, so it is looked up once more; with none,
    // the camera stays where it is.
    if (car == nullptr) {
        OnChangePlayerCar();
        car = player.Get();
        if (car == nullptr) {
            return;
        }
    }
    firstFrame = false;
    const float dt = GetObject().GetWorld().GetTime().FixedDeltaTime();
    const float carZ = car->GetTransform().Position().z;
    prevPlayerPivot = {0.0f, 0.0f, carZ};
    // Only a tenth of this is used below, so the camera falls back by 0.05 of the speed: at speed
    // 40 the offset is -20 and the camera sits 2 units further behind. The point looked at shifts
    // equally, which keeps the viewing angle unchanged.
    offset = {0.0f, 0.0f, -0.5f * Kinematics().Speed()};

    if (interpolating) {
        const float t = MasterTime() - startEaseTime;
        EaseTo(lastSourceOffset, goalSourceOffset, t);
        EaseTo(lastTargetOffset, goalTargetOffset, t);
        // Tested after the easing, so the step that reaches the full duration is still applied
        // before the ease ends.
        if (t >= easeTimeDuration) {
            interpolating = false;
        }
    }
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position{lastSourceOffset.x, lastSourceOffset.y, carZ + lastSourceOffset.z + 0.1f * offset.z};
    // The shake moves the camera but not the point it looks at, so the view also turns slightly.
    transform.SetPosition(position + noise * noiseStrength);
    transform.LookAt({lastTargetOffset.x, lastTargetOffset.y, carZ + lastTargetOffset.z + 0.1f * offset.z});

    const bool paused = TimeManager::Master().IsPaused();
    // A pause freezes the shake without removing it, as the displacement already reached is still
    // applied above. A newly computed one shows at the next step.
    if (!paused && shakeCameraActive) {
        StepShake(dt);
    }
    // Waits 3.6 seconds of master time after death. actionTaken limits this to one broadcast until
    // the follow state is entered again.
    if (deadTime > 0.0f && MasterTime() - deadTime > 3.6f && !actionTaken) {
        actionTaken = true;
        if (const LevelRoot* level = LevelRoot::Instance()) {
            level->Broadcast("GoToOffgame");
        }
    }
}
