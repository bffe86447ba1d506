#include "tests/ui/race/RewardTestWorld.h"

#include "ui/race/DailyBonusScreens.h"
#include "ui/race/UIDailyBonusDay.h"
#include "ui/race/UIDailyBonusPopup.h"
#include "ui/race/UIDailyBonusSequencePopup.h"

#include "ui/framework/UIButton.h"
#include "ui/framework/UIPopup.h"
#include "ui/framework/UIWidgets.h"

#include "race/objects/KorvaneFireworks.h"

#include "data/DateTimeManager.h"
#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneBooster.h"
#include "data/KorvaneDailyBonusManager.h"
#include "data/KorvaneSessionsManager.h"
#include "data/PlayerPersistentData.h"
#include "data/UtcDate.h"

#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using gamedata::DailyBonus;

// Five days: coins, diamonds, coins, a mystery day whose pool holds one prize of 4 diamonds, coins.
std::string Calendar() {
    return "<daily_bonus><recover_streak cost=\"5\"/>"
           "<d type=\"Coin\" quantity=\"100\" bonusId=\"0\"/><d type=\"Diamond\" quantity=\"2\" bonusId=\"1\"/>"
           "<d type=\"Coin\" quantity=\"300\" bonusId=\"2\"/>"
           "<d type=\"Mistery\" bonusId=\"3\"><r type=\"Diamond\" quantity=\"4\"/></d>"
           "<d type=\"Coin\" quantity=\"6000\" bonusId=\"4\"/></daily_bonus>";
}

// The calendar and the lost-streak popup over the chrome, with the day check of the game: a trusted clock
// and the sessions manager on one object with the daily bonus, relaunched for every start of the game.
class UIDailyBonusTest : public racetest::RewardTestWorld {
protected:
    UIDailyBonusTest() : racetest::RewardTestWorld(RewardGameData(Calendar())) {
        DeviceClock::SetUtcNowSource([this] { return deviceNow; });
        engine::Device::SetNetworkReachableOverride(false);
        KorvaneBooster::ResetInstance();
        engine::Object& holder = world.CreateObject("Popups", rootObject);
        holder.SetActive(false);
        calendarObject = &DailyBonusScreens::BuildCalendarPopup(world, holder);
        sequenceObject = &DailyBonusScreens::BuildSequencePopup(world, holder);
        UIWidgets::Popup(world, holder, "OtherPopup");
        holder.SetActive(true);
        Frames(1);
    }
    ~UIDailyBonusTest() override {
        Quit();
        KorvaneBooster::ResetInstance();
        engine::Device::SetNetworkReachableOverride(std::nullopt);
        DeviceClock::SetUtcNowSource({});
    }

    /// A start of the game: the session begins with a trusted date and the daily bonus checks the day.
    KorvaneDailyBonusManager& Launch() {
        Quit();
        managers = &world.CreateObject("Managers");
        managers->AddComponent<DateTimeManager>().OnRequestSuccess((deviceNow - UtcDate::kUnixEpochTicks) /
                                                                   UtcDate::kTicksPerSecond);
        sessions = &managers->AddComponent<KorvaneSessionsManager>();
        world.Step(0.0);
        return managers->AddComponent<KorvaneDailyBonusManager>();
    }
    void Quit() {
        if (managers == nullptr) {
            return;
        }
        sessions->OnApplicationQuit();
        world.DestroyImmediate(*managers);
        managers = nullptr;
        EncryptedPlayerPrefs::Save();
    }
    void NextDay() { deviceNow += UtcDate::kTicksPerDay + 3600 * UtcDate::kTicksPerSecond; }

