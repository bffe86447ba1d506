#pragma once

#include "ui/race/UIWheelPopup.h"

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class Object;
class SpriteRenderer;
class Transform;
}  // namespace engine
class UIButton;
class UIDailyBonusDay;
class UIPopup;
class UITextField;

// The daily bonus calendar ("DailyBonusPopup"): a row of day cells (passed days, today, days to come), each
// with its prize, and a collect button. Showing it hands today's reward to the daily bonus manager, once per
// opening of the popup; collect plays the feedback and closes it two seconds later. A mystery day hides its
// prize under a question mark that fades into the prize drawn from the day's pool before collect shows.
class UIDailyBonusPopup final : public engine::Component {
public:
    using DailyBonusData = gamedata::DailyBonusData;

    static constexpr float kCloseDelay = 2.0f;  // master-clock seconds from collect to the close
    static constexpr std::int32_t kFireworks = 25;

    // Scene settings.
    engine::Handle<engine::Object> itemRef;  // the first day cell, template of the others
    std::array<engine::Sprite, 10> dailyBonusIcons;
    engine::Sprite misteryItemIcon;
    std::array<engine::Sprite, 6> dailyBonusBoosterIcons;  // Turbo to MoreCheckpointTime
    std::vector<UIWheelPopup::CarSprite> carIcons;
    float animationDelay = 1.0f;
    float alphaSpeed = 1.5f;

    UIDailyBonusPopup() = default;
    /// A copy keeps the scene settings and builds its own cells.
    UIDailyBonusPopup(const UIDailyBonusPopup& other);

    /// Local positions under "content/Items" of the cells after the first (0 is the second day), and of the
    /// first one, for a calendar of `days` days (5 or 10).
    [[nodiscard]] static engine::Vector3 CellPosition(std::int32_t i, std::int32_t days);
    [[nodiscard]] static engine::Vector3 FirstCellPosition(std::int32_t days);

    // Operations.
    void OnShow(UIPopup* popup);
    void SetDayIcon(engine::SpriteRenderer* icon, const DailyBonusData& data, bool active);
    [[nodiscard]] engine::Sprite GetCarSprite() const;
    void setAlpha(float alpha);

    // Signals and messages.
    void Signal_OnOkRelease(UIButton* button);
    void Signal_OnDailyItemPressed(UIButton* button);
    void Signal_OnExit(UIPopup* popup);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnShow", &UIDailyBonusPopup::OnShow>,
        engine::Answer<"Signal_OnOkRelease", &UIDailyBonusPopup::Signal_OnOkRelease>,
        engine::Answer<"Signal_OnDailyItemPressed", &UIDailyBonusPopup::Signal_OnDailyItemPressed>,
        engine::Answer<"Signal_OnExit", &UIDailyBonusPopup::Signal_OnExit>,
        engine::Answer<"OnBackButtonAction", &UIDailyBonusPopup::OnBackButtonAction>>{};

    // Readings.
    [[nodiscard]] std::int32_t CurrentDayIdx() const { return currentDayIdx; }
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& DaysObjects() const { return daysObjects; }
    [[nodiscard]] float CloseTimer() const { return closeDailyBonusPopupTimer; }
    [[nodiscard]] std::int32_t AlphaFade() const { return alphaFade; }
    [[nodiscard]] const std::optional<DailyBonusData>& MisteryReward() const { return misteryReward; }
    [[nodiscard]] bool CollectShown() const;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void BuildCells();
    [[nodiscard]] UIDailyBonusDay* Cell(std::size_t k) const;
    [[nodiscard]] engine::Object* CollectButton() const;
    void ShowCollect(bool shown);
    /// Collect's feedback, common to the button and a tap on today's cell.
    void PlayCollect();
    void FadeOutCompleted();
    void FadeInCompleted();

    std::vector<engine::Handle<engine::Object>> daysObjects;
    std::map<gamedata::BoosterType, engine::Sprite> dailyBonusBoosterIconsDictionary;
    std::int32_t currentDayIdx = -1;
    float closeDailyBonusPopupTimer = -1.0f;
    engine::Handle<engine::Object> itemAnimated;
    std::int32_t alphaFade = 0;  // -1 fading out, 1 fading in, 0 idle
    float alphaAnimationDelay = 0.0f;
    float alphaValue = -1.0f;
    std::optional<DailyBonusData> misteryReward;
    bool shownThisOpening = false;  // the reward of this opening was handed out already
    engine::RandomStream draws{"UIDailyBonusPopup"};
};
