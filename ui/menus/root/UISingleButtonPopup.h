#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

class KorvaneInterfaceSounds;
class UIButton;
class UIPopup;
class UITextField;

// The generic message popup with an OK button and, on some popups, a cancel, help or tutorial button
// ("SinglePopup", "SingleButtonPopup", "AreYouSurePopup" and other simple popups). Which handler each button
// is bound to is set where the popup is built; the opener writes the texts. The back key presses cancel, else
// OK, else closes the popup.
class UISingleButtonPopup final : public engine::Component {
public:
    static constexpr int kFireworks = 25;

    UISingleButtonPopup() = default;
    UISingleButtonPopup(const UISingleButtonPopup& other) = default;

    engine::Handle<engine::Object> bottomBar;   // the reward bar; the screen root's "RewarBottomBar" when empty
    bool goToRewardPageFlag = false;            // its OK leads back to the results page
    engine::Handle<UITextField> tfOk;           // the OK label, may be empty
    engine::Handle<KorvaneInterfaceSounds> interfaceSounds;

    void OnEnable() override;

    // Messages.
    void StartFireworks();
    void Signal_OnCancelRelease(UIButton* button);
    void Signal_OnOkRelease(UIButton* button);
    void Signal_OnOkSingleButtonRelease(UIButton* button);
    void Signal_OnOkTutorialButtonRelease(UIButton* button);
    void Signal_OnHelpButtonRelease(UIButton* button);
    void Signal_OnShow(UIPopup* popup);
    void Signal_OnHide(UIPopup* popup);
    void OnBackButtonAction();
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"StartFireworks", &UISingleButtonPopup::StartFireworks>,
        engine::Answer<"Signal_OnCancelRelease", &UISingleButtonPopup::Signal_OnCancelRelease>,
        engine::Answer<"Signal_OnOkRelease", &UISingleButtonPopup::Signal_OnOkRelease>,
        engine::Answer<"Signal_OnOkSingleButtonRelease", &UISingleButtonPopup::Signal_OnOkSingleButtonRelease>,
        engine::Answer<"Signal_OnOkTutorialButtonRelease", &UISingleButtonPopup::Signal_OnOkTutorialButtonRelease>,
        engine::Answer<"Signal_OnHelpButtonRelease", &UISingleButtonPopup::Signal_OnHelpButtonRelease>,
        engine::Answer<"Signal_OnShow", &UISingleButtonPopup::Signal_OnShow>,
        engine::Answer<"Signal_OnHide", &UISingleButtonPopup::Signal_OnHide>,
        engine::Answer<"OnBackButtonAction", &UISingleButtonPopup::OnBackButtonAction>>{};

private:
    void Click();
};
