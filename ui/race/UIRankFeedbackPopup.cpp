/*
 * Runs the level-up popup from its first show to its close. Signal_OnShow decides
 * isBonusAvailable, which picks the layout and later steers collect: which reward is given, how
 * long the close waits and how many diamonds are added. The flag pressed lets one collect through
 * per showing. A bonus is taken at the press itself, while diamonds are added in CloseAfter, once
 * the delay is over and before the popup is told to close. Sharing runs beside this through two
 * callbacks, the login and then the feed post, which find the popup again through a handle.
 */
#include "ui/race/UIRankFeedbackPopup.h"

#include "ui/race/RewardArt.h"
#include "ui/race/UIExpAnimation.h"
#include "ui/race/UIRewardPage.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPage.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/TweenEaseNames.h"
#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneRankManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "faces/IKorvaneFacebookManager.h"
#include "faces/IKorvaneInterstitialsManager.h"
#include "faces/IKorvaneNotificationManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tweens.h"
#include "engine/scene/World.h"

#include <charconv>

namespace {

using ConsumableType = gamedata::ConsumableType;

// A missing component becomes an empty handle, so the lookups in TakeChildren need no null checks
// of their own and the users test Get() instead.
template <class T>
engine::Handle<T> HandleOf(T* component) {
    return component != nullptr ? component->template HandleAs<T>() : engine::Handle<T>();
}

engine::Handle<engine::Object> ObjectHandle(engine::Object* object) {
    return object != nullptr ? object->GetHandle() : engine::Handle<engine::Object>();
}

// Used both for the fly-in and for the amount granted, so the two agree; without a bonus manager
// both fall back to 1.
std::int32_t LevelUpDiamonds(std::int32_t level) {
    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    return bonuses != nullptr ? bonuses->GetDiamondsForLevelUp(level) : 1;
}

}  // namespace

// ---- Waking and showing ---------------------------------------------------------------------------------------

void UIRankFeedbackPopup::Awake() {
    TakeChildren();
    faces::Face<faces::IUIRankFeedbackPopup>::Register(this);
}

void UIRankFeedbackPopup::OnDestroy() { faces::Face<faces::IUIRankFeedbackPopup>::Unregister(this); }

engine::Object* UIRankFeedbackPopup::Child(std::string_view path) const { return GetObject().Find(path); }

void UIRankFeedbackPopup::TakeChildren() {
    if (childrenTaken) {
        return;
    }
    // Set before the lookups, so they run once per popup. A child that is not found keeps an empty
    // handle and is not searched for again.
    childrenTaken = true;
    const engine::Object& popup = GetObject();
    numText = HandleOf(uirace::detail::FieldAt(popup, "content/normalItem/numText"));
    youWinText = HandleOf(uirace::detail::FieldAt(popup, "content/youWinText"));
    greatText = HandleOf(uirace::detail::FieldAt(popup, "content/greatText"));
    collectButtonText = HandleOf(uirace::detail::FieldAt(popup, "content/CollectButton/label"));
    shareButtonText = HandleOf(uirace::detail::FieldAt(popup, "content/ShareButton/label"));
    diamond = ObjectHandle(Child("content/normalItem/diamond"));
    FBIcon = ObjectHandle(Child("content/ShareButton/FBIcon"));
    FBIconGhost = ObjectHandle(Child("content/ShareButton/FBIconGhost"));
    normalItem = ObjectHandle(Child("content/normalItem"));
    bonusItem = ObjectHandle(Child("content/bonusItem"));
    bonusYouWinText = HandleOf(uirace::detail::FieldAt(popup, "content/bonusItem/bonusYouWinText"));
    bonusRewardText = HandleOf(uirace::detail::FieldAt(popup, "content/bonusItem/bonusRewardText"));
    if (engine::Object* picture = Child("content/bonusItem/bonusSprite")) {
        bonusSprite = HandleOf(picture->GetComponent<engine::SpriteRenderer>());
    }
    shareButton = HandleOf(uirace::detail::ButtonAt(popup, "content/ShareButton"));
}

