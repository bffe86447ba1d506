#pragma once

#include "faces/IUIManager.h"
#include "ui/framework/UIFlyer.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The screen system as the race and the vehicles reach it, on the UI manager's object: the active page, the
// screens' clock and the popup stack from the UI manager, and the run's text flyers. A text flyer is a copy of the manager's flyer template of that
// name ("SimpleFlyer", under the manager's object, registered when this wakes) with the text in its first
// text field; when it ends, the end target is sent its method once. Registers the face when it wakes.
class UIManagerFace final : public engine::Component, public faces::IUIManager {
public:
    UIManagerFace() = default;
    UIManagerFace(const UIManagerFace& other) : engine::Component(other), faces::IUIManager(other) {}

    [[nodiscard]] engine::Object* ActivePageObject() const override;
    [[nodiscard]] std::string ActivePageName() const override;
    /// False (nothing played, nothing called back) without the UI manager or a template of that name.
    bool PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                       engine::Object* endTarget, std::string_view endMethod) override;

    [[nodiscard]] engine::Object* ManagerObject() const override;
    [[nodiscard]] const XOL::Core::TimeSource* UITimeSource() const override;
    /// The popup is pushed without hiding the front one; false also without the UI manager.
    bool PushPopup(engine::Object& popupObject) override;
    bool RemovePopupFromStack(engine::Object& popupObject) override;
    void SetPopupPausesGame(engine::Object& popupObject, bool pausesGame) override;
    bool SetText(const engine::Object& root, std::string_view path, std::string_view text) override;

    /// The text of the flyer played last.
    [[nodiscard]] const std::string& LastFlyerText() const { return lastFlyerText; }
    [[nodiscard]] int FlyersPlaying() const;
    /// Copies of each text flyer template kept ready in its pool (as many as the run plays at once).
    static constexpr std::int32_t kTextFlyerPool = 4;
    /// Readies the pooled copies of every text flyer (see UIManager::ReadyFlyers), as a page that plays
    /// them loads.
    void ReadyTextFlyers(std::u32string_view alsoDrawn);

    /// Stops every playing text flyer of that template without calling its end target.
    void StopTextFlyers(std::string_view flyerName);

    void OnFlyerEnded(UIFlyer* flyer);
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnFlyerEnded", &UIManagerFace::OnFlyerEnded>>{};

    void Awake() override;
    void OnDestroy() override;

private:
    // A play waiting for its flyer's end. Entries are kept and reused, with the storage of their method.
    struct Pending {
        engine::Handle<UIFlyer> flyer;
        engine::Handle<engine::Object> target;
        std::string method;
        bool calling = false;  // its end target is being sent its method
        [[nodiscard]] bool Free() const { return flyer.Get() == nullptr && !calling; }
    };

    std::string lastFlyerText;
    std::vector<Pending> pending;
    std::vector<std::int32_t> textFlyers;  // the templates registered when this woke
};
