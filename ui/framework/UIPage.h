#pragma once

#include "core/IntrusiveListNode.h"
#include "core/Signal.h"

// A full screen of the screen system (the start page, the in-race display), found by its object's name. The
// page is shown exactly while its object is active; the UI manager keeps one page active at a time. Every
// page starts hidden: it registers with the UI manager and deactivates its own object when it wakes, so a
// page must be authored on an active object.
class UIPage final : public IntrusiveListNode<UIPage> {
public:
    UIPage() = default;
    /// Copies the scene settings and the signals' targets; the copy registers when it wakes.
    UIPage(const UIPage& other);

    XOL::Core::Signal onEnter = XOL::Core::Signal::Create<UIPage*>();  // the page's object became active
    XOL::Core::Signal onExit = XOL::Core::Signal::Create<UIPage*>();   // the page switch leaves it
    bool showOnAwake = false;  // the page makes itself the active page when it wakes

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    bool awakeGuard = false;  // mutes onEnter while the page wakes
};
