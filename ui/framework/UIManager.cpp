/*
 * Runs the screen system from the engine's two frame callbacks, keeping pages, popups, buttons,
 * scrollers, texts and flyers in step with one orthographic camera. Elements register themselves
 * in intrusive lists, and the frame walks go over handle snapshots of those lists, since a
 * callback may destroy or unregister an element halfway. Update steps scrollers and notices a
 * changed screen size; LateUpdate then lays out, routes button touches, refreshes texts, flyers
 * and slices, and clips scrollers last. Popups live in a stack whose entries each remember whether
 * they paused the master clock, so that leaving the stack releases exactly what was taken. Showing
 * or hiding an object can run handlers that change this same state, so handles are often resolved
 * again after such calls.
 */
#include "ui/framework/UIManager.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UILayoutAndScaling.h"
#include "ui/framework/UINineSlice.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIScroller.h"
#include "ui/framework/UITextField.h"

#include "core/DesktopHost.h"
#include "core/TimeManager.h"

#include "engine/physics/Collider2D.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <limits>

// ---- State ------------------------------------------------------------------------------------------------

UIPage* UIManager::ActivePage() const { return activePage.Get(); }

UIPage* UIManager::PreviousPage() const { return prevPage.Get(); }

// The page is held by handle, so a page destroyed while active also gives an empty name.
std::string UIManager::ActivePageName() const {
    const UIPage* page = activePage.Get();
    return page != nullptr ? page->GetObject().Name() : std::string();
}

std::string UIManager::PreviousPageName() const {
    const UIPage* page = prevPage.Get();
    return page != nullptr ? page->GetObject().Name() : std::string();
}

// ---- Registries -------------------------------------------------------------------------------------------

void UIManager::AddPage(UIPage& page) { pages.Add(page); }

void UIManager::RemovePage(UIPage& page) { pages.Remove(page); }

void UIManager::AddPopup(UIPopup& popup) { popups.Add(popup); }

void UIManager::RemovePopup(UIPopup& popup) {
    // A destroyed popup leaves every place it held on the stack, with every pause it took.
    while (RemovePopupFromStack(popup)) {
    }
    // Unregistered last, so that handlers of the removal signal raised above can still find the
    // popup by name.
    popups.Remove(popup);
}

void UIManager::AddButton(UIButton& button) { buttons.Add(button); }

void UIManager::RemoveButton(UIButton& button) { buttons.Remove(button); }

void UIManager::AddNineSlice(UINineSlice& slice) { nineSlices.Add(slice); }

void UIManager::RemoveNineSlice(UINineSlice& slice) { nineSlices.Remove(slice); }

void UIManager::AddTextField(UITextField& field) { textFields.Add(field); }

void UIManager::RemoveTextField(UITextField& field) { textFields.Remove(field); }

// A layout that registers after the last layout pass would otherwise stay unscaled until the
// screen size changes again, because that change is what triggers DoLayout.
void UIManager::AddLayout(UILayoutAndScaling& layout) {
    layouts.Add(layout);
    if (uiCamera.Get() == nullptr) {
        return;
    }
    // With a camera but no usable pixel size there are no factors; the layout then waits for the
    // pass that follows the next size change.
    if (const std::optional<LayoutFactors> factors = CurrentLayoutFactors()) {
        layout.UpdateLayoutAndScaling(factors->a, factors->b);
    }
}

void UIManager::RemoveLayout(UILayoutAndScaling& layout) { layouts.Remove(layout); }

void UIManager::AddScroller(UIScroller& scroller) { scrollers.Add(scroller); }

void UIManager::RemoveScroller(UIScroller& scroller) { scrollers.Remove(scroller); }

// Copies the list into handles in list order. A member destroyed during the walk resolves to null
// and is skipped by the caller; one that joins during the walk is first visited by the next
// snapshot. Clearing the vector keeps its capacity for later frames.
template <class T>
void UIManager::Take(const XOL::Core::IntrusiveList<T>& list, Snapshot<T>& out) {
    out.clear();
    for (T* node = list.Head(); node != nullptr; node = node->Next()) {
        out.push_back(node->template HandleAs<T>());
    }
}

// ---- Pages ------------------------------------------------------------------------------------------------

UIPage* UIManager::GetPage(std::string_view pageName) const {
    for (UIPage* page = pages.Head(); page != nullptr; page = page->Next()) {
        if (page->GetObject().Name() == pageName) {
            return page;
        }
    }
    return nullptr;
}

