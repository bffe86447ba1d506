#pragma once

#include "data/PlayerExternalData.h"

#include "faces/GameDataTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace data::detail {
class GameDataParser;
class GeneralSectionParser;
}

// Every tunable value of the game-data document ("config.xml"), as the configuration loader holds them, and
// the typed getters the game reads them with. Fields start at the values the game uses when the document
// lacks a section; only the document parser writes them. A keyed look-up of a key the document never gave
// logs one warning and answers a neutral value (0, an empty list, a default record) instead of failing.
class KorvaneGameData {
public:
    // KorvaneDataLoader::CarsUpgradesMultipliers.
    struct CarsUpgradesMultipliers {
        float acceleration_mult = 0.0f;
        float maxSpeed_mult = 0.0f;
        float resistance_mult = 0.0f;
        float turbo_speed_mult = 0.0f;
    };

    template <class T>
    using Table = std::map<std::string, T, std::less<>>;

    // Cars and shops.
    [[nodiscard]] const PlayerExternalData& GetPlayerData(gamedata::CarId carId) const;
    [[nodiscard]] CarsUpgradesMultipliers GetCarUpgradeMultiplierData(std::string_view carId) const;
    /// 0 for a car without a discount.
    [[nodiscard]] float GetCarsUpgradesDiscount(std::string_view carId) const;
    /// Money: the coins shop, Diamonds: the diamonds shop, any other type: the fuel shop.
    [[nodiscard]] const std::vector<gamedata::ShopPack>& GetShopData(gamedata::ShopPopupTypes type) const;
    /// True for a type that is none of the three shops.
    [[nodiscard]] bool GetShowShopPerc(gamedata::ShopPopupTypes type) const;
    [[nodiscard]] const gamedata::ShopOffers& GetOffersData(gamedata::ShopPopupTypes type) const;
    [[nodiscard]] bool IsInappPriceAvailable(std::string_view productId) const;
    /// 0 when the product has no price.
    [[nodiscard]] float GetInappPriceInDollars(std::string_view productId) const;
    /// The configured value of the booster (a price or a multiplier of the average coins per run).
    [[nodiscard]] float GetBoostPrice(gamedata::BoosterType type) const;

    // Special vehicles; the lists hold one entry per vehicle in document order (Bigfoot, Tank, Firetruck, Ufo,
    // Plane).
    [[nodiscard]] float GetSpecialCarData(std::string_view key) const;
    [[nodiscard]] std::vector<std::int32_t> GetSpecialCarsLockData() const { return specialCarsLock; }
    [[nodiscard]] std::vector<std::int32_t> GetSpecialCarsXPLevelsData() const { return specialCarsXPLevels; }
    [[nodiscard]] std::vector<std::int32_t> GetSpecialCarsPriceData() const { return specialCarsPrice; }
    [[nodiscard]] std::vector<std::int32_t> GetAlternativeSpecialCarsPriceData() const {
        return alternativeSpecialCarsPrice;
    }
    [[nodiscard]] std::vector<float> GetSpecialCarsUpgradeData() const { return specialCarsUpgrade; }

    // Continue offer, wheel, daily bonus.
    /// {multiplier, upgrade, seconds} of the button.
    [[nodiscard]] std::array<float, 3> GetSaveMeData(gamedata::SaveMeButtonType type) const;
    [[nodiscard]] float GetSaveMeDuration() const { return saveMeDuration; }
    [[nodiscard]] const std::vector<float>& GetSaveMeCost() const { return saveMeCost; }
    /// The prizes of "cheap", "medium" or "rich".
    [[nodiscard]] const std::vector<gamedata::WheelItem>& GetWheelData(std::string_view level) const;
    [[nodiscard]] float GetWheelDataPercentage(int level) const;
    [[nodiscard]] std::int32_t GetWheelDataQuantities(int level) const;
    /// {quantity, diamond cost} of an extra spin.
    [[nodiscard]] std::array<std::int32_t, 2> GetExtraSpinData() const { return {extraSpinQuantity, extraSpinCost}; }
    [[nodiscard]] float GetNearMissPercentage() const { return nearMissPercentage; }
    [[nodiscard]] const gamedata::DailyBonusData& GetBonusDataById(std::int32_t bonusId) const;
    [[nodiscard]] std::int32_t GetActiveDailyBonusesNumber() const {
        return static_cast<std::int32_t>(dailyBonuses.size());
    }
    [[nodiscard]] const std::vector<gamedata::DailyBonusData>& GetDailyBonusMisteryReward() const {
        return dailyBonusMisteryReward;
    }
    [[nodiscard]] std::int32_t GetRecoverStreakCost() const { return recoverStreakCost; }

