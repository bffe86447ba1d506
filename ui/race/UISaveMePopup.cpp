/*
 * Runs the timed continue offer at the end of a run. One hidden item per kind is built once; each
 * showing picks the kind that fits the run, prices it and starts the countdown that Update drains.
 * Taking the offer is the item's business, while declining and running out of time both go through
 * SkipPopup, which ends the run and moves on to the results page. The current item's handle is the
 * switch for the whole countdown: while it is empty, Update does nothing.
 */
#include "ui/race/UISaveMePopup.h"

#include "ui/race/KorvaneIngameHiScoreCheck.h"
#include "ui/race/UISaveMeItem.h"
#include "ui/race/detail/RewardUi.h"

#include "race/gameplay/KorvaneGameplay.h"
#include "race/sounds/KorvaneInterfaceSounds.h"
#include "race/gameplay/KorvaneUtils.h"
#include "race/gameplay/UISharedData.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIEnterExitAnimations.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"
#include "ui/framework/UIWidgets.h"

#include "core/Truncation.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneEconomy.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/render/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

engine::Object* HudObject() { return faces::Face<faces::IUIRoot>::Get().HUDObject(); }

void ShowHud(bool visible) {
    if (engine::Object* hud = HudObject()) {
        hud->SetActive(visible);
    }
}

void PlayClick() {
    if (KorvaneInterfaceSounds* sounds = KorvaneInterfaceSounds::Instance()) {
        sounds->PlayGeneralInterfaceSound(KorvaneInterfaceSounds::InterfaceSoundsType::Click);
    }
}

}  // namespace

// Copies the settings only. The built items, the countdown and the flyer handles are left out,
// because they refer to objects that belong to the source popup.
UISaveMePopup::UISaveMePopup(const UISaveMePopup& other)
    : engine::Component(other),
      itemTemplate(other.itemTemplate),
      bestObj(other.bestObj),
      metersObj(other.metersObj),
      originalPosition(other.originalPosition),
      duration(other.duration),
      costs(other.costs),
      buttonsNumber(other.buttonsNumber) {}

// The order is the priority: a helping hand beats the third bolt, and extra time is what remains.
// The distance test is strict, so with a checkpoint distance of 0 a helping hand distance of 0
// falls through, while anything above it wins. The bolt needs a turbo counter of exactly 2; 1 or 3
// gives extra time.
UISaveMePopup::SaveMeButtonType UISaveMePopup::ChooseOffer(float helpingHandDistance, float checkpointDistance,
                                                           std::int32_t turboCounter) {
    if (helpingHandDistance > KorvaneUtils::ToKorvaneMeters * checkpointDistance) {
        return SaveMeButtonType::HelpingHand;
    }
    return turboCounter == 2 ? SaveMeButtonType::ThirdBolt : SaveMeButtonType::Time;
}

// Either this or Signal_OnShow may come first, so both test the flag, and whichever runs first
// builds the items.
void UISaveMePopup::OnEnable() {
    if (!elementsHaveBeenAdded) {
        CreateItems();
    }
}

