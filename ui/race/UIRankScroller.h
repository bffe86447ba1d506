#pragma once

#include "ui/framework/UIScroller.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace engine {
class Object;
}
class UIButton;

// The rank strip: a sideways scroller of levels from the player's current level up to the highest one, each
// segment labelled with its level and the diamonds that reaching it gives, with markers for what unlocks at a
// level and for the consumable bonuses, and the player's marker at the exact rank. In the rank popup the marker
// stands still and a tap closes the popup; on the results page it follows the level bar's fill and glows while
// it moves, and a tap moves the page to its second step.
class UIRankScroller final : public engine::Component {
public:
    static constexpr float kPopupBarFactor = 12.0f;    // the player's bar per unit of the marker's x
    static constexpr float kResultsBarFactor = 9.35f;

    // Scene settings.
    engine::Handle<UIScroller> scroller;
    engine::Handle<engine::Object> baseElementRef;
    engine::Handle<engine::Object> unlockableElementRef;
    engine::Handle<engine::Object> friendElementRef;
    engine::Handle<engine::Object> playerElementRef;
    engine::Handle<engine::Object> bonusConsumableRef;
    float initXPosition = 0.0f;
    std::int32_t defaultLevelWindow = 35;

    UIRankScroller() = default;
    UIRankScroller(const UIRankScroller& other);

    // Messages and signals.
    void InitRankScroller(bool isPopup);
    void GoToSecondStep();
    void Signal_OnTapPress(UIButton* button);
    void Signal_OnTapScrollBar(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"InitRankScroller", &UIRankScroller::InitRankScroller>,
        engine::Answer<"GoToSecondStep", &UIRankScroller::GoToSecondStep>,
        engine::Answer<"Signal_OnTapPress", &UIRankScroller::Signal_OnTapPress>,
        engine::Answer<"Signal_OnTapScrollBar", &UIRankScroller::Signal_OnTapScrollBar>>{};

    // Operations.
    [[nodiscard]] bool IsAnimationPlaying() const;
    void ResetRankScroller();
    void HideRank();
    void DestroyScroller();
    /// The x of a level's marker in the scroller's space.
    [[nodiscard]] float XOf(float level) const;

    // Readings.
    float tapTimer = -1.0f;        // the results page's automatic step; -1 unset
    bool updatingPlayer = true;    // the results page stops the marker's following when its wait ran out
    [[nodiscard]] float StartLevel() const { return startLevel; }
    [[nodiscard]] float EndLevel() const { return endLevel; }
    [[nodiscard]] float DeltaXPosition() const { return deltaXPosition; }
    [[nodiscard]] bool UpdatePlayerFlag() const { return updatePlayerFlag; }
    [[nodiscard]] const std::vector<std::int32_t>& AlreadyUsedIndex() const { return alreadyUsedIndex; }
    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& ScrollerItems() const { return scrollerItems; }
    [[nodiscard]] engine::Object* PlayerElement() const { return playerElement.Get(); }
    [[nodiscard]] UIScroller* Scroller() const { return scroller.Get(); }

    void Awake() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Object& Place(const engine::Object& templ, float x);
    void UpdatePlayerElement();
    [[nodiscard]] engine::Vector2 PointerInCameraAxes() const;

    std::vector<engine::Handle<engine::Object>> scrollerItems;
    float deltaXPosition = 1.0f;
    float offsetXPosition = 0.0f;
    std::int32_t maxLevel = 35;
    float startLevel = 0.0f;
    float endLevel = 0.0f;
    std::vector<std::int32_t> alreadyUsedIndex;
    bool updatePlayerFlag = false;
    bool built = false;
    engine::Handle<engine::Object> playerBar;
    engine::Handle<engine::Object> playerElement;
    float lastXPos = -99.0f;
    engine::Vector2 tapMousePos{};
};
