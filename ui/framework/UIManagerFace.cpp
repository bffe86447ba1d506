#include "ui/framework/UIManagerFace.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIFlyer.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UITextField.h"

#include "faces/Face.h"

#include "engine/Quaternion.h"

void UIManagerFace::Awake() {
    faces::Face<faces::IUIManager>::Register(this);
    // The flyer templates built under the manager's object (inactive, so that only their copies play).
    if (UIManager* manager = GetObject().GetComponent<UIManager>()) {
        for (std::size_t i = 0; i < GetObject().ChildCount(); ++i) {
            engine::Object& child = GetObject().Child(i);
            if (UIFlyer* templ = child.GetComponent<UIFlyer>(); templ != nullptr && manager->GetFlyerID(child.Name()) < 0) {
                manager->RegisterFlyerTemplate(*templ, 2);
            }
        }
    }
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

bool UIManagerFace::PlayTextFlyer(std::string_view flyerName, engine::Vector3 localPosition, std::string_view text,
                                  engine::Object* endTarget, std::string_view endMethod) {
    UIManager* manager = UIManager::Get();
    if (!GetObject().ActiveInHierarchy() || manager == nullptr) {
        return false;
    }
    UIFlyer* flyer = manager->PlayFlyer(flyerName, localPosition, engine::Quaternion::Identity());
    if (flyer == nullptr) {
        return false;
    }
    lastFlyerText = text;
    if (UITextField* field = flyer->GetObject().GetComponentInChildren<UITextField>(true)) {
        field->text = std::string(text);
        field->ApplyParameters();
    }
    flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
    flyer->onEnd.AddTarget(GetObject(), "OnFlyerEnded");
    pending.push_back({flyer->HandleAs<UIFlyer>(),
                       endTarget != nullptr ? endTarget->GetHandle() : engine::Handle<engine::Object>{},
                       std::string(endMethod)});
    return true;
}

void UIManagerFace::OnFlyerEnded(UIFlyer* flyer) {
    if (flyer == nullptr) {
        return;
    }
    // The pooled copy plays again later for someone else: it calls back here only for this play.
    flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->flyer.Get() != flyer) {
            continue;
        }
        const Pending done = *it;
        pending.erase(it);
        if (engine::Object* target = done.target.Get(); target != nullptr && !done.method.empty()) {
            target->SendMessage(done.method, engine::SendOptions::DontRequireReceiver);
        }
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
    for (const auto& handle : flyers) {
        UIFlyer* flyer = handle.Get();
        if (flyer == nullptr) {
            continue;
        }
        flyer->onEnd.RemoveTarget(GetObject(), "OnFlyerEnded");
        std::erase_if(pending, [flyer](const Pending& p) { return p.flyer.Get() == flyer; });
        flyer->Stop();
    }
}
