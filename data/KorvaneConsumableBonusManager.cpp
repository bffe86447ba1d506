/*
 * Turns configured level bonuses into rewards and keeps a persistent count of those taken. The
 * first Instance() call loads the settings and the list from the game data, then swaps out Other
 * bonuses whose unlock the player already has. Lookup, granting and display then work on that one
 * list, matching entries by the player's shown level. Const lookups don't build the list, so
 * callers should come through Instance(). The stored counter also sizes and places the next pack
 * in GetNextConsumableBonusQuantityAndLevel.
 */
#include "data/KorvaneConsumableBonusManager.h"

#include "data/KorvaneDataLoader.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneRankManager.h"
#include "data/PlayerPersistentData.h"
#include "data/UnlockingManager.h"

#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IUIRoot.h"

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

constexpr const char* kLog = "KorvaneConsumableBonusManager";

using gamedata::ConsumableType;
using gamedata::CurrencyType;
using XOL::Core::Truncation;

// Sums are formed in 64 bits and brought back through here, so an overflowing total sticks at the
// limit instead of wrapping: 2147483647 + 5 stays 2147483647.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A type without a name, such as a stored number that matches no enumerator, appears in the log as
// its number.
std::string TypeName(ConsumableType type) {
    const std::string_view name = gamedata::NameOf(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

}  // namespace

KorvaneConsumableBonusManager* KorvaneConsumableBonusManager::Instance() {
    KorvaneConsumableBonusManager* manager = Get();
    // Get() may yield null, and the null is passed on, so callers have to test the result.
    if (manager != nullptr) {
        manager->EnsureInitialized();
    }
    return manager;
}

void KorvaneConsumableBonusManager::EnsureInitialized() {
    // The engaged optional is the "already built" mark, not its size: a list that came out empty
    // is not built again.
    if (!listOfConsumablesBonus) {
        Initialize();
    }
}

void KorvaneConsumableBonusManager::Initialize() {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    // Without game data the work goes on: each setting takes its fallback and the list ends up
    // empty but engaged.
    if (gameData == nullptr) {
        engine::Log::Warning(kLog, "no game data; there are no level bonuses");
    }
    const auto reward = [gameData](const char* key, std::int32_t fallback) {
        return gameData != nullptr ? gameData->GetLevelUpRewardData(key, fallback) : fallback;
    };
    const auto consumable = [gameData](const char* key, float fallback) {
        return gameData != nullptr ? gameData->GetConsumableBonusesData(key, fallback) : fallback;
    };
    diamondsForLevelUpStart = reward("first_time", 1);
    diamondsForLevelUpIncrease = reward("increase", 1);
    diamondsForLevelUpThreshold = reward("increase_every_levels", 10);
    // These fallbacks replace the member initialisers of the header. Without data levelInit
    // becomes 0, not 10, and the multipliers become 1.0, not 1.5.
    levelInit = Truncation::ToInt32(consumable("level_init", 0.0f));
    levelInterval = Truncation::ToInt32(consumable("level_interval", 7.0f));
    coinsInit = Truncation::ToInt32(consumable("coins_quantitiy_init", 1.0f));
    gemsInit = Truncation::ToInt32(consumable("gems_quantitiy_init", 1.0f));
    fuelInit = Truncation::ToInt32(consumable("fuel_quantitiy_init", 1.0f));
    spinsInit = Truncation::ToInt32(consumable("spins_quantitiy_init", 1.0f));
    coinsMultiplier = consumable("coins_quantitiy_mult", 1.0f);
    gemsMultiplier = consumable("gems_quantitiy_mult", 1.0f);
    fuelMultiplier = consumable("fuel_quantitiy_mult", 1.0f);
    freeSpinsMultiplier = consumable("spins_quantitiy_mult", 1.0f);
    globalCounter = engine::Preferences::Default().GetInt(kCounterKey, 1);

    // Emplacing drops any earlier list, so a repeated Initialize does not double the entries. It
    // must also come before the loop below, because OnSpecialVehicleBought calls
    // EnsureInitialized, which would start Initialize again while the optional is empty.
    listOfConsumablesBonus.emplace();
    const std::int32_t count = gameData != nullptr ? gameData->GetLevelBonusCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // gameData needs no test here, as count is 0 when it is null.
        listOfConsumablesBonus->push_back(gameData->GetLevelBonus(i));
    }

    // The unlock of an Other bonus may have come another way since the list was configured (a location
    // bought, a vehicle or car already on sale); not saved, so redone at every start.
    const PlayerPersistentData& player = PlayerPersistentData::Instance();
    const UnlockingManager& vehicles = UnlockingManager::Instance();
    for (std::size_t i = 0; i < listOfConsumablesBonus->size(); ++i) {
        // A copy, since OnSpecialVehicleBought can overwrite this very element while the loop is
        // on it.
        const ConsumableBonus bonus = (*listOfConsumablesBonus)[i];
        if (bonus.type != ConsumableType::Other) {
            continue;
        }
        const std::int32_t level = bonus.level;
        // One 0 among the three answers is enough to count the unlock as obtained; a nonzero value
        // from all three leaves the bonus in place.
        if (player.IsParkingLotLockedByLevel(level) == 0 || vehicles.IsCarLocked(level) == 0 ||
            player.IsCarLocked(level) == 0) {
            OnSpecialVehicleBought(level);
        }
    }
}

