/*
 * Gives the game screen queries, popup calls and text flyers by way of the UI manager, answering
 * null, empty or false when what a call needs is absent. Waking registers the interface and the
 * flyer templates. Playing a text flyer fills in its text, hooks its end signal and records who to
 * notify in a pending entry. That signal comes back to OnFlyerEnded, which finds the entry by
 * flyer, messages the target and frees the entry. Stopping flyers unhooks the signal first, so no
 * target is messaged.
 */
#include "ui/framework/UIManagerFace.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "faces/Face.h"

#include "engine/math/Quaternion.h"

#include <algorithm>

void UIManagerFace::Awake() {
    faces::Face<faces::IUIManager>::Register(this);
    // The flyer templates built under the manager's object (inactive, so that only their copies play).
    if (UIManager* manager = GetObject().GetComponent<UIManager>()) {
        for (std::size_t i = 0; i < GetObject().ChildCount(); ++i) {
            engine::Object& child = GetObject().Child(i);
            // Only direct children are looked at. A name the manager already knows gives an ID of
            // 0 or more and is skipped, so it is neither registered twice nor listed in
            // textFlyers.
            if (UIFlyer* templ = child.GetComponent<UIFlyer>(); templ != nullptr && manager->GetFlyerID(child.Name()) < 0) {
                const std::int32_t id = manager->RegisterFlyerTemplate(*templ, kTextFlyerPool);
                if (id >= 0) {
                    textFlyers.push_back(id);
                }
            }
        }
    }
    lastFlyerText.reserve(128);
    // Room for the plays of every pooled copy, and for their methods' names.
    pending.resize(textFlyers.size() * kTextFlyerPool);
    // With two templates and a pool of 4 there are eight entries, and method names of up to 32
    // characters then fit without a new allocation.
    for (Pending& p : pending) {
        p.method.reserve(32);
    }
}

void UIManagerFace::ReadyTextFlyers(std::u32string_view alsoDrawn) {
    if (UIManager* manager = GetObject().GetComponent<UIManager>()) {
        for (const std::int32_t id : textFlyers) {
            manager->ReadyFlyers(id, kTextFlyerPool, alsoDrawn);
        }
    }
}

// An entry whose target is being called has already dropped its flyer, so that play no longer
// counts here although the entry is still taken.
int UIManagerFace::FlyersPlaying() const {
    return static_cast<int>(
        std::count_if(pending.begin(), pending.end(), [](const Pending& p) { return p.flyer.Get() != nullptr; }));
}

void UIManagerFace::OnDestroy() { faces::Face<faces::IUIManager>::Unregister(this); }

engine::Object* UIManagerFace::ActivePageObject() const {
    const UIManager* manager = UIManager::Get();
    UIPage* page = manager != nullptr ? manager->ActivePage() : nullptr;
    return page != nullptr ? &page->GetObject() : nullptr;
}

std::string UIManagerFace::ActivePageName() const {
    const UIManager* manager = UIManager::Get();
    return manager != nullptr ? manager->ActivePageName() : std::string();
}

engine::Object* UIManagerFace::ManagerObject() const {
    UIManager* manager = UIManager::Get();
    return manager != nullptr ? &manager->GetObject() : nullptr;
}

// The raw pointer carries no ownership, so callers must not keep it beyond the life of the clock.
const XOL::Core::TimeSource* UIManagerFace::UITimeSource() const {
    const UIManager* manager = UIManager::Get();
    return manager != nullptr ? manager->UITimeSource().get() : nullptr;
}

bool UIManagerFace::PushPopup(engine::Object& popupObject) {
    UIManager* manager = UIManager::Get();
    UIPopup* popup = popupObject.GetComponent<UIPopup>();
    if (manager == nullptr || popup == nullptr) {
        return false;
    }
    manager->PushPopup(*popup, false);
    return true;
}

bool UIManagerFace::RemovePopupFromStack(engine::Object& popupObject) {
    UIManager* manager = UIManager::Get();
    UIPopup* popup = popupObject.GetComponent<UIPopup>();
    // False covers three cases: no manager, no popup component on the object, or a popup the
    // manager did not remove.
    return manager != nullptr && popup != nullptr && manager->RemovePopupFromStack(*popup);
}

void UIManagerFace::SetPopupPausesGame(engine::Object& popupObject, bool pausesGame) {
    if (UIPopup* popup = popupObject.GetComponent<UIPopup>()) {
        popup->pausesGame = pausesGame;
    }
}

