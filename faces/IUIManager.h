#pragma once

#include "core/TimeSource.h"

#include "engine/math/Vector3.h"

#include <string>
#include <string_view>

namespace engine {
class Object;
}

// The screen system's manager as the race and the vehicles reach it: the active page, the text flyers, the
// screens' clock and the popups the race shows of its own (the tutorial's). UIManager registers it when it
// wakes; without screens no page is active, no flyer plays and no popup is stacked.
namespace faces {

class IUIManager {
public:
    using FaceInterface = IUIManager;  // opts in as a face (faces/Face.h)

    virtual ~IUIManager() = default;

    /// The active page's object, or null.
    [[nodiscard]] virtual engine::Object* ActivePageObject() const { return nullptr; }
    /// The active page's object name, or "".
    [[nodiscard]] virtual std::string ActivePageName() const { return {}; }
    /// Plays the registered flyer with the text at a position relative to the manager. When the flyer ends,
    /// endMethod is sent to endTarget with the flyer (when given). False when no flyer could play.
    virtual bool PlayTextFlyer(std::string_view /*flyerName*/, engine::Vector3 /*localPosition*/,
                               std::string_view /*text*/, engine::Object* /*endTarget*/,
                               std::string_view /*endMethod*/) {
        return false;
    }

    /// The UI manager's object, for broadcasts to the screens; null without it.
    [[nodiscard]] virtual engine::Object* ManagerObject() const { return nullptr; }
    /// The screens' clock (real time, never paused); null without it.
    [[nodiscard]] virtual const XOL::Core::TimeSource* UITimeSource() const { return nullptr; }

    // Popups, by the object that holds the popup.
    /// Stacks the popup over the front one, which stays shown; false when the object holds no popup.
    virtual bool PushPopup(engine::Object& /*popupObject*/) { return false; }
    /// Takes the popup out of the stack wherever it is; false when it is not stacked.
    virtual bool RemovePopupFromStack(engine::Object& /*popupObject*/) { return false; }
    /// Whether the popup holds a pause of the master clock while it is stacked (from its next push).
    virtual void SetPopupPausesGame(engine::Object& /*popupObject*/, bool /*pausesGame*/) {}
    /// Writes the text into the text field at that path under the object and lays it out again; false when
    /// there is no field there.
    virtual bool SetText(const engine::Object& /*root*/, std::string_view /*path*/, std::string_view /*text*/) {
        return false;
    }
};

}  // namespace faces