void KorvaneConsumableBonusManager::OnSpecialVehicleBought(std::int32_t unlockLevel) {
    EnsureInitialized();
    for (ConsumableBonus& bonus : *listOfConsumablesBonus) {
        if (bonus.level != unlockLevel) {
            continue;
        }
        if (const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance()) {
            // The entry is overwritten in place, so the list keeps its length and order and
            // pointers to its elements stay valid.
            bonus = gameData->GetLevelBonusAlternative(unlockLevel);
        } else {
            bonus = ConsumableBonus{ConsumableType::OnlyDiamonds, GetDiamondsForLevelUp(unlockLevel), unlockLevel, -1};
        }
        // Stops at the first entry of the level, which is also the one GetCurrentConsumableBonus
        // returns.
        return;
    }
}

// One increase is added per full threshold of levels. With start 1, increase 1 and threshold 10,
// level 9 gives 1 and level 25 gives 1 + 1 * 2 = 3. A threshold of 0 would divide by zero, so it
// means no increases.
std::int32_t KorvaneConsumableBonusManager::GetDiamondsForLevelUp(std::int32_t level) const {
    const std::int64_t steps =
        diamondsForLevelUpThreshold != 0 ? static_cast<std::int64_t>(level) / diamondsForLevelUpThreshold : 0;
    return Clamped(diamondsForLevelUpStart + static_cast<std::int64_t>(diamondsForLevelUpIncrease) * steps);
}

// The pointer leads into the list itself: it dangles after Initialize rebuilds the list and may do
// so after LoadConsumables appends to it. Don't keep it across those calls.
const KorvaneConsumableBonusManager::ConsumableBonus* KorvaneConsumableBonusManager::GetCurrentConsumableBonus(
    std::int32_t playerLevel) const {
    if (!listOfConsumablesBonus) {
        return nullptr;
    }
    for (const ConsumableBonus& bonus : *listOfConsumablesBonus) {
        if (bonus.level == playerLevel) {
            return &bonus;
        }
    }
    return nullptr;
}

const KorvaneConsumableBonusManager::ConsumableBonus* KorvaneConsumableBonusManager::IsConsumableBounsAvailable()
    const {
    return GetCurrentConsumableBonus(PlayerPersistentData::Instance().ShownLevel());
}

// Only the number of bonuses taken is recorded, not their levels, so the caller decides that a
// level's bonus is taken once.
void KorvaneConsumableBonusManager::TakeConsumableBonusReward() {
    PlayerPersistentData& player = PlayerPersistentData::Instance();
    const std::int32_t level = player.ShownLevel();
    const ConsumableBonus* current = GetCurrentConsumableBonus(level);
    if (current == nullptr) {
        return;
    }
    const ConsumableBonus bonus = *current;  // granting may change the list
    engine::Log::Info(kLog, "TakeConsumableBonusReward " + TypeName(bonus.type));
    switch (bonus.type) {
        case ConsumableType::GemsPack:
            player.IncrementCurrency(CurrencyType::SecondCurrency, static_cast<float>(bonus.quantity));
            break;
        case ConsumableType::CoinsPack:
            player.IncrementCurrency(CurrencyType::FirstCurrency, static_cast<float>(bonus.quantity));
            break;
        case ConsumableType::FuelPack:
            if (KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
                fuel->SetFuel(Clamped(static_cast<std::int64_t>(fuel->Fuel()) + bonus.quantity));
            } else {
                engine::Log::Warning(kLog, "no fuel manager; the fuel pack is lost");
            }
            break;
        case ConsumableType::FreeSpinsPack:
            player.SetExtraSpin(Clamped(static_cast<std::int64_t>(player.ExtraSpin()) + bonus.quantity));
            break;
        case ConsumableType::FuelFreeze:
            if (KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
                fuel->StartFuelFreeze();
            } else {
                engine::Log::Warning(kLog, "no fuel manager; the fuel freeze is lost");
            }
            break;
        case ConsumableType::Other:
            if (KorvaneRankManager* rank = KorvaneRankManager::Instance()) {
                const std::vector<KorvaneRankManager::Unlockable>& items = rank->UnlockableItems();
                // Searched from the back, so the last car entry of this level decides. That entry
                // only confirms that a car belongs to the level; the car to unlock comes from
                // GetCarLockedId. Without such an entry no car is unlocked.
                for (auto it = items.rbegin(); it != items.rend(); ++it) {
                    if (it->category != KorvaneRankManager::UnlockableType::Car || it->rankLevel != level) {
                        continue;
                    }
                    if (PlayerPersistentData::PlayerData* car = player.GetPlayerData(player.GetCarLockedId(level))) {
                        car->UnlockCar();
                    }
                    break;
                }
            }
            break;
        default: break;  // the diamonds of OnlyDiamonds and Car come with the level-up popup
    }
    // Counts each bonus found, whatever its type, including those that grant nothing in the
    // switch. A level without a bonus returned earlier and leaves the counter alone.
    globalCounter = Clamped(static_cast<std::int64_t>(globalCounter) + 1);
    engine::Preferences::Default().SetInt(kCounterKey, globalCounter);
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
}