    // Missions, ranks and level bonuses: the default applies only when the whole element is absent.
    [[nodiscard]] float GetMissionsModificationsData(std::string_view key, float defaultValue) const;
    [[nodiscard]] float GetMissionsRewardData(std::string_view key, float defaultValue) const;
    [[nodiscard]] float GetConsumableBonusesData(std::string_view key, float defaultValue) const;
    [[nodiscard]] std::int32_t GetSkipPopupData(std::string_view key, std::int32_t defaultValue) const;
    [[nodiscard]] std::int32_t GetLevelUpRewardData(std::string_view key, std::int32_t defaultValue) const;
    [[nodiscard]] std::int32_t GetLevelBonusCount() const { return static_cast<std::int32_t>(levelBonuses.size()); }
    [[nodiscard]] const gamedata::ConsumableBonus& GetLevelBonus(int index) const;
    /// The configured alternative for the level, else an OnlyDiamonds bonus of the level-up diamonds.
    [[nodiscard]] gamedata::ConsumableBonus GetLevelBonusAlternative(std::int32_t level) const;
    [[nodiscard]] std::int32_t GetMissionsXpData() const { return missionsXp; }
    [[nodiscard]] std::int32_t GetMissionsCostData() const { return missionsCost; }
    [[nodiscard]] std::int32_t GetWeeklyChallengeReward() const { return weeklyChallengeReward; }

    // Vehicles and the road.
    [[nodiscard]] const gamedata::PlayerPhysicParameters& GetPlayerPhysicData(std::string_view tag) const;
    [[nodiscard]] const gamedata::OpponentPhysicParameters& GetOpponentPhysicData(std::string_view tag) const;
    /// The share of speed kept after a hit: 1 - speedReductionPerHit, clamped to 0..1.
    [[nodiscard]] float GetPlayerSpeedReductionPerHit() const;
    [[nodiscard]] float GetSlipstreamData(std::string_view key) const;
    [[nodiscard]] bool HasSlipstreamData(std::string_view key) const { return slipstreamData.contains(key); }
    [[nodiscard]] bool SlipstreamAdvancedDataValid() const { return slipstreamAdvancedValid; }
    /// "acceleration_list" for exactly that name, "deltaSpeed_list" for any other.
    [[nodiscard]] const std::vector<float>& GetSlipstreamAdvancedData(std::string_view name) const;
    /// type "init", "limit" or "increment" of the traffic table "data"; -1 for any other type.
    [[nodiscard]] float GetTrafficData(std::string_view type, std::string_view key) const;
    [[nodiscard]] float GetPowerUpsData(std::string_view pickUp, std::string_view key) const;
    [[nodiscard]] float GetRoadworksData(std::string_view key) const;
    [[nodiscard]] float GetCentralMudData(std::string_view key) const;
    /// {min spawn distance, max spawn distance, percentage} of the police wave.
    [[nodiscard]] std::array<float, 3> GetPoliceData(std::string_view tag) const;
    /// {min spawn distance, max spawn distance} of the helicopter.
    [[nodiscard]] std::array<float, 2> GetHelicopterData(std::string_view tag) const;
    /// {coins per interval, interval seconds} under the helicopter's cone.
    [[nodiscard]] std::array<float, 2> GetHelicopterData() const { return helicopterCone; }
    [[nodiscard]] float GetPoliceSpawnPercentage() const { return policeSpawnPercentage; }
    [[nodiscard]] std::int32_t GetEnemiesMinDistanceFromCheckpoint() const { return enemiesMinDistanceFromCheckpoint; }
    [[nodiscard]] float GetCheckpointData(std::string_view key) const;
    [[nodiscard]] std::int32_t GetCheckpointDistance() const { return checkpointDistance; }
    [[nodiscard]] const std::vector<float>& GetCheckpointTimes() const { return checkpointTimes; }
    [[nodiscard]] float GetTurboDuration() const { return turboDuration; }
    [[nodiscard]] float GetSlipStreamFromTruckDuration() const { return slipstreamEffectDuration; }
    [[nodiscard]] float GetCollisionProtectionTime() const { return protectFromCollisionTime; }
    [[nodiscard]] float GetPercentageForceSpecialVehicle() const { return percentageForceSpecialVehicle; }
    /// {base, step, exponent} of the slipstream coin reward.
    [[nodiscard]] std::array<float, 3> GetSlipstreamRewardData() const { return slipstreamReward; }
    /// {normal car, special vehicle} coins for crashing an opponent.
    [[nodiscard]] std::array<std::int32_t, 2> GetCrashData() const { return opponentCrash; }
    /// {active, enter speed, exit speed} of each special camera view.
    [[nodiscard]] const std::array<float, 3>& GetSlideshowData() const { return slideshowData; }
    [[nodiscard]] const std::array<float, 3>& GetTurboCameraData() const { return turboCameraData; }
    [[nodiscard]] const std::array<float, 3>& GetFinalCameraData() const { return finalCameraData; }

