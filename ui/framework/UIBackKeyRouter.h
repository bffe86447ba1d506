#pragma once

#include "core/BackKeyRouter.h"

// The back key (Escape) on the screens: its press goes as "OnBackButtonAction" to the front popup, or to
// the active page when no popup is in front or the front one keeps the key to itself (the options,
// currency, loading, prize-wheel, friends and tutorial popups). A press that nothing answers quits on its
// release, as the key does where no screen routes it. While the host's alert is open the key is the alert's.
class UIBackKeyRouter final : public BackKeyRouter {
public:
    UIBackKeyRouter() = default;
    UIBackKeyRouter(const UIBackKeyRouter& other) = default;

    void Update() override;

private:
    bool unansweredPress = false;
};
