#pragma once

#include "core/XOLEasing.h"

#include "engine/animation/Tweens.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Object;
}  // namespace engine

// The enter and exit tweens of a screen element: a page or a bar slides a coordinate to a point, a popup's
// backdrop fades in and out. Each component moves or fades its list of objects by the animation type asked
// for (by message, from the page and popup transitions). The exit types are counted, so a page change can
// wait until every exit has finished; the component that counted a tween takes it off the count however the
// tween ends. Screen tweens run on unscaled time: they move over a paused game.
class UIEnterExitAnimations final : public engine::Component {
public:
    enum class AnimationType {
        EnterNavBar = 0,
        ExitNavBar = 1,
        FadeIn = 2,
        FadeOut = 3,
        EnterPage = 4,
        ExitPage = 5,
        EnterPopup = 6,
        ExitPopup = 7,
        FadeInPopup = 8,
        FadeOutPopup = 9,
        EnterRewardNavBar = 10,
        ExitRewardNavBar = 11,
        NextPageStepEnter = 12,
        NextPageStepExit = 13,
    };

    // One animation of the component (scene data).
    struct AnimationData {
        AnimationType type = AnimationType::FadeIn;
        float endPoint = 0.0f;         // a move's target coordinate; a fade's full alpha when coordinateToMove is set
        float duration = 0.25f;        // seconds
        std::string coordinateToMove;  // "x", "y" or "z" for a move; "" for a fade to alpha 1
        float delay = 0.0f;            // seconds
        XOL::Math::XOLEasing::EaseType easingType = XOL::Math::XOLEasing::EaseType::EaseNone;
    };

    UIEnterExitAnimations() = default;
    /// Copies the scene settings; the copy has counted nothing.
    UIEnterExitAnimations(const UIEnterExitAnimations& other);

    /// Counted exit tweens started and not yet finished, over every component.
    static inline std::int32_t activeAnimationsCounter = 0;
    /// Added to the start delay of every start while set (seconds; the start page's entry starts early).
    static inline float delayFactor = 0.0f;
    /// Seconds of real time a wait gives counted exits beyond their own longest delay and duration.
    static constexpr double kWaitCapMargin = 1.0;

    // Scene settings.
    std::vector<engine::Handle<engine::Object>> objectsToMove;
    std::vector<AnimationData> animations;  // at most one per type; of two, the later holds
    float additionalDelay = 0.0f;  // extra delay of the next start only

    /// Whether counted exit tweens are still running: what every page change and popup close waits on,
    /// frame by frame. Bounded: once the latest counted exit should have ended a second ago, the count is
    /// dropped (logged) and the answer is false, so no lost tween can hold the screens for good.
    [[nodiscard]] static bool ExitsRunning();

    /// The count starts again from 0: exits counted so far no longer take part in it, however they end.
    static void ResetCounter();

    /// Whether the type is one of the five counted exits.
    [[nodiscard]] static bool IsCounted(AnimationType type);

    // Messages (sent or broadcast by the transitions and the pages).
    void StartEnterExitAnimation(AnimationType animType);
    void StartEnterExitAnimationWithParameters(AnimationType animType, float extraDelay);
    /// Puts every object at once where that animation ends.
    void ResetEnterExitAnimation(AnimationType animType);
    void ResetAnimationsCounter() { ResetCounter(); }
    void StopRunningAnimations();
    /// A counted tween of this component completed: the count drops by each one that has ended.
    void OnTweenEnd() { ReleaseEnded(); }
    /// The alpha of this object's renderer (or nine-slice image); the step of every fade.
    void setAlpha(float newAlpha);
    /// Screen input comes back after that many seconds.
    void EnablePlayerInput(float duration);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"StartEnterExitAnimation", &UIEnterExitAnimations::StartEnterExitAnimation>,
        engine::Answer<"ResetEnterExitAnimation", &UIEnterExitAnimations::ResetEnterExitAnimation>,
        engine::Answer<"ResetAnimationsCounter", &UIEnterExitAnimations::ResetAnimationsCounter>,
        engine::Answer<"StopRunningAnimations", &UIEnterExitAnimations::StopRunningAnimations>,
        engine::Answer<"OnTweenEnd", &UIEnterExitAnimations::OnTweenEnd>,
        engine::Answer<"setAlpha", &UIEnterExitAnimations::setAlpha>,
        engine::Answer<"EnablePlayerInput", &UIEnterExitAnimations::EnablePlayerInput>>{};

    /// Catches the counted tweens that ended without completing (stopped, their object destroyed or hidden).
    void Update() override { ReleaseEnded(); }
    /// Hidden or destroyed, the component lets go of what it counted: its tweens no longer run.
    void OnDisable() override { ReleaseAll(); }

private:
    // One exit this component counted, until it ends.
    struct CountedTween {
        engine::TweenId id = 0;
        engine::Handle<engine::Object> object;
        std::uint32_t epoch = 0;  // the count it was added to; a reset starts a new one
    };

    static constexpr std::size_t kTypes = 14;

    [[nodiscard]] const AnimationData* Find(AnimationType type);
    void Count(engine::TweenId id, const engine::Object& object, float delay, float duration);
    /// Drops the counted tweens that no longer run, lowering the count by those of the current count.
    void ReleaseEnded();
    void ReleaseAll();

    static inline std::uint32_t countEpoch = 0;
    static inline double waitDeadline = 0.0;  // unscaled time by which the counted exits should all be over

    std::vector<CountedTween> counted;
    std::array<std::int16_t, kTypes> indexByType{};  // into animations, -1 for none
    const AnimationData* indexedData = nullptr;      // the list the index was built for
    std::size_t indexedSize = 0;
};