// Compares addresses, not names, so two pages of the same name stay distinct.
bool UIManager::IsRegistered(const UIPage& page) const {
    for (const UIPage* p = pages.Head(); p != nullptr; p = p->Next()) {
        if (p == &page) {
            return true;
        }
    }
    return false;
}

// The previous page is stored before the exit signal, so exit handlers already see it through
// PreviousPage(). An unknown name still leaves the current page: GetPage gives null, and the
// second SwitchPage then finds nothing to leave.
void UIManager::GoToPage(std::string_view pageName) {
    prevPage = activePage;
    // The name is looked up after the exit: an exit handler may register or rename pages.
    const std::string name(pageName);
    SwitchPage(nullptr);
    SwitchPage(GetPage(name));
    history.PageChanged(ActivePageName(), PreviousPageName());
}

// Going to the page that is already active is a full round: its exit signal is raised, it is
// hidden, and it is shown again.
void UIManager::GoToPage(UIPage& page) {
    // The exit handlers may destroy or unregister the target, so it is kept as a handle and
    // checked again before it is shown.
    const engine::Handle<UIPage> target = page.HandleAs<UIPage>();
    // Taken as text before the exit, so the history gets the right name even if the page left is
    // destroyed by its handlers.
    const std::string past = ActivePageName();
    SwitchPage(nullptr);
    if (UIPage* next = target.Get(); next != nullptr && IsRegistered(*next)) {
        SwitchPage(next);
    }
    history.PageChanged(ActivePageName(), past);
}

// Null means leave: signal first, while the page is still visible, then hide, then clear. A page
// means enter, and this branch does not hide the old one, so callers leave first.
void UIManager::SwitchPage(UIPage* next) {
    if (next == nullptr) {
        if (UIPage* current = activePage.Get()) {
            current->onExit.Invoke(current);
            // The exit handlers may have destroyed the page or switched themselves.
            if (UIPage* still = activePage.Get()) {
                still->GetObject().SetActive(false);
            }
        }
        activePage.Reset();
        return;
    }
    // Set before the activation, so code that runs as the page wakes already sees it as the active
    // page.
    activePage = next->HandleAs<UIPage>();
    next->GetObject().SetActive(true);
}

// Without a desktop host service no alert can hold the input, so the answer is false.
bool UIManager::HostAlertHoldsInput() const {
    const DesktopHost* host = GetObject().GetWorld().FindService<DesktopHost>();
    return host != nullptr && host->HoldsInput();
}

std::vector<std::string> UIManager::PopupStackNames() const {
    std::vector<std::string> names;
    for (const StackEntry& entry : popupsStack) {
        // Entries whose popup has been destroyed are left out, so the result can be shorter than
        // PopupsInStack().
        if (const UIPopup* popup = entry.popup.Get()) {
            names.push_back(popup->GetObject().Name());
        }
    }
    return names;
}

// ---- Popups -----------------------------------------------------------------------------------------------

UIPopup* UIManager::FindPopup(std::string_view popupName) const {
    for (UIPopup* popup = popups.Head(); popup != nullptr; popup = popup->Next()) {
        if (popup->GetObject().Name() == popupName) {
            return popup;
        }
    }
    return nullptr;
}

// Null does not prove an empty stack: the top entry may refer to a popup that no longer exists.
// Code that needs to know tests popupsStack.empty().
UIPopup* UIManager::FrontPopup() const { return popupsStack.empty() ? nullptr : popupsStack.back().popup.Get(); }

bool UIManager::IsPopupInStack(const UIPopup& popup) const {
    return std::any_of(popupsStack.begin(), popupsStack.end(),
                       [&popup](const StackEntry& e) { return e.popup.Get() == &popup; });
}

// Looks only at the first registered popup of that name; a second one with the same name is not
// found this way, even when stacked.
bool UIManager::IsPopupInStack(std::string_view popupName) const {
    const UIPopup* popup = FindPopup(popupName);
    return popup != nullptr && IsPopupInStack(*popup);
}

// The result goes into the entry's holdsPause. It is true only when Pause was really called, so an
// entry that failed to pause never resumes a clock it did not stop.
bool UIManager::PauseGame() {
    TimeManager* time = TimeManager::Instance();
    if (time == nullptr || time->MasterSource() == nullptr) {
        engine::Log::Warning("UIManager", "no time manager: the popup cannot pause the game");
        return false;
    }
    time->MasterSource()->Pause();
    return true;
}

// Must be called once for each successful PauseGame, by whoever clears or removes the entry that
// held it. Does nothing when the time manager has already gone.
void UIManager::ResumeGame() {
    TimeManager* time = TimeManager::Instance();
    if (time != nullptr && time->MasterSource() != nullptr) {
        time->MasterSource()->Resume();
    }
}

