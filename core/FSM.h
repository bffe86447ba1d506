#pragma once

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <utility>

// The framework's generic state machine: states keyed by any ordered key, each with enter, execute and exit
// callbacks that receive the owner and the total time of the machine's clock. The owner is the machine
// itself, seen as its derived class Owner (Owner derives from FSM::Object<Owner, Key>). FSM only holds the
// nested types.
namespace XOL::Core {

class FSM final {
public:
    FSM() = delete;

    template <class Owner, class Key>
    struct State;
    template <class Owner, class Key>
    class Object;
};

template <class Owner, class Key>
struct FSM::State {
    using Function = std::function<void(Owner&, float)>;

    Key key{};
    Function onEnter;  // empty callbacks are skipped
    Function onExec;
    Function onExit;
};

template <class Owner, class Key>
class FSM::Object {
public:
    using Function = std::function<void(Owner&, float)>;

    /// On the time manager's master clock (the manager is awake before any machine is made; without one
    /// the callbacks get 0).
    Object() : clock(MasterClock()) {}
    explicit Object(std::shared_ptr<XOL::Core::TimeSource> timeSource) : clock(std::move(timeSource)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// One state per key: a key added again keeps its first state and gives false.
    bool AddState(const Key& key, Function onEnter, Function onExec, Function onExit) {
        return states.try_emplace(key, FSM::State<Owner, Key>{key, std::move(onEnter), std::move(onExec),
                                                              std::move(onExit)})
            .second;
    }

    /// The key of the current state; Key{} while there is none.
    [[nodiscard]] Key State() const { return current != nullptr ? current->key : Key{}; }
    /// Leaves the current state (even for the same key) and enters the state of that key; a key never added
    /// leaves the machine without a current state.
    void SetState(const Key& key);
    /// The key of the state current before the last change; Key{} while there was none.
    [[nodiscard]] Key PrevState() const { return previous != nullptr ? previous->key : Key{}; }
    /// Whether State and PrevState name a state (Key{} may be a state's key as well).
    [[nodiscard]] bool HasState() const { return current != nullptr; }
    [[nodiscard]] bool HasPrevState() const { return previous != nullptr; }

    [[nodiscard]] const std::shared_ptr<XOL::Core::TimeSource>& TimeSource() const { return clock; }
    void SetTimeSource(std::shared_ptr<XOL::Core::TimeSource> timeSource) { clock = std::move(timeSource); }

    /// Runs the current state's execute callback; nothing without a current state.
    void Update() {
        if (current != nullptr && current->onExec) {
            current->onExec(Self(), Now());
        }
    }

private:
    static std::shared_ptr<XOL::Core::TimeSource> MasterClock() {
        const TimeManager* manager = TimeManager::Instance();
        return manager != nullptr ? manager->MasterSource() : nullptr;
    }
    Owner& Self() {
        static_assert(std::is_base_of_v<Object, Owner>, "the owner of a machine is the machine's own class");
        return static_cast<Owner&>(*this);
    }
    [[nodiscard]] float Now() const { return clock != nullptr ? clock->TotalTime() : 0.0f; }

    std::shared_ptr<XOL::Core::TimeSource> clock;
    std::map<Key, FSM::State<Owner, Key>> states;  // nodes never move, so the two pointers stay valid
    const FSM::State<Owner, Key>* current = nullptr;
    const FSM::State<Owner, Key>* previous = nullptr;
};

template <class Owner, class Key>
void FSM::Object<Owner, Key>::SetState(const Key& key) {
    previous = current;
    if (current != nullptr && current->onExit) {
        current->onExit(Self(), Now());
    }
    const auto it = states.find(key);
    current = it != states.end() ? &it->second : nullptr;
    if (current != nullptr && current->onEnter) {
        current->onEnter(Self(), Now());
    }
}

}  // namespace XOL::Core
