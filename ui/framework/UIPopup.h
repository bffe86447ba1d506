#pragma once

#include "core/IntrusiveListNode.h"
#include "core/Signal.h"

#include <string_view>

// A screen shown over the page and stacked with other popups by the UI manager; found by its object's name.
// It is shown exactly while its object is active. While it is on the stack and marked to pause the game it
// holds one pause of the master clock. Every popup starts hidden: it registers and deactivates its own
// object when it wakes, so a popup must be authored on an active object.
class UIPopup final : public IntrusiveListNode<UIPopup> {
public:
    UIPopup() = default;
    /// Copies the scene settings and the signals' targets; the copy registers when it wakes.
    UIPopup(const UIPopup& other);

    /// Whether the game's popup of that name pauses the game while stacked. The continue offer, the prize
    /// wheel, the daily bonus, level-up, currency and loading popups let the game run (they open over a run
    /// that is already stopped, or outside one); the pause popup and the others hold a pause. Screens built
    /// in code take their setting from here.
    [[nodiscard]] static bool PausesGameByName(std::string_view popupName);

    XOL::Core::Signal onShow = XOL::Core::Signal::Create<UIPopup*>();             // its object became active
    XOL::Core::Signal onHide = XOL::Core::Signal::Create<UIPopup*>();             // its object became inactive
    XOL::Core::Signal onRemoveFromStack = XOL::Core::Signal::Create<UIPopup*>();  // popped or removed
    bool showOnAwake = false;  // the popup pushes itself when it wakes
    bool pausesGame = true;    // holds one pause of the master clock while stacked

    /// Moves everything the popup draws to the sorting band of that depth of the stack, and its buttons by
    /// as many input layers, so that a popup drawn over another one is also the one touched. Popups are
    /// built at depth 0; the UI manager calls it whenever the stack changes.
    void SetStackDepth(int depth);
    [[nodiscard]] int StackDepth() const { return stackDepth; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool awakeGuard = false;  // mutes onShow and onHide while the popup wakes
    int stackDepth = 0;       // the depth its sorting layers and input layers are set for
};