// Two paths: a popup already stacked is moved to the top with its entry intact, a new one gets an
// entry of its own. With A, B, C from the bottom, pushing A gives B, C, A, with no new pause and
// no new history record.
void UIManager::PushPopup(UIPopup& popup, bool deactivatePrevious) {
    const engine::Handle<UIPopup> pushed = popup.HandleAs<UIPopup>();
    if (IsPopupInStack(popup)) {
        // Stacked twice, one pop would leave it on screen and its second entry would hold a second pause.
        if (FrontPopup() != &popup) {
            if (UIPopup* front = FrontPopup(); front != nullptr && deactivatePrevious) {
                front->GetObject().SetActive(false);
            }
            if (pushed.Get() == nullptr) {
                return;  // the hide handlers destroyed it
            }
            // Searched only now, because hiding the front can run handlers that change the stack
            // and would invalidate an iterator taken earlier.
            const auto it = std::find_if(popupsStack.begin(), popupsStack.end(),
                                         [&popup](const StackEntry& e) { return e.popup.Get() == &popup; });
            if (it != popupsStack.end()) {
                // The whole entry is copied before the erase, so its holdsPause flag travels with
                // it and the pause is still released later.
                const StackEntry moved = *it;
                popupsStack.erase(it);
                popupsStack.push_back(moved);
                RefreshDepths();
            }
        }
        if (UIPopup* shown = pushed.Get()) {
            shown->GetObject().SetActive(true);
        }
        return;
    }
    if (!popupsStack.empty() && deactivatePrevious) {
        if (UIPopup* front = FrontPopup()) {
            front->GetObject().SetActive(false);
        }
    }
    if (pushed.Get() == nullptr) {
        return;  // the hide handlers destroyed it
    }
    StackEntry entry{pushed, false};
    // The pause is asked for only when the popup wants one; otherwise the short circuit leaves the
    // flag false and the clock untouched.
    entry.holdsPause = popup.pausesGame && PauseGame();
    popupsStack.push_back(entry);
    history.PopupOpened(popup.GetObject().Name());
    // Depths are set before the popup is activated, so it appears in its own sorting band from the
    // start.
    RefreshDepths();
    if (UIPopup* shown = pushed.Get()) {
        shown->GetObject().SetActive(true);
    }
}

void UIManager::PushPopup(std::string_view popupName, bool deactivatePrevious) {
    if (UIPopup* popup = FindPopup(popupName)) {
        PushPopup(*popup, deactivatePrevious);
    }
}

// The index must be below the stack's size. The entry leaves the stack before any handler can run,
// so a handler that removes the same popup cannot find this entry and release its pause a second
// time. Removing index 1 from A, B, C leaves A, C, and C's depth goes from 2 to 1.
void UIManager::RemoveEntry(std::size_t index) {
    const StackEntry entry = popupsStack[index];
    popupsStack.erase(popupsStack.begin() + static_cast<std::ptrdiff_t>(index));
    RefreshDepths();
    UIPopup* popup = entry.popup.Get();
    if (popup != nullptr) {
        popup->GetObject().SetActive(false);
    }
    // Tested on the copied entry and not through the popup, so the pause is released even when the
    // popup was destroyed.
    if (entry.holdsPause) {
        ResumeGame();
    }
    // Resolved again, since hiding the popup may have destroyed it; the signal comes last, when
    // the stack and the clock are already settled.
    if (UIPopup* still = entry.popup.Get()) {
        still->onRemoveFromStack.Invoke(still);
    }
}

// Returns true also when the top entry's popup no longer exists; that entry is dropped and its
// pause released all the same.
bool UIManager::PopPopup() {
    if (popupsStack.empty()) {
        return false;
    }
    RemoveEntry(popupsStack.size() - 1);
    ShowFront();
    return true;
}

void UIManager::ShowFront() {
    if (UIPopup* front = FrontPopup()) {
        front->GetObject().SetActive(true);
    }
}

bool UIManager::RemovePopupFromStack(UIPopup& popup) {
    // Walks from the top down, so the uppermost entry of a popup stacked twice goes first. The
    // decrement inside the condition lets the unsigned index reach 0 without wrapping in the body.
    for (std::size_t i = popupsStack.size(); i-- > 0;) {
        if (popupsStack[i].popup.Get() != &popup) {
            continue;
        }
        // Worked out before the removal shrinks the stack. Taking out a buried popup leaves the
        // visible front alone; only a removed front needs its successor shown.
        const bool wasFront = i + 1 == popupsStack.size();
        RemoveEntry(i);
        if (wasFront) {
            ShowFront();
        }
        return true;
    }
    return false;
}

