#include "ui/race/UIWheelFeedbackPopup.h"

#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "faces/Face.h"
#include "faces/IKorvaneFacebookManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IUIRoot.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

namespace {

template <class T>
engine::Handle<T> HandleOf(T* component) {
    return component != nullptr ? component->template HandleAs<T>() : engine::Handle<T>();
}

}  // namespace

void UIWheelFeedbackPopup::Awake() { TakeParts(); }

void UIWheelFeedbackPopup::TakeParts() {
    if (partsTaken) {
        return;
    }
    partsTaken = true;
    const engine::Object& popup = GetObject();
    if (engine::Object* picture = popup.Find("content/icon")) {
        icon = HandleOf(picture->GetComponent<engine::SpriteRenderer>());
    }
    numText = HandleOf(uirace::detail::FieldAt(popup, "content/numText"));
    youWinText = HandleOf(uirace::detail::FieldAt(popup, "content/youWinText"));
    greatText = HandleOf(uirace::detail::FieldAt(popup, "content/greatText"));
    collectButtonText = HandleOf(uirace::detail::FieldAt(popup, "content/CollectButton/label"));
    shareButtonText = HandleOf(uirace::detail::FieldAt(popup, "content/ShareButton/label"));
    if (engine::Object* logo = popup.Find("content/ShareButton/FBIcon")) {
        FBIcon = logo->GetHandle();
    }
    if (engine::Object* ghost = popup.Find("content/ShareButton/FBIconGhost")) {
        FBIconGhost = ghost->GetHandle();
    }
    shareButton = HandleOf(uirace::detail::ButtonAt(popup, "content/ShareButton"));
}

void UIWheelFeedbackPopup::OnEnable() {
    TakeParts();
    uirace::detail::SetText(greatText.Get(), uirace::detail::Translated("great_spin"));
    uirace::detail::SetText(youWinText.Get(), uirace::detail::Translated("you_win"));
    uirace::detail::SetText(collectButtonText.Get(), uirace::detail::Translated("collect"));
    uirace::detail::SetText(shareButtonText.Get(), uirace::detail::Translated("share"));
    UIButton* share = shareButton.Get();
    if (share != nullptr) {
        share->SetState(UIButton::StateType::Normal);
    }
    engine::Object* logo = FBIcon.Get();
    engine::Object* ghost = FBIconGhost.Get();
    if (logo != nullptr) {
        logo->SetActive(true);
    }
    if (ghost != nullptr) {
        ghost->SetActive(false);
    }
    const auto* box = share != nullptr ? share->GetObject().GetComponent<engine::BoxCollider2D>() : nullptr;
    if (logo != nullptr && box != nullptr) {
        const float x = share->GetTransform().Position().x - 0.4f * box->Size().x;
        for (engine::Object* o : {logo, ghost}) {
            if (o != nullptr) {
                engine::Vector3 p = o->GetTransform().Position();
                p.x = x;
                o->GetTransform().SetPosition(p);
            }
        }
    }
}

void UIWheelFeedbackPopup::SetText(std::string_view title, std::string_view description) {
    TakeParts();
    uirace::detail::SetText(greatText.Get(), title);
    uirace::detail::SetText(youWinText.Get(), description);
}

void UIWheelFeedbackPopup::ShowPrize(const engine::Sprite& sprite) {
    TakeParts();
    engine::SpriteRenderer* picture = icon.Get();
    const UITextField* number = numText.Get();
    if (picture == nullptr) {
        return;
    }
    if (sprite.IsValid()) {
        picture->SetSprite(sprite);
    }
    if (number != nullptr) {
        const engine::Vector3 at = number->GetTransform().LocalPosition();
        picture->GetTransform().SetLocalPosition({at.x + 1.2f, at.y + 0.1f, at.z});
    }
}

void UIWheelFeedbackPopup::Signal_OnOkRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    if (UIManager* manager = UIManager::Get()) {
        manager->PopPopup();
    }
}

void UIWheelFeedbackPopup::Signal_OnShareRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    const engine::Handle<UIWheelFeedbackPopup> self = HandleAs<UIWheelFeedbackPopup>();
    faces::Face<faces::IUIRoot>::Get().ShowFBLoginSequence([self](bool success) {
        if (UIWheelFeedbackPopup* popup = self.Get()) {
            popup->SuccessCallback(success);
        }
    });
}

void UIWheelFeedbackPopup::SuccessCallback(bool success) {
    faces::Face<faces::IUIRoot>::Get().HideLoadingPopup();
    if (success) {
        SendFBMessage();
    }
}

void UIWheelFeedbackPopup::SendFBMessage() {
    const std::string text = uirace::detail::Translated("facebook_feed_share_wheel");
    engine::Log::Info("UIWheelFeedbackPopup", "SHARE ON FACEBOOK PRESSED - " + text);
    const engine::Handle<UIWheelFeedbackPopup> self = HandleAs<UIWheelFeedbackPopup>();
    faces::Face<faces::IKorvaneFacebookManager>::Get().RequestFeed(text, [self](bool posted) {
        UIWheelFeedbackPopup* popup = self.Get();
        if (popup == nullptr) {
            return;
        }
        if (UIButton* share = popup->shareButton.Get()) {
            share->SetState(UIButton::StateType::Disabled);
        }
        if (engine::Object* logo = popup->FBIcon.Get()) {
            logo->SetActive(false);
        }
        if (engine::Object* ghost = popup->FBIconGhost.Get()) {
            ghost->SetActive(true);
        }
        if (posted) {
            faces::Face<faces::IKorvaneOmniataManager>::Get().TrackFacebookShare("wheel_prize");
        }
    });
}

void UIWheelFeedbackPopup::OnBackButtonAction() {
    if (UIButton* collect = uirace::detail::ButtonAt(GetObject(), "content/CollectButton")) {
        collect->onReleaseEvent.Invoke(collect);
    }
}
