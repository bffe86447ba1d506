/*
 * Holds the purchase state of the special vehicles between the game data, the enciphered store and
 * the player's record. The constructor copies the tuning and reads the forced-appearance counter,
 * but the records exist only after Load joins that tuning with the stored keys; until then lookups
 * find nothing. Purchases and upgrades change the records in memory, and Save writes them. The
 * counter goes its own way: a purchase refills it, each truck set-up spends one, and both write it
 * at once.
 */
#include "data/UnlockingManager.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/PlayerPersistentData.h"

#include "core/Truncation.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <limits>

std::unique_ptr<UnlockingManager> UnlockingManager::instance;

namespace {

// The position here is at once the list index, the transform type's number and the number in the
// store keys, so reordering the entries would hand a vehicle's saved state to another one.
constexpr std::array<gamedata::CarId, UnlockingManager::kSpecialCarsNumber> kCarIdsByIndex{
    gamedata::CarId::Bigfoot, gamedata::CarId::Tank, gamedata::CarId::Firetruck, gamedata::CarId::Ufo,
    gamedata::CarId::Plane};

// Index 2 with "_locked" gives "special_2_locked"; Load and Save must build the same names or the
// saved state is lost.
std::string Key(std::int32_t index, const char* suffix) { return "special_" + std::to_string(index) + suffix; }

// Copies as many entries as the game data gives, up to five; the others keep the built-in values.
void CopyList(const std::vector<std::int32_t>& from, std::array<std::int32_t, UnlockingManager::kSpecialCarsNumber>& to) {
    for (std::size_t i = 0; i < to.size() && i < from.size(); ++i) {
        to[i] = from[i];
    }
}

}  // namespace

UnlockingManager& UnlockingManager::Instance() {
    if (!instance) {
        instance = std::make_unique<UnlockingManager>();
    }
    return *instance;
}

void UnlockingManager::ResetInstance() { instance.reset(); }

UnlockingManager::UnlockingManager() {
    CopyGameData();
    // With nothing stored the counter starts at -1, which means no forced appearance is left.
    forceSpecialVehicleCounter = EncryptedPlayerPrefs::GetInt(forceSpecialVehicleCounterId, -1);
}

void UnlockingManager::CopyGameData() {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    if (gameData == nullptr) {
        engine::Log::Warning("UnlockingManager", "no game data; special vehicles keep their built-in values");
        return;
    }
    const std::vector<std::int32_t> locks = gameData->GetSpecialCarsLockData();
    const std::vector<std::int32_t> levels = gameData->GetSpecialCarsXPLevelsData();
    const std::vector<std::int32_t> prices = gameData->GetSpecialCarsPriceData();
    const std::vector<std::int32_t> alternativePrices = gameData->GetAlternativeSpecialCarsPriceData();
    // A short list would leave vehicles without values; they keep the built-in ones instead.
    const std::size_t shortest = std::min({locks.size(), levels.size(), prices.size(), alternativePrices.size()});
    // The shortest length only decides the warning. Each list is copied on its own, so with 5, 5,
    // 3 and 5 entries just the last two diamond costs stay built in.
    if (shortest < static_cast<std::size_t>(kSpecialCarsNumber)) {
        engine::Log::Warning("UnlockingManager", "special_cars gives " + std::to_string(shortest) +
                                                     " vehicles; the others keep their built-in values");
    }
    CopyList(locks, startLocked);
    CopyList(levels, specialCarsXPLevels);
    CopyList(prices, specialCarsCost);
    CopyList(alternativePrices, alternativeCosts);
    // Without game data this line is not reached and the maximum stays 0, so a purchase then
    // forces no appearance.
    forceSpawnMaxTimes = XOL::Core::Truncation::ToInt32(gameData->GetSpecialCarData("force_spawn_counter"));
}

void UnlockingManager::Load() {
    // Clearing first lets a repeated Load rebuild the list instead of appending to it; pointers
    // handed out by GetSpecialCarData before that are no longer valid.
    specialCarsDataList.clear();
    for (std::int32_t i = 0; i < kSpecialCarsNumber; ++i) {
        const auto at = static_cast<std::size_t>(i);
        SpecialCarData data;
        data.type = kCarIdsByIndex[at];
        data.startLocked = startLocked[at];
        data.cost = specialCarsCost[at];
        data.alternativeCost = alternativeCosts[at];
        data.unlockAtLevel = specialCarsXPLevels[at];
        // A vehicle without a stored lock takes its starting one; any value other than 1 reads as
        // unlocked.
        data.locked = EncryptedPlayerPrefs::GetInt(Key(i, "_locked"), data.startLocked) == 1;
        data.canBeBought = EncryptedPlayerPrefs::GetInt(Key(i, "_bebought"), 0) == 1;
        data.level = EncryptedPlayerPrefs::GetInt(Key(i, "_level"), 0);
        specialCarsDataList.push_back(data);
    }
}