bool UIManager::RemovePopupFromStack(std::string_view popupName) {
    UIPopup* popup = FindPopup(popupName);
    return popup != nullptr && RemovePopupFromStack(*popup);
}

// Unlike PushPopup, this always hides the old front and refuses a popup that is not stacked. One
// that is already in front is reported as success with nothing touched.
bool UIManager::BringPopupToFront(UIPopup& popup) {
    const auto it = std::find_if(popupsStack.rbegin(), popupsStack.rend(),
                                 [&popup](const StackEntry& e) { return e.popup.Get() == &popup; });
    if (it == popupsStack.rend()) {
        return false;
    }
    if (it == popupsStack.rbegin()) {
        return true;
    }
    const StackEntry moved = *it;
    if (UIPopup* front = FrontPopup()) {
        front->GetObject().SetActive(false);
    }
    // A reverse iterator's base lies one element further on, so it is advanced first. Bringing B
    // forward in A, B, C: the iterator is one step from the reverse start, and the base of the
    // next one points at B.
    popupsStack.erase(std::next(it).base());
    popupsStack.push_back(moved);
    RefreshDepths();
    ShowFront();
    return true;
}

bool UIManager::BringPopupToFront(std::string_view popupName) {
    UIPopup* popup = FindPopup(popupName);
    return popup != nullptr && BringPopupToFront(*popup);
}

// New entries go in at the bottom and leave from the top, so waiting popups appear in the order
// they were enqueued: with X open, enqueuing A and then B gives B, A, X, and A follows X.
// ShowFront activates each when its turn comes.
void UIManager::EnqueuePopup(UIPopup& popup) {
    if (popupsStack.empty()) {
        PushPopup(popup, true);
        return;
    }
    // No check for a popup that is already stacked: it gets a second entry, with a second pause if
    // it pauses the game. RemovePopup therefore loops until none is left.
    StackEntry entry{popup.HandleAs<UIPopup>(), false};
    entry.holdsPause = popup.pausesGame && PauseGame();
    popupsStack.insert(popupsStack.begin(), entry);
    history.PopupOpened(popup.GetObject().Name());
    // Inserting at the bottom moves every other entry up by one, so all depths are given again.
    RefreshDepths();
}

void UIManager::EnqueuePopup(std::string_view popupName) {
    if (UIPopup* popup = FindPopup(popupName)) {
        EnqueuePopup(*popup);
    }
}

void UIManager::RefreshDepths() {
    for (std::size_t i = 0; i < popupsStack.size(); ++i) {
        if (UIPopup* popup = popupsStack[i].popup.Get()) {
            popup->SetStackDepth(static_cast<int>(i));  // an upper place of the same popup comes later and wins
        }
    }
}

// Each pop activates the popup beneath before the next pop hides it, so handlers of showing and
// hiding run for buried popups too.
void UIManager::ClearPopups() {
    while (PopPopup()) {
    }
}

// Only the topmost entry of the popup is looked at; when that one holds no pause the answer is
// false, even if a lower entry holds one.
bool UIManager::ReleasePopupPause(const UIPopup& popup) {
    for (std::size_t i = popupsStack.size(); i-- > 0;) {
        StackEntry& entry = popupsStack[i];
        if (entry.popup.Get() != &popup) {
            continue;
        }
        if (!entry.holdsPause) {
            return false;
        }
        // Cleared before resuming, so that RemoveEntry does not release the same pause again when
        // the popup leaves.
        entry.holdsPause = false;
        ResumeGame();
        return true;
    }
    return false;
}

// ---- Touches and buttons ---------------------------------------------------------------------------------

engine::Vector3 UIManager::ScreenToWorld(engine::Vector2 screenPoint) const {
    if (const engine::Camera* camera = uiCamera.Get()) {
        return camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0.0f});
    }
    return {screenPoint.x, screenPoint.y, 0.0f};
}

// Because the camera's position is left out, a single result means little; callers subtract two of
// them, and the missing offset cancels. A touch at 3.2 and a scroller at 3.0 give 0.2 from the
// scroller's centre point.
engine::Vector2 UIManager::ToCameraLocal(engine::Vector3 worldPoint) const {
    const engine::Camera* camera = uiCamera.Get();
    if (camera == nullptr) {
        return {worldPoint.x, worldPoint.y};
    }
    const engine::Transform& t = camera->GetObject().GetTransform();
    const engine::Vector3 p = t.InverseTransformDirection(worldPoint);
    const engine::Vector3 scale = t.LossyScale();
    // A zero scale on an axis would divide by zero, so that axis is left undivided.
    return {scale.x != 0.0f ? p.x / scale.x : p.x, scale.y != 0.0f ? p.y / scale.y : p.y};
}

