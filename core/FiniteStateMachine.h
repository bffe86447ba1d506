#pragma once

#include "core/FSM.h"
#include "core/TimeSource.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

#include <memory>
#include <string>
#include <vector>

// A state machine configured in the scene: each state names the messages sent, with the machine clock's
// total time as argument, to this component's own object when the state is entered, executed and left.
// A receiver is required, so a configured name that nothing answers is logged. The machine is built when
// the component starts and is stepped in the engine step chosen by updateFunction, or only by ForceUpdate.
class FiniteStateMachine final : public engine::Component {
public:
    enum class UpdateFunction { Update = 0, LateUpdate = 1, FixedUpdate = 2 };

    struct StateType {
        int id = 0;
        std::string onEnterMessage;
        std::string onExecMessage;
        std::string onExitMessage;
    };

    // The machine: integer keys, its own owner, and the object its messages go to.
    class FSMObject final : public XOL::Core::FSM::Object<FSMObject, int> {
    public:
        explicit FSMObject(const engine::Object& object) : go(object.GetHandle()) {}
        engine::Handle<engine::Object> go;
    };

    FiniteStateMachine() = default;
    /// Copies the scene settings; the copy builds its own machine when it starts.
    FiniteStateMachine(const FiniteStateMachine& other);

    // Scene settings.
    bool manualUpdate = false;  // step only through ForceUpdate
    UpdateFunction updateFunction = UpdateFunction::Update;
    std::vector<StateType> states;
    int startState = 0;

    // Forwarded to the machine; they do nothing (or read 0, none) before the component starts.
    [[nodiscard]] int State() const;
    /// False before the machine starts and after a change to an id that is not configured.
    [[nodiscard]] bool HasState() const;
    void SetState(int id);
    [[nodiscard]] int PrevState() const;
    /// False while no state was left yet (then PrevState reads 0, which may be a configured id too).
    [[nodiscard]] bool HasPrevState() const;
    /// The configured state of that id (the first entry that has it), or null.
    [[nodiscard]] const StateType* FindState(int id) const;
    [[nodiscard]] std::shared_ptr<XOL::Core::TimeSource> TimeSource() const;
    void SetTimeSource(std::shared_ptr<XOL::Core::TimeSource> timeSource);
    /// Steps the machine now, whatever manualUpdate and updateFunction say.
    void ForceUpdate();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

private:
    void StepIf(UpdateFunction step);

    std::unique_ptr<FSMObject> fsmObject;
};
