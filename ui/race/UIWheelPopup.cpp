#include "ui/race/UIWheelPopup.h"

#include "ui/race/UIWheelActiveElement.h"
#include "ui/race/UIWheelArrow.h"
#include "ui/race/UIWheelFeedbackPopup.h"
#include "ui/race/WheelScreens.h"
#include "ui/race/detail/RewardSounds.h"
#include "ui/race/detail/RewardUi.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UITextField.h"

#include "core/FiniteStateMachine.h"
#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"
#include "core/TimeManager.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"
#include "faces/UIGaragePageTypes.h"

#include "engine/render/Camera.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/input/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/animation/Tweens.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

namespace {

using Prize = UIWheelPopup::Prize;
using Level = WheelItem::Level;
using CarId = gamedata::CarId;

constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;
constexpr const char* kLog = "UIWheelPopup";

std::string Key(const char* stem, int index) { return std::string(stem) + std::to_string(index); }

float Degrees0To360(const engine::Transform& t) {
    const engine::Vector3 x = t.LocalRotation().Rotate(engine::Vector3::Right());
    float a = std::atan2(x.y, x.x) * kRadToDeg;
    if (a < 0.0f) {
        a += 360.0f;
    }
    return a >= 360.0f ? a - 360.0f : a;
}

float Cross(engine::Vector2 a, engine::Vector2 b) { return a.x * b.y - a.y * b.x; }

float Length(engine::Vector2 v) { return std::hypot(v.x, v.y); }

bool FuelFreezeActive() {
    const KorvaneFuelManager* fuel = KorvaneFuelManager::Instance();
    return fuel != nullptr && fuel->IsFuelFreezeActive();
}

}  // namespace

UIWheelPopup::UIWheelPopup(const UIWheelPopup& other)
    : engine::Component(other),
      carIcons(other.carIcons),
      minAngularVelocity(other.minAngularVelocity),
      dotsFrequency(other.dotsFrequency),
      blinkingFrequency(other.blinkingFrequency) {}

// ---- Waking ---------------------------------------------------------------------------------------------------

engine::Object* UIWheelPopup::Part(std::string_view path) const { return GetObject().Find(path); }

void UIWheelPopup::TakeParts() {
    if (partsTaken) {
        return;
    }
    partsTaken = true;
    const auto handle = [](engine::Object* o) { return o != nullptr ? o->GetHandle() : engine::Handle<engine::Object>(); };
    wheelGO = handle(Part("content/wheel"));
    if (engine::Object* arrow = Part("content/wheel/red_arrow")) {
        if (auto* pointer = arrow->GetComponent<UIWheelArrow>()) {
            spinArrow = pointer->HandleAs<UIWheelArrow>();
        }
        if (auto* body = arrow->GetComponent<engine::Rigidbody2D>()) {
            redArrow = body->HandleAs<engine::Rigidbody2D>();
        }
        if (auto* hinge = arrow->GetComponent<engine::HingeJoint2D>()) {
            arrowHinge = hinge->HandleAs<engine::HingeJoint2D>();
        }
    }
    if (engine::Object* disc = Part("content/wheel/inner")) {
        if (auto* body = disc->GetComponent<engine::Rigidbody2D>()) {
            wheelRb = body->HandleAs<engine::Rigidbody2D>();
        }
        if (auto* hinge = disc->GetComponent<engine::HingeJoint2D>()) {
            wheelHinge = hinge->HandleAs<engine::HingeJoint2D>();
        }
        for (int i = 0; i < kSlices; ++i) {
            slices[static_cast<std::size_t>(i)] = handle(disc->Find(Key("slices/slice", i)));
        }
        for (int i = 0; i < kDots; ++i) {
            dots[static_cast<std::size_t>(i)] = handle(disc->Find(std::string("dots/") + WheelScreens::kPinPrefix + std::to_string(i)));
        }
    }
    physicsAnchorPoints[0] = handle(Part("content/wheel/wheelAnchor"));
    physicsAnchorPoints[1] = handle(Part("content/wheel/arrowAnchor"));
    if (UITextField* remaining = uirace::detail::FieldAt(GetObject(), "content/texts/spinRemaining")) {
        spinRemainingText = remaining->HandleAs<UITextField>();
    }
    if (UIButton* spin = uirace::detail::ButtonAt(GetObject(), "content/texts/SpinButton")) {
        spinButton = spin->HandleAs<UIButton>();
    }
    if (UIButton* buy = uirace::detail::ButtonAt(GetObject(), "content/ExtraSpinButton")) {
        extraSpinButton = buy->HandleAs<UIButton>();
    }
    if (auto* fsm = GetObject().GetComponent<FiniteStateMachine>()) {
        machine = fsm->HandleAs<FiniteStateMachine>();
    }
}

