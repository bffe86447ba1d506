#pragma once

#include "tests/support/faces/FaceComponent.h"
#include "tests/support/race/RaceWorld.h"

#include "ui/race/RewardChrome.h"
#include "ui/race/UIExpAnimation.h"
#include "ui/race/UILevelBar.h"

#include "ui/framework/UIManager.h"
#include "ui/framework/UITextField.h"

#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneRankManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <string>
#include <vector>

namespace racetest {

// The screen root as the reward screens use it: its object carries the chrome, the calls for the level bar and
// the fly-ins go to them, and what the screens ask of the other shared elements is recorded.
class ChromeRoot final : public FaceComponent<faces::IUIRoot> {
public:
    engine::Object* RootObject() override { return &GetObject(); }
    UILevelBar* Bar() const {
        engine::Object* bar = GetObject().Find("TopLeftObjects/LevelBar");
        return bar != nullptr ? bar->GetComponent<UILevelBar>() : nullptr;
    }
    void UpdateExperienceBarAnimated(float delay, std::int32_t experience, float speed) override {
        if (UILevelBar* bar = Bar()) {
            bar->UpdateExperienceBarAnimated(delay, experience, speed);
        }
    }
    void UpdateExperienceBarImmediatly(std::int32_t experience) override {
        if (UILevelBar* bar = Bar()) {
            bar->UpdateExperienceBarImmediatly(experience);
        }
    }
    void StopExperienceLevelAnimation() override {
        if (UILevelBar* bar = Bar()) {
            bar->StopExperienceLevelAnimation();
        }
    }
    float LevelBarProgress() const override { return Bar() != nullptr ? Bar()->GetLevelBarProgress() : 0.0f; }
    void PauseExperienceBarAnimation(bool pause) override {
        pauses.push_back(pause);
        if (auto* flyIns = GetObject().GetComponent<UIExpAnimation>()) {
            pause ? flyIns->PauseAnimations() : flyIns->ResumeAnimations();
        }
        if (UILevelBar* bar = Bar()) {
            pause ? bar->PauseExperienceLevelAnimation() : bar->ResumeExperienceLevelAnimation();
        }
    }
    void UpdateCurrenciesItem() override { ++currencyUpdates; }
    void ShowCommonPageElements(bool currencies, bool, bool levelBar, bool, bool) override {
        commonElements.push_back({currencies, levelBar});
    }
    void ShowRewardBar(bool visible, bool) override { rewardBar.push_back(visible); }
    void ShowWarningPopup(gamedata::ShopPopupTypes missing) override { warnings.push_back(missing); }
    bool AdvanceToNextPage() const override { return advance; }

    std::vector<bool> pauses;
    int currencyUpdates = 0;
    std::vector<std::pair<bool, bool>> commonElements;
    std::vector<bool> rewardBar;
    std::vector<gamedata::ShopPopupTypes> warnings;
    bool advance = false;
};

// Opens and closes popups on the UI manager at once, as the transitions do, and records the names.
class Transitions final : public FaceComponent<faces::IKorvaneUITransitionManager> {
public:
    void OpenPopup(std::string_view name) override {
        opened.emplace_back(name);
        if (UIManager* m = UIManager::Get()) {
            m->PushPopup(name, name != "WheelFeedbackPopup");
        }
    }
    void ClosePopup(const std::function<void()>& after) override {
        ++closed;
        if (UIManager* m = UIManager::Get()) {
            m->PopPopup();
        }
        if (after) {
            after();
        }
    }
    void ClosePopupAndOpen(std::string_view name, std::string_view text, bool) override {
        ClosePopup(nullptr);
        chained.push_back(std::string(name) + ":" + std::string(text));
    }
    std::vector<std::string> opened;
    std::vector<std::string> chained;
    int closed = 0;
};

// The shared race world with a UI manager at 100 pixels per unit, the progression managers, and the chrome
// built under a screen root whose face the screens call.
class RewardTestWorld : public RaceWorld {
public:
    // Game data for the reward screens: the record's cars and locations, plus level-up diamonds that grow from
    // 5 (every 5 levels), bonuses at levels 3 and 4, and what the caller adds (to the document and to <general>).
    static std::string RewardGameData(const std::string& extra = {}, const std::string& extraGeneral = {}) {
        std::string xml = SavedStateFixture::GameData();
        xml.insert(xml.rfind("</general>"),
                   "<mission_reward base_value=\"4000\" increase_per_level=\"100\" meters_multiplier=\"0.1\" "
                   "diamonds=\"3\"/><max_player_level value=\"35\"/>" + extraGeneral);
        const std::string sections =
            "<rank_bar><level_up_reward first_time=\"5\" increase=\"1\" increase_every_levels=\"5\"/></rank_bar>"
            "<level_bonuses><bonus type=\"CoinsPack\" level=\"3\" quantity=\"1000\"/>"
            "<bonus type=\"FreeSpinsPack\" level=\"4\" quantity=\"2\"/></level_bonuses>" +
            extra;
        xml.insert(xml.rfind("</config>"), sections);
        return xml;
    }

protected:
    explicit RewardTestWorld(const std::string& gameData = RewardGameData()) : RaceWorld(gameData) {
        engine::Object& holder = world.CreateObject("UIManager");
        holder.SetActive(false);
        manager = &holder.AddComponent<UIManager>();
        manager->pixelsPerUnit = 100.0f;
        holder.SetActive(true);
        world.CreateObject("Ranks").AddComponent<KorvaneRankManager>();
        world.CreateObject("Bonuses").AddComponent<KorvaneConsumableBonusManager>();
        transitions = &world.CreateObject("Transitions").AddComponent<Transitions>();
        PlayerPersistentData::Instance().Load();

        engine::Object& screens = world.CreateObject("Screens", &holder);
        screens.SetActive(false);
        rootObject = &world.CreateObject("UIRoot", &screens);
        RewardChrome::Build(world, *rootObject);
        root = &rootObject->AddComponent<ChromeRoot>();
        screens.SetActive(true);
        Frames(1);
    }

    engine::Object& Chrome(std::string_view path) { return *rootObject->Find(path); }
    std::string TextAt(engine::Object& base, std::string_view path) {
        engine::Object* object = base.Find(path);
        const UITextField* field = object != nullptr ? object->GetComponent<UITextField>() : nullptr;
        return field != nullptr ? field->text : std::string("<none>");
    }
    UIExpAnimation& FlyIns() { return *rootObject->GetComponent<UIExpAnimation>(); }
    UILevelBar& LevelBar() { return *Chrome("TopLeftObjects/LevelBar").GetComponent<UILevelBar>(); }
    /// Shows the level bar as the results page does, so it wakes and steps.
    void ShowLevelBar() {
        Chrome("TopLeftObjects").SetActive(true);
        Chrome("TopLeftObjects/LevelBar").SetActive(true);
    }

    UIManager* manager = nullptr;
    engine::Object* rootObject = nullptr;
    ChromeRoot* root = nullptr;
    Transitions* transitions = nullptr;
};

}  // namespace racetest
