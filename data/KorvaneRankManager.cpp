/*
 * Builds the list of things the player has not unlocked yet and works out the rank as a fractional
 * level. UnlockableItems empties one member list, lets three helpers append locked locations, cars
 * and special vehicles from the player's record and the unlocking manager, then sorts it by level.
 * The helpers also refill the working lists, and the car helper uses the growing size of its own
 * list to pick pictures. The returned reference is to that same member list, so the next read
 * overwrites what an earlier caller still holds.
 */
#include "data/KorvaneRankManager.h"

#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"

#include "core/Truncation.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneRankManager";

using gamedata::CarId;

// The third car of each location's list, locations in the order Europe, Asia, New York, USA (New York's
// list holds the muscle cars, the USA's the american ones).
constexpr std::array<CarId, 4> kThirdCarOfEachList{CarId::Car_3_europe, CarId::Car_3_oriental, CarId::Car_3_muscle,
                                                   CarId::Car_3_american};

constexpr std::array<CarId, UnlockingManager::kSpecialCarsNumber> kSpecialVehicles{
    CarId::Bigfoot, CarId::Tank, CarId::Firetruck, CarId::Ufo, CarId::Plane};

// The scene's picture for an entry, or none when the scene set fewer pictures.
engine::Sprite SpriteAt(const std::vector<engine::Sprite>& sprites, std::int64_t index) {
    // Covers an index below zero as well as one past the end: with three pictures, index 3 gives
    // an empty sprite instead of a read beyond the vector.
    if (index < 0 || static_cast<std::size_t>(index) >= sprites.size()) {
        return {};
    }
    return sprites[static_cast<std::size_t>(index)];
}

}  // namespace

float KorvaneRankManager::CurrentRank() const {
    const PlayerPersistentData& player = PlayerPersistentData::Instance();
    float rank = static_cast<float>(player.Level());
    // A threshold of 0 would divide by zero, so the rank then stays the whole level.
    if (player.NextExperienceLevelThreshold() > 0) {
        // The rounding below can carry into the next level: level 3 with 11990 of 12000 points is
        // 3.9992, which becomes 4.00.
        rank += static_cast<float>(player.Experience()) / static_cast<float>(player.NextExperienceLevelThreshold());
    }
    // Two decimals in double precision; nearbyint rounds halves to even in the default rounding mode.
    return static_cast<float>(std::nearbyint(static_cast<double>(rank) * 100.0) / 100.0);
}

std::vector<KorvaneRankManager::Unlockable>& KorvaneRankManager::UnlockableItems() {
    unlockablesList.clear();
    AddLockedTiers();
    AddLockedCars();
    AddLockedSpecialVehicles();
    // Stable, so entries of equal level keep the order of the calls above: a location and a car
    // both at level 5 list the location first.
    std::stable_sort(unlockablesList.begin(), unlockablesList.end(),
                     [](const Unlockable& a, const Unlockable& b) { return a.rankLevel < b.rankLevel; });
    return unlockablesList;
}

void KorvaneRankManager::AddLockedTiers() {
    lockedTiers = PlayerPersistentData::Instance().GetParkingLotLocked();
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    // Without a loader the table is empty, so each locked location below fails the range check, is
    // logged and left out.
    lockedTiersLevel = gameData != nullptr ? gameData->GetTiersPlayerLevelThreshold() : std::vector<float>{};
    for (const std::int32_t tier : lockedTiers) {
        if (tier < 0 || static_cast<std::size_t>(tier) >= lockedTiersLevel.size()) {
            engine::Log::Warning(kLog, "no unlock level for location " + std::to_string(tier) + "; not listed");
            continue;
        }
        Unlockable entry;
        entry.category = UnlockableType::Tier;
        entry.rankLevel = XOL::Core::Truncation::ToInt32(lockedTiersLevel[static_cast<std::size_t>(tier)]);
        entry.carId = CarId::None;
        entry.tierIndex = tier;
        entry.sprite = SpriteAt(tierSprites, tier);
        unlockablesList.push_back(std::move(entry));
    }
}

void KorvaneRankManager::AddLockedCars() {
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    lockedCars.clear();
    lockedCarsLevel.clear();
    for (const CarId carId : kThirdCarOfEachList) {
        const PlayerPersistentData::PlayerData* car = player.GetPlayerData(carId);
        if (car == nullptr || car->owned) {
            continue;  // a record not loaded yet has nothing to unlock
        }
        Unlockable entry;
        entry.category = UnlockableType::Car;
        entry.rankLevel = car->unlockAtLevel;
        entry.carId = carId;
        entry.tierIndex = 0;
        // Must be read before the push_back below, because the size is the number of cars listed
        // so far. With the Europe car owned, the oriental one takes picture 0.
        entry.sprite = SpriteAt(carSprites, static_cast<std::int64_t>(lockedCars.size()));
        lockedCars.push_back(carId);
        lockedCarsLevel.push_back(car->unlockAtLevel);
        unlockablesList.push_back(std::move(entry));
    }
}

void KorvaneRankManager::AddLockedSpecialVehicles() {
    UnlockingManager& vehicles = UnlockingManager::Instance();
    lockedSpecialVehicles.clear();
    for (const CarId carId : kSpecialVehicles) {
        const UnlockingManager::SpecialCarData* vehicle = vehicles.GetSpecialCarData(carId);
        if (vehicle == nullptr || !vehicle->locked) {
            continue;  // records not loaded yet, or already unlocked
        }
        Unlockable entry;
        entry.category = UnlockableType::SpecialVehicle;
        entry.rankLevel = vehicle->unlockAtLevel;
        entry.carId = carId;
        entry.tierIndex = 0;
        // The picture follows the vehicle's own transform type, so skipping an unlocked vehicle
        // does not shift the pictures of the later ones, unlike the cars above.
        entry.sprite = SpriteAt(specialVehiclesSprites,
                                static_cast<std::int64_t>(UnlockingManager::FromCarIdToTrasformType(carId)));
        lockedSpecialVehicles.push_back(carId);
        unlockablesList.push_back(std::move(entry));
    }
}
