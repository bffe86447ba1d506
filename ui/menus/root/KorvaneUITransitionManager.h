#pragma once

#include "core/Manager.h"

#include <functional>
#include <string_view>

namespace engine {
class Transform;
}

// The page and popup transitions (a Manager singleton): exit animations, the page or popup change on the UI
// manager, enter animations. The animated transitions come with the menus; until then no popup opens or
// closes, and a close's callback does not run, as nothing was closed.
class KorvaneUITransitionManager final : public Manager<KorvaneUITransitionManager> {
public:
    [[nodiscard]] static KorvaneUITransitionManager* Instance() { return Get(); }

    bool isInTransition = false;  // a page or popup transition runs

    // Popups, by object name.
    void OpenPopup(std::string_view popupName);
    void ClosePopup(const std::function<void()>& afterClose);
    /// Closes the front popup, then opens the named one with the text (and fireworks when asked).
    void ClosePopupAndOpen(std::string_view popupName, std::string_view text, bool fireworks);
    /// "SingleButtonFeedbackPopup" with a title and a description.
    void OpenBuyPopup(std::string_view title, std::string_view description);

    /// To be called after a page or popup was changed directly on the UI manager.
    void OnPageChanged(std::string_view currentPage, std::string_view pastPage);
    /// Prepares a popup's background for the transition animations.
    void InitializeBackground(engine::Transform& background);
};