UIButton* UIManager::GetButton(float screenX, float screenY) const {
    engine::Physics2D* physics = GetObject().GetWorld().FindService<engine::Physics2D>();
    if (physics == nullptr) {
        return nullptr;  // no 2D collider was ever enabled
    }
    const engine::Vector3 world = ScreenToWorld({screenX, screenY});
    // The physics query needs the world point, the scroll window test the camera-local one, so
    // both are derived from the same touch.
    const engine::Vector2 local = ToCameraLocal(world);
    UIButton* best = nullptr;
    for (const engine::Collider2D* collider : physics->OverlapPointAll({world.x, world.y}, uiLayers)) {
        // Colliders on the UI layers without a button component do not block the buttons beneath
        // them.
        UIButton* candidate = collider->GetObject().GetComponent<UIButton>();
        if (candidate == nullptr) {
            continue;
        }
        // A button scrolled outside its scroller's window cannot be hit, though its collider is there.
        if (const UIScroller* scroller = candidate->GetObject().GetComponentInParent<UIScroller>();
            scroller != nullptr &&
            !scroller->AreaContains(local - ToCameraLocal(scroller->GetTransform().Position()))) {
            continue;
        }
        if (best == nullptr || candidate->inputLayer > best->inputLayer) {
            best = candidate;
        }
    }
    return best;
}

// Asks GetButton first, because a button can lie over a scroller. With a foreign button on layer
// 3, a scroller on layer 3 is passed over and one on layer 4 still takes the touch; a scroller's
// own buttons never block it.
UIScroller* UIManager::GetScroller(engine::Vector2 cameraLocalPoint, engine::Vector2 screenPoint) const {
    const UIButton* button = GetButton(screenPoint.x, screenPoint.y);
    const UIScroller* buttonsScroller =
        button != nullptr ? button->GetObject().GetComponentInParent<UIScroller>() : nullptr;
    UIScroller* best = nullptr;
    for (UIScroller* s = scrollers.Head(); s != nullptr; s = s->Next()) {
        // A scroller that can move on neither axis takes no touches, so one behind it can.
        if (!s->ScrollX() && !s->ScrollY()) {
            continue;
        }
        if (!s->AreaContains(cameraLocalPoint - ToCameraLocal(s->GetTransform().Position()))) {
            continue;
        }
        // A button of something else lies over the scroller unless the scroller weighs more.
        if (button != nullptr && buttonsScroller != s && s->inputLayer <= button->inputLayer) {
            continue;
        }
        if (best == nullptr || s->inputLayer > best->inputLayer) {
            best = s;
        }
    }
    return best;
}

void UIManager::ClipScrollers() {
    const engine::Camera* camera = uiCamera.Get();
    if (camera == nullptr) {
        return;
    }
    Take(scrollers, scrollerScratch);
    for (const auto& handle : scrollerScratch) {
        if (UIScroller* s = handle.Get()) {
            const engine::Bounds area = s->WorldScrollArea();
            // The area's corners are projected separately and then sorted by axis, so the
            // rectangle has a positive size even if the projection swaps them.
            const engine::Vector3 a = camera->WorldToScreenPoint(area.Min());
            const engine::Vector3 b = camera->WorldToScreenPoint(area.Max());
            s->ClipContent(engine::Rect::MinMax(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                std::max(a.y, b.y)));
        }
    }
}

void UIManager::UpdateScrollers() {
    // The clock is made in Start; before that the scrollers are stepped with no time passing.
    const float dt = uiTimeSource != nullptr ? uiTimeSource->DeltaTime() : 0.0f;
    Take(scrollers, scrollerScratch);
    for (const auto& handle : scrollerScratch) {
        UIScroller* s = handle.Get();
        if (s == nullptr) {
            continue;
        }
        // The drag counts only while a finger still holds this scroller. The step runs before the
        // alert check, so content already moving goes on while an alert is open; only new touches
        // are held back.
        s->UpdateScroller(s->IsDragging() && touches.HoldsScroller(*s), dt);
    }
    if (HostAlertHoldsInput()) {
        return;
    }
    touches.RouteScrollerTouches(*this, GetObject().GetWorld().GetInput(), dt);
}