    // Economy, fuel and locations.
    [[nodiscard]] std::int32_t GetAvgCoinsForRun() const { return avgCoinsForRun; }
    [[nodiscard]] std::int32_t GetAvgXPForRun() const { return avgXPForRun; }
    [[nodiscard]] std::int32_t GetInitialDiamonds() const { return initialDiamonds; }
    [[nodiscard]] std::int32_t GetInitialCoins() const { return initialCoins; }
    [[nodiscard]] std::int32_t GetFuelVisibleInBar() const { return fuelVisibleInBar; }
    [[nodiscard]] float GetFuelFreezeTime() const { return fuelFreezeDuration; }
    [[nodiscard]] float GetFuelFreezeNotificationTime() const { return fuelFreezeNotificationTime; }
    [[nodiscard]] float GetFuelSingleRefillTime() const { return fuelSingleRefillTime; }
    [[nodiscard]] std::int32_t GetFirstFuelGift() const { return firstFuelGift; }
    [[nodiscard]] bool GetFirstFuelGiftEnabled() const { return firstFuelGiftEnabled == 1; }
    [[nodiscard]] std::int32_t GetTiersCount() const { return tiersCount; }
    [[nodiscard]] const std::vector<float>& GetTiersPrices() const { return tiersPrice; }
    [[nodiscard]] const std::vector<float>& GetTiersPlayerLevelThreshold() const { return tiersXPThreshold; }
    [[nodiscard]] const std::vector<float>& GetTiersBuyFor() const { return tiersBuyFor; }
    [[nodiscard]] const std::vector<gamedata::CurrencyType>& GetTiersCurrencies() const { return tiersCurrencies; }
    [[nodiscard]] const std::vector<bool>& GetTiersComingSoon() const { return tiersComingSoon; }
    [[nodiscard]] std::int32_t GetMaxPlayerLevel() const { return maxPlayerLevel; }