    UIDailyBonusPopup& Popup() { return *calendarObject->GetComponent<UIDailyBonusPopup>(); }
    UIDailyBonusDay& Cell(std::size_t k) { return *Popup().DaysObjects().at(k).Get()->GetComponent<UIDailyBonusDay>(); }
    std::string FrontName() {
        const UIPopup* front = manager->FrontPopup();
        return front != nullptr ? front->GetObject().Name() : std::string();
    }
    void Open(std::string_view name = "DailyBonusPopup") {
        transitions->OpenPopup(name);
        Frames(2);
    }
    void Press(engine::Object& popup, std::string_view path) {
        UIButton& button = *popup.Find(path)->GetComponent<UIButton>();
        button.onReleaseEvent.Invoke(&button);
        Frames(1);
    }
    struct Holdings {
        float coins;
        int diamonds;
    };
    Holdings Now() { return {PlayerPersistentData::Instance().Coins(), PlayerPersistentData::Instance().Diamonds()}; }

    std::int64_t deviceNow = UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond;
    engine::Object* managers = nullptr;
    KorvaneSessionsManager* sessions = nullptr;
    engine::Object* calendarObject = nullptr;
    engine::Object* sequenceObject = nullptr;
};

// Day after day the calendar moves on and each opening hands out that day's reward once: a popup that opens
// over it and closes again uncovers the same calendar and grants nothing more.
TEST_F(UIDailyBonusTest, EachDaysOpeningGrantsThatDaysRewardOnce) {
    struct Day {
        float coins;
        int diamonds;
    };
    const Day days[] = {{100, 0}, {0, 2}, {300, 0}, {0, 4}, {6000, 0}};
    Launch().SetupDailyBonus(true);  // the very first start, forced as the log-in prompt does
    for (std::size_t d = 0; d < std::size(days); ++d) {
        SCOPED_TRACE("day " + std::to_string(d + 1));
        if (d > 0) {
            NextDay();
            Launch();
        }
        ASSERT_EQ(KorvaneDailyBonusManager::Instance()->DaysInARow(), static_cast<int>(d) + 1);
        const Holdings before = Now();
        Open();
        ASSERT_EQ(FrontName(), "DailyBonusPopup");
        EXPECT_EQ(Popup().CurrentDayIdx(), static_cast<int>(d));
        EXPECT_FLOAT_EQ(Now().coins, before.coins + days[d].coins);
        EXPECT_EQ(Now().diamonds, before.diamonds + days[d].diamonds);

        transitions->OpenPopup("OtherPopup");
        Frames(1);
        ASSERT_FALSE(calendarObject->ActiveSelf());
        transitions->ClosePopup(nullptr);
        Frames(1);
        ASSERT_EQ(FrontName(), "DailyBonusPopup");
        EXPECT_FLOAT_EQ(Now().coins, before.coins + days[d].coins);
        EXPECT_EQ(Now().diamonds, before.diamonds + days[d].diamonds);

        // Collect closes the calendar by itself after its feedback.
        ASSERT_TRUE(FramesUntil([&] { return Popup().CollectShown(); }, 400));
        Press(*calendarObject, "content/CollectButton");
        ASSERT_TRUE(FramesUntil([&] { return FrontName().empty(); }, 200));
    }
}

// Collect celebrates with the race's fireworks, one burst at each of the popup's own spots, and the close
// clears them.
TEST_F(UIDailyBonusTest, CollectBurstsTheFireworksOverThePopupAndTheCloseClearsThem) {
    engine::Object& burst = world.CreateObject("Burst");
    engine::ParticleSystemSettings sparks;
    sparks.playOnAwake = false;
    sparks.loop = false;
    burst.AddComponent<engine::ParticleSystem>(sparks);
    burst.SetActive(false);
    auto& fireworks = world.CreateObject("Fireworks").AddComponent<KorvaneFireworks>();
    fireworks.fireworksTemplate = burst.GetHandle();
    Launch();
    Open();
    ASSERT_TRUE(FramesUntil([&] { return Popup().CollectShown(); }, 400));

    engine::LogCapture log;
    Press(*calendarObject, "content/CollectButton");
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u) << "a spot for every burst";
    EXPECT_EQ(fireworks.FireworksCount(), UIDailyBonusPopup::kFireworks);
    EXPECT_EQ(fireworks.WaitingCount(), UIDailyBonusPopup::kFireworks);
    engine::Object& spots = *calendarObject->Find("content/fireworks");
    ASSERT_TRUE(FramesUntil([&] { return fireworks.WaitingCount() == 0; }, 120));
    int playing = 0;
    for (engine::ParticleSystem* system : spots.GetComponentsInChildren<engine::ParticleSystem>()) {
        playing += system->IsPlaying() ? 1 : 0;
    }
    EXPECT_EQ(playing, UIDailyBonusPopup::kFireworks);

    ASSERT_TRUE(FramesUntil([&] { return FrontName().empty(); }, 200));
    for (engine::ParticleSystem* system : spots.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        EXPECT_FALSE(system->IsPlaying());
        EXPECT_EQ(system->ParticleCount(), 0);
    }
}