void UIWheelPopup::Awake() {
    TakeParts();
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        prizes.SetPercentages(loader->GetWheelDataPercentage(0), loader->GetWheelDataPercentage(1),
                              loader->GetWheelDataPercentage(2));
        const std::array<std::int32_t, 2> extra = loader->GetExtraSpinData();
        extraSpinGained = extra[0];
        extraSpinCost = extra[1];
    }
    // The disc and the pointer push only each other: on a layer of their own they pass through every other
    // solid shape in the plane (the buttons of the page under the popup, its backdrop).
    engine::Physics2D& plane = GetObject().GetWorld().Service<engine::Physics2D>();
    for (int layer = 0; layer < engine::PhysicsLayers::kCount; ++layer) {
        plane.SetLayersCollide(WheelScreens::kPhysicsLayer, layer, layer == WheelScreens::kPhysicsLayer);
    }
    for (const auto& body : {wheelRb, redArrow}) {
        if (engine::Rigidbody2D* rb = body.Get()) {
            rb->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
        }
    }
    wheelSpeed = 0.0f;
    dotsFrequencyTimer = dotsFrequency;
    if (engine::Object* background = Part("background/bg_black_gradient")) {
        faces::Face<faces::IKorvaneUITransitionManager>::Get().InitializeBackground(background->GetTransform());
    }
    const engine::Object& popup = GetObject();
    uirace::detail::SetText(popup, "content/ExtraSpinButton/tfTextfield", std::to_string(extraSpinCost));
    uirace::detail::SetText(popup, "content/texts/tfTitle", uirace::detail::Translated("spin_and_win"));
    uirace::detail::SetText(popup, "content/texts/tfStill", uirace::detail::Translated("still"));
    uirace::detail::SetText(popup, "content/texts/tfExtraSpin",
                            std::to_string(extraSpinGained) + " " + uirace::detail::Translated("extra_spins"));
    uirace::detail::SetText(popup, "content/texts/SpinButton/label", uirace::detail::Translated("spin"));
    if (engine::Rigidbody2D* arrow = redArrow.Get()) {
        arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, kArrowRestDegrees});
    }
}

void UIWheelPopup::ReseedDraws(std::uint32_t seed) { draws.Reseed(seed, "UIWheelPopup"); }

// ---- Entering and leaving -------------------------------------------------------------------------------------

void UIWheelPopup::Signal_OnEnter(UIPopup* /*popup*/) {
    TakeParts();
    uirace::detail::ClearFireworks();
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    root.SetCanSpinWheelButtonBounce(false);
    // What the page showed comes back when the wheel closes.
    if (engine::Object* rootObject = root.RootObject()) {
        const auto shown = [rootObject](std::string_view path) {
            const engine::Object* o = rootObject->Find(path);
            return o != nullptr && o->ActiveInHierarchy();
        };
        pageShowedCurrencies = shown("CurrencyBar");
        pageShowedLevelBar = shown("TopLeftObjects/LevelBar");
    }
    root.ShowOffgameBG(true);
    root.ShowUpperPageBorders(true);
    root.ShowCommonPageElements(true, false, true, false, false);
    InitializeWheel();
    UpdateInterface();
    fingerOnSpinArea = -1;
    spinDragAreaInitialized = false;
}

void UIWheelPopup::Signal_OnExit(UIPopup* /*popup*/) {
    faces::IUIRoot& root = faces::Face<faces::IUIRoot>::Get();
    root.ShowOffgameBG(false);
    root.ShowPageBorders(false);
    root.ShowCommonPageElements(pageShowedCurrencies, false, pageShowedLevelBar, false, false);
    uirace::detail::ClearFireworks();
}

// ---- The prizes ---------------------------------------------------------------------------------------------

void UIWheelPopup::SetupAvailableWheelCars() {
    prizes.SetupAvailableWheelCars(WheelPrizes::CarsToWin(PlayerPersistentData::Instance()), draws);
}