void UISaveMePopup::CreateItems() {
    // Set before the template is looked at, so the building is tried once even when there is no
    // template.
    elementsHaveBeenAdded = true;
    engine::Object* templ = itemTemplate.Get();
    if (templ == nullptr) {
        return;
    }
    engine::Object* content = GetObject().Find("content");
    engine::Object& under = content != nullptr ? *content : GetObject();
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    const KorvaneEconomy* economy = KorvaneEconomy::Instance();
    // The index doubles as the kind and as the slot in coinsValues and secondsValues, which is why
    // the count is capped at 3. A setting of zero or less builds nothing.
    for (std::int32_t i = 0; i < std::min(buttonsNumber, 3); ++i) {
        const auto type = static_cast<SaveMeButtonType>(i);
        engine::Object& copy = GetObject().GetWorld().Instantiate(*templ, &under);
        copy.SetName(std::string("SaveMeItem_") + std::string(gamedata::NameOf(type)));
        copy.GetTransform().SetLocalPosition({});
        copy.SetActive(true);  // the item wakes (and sets itself up) before the popup fits it to its kind
        UISaveMeItem* item = copy.GetComponent<UISaveMeItem>();
        if (item == nullptr) {
            // A template without the item component is of no use here; the copy is removed again
            // so that no empty object stays under the popup.
            GetObject().GetWorld().Destroy(copy);
            continue;
        }
        item->parent = GetObject().GetHandle();
        // Kept per kind for later showings, which read the price from here instead of asking the
        // economy again. Without an economy the price is 0.
        coinsValues[static_cast<std::size_t>(i)] = economy != nullptr ? economy->GetSaveMeCost(type) : 0;
        // The seconds are the third value of the kind's data, cut to a whole number: 5.9 becomes
        // 5.
        secondsValues[static_cast<std::size_t>(i)] =
            data != nullptr ? XOL::Core::Truncation::ToInt32(data->GetSaveMeData(type)[2]) : 0;
        const auto show = [](const engine::Handle<engine::Object>& h, bool active) {
            if (engine::Object* o = h.Get()) {
                o->SetActive(active);
            }
        };
        show(item->hand, type == SaveMeButtonType::HelpingHand);
        show(item->turbo, type == SaveMeButtonType::ThirdBolt);
        show(item->crono, type == SaveMeButtonType::Time);
        if (UITextField* secs = item->tfSecs.Get()) {
            secs->GetObject().SetActive(type == SaveMeButtonType::Time);
        }
        item->SetItemValues(coinsValues[static_cast<std::size_t>(i)], type, secondsValues[static_cast<std::size_t>(i)],
                            CurrencyType::FirstCurrency);
        // Both buttons decline, and they report to the popup rather than to the item, since the
        // popup owns the countdown.
        for (const auto& handle : {item->skipButton, item->backButton}) {
            if (UIButton* button = handle.Get()) {
                button->onReleaseEvent.AddTarget(GetObject(), "Signal_OnGoToOffgame");
            }
        }
        if (UIButton* skip = item->skipButton.Get()) {
            skip->GetObject().SetActive(false);
        }
        // Hidden once it is fitted out; Signal_OnShow later shows the one item it picks.
        copy.SetActive(false);
        buttons.push_back({copy.GetHandle(), type});
    }
}

// Gives null both for a kind that was never built and for one whose object is gone, so callers
// have a single case to test.
UISaveMeItem* UISaveMePopup::Item(SaveMeButtonType type) const {
    for (const SaveMeButtonStruct& entry : buttons) {
        if (entry.type == type) {
            engine::Object* object = entry.button.Get();
            return object != nullptr ? object->GetComponent<UISaveMeItem>() : nullptr;
        }
    }
    return nullptr;
}

UISaveMeItem* UISaveMePopup::CurrentItem() const { return currentItem.Get(); }

// The clamp keeps the bar from flipping over when the timer has run past its end: -0.02 is drawn
// as 0. Only x changes.
void UISaveMePopup::SetBarScale(float x) {
    if (engine::Object* bar = timeBar.Get()) {
        engine::Vector3 scale = bar->GetTransform().LocalScale();
        scale.x = std::clamp(x, 0.0f, 1.0f);
        bar->GetTransform().SetLocalScale(scale);
    }
}

