#pragma once

#include "ui/framework/UIButton.h"

#include "core/Manager.h"
#include "faces/IKorvaneUITransitionManager.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Transform;
}  // namespace engine

// The page and popup transitions (a Manager singleton): the popup opened or closed on the UI manager, the
// screen input locked while a close runs, a popup chained after a close, and the end of a page change.
// An opened popup gets its enter animations (its backdrop fades in); the exit animations and the shared
// chrome of each page come with the menus, so until then a close and a page change happen at once. The layers below the screens reach it through its face, which it
// registers while it is awake.
class KorvaneUITransitionManager final : public Manager<KorvaneUITransitionManager>,
                                         public faces::IKorvaneUITransitionManager {
public:
    KorvaneUITransitionManager() = default;
    /// Copies the scene settings only.
    KorvaneUITransitionManager(const KorvaneUITransitionManager& other) : Manager(other) {}

    [[nodiscard]] static KorvaneUITransitionManager* Instance() { return Get(); }

    bool isInTransition = false;  // a page or popup transition runs
    bool popupOpened = false;     // one of the popups that block the bars' buttons is open

    /// Buttons of the bars and pages ignore presses while it is true.
    [[nodiscard]] bool ButtonsCantWork() const { return isInTransition || popupOpened; }

    void Awake() override;
    void OnDestroy() override;

    // Popups, by object name.
    /// Pushes the popup, hiding the one below except for the two popups that open over another. A popup
    /// opened here never pauses the game: a pause its push took is released at once, and no other pause is
    /// touched (the game may be paused by the focus or by a popup below).
    void OpenPopup(std::string_view popupName) override;
    /// Pops the front popup with the screen input locked meanwhile, then runs the callback and opens the
    /// popup chained by ClosePopupAndOpen.
    void ClosePopup(const std::function<void()>& afterClose) override;
    /// Closes the front popup, then opens the named one with the text (and fireworks when asked).
    void ClosePopupAndOpen(std::string_view popupName, std::string_view text, bool fireworks) override;
    /// "SingleButtonFeedbackPopup" with a title and a description; its button closes it.
    void OpenBuyPopup(std::string_view title, std::string_view description) override;
    /// Release target of the buy popup's button.
    void OnBuyPopupClosed(UIButton* button);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnBuyPopupClosed", &KorvaneUITransitionManager::OnBuyPopupClosed>>{};

    /// The start of a page change, before its wait on the running exit animations: the screen input stops,
    /// the count of running exits starts from zero and the transition runs until OnPageChanged.
    void OnPageExiting(std::string_view currentPageName, std::string_view nextPageName);
    /// To be called after a page or popup was changed directly on the UI manager: the screen input works
    /// again and the transition is over.
    void OnPageChanged(std::string_view currentPage, std::string_view pastPage) override;
    /// Makes a popup's background transparent at once, so that its fade-in starts from nothing.
    void InitializeBackground(engine::Transform& background) override;

    // Face.
    [[nodiscard]] bool IsInTransition() const override { return isInTransition; }

private:
    /// The end of a close, once the exit animations have run.
    void FinishClose();

    std::string openAnotherPopup;  // opened once the current close has finished; "" for none
    std::string anotherPopupText;
    bool anotherPopupFireworks = false;
    std::function<void()> closePopupCallback;
};
