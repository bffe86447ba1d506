#pragma once

#include "faces/GameDataTypes.h"
#include "faces/KorvaneEnvironmentTypes.h"
#include "faces/UIBuyFeedbackPopupTypes.h"

#include "engine/scene/Handle.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
}

// The player's record: currencies, experience and level, the twenty garage cars with their upgrades and
// ownership, the four locations and their locks, the best distances and scores per environment, the garage
// and truck selections and two first-time flags. A plain object created on first access and loaded once by
// the race core; loading it loads the game data and the special vehicles. Everything goes through the
// enciphered store; which calls write and which only change memory is said at each call.
class PlayerPersistentData final {
public:
    using CarId = gamedata::CarId;
    using CurrencyType = gamedata::CurrencyType;
    using Environments = KorvaneEnvironmentTypes::Environments;

    static constexpr std::int32_t kLocationsCount = 4;     // by location index: Europe 0, Asia 1, NY 2, USA 3
    static constexpr std::int32_t kEnvironmentsCount = 4;  // by environment number: Europe 0 to Asia 3
    static constexpr std::int32_t kSelectedCarsCount = 5;

    /// One garage car's state. Owned by the record; references stay valid for the record's life.
    class PlayerData {
    public:
        CarId carId = CarId::None;
        std::int32_t acceleration = 0;  // statistic levels
        std::int32_t maxSpeed = 0;
        std::int32_t resistance = 0;
        std::int32_t turboSpeed = 0;
        bool locked = false;         // below its unlock level and not owned
        bool lockedByDaily = false;  // reserved for the daily bonus
        bool canBeBought = false;
        bool owned = false;
        std::int32_t cost = 0;
        std::int32_t alternativeCost = 0;
        std::int32_t rentCost = 400;
        std::int32_t unlockAtLevel = -1;
        CurrencyType currency = CurrencyType::FirstCurrency;
        CurrencyType alternativeCurrency = CurrencyType::FirstCurrency;

        explicit PlayerData(PlayerPersistentData& owner) : owner(&owner) {}

        /// Puts the car on sale, then saves the record and the cars.
        void UnlockCar();
        /// Owns the car, then saves the record and the cars.
        void BuyCar();
        void UpdateStatus();
        /// 0 acceleration, 1 top speed, 2 resistance, 3 turbo speed; any other index acceleration.
        [[nodiscard]] std::int32_t GetStatAmountByIndex(std::int32_t index) const;

    private:
        PlayerPersistentData* owner;
    };

    using CarTable = std::map<CarId, PlayerData>;

    /// Created on first access.
    [[nodiscard]] static PlayerPersistentData& Instance();
    /// Tells the consumable bonus manager (when it exists) that a vehicle or location of that unlock level
    /// was bought, so the level-up bonus of that level is swapped.
    static void NotifySpecialVehicleBought(std::int32_t unlockLevel);
    /// Drops the instance; the next access creates a fresh record. For tests.
    static void ResetInstance();

    PlayerPersistentData();
    PlayerPersistentData(const PlayerPersistentData&) = delete;
    PlayerPersistentData& operator=(const PlayerPersistentData&) = delete;

    // Saved state.
    /// Once per run, when the race core wakes: game data, special vehicles, then every key of the record.
    void Load();
    /// The special vehicles, currencies, experience and best values, then a flush. Not the cars, locks,
    /// selections or first-time flags.
    void Save(bool saveLastValidDate);
    /// The cars' keys and the location locks, without a flush.
    void SaveCars();

    // Cars.
    /// Null for an id that is not a garage car.
    [[nodiscard]] PlayerData* GetPlayerData(CarId carId);
    [[nodiscard]] CarTable& CarList() { return playerDataList; }
    /// The first garage car, in id order, unlocking at that level: 1 when it cannot be bought yet, else 0;
    /// -1 when none unlocks there.
    [[nodiscard]] std::int32_t IsCarLocked(std::int32_t level) const;
    /// That car's id, or None.
    [[nodiscard]] CarId GetCarLockedId(std::int32_t level) const;