// Sets up one showing from start to end: place, prices, HUD, countdown, then the item. The item is
// switched on before its values are set, and the timer is full before Update can see a current
// item.
void UISaveMePopup::Signal_OnShow(UIPopup* /*popup*/) {
    if (!elementsHaveBeenAdded) {
        CreateItems();
    }
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const KorvaneDataLoader* data = KorvaneDataLoader::Instance();
    finalCameraActive = data != nullptr && data->GetFinalCameraData()[0] != 0.0f;
    if (finalCameraActive) {
        // The offer stands on the side of the screen away from the car.
        const UIManager* manager = UIManager::Get();
        const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
        // Works out half the screen's width in world units: with an aspect of 1.5, a base height
        // of 640 and 100 pixels per unit, that is 1.5 * 3.2 = 4.8. Without a camera the earlier
        // width stays in use.
        if (camera != nullptr && manager->pixelsPerUnit > 0.0f) {
            widthScreen = camera->Aspect() *
                          (static_cast<float>(manager->baseScreenHeight) * 0.5f / manager->pixelsPerUnit);
        }
        const engine::Object* car = GetObject().GetWorld().FindWithTag("Player");
        const bool carOnLeft = car != nullptr && car->GetTransform().Position().x < 0.0f;
        // A car at a negative x sends the offer to the right, otherwise it goes left, also when no
        // car is found. With a half width of 4.8 the shift is 1.2 either way. It is set from
        // scratch, so repeated showings do not add up.
        GetObject().GetTransform().SetLocalPosition(
            {(carOnLeft ? 0.25f : -0.25f) * widthScreen, originalPosition.y, originalPosition.z});
    }
    // Without loaded data the scene's own duration and costs stay in force.
    if (data != nullptr) {
        duration = data->GetSaveMeDuration();
        costs = data->GetSaveMeCost();
    }
    ShowHud(false);
    // The screen root pushes the offer straight onto the stack, past the transitions that fade the other
    // popups' backdrops in: its own comes in here, at every showing. (Called directly: the popup's parts are
    // not yet shown while it is being shown, so a message would not reach them.)
    if (engine::Object* backdrop = GetObject().Find("background/bg_black_gradient")) {
        if (auto* fades = backdrop->GetComponent<UIEnterExitAnimations>()) {
            fades->setAlpha(0.0f);
            fades->StartEnterExitAnimation(UIEnterExitAnimations::AnimationType::FadeInPopup);
        }
    }
    timer = duration;

    // An earlier showing may have left another kind visible, so all are hidden before one is
    // picked.
    for (const SaveMeButtonStruct& entry : buttons) {
        if (engine::Object* object = entry.button.Get()) {
            object->SetActive(false);
        }
    }
    const UISharedData* shared = UISharedData::Instance();
    // With neither gameplay nor shared data the arguments are all 0, which gives extra time.
    const SaveMeButtonType type = ChooseOffer(gameplay != nullptr ? gameplay->helpingHandDistance : 0.0f,
                                  shared != nullptr ? static_cast<float>(shared->CheckpointDistance()) : 0.0f,
                                  gameplay != nullptr ? gameplay->TurboCounter() : 0);
    UISaveMeItem* item = Item(type);
    currentItem = engine::Handle<UISaveMeItem>(item);
    // With no item the handle just stored is empty, so Update leaves the timer alone.
    if (item == nullptr) {
        return;
    }
    item->GetObject().SetActive(true);
    if (UIButton* skip = item->skipButton.Get()) {
        skip->GetObject().SetActive(false);  // the back button declines; the skip button is another layout's
    }
    timeBar = {};
    // The bar belongs to the item, so it is looked up anew for each showing, and it is stretched
    // back to full because the last countdown shrank it.
    if (engine::Object* bar = item->GetObject().Find("Time/Bar/bar_orange_bg")) {
        timeBar = bar->GetHandle();
        bar->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }

    std::int32_t price = 0;
    CurrencyType currency = CurrencyType::FirstCurrency;
    // The counter goes back to 0 only on a run's first offer. Missing diamond prices alone also
    // lead to the coin price, but leave the counter as it is.
    if (gameplay == nullptr || gameplay->FirstTimeSaveMeShown() || costs.empty()) {
        // The first continue of a run is priced in coins; so is any continue while no diamond prices exist.
        if (gameplay == nullptr || gameplay->FirstTimeSaveMeShown()) {
            counter = 0;
        }
        price = coinsValues[static_cast<std::size_t>(type)];
    } else {
        price = CurrentSaveMeCost();
        currency = CurrencyType::SecondCurrency;
    }
    // Fills the same fields that DoSaveMe charges from, so this has to happen at each showing,
    // even when the kind is the same as last time.
    item->SetItemValues(price, type, secondsValues[static_cast<std::size_t>(type)], currency);

    const KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance();
    // The panel needs someone left to beat: it is hidden outside gameplay and once the top of the
    // leaderboard is reached.
    if (check == nullptr || !check->IsInGameplay() || check->HasReachedTopOfTheLeaderboard()) {
        item->SetOpponentValues(false);
    } else {
        item->SetOpponentValues(true, check->NextOpponentsPicture(), check->NextOpponentsName(),
                                uirace::detail::FormatNumber(XOL::Core::Truncation::ToInt32(static_cast<double>(check->NextOpponentsScore()))),
                                std::to_string(check->MetersToBeatNextOpponent()));
    }
}

