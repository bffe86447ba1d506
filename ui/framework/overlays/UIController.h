#pragma once

#include <functional>
#include <map>
#include <memory>

#include "core/FSM.h"
#include "core/TimeSource.h"

class ImmediateGUI;

// The overlay toolkit's interface state machine: integer states with enter, execute and exit callbacks, and
// per state a drawing function for the immediate-mode pass. Switching state also selects that state's
// drawing function. Owned by the overlay manager, which steps it and runs its drawing pass each frame.
namespace XOL::UI {

class UIController final : public Core::FSM::Object<UIController, int> {
public:
    using GUIFunction = std::function<void(UIController&, ImmediateGUI&)>;

    /// On the given clock (the overlay manager passes its screen clock).
    explicit UIController(std::shared_ptr<Core::TimeSource> timeSource);

    /// The state's drawing function may be empty (it draws nothing).
    bool AddState(int state, Function onEnter, Function onExec, Function onExit, GUIFunction onGUI);
    [[nodiscard]] int State() const { return Core::FSM::Object<UIController, int>::State(); }
    void SetState(int state);
    /// The current state's drawing function.
    void GUIUpdate(ImmediateGUI& gui);

private:
    std::map<int, GUIFunction> onGUIExecDict;
    GUIFunction onGUIExec;
};

}  // namespace XOL::UI