TEST_F(UIDailyBonusTest, TheCellsShowPassedDaysTodayAndTheDaysToCome) {
    struct Case {
        int daysInARow;
        int today;  // -1: none
    };
    for (const Case c : {Case{1, 0}, Case{3, 2}, Case{5, 4}, Case{0, -1}, Case{7, -1}}) {
        SCOPED_TRACE("days in a row " + std::to_string(c.daysInARow));
        Launch();
        EncryptedPlayerPrefs::SetInt("dark", c.daysInARow);
        const Holdings before = Now();
        Open();
        ASSERT_EQ(Popup().DaysObjects().size(), 5u);
        for (std::size_t k = 0; k < 5; ++k) {
            const int day = static_cast<int>(k) + 1;
            UIDailyBonusDay& cell = Cell(k);
            EXPECT_EQ(cell.passedGraphic()->ActiveSelf(), day < c.daysInARow) << day;
            EXPECT_EQ(cell.todayGraphic()->ActiveSelf(), static_cast<int>(k) == c.today) << day;
            EXPECT_EQ(cell.dayTextField()->text.empty(), static_cast<int>(k) == c.today) << day;
        }
        EXPECT_EQ(Popup().CurrentDayIdx(), c.today);
        if (c.today < 0) {
            // No cell is today: nothing is granted (not the calendar's last day either).
            EXPECT_FLOAT_EQ(Now().coins, before.coins);
            EXPECT_EQ(Now().diamonds, before.diamonds);
        }
        transitions->ClosePopup(nullptr);
        Frames(1);
    }
}

TEST_F(UIDailyBonusTest, AMysteryDayRevealsItsPrizeBeforeCollectShows) {
    Launch();
    EncryptedPlayerPrefs::SetInt("dark", 4);
    const Holdings before = Now();
    Open();
    ASSERT_TRUE(Popup().MisteryReward().has_value());
    EXPECT_EQ(Popup().MisteryReward()->bonusType, DailyBonus::Diamond);
    EXPECT_EQ(Now().diamonds, before.diamonds + 4);  // the pool's prize, granted when shown
    EXPECT_FALSE(Popup().CollectShown());
    Popup().OnBackButtonAction();  // nothing to collect yet
    EXPECT_LT(Popup().CloseTimer(), 0.0f);
    Frames(120);  // 2 s: the delay and most of the two fades
    EXPECT_FALSE(Popup().CollectShown());
    ASSERT_TRUE(FramesUntil([&] { return Popup().CollectShown(); }, 30));
    EXPECT_EQ(Cell(3).prizeTextField()->text, "4");
    EXPECT_EQ(Popup().AlphaFade(), 0);

    Popup().OnBackButtonAction();  // the back key collects now
    EXPECT_GT(Popup().CloseTimer(), 0.0f);
    const float closeAt = Popup().CloseTimer();
    Popup().Signal_OnOkRelease(nullptr);  // a second collect: the button is hidden, nothing happens
    EXPECT_FLOAT_EQ(Popup().CloseTimer(), closeAt);
    EXPECT_EQ(Now().diamonds, before.diamonds + 4);
}

