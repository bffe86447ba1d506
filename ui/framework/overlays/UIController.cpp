/*
 * Extends the base state machine with a drawing function per state, which SetState copies from the
 * map into onGUIExec for GUIUpdate to run.
 */
#include "ui/framework/overlays/UIController.h"

#include <utility>

namespace XOL::UI {

UIController::UIController(std::shared_ptr<Core::TimeSource> timeSource)
    : Core::FSM::Object<UIController, int>(std::move(timeSource)) {}

bool UIController::AddState(int state, Function onEnter, Function onExec, Function onExit, GUIFunction onGUI) {
    // The base goes first, so a refused state leaves the map unchanged.
    if (!Core::FSM::Object<UIController, int>::AddState(state, std::move(onEnter), std::move(onExec),
                                                         std::move(onExit))) {
        return false;
    }
    onGUIExecDict[state] = std::move(onGUI);
    return true;
}

void UIController::SetState(int state) {
    const auto it = onGUIExecDict.find(state);
    // A state without an entry gets an empty function, which GUIUpdate skips.
    onGUIExec = it != onGUIExecDict.end() ? it->second : GUIFunction();
    Core::FSM::Object<UIController, int>::SetState(state);
}

void UIController::GUIUpdate(ImmediateGUI& gui) {
    if (onGUIExec) {
        // Without the copy, SetState would replace the function object while it is running.
        const GUIFunction draw = onGUIExec;  // drawing may switch the state
        draw(*this, gui);
    }
}

}  // namespace XOL::UI