void UIRankFeedbackPopup::OnEnable() {
    TakeChildren();
    uirace::detail::SetText(collectButtonText.Get(), uirace::detail::Translated("collect"));
    uirace::detail::SetText(shareButtonText.Get(), uirace::detail::Translated("share"));
    UIButton* share = shareButton.Get();
    if (share != nullptr) {
        // A finished share request leaves the button Disabled; enabling the popup again makes it
        // usable for the next level.
        share->SetState(UIButton::StateType::Normal);
    }
    engine::Object* icon = FBIcon.Get();
    engine::Object* ghost = FBIconGhost.Get();
    if (icon != nullptr) {
        icon->SetActive(true);
    }
    if (ghost != nullptr) {
        ghost->SetActive(false);
    }
    // The collider's width stands for the button's width. With the button at x 1 and a box 2 wide,
    // the logo goes to 1 - 0.4 * 2 = 0.2, a little right of a left edge at 0.
    const auto* box = share != nullptr ? share->GetObject().GetComponent<engine::BoxCollider2D>() : nullptr;
    if (icon != nullptr && box != nullptr) {
        // The logo sits at the button's left end, inside it.
        const float x = share->GetTransform().Position().x - 0.4f * box->Size().x;
        // The ghost is moved too although it is hidden, so both logos keep the same x.
        for (engine::Object* logo : {icon, ghost}) {
            if (logo != nullptr) {
                engine::Vector3 p = logo->GetTransform().Position();
                p.x = x;
                logo->GetTransform().SetPosition(p);
            }
        }
    }
}

void UIRankFeedbackPopup::Signal_OnShow(UIPopup* /*popup*/) {
    TakeChildren();
    // The same popup object is shown again for later levels, so what the last collect changed is
    // undone here: the pressed flag, the picture's scale and alpha, and the hidden collect button.
    pressed = false;
    if (engine::SpriteRenderer* picture = bonusSprite.Get()) {
        engine::Object& object = picture->GetObject();
        // The tweens have to stop before scale and alpha are reset. Collect's fade lasts 1.5
        // seconds but the close begins after 0.75 or 0.4, so a fade left running could write its
        // alpha over the reset value.
        object.GetWorld().Service<engine::Tweens>().Stop(object);
        object.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        engine::Color c = picture->GetColor();
        c.a = 1.0f;
        picture->SetColor(c);
    }
    uirace::detail::SetActiveAt(GetObject(), "content/CollectButton", true);

    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    const gamedata::ConsumableBonus* bonus = bonuses != nullptr ? bonuses->IsConsumableBounsAvailable() : nullptr;
    // No bonus, OnlyDiamonds and None all lead to the diamond layout. The flag also implies that
    // both bonus and bonuses are non-null, which the block below relies on when it uses them
    // unchecked.
    isBonusAvailable = bonus != nullptr && bonus->type != ConsumableType::OnlyDiamonds && bonus->type != ConsumableType::None;
    if (engine::Object* normal = normalItem.Get()) {
        normal->SetActive(!isBonusAvailable);
    }
    if (engine::Object* withBonus = bonusItem.Get()) {
        withBonus->SetActive(isBonusAvailable);
    }
    if (isBonusAvailable) {
        uirace::detail::SetText(bonusYouWinText.Get(), "");
        const std::string key = BonusCaptionKey(static_cast<std::int32_t>(bonus->type));
        uirace::detail::SetText(bonusRewardText.Get(), key.empty() ? std::string() : uirace::detail::Translated(key));
        if (engine::SpriteRenderer* picture = bonusSprite.Get()) {
            engine::Sprite sprite = bonuses->GetConsumableSprite(bonus->type);
            // The manager's own sprite comes first; RewardArt supplies the picture for a kind the
            // manager has no valid sprite for.
            picture->SetSprite(sprite.IsValid() ? sprite : RewardArt::ConsumableSprite(bonus->type));
        }
    }
    for (const auto& label : {collectButtonText, shareButtonText}) {
        if (UITextField* field = label.Get()) {
            field->ApplyParameters();
        }
    }
}