TEST_F(UIDailyBonusTest, DayIconsFollowThePrizeAndItsSize) {
    Launch();
    Open();
    engine::SpriteRenderer& icon = *Cell(0).iconRenderer();
    UIDailyBonusPopup& popup = Popup();
    struct Case {
        DailyBonus type;
        int quantity;
        std::size_t sprite;  // index in dailyBonusIcons; 99: the sprite is left as it was
        float scale;
    };
    const Case cases[] = {{DailyBonus::Coin, 100, 0, 0.7f},    {DailyBonus::Coin, 500, 3, 0.7f},
                          {DailyBonus::Coin, 5000, 8, 0.7f},   {DailyBonus::Coin, 6000, 99, 0.7f},
                          {DailyBonus::Diamond, 5, 4, 0.9f},   {DailyBonus::Diamond, 6, 9, 0.7f},
                          {DailyBonus::Fuel, 2, 1, 1.0f},      {DailyBonus::ExtraSpin, 2, 7, 1.0f}};
    // Distinct pictures, so the one shown names its index.
    const engine::Sprite art = icon.GetSprite();
    const auto named = [&](const std::string& name) {
        return engine::Sprite(art.GetTexture(), art.TextureRect(), art.Pivot(), art.PixelsPerUnit(), name);
    };
    for (std::size_t i = 0; i < popup.dailyBonusIcons.size(); ++i) {
        popup.dailyBonusIcons[i] = named("icon" + std::to_string(i));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(gamedata::NameOf(c.type)) + " " + std::to_string(c.quantity));
        icon.SetSprite(named("previous"));
        gamedata::DailyBonusData data;
        data.bonusType = c.type;
        data.quantity = c.quantity;
        popup.SetDayIcon(&icon, data, true);
        EXPECT_EQ(icon.GetSprite().Name(), c.sprite == 99 ? "previous" : "icon" + std::to_string(c.sprite));
        EXPECT_FLOAT_EQ(icon.GetTransform().LocalScale().x, c.scale);
    }
    gamedata::DailyBonusData passed;
    popup.SetDayIcon(&icon, passed, false);
    EXPECT_FALSE(icon.GetObject().ActiveSelf());
}

TEST_F(UIDailyBonusTest, TheLostStreakOfferRestoresForDiamondsOrSkipsToTheCalendar) {
    Launch();
    KorvaneDailyBonusManager& bonus = *KorvaneDailyBonusManager::Instance();
    EncryptedPlayerPrefs::SetInt("dark", 1);

    // Too few diamonds: the shop is asked for, nothing is charged and the offer stays.
    PlayerPersistentData::Instance().SetDiamonds(4);
    Open("DailyBonusSequencePopup");
    EXPECT_EQ(sequenceObject->GetComponent<UIDailyBonusSequencePopup>()->BuyStreakBonusCost(), 5);
    EXPECT_EQ(TextAt(*sequenceObject, "content/content/BuyButton/tfTextfield"), "5");
    Press(*sequenceObject, "content/content/BuyButton");
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), 4);
    EXPECT_EQ(FrontName(), "DailyBonusSequencePopup");

    // Enough: charged, the streak restored and the calendar opens.
    PlayerPersistentData::Instance().SetDiamonds(9);
    Press(*sequenceObject, "content/content/BuyButton");
    EXPECT_EQ(bonus.streakType, "bought");
    EXPECT_EQ(FrontName(), "DailyBonusPopup");
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), 4 + (bonus.DaysInARow() == 2 ? 2 : 0));
    transitions->ClosePopup(nullptr);
    Frames(1);

    // Skipping, here by the back key, marks the streak lost and opens the calendar.
    Open("DailyBonusSequencePopup");
    sequenceObject->GetComponent<UIDailyBonusSequencePopup>()->OnBackButtonAction();
    Frames(1);
    EXPECT_EQ(bonus.streakType, "lost");
    EXPECT_EQ(FrontName(), "DailyBonusPopup");
}

}  // namespace