void UIWheelPopup::InitializeWheel() {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const auto copy = [loader](const char* tier) {
        std::vector<WheelItem> out;
        if (loader != nullptr) {
            for (const gamedata::WheelItem& prize : loader->GetWheelData(tier)) {
                out.emplace_back(prize);
            }
        }
        return out;
    };
    prizes.SetTables(copy("cheap"), copy("medium"), copy("rich"));
    SetupAvailableWheelCars();
    const bool freeze = FuelFreezeActive();
    if (!prizes.ReadSavedLayout(freeze)) {
        const std::array<std::int32_t, 3> quantities = {
            loader != nullptr ? loader->GetWheelDataQuantities(0) : 0, loader != nullptr ? loader->GetWheelDataQuantities(1) : 0,
            loader != nullptr ? loader->GetWheelDataQuantities(2) : 0};
        if (prizes.DrawLayout(quantities, freeze, draws)) {
            SaveWheelConfiguration();
        }
    }
    RefreshWheelGraphic();
}

void UIWheelPopup::SaveWheelConfiguration() const {
    std::int64_t date = 0;
    bool valid = false;
    if (const DateTimeManager* time = DateTimeManager::Instance()) {
        time->GetDate(date, valid);
    }
    if (!valid) {
        date = DeviceClock::UtcNow();
    }
    prizes.SaveLayout(date);
}

void UIWheelPopup::RefreshWheelGraphic() {
    const std::vector<WheelItem>& wheelItems = prizes.WheelItems();
    const CarId nextCarToWin = prizes.NextCarToWin();
    for (int i = 0; i < kSlices; ++i) {
        engine::Object* slice = slices[static_cast<std::size_t>(i)].Get();
        if (slice == nullptr || i >= static_cast<int>(wheelItems.size())) {
            continue;
        }
        const WheelItem& prize = wheelItems[static_cast<std::size_t>(i)];
        if (engine::Object* icons = slice->Find("icons")) {
            for (std::size_t k = 0; k < icons->ChildCount(); ++k) {
                engine::Object& icon = icons->Child(k);
                const auto* kind = icon.GetComponent<UIWheelItem>();
                const bool shows = kind != nullptr && kind->item == prize.item;
                icon.SetActive(shows);
                if (shows && prize.item == Prize::Car) {
                    for (const CarSprite& car : carIcons) {
                        auto* renderer = icon.GetComponent<engine::SpriteRenderer>();
                        if (car.type == nextCarToWin && renderer != nullptr && car.icon.IsValid()) {
                            renderer->SetSprite(car.icon);
                        }
                    }
                }
            }
        }
        uirace::detail::SetText(*slice, "text",
                                prize.item == Prize::FuelFreeze ? uirace::detail::Translated("freeze")
                                                                : uirace::detail::FormatNumber(prize.quantity));
    }
}

void UIWheelPopup::CheckForAvailableCars() {
    SetupAvailableWheelCars();
    prizes.ReplaceCarWithoutWinner(FuelFreezeActive(), draws);
    SaveWheelConfiguration();
    RefreshWheelGraphic();
}

int UIWheelPopup::ComputeReward() {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return prizes.ComputeReward(loader != nullptr ? loader->GetNearMissPercentage() : 0.0f, draws);
}

void UIWheelPopup::GetYourReward(const WheelItem& prize) {
    switch (prize.item) {
        case Prize::Car:
        case Prize::Fuel:
        case Prize::FuelFreeze: uirace::detail::RewardSounds::WheelCarOrFuel(); break;
        case Prize::Coin:
        case Prize::Diamond: uirace::detail::RewardSounds::WheelCoinOrDiamonds(); break;
        case Prize::ExtraSpin: uirace::detail::RewardSounds::WheelExtraSpin(); break;
    }
    const WheelPrizes::Grant grant = prizes.GetYourReward(prize, PlayerPersistentData::Instance(), KorvaneFuelManager::Instance());
    lastCarWon = grant.carWon;
    lastWinText = grant.winText;
    if (grant.carWon != CarId::None) {
        UIGaragePageTypes::lastWonCarId = grant.carWon;
        CheckForAvailableCars();
        std::string name(gamedata::NameOf(grant.carWon));
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase(name, gamedata::CurrencyType::FirstCurrency,
                                                                               "0", "unlock");
    }
    if (prize.item == Prize::ExtraSpin) {
        UpdateInterface();
    }
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
}

// ---- Buttons -----------------------------------------------------------------------------------------------------

void UIWheelPopup::UpdateInterface() {
    uirace::detail::SetText(spinRemainingText.Get(), std::to_string(PlayerPersistentData::Instance().ExtraSpin()));
    SetButtonsState(true);
    if (UIButton* spin = spinButton.Get()) {
        if (UITextField* label = uirace::detail::FieldAt(spin->GetObject(), "label")) {
            label->ApplyParameters();
        }
    }
}