void UIManager::UpdateButtons() {
    // disableInputs stops buttons only; UpdateScrollers does not look at it, so scrolling still
    // works while it is set.
    if (disableInputs || HostAlertHoldsInput()) {
        return;
    }
    touches.RouteButtonTouches(*this, GetObject().GetWorld().GetInput());
}

// ---- Flyers ----------------------------------------------------------------------------------------------

std::int32_t UIManager::RegisterFlyerTemplate(UIFlyer& flyerTemplate, std::int32_t poolSize) {
    return flyers.RegisterTemplate(flyerTemplate, poolSize);
}

std::int32_t UIManager::RegisterFlyer(UIFlyer& instance, std::int32_t poolSize) {
    return flyers.RegisterInstance(instance, poolSize);
}

XOL::Core::IntrusiveList<UIFlyer>* UIManager::GetActiveFlyers(std::int32_t id) const { return flyers.GetActiveList(id); }

XOL::Core::IntrusiveList<UIFlyer>* UIManager::GetActiveFlyers(std::string_view name) const {
    return flyers.GetActiveList(name);
}

XOL::Core::IntrusiveList<UIFlyer>* UIManager::GetActiveFlyers(const UIFlyer& flyerTemplate) const {
    return flyers.GetActiveList(flyerTemplate);
}

// The pose is given relative to the manager and turned into a world pose after parenting, so a
// pooled flyer keeps nothing of its last position. Play comes last, when the flyer is already in
// place.
UIFlyer* UIManager::PlayFlyer(std::int32_t id, engine::Vector3 localPosition, engine::Quaternion localRotation) {
    UIFlyer* flyer = flyers.Instantiate(id);
    if (flyer == nullptr) {
        return nullptr;
    }
    // Under the manager, flyers stay with the screens across scene loads.
    if (flyer->GetObject().Parent() != &GetObject()) {
        flyer->GetObject().SetParent(&GetObject());
    }
    const engine::Transform& own = GetTransform();
    engine::Transform& t = flyer->GetTransform();
    t.SetPosition(own.TransformPoint(localPosition));
    t.SetRotation(own.Rotation() * localRotation);
    flyer->Play();
    return flyer;
}

UIFlyer* UIManager::PlayFlyer(std::string_view name, engine::Vector3 localPosition, engine::Quaternion localRotation) {
    return PlayFlyer(flyers.GetOriginalID(name), localPosition, localRotation);
}

UIFlyer* UIManager::PlayFlyer(const UIFlyer& flyerTemplate, engine::Vector3 localPosition,
                              engine::Quaternion localRotation) {
    return PlayFlyer(flyers.GetOriginalID(flyerTemplate), localPosition, localRotation);
}

void UIManager::UpdateFlyers() {
    // Freeing moves a flyer out of the list being walked: walk what was handed out at the start.
    flyerScratch.clear();
    for (auto walk = flyers.GetEnumerator(); walk.MoveNext();) {
        flyerScratch.push_back(walk.Current()->HandleAs<UIFlyer>());
    }
    for (const auto& handle : flyerScratch) {
        // A flyer freed by an earlier one's step goes back to the pool but still exists, so a live
        // handle is not enough: it must also be in use. Flyers handed out during this walk get
        // their first step next frame.
        if (UIFlyer* flyer = handle.Get(); flyer != nullptr && flyer->IsUsed()) {
            flyer->UpdateFlyer();
        }
    }
}

// With 2 copies playing and a count of 5, 3 more are taken. A count at or below the number playing
// takes none, but the playing ones are still readied.
void UIManager::ReadyFlyers(std::int32_t id, std::int32_t count, std::u32string_view alsoDrawn) {
    // The copies playing now are readied as they are; more are handed out (so they wake) up to the count.
    std::vector<UIFlyer*> playing;
    if (auto* used = flyers.GetActiveList(id)) {
        for (UIFlyer* flyer = used->Head(); flyer != nullptr; flyer = flyer->Next()) {
            playing.push_back(flyer);
        }
    }
    // The copies are kept until all are readied; given back one by one, the pool could hand out
    // the same copy again.
    std::vector<UIFlyer*> taken;
    for (auto n = static_cast<std::int32_t>(playing.size()); n < count; ++n) {
        UIFlyer* flyer = flyers.Instantiate(id);
        if (flyer == nullptr) {
            break;
        }
        taken.push_back(flyer);
        // Under the manager, where it plays (and stays across scene loads).
        if (flyer->GetObject().Parent() != &GetObject()) {
            flyer->GetObject().SetParent(&GetObject());
        }
        flyer->GetTransform().SetPosition(GetTransform().Position());
    }
    for (std::vector<UIFlyer*>* list : {&playing, &taken}) {
        for (UIFlyer* flyer : *list) {
            // As large as it rests (its clip starts it smaller); a playing one's clip sets its size again.
            engine::Object* animated = flyer->AnimatedObject();
            engine::Transform& t = animated != nullptr ? animated->GetTransform() : flyer->GetTransform();
            const engine::Vector3 scale = t.LocalScale();
            // The scale is set to 1 only while the texts are readied and restored just after, so a
            // playing flyer shows no jump.
            t.SetLocalScale({1.0f, 1.0f, 1.0f});
            const float peak[] = {flyer->PeakScale()};
            UITextField::ReadyUnder(flyer->GetObject(), alsoDrawn, peak);
            t.SetLocalScale(scale);
        }
    }
    // Only the copies taken here are given back; those that were already playing carry on.
    for (UIFlyer* flyer : taken) {
        flyers.Free(*flyer);
    }
}

