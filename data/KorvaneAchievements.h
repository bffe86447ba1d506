#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The platform achievements, counted locally and reported to the platform's achievement service through
// its face (faces/IKorvaneSocial.h). Every count goes through AchievementEvent; during a run
// a change is only saved, unless it completes the achievement, and the end of the run sends everything the
// platform has not acknowledged. One scene component, kept across scene loads; it owns its records.
class KorvaneAchievements final : public engine::Component {
public:
    enum class AchievementType {
        BUY_SPECIAL_VEHICLE = 0,
        MAX_OUT_SPECIAL_VEHICLE = 1,
        BUY_CAR = 2,
        MAX_OUT_CAR = 3,
        ALL_SCENARIO_CARS = 4,
        NEW_SCENARIO_UNLOCKED = 5,
        SPIN_DIAMOND = 6,
        MISSION_MEDIUM = 7,
        MISSION_HARD = 8,
        LEVEL_VETERAN = 9,
        FB_LOGIN = 10,
        COME_BACK_MEDIUM = 11,
        COME_BACK_HARD = 12,
        CHECKPOINT_EASY = 13,
        CHECKPOINT_HARD = 14,
        DESTROY_VEHICLE_EASY = 15,
        DESTROY_VEHICLE_MEDIUM = 16,
        USE_BOOST_EASY = 17,
        USE_BOOST_HARD = 18,
        METERS_MEDIUM = 19,
        METERS_HARD = 20,
        COINS_MEDIUM = 21,
        COINS_HARD = 22,
        COUNT = 23,
    };
    static constexpr std::size_t kCount = static_cast<std::size_t>(AchievementType::COUNT);

    /// One achievement's progress; its id is the stem of its saved keys (id + "_d", "_c", "_s").
    class Achievement {
    public:
        Achievement(std::string id, AchievementType type, float levelToReach)
            : id(std::move(id)), type(type), levelToReach(levelToReach),
              keyDone(this->id + "_d"), keyCounter(this->id + "_c"), keySent(this->id + "_s") {}

        /// Counts the increase; during a run only a completing change is reported.
        void Update(bool isRunning, float increase);
        /// Reports the percentage to the platform, unless it is 0.
        void sendProgress() const;
        /// 100 once done, else the share of the threshold in percent (0 for a threshold of 0 or less).
        [[nodiscard]] float Perc() const;

        void load();
        void save() const;
        /// Writes the record's keys with the values they read as, when the save lacks any of them.
        void InternKeys() const;

        [[nodiscard]] const std::string& Id() const { return id; }
        [[nodiscard]] AchievementType Type() const { return type; }
        [[nodiscard]] float LevelToReach() const { return levelToReach; }
        [[nodiscard]] float Counter() const { return counter; }
        void SetCounter(float value) { counter = value; }
        [[nodiscard]] bool Done() const { return done; }
        /// Also writes id + "_d".
        void SetDone(bool value);
        [[nodiscard]] bool Sent() const { return sent; }
        void SetSent(bool value) { sent = value; }

    private:
        std::string id;
        AchievementType type;
        float levelToReach;
        // The saved keys, made once: coins are counted on every pick-up, and each count saves all three.
        std::string keyDone, keyCounter, keySent;
        bool done = false;
        float counter = 0.0f;
        bool sent = false;  // the platform acknowledged the latest progress
    };

    // Thresholds (the others are 1).
    std::int32_t mission_easy_counter = 10;
    std::int32_t mission_hard_counter = 100;
    std::int32_t level_veteran_counter = 10;
    std::int32_t checkpoint_easy_counter = 30;
    std::int32_t checkpoint_hard_counter = 500;
    std::int32_t destroy_vehicle_easy_counter = 20;
    std::int32_t destroy_vehicle_medium_counter = 200;
    std::int32_t use_boost_easy_counter = 15;
    std::int32_t use_boost_hard_counter = 100;
    float meters_medium = 40000.0f;
    float meters_hard = 1000000.0f;
    std::int32_t coins_medium = 5000;
    std::int32_t coins_hard = 50000;

    /// The component, or null when none exists.
    [[nodiscard]] static KorvaneAchievements* Instance() { return instance.Get(); }

    void Awake() override;

    // Records.
    /// Builds the records in type order from the platform's ids and the thresholds, then loads their keys.
    void Initialize();
    void Reset() { Initialize(); }
    /// That record's counter to 0, in memory only.
    void ResetAchievement(AchievementType type);
    /// Null for an unknown type.
    [[nodiscard]] Achievement* GetAchievement(AchievementType type);
    [[nodiscard]] const std::vector<Achievement>& Achievements() const { return achievements; }

    // Counting and reporting.
    /// An unknown type counts nothing.
    void AchievementEvent(AchievementType type, float value);
    void OnRunStarted() { isRunning = true; }
    /// Ends the run and sends everything not acknowledged.
    void OnRunFinished();
    [[nodiscard]] bool IsRunning() const { return isRunning; }
    void ResendProgressNotAcknowledged();
    void CheckForAchievementsToSend();
    /// The platform's acknowledgement; an unknown type does nothing.
    void OnAchievementProgressSent(AchievementType type);

    /// The saved-key stems by type: the platform's id, or the type's name + "_" + its number when the platform
    /// gives none or gives the same id to more than one type (the records would save over each other).
    [[nodiscard]] static std::array<std::string, kCount> ChooseIds(const std::array<std::string, kCount>& platformIds);
    /// "MISSION_HARD" for MISSION_HARD; empty for a value outside the achievements.
    [[nodiscard]] static std::string_view TypeName(AchievementType type);

private:
    [[nodiscard]] float Threshold(AchievementType type) const;
    [[nodiscard]] static std::string PlatformId(AchievementType type);
    static void Report(std::string_view id, float percentage);

    bool isRunning = false;
    std::vector<Achievement> achievements;  // by type

    static inline engine::Handle<KorvaneAchievements> instance;
};