void UIWheelPopup::SetButtonsState(bool enabled) {
    for (const auto& button : {spinButton, extraSpinButton}) {
        if (UIButton* b = button.Get()) {
            b->SetState(enabled ? UIButton::StateType::Normal : UIButton::StateType::Disabled);
        }
    }
}

void UIWheelPopup::Signal_OnSpinWheelRelease(UIButton* /*button*/) {
    if (faces::Face<faces::IKorvaneUITransitionManager>::Get().IsInTransition() || IsSpinning()) {
        return;
    }
    if (PlayerPersistentData::Instance().ExtraSpin() > 0) {
        uirace::detail::RewardSounds::Click();
        spinFromSwipe = false;
        SetState(1);
    } else {
        ShowNoMoreSpinPopup(true);
        noSpinPopupShowed = true;
    }
}

void UIWheelPopup::Signal_OnExtraSpinRelease(UIButton* /*button*/) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    if (!record.CanAfford(gamedata::CurrencyType::SecondCurrency, static_cast<float>(extraSpinCost))) {
        faces::Face<faces::IUIRoot>::Get().ShowWarningPopup(gamedata::ShopPopupTypes::Diamonds);
        return;
    }
    record.BuyItem(gamedata::CurrencyType::SecondCurrency, static_cast<float>(extraSpinCost), false, "", "",
                   UIBuyFeedbackPopupTypes::ItemBought::Other, "");
    record.SetExtraSpin(record.ExtraSpin() + extraSpinGained);
    record.Save(false);  // the diamonds paid and the spins bought are kept together
    UpdateInterface();
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase(
        "extra_spin", gamedata::CurrencyType::SecondCurrency, std::to_string(extraSpinCost), "standard");
}

void UIWheelPopup::Signal_OnCloseRelease(UIButton* /*button*/) {
    if (IsSpinning() || faces::Face<faces::IKorvaneUITransitionManager>::Get().IsInTransition()) {
        return;
    }
    uirace::detail::RewardSounds::Click();
    faces::Face<faces::IKorvaneUITransitionManager>::Get().ClosePopup(nullptr);
}

void UIWheelPopup::ShowNoMoreSpinPopup(bool forceShow) {
    if (!forceShow && !backFromCurrencyPopup) {
        return;
    }
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackSpinGame("NULL", 0);
    backFromCurrencyPopup = false;
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("NoMoreSpinsPopup");
    const UIManager* manager = UIManager::Get();
    const UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    if (front == nullptr || front->GetObject().Name() != "NoMoreSpinsPopup") {
        return;
    }
    const engine::Object& popup = front->GetObject();
    using uirace::detail::Translated;
    uirace::detail::SetText(popup, "content/popupTitle", Translated("no_spin_popup_title"));
    uirace::detail::SetText(popup, "content/popupTextField", Translated("no_spin_popup_text"));
    uirace::detail::SetText(popup, "content/tfExtraSpin", Translated("no_spin_popup_buy_text") + "\n" +
                                                              std::to_string(extraSpinGained) + " " + Translated("extra_spins"));
    uirace::detail::SetText(popup, "content/SkipButton/TextField", Translated("skip"));
    uirace::detail::SetText(popup, "content/ExtraSpinButton/tfTextfield", std::to_string(extraSpinCost));
}

// ---- States -------------------------------------------------------------------------------------------------------

int UIWheelPopup::State() const {
    const FiniteStateMachine* fsm = machine.Get();
    return fsm != nullptr ? fsm->State() : 0;
}

bool UIWheelPopup::IsSpinning() const { return State() != 0; }

void UIWheelPopup::SetState(int state) {
    if (FiniteStateMachine* fsm = machine.Get()) {
        fsm->SetState(state);
    }
}

float UIWheelPopup::CurrentWheelAngle() const {
    const engine::Rigidbody2D* disc = wheelRb.Get();
    return disc != nullptr ? Degrees0To360(disc->GetTransform()) : 0.0f;
}

int UIWheelPopup::SliceAtAngle(float wheelDegrees) {
    const int slice = static_cast<int>(std::floor(wheelDegrees / kSliceDegrees));
    return ((slice % kSlices) + kSlices) % kSlices;
}

float UIWheelPopup::TurnsFor(float speed) {
    if (speed > 350.0f && speed < 450.0f) {
        return 1080.0f;
    }
    return speed > 450.0f ? 1440.0f : 720.0f;
}