// Texts and slices under the root that are already registered are counted twice, so the room is an
// upper bound: 40 registered and 25 under the root reserve 65. Reserving never shrinks a vector,
// so repeated calls do no harm.
void UIManager::ReadyFrameStorage(const engine::Object& root) {
    const auto count = [](const auto& list) {
        std::size_t n = 0;
        for (auto* node = list.Head(); node != nullptr; node = node->Next()) {
            ++n;
        }
        return n;
    };
    textScratch.reserve(count(textFields) + root.GetComponentsInChildren<UITextField>(true).size());
    sliceScratch.reserve(count(nineSlices) + root.GetComponentsInChildren<UINineSlice>(true).size());
    flyerScratch.reserve(32);  // more flyers at once than the screens ever play
}

// ---- Layout -----------------------------------------------------------------------------------------------

float UIManager::VerticalFactor(std::int32_t baseHeight, float pixelHeight) {
    if (pixelHeight < 1.0f) {
        return 1.0f;
    }
    // The cast cuts the fraction off: 640 over 250 is 2.56 and gives 2, while 640 over 1080 is
    // 0.59, gives 0 and is raised to 1 below.
    const auto whole = static_cast<std::int32_t>(static_cast<float>(baseHeight) / pixelHeight);
    return static_cast<float>(std::max(whole, 1));
}

std::optional<UIManager::LayoutFactors> UIManager::CurrentLayoutFactors() const {
    const engine::Camera* camera = uiCamera.Get();
    if (camera == nullptr) {
        return std::nullopt;
    }
    const auto width = static_cast<float>(camera->PixelWidth());
    const auto height = static_cast<float>(camera->PixelHeight());
    // A window of no area (minimised) has no aspect to lay out for; the next real size lays out again.
    if (width < 1.0f || height < 1.0f || baseScreenWidth <= 0 || baseScreenHeight <= 0) {
        return std::nullopt;
    }
    LayoutFactors f;
    f.a = VerticalFactor(baseScreenHeight, height);
    // For a 960 by 640 design on a 1920 by 1080 screen this is 1.778 * 640 / 960, about 1.19: the
    // screen is that much wider than the design at equal height. A 3:2 screen gives 1.
    f.b = camera->Aspect() * static_cast<float>(baseScreenHeight) / static_cast<float>(baseScreenWidth);
    return f;
}

// When there are no factors the pass is dropped, not postponed: LateUpdate clears the request
// anyway, and a later size change raises it again.
void UIManager::DoLayout() {
    const std::optional<LayoutFactors> factors = CurrentLayoutFactors();
    if (!factors) {
        return;
    }
    Take(layouts, layoutScratch);
    for (const auto& handle : layoutScratch) {
        if (UILayoutAndScaling* layout = handle.Get()) {
            layout->UpdateLayoutAndScaling(factors->a, factors->b);
        }
    }
}

// ---- The UI camera ----------------------------------------------------------------------------------------