void UIRankFeedbackPopup::Signal_OnExit(UIPopup* /*popup*/) { uirace::detail::ClearFireworks(); }

// Takes the kind as a plain integer and casts it back to ConsumableType. An empty result means
// there is no caption, and Signal_OnShow then clears the text without asking for a translation.
std::string UIRankFeedbackPopup::BonusCaptionKey(std::int32_t consumableType) {
    switch (static_cast<ConsumableType>(consumableType)) {
        case ConsumableType::GemsPack: return "gems_pack";
        case ConsumableType::CoinsPack: return "coins_pack";
        case ConsumableType::FuelPack: return "fuel_pack";
        case ConsumableType::FreeSpinsPack: return "free_spin_pack";
        case ConsumableType::FuelFreeze: return "fuel_freeze";
        case ConsumableType::Car: return "car_unlocked";
        // Other does not say what was unlocked, so the caption comes from the unlockable items:
        // the first one at the shown level with a known category decides. With the level at 7 and
        // a Tier item at 7, the key is "tier_unlocked"; with no item at 7 it is empty.
        case ConsumableType::Other: {
            KorvaneRankManager* ranks = KorvaneRankManager::Instance();
            if (ranks == nullptr) {
                return {};
            }
            const std::int32_t level = PlayerPersistentData::Instance().ShownLevel();
            for (const KorvaneRankManager::Unlockable& item : ranks->UnlockableItems()) {
                if (item.rankLevel != level) {
                    continue;
                }
                switch (item.category) {
                    case KorvaneRankManager::UnlockableType::Tier: return "tier_unlocked";
                    case KorvaneRankManager::UnlockableType::Car: return "car_unlocked";
                    case KorvaneRankManager::UnlockableType::SpecialVehicle: return "special_vehicles";
                }
            }
            return {};
        }
        default: return {};
    }
}

// ---- Texts -----------------------------------------------------------------------------------------------------

void UIRankFeedbackPopup::SetText(std::string_view titleText, std::string_view descrText, std::string_view num,
                                  bool shareActive) {
    TakeChildren();
    // The title and caption show the translated texts the record passes.
    uirace::detail::SetText(greatText.Get(), titleText);
    uirace::detail::SetText(youWinText.Get(), descrText);
    std::int32_t amount = 0;
    // The number arrives as text and is parsed so that FormatNumber can lay it out. It has to be
    // bare digits: "1500" reads as 1500, but "1,500" stops at the comma and reads as 1, and text
    // without a leading number shows 0.
    std::from_chars(num.data(), num.data() + num.size(), amount);
    uirace::detail::SetText(numText.Get(), uirace::detail::FormatNumber(amount));
    ActivateSharedButton(shareActive);
}

// Shows or hides the share button together with its logo. The ghost logo goes off in both cases,
// so it cannot be left standing alone.
void UIRankFeedbackPopup::ActivateSharedButton(bool value) {
    TakeChildren();
    if (UIButton* share = shareButton.Get()) {
        share->GetObject().SetActive(value);
    }
    if (engine::Object* icon = FBIcon.Get()) {
        icon->SetActive(value);
    }
    if (engine::Object* ghost = FBIconGhost.Get()) {
        ghost->SetActive(false);
    }
}

void UIRankFeedbackPopup::StartFireworks() {
    // The bursts are placed by the children's holder "fireworks"; a popup without that child shows
    // none. Signal_OnExit clears them.
    if (engine::Object* placeholders = Child("fireworks")) {
        uirace::detail::StartFireworks(kFireworks, *placeholders);
    }
}

// Called by name for each step of the fade that collect starts, so the method's name, its entry in
// kMessages and the string given to TweenMessage must stay the same.
void UIRankFeedbackPopup::setBonusAlpha(float alpha) {
    TakeChildren();
    if (engine::SpriteRenderer* picture = bonusSprite.Get()) {
        engine::Color c = picture->GetColor();
        c.a = alpha;
        picture->SetColor(c);
    }
}