float UIWheelPopup::DeltaRotation(float goal, float turns, float current, float offset) {
    const float toSlice = (7.0f - goal) * kSliceDegrees + (turns - (360.0f - current)) + kSliceDegrees;
    return toSlice - kSliceDegrees + kSliceDegrees * 0.5f + offset;
}

void UIWheelPopup::SetMotorSpeed(float degreesPerSecond) {
    if (engine::HingeJoint2D* hinge = wheelHinge.Get()) {
        hinge->SetUseMotor(true);
        hinge->SetMotor({degreesPerSecond, kMotorTorque});
    }
}

void UIWheelPopup::OnRotateDotsEnter(float /*time*/) { ACTIVATE_LIGHTS = false; }

void UIWheelPopup::OnRotateDotsExec(float /*time*/) {
    UpdateKinematic();
    const float dt = TimeManager::Master().DeltaTime();
    dotsFrequencyTimer -= dt;
    if (dotsFrequencyTimer <= 0.0f) {
        dotsFrequencyTimer = dotsFrequency;
        for (int& index : movingDotsIndexes) {
            SetLight(dots[static_cast<std::size_t>(index)].Get(), false);
            index = (index + 1) % kDots;
            SetLight(dots[static_cast<std::size_t>(index)].Get(), true);
        }
    }
    blinkingTimer -= dt;
    if (blinkingTimer <= 0.0f) {
        blinkingTimer = blinkingFrequency;
        RandomSliceBlink();
    }
    currentWheelAngle = CurrentWheelAngle();
    currentWheelSlice = SliceAtAngle(currentWheelAngle);
    if (currentWheelSlice < static_cast<int>(WheelItems().size())) {
        currentReward = WheelItems()[static_cast<std::size_t>(currentWheelSlice)];
    }
}

void UIWheelPopup::OnRotateDotsExit(float /*time*/) {
    for (int index : movingDotsIndexes) {
        SetLight(dots[static_cast<std::size_t>(index)].Get(), false);
    }
    ResetSlices();
    ACTIVATE_LIGHTS = true;
}

void UIWheelPopup::OnSpinEnter(float /*time*/) {
    WheelPrizes::ForgetSavedLayout();  // the next opening draws a new layout
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // No spin without a spin in stock and prizes to land on.
    if (wheelHinge.Get() == nullptr || isWheelRotating || record.ExtraSpin() <= 0 ||
        static_cast<int>(prizes.WheelItems().size()) < kSlices) {
        SetState(0);
        return;
    }
    isWheelRotating = true;
    if (!spinFromSwipe) {
        goalSlice = static_cast<float>(ComputeReward());
        wheelSpeed = draws.Range(300.0f, 500.0f);
    }
    record.SetExtraSpin(record.ExtraSpin() - 1);
    UpdateInterface();
    SetButtonsState(false);
    swipeRotation = 0.0f;
    const float a = CurrentWheelAngle();
    prevRotation = a;
    const float turns = TurnsFor(wheelSpeed);
    float offset = draws.Range(-12.0f, 12.0f);
    if (prizes.NearWinActive()) {
        offset = prizes.NearWinDirection() < 0 ? -13.0f : 24.0f;
        prizes.ClearNearWin();
    }
    deltaRot = DeltaRotation(goalSlice, turns, a, offset);
    v0 = wheelSpeed;
    angDec = v0 * v0 / (2.0f * deltaRot);
}

void UIWheelPopup::OnSpinExec(float /*time*/) {
    UpdateKinematic();
    const float current = CurrentWheelAngle();
    float d = prevRotation - current;
    if (d < -180.0f) {
        d += 360.0f;
    }
    swipeRotation += d;
    prevRotation = current;
    const float remaining = deltaRot - swipeRotation;
    wheelSpeed = remaining > 0.0f ? std::sqrt(2.0f * angDec * remaining) : 0.0f;
    if (wheelSpeed <= 0.0f) {
        if (engine::Rigidbody2D* disc = wheelRb.Get()) {
            disc->SetAngularVelocity(0.0f);
        }
        isWheelRotating = false;
        engine::Log::Debug(kLog, "swipeRotation: " + std::to_string(swipeRotation));
        SetMotorSpeed(0.0f);
        SetState(2);
        return;
    }
    SetMotorSpeed(wheelSpeed);
}

