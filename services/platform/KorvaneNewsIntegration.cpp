/*
 * Listens for the host's news events from wake on. Each change reads both counts again and, on the
 * start page, tells the page to update its button. Without a dispatcher at wake nothing is
 * registered, and the counts change only when UpdateMessagesCount is called.
 */
#include "services/platform/KorvaneNewsIntegration.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"

#include "core/ObjCDispatcher.h"
#include "core/VLUtilsBindings.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

KorvaneNewsIntegration* KorvaneNewsIntegration::Instance() {
    return static_cast<KorvaneNewsIntegration*>(instance.Get());
}

void KorvaneNewsIntegration::Awake() {
    instance = GetHandle();
    GetObject().GetWorld().KeepAcrossLoads(GetObject());
    ObjCDispatcher* dispatcher = ObjCDispatcher::Instance();
    if (dispatcher == nullptr) {
        return;
    }
    // OnDestroy leaves the events registered; the handle makes a late one harmless, because it
    // gives null once the component is gone.
    const engine::Handle<engine::Component> self = GetHandle();
    const auto changed = [self](const NativeEvents::Argument&) {
        if (auto* news = static_cast<KorvaneNewsIntegration*>(self.Get())) {
            news->OnMessagesChanged();
        }
    };
    dispatcher->RegisterEvent("VLUtilsAvailabilityChanged", changed);
    dispatcher->RegisterEvent("VLUtilsNewMessages", changed);
    dispatcher->RegisterEvent("VLUtilsNewAppAvailable", [](const NativeEvents::Argument&) {});
}

void KorvaneNewsIntegration::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void KorvaneNewsIntegration::UpdateMessagesCount() { XOL::Velmora::VLUtilsBindings::GetMessagesCount(unreadNews, totalNews); }

void KorvaneNewsIntegration::OnMessagesChanged() {
    // Read before the message goes out, so a receiver that asks for the counts gets the new ones.
    // On other pages only the counts change.
    UpdateMessagesCount();
    UIManager* screens = UIManager::Get();
    if (screens != nullptr && screens->ActivePageName() == "StartPage") {
        if (UIPage* page = screens->ActivePage()) {
            page->GetObject().SendMessage("UpdateNewsfeedButton", engine::SendOptions::DontRequireReceiver);
        }
    }
}