// ---- Collect ---------------------------------------------------------------------------------------------------

std::int32_t UIRankFeedbackPopup::DiamondsToGrant() const {
    // The diamond layout shows the level-up diamonds and flies them to the counter, so those are what the
    // player gets; the bonus layout shows no number and keeps its single diamond.
    return isBonusAvailable ? kBonusLayoutDiamonds : LevelUpDiamonds(PlayerPersistentData::Instance().ShownLevel());
}

void UIRankFeedbackPopup::Signal_OnCollectRelease(UIButton* /*button*/) {
    TakeChildren();
    // Guards against a second collect while CloseAfter is still waiting, which would take the
    // bonus or add the diamonds twice.
    if (pressed) {
        return;
    }
    uirace::detail::RewardSounds::Click();
    uirace::detail::SetActiveAt(GetObject(), "content/CollectButton", false);
    if (engine::SpriteRenderer* picture = bonusSprite.Get()) {
        engine::Object& object = picture->GetObject();
        engine::Tweens& tweens = object.GetWorld().Service<engine::Tweens>();
        engine::TweenSettings pop;
        pop.duration = 0.5f;
        pop.ease = TweenEaseNames::Find("easeOutBounce");
        // The pop to 1.6 times the size takes 0.5 seconds and runs together with the longer fade.
        // Neither is waited for; the close follows its own delay.
        tweens.ScaleTo(object, {1.6f, 1.6f, 1.6f}, pop);
        engine::TweenSettings fade;
        fade.duration = 1.5f;
        fade.ease = TweenEaseNames::Find("easeOutCirc");
        fade.onUpdate = engine::TweenMessage("setBonusAlpha", GetObject());
        tweens.ValueTo(object, 1.0f, 0.0f, fade);
    }
    float delay = kDiamondsCloseDelay;
    if (isBonusAvailable) {
        if (KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance()) {
            // The bonus is granted now, before the delay. CloseAfter then adds just
            // kBonusLayoutDiamonds on top.
            bonuses->TakeConsumableBonusReward();
        }
        delay = kBonusCloseDelay;
    } else if (engine::Object* root = faces::Face<faces::IUIRoot>::Get().RootObject()) {
        if (auto* flyIns = root->GetComponent<UIExpAnimation>()) {
            // The fly-in is only the picture of the reward; the balance changes later in
            // CloseAfter. It starts from the diamond of the normal layout and is skipped when the
            // root has no UIExpAnimation.
            flyIns->StartDiamondsAnimation(LevelUpDiamonds(PlayerPersistentData::Instance().ShownLevel()), diamond.Get(),
                                           5.0f, 0.0f);
        }
    }
    // Stays set until the next Signal_OnShow, so the popup cannot be collected again while it is
    // closing.
    pressed = true;
    StartSequence(CloseAfter(delay), "CloseAfter");
}

engine::Sequence UIRankFeedbackPopup::CloseAfter(float delay) {
    // The amount is fixed before the wait, so a change of the shown level or of the layout during
    // the delay does not alter what the player gets.
    const std::int32_t diamonds = DiamondsToGrant();
    co_await engine::WaitSeconds{delay};
    UIManager* manager = UIManager::Get();
    // The results page underneath is told that the rank-up is over before the popup closes. The
    // name check also covers the case of another page being active, where there is nothing to
    // tell.
    if (manager != nullptr && manager->ActivePageName() == "RewardPage") {
        if (auto* results = manager->ActivePage()->GetObject().GetComponent<UIRewardPage>()) {
            results->willBeRankUp = false;
        }
    }
    // The diamonds are added before the close is requested, so whatever the close sets off already
    // finds the new balance.
    PlayerPersistentData::Instance().IncrementCurrency(gamedata::CurrencyType::SecondCurrency,
                                                       static_cast<float>(diamonds));
    faces::IKorvaneUITransitionManager& transitions = faces::Face<faces::IKorvaneUITransitionManager>::Get();
    // With the friends popup on the stack, the check for accepted invites is handed over as the
    // close's callback; otherwise the close carries none.
    if (manager != nullptr && manager->IsPopupInStack("FBFriendsPopup")) {
        transitions.ClosePopup([] { faces::Face<faces::IKorvaneNotificationManager>::Get().CheckForInviteAccepted(); });
    } else {
        transitions.ClosePopup(nullptr);
    }
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    // The broadcast goes out just when the root agrees to advance. The experience bar is released
    // after that in either case, since the level-up held it in the middle of a gain.
    if (root.AdvanceToNextPage()) {
        if (engine::Object* rootObject = root.RootObject()) {
            rootObject->BroadcastMessage("AdvanceToNextPage", engine::SendOptions::DontRequireReceiver);
        }
    }
    root.PauseExperienceBarAnimation(false);
    faces::Face<faces::IKorvaneInterstitialsManager>::Get().TriggerInterstitial(
        faces::IKorvaneInterstitialsManager::TriggerPoint::LevelUp);
}

