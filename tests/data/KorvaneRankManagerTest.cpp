#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneRankManager.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using gamedata::CarId;
using Unlockable = KorvaneRankManager::Unlockable;
using UnlockableType = KorvaneRankManager::UnlockableType;

engine::Sprite Named(std::string name) {
    return engine::Sprite(nullptr, engine::Rect{}, {0.5f, 0.5f}, 100.0f, std::move(name));
}

std::vector<engine::Sprite> Sprites(const std::string& stem, int count) {
    std::vector<engine::Sprite> sprites;
    for (int i = 0; i < count; ++i) {
        sprites.push_back(Named(stem + std::to_string(i)));
    }
    return sprites;
}

// The test game data: locations unlock at 0, 5, 10 and 15 (1 to 3 locked), the third car of each location
// at 5 (europe), 15 (american), 25 (oriental) and 35 (muscle), the fire truck, saucer and plane at 5, 10, 15.
class KorvaneRankManagerTest : public SavedStateFixture {
protected:
    KorvaneRankManager& Manager() {
        StartLoader(GameData());
        PlayerPersistentData::Instance().Load();
        auto& rank = world.CreateObject("RankManager").AddComponent<KorvaneRankManager>();
        rank.tierSprites = Sprites("tier", 4);
        rank.carSprites = Sprites("car", 4);
        rank.specialVehiclesSprites = Sprites("vehicle", 5);
        return rank;
    }

    using Entry = std::tuple<UnlockableType, std::int32_t, CarId, std::int32_t, std::string>;

    // Entries of equal level may come in any order: compare them sorted.
    static std::vector<Entry> Sorted(const std::vector<Unlockable>& items) {
        std::vector<Entry> entries;
        for (const Unlockable& item : items) {
            entries.emplace_back(item.category, item.rankLevel, item.carId, item.tierIndex, item.sprite.Name());
        }
        std::sort(entries.begin(), entries.end());
        return entries;
    }
};

TEST_F(KorvaneRankManagerTest, RankIsTheLevelPlusTheShareOfItRoundedToTwoDecimals) {
    Manager();
    struct Case {
        std::int32_t level, points;
        float rank;
    };
    const Case cases[] = {
        {1, 0, 1.0f},      // nothing earned yet
        {3, 5000, 3.42f},  // 3.41666
        {2, 1250, 2.12f},  // 2.125: a half goes to the even neighbour
        {2, 1350, 2.13f},  // 2.135 is 2.13499 in single precision
        {4, 13999, 5.0f},  // 4.99993
    };
    for (const Case& c : cases) {
        PlayerPersistentData::ResetInstance();
        EncryptedPlayerPrefs::SetInt("pl", c.level);
        EncryptedPlayerPrefs::SetInt("pep", c.points);
        PlayerPersistentData::Instance().Load();
        EXPECT_FLOAT_EQ(KorvaneRankManager::Instance()->CurrentRank(), c.rank) << c.level << " " << c.points;
    }
}

TEST_F(KorvaneRankManagerTest, ExperienceCarriesOverOneLevelPerGain) {
    const KorvaneRankManager& rank = Manager();
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    struct Step {
        std::int32_t points;
        std::int32_t level, experience, threshold;
        float rank;
    };
    const Step steps[] = {
        {4000, 1, 4000, 5000, 1.8f},     {9000, 2, 8000, 10000, 2.8f},  // 13000 of 5000: the surplus stays
        {40000, 3, 38000, 12000, 6.17f},  // one level per call, even past the next threshold
        {0, 4, 26000, 14000, 5.86f},      // the next call takes the next step
        {0, 5, 12000, 16000, 5.75f},     {0, 5, 12000, 16000, 5.75f},
    };
    for (const Step& step : steps) {
        player.UpdateExperiencePoints(step.points, false);
        EXPECT_EQ(player.Level(), step.level);
        EXPECT_EQ(player.Experience(), step.experience);
        EXPECT_EQ(player.NextExperienceLevelThreshold(), step.threshold);
        EXPECT_FLOAT_EQ(rank.CurrentRank(), step.rank) << step.level;
    }
}

TEST_F(KorvaneRankManagerTest, UnlockablesListLockedLocationsThirdCarsAndSpecialVehiclesByLevel) {
    KorvaneRankManager& rank = Manager();
    const std::vector<Unlockable>& items = rank.UnlockableItems();
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end(),
                               [](const Unlockable& a, const Unlockable& b) { return a.rankLevel < b.rankLevel; }));
    const std::vector<Entry> expected = {
        {UnlockableType::Tier, 5, CarId::None, 1, "tier1"},
        {UnlockableType::Tier, 10, CarId::None, 2, "tier2"},
        {UnlockableType::Tier, 15, CarId::None, 3, "tier3"},
        {UnlockableType::Car, 5, CarId::Car_3_europe, 0, "car0"},
        {UnlockableType::Car, 15, CarId::Car_3_american, 0, "car3"},  // the fourth car listed (USA)
        {UnlockableType::Car, 25, CarId::Car_3_oriental, 0, "car1"},
        {UnlockableType::Car, 35, CarId::Car_3_muscle, 0, "car2"},  // New York's
        {UnlockableType::SpecialVehicle, 5, CarId::Firetruck, 0, "vehicle2"},
        {UnlockableType::SpecialVehicle, 10, CarId::Ufo, 0, "vehicle3"},
        {UnlockableType::SpecialVehicle, 15, CarId::Plane, 0, "vehicle4"},
    };
    EXPECT_EQ(Sorted(items), expected);
    EXPECT_EQ(Sorted(rank.UnlockableItems()), expected);  // rebuilt, not doubled
}

TEST_F(KorvaneRankManagerTest, WhatThePlayerObtainedLeavesTheUnlockables) {
    KorvaneRankManager& rank = Manager();
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    player.UnlockParkingLot(2);
    player.GetPlayerData(CarId::Car_3_oriental)->BuyCar();
    UnlockingManager::Instance().BuySpecialCar(CarId::Ufo);
    rank.tierSprites.clear();  // fewer pictures than entries: the entries stay, without a picture

    const std::vector<Entry> expected = {
        {UnlockableType::Tier, 5, CarId::None, 1, ""},
        {UnlockableType::Tier, 15, CarId::None, 3, ""},
        {UnlockableType::Car, 5, CarId::Car_3_europe, 0, "car0"},
        {UnlockableType::Car, 15, CarId::Car_3_american, 0, "car2"},  // the positions close up
        {UnlockableType::Car, 35, CarId::Car_3_muscle, 0, "car1"},
        {UnlockableType::SpecialVehicle, 5, CarId::Firetruck, 0, "vehicle2"},
        {UnlockableType::SpecialVehicle, 15, CarId::Plane, 0, "vehicle4"},
    };
    EXPECT_EQ(Sorted(rank.UnlockableItems()), expected);
}

}  // namespace

// Entries of one level keep the order they are listed in (locations, then cars, then special vehicles): the
// level-up caption and the rank strip take the first one.
TEST_F(KorvaneRankManagerTest, EntriesOfOneLevelKeepTheirListingOrder) {
    KorvaneRankManager& rank = Manager();
    for (int read = 0; read < 3; ++read) {
        std::vector<UnlockableType> atFive;
        for (const Unlockable& item : rank.UnlockableItems()) {
            if (item.rankLevel == 5) {
                atFive.push_back(item.category);
            }
        }
        EXPECT_EQ(atFive, (std::vector<UnlockableType>{UnlockableType::Tier, UnlockableType::Car,
                                                        UnlockableType::SpecialVehicle}));
    }
}
