#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <string>

class UIButton;
class UITextField;
namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

// One offer of the continue popup (helping hand, third bolt or extra time): its picture, the seconds it adds,
// its price in coins or diamonds, the buy button and the skip and back buttons, and the opponent panel. The
// popup makes one per kind from its template and shows the one that fits the run.
class UISaveMeItem final : public engine::Component {
public:
    using CurrencyType = gamedata::CurrencyType;
    using SaveMeButtonType = gamedata::SaveMeButtonType;

    /// Set when a run is started from the booster shop; cleared by the first continue taken.
    static inline bool IsFirstTimeInSession = false;

    // Set by the scene (or by the popup for `parent`).
    engine::Handle<engine::Object> parent;
    engine::Handle<engine::Object> opponentPopup;
    engine::Handle<engine::SpriteRenderer> fbIconRenderer;
    engine::Handle<UITextField> opponentNameText, opponentScoreText, metersMoreText, beatText;
    engine::Handle<UIButton> saveMeButton, skipButton, skipButtonWeb;
    engine::Handle<UITextField> tfSecs, tfPrice, tfKeepRunning;
    engine::Handle<engine::Object> coinsIcon, diamondIcon;
    engine::Handle<UIButton> backButton;
    engine::Handle<engine::Object> videoNode, coinsIconVideo, diamondIconVideo;
    engine::Handle<UITextField> tfPriceVideo;
    engine::Handle<engine::Object> turbo, crono, hand;
    engine::Handle<UITextField> freeSaveMeVideoText;
    engine::Handle<engine::Object> tfSkipWeb;

    UISaveMeItem() = default;
    UISaveMeItem(const UISaveMeItem& other) = default;

    void Awake() override;
    void OnEnable() override;

    void SetItemValues(std::int32_t newPrice, SaveMeButtonType type, std::int32_t newSeconds, CurrencyType currency);
    void SetOpponentValues(bool active);
    void SetOpponentValues(bool active, const engine::Sprite* picture, const std::string& name,
                           const std::string& scoreText, const std::string& metersText);
    /// "video" while the video offer is shown, else "diamonds" or "coins" by the price's currency.
    [[nodiscard]] std::string GetSaveMeParam() const;

    void Signal_OnBuySaveMe(UIButton* button);
    void Signal_OnWatchVideoForSaveMe(UIButton* button);
    /// Takes the offer; avoidPaying when a continue video was watched to the end.
    void DoSaveMe(bool avoidPaying);
    void OnResizeDone(UITextField* field);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnBuySaveMe", &UISaveMeItem::Signal_OnBuySaveMe>,
        engine::Answer<"Signal_OnWatchVideoForSaveMe", &UISaveMeItem::Signal_OnWatchVideoForSaveMe>,
        engine::Answer<"OnResizeDone", &UISaveMeItem::OnResizeDone>>{};

    [[nodiscard]] CurrencyType Currency() const { return currentCurrency; }
    [[nodiscard]] std::int32_t Price() const { return price; }
    [[nodiscard]] std::int32_t Seconds() const { return seconds; }
    [[nodiscard]] SaveMeButtonType ButtonType() const { return buttonType; }
    [[nodiscard]] std::int32_t SaveMeCounter() const { return saveMeCounter; }

private:
    CurrencyType currentCurrency = CurrencyType::FirstCurrency;
    std::int32_t price = 0;
    std::int32_t seconds = 0;
    SaveMeButtonType buttonType = SaveMeButtonType::Time;
    std::int32_t saveMeCounter = 1;
};
