#include "ui/menus/root/UIRoot.h"

#include "ui/race/UIExpAnimation.h"
#include "ui/race/UILevelBar.h"

#include "ui/framework/UITextField.h"

#include "core/StringUtils.h"
#include "core/Truncation.h"
#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"

#include "engine/Messages.h"
#include "engine/Object.h"

namespace {

void Write(engine::Object& root, std::string_view path, const std::string& text) {
    engine::Object* object = root.Find(path);
    UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
    if (field != nullptr) {
        field->text = text;
        field->ApplyParameters();
    }
}

}  // namespace

void UIRoot::Awake() {
    Manager<UIRoot>::Awake();
    faces::Face<faces::IUIRoot>::Register(this);
    if (UIExperienceBar.Get() == nullptr) {
        if (engine::Object* bar = GetObject().Find("TopLeftObjects/LevelBar")) {
            UIExperienceBar = bar->GetHandle();
        }
    }
}

void UIRoot::OnDestroy() {
    faces::Face<faces::IUIRoot>::Unregister(this);
    Manager<UIRoot>::OnDestroy();
}

std::string UIRoot::FormatTextNumber(std::int32_t value) const {
    return XOL::Core::StringUtils::FormatGroupSeparator(value, separator);
}

void UIRoot::SetActiveAt(std::string_view path, bool active) {
    if (engine::Object* object = GetObject().Find(path)) {
        object->SetActive(active);
    }
}

// ---- Shared elements ----------------------------------------------------------------------------------------

void UIRoot::UpdateCurrenciesItem() {
    engine::Object& root = GetObject();
    const PlayerPersistentData& record = PlayerPersistentData::Instance();
    Write(root, "CurrencyBar/CoinsItem/ValueTextField", FormatTextNumber(XOL::Core::Truncation::ToInt32(record.Coins())));
    Write(root, "CurrencyBar/DiamondsItem/ValueTextField", FormatTextNumber(record.Diamonds()));
    if (const KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
        Write(root, "CurrencyBar/FuelItem/ValueTextField",
              std::to_string(fuel->Fuel()) + "/" + std::to_string(fuel->MaxFuel()));
    }
}

void UIRoot::ShowCurrenciesItem(bool visible) {
    engine::Object* bar = GetObject().Find("CurrencyBar");
    if (bar != nullptr) {
        bar->SetActive(visible);
        if (visible) {
            bar->SendMessage("OnShowBar", engine::SendOptions::DontRequireReceiver);
        }
    }
    UpdateCurrenciesItem();
}

void UIRoot::ShowCommonPageElements(bool currencies, bool homeButton, bool levelBar, bool /*buttonsBar*/,
                                    bool /*arrows*/) {
    ShowCurrenciesItem(currencies);
    // The home button and the level bar share the top left; the buttons bar and the arrows come with the menus.
    SetActiveAt("TopLeftObjects", homeButton || levelBar);
    SetActiveAt("TopLeftObjects/btHome", homeButton);
    SetActiveAt("TopLeftObjects/LevelBar", levelBar);
}

void UIRoot::ShowOffgameBG(bool visible) { SetActiveAt("OffgameBG/BgCentral/bg", visible); }

void UIRoot::ShowPageBorders(bool visible) {
    SetActiveAt("OffgameBG/BgDown", visible);
    SetActiveAt("OffgameBG/BGup", visible);
}

void UIRoot::ShowUpperPageBorders(bool visible) { SetActiveAt("OffgameBG/BGup", visible); }

void UIRoot::ActivateBackground(bool visible) { SetActiveAt("OffgameBG", visible); }

void UIRoot::ShowWarningPopup(gamedata::ShopPopupTypes /*missing*/) {}

void UIRoot::ShowDailyBonusPopup() {}

void UIRoot::ShowFBLoginSequence(const std::function<void(bool loggedIn)>& callback) {
    if (callback) {
        callback(false);
    }
}

void UIRoot::HideLoadingPopup() {}

// ---- The level bar and the fly-ins --------------------------------------------------------------------------

UILevelBar* UIRoot::LevelBar() const {
    engine::Object* bar = UIExperienceBar.Get();
    return bar != nullptr ? bar->GetComponent<UILevelBar>() : nullptr;
}

UIExpAnimation* UIRoot::ExpAnimation() const { return GetObject().GetComponent<UIExpAnimation>(); }

void UIRoot::PauseExperienceBarAnimation(bool pause) {
    if (UIExpAnimation* flyIns = ExpAnimation()) {
        pause ? flyIns->PauseAnimations() : flyIns->ResumeAnimations();
    }
    if (UILevelBar* bar = LevelBar()) {
        pause ? bar->PauseExperienceLevelAnimation() : bar->ResumeExperienceLevelAnimation();
    }
}

void UIRoot::UpdateExperienceBarAnimated(float delay, std::int32_t experienceGained, float speed) {
    // The run's experience multiplier joins here once the race controller exists; until then a run counts once.
    constexpr std::int32_t expMultiplier = 1;
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateExperienceBarAnimated(delay, experienceGained * expMultiplier, speed);
    }
}

void UIRoot::UpdateExperienceBarImmediatly(std::int32_t experienceGained) {
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateExperienceBarImmediatly(experienceGained);
    }
}

void UIRoot::StopExperienceLevelAnimation() {
    if (UILevelBar* bar = LevelBar()) {
        bar->StopExperienceLevelAnimation();
    }
}

void UIRoot::SetExperienceBarValue(std::int32_t experience) {
    if (UILevelBar* bar = LevelBar()) {
        bar->SetExperienceBarValue(experience);
    }
}

void UIRoot::UpdateAvatarPicture() {
    if (UILevelBar* bar = LevelBar()) {
        bar->UpdateAvatarPicture();
    }
}

float UIRoot::LevelBarProgress() const {
    const UILevelBar* bar = LevelBar();
    return bar != nullptr ? bar->GetLevelBarProgress() : 0.0f;
}
