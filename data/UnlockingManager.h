#pragma once

#include "faces/GameDataTypes.h"
#include "faces/TruckBehaviourTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The state of the five special vehicles (bigfoot, tank, fire truck, flying saucer, plane): locked or not,
// for sale or not, upgrade level, prices and the player level that makes each available, plus the counter
// that makes the truck carrying a newly bought vehicle appear in the next runs. A plain object created on
// first access; its values come from the game data, its state is loaded and saved with the player's record.
// Vehicles are addressed by car id, by the truck's transform type or by list index 0 to 4, in that order.
class UnlockingManager final {
public:
    using CarId = gamedata::CarId;
    using CurrencyType = gamedata::CurrencyType;
    using TrasformType = TruckBehaviourTypes::TrasformType;

    static constexpr std::int32_t kSpecialCarsNumber = 5;

    struct SpecialCarData {
        CarId type = CarId::None;
        std::int32_t startLocked = 0;
        bool locked = false;
        bool canBeBought = false;
        std::int32_t cost = 0;
        std::int32_t alternativeCost = 0;
        CurrencyType currency = CurrencyType::SecondCurrency;          // always diamonds
        CurrencyType alternativeCurrency = CurrencyType::FirstCurrency;  // always coins
        std::int32_t level = 0;                                          // upgrade level
        std::int32_t unlockAtLevel = 0;
    };

    /// Created on first access, which reads the game data (forcing its load).
    [[nodiscard]] static UnlockingManager& Instance();
    /// Drops the instance; the next access creates a fresh one from the game data and the store. For tests.
    static void ResetInstance();

    UnlockingManager();
    UnlockingManager(const UnlockingManager&) = delete;
    UnlockingManager& operator=(const UnlockingManager&) = delete;

    // Saved state (with the player's record).
    /// Builds the five records from the game data and the store.
    void Load();
    /// Writes each record's three keys, without a flush.
    void Save();

    // Purchases.
    /// Puts the vehicle on sale; nothing else.
    void UnlockSpecialCar(CarId carId);
    /// Takes it off sale and unlocks it, remembers it as the last one bought and makes its truck appear in the
    /// next runs (the counter is written at once, the records only by the next Save). Not a special vehicle:
    /// nothing changes.
    void BuySpecialCar(CarId carId);
    void UpgradeSpecialCarLevel(CarId carId);

    // Queries.
    /// Null for a car that is not a special vehicle, or before Load.
    [[nodiscard]] SpecialCarData* GetSpecialCarData(CarId carId);
    [[nodiscard]] SpecialCarData* GetSpecialCarData(TrasformType type);
    /// True for a car that is not a special vehicle.
    [[nodiscard]] bool IsCarLocked(CarId carId) const;
    [[nodiscard]] bool IsCarLocked(TrasformType type) const;
    /// The first vehicle unlocking at that player level: 1 locked, 0 not; -1 when none unlocks there.
    [[nodiscard]] std::int32_t IsCarLocked(std::int32_t unlockLevel) const;
    /// The first locked vehicle whose unlock level the player has reached; None when there is none.
    [[nodiscard]] TrasformType GetUnlockedVehicleByXP() const;
    /// Counts one appearance of the last bought vehicle's truck down: true while appearances were left.
    bool ForceSpawnSpecialVehicleCounter();

    [[nodiscard]] CarId LastSpecialVehicleUnlocked() const { return lastSpecialVechileUnlocked; }
    void SetLastSpecialVehicleUnlocked(CarId carId) { lastSpecialVechileUnlocked = carId; }
    [[nodiscard]] const std::vector<SpecialCarData>& SpecialCars() const { return specialCarsDataList; }
    [[nodiscard]] static std::int32_t SpecialCarsNumber() { return kSpecialCarsNumber; }

    // Conversions: index i is Bigfoot, Tank, Firetruck, Ufo, Plane; anything else None.
    [[nodiscard]] static TrasformType FromCarIdToTrasformType(CarId carId);
    [[nodiscard]] static CarId FromTrasformTypeToCarId(TrasformType type);

private:
    /// The list index of a special vehicle, or -1.
    [[nodiscard]] static std::int32_t IndexOf(CarId carId);
    void CopyGameData();

    std::array<std::int32_t, kSpecialCarsNumber> startLocked{0, 0, 0, 1, 1};
    std::array<std::int32_t, kSpecialCarsNumber> specialCarsCost{0, 50, 100, 150, 200};
    std::array<std::int32_t, kSpecialCarsNumber> alternativeCosts{-1, -1, -1, -1, -1};  // game data's own default
    std::array<std::int32_t, kSpecialCarsNumber> specialCarsXPLevels{0, 0, 0, 0, 0};
    std::vector<SpecialCarData> specialCarsDataList;  // empty until Load
    CarId lastSpecialVechileUnlocked = CarId::None;   // bought last in this run
    std::int32_t forceSpawnMaxTimes = 0;
    std::int32_t forceSpecialVehicleCounter = 0;  // forced appearances left; below 0 when none
    std::string forceSpecialVehicleCounterId = "fsv_c";

    static std::unique_ptr<UnlockingManager> instance;
};
