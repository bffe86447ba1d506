#pragma once

#include "faces/IUIRankFeedbackPopup.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <cstdint>
#include <string>

namespace engine {
class Object;
class SpriteRenderer;
}  // namespace engine
class UIButton;
class UIPopup;
class UITextField;

// The level-up popup ("RankFeedbackPopup"): it opens in the middle of an experience gain, congratulates the
// player on the new level and shows either the level-up diamonds or, when the level carries a consumable
// bonus, that bonus. Collect pops the reward picture, grants the reward and, after a short delay, closes the
// popup, lets the level bar go on and gives the interstitial trigger point LevelUp. The player's record
// reaches it through its face, which it registers while it is awake.
class UIRankFeedbackPopup final : public engine::Component, public faces::IUIRankFeedbackPopup {
public:
    static constexpr float kBonusCloseDelay = 0.75f;    // seconds of engine time after collect
    static constexpr float kDiamondsCloseDelay = 0.4f;
    static constexpr std::int32_t kFireworks = 25;
    static constexpr std::int32_t kBonusLayoutDiamonds = 1;

    UIRankFeedbackPopup() = default;
    UIRankFeedbackPopup(const UIRankFeedbackPopup& other) : engine::Component(other) {}

    // Face and operations.
    void SetText(std::string_view titleText, std::string_view descrText, std::string_view num,
                 bool shareActive) override;
    void StartFireworks() override;
    void ActivateSharedButton(bool value);
    void setBonusAlpha(float alpha);

    // Signals and messages.
    void Signal_OnShow(UIPopup* popup);
    void Signal_OnExit(UIPopup* popup);
    /// Off the stack the popup has been left: its exit runs (the hide signal's message cannot reach the object
    /// that has just gone inactive).
    void OnDisable() override;
    void Signal_OnCollectRelease(UIButton* button);
    void Signal_OnShareRelease(UIButton* button);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnShow", &UIRankFeedbackPopup::Signal_OnShow>,
        engine::Answer<"Signal_OnExit", &UIRankFeedbackPopup::Signal_OnExit>,
        engine::Answer<"Signal_OnCollectRelease", &UIRankFeedbackPopup::Signal_OnCollectRelease>,
        engine::Answer<"Signal_OnShareRelease", &UIRankFeedbackPopup::Signal_OnShareRelease>,
        engine::Answer<"OnBackButtonAction", &UIRankFeedbackPopup::OnBackButtonAction>,
        engine::Answer<"StartFireworks", &UIRankFeedbackPopup::StartFireworks>,
        engine::Answer<"setBonusAlpha", &UIRankFeedbackPopup::setBonusAlpha>>{};

    // Readings.
    [[nodiscard]] bool Pressed() const { return pressed; }
    [[nodiscard]] bool IsBonusAvailable() const { return isBonusAvailable; }
    /// The diamonds collect adds to the saved state: the number shown, 1 with the bonus layout.
    [[nodiscard]] std::int32_t DiamondsToGrant() const;
    /// The caption key of a bonus kind ("" for none).
    [[nodiscard]] static std::string BonusCaptionKey(std::int32_t consumableType);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// Its children, found once: a message may reach it before it wakes (the popup's show on the first push).
    void TakeChildren();
    [[nodiscard]] engine::Object* Child(std::string_view path) const;
    engine::Sequence CloseAfter(float delay);
    void OnShareResult(bool loggedIn);

    engine::Handle<UITextField> numText;
    engine::Handle<UITextField> youWinText;
    engine::Handle<UITextField> greatText;
    engine::Handle<UITextField> collectButtonText;
    engine::Handle<UITextField> shareButtonText;
    engine::Handle<engine::Object> diamond;  // the diamond fly-in starts here
    engine::Handle<engine::Object> FBIcon;
    engine::Handle<engine::Object> FBIconGhost;
    engine::Handle<engine::Object> normalItem;
    engine::Handle<engine::Object> bonusItem;
    engine::Handle<UITextField> bonusYouWinText;
    engine::Handle<UITextField> bonusRewardText;
    engine::Handle<engine::SpriteRenderer> bonusSprite;
    engine::Handle<UIButton> shareButton;
    bool pressed = false;
    bool isBonusAvailable = false;
    bool childrenTaken = false;
};