    // Screens, social and advertising.
    [[nodiscard]] bool GetFpsIsEnabled() const { return fpsIsEnabled; }
    [[nodiscard]] std::int32_t GetNumScoresOffgameRanks() const { return numScoresOffgameRanks; }
    [[nodiscard]] std::int32_t GetNumScoresIngameRanks() const { return numScoresIngameRanks; }
    [[nodiscard]] std::int32_t GetTimeToWaitToShowTrucksAdvise() const { return timeToWaitToShowTrucksAdvise; }
    [[nodiscard]] std::int32_t GetTimeToWaitToShowReachRankAdvise() const { return timeToWaitToShowReachRank; }
    [[nodiscard]] std::int32_t GetInappRemoveAdsAdviseFreq() const { return inappRemoveAdsAdviseFreq; }
    /// {frequency, maximum per session} of the store popup.
    [[nodiscard]] std::array<std::int32_t, 2> GetPopupStoreData() const {
        return {popupStoreFrequency, popupStoreMaxForSession};
    }
    [[nodiscard]] const std::string& GetFacebookPageLink() const { return facebookPageLink; }
    [[nodiscard]] const std::vector<float>& GetFacebookReward() const { return facebookLoginReward; }
    [[nodiscard]] std::int32_t GetFacebookRewardAppearAfter() const { return facebookLoginRewardAfter; }
    [[nodiscard]] const std::vector<gamedata::CurrencyType>& GetFacebookRewardCurrency() const {
        return facebookPageCurrency;
    }
    [[nodiscard]] std::int32_t GetFacebookDiamondsForInvite() const { return facebookDiamondsForInvite; }
    /// {initial counter, delta counter, maximum times shown} of the log-in prompt.
    [[nodiscard]] std::array<std::int32_t, 3> GetFacebookPopupData() const;
    [[nodiscard]] float GetFacebookLoggedPopupData(std::string_view key) const;
    [[nodiscard]] std::int32_t GetDaysResetGifts() const { return resetGiftAfterDays; }
    [[nodiscard]] std::int32_t GetMaxGifts() const { return maxGifts; }
    [[nodiscard]] std::int32_t GetDaysResetInvites() const { return resetInvitesAfterDays; }
    [[nodiscard]] std::int32_t GetMaxInvites() const { return maxInvites; }
    [[nodiscard]] std::int32_t GetInviteDiamondsReward() const { return diamondsReward; }
    [[nodiscard]] float GetFBAdviseDuration() const { return fbAdviseDuration; }
    [[nodiscard]] bool GetChartboostEnabled() const { return chartboostEnabled; }
    [[nodiscard]] std::int32_t GetChartboostLimitPerDay() const { return chartboostLimitPerDay; }
    [[nodiscard]] std::int32_t GetAndroidFlurryAdsPriority() const { return androidFlurryAdsPriority; }
    [[nodiscard]] std::int32_t GetAndroidAdcolonyPriority() const { return androidAdcolonyPriority; }

private:
    friend class data::detail::GameDataParser;
    friend class data::detail::GeneralSectionParser;

    struct TrafficTable {
        std::optional<Table<float>> initialValues;
        std::optional<Table<float>> limitValues;
        std::optional<Table<float>> increments;
    };

