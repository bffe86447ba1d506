#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <cstdint>

namespace engine {
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine
class UIButton;
class UINineSlice;
class UITextField;

// The level bar of the shared chrome: the player's level, a green fill of the experience gathered towards the
// next level with the experience and threshold as a fraction, the player's picture and the star the reward
// fly-ins aim at. It only shows experience the record was granted: an animated gain fills the bar at a set
// speed on the master clock from what the bar last showed, announces each level the fill passes (the level-up
// popup opens and the fill waits while it shows) and carries the rest into the next level; the record itself
// never changes here. Tapping it opens the rank popup. Kept by the screen root under "TopLeftObjects/LevelBar".
class UILevelBar final : public engine::Component {
public:
    UILevelBar() = default;
    /// Copies the scene settings; the copy takes its children when it wakes.
    UILevelBar(const UILevelBar& other) : engine::Component(other), animatedExperienceSpeed(other.animatedExperienceSpeed) {}

    float animatedExperienceSpeed = 1.0f;  // bar-width units per second of master-clock time

    // Experience.
    /// Shows that much more of the granted experience at once (a running fill is finished first).
    void UpdateExperienceBarImmediatly(std::int32_t experienceGained);
    /// Fills the bar by the experience at that speed. With a delay the fill starts once the delay has run
    /// out on the master clock; the experience is never dropped.
    void UpdateExperienceBarAnimated(float delay, std::int32_t experienceGained, float speed);
    /// Jumps a running fill to its end, showing all of its experience.
    void StopExperienceLevelAnimation();
    /// Sets the experience directly, without a level-up and without saving.
    void SetExperienceBarValue(std::int32_t experience);
    void PauseExperienceLevelAnimation() { pauseAnimation = true; }
    void ResumeExperienceLevelAnimation() { pauseAnimation = false; }
    /// The fill as a share of the bar (unclamped while filling).
    [[nodiscard]] float GetLevelBarProgress() const;
    void UpdateAvatarPicture();
    void SetLevelText();

    // Signals and messages.
    void Signal_OnLevelBarClicked(UIButton* button);
    /// Answers a message the screens send to the chrome; there is nothing to update.
    void UpdateFacebookButtonText() {}
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnLevelBarClicked", &UILevelBar::Signal_OnLevelBarClicked>,
        engine::Answer<"UpdateFacebookButtonText", &UILevelBar::UpdateFacebookButtonText>>{};

    // Readings.
    [[nodiscard]] bool StartedAnimation() const { return startedAnimation; }
    [[nodiscard]] bool AnimationPaused() const { return pauseAnimation; }
    /// The fill's width in bar units, within 0 and the bar's width.
    [[nodiscard]] float FillWidth() const { return fillWidth; }
    [[nodiscard]] float TotalBarWidth() const { return totalBarWidth; }
    [[nodiscard]] float GoalBarScale() const { return goalBarScale; }
    [[nodiscard]] std::int32_t CurrentExperienceGained() const { return currentExperienceGained; }
    /// Whether the player is at the game data's highest level (a highest level below 0 means none).
    [[nodiscard]] static bool AtHighestLevel();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    /// Its children, found once (the bar may be called while hidden, before it has woken).
    void TakeChildren();
    /// Shows the green fill at that width (a sliver keeps the fill's rounded ends).
    void SetFill(float width);
    void ShowSavedState();
    void StartFill(std::int32_t experienceGained);
    [[nodiscard]] float SavedStateFill() const;

    engine::Handle<UITextField> tfLevelValue;
    engine::Handle<UITextField> tfCompleteLevel;
    engine::Handle<UINineSlice> expBar;
    float totalBarWidth = 1.0f;
    float animatedExperienceDelay = -1.0f;  // seconds left before a delayed fill starts; below 0: none
    bool startedAnimation = false;
    float animatedExperienceValue = 0.0f;  // the fill of the running animation, unclamped
    float goalBarScale = 0.0f;
    std::int32_t currentExperienceGained = 0;  // experience of the running fill not yet shown
    std::int32_t delayedExperience = 0;         // waiting for its delay; applied when the delay runs out
    bool delayedFillPending = false;
    float fillWidth = 0.0f;
    engine::Handle<engine::ParticleSystem> particleEffect;  // "FxStars2D", played at each level-up
    engine::Handle<engine::SpriteRenderer> userPictureSpriteRenderer;
    bool pauseAnimation = false;
    bool childrenTaken = false;
};