void UISaveMePopup::Signal_OnHide(UIPopup* /*popup*/) { DestroyAnimatedTexts(); }

void UISaveMePopup::Update() {
    if (currentItem.Get() == nullptr) {
        return;  // not offering
    }
    // Runs on the master clock, the one the item pauses while a video plays.
    timer -= TimeManager::Master().DeltaTime();
    SetBarScale(duration > 0.0f ? timer / duration : 0.0f);
    // By now the ratio in SkipPopup is negative, so that call cannot merely shorten the countdown;
    // it ends the run.
    if (timer < 0.0f) {
        SkipPopup();
    }
}

// Comes out as the timer itself, or 0 when there is no duration to count down. With a duration of
// 6 and a timer at 1.5, 1.5 remains and TimePassed gives 4.5.
float UISaveMePopup::TimeRemaining() const { return duration > 0.0f ? duration * (timer / duration) : 0.0f; }

float UISaveMePopup::TimePassed() const { return duration - TimeRemaining(); }

std::int32_t UISaveMePopup::CurrentSaveMeCost() const {
    if (costs.empty()) {
        return 0;
    }
    // The counter is held within the list, so the last price repeats for all later continues: with
    // three costs, counters 0, 1 and 2 take one each and 5 takes the third again. A negative
    // counter takes the first.
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(counter, 0)), costs.size() - 1);
    return XOL::Core::Truncation::ToInt32(costs[index]);
}

void UISaveMePopup::Signal_OnGoToOffgame(UIButton* /*button*/) {
    PlayClick();
    SkipPopup();
}

void UISaveMePopup::OnSpacePressed() { Signal_OnGoToOffgame(nullptr); }

void UISaveMePopup::OnBackButtonAction() { Signal_OnGoToOffgame(nullptr); }

// A press does not decline at once while at least a quarter of the time is left; it takes a
// quarter off. With a duration of 4 and 3 left, presses bring the timer to 2, 1 and 0, and the
// next press or the next frame ends the run. Without a duration the ratio is -1, so the first call
// ends it.
void UISaveMePopup::SkipPopup() {
    const float r = duration > 0.0f ? timer / duration : -1.0f;
    if (r >= 0.25f) {
        timer -= 0.25f * duration;
        if (engine::Object* bar = timeBar.Get()) {
            SetBarScale(bar->GetTransform().LocalScale().x - 0.25f);
        }
        return;
    }
    // The run ends.
    KorvaneGameplay* gameplay = KorvaneGameplay::Instance();
    const UISaveMeItem* item = currentItem.Get();
    // Reported before the current item is cleared, as the item names the currency or video. The
    // whole duration counts as passed, even when presses shortened it.
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackSaveMe(
        false, item != nullptr ? item->GetSaveMeParam() : "coins", gameplay != nullptr ? gameplay->SaveMeCounter() : 0,
        duration, 0.0f);
    if (gameplay != nullptr) {
        gameplay->OnChangeCarEvent({});
        gameplay->ChangeState(KorvaneGameplay::GameplayStates::Offgame);
        gameplay->GrantRunEarnings();  // saved before the results count it up: no quit from there loses it
    }
    // The hide signal calls this as well; a second call finds empty handles and does nothing.
    DestroyAnimatedTexts();
    if (engine::Object* camera = GetObject().GetWorld().FindWithTag("MainCamera")) {
        camera->SendMessage("OnFinalCameraEvent", engine::SendOptions::DontRequireReceiver);
    }
    UIManager* manager = UIManager::Get();
    if (manager != nullptr) {
        // Kept as the screens always did it: after the offer leaves the stack, the popup below it goes too.
        manager->RemovePopupFromStack("SaveMePopup");
        manager->PopPopup();
    }
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    root.SetMissionPageFromIngameFlag(false);
    root.ActivateBackground(true);
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->SetCanActivatePassedMissions(false);
    }
    // The page changes only after the popups have been taken off the stack.
    if (manager != nullptr) {
        manager->GoToPage("RewardPage");
    }
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OnPageChanged("RewardPage", "");
    if (KorvaneIngameHiScoreCheck* check = KorvaneIngameHiScoreCheck::Instance()) {
        check->OnGameplayFinished();
    }
    // Emptying the handle stops Update, so the run is not ended a second time on the next frame.
    timer = 1.0f;
    currentItem = {};
}