void UIWheelPopup::OnEndSpinEnter(float /*time*/) {
    endSpinTimer = kCollectDelay;
    // The prize is the slice under the pointer where the disc stopped. The pointer's own light changes slice
    // up to half a pin's spacing before a border, so it may name the neighbour of a disc stopped near one.
    lastPrizeIndex = SliceAtAngle(CurrentWheelAngle());
    currentSlice = slices[static_cast<std::size_t>(lastPrizeIndex)];
    blinkState = false;
    blinkingTimer = blinkingFrequency;
    ResetSlices();
}

void UIWheelPopup::OnEndSpinExec(float /*time*/) {
    UpdateKinematic();
    const float dt = TimeManager::Master().DeltaTime();
    blinkingTimer -= dt;
    if (blinkingTimer <= 0.0f) {
        blinkingTimer = blinkingFrequency;
        blinkState = !blinkState;
        SetSliceLight(lastPrizeIndex, blinkState);
    }
    endSpinTimer -= dt;
    if (endSpinTimer <= 0.0f) {
        SetState(3);
    }
}

void UIWheelPopup::OnCollectRewardEnter(float /*time*/) {
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("WheelFeedbackPopup");
    const UIManager* manager = UIManager::Get();
    UIPopup* front = manager != nullptr ? manager->FrontPopup() : nullptr;
    if (front == nullptr || front->GetObject().Name() != "WheelFeedbackPopup" || lastPrizeIndex < 0 ||
        lastPrizeIndex >= static_cast<int>(WheelItems().size())) {
        // Nothing shows the prize: it is granted at once, so no spin is lost.
        OnPopupClosed(nullptr);
        return;
    }
    engine::Object& popup = front->GetObject();
    const WheelItem& prize = WheelItems()[static_cast<std::size_t>(lastPrizeIndex)];
    uirace::detail::SetText(popup, "content/numText", uirace::detail::FormatNumber(prize.quantity));
    if (UIButton* collect = uirace::detail::ButtonAt(popup, "content/CollectButton")) {
        collect->onReleaseEvent.AddTarget(GetObject(), "OnPopupClosed");
    }
    if (prize.item == Prize::Diamond) {
        if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
            achievements->AchievementEvent(KorvaneAchievements::AchievementType::SPIN_DIAMOND, 1.0f);
        }
    }
    if (auto* feedback = popup.GetComponent<UIWheelFeedbackPopup>()) {
        engine::Sprite sprite;
        if (engine::Object* slice = currentSlice.Get(); slice != nullptr && slice->Find("icons") != nullptr) {
            engine::Object* icons = slice->Find("icons");
            for (std::size_t k = 0; k < icons->ChildCount(); ++k) {
                if (icons->Child(k).ActiveSelf()) {
                    if (const auto* renderer = icons->Child(k).GetComponent<engine::SpriteRenderer>()) {
                        sprite = renderer->GetSprite();
                    }
                }
            }
        }
        feedback->ShowPrize(sprite);
        feedback->SetText(uirace::detail::Translated("great_spin"), uirace::detail::Translated("you_win"));
    }
    if (engine::Object* placeholders = popup.Find("content/fireworks")) {
        uirace::detail::StartFireworks(kPrizeFireworks, *placeholders);
    }
}

void UIWheelPopup::OnCollectRewardExit(float /*time*/) {}

void UIWheelPopup::OnPopupClosed(UIButton* button) {
    if (lastPrizeIndex >= 0 && lastPrizeIndex < static_cast<int>(WheelItems().size())) {
        const WheelItem prize = WheelItems()[static_cast<std::size_t>(lastPrizeIndex)];
        GetYourReward(prize);
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackSpinGame(gamedata::NameOf(prize.item), prize.quantity);
    }
    lastPrizeIndex = -1;  // granted once, whatever calls again
    if (button != nullptr) {
        button->onReleaseEvent.RemoveTarget(GetObject());
    }
    SetState(0);
    UpdateInterface();
}

// ---- Lights ---------------------------------------------------------------------------------------------------------

void UIWheelPopup::SetLight(engine::Object* light, bool on) const {
    if (light != nullptr) {
        if (auto* element = light->GetComponent<UIWheelActiveElement>()) {
            element->SetOn(on);
        }
    }
}

void UIWheelPopup::SetSliceLight(int slice, bool on) const {
    if (slice >= 0 && slice < kSlices) {
        SetLight(slices[static_cast<std::size_t>(slice)].Get(), on);
    }
}

void UIWheelPopup::ResetSlices() const {
    for (int i = 0; i < kSlices; ++i) {
        SetSliceLight(i, false);
    }
}

