#pragma once

#include "core/Manager.h"
#include "faces/GameDataTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The daily bonus: a player who comes back on consecutive days (whole 24-hour periods between session
// starts) climbs a five-day reward calendar, restarting after day 5; a missed day restarts it at day 1 and
// offers a paid restore of the lost streak. Decides once per session start whether a new day has come and
// grants the rewards the calendar popup asks for. A singleton scene component; its state lives in the
// enciphered store ("dck", "pdck", "ldk", "ldvk", "sdbk", "dark", "ssk", "ftek", "ft_mpop",
// "nextBoosterToWin", "nextCarToWin").
class KorvaneDailyBonusManager final : public Manager<KorvaneDailyBonusManager> {
public:
    using DailyBonus = gamedata::DailyBonus;
    using DailyBonusData = gamedata::DailyBonusData;
    using CarId = gamedata::CarId;
    using BoosterType = gamedata::BoosterType;

    // After the economy (the booster records it prices) and the race core's load of the player's record,
    // whose cars the car reward reads.
    static constexpr int kWakeOrder = 100;
    static constexpr std::int32_t MaxDailyBonusDays = 5;

    KorvaneDailyBonusManager() = default;
    /// A copy starts afresh: it builds its own calendar when it wakes.
    KorvaneDailyBonusManager(const KorvaneDailyBonusManager& other) : Manager<KorvaneDailyBonusManager>(other) {}

    [[nodiscard]] static KorvaneDailyBonusManager* Instance() { return Get(); }

    void Awake() override;
    void OnDestroy() override;

    // Messages and signal targets.
    /// The sessions manager's session-begin signal.
    void OnDailyBonusSessionBegin();
    /// The day check; forced, it also marks the popup pending and asks the screen root to show it now.
    void SetupDailyBonus(bool forceDailyBonus);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnDailyBonusSessionBegin", &KorvaneDailyBonusManager::OnDailyBonusSessionBegin>,
        engine::Answer<"SetupDailyBonus", &KorvaneDailyBonusManager::SetupDailyBonus>>{};

    // Calendar and rewards.
    /// Builds the calendar from the game data and picks the next booster and car to win.
    void Initialize();
    [[nodiscard]] const std::vector<DailyBonusData>& BonusList() const { return bonusList; }
    /// The reward of calendar day 1 to 5; null for a day the calendar does not have.
    [[nodiscard]] const DailyBonusData* GetDailyBonusReward(std::int32_t dayCounter) const;
    /// Grants the reward of the 0-based day (negative: the last day), or the mystery prize when given.
    void AssignDailyBonusReward(std::int32_t dayIndex, const std::optional<DailyBonusData>& misteryReward);
    /// The paid restore: back to the position the broken streak would have reached.
    void RestoreDailyBonusStreak();
    /// Test entry: that position as a new day, with the popup opened.
    void TestDailyBonus(std::int32_t counter);
    /// Seconds from the session start to one day later.
    [[nodiscard]] static std::int32_t GetDailyBonusNotificationTime() { return 86400; }

    // State.
    [[nodiscard]] std::int32_t DailyBonusDaysCounter() const { return dailyBonusDaysCounter; }
    [[nodiscard]] std::int32_t DaysRemaining() const;
    [[nodiscard]] std::int32_t DaysPassed() const { return MaxDailyBonusDays - DaysRemaining(); }
    [[nodiscard]] std::int32_t DaysInARow() const;
    [[nodiscard]] bool DailyPopupHasToShow() const;
    void SetDailyPopupHasToShow(bool value);
    [[nodiscard]] bool DailyBonusSequencePopupHasToShow() const;
    void SetDailyBonusSequencePopupHasToShow(bool value);
    [[nodiscard]] bool ShowFirstTimeMissionPopup() const;
    void SetShowFirstTimeMissionPopup(bool value);
    [[nodiscard]] BoosterType CurrentRewardBooster() const { return nextBoosterToWin; }
    [[nodiscard]] CarId CurrentRewardCar() const { return nextCarToWin; }
    [[nodiscard]] const std::vector<CarId>& CarAvailableForReward() const { return carAvailableForReward; }
    /// The reward granted last; none before the first.
    [[nodiscard]] const std::optional<DailyBonusData>& RewardGained() const { return rewardItem; }
    [[nodiscard]] bool ForceActiveMissionsUpdate() const { return forceActiveMissionsUpdate; }
    void SetForceActiveMissionsUpdate(bool value) { forceActiveMissionsUpdate = value; }
    [[nodiscard]] bool NewsBadgdesActive() const { return newsBadgdesActive; }
    void SetNewsBadgdesActive(bool value) { newsBadgdesActive = value; }

    // Analytics values of the day; the lost-streak popup sets "lost" or "bought".
    std::string streakType = "none";
    std::int32_t streakDays = 0;

private:
    void PickNextBooster();
    /// The third car of every open location that the daily bonus holds back, and the next one to give.
    void PickNextCar();
    void GrantCar();

    std::int32_t dailyBonusDaysCounter = -1;  // calendar position 1 to 5, -1 for none
    std::vector<DailyBonusData> bonusList;    // day 1 first
    bool calendarBuilt = false;
    std::optional<DailyBonusData> rewardItem;
    std::vector<CarId> carAvailableForReward;
    BoosterType nextBoosterToWin = BoosterType::Turbo;  // the record the next Boost reward gives
    CarId nextCarToWin = CarId::None;
    bool forceActiveMissionsUpdate = false;
    bool newsBadgdesActive = false;
};