    // Experience.
    [[nodiscard]] std::int32_t Level() const { return playerLevel; }
    void SetLevel(std::int32_t level) { playerLevel = level; MarkAllShown(); }
    [[nodiscard]] std::int32_t Experience() const { return playerExperiencePoints; }
    void SetExperience(std::int32_t points) { playerExperiencePoints = points; MarkAllShown(); }
    [[nodiscard]] std::int32_t NextExperienceLevelThreshold() const { return nextLevelExperienceThreshold; }
    /// Experience over the threshold; 0 while there is no threshold.
    [[nodiscard]] float CurrentExperiencePerc() const;
    /// The experience needed to leave that level: 5000 at level 1, then 10000 rising by 2000 a level.
    [[nodiscard]] std::int32_t GetExperienceThresholdByLevel(std::int32_t level) const;
    /// Whether the run's points, times the race's experience multiplier, reach the threshold.
    [[nodiscard]] bool WillRankUpAfterUpdate(std::int32_t points) const;
    /// Adds points (already multiplied) and takes at most one level; the surplus stays. Writes nothing.
    void UpdateExperiencePoints(std::int32_t points, bool canCheckForLevelPassedPopup);

    // Earnings and what the screens have shown of them.
    /// What one grant changed: the record before it and what it added.
    struct Grant {
        float coinsBefore = 0.0f;
        std::int32_t levelBefore = 1;
        std::int32_t experienceBefore = 0;
        std::int32_t coins = 0;
        std::int32_t experience = 0;
    };
    /// Credits coins and experience (already multiplied; every level it completes is taken, no popup opens)
    /// and saves at once, so that no way of quitting loses them. The screens animate it afterwards.
    void GrantEarnings(std::int32_t coinsEarned, std::int32_t experienceEarned);
    [[nodiscard]] const Grant& LastGrant() const { return lastGrant; }
    /// The level and experience the level bar shows: the record's, but for granted experience the bar has
    /// not filled in yet.
    [[nodiscard]] std::int32_t ShownLevel() const { return shownLevel; }
    [[nodiscard]] std::int32_t ShownExperience() const { return shownExperience; }
    [[nodiscard]] std::int32_t ShownLevelThreshold() const { return GetExperienceThresholdByLevel(shownLevel); }
    /// Moves what is shown on by up to the points, never past the record and by at most one level (a
    /// surplus stays for the next call); true when a level was completed.
    bool ShowExperience(std::int32_t points);
    /// Shows the record as it is: nothing granted is left to show.
    void MarkAllShown();

    // Currencies. Amounts have no lower bound: callers check CanAfford first.
    [[nodiscard]] float Coins() const { return coins; }
    void SetCoins(float value) { coins = value; }
    [[nodiscard]] std::int32_t Diamonds() const { return diamonds; }
    void SetDiamonds(std::int32_t value) { diamonds = value; }
    [[nodiscard]] std::int32_t ExtraSpin() const { return extraSpin; }
    void SetExtraSpin(std::int32_t value) { extraSpin = value; }
    /// False for a value that is neither currency.
    [[nodiscard]] bool CanAfford(CurrencyType currency, float cost) const;
    /// Charges the cost (diamonds: the cost truncated) and opens the buy popup when asked. Does not save.
    void BuyItem(CurrencyType currency, float cost, bool showPopup, std::string_view title,
                 std::string_view description, UIBuyFeedbackPopupTypes::ItemBought itemKind, std::string_view itemName);
    /// Adds the value (diamonds: truncated), then saves.
    void IncrementCurrency(CurrencyType currency, float value);

    // Best distances and scores, of the current environment unless an environment number is given; an
    // environment outside Europe to Asia reads 0. None of them saves.
    [[nodiscard]] std::int32_t GetBestMeters() const;
    [[nodiscard]] std::int32_t GetBestMeters(std::int32_t environment) const;
    [[nodiscard]] std::int32_t GetPrevBestMeters() const;
    [[nodiscard]] std::int32_t GetBestScore() const;
    [[nodiscard]] std::int32_t GetBestScore(std::int32_t environment) const;
    /// A new best moves the old one to the previous best.
    void SetBestMeters(std::int32_t meters);
    void SetBestScore(std::int32_t score);
    /// All best values to 0, in memory.
    void Reset();