void UIWheelPopup::RandomSliceBlink() {
    const int r = draws.Range(0, 25);
    if (currBlinkSlice == kSlices) {
        currBlinkSlice = 0;
        ResetSlices();
    }
    if (currBlinkSlice > 0) {
        SetSliceLight(currBlinkSlice - 1, false);
        SetSliceLight(currBlinkSlice, true);
        ++currBlinkSlice;
        return;
    }
    if (r == 0) {
        ResetSlices();
        SetSliceLight(0, true);
        currBlinkSlice = 1;
        return;
    }
    for (int i = 0; i < kSlices; ++i) {
        SetSliceLight(i, (i % 2 == 1) == alternate);
    }
    alternate = !alternate;
}

// ---- Physics --------------------------------------------------------------------------------------------------------

void UIWheelPopup::UpdateKinematic() {
    engine::Rigidbody2D* disc = wheelRb.Get();
    engine::Rigidbody2D* arrow = redArrow.Get();
    engine::Object* wheel = wheelGO.Get();
    if (disc == nullptr || arrow == nullptr || wheel == nullptr) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    if (world.Service<engine::Tweens>().IsTweening(*wheel)) {
        // The popup's own animation carries the wheel: the bodies ride along.
        disc->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
        arrow->SetBodyType(engine::Rigidbody2D::BodyType::Kinematic);
        arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, kArrowRestDegrees});
        engine::Vector3 p = disc->GetTransform().LocalPosition();
        p.y = 0.0f;
        disc->GetTransform().SetLocalPosition(p);
        arrow->GetTransform().SetLocalPosition(redArrowBakcupPos);
        return;
    }
    if (!disc->IsKinematic() && !arrow->IsKinematic()) {
        return;
    }
    redArrowBakcupPos = arrow->GetTransform().LocalPosition();
    disc->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    arrow->SetBodyType(engine::Rigidbody2D::BodyType::Dynamic);
    arrow->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, kArrowRestDegrees});
    const std::array<engine::HingeJoint2D*, 2> hinges = {wheelHinge.Get(), arrowHinge.Get()};
    for (std::size_t i = 0; i < hinges.size(); ++i) {
        const engine::Object* anchor = physicsAnchorPoints[i].Get();
        if (hinges[i] != nullptr && anchor != nullptr) {
            const engine::Vector3 at = anchor->GetTransform().Position();
            hinges[i]->SetConnectedAnchor({at.x, at.y});
        }
    }
    SetMotorSpeed(0.0f);  // held still until a spin or a finger turns it
}

void UIWheelPopup::FixedUpdate() {
    engine::Rigidbody2D* arrow = redArrow.Get();
    if (arrow == nullptr || arrow->IsKinematic()) {
        return;
    }
    // A spring back to rest; the pointer's own swing is damped away every step.
    const float z = arrow->GetTransform().Rotation().z;
    arrow->SetAngularVelocity(0.9f);
    arrow->AddTorque(std::clamp(-150.0f * z, -30.0f, 30.0f));
}

// ---- Swipes ---------------------------------------------------------------------------------------------------------

void UIWheelPopup::UpdateDragArea() {
    const UIManager* manager = UIManager::Get();
    const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
    const engine::Object* wheel = wheelGO.Get();
    const engine::Object* rim = Part("content/wheel/bg_label");
    if (camera == nullptr || wheel == nullptr || rim == nullptr) {
        return;
    }
    const engine::Vector3 centre = camera->WorldToScreenPoint(wheel->GetTransform().Position());
    const engine::Vector3 edge = camera->WorldToScreenPoint(rim->GetTransform().Position());
    const float radius = std::hypot(edge.x - centre.x, edge.y - centre.y);
    spinDragAreaCenterPos = {centre.x, centre.y};
    spinDragArea = {centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius};
    spinDragAreaInitialized = true;
}

void UIWheelPopup::ResetSwipe() {
    swipeDist = 0.0f;
    fingerOnSpinArea = -1;
}

void UIWheelPopup::StartSwipe(engine::Vector2 position) {
    swipeStartPos = position;
    swipePrevPos = position;
    swipeDist = 0.0f;
    swipeStartTime = TimeManager::Master().TotalTime();
}

bool UIWheelPopup::ClockwiseTest(engine::Vector2 start, engine::Vector2 end, engine::Vector2 centre) {
    return Cross(start - centre, end - centre) <= 0.0f;
}