void UIManager::CreateCamera() {
    engine::World& world = GetObject().GetWorld();
    const std::string name = "uiCamera_" + GetObject().Name();
    engine::Camera* camera = nullptr;
    // A camera of this name that still exists is reused, so enabling the manager again does not
    // add a second one. Its mask, size and clip distance are set again below, like those of a new
    // camera.
    if (engine::Object* found = world.Find(name)) {
        camera = found->GetComponent<engine::Camera>();
    }
    if (camera == nullptr) {
        engine::Object& object = world.CreateObject(name);
        const engine::Transform& own = GetObject().GetTransform();
        object.GetTransform().SetPosition(own.Position());
        object.GetTransform().SetRotation(own.Rotation());
        if (dontDestroyOnLoad) {
            world.KeepAcrossLoads(object);
        }
        camera = &object.AddComponent<engine::Camera>();
        camera->SetOrthographic(true);
        camera->SetClearFlags(engine::CameraClearFlags::DepthOnly);
        camera->SetDepth(std::numeric_limits<float>::max());  // above every other camera
        camera->SetNearClipPlane(0.0f);
    }
    camera->SetCullingMask(uiLayers);
    // In world units, so that the design height always fills the screen.
    camera->SetOrthographicSize(pixelsPerUnit > 0.0f ? static_cast<float>(baseScreenHeight) * 0.5f / pixelsPerUnit
                                                     : 1.0f);
    camera->SetFarClipPlane(maxDepth);
    uiCamera = camera->HandleAs<engine::Camera>();
}

void UIManager::DestroyCamera() {
    if (engine::Camera* camera = uiCamera.Get()) {
        // Destroyed at once, because CreateCamera searches by name and must not pick up a camera
        // that is about to go.
        GetObject().GetWorld().DestroyImmediate(camera->GetObject());
    }
    uiCamera.Reset();
}

// Runs every frame, so a changed maxDepth takes effect at once and the aspect follows the window.
// The layers, design height and pixelsPerUnit are read only by CreateCamera, so changing them
// needs the manager to be enabled again.
void UIManager::SetupCamera() {
    if (engine::Camera* camera = uiCamera.Get()) {
        camera->SetFarClipPlane(maxDepth);
        camera->ResetAspect();
    }
}

// ---- Lifecycle --------------------------------------------------------------------------------------------

void UIManager::Awake() {
    Manager<UIManager>::Awake();
    flyers.Initialize();
    if (dontDestroyOnLoad) {
        GetObject().GetWorld().KeepAcrossLoads(GetObject());
    }
}

// Until this has run UITimeSource() is null. Without a time manager the clock is made but not
// registered with one.
void UIManager::Start() {
    uiTimeSource = std::make_shared<XOL::Core::TimeSource>();
    if (TimeManager* time = TimeManager::Instance()) {
        time->AddSource(uiTimeSource);
    }
}

void UIManager::OnEnable() { CreateCamera(); }

void UIManager::OnDisable() { DestroyCamera(); }

// The time manager may be gone already during shutdown, so it is looked up again here. The clock
// is shared, so other holders can keep it after it is taken off the manager.
void UIManager::OnDestroy() {
    if (uiTimeSource != nullptr) {
        if (TimeManager* time = TimeManager::Instance()) {
            time->RemoveSource(uiTimeSource.get());
        }
    }
    Manager<UIManager>::OnDestroy();
}

void UIManager::Update() {
    SetupCamera();
    UpdateScrollers();
    Take(nineSlices, sliceScratch);
    for (const auto& handle : sliceScratch) {
        if (UINineSlice* slice = handle.Get()) {
            slice->UpdateSlices();
        }
    }
    const engine::Camera* camera = uiCamera.Get();
    if (camera == nullptr) {
        return;
    }
    const auto width = static_cast<float>(camera->PixelWidth());
    const auto height = static_cast<float>(camera->PixelHeight());
    // The stored size starts at 0, so the first frame with a real size also asks for a layout. All
    // layouts are reset here and laid out together in LateUpdate, once the resets are complete.
    if (width != prevScreenWidth || height != prevScreenHeight) {
        Take(layouts, layoutScratch);
        for (const auto& handle : layoutScratch) {
            if (UILayoutAndScaling* layout = handle.Get()) {
                layout->ResetLayoutAndScaling();
            }
        }
        prevScreenWidth = width;
        prevScreenHeight = height;
        shouldDoLayout = true;
    }
}

// The order matters: layout comes before the touches so that buttons are hit where they are shown,
// and texts come after the touches so that a text changed by a click is refreshed in the same
// frame. Clipping follows everything that can move or resize content.
void UIManager::LateUpdate() {
    if (shouldDoLayout) {
        DoLayout();
        shouldDoLayout = false;
    }
    UpdateButtons();
    Take(textFields, textScratch);
    for (const auto& handle : textScratch) {
        if (UITextField* field = handle.Get()) {
            field->UpdateText();
        }
    }
    UpdateFlyers();
    Take(nineSlices, sliceScratch);
    for (const auto& handle : sliceScratch) {
        if (UINineSlice* slice = handle.Get()) {
            slice->LateUpdateSlices();
        }
    }
    ClipScrollers();
}