bool UIManagerFace::SetText(const engine::Object& root, std::string_view path, std::string_view text) {
    // An empty path means the root itself. The cast is needed because the root arrives as const
    // while its text field is about to be changed.
    engine::Object* object = path.empty() ? const_cast<engine::Object*>(&root) : root.Find(path);
    UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
    if (field == nullptr) {
        return false;
    }
    field->text.assign(text);
    field->ApplyParameters();
    return true;
}

bool UIManagerFace::PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                                  engine::Object* endTarget, std::string_view endMethod) {
    UIManager* manager = UIManager::Get();
    // Checked before anything plays, so a refused call leaves no flyer running without an entry to
    // match its end.
    if (!GetObject().ActiveInHierarchy() || manager == nullptr) {
        return false;
    }
    UIFlyer* flyer = manager->PlayFlyer(flyerName, localPosition, engine::Quaternion::Identity());
    if (flyer == nullptr) {
        return false;
    }
    // Recorded even when the copy turns out to have no text field; that case still counts as
    // played.
    lastFlyerText.assign(text);
    if (UITextField* field = flyer->GetObject().GetComponentInChildren<UITextField>(true)) {
        field->text.assign(text);
        field->ApplyParameters();
    }
    // Removing before adding leaves a single registration when the copy still carries one from an
    // earlier play; two would call OnFlyerEnded twice for one end.
    flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
    flyer->onEnd.AddTarget(GetObject(), "OnFlyerEnded");
    // Free entries are reused first; the list grows only when all of them are playing or calling.
    auto slot = std::find_if(pending.begin(), pending.end(), [](const Pending& p) { return p.Free(); });
    if (slot == pending.end()) {
        slot = pending.emplace(pending.end());
    }
    // Handles rather than pointers, so a flyer or target destroyed before the end reads as null.
    // Without an end target the handle stays empty and the end is only recorded.
    slot->flyer = flyer->HandleAs<UIFlyer>();
    slot->target = endTarget != nullptr ? endTarget->GetHandle() : engine::Handle<engine::Object>{};
    slot->method.assign(endMethod);
    return true;
}

void UIManagerFace::OnFlyerEnded(UIFlyer* flyer) {
    if (flyer == nullptr) {
        return;
    }
    // The pooled copy plays again later for someone else: it calls back here only for this play.
    flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
    for (std::size_t i = 0; i < pending.size(); ++i) {
        if (pending[i].flyer.Get() != flyer) {
            continue;
        }
        // The entry stays taken while its target is called (a play from there takes another), and by index:
        // such a play may add entries.
        pending[i].flyer = {};
        // Clearing the flyer alone would make the entry free, and a play started by the target
        // could then overwrite the target and method in use. This flag keeps it taken until the
        // message has been sent.
        pending[i].calling = true;
        if (engine::Object* target = pending[i].target.Get(); target != nullptr && !pending[i].method.empty()) {
            target->SendMessage(pending[i].method, engine::SendOptions::DontRequireReceiver);
        }
        pending[i].calling = false;
        // The method's text is left in place: its storage serves the next play, which assigns a
        // new name.
        pending[i].target = {};
        return;
    }
}

void UIManagerFace::StopTextFlyers(std::string_view flyerName) {
    UIManager* manager = UIManager::Get();
    auto* playing = manager != nullptr ? manager->GetActiveFlyers(flyerName) : nullptr;
    if (playing == nullptr) {
        return;
    }
    // Stopping one takes it out of the list: the next is taken before the current one is stopped.
    std::vector<engine::Handle<UIFlyer>> flyers;
    for (UIFlyer* flyer = playing->Head(); flyer != nullptr; flyer = flyer->Next()) {
        flyers.push_back(flyer->HandleAs<UIFlyer>());
    }
    // Each handle is looked up again, since stopping an earlier flyer may have destroyed a later
    // one.
    for (const auto& handle : flyers) {
        UIFlyer* flyer = handle.Get();
        if (flyer == nullptr) {
            continue;
        }
        // Unhooking and releasing the entry come before Stop, so an end signal raised by stopping
        // finds neither this object as a receiver nor an entry to report.
        flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
        for (Pending& p : pending) {
            if (p.flyer.Get() == flyer) {
                p.flyer = {};
                p.target = {};
            }
        }
        flyer->Stop();
    }
}
