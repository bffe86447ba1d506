#pragma once

#include "core/XOLEasing.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Object;
}  // namespace engine

// The enter and exit tweens of a screen element: a page or a bar slides a coordinate to a point, a popup's
// backdrop fades in and out. Each component moves or fades its list of objects by the animation type asked
// for (by message, from the page and popup transitions). The exit types are counted, so a page change can
// wait until every exit has finished. Screen tweens run on unscaled time: they move over a paused game.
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
    UIEnterExitAnimations(const UIEnterExitAnimations& other) = default;

    /// Counted exit tweens started and not yet finished, over every component.
    static inline std::int32_t activeAnimationsCounter = 0;

    // Scene settings.
    std::vector<engine::Handle<engine::Object>> objectsToMove;
    std::vector<AnimationData> animations;  // at most one per type
    float additionalDelay = 0.0f;  // extra delay of the next start only

    /// Whether counted exit tweens are still running: what every page change waits on, frame by frame.
    [[nodiscard]] static bool ExitsRunning() { return activeAnimationsCounter > 0; }

    /// Whether the type is one of the five counted exits.
    [[nodiscard]] static bool IsCounted(AnimationType type);

    // Messages (sent or broadcast by the transitions and the pages).
    void StartEnterExitAnimation(AnimationType animType);
    void StartEnterExitAnimationWithParameters(AnimationType animType, float extraDelay);
    /// Puts every object at once where that animation ends.
    void ResetEnterExitAnimation(AnimationType animType);
    void ResetAnimationsCounter() { activeAnimationsCounter = 0; }
    void StopRunningAnimations();
    void OnTweenEnd() { --activeAnimationsCounter; }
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

private:
    [[nodiscard]] const AnimationData* Find(AnimationType type) const;
};
