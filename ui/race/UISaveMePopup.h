#pragma once

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <vector>

class UIButton;
class UIPopup;
class UISaveMeItem;

// The continue offer ("SaveMePopup"), pushed by the screen root when a run's time is out. It offers one way to
// keep running, chosen from the run: a helping hand when the next checkpoint is close, the third bolt when two
// are collected, otherwise extra time. A bar counts down; when it runs out, or when the player declines with
// less than a quarter of it left, the run ends and the results page opens (an earlier decline only takes a
// quarter off). The first continue of a run costs coins, each later one diamonds from the configured list,
// its entries in turn and the last one past its end.
class UISaveMePopup final : public engine::Component {
public:
    using SaveMeButtonType = gamedata::SaveMeButtonType;
    using CurrencyType = gamedata::CurrencyType;

    struct SaveMeButtonStruct {
        engine::Handle<engine::Object> button;
        SaveMeButtonType type = SaveMeButtonType::Time;
    };

    // Set by the scene.
    engine::Handle<engine::Object> itemTemplate;
    engine::Handle<engine::Object> bestObj, metersObj;
    engine::Vector3 originalPosition{};

    float duration = 0.0f;
    std::vector<float> costs;
    std::int32_t buttonsNumber = 3;

    UISaveMePopup() = default;
    /// Copies the scene settings; the copy makes its own items.
    UISaveMePopup(const UISaveMePopup& other);

    void OnEnable() override;
    void Update() override;

    void Signal_OnShow(UIPopup* popup);
    void Signal_OnHide(UIPopup* popup);
    /// Declines the offer (the skip and back buttons, the space and back keys).
    void Signal_OnGoToOffgame(UIButton* button);
    void OnSpacePressed();
    void OnBackButtonAction();
    void DestroyAnimatedTexts();
    void OnLaunchBestMetersFlyer();
    void OnLaunchYourMetersFlyer();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Signal_OnShow", &UISaveMePopup::Signal_OnShow>,
        engine::Answer<"Signal_OnHide", &UISaveMePopup::Signal_OnHide>,
        engine::Answer<"Signal_OnGoToOffgame", &UISaveMePopup::Signal_OnGoToOffgame>,
        engine::Answer<"OnSpacePressed", &UISaveMePopup::OnSpacePressed>,
        engine::Answer<"OnBackButtonAction", &UISaveMePopup::OnBackButtonAction>,
        engine::Answer<"DestroyAnimatedTexts", &UISaveMePopup::DestroyAnimatedTexts>>{};

    /// A quarter of the countdown off while a quarter or more is left; otherwise the run ends.
    void SkipPopup();
    void ResetSaveMeTimer() { timer = duration; }
    [[nodiscard]] float TimePassed() const;
    [[nodiscard]] float TimeRemaining() const;
    /// The diamond price of the continue after the ones already priced in diamonds: the list's entry in turn,
    /// its last past the end; 0 for an empty list (a document without prices is refused when it loads).
    [[nodiscard]] std::int32_t CurrentSaveMeCost() const;
    /// The offer the run calls for: the helping hand when the next checkpoint is nearer than the helping-hand
    /// distance (in displayed metres), else the third bolt with exactly two bolts, else extra time.
    [[nodiscard]] static SaveMeButtonType ChooseOffer(float helpingHandDistance, float checkpointDistance,
                                                      std::int32_t turboCounter);

    [[nodiscard]] float Timer() const { return timer; }
    [[nodiscard]] std::int32_t Counter() const { return counter; }
    void IncrementCounter() { ++counter; }
    [[nodiscard]] UISaveMeItem* CurrentItem() const;
    [[nodiscard]] UISaveMeItem* Item(SaveMeButtonType type) const;

private:
    void CreateItems();
    [[nodiscard]] engine::Object* TimeBar() const { return timeBar.Get(); }
    void SetBarScale(float x);

    bool elementsHaveBeenAdded = false;
    float timer = -1.0f;
    engine::Handle<engine::Object> timeBar;
    std::vector<SaveMeButtonStruct> buttons;
    std::array<std::int32_t, 3> coinsValues{};
    std::array<std::int32_t, 3> secondsValues{};
    std::int32_t counter = 0;
    engine::Handle<engine::Object> bestMeters, yourMeters;
    float widthScreen = 0.0f;
    bool finalCameraActive = false;
    engine::Handle<UISaveMeItem> currentItem;
};