    // Cars and shops (fixed tables: every occurrence adds to them).
    std::map<gamedata::CarId, PlayerExternalData> carsData;
    Table<CarsUpgradesMultipliers> carsUpgradesMultipliers;
    Table<float> carsUpgradesDiscount;
    std::vector<gamedata::ShopPack> coinsShop, diamondsShop, fuelShop;
    bool coinsShopShowPerc = true, diamondsShopShowPerc = true, fuelShopShowPerc = true;
    Table<float> inappPricesInDollars;
    std::map<gamedata::ShopPopupTypes, gamedata::ShopOffers> offersData;
    std::map<gamedata::BoosterType, float> boostValues;
    // Special vehicles.
    std::optional<Table<float>> specialCarGeneral;
    std::vector<std::int32_t> specialCarsLock, specialCarsXPLevels, specialCarsPrice, alternativeSpecialCarsPrice;
    std::vector<float> specialCarsUpgrade;
    // Continue offer, wheel, daily bonus.
    float saveMeDuration = 0.0f;
    std::vector<float> saveMeCost;
    std::map<gamedata::SaveMeButtonType, std::array<float, 3>> saveMeData;
    std::optional<std::array<std::vector<gamedata::WheelItem>, 3>> wheelData;  // by level, once "wheel" was read
    std::array<float, 3> wheelPercentages{};
    std::array<std::int32_t, 3> wheelQuantities{};
    std::int32_t extraSpinQuantity = 0, extraSpinCost = 0;
    float nearMissPercentage = 0.0f;
    std::vector<gamedata::DailyBonusData> dailyBonusMisteryReward;
    std::int32_t recoverStreakCost = 0;
    std::map<std::int32_t, gamedata::DailyBonusData> dailyBonuses;
    // Missions, ranks, level bonuses (tables that their element creates anew).
    std::optional<Table<float>> missionsModifications, missionsReward, consumableBonusesData;
    std::optional<Table<std::int32_t>> skipPopupData, levelUpRewardData;
    std::vector<gamedata::ConsumableBonus> levelBonuses;
    std::map<std::int32_t, gamedata::ConsumableBonus> levelBonusesAlternative;
    std::int32_t missionsXp = 0, missionsCost = 0, weeklyChallengeReward = 0;
    // Vehicles and the road.
    Table<gamedata::PlayerPhysicParameters> playerPhysicData;
    Table<gamedata::OpponentPhysicParameters> opponentPhysicData;
    float speedReductionPerHit = 0.5f;
    Table<float> slipstreamData;
    std::vector<float> slipstreamAccelerationList, slipstreamDeltaSpeedList;
    bool slipstreamAdvancedValid = false;
    std::optional<Table<TrafficTable>> trafficData;
    std::optional<Table<Table<float>>> powerUpsData;
    std::optional<Table<std::int32_t>> roadworksData, centralMudData;
    std::optional<Table<std::array<float, 3>>> policeData;
    std::optional<Table<std::array<float, 2>>> helicopterData;
    std::array<float, 2> helicopterCone{0.0f, 0.0f};
    float policeSpawnPercentage = 100.0f;
    std::int32_t enemiesMinDistanceFromCheckpoint = -1;
    std::optional<Table<float>> checkpointData;
    std::int32_t checkpointDistance = -1;
    std::vector<float> checkpointTimes;
    float turboDuration = 0.0f;
    float slipstreamEffectDuration = 0.0f;  // the boost after a truck's slipstream
    float protectFromCollisionTime = 1.0f;
    float percentageForceSpecialVehicle = 70.0f;
    std::array<float, 3> slipstreamReward{0.0f, 0.0f, 0.0f};
    std::array<std::int32_t, 2> opponentCrash{0, 0};
    std::array<float, 3> slideshowData{0.0f, 3.0f, 1.5f};
    std::array<float, 3> turboCameraData{0.0f, 3.0f, 1.5f};
    std::array<float, 3> finalCameraData{0.0f, 3.0f, 1.5f};
    // Economy, fuel and locations.
    std::int32_t avgCoinsForRun = 0, avgXPForRun = 0;
    std::int32_t initialDiamonds = 0, initialCoins = 0;
    std::int32_t fuelVisibleInBar = 6;
    float fuelFreezeDuration = 0.0f;  // hours
    float fuelFreezeNotificationTime = 0.0f;  // seconds before the end
    float fuelSingleRefillTime = 0.0f;  // minutes per unit
    std::int32_t firstFuelGift = 0, firstFuelGiftEnabled = 0;
    std::int32_t tiersCount = -1;
    std::vector<float> tiersPrice, tiersXPThreshold, tiersBuyFor;
    std::vector<gamedata::CurrencyType> tiersCurrencies;
    std::vector<bool> tiersComingSoon;
    std::int32_t maxPlayerLevel = -1;
    // Screens, social and advertising.
    bool fpsIsEnabled = false;
    std::int32_t numScoresOffgameRanks = 50, numScoresIngameRanks = 100;
    std::int32_t timeToWaitToShowTrucksAdvise = 3, timeToWaitToShowReachRank = 3;
    std::int32_t inappRemoveAdsAdviseFreq = 0;
    std::int32_t popupStoreFrequency = -1, popupStoreMaxForSession = -1;
    std::string facebookPageLink;
    std::vector<float> facebookLoginReward;
    std::int32_t facebookLoginRewardAfter = 2;
    std::vector<gamedata::CurrencyType> facebookPageCurrency;
    std::int32_t facebookInitialCounter = 1, facebookDeltaCounter = 1, facebookMaxTimesShown = 3;
    std::int32_t facebookDiamondsForInvite = 1;
    std::optional<Table<float>> facebookLoggedPopupData;
    std::int32_t resetGiftAfterDays = 1, maxGifts = 5;
    std::int32_t resetInvitesAfterDays = 1, maxInvites = 5, diamondsReward = 1;
    float fbAdviseDuration = 0.0f;
    bool chartboostEnabled = false;
    std::int32_t chartboostLimitPerDay = 0;
    std::int32_t androidFlurryAdsPriority = 0, androidAdcolonyPriority = 0;
};
