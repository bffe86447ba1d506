#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Sequence.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KorvaneInterfaceSounds;
class UIButton;
class UIManager;
class UITextField;

// The bottom navigation bar "ButtonsBar" of the screen root, shown on the garage and trucks pages: its
// buttons lead to the tiers (the start page), the garage, the trucks page and the prize wheel, the rankings
// button asks for a coins video and the friends button for the store-link glue. A button raised as the
// active one goes back to its resting height on a reset. Presses during a transition are ignored.
class UIButtonsBar final : public engine::Component {
public:
    static constexpr std::size_t kMaxButtons = 8;  // the bar's places; further buttons are left alone

    UIButtonsBar() = default;
    /// Copies the scene settings; the copy finds its buttons when it wakes.
    UIButtonsBar(const UIButtonsBar& other)
        : engine::Component(other),
          uiLayersGarage(other.uiLayersGarage),
          RankingItem(other.RankingItem),
          SpecialItem(other.SpecialItem),
          FBFriendsItem(other.FBFriendsItem),
          selectedDeltaPos(other.selectedDeltaPos) {}

    // Scene settings.
    std::uint32_t uiLayersGarage = 0;  // the layers the garage's UI camera draws
    engine::Handle<engine::Object> RankingItem;
    engine::Handle<engine::Object> SpecialItem;
    engine::Handle<engine::Object> FBFriendsItem;
    float selectedDeltaPos = 0.15f;  // how far the active button is raised

    engine::Handle<engine::Object> SpinWheelItem;   // child "SpinWheelButton"
    engine::Handle<engine::Object> OptionsWebItem;  // child "btOptionsWeb", always hidden
    engine::Handle<engine::Object> HelpWebItem;     // child "btHelpWeb", always hidden
    engine::Handle<UITextField> tfLogin;            // the friends button's label

    // Messages.
    void OnShowButtonsBar();
    void UpdateFacebookButtonText();
    void RefreshSpinWheelButton();
    void OnButtonActive(UIButton* button);
    void OnReset();
    void UpdateBarStatus();
    void Signal_OnOver(UIButton* button);
    void Signal_OnOut(UIButton* button);
    /// The release of the bar's page buttons, told apart by their object names.
    void Signal_OnChangePage(UIButton* button);
    void Signal_OnOptionsPage(UIButton* button);
    void Signal_OnHelpPage(UIButton* button);
    void HideLoadingPopup();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnShowButtonsBar", &UIButtonsBar::OnShowButtonsBar>,
        engine::Answer<"UpdateFacebookButtonText", &UIButtonsBar::UpdateFacebookButtonText>,
        engine::Answer<"RefreshSpinWheelButton", &UIButtonsBar::RefreshSpinWheelButton>,
        engine::Answer<"OnButtonActive", &UIButtonsBar::OnButtonActive>,
        engine::Answer<"OnReset", &UIButtonsBar::OnReset>,
        engine::Answer<"UpdateBarStatus", &UIButtonsBar::UpdateBarStatus>,
        engine::Answer<"Signal_OnOver", &UIButtonsBar::Signal_OnOver>,
        engine::Answer<"Signal_OnOut", &UIButtonsBar::Signal_OnOut>,
        engine::Answer<"Signal_OnChangePage", &UIButtonsBar::Signal_OnChangePage>,
        engine::Answer<"Signal_OnOptionsPage", &UIButtonsBar::Signal_OnOptionsPage>,
        engine::Answer<"Signal_OnHelpPage", &UIButtonsBar::Signal_OnHelpPage>,
        engine::Answer<"HideLoadingPopup", &UIButtonsBar::HideLoadingPopup>>{};

    /// With extra spins, the wheel button's counter shows their number; without, it is hidden.
    void UpdateSpinWheelButton();
    /// Pushes the loading popup unless it is stacked already.
    void ShowLoadingPopup();
    /// The end of a log-in: with success the friends popup opens.
    void SuccessCallback(bool success);

    [[nodiscard]] std::size_t ButtonCount() const { return buttons.size(); }
    [[nodiscard]] float ButtonStartY(std::size_t index) const { return buttonsStartYPosition.at(index); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    [[nodiscard]] static bool ButtonsCantWork();
    void Click();
    void StartPageChange(std::string_view nextPage);
    /// The timed page change to a page, or to one of the popups the bar opens over its page.
    engine::Sequence GoToNextPage(std::string nextPage);

    engine::Handle<UIManager> uiManager;
    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;
    std::array<float, kMaxButtons> buttonsStartYPosition{};
    std::vector<engine::Handle<UIButton>> buttons;
};