// Back counts as collect. It goes through the button's release event rather than calling the
// handler, so every listener on that event runs as it would for a tap.
void UIRankFeedbackPopup::OnBackButtonAction() {
    if (UIButton* collect = uirace::detail::ButtonAt(GetObject(), "content/CollectButton")) {
        collect->onReleaseEvent.Invoke(collect);
    }
}

// ---- Share -----------------------------------------------------------------------------------------------------

void UIRankFeedbackPopup::Signal_OnShareRelease(UIButton* /*button*/) {
    uirace::detail::RewardSounds::Click();
    // The login may answer after the popup is gone. The callback therefore holds a handle and
    // looks the popup up again instead of keeping a bare this.
    const engine::Handle<UIRankFeedbackPopup> self = HandleAs<UIRankFeedbackPopup>();
    faces::Face<faces::IUIRoot>::Get().ShowFBLoginSequence([self](bool loggedIn) {
        if (UIRankFeedbackPopup* popup = self.Get()) {
            popup->OnShareResult(loggedIn);
        }
    });
}

void UIRankFeedbackPopup::OnShareResult(bool loggedIn) {
    // Hidden before the result is looked at, so that a refused or failed login does not leave the
    // loading popup standing.
    faces::Face<faces::IUIRoot>::Get().HideLoadingPopup();
    if (!loggedIn) {
        return;
    }
    const std::string text =
        uirace::detail::Translated("facebook_feed_share_rank") + std::to_string(PlayerPersistentData::Instance().ShownLevel());
    engine::Log::Info("UIRankFeedbackPopup", "SHARE ON FACEBOOK PRESSED - " + text);
    const engine::Handle<UIRankFeedbackPopup> self = HandleAs<UIRankFeedbackPopup>();
    faces::Face<faces::IKorvaneFacebookManager>::Get().RequestFeed(text, [self](bool posted) {
        UIRankFeedbackPopup* popup = self.Get();
        if (popup == nullptr) {
            return;
        }
        if (UIButton* share = popup->shareButton.Get()) {
            // The answer disables the button whether or not the post went through, until the next
            // OnEnable; only a real post is tracked.
            share->SetState(UIButton::StateType::Disabled);
        }
        if (engine::Object* icon = popup->FBIcon.Get()) {
            icon->SetActive(true);
        }
        if (engine::Object* ghost = popup->FBIconGhost.Get()) {
            ghost->SetActive(false);
        }
        if (posted) {
            faces::Face<faces::IKorvaneOmniataManager>::Get().TrackFacebookShare("level_up");
        }
    });
}

void UIRankFeedbackPopup::OnDisable() {
    const UIManager* manager = UIManager::Get();
    const auto* frame = GetObject().GetComponent<UIPopup>();
    // Being inactive while still on the stack is not an exit, so the fireworks stay in that case.
    // Signal_OnExit ignores its argument, which is why null will do.
    if (manager != nullptr && frame != nullptr && !manager->IsPopupInStack(*frame)) {
        Signal_OnExit(nullptr);
    }
}
