#pragma once

#include "data/PlayerPersistentData.h"

#include "faces/GameDataTypes.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string_view>

// Every price the game computes rather than reads: car and special-vehicle upgrades, the boosters, the
// continue offer and the missions' cost and experience, all scaled by the coins and experience a typical run
// earns ("avg_coins_per_run", "avg_xp_per_run"). One scene component, kept across scene loads; the two
// averages are fixed when it wakes. All arithmetic is 32-bit, floats single precision, with truncation.
class KorvaneEconomy final : public engine::Component {
public:
    using CarId = gamedata::CarId;
    using BoosterType = gamedata::BoosterType;
    using SaveMeButtonType = gamedata::SaveMeButtonType;

    // After the configuration loader, before the boosters and the missions catalogue build their prices.
    static constexpr int kWakeOrder = -900;

    /// A mission's price and reward, returned by value.
    struct MissionEconomyData {
        std::int32_t cost = 0;  // coins
        std::int32_t rewardXP = 0;
    };

    /// The component that woke last and still exists, or null.
    [[nodiscard]] static KorvaneEconomy* Instance() { return instance.Get(); }

    void Awake() override;
    void OnDestroy() override;

    // Prices.
    /// Coins for the next upgrade of a statistic: "acceleration", "maxSpeed", "resistance" or "turboSpeed".
    [[nodiscard]] std::int32_t GetCarUpgradeCost(const PlayerPersistentData::PlayerData& carData,
                                                 std::string_view stat) const;
    /// The price of reaching that upgrade level.
    [[nodiscard]] std::int32_t GetSpecialVehicleUpgradePrice(CarId carId, std::int32_t level) const;
    [[nodiscard]] float GetBoostPrice(BoosterType boosterType) const;
    /// Coins of that continue offer.
    [[nodiscard]] std::int32_t GetSaveMeCost(SaveMeButtonType buttonType) const;
    /// For the mission after `index` passed missions.
    [[nodiscard]] MissionEconomyData GetMissionData(std::int32_t index) const;

    [[nodiscard]] std::int32_t AvgCoinsForRun() const { return avgCoinsForRun; }
    [[nodiscard]] std::int32_t AvgXPForRun() const { return avgXPForRun; }

private:
    std::int32_t avgCoinsForRun = 0;
    std::int32_t avgXPForRun = 0;

    static inline engine::Handle<KorvaneEconomy> instance;
};
