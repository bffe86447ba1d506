#pragma once

#include <functional>
#include <string_view>

namespace engine {
class Transform;
}

namespace faces {

// The page and popup transitions (KorvaneUITransitionManager, ui/menus/root) as the layers below the screens
// call them. Absent, no transition runs: no popup opens or closes, and a close's callback does not run, as
// nothing was closed.
class IKorvaneUITransitionManager {
public:
    using FaceInterface = IKorvaneUITransitionManager;  // opts in as a face (faces/Face.h)

    virtual ~IKorvaneUITransitionManager() = default;

    /// A page or popup transition runs.
    [[nodiscard]] virtual bool IsInTransition() const { return false; }
    /// Buttons of the bars and pages ignore presses while it is true (a transition, or a blocking popup).
    [[nodiscard]] virtual bool ButtonsCantWork() const { return false; }

    // Popups, by object name.
    /// Pushes the popup; it is the UI manager's front popup when the call returns.
    virtual void OpenPopup(std::string_view /*popupName*/) {}
    virtual void ClosePopup(const std::function<void()>& /*afterClose*/) {}
    /// Closes the front popup, then opens the named one with the text (and fireworks when asked).
    virtual void ClosePopupAndOpen(std::string_view /*popupName*/, std::string_view /*text*/, bool /*fireworks*/) {}
    /// "SingleButtonFeedbackPopup" with a title and a description.
    virtual void OpenBuyPopup(std::string_view /*title*/, std::string_view /*description*/) {}

    /// The start of a page change: what leaves the current page for the next one.
    virtual void OnPageExiting(std::string_view /*currentPage*/, std::string_view /*nextPage*/) {}
    /// The end of a page change, once the page or popup was switched on the UI manager.
    virtual void OnPageChanged(std::string_view /*currentPage*/, std::string_view /*pastPage*/) {}
    /// Prepares a popup's background for the transition animations.
    virtual void InitializeBackground(engine::Transform& /*background*/) {}
};

}  // namespace faces
