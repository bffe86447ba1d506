#include "ui/framework/UIManagerFace.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "faces/Face.h"

void UIManagerFace::Awake() { faces::Face<faces::IUIManager>::Register(this); }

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

bool UIManagerFace::PlayTextFlyer(std::string_view /*flyerName*/, engine::Vector3 /*localPosition*/,
                                  std::string_view text, engine::Object* endTarget, std::string_view endMethod) {
    if (!GetObject().ActiveInHierarchy()) {
        return false;
    }
    lastFlyerText = text;
    const engine::Handle<engine::Object> target = endTarget != nullptr ? endTarget->GetHandle() : engine::Handle<engine::Object>();
    StartSequence(RunFlyer(target, std::string(endMethod)));
    return true;
}

engine::Sequence UIManagerFace::RunFlyer(engine::Handle<engine::Object> target, std::string method) {
    ++flyersPlaying;
    co_await engine::WaitSeconds{kFlyerSeconds};
    --flyersPlaying;
    if (engine::Object* object = target.Get(); object != nullptr && !method.empty()) {
        object->SendMessage(method, engine::SendOptions::DontRequireReceiver);
    }
}
