#pragma once

#include "data/KorvaneSessionsManager.h"

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

// The two weekly challenges, metres and coins driven within a week. The sessions manager's seven-day timer
// "wct" marks the week; each time it runs out both challenges start over with a goal a little higher, up
// to a ceiling. A scene component on the race controller's object; it loads and saves with the player's
// record ("Load", "Save"). Progress, goals and reward flags reach the store only on "Save".
class KorvaneWeeklyChallenges final : public engine::Component {
public:
    using TimeSpan = KorvaneSessionsManager::TimeSpan;

    static constexpr const char* kTimerId = "wct";

    /// One challenge: progress towards a goal within the week.
    class WeeklyChallenge {
    public:
        std::int32_t currentValue = 0;  // 0 to goalValue
        std::int32_t goalValue = 0;
        std::int32_t diamondsReward = 0;
        std::string descriptionText;
        std::string completedText;
        bool rewardTaken = false;

        WeeklyChallenge() = default;
        WeeklyChallenge(std::string description, std::string completed)
            : descriptionText(std::move(description)), completedText(std::move(completed)) {}

        /// The description until the goal is reached, then the completed text.
        [[nodiscard]] const std::string& Description() const;
        [[nodiscard]] bool Passed() const { return currentValue >= goalValue; }
        [[nodiscard]] bool RewardTaken() const { return rewardTaken; }
        void SetRewardTaken(bool value) { rewardTaken = value; }
        /// Progress 0, goal valuePerSession x sessionsPerWeek (kept within 32 bits), reward not taken.
        void Reset(std::int32_t valuePerSession, std::int32_t sessionsPerWeek);
        /// Adds the value, the progress kept between 0 and the goal.
        void Add(std::int32_t value);
    };

    // Scene settings.
    TimeSpan weeklyChallengeDuration = std::chrono::hours(24 * 7);
    std::int32_t metersPerSession = 5000;
    std::int32_t coinsPerSession = 5000;
    std::int32_t baseWeeklySessionPerDay = 4;
    std::int32_t deltaWeeklySessionPerDay = 1;
    std::int32_t maxSessionPerDay = 12;

    // Messages (sent to the object tagged "GameplayManagers" by the player's record) and the signal target.
    void Load();
    void Save();
    void OnWeeklyChallengeTimerExpired(const KorvaneSessionsManager::Timer& timer);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"Load", &KorvaneWeeklyChallenges::Load>,
        engine::Answer<"Save", &KorvaneWeeklyChallenges::Save>,
        engine::Answer<"OnWeeklyChallengeTimerExpired", &KorvaneWeeklyChallenges::OnWeeklyChallengeTimerExpired>>{};

    // Challenges.
    /// Builds both challenges with their texts, saved progress and reward, registers for the week's end and,
    /// when no week runs, starts one.
    void SetupWeeklyChallenge();
    /// A new week: both challenges start over with the next goal, and the week's timer restarts.
    void ResetWeeklyChallenge();
    /// Adds a run's distance and coins.
    void UpdateWeeklyChallenges(std::int32_t sessionMeters, std::int32_t sessionCoins);

    /// The time left of the week, or -1 second when no week runs.
    [[nodiscard]] TimeSpan WeeklyChallengeTimer() const;
    [[nodiscard]] const WeeklyChallenge& WeeklyMeters() const { return weeklyMeters; }
    [[nodiscard]] const WeeklyChallenge& WeeklyCoins() const { return weeklyCoins; }
    [[nodiscard]] WeeklyChallenge& WeeklyMeters() { return weeklyMeters; }
    [[nodiscard]] WeeklyChallenge& WeeklyCoins() { return weeklyCoins; }

private:
    WeeklyChallenge weeklyMeters;
    WeeklyChallenge weeklyCoins;
};