engine::Sprite KorvaneConsumableBonusManager::GetConsumableSprite(ConsumableType type) const {
    switch (type) {
        case ConsumableType::GemsPack: return gemsSpriteRef;
        case ConsumableType::CoinsPack: return coinsSpriteRef;
        case ConsumableType::FuelPack: return fuelSpriteRef;
        case ConsumableType::FreeSpinsPack:
        case ConsumableType::Car: return freeSpinsSpriteRef;
        case ConsumableType::FuelFreeze: return fuelFreezeSpriteRef;
        // Only the type is passed in, so the level is taken from the player: the picture fits the
        // bonus of the current level, not an Other bonus further up the list. The first unlockable
        // of that level is used, whatever its category.
        case ConsumableType::Other: {
            KorvaneRankManager* rank = KorvaneRankManager::Instance();
            if (rank == nullptr) {
                return {};
            }
            const std::int32_t level = PlayerPersistentData::Instance().ShownLevel();
            for (const KorvaneRankManager::Unlockable& item : rank->UnlockableItems()) {
                if (item.rankLevel == level) {
                    return item.sprite;
                }
            }
            return {};
        }
        default: return {};
    }
}

const std::vector<KorvaneConsumableBonusManager::ConsumableBonus>&
KorvaneConsumableBonusManager::GetConsumableBonusList() const {
    // Gives the returned reference something lasting to refer to while no list has been built.
    static const std::vector<ConsumableBonus> kNone;
    return listOfConsumablesBonus ? *listOfConsumablesBonus : kNone;
}

std::pair<std::int32_t, std::int32_t> KorvaneConsumableBonusManager::GetNextConsumableBonusQuantityAndLevel(
    const ConsumableBonus& bonus) const {
    std::int32_t init = 0;
    float multiplier = 0.0f;
    switch (bonus.type) {
        case ConsumableType::GemsPack:
            init = gemsInit;
            multiplier = gemsMultiplier;
            break;
        case ConsumableType::CoinsPack:
            init = coinsInit;
            multiplier = coinsMultiplier;
            break;
        case ConsumableType::FuelPack:
            init = fuelInit;
            multiplier = fuelMultiplier;
            break;
        case ConsumableType::FreeSpinsPack:
            init = spinsInit;
            multiplier = freeSpinsMultiplier;
            break;
        default: return {0, 0};
    }
    // Both values grow linearly with the counter. With init 1, multiplier 1.0, levelInit 0,
    // levelInterval 7 and counter 3, the quantity is 1 + 3 = 4 and the level 0 + 3 * 7 = 21.
    const std::int32_t quantity =
        Clamped(init + static_cast<std::int64_t>(Truncation::ToInt32(multiplier * static_cast<float>(globalCounter))));
    const std::int32_t level = Clamped(levelInit + static_cast<std::int64_t>(globalCounter) * levelInterval);
    return {quantity, level};
}

// Only the types are written, one numbered key per entry from 0; quantities and levels are not.
// Keys left by a longer earlier list stay, so the stored count tells how many are current.
void KorvaneConsumableBonusManager::SaveConsumables() const {
    const std::vector<ConsumableBonus>& list = GetConsumableBonusList();
    engine::Preferences& store = engine::Preferences::Default();
    store.SetInt(kStoredCountKey, static_cast<std::int32_t>(list.size()));
    for (std::size_t i = 0; i < list.size(); ++i) {
        store.SetInt(kStoredTypeKey + std::to_string(i), static_cast<std::int32_t>(list[i].type));
    }
}

void KorvaneConsumableBonusManager::LoadConsumables(std::int32_t count) {
    // The count comes from the caller, not from the stored count key, and is bounded before it
    // drives the loop: 300 becomes 256, and -5 becomes 0, which loads nothing.
    const std::int32_t kept = std::clamp(count, 0, kMaxStoredBonuses);
    if (kept != count) {
        engine::Log::Warning(kLog,
                             "cannot load " + std::to_string(count) + " bonuses; loading " + std::to_string(kept));
    }
    if (!listOfConsumablesBonus) {
        // From here on EnsureInitialized takes the list as built. Go through Instance() first if
        // the configured bonuses are wanted too.
        listOfConsumablesBonus.emplace();
    }
    const engine::Preferences& store = engine::Preferences::Default();
    for (std::int32_t i = 0; i < kept; ++i) {
        ConsumableBonus bonus;
        // A key that was never written yields type -1. Level and quantity keep the defaults of
        // ConsumableBonus.
        bonus.type = static_cast<ConsumableType>(store.GetInt(kStoredTypeKey + std::to_string(i), -1));
        listOfConsumablesBonus->push_back(bonus);
    }
}