void UIWheelPopup::Update() {
    enableTickSoundOnCollision = false;
    if (!spinDragAreaInitialized) {
        UpdateDragArea();
    }
    const UIManager* manager = UIManager::Get();
    const bool front = manager != nullptr && manager->FrontPopup() != nullptr &&
                       &manager->FrontPopup()->GetObject() == &GetObject() && !manager->disableInputs;
    if (!isWheelRotating && State() == 0 && front) {
        UpdateDragArea();
        UpdateSwipe();
    } else {
        ResetSwipe();
    }
}

void UIWheelPopup::UpdateSwipe() {
    if (faces::Face<faces::IKorvaneUITransitionManager>::Get().IsInTransition()) {
        return;
    }
    engine::World& world = GetObject().GetWorld();
    const engine::Input& input = world.GetInput();
    const engine::Vector2 c = spinDragAreaCenterPos;
    bool released = false;
    bool moved = false;
    float angle = 0.0f;
    const auto inside = [this](engine::Vector2 p) {
        return p.x >= spinDragArea.x && p.x < spinDragArea.x + spinDragArea.width && p.y >= spinDragArea.y &&
               p.y < spinDragArea.y + spinDragArea.height;
    };
    for (int i = 0; i < input.TouchCount() && i <= 3; ++i) {
        const engine::Touch touch = input.GetTouch(i);
        if (touch.fingerId < 0) {
            continue;
        }
        const engine::Vector2 pos = touch.position;
        const bool owner = touch.fingerId == fingerOnSpinArea;
        if (touch.phase == engine::TouchPhase::Began || (touch.phase == engine::TouchPhase::Moved && fingerOnSpinArea < 0)) {
            if (inside(pos)) {
                noSpinPopupShowed = false;
                fingerOnSpinArea = touch.fingerId;
                StartSwipe(pos);
            }
        } else if (touch.phase == engine::TouchPhase::Moved && owner) {
            if (!ClockwiseTest(swipePrevPos, pos, c)) {
                ResetSwipe();  // turning anticlockwise never spins the wheel
                continue;
            }
            const engine::Vector2 from = swipePrevPos - c;
            const engine::Vector2 to = pos - c;
            const float lengths = Length(from) * Length(to);
            if (lengths > 0.0f) {
                angle = std::acos(std::clamp((from.x * to.x + from.y * to.y) / lengths, -1.0f, 1.0f)) * kRadToDeg;
                moved = true;
            }
            swipeDist += Length(pos - swipePrevPos);
            swipePrevPos = pos;
        } else if ((touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) && owner) {
            if (!ClockwiseTest(swipePrevPos, pos, c)) {
                ResetSwipe();
                continue;
            }
            swipeDist += Length(pos - swipePrevPos);
            swipePrevPos = pos;
            released = true;
        }
    }
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    const engine::Rigidbody2D* disc = wheelRb.Get();
    const float spin = disc != nullptr ? disc->AngularVelocity() : 0.0f;
    const UIManager* manager = UIManager::Get();
    const engine::Camera* camera = manager != nullptr ? manager->UICamera() : nullptr;
    const float screenHeight = camera != nullptr ? static_cast<float>(camera->PixelHeight()) : 640.0f;
    if (released && record.ExtraSpin() > 0 && std::fabs(spin) > minAngularVelocity && swipeDist > 0.1f * screenHeight) {
        goalSlice = static_cast<float>(ComputeReward());
        spinFromSwipe = true;
        wheelSpeed = std::fabs(spin * 0.65f);
        uirace::detail::RewardSounds::Click();
        fingerOnSpinArea = -1;
        SetState(1);
        return;
    }
    // The wheel follows the finger. A frame of no time (a paused clock) moves it by nothing: dividing the
    // angle by it would hand the motor an infinite or undefined speed.
    const float dt = world.GetTime().DeltaTime();
    wheelSpeed = moved && dt > 0.0f ? angle / dt : 0.0f;
    if (fingerOnSpinArea >= 0 || released) {
        SetMotorSpeed(wheelSpeed);
    }
    enableTickSoundOnCollision = true;
    if (released) {
        if (record.ExtraSpin() <= 0 && !noSpinPopupShowed) {
            noSpinPopupShowed = true;
            ShowNoMoreSpinPopup(true);
        }
        fingerOnSpinArea = -1;
    }
}

void UIWheelPopup::OnDisable() {
    const UIManager* manager = UIManager::Get();
    const auto* frame = GetObject().GetComponent<UIPopup>();
    if (manager != nullptr && frame != nullptr && !manager->IsPopupInStack(*frame)) {
        Signal_OnExit(nullptr);
    }
}