    // Locations, by location index; an index outside 0 to 3 counts as locked and costs 0.
    [[nodiscard]] bool IsParkingLotLocked(std::int32_t index) const;
    [[nodiscard]] std::vector<std::int32_t> GetParkingLotLocked() const;
    [[nodiscard]] std::int32_t GetParkingLotCost(std::int32_t index) const;
    /// The first location unlocking at that level: its lock (0 or 1); -1 when none unlocks there.
    [[nodiscard]] std::int32_t IsParkingLotLockedByLevel(std::int32_t level) const;
    /// The lock of the race's current environment.
    [[nodiscard]] bool IsParkingLotLockedEnv() const;
    /// Opens the location; the lock is written by the next SaveCars.
    void UnlockParkingLot(std::int32_t index);

    // Selections; each save writes its keys at once, without a flush.
    [[nodiscard]] std::int32_t SelectedGarageCategory() const { return garageCategorySelection; }
    void SetSelectedGarageCategory(std::int32_t category) { garageCategorySelection = category; }
    [[nodiscard]] std::array<std::int32_t, kSelectedCarsCount>& SelectedGarageCars() { return garageCarSelection; }
    [[nodiscard]] std::int32_t SelectedSpecialCar() const { return specialCarsSelection; }
    void SetSelectedSpecialCar(std::int32_t index) { specialCarsSelection = index; }
    void LoadGarageSelection();
    void SaveGarageSelection(std::int32_t category, const std::array<std::int32_t, kSelectedCarsCount>& cars);
    void LoadSpecialCarSelection();
    void SaveSpecialCarSelection(std::int32_t index);

    // First-time flags.
    [[nodiscard]] bool FirstTimePlaying() const { return firstTimePlaying; }
    void SetFirstTimePlaying(bool value) { firstTimePlaying = value; }
    [[nodiscard]] bool FirstTimeFuelFinished() const { return firstTimeFuelFinished; }
    void SaveFirstTimePlayed();
    void SaveFirstTimeFuelFinished();

    [[nodiscard]] bool AlternativeSlipstreamModeActive() const { return alternativeSlipstreamModeActive; }
    /// UTC ticks of the last trusted date the record saw.
    [[nodiscard]] std::int64_t LastValidDate() const { return lastValidDate; }

private:
    /// Finds the object tagged "GameplayManagers" while the link is empty.
    void SetupManagers();
    void SendToGameplayManagers(std::string_view message);
    void LoadCars();
    void LoadParkingLots();
    /// Moves lastValidDate to the trusted clock's date, when a trusted clock exists.
    void MoveLastValidDateToNow();
    void StoreLevelOnSocialBackEnd();
    void ShowLevelPassedPopup();
    /// Environment number of the race's current location.
    [[nodiscard]] std::int32_t CurrentEnvironment() const;
    [[nodiscard]] static bool IsEnvironment(std::int32_t environment);

    bool alternativeSlipstreamModeActive = true;
    engine::Handle<engine::Object> gameplayManagers;  // the object tagged "GameplayManagers"
    std::int64_t lastValidDate = 0;                   // UTC ticks
    CarTable playerDataList;
    bool firstTimePlaying = true;
    bool firstTimeFuelFinished = true;
    std::int32_t startPlayerLevel = 1;
    std::int32_t playerLevel = 1;
    std::int32_t playerExperiencePoints = 0;
    std::int32_t nextLevelExperienceThreshold = 0;
    std::array<std::int32_t, kEnvironmentsCount> prevBestMeters{};
    std::array<std::int32_t, kEnvironmentsCount> bestMeters{};
    std::array<std::int32_t, kEnvironmentsCount> bestScore{};
    float coins = 0.0f;
    std::int32_t diamonds = 0;
    std::int32_t extraSpin = 0;
    std::array<std::int32_t, kLocationsCount> parkingLotLocked{0, 1, 1, 1};  // 1 locked
    std::array<std::int32_t, kSelectedCarsCount> garageCarSelection{};
    std::int32_t garageCategorySelection = 0;
    std::int32_t specialCarsSelection = 0;
    std::array<float, kLocationsCount> parkingLotCost{0.0f, 0.0f, 50.0f, 150.0f};
    std::int32_t firstXPThreshold = 5000;
    std::int32_t baseXPThreshold = 10000;
    std::int32_t deltaXPThreshold = 2000;
    std::int32_t shownLevel = 1;
    std::int32_t shownExperience = 0;
    Grant lastGrant;

    static std::unique_ptr<PlayerPersistentData> instance;
};