void UnlockingManager::Save() {
    // Before Load the list is empty, so nothing is written and the stored state survives.
    for (std::size_t i = 0; i < specialCarsDataList.size(); ++i) {
        const SpecialCarData& data = specialCarsDataList[i];
        const auto index = static_cast<std::int32_t>(i);
        EncryptedPlayerPrefs::SetInt(Key(index, "_locked"), data.locked ? 1 : 0);
        EncryptedPlayerPrefs::SetInt(Key(index, "_bebought"), data.canBeBought ? 1 : 0);
        EncryptedPlayerPrefs::SetInt(Key(index, "_level"), data.level);
    }
}

void UnlockingManager::UnlockSpecialCar(CarId carId) {
    if (SpecialCarData* data = GetSpecialCarData(carId)) {
        // The lock stays as it was; only a purchase clears it.
        data->canBeBought = true;
    }
}

void UnlockingManager::BuySpecialCar(CarId carId) {
    SpecialCarData* data = GetSpecialCarData(carId);
    if (data == nullptr) {
        return;
    }
    // The missions may not exist yet, and the purchase goes through without them.
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->AddMissionSpecialVehicleConstrain(carId);
    }
    data->canBeBought = false;
    data->locked = false;
    lastSpecialVechileUnlocked = carId;
    // A purchase restarts the count rather than adding to it: with a maximum of 3 and 1 left, it
    // becomes 3.
    forceSpecialVehicleCounter = forceSpawnMaxTimes;
    EncryptedPlayerPrefs::SetInt(forceSpecialVehicleCounterId, forceSpecialVehicleCounter);
    PlayerPersistentData::NotifySpecialVehicleBought(data->unlockAtLevel);
}

void UnlockingManager::UpgradeSpecialCarLevel(CarId carId) {
    if (SpecialCarData* data = GetSpecialCarData(carId)) {
        ++data->level;
    }
}

UnlockingManager::SpecialCarData* UnlockingManager::GetSpecialCarData(CarId carId) {
    const std::int32_t index = IndexOf(carId);
    // The size check covers a valid vehicle asked for before Load, when the list is still empty.
    if (index < 0 || static_cast<std::size_t>(index) >= specialCarsDataList.size()) {
        return nullptr;
    }
    return &specialCarsDataList[static_cast<std::size_t>(index)];
}

UnlockingManager::SpecialCarData* UnlockingManager::GetSpecialCarData(TrasformType type) {
    // A type outside the five becomes CarId::None, which has no index, so the result is null.
    return GetSpecialCarData(FromTrasformTypeToCarId(type));
}

bool UnlockingManager::IsCarLocked(CarId carId) const {
    const std::int32_t index = IndexOf(carId);
    if (index < 0 || static_cast<std::size_t>(index) >= specialCarsDataList.size()) {
        // Before Load every vehicle counts as locked too.
        return true;
    }
    return specialCarsDataList[static_cast<std::size_t>(index)].locked;
}

bool UnlockingManager::IsCarLocked(TrasformType type) const { return IsCarLocked(FromTrasformTypeToCarId(type)); }

std::int32_t UnlockingManager::IsCarLocked(std::int32_t unlockLevel) const {
    for (const SpecialCarData& data : specialCarsDataList) {
        if (data.unlockAtLevel == unlockLevel) {
            return data.locked ? 1 : 0;
        }
    }
    return -1;
}

UnlockingManager::TrasformType UnlockingManager::GetUnlockedVehicleByXP() const {
    const std::int32_t playerLevel = PlayerPersistentData::Instance().Level();
    for (const SpecialCarData& data : specialCarsDataList) {
        // List order decides, not the lowest unlock level. A vehicle already on sale is still
        // returned, since it stays locked until bought.
        if (data.locked && data.unlockAtLevel <= playerLevel) {
            return FromCarIdToTrasformType(data.type);
        }
    }
    return TrasformType::None;
}

bool UnlockingManager::ForceSpawnSpecialVehicleCounter() {
    // Asked at every truck set-up; the counter stops at the lowest value instead of wrapping to positive.
    if (forceSpecialVehicleCounter > std::numeric_limits<std::int32_t>::min()) {
        --forceSpecialVehicleCounter;
    }
    EncryptedPlayerPrefs::SetInt(forceSpecialVehicleCounterId, forceSpecialVehicleCounter);
    // The count is lowered before the test, so 0 still grants an appearance: from 3, the calls
    // leave 2, 1 and 0 and return true, and the fourth leaves -1 and returns false.
    return forceSpecialVehicleCounter >= 0;
}

UnlockingManager::TrasformType UnlockingManager::FromCarIdToTrasformType(CarId carId) {
    const std::int32_t index = IndexOf(carId);
    return index < 0 ? TrasformType::None : static_cast<TrasformType>(index);
}

UnlockingManager::CarId UnlockingManager::FromTrasformTypeToCarId(TrasformType type) {
    const auto index = static_cast<std::int32_t>(type);
    // The bounds keep None and any other value outside the table from being used as an index.
    if (index < 0 || index >= kSpecialCarsNumber) {
        return CarId::None;
    }
    return kCarIdsByIndex[static_cast<std::size_t>(index)];
}

std::int32_t UnlockingManager::IndexOf(CarId carId) {
    for (std::size_t i = 0; i < kCarIdsByIndex.size(); ++i) {
        if (kCarIdsByIndex[i] == carId) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}