// The loop goes over pointers to the two members, so that the handles themselves are cleared and
// not copies. Once cleared, a new flyer can be launched.
void UISaveMePopup::DestroyAnimatedTexts() {
    for (engine::Handle<engine::Object>* flyer : {&bestMeters, &yourMeters}) {
        if (engine::Object* object = flyer->Get()) {
            GetObject().GetWorld().Destroy(*object);
        }
        *flyer = {};
    }
}

namespace {

// The position is set after the flyer is parented and is in world space, so the popup's sideways
// shift does not move the starting point. Returns null without a template, and a flyer without a
// label still starts, just with its text unchanged.
engine::Object* LaunchMetersFlyer(engine::World& world, engine::Object* templ, engine::Object& parent,
                                  engine::Vector3 at, const std::string& text) {
    if (templ == nullptr) {
        return nullptr;
    }
    engine::Object& flyer = world.Instantiate(*templ, &parent);
    flyer.GetTransform().SetPosition(at);
    flyer.SetActive(true);
    if (engine::Object* label = flyer.Find("TextLabel")) {
        if (UITextField* field = label->GetComponentInChildren<UITextField>(true)) {
            uirace::detail::SetText(field, text);
        }
    }
    return &flyer;
}

}  // namespace

// One flyer of this kind at a time: a launch while the last one still exists is ignored. It starts
// on the left at x = -4.8, and the run's own distance starts opposite at 4.8.
void UISaveMePopup::OnLaunchBestMetersFlyer() {
    if (bestMeters.Get() != nullptr) {
        return;
    }
    const std::string text = uirace::detail::Translated("best_meters") + "  " +
                             uirace::detail::FormatNumber(PlayerPersistentData::Instance().GetBestMeters());
    if (engine::Object* flyer =
            LaunchMetersFlyer(GetObject().GetWorld(), bestObj.Get(), GetObject(), {-4.8f, -1.5f, 0.0f}, text)) {
        bestMeters = flyer->GetHandle();
    }
}

// Works like the best-meters launch but has its own handle, so both flyers can be out together.
// Without shared data the distance reads as 0.
void UISaveMePopup::OnLaunchYourMetersFlyer() {
    if (yourMeters.Get() != nullptr) {
        return;
    }
    const UISharedData* shared = UISharedData::Instance();
    const std::string text = uirace::detail::Translated("your_meters") + "  " +
                             uirace::detail::FormatNumber(shared != nullptr ? shared->InterfaceDistance() : 0);
    if (engine::Object* flyer =
            LaunchMetersFlyer(GetObject().GetWorld(), metersObj.Get(), GetObject(), {4.8f, -0.8f, 0.0f}, text)) {
        yourMeters = flyer->GetHandle();
    }
}
