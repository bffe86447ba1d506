/*
 * Keeps the player's progress in one shared record and mirrors it to EncryptedPlayerPrefs:
 * currencies, level, cars, location locks, best results and selections. Load takes defaults from
 * the game data, lets saved values override them and ends with a save. Save writes the general
 * values, while SaveCars writes the cars and the location locks, so a change to those needs
 * SaveCars as well. Progress exists twice: the real level and experience, and a shown pair that
 * ShowExperience moves towards them after GrantEarnings.
 */
#include "data/PlayerPersistentData.h"

#include "data/DateTimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneAchievements.h"
#include "data/KorvaneConsumableBonusManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneRankManager.h"
#include "data/KorvaneSingleRunMissions.h"
#include "data/UnlockingManager.h"

#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRankFeedbackPopup.h"
#include "faces/IKorvaneVlSocialApiData.h"
#include "faces/IUIRoot.h"
#include "faces/IVlSocialApiManager.h"
#include "faces/KorvaneGameplayTypes.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <system_error>

// Null until the first Instance() call and again after ResetInstance().
std::unique_ptr<PlayerPersistentData> PlayerPersistentData::instance;

namespace {

using gamedata::CarId;
using gamedata::CurrencyType;

// LoadCars and SaveCars walk 20 consecutive CarId numbers from this one, so renumbering the enum
// changes which cars are loaded and saved.
constexpr std::int32_t kFirstGarageCar = static_cast<std::int32_t>(CarId::Car_1_europe);
constexpr std::int32_t kGarageCarsCount = 20;

// Builds keys such as "bm_2" or, with a suffix, "lot_1_locked". These are the names under which
// values are already saved, so a changed format would no longer find them.
std::string Indexed(std::string_view prefix, std::int32_t index, std::string_view suffix = {}) {
    return std::string(prefix) + std::to_string(index) + std::string(suffix);
}

// The key begins with the text NameOf gives; if that text changes, LoadCars misses what was saved
// under the old one and falls back to the defaults.
std::string CarKey(CarId carId, std::string_view suffix) {
    return std::string(gamedata::NameOf(carId)) + std::string(suffix);
}

// The location's value of a game-data list, or none when the list is too short for it.
std::optional<float> LocationValue(const std::vector<float>& list, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return std::nullopt;
    }
    return list[static_cast<std::size_t>(index)];
}

// The level at which a location unlocks ("tiers_xp_threshold"); none without game data for it.
std::optional<float> LocationUnlockLevel(std::int32_t index) {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    if (gameData == nullptr) {
        return std::nullopt;
    }
    return LocationValue(gameData->GetTiersPlayerLevelThreshold(), index);
}

// Without a loader the key itself is returned, so the level popup still shows a word such as
// "level".
std::string LocaleString(std::string_view key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
}

// Supplies the figure for the level popup's text; without a bonus manager it is 1.
std::int32_t LevelUpDiamonds(std::int32_t level) {
    const KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance();
    return bonuses != nullptr ? bonuses->GetDiamondsForLevelUp(level) : 1;
}

void ReportAchievement(KorvaneAchievements::AchievementType type) {
    if (KorvaneAchievements* achievements = KorvaneAchievements::Instance()) {
        achievements->AchievementEvent(type, 1.0f);
    }
}

}  // namespace

// The message carries an unlock level, not a car id. It is sent for locations as well:
// UnlockParkingLot passes the location's level through here.
void PlayerPersistentData::NotifySpecialVehicleBought(std::int32_t unlockLevel) {
    if (KorvaneConsumableBonusManager* bonuses = KorvaneConsumableBonusManager::Instance()) {
        bonuses->GetObject().SendMessage("OnSpecialVehicleBought", unlockLevel);
    }
}

// ---- PlayerData -------------------------------------------------------------------------------------------

void PlayerPersistentData::PlayerData::UnlockCar() {
    engine::Log::Info("PlayerPersistentData", "***** UnlockCar " + std::string(gamedata::NameOf(carId)));
    // Unlocking permits the purchase but does not make it: owned stays as it was until BuyCar.
    // IsCarLocked(level) reads canBeBought for its answer.
    lockedByDaily = false;
    canBeBought = true;
    // Both calls are needed: Save leaves out the car keys, and SaveCars leaves out everything but
    // cars and location locks.
    owner->Save(true);
    owner->SaveCars();
}

void PlayerPersistentData::PlayerData::BuyCar() {
    owned = true;
    lockedByDaily = false;
    owner->Save(true);
    owner->SaveCars();
    // A car without an unlock level (the game data's default is -1) sends no message.
    if (unlockAtLevel >= 1) {
        PlayerPersistentData::NotifySpecialVehicleBought(unlockAtLevel);
    }
}

// An owned car is unlocked at any level. An unowned one with unlockAtLevel 5 is locked at player
// level 4 and open at 5.
void PlayerPersistentData::PlayerData::UpdateStatus() { locked = owner->playerLevel < unlockAtLevel && !owned; }

// Index 0 means acceleration, and so does any index not listed.
std::int32_t PlayerPersistentData::PlayerData::GetStatAmountByIndex(std::int32_t index) const {
    switch (index) {
        case 1: return maxSpeed;
        case 2: return resistance;
        case 3: return turboSpeed;
        default: return acceleration;
    }
}

// ---- Record -----------------------------------------------------------------------------------------------

PlayerPersistentData& PlayerPersistentData::Instance() {
    // The pointer is set only after the constructor returns, so constructor code that called
    // Instance() would start building another record, without end.
    if (!instance) {
        instance = std::make_unique<PlayerPersistentData>();
    }
    return *instance;
}

// References from Instance() and pointers from GetPlayerData dangle after this. The next
// Instance() builds a fresh record that needs its own Load.
void PlayerPersistentData::ResetInstance() { instance.reset(); }

PlayerPersistentData::PlayerPersistentData() {
    // Level 1's threshold from the start: with none, any call before the load would gain a level for nothing.
    nextLevelExperienceThreshold = GetExperienceThresholdByLevel(playerLevel);
    SetupManagers();
}

void PlayerPersistentData::SetupManagers() {
    // The search by tag is repeated until it finds an object, so a record built before that object
    // exists catches up at a later message.
    if (gameplayManagers.Get() != nullptr) {
        return;
    }
    if (const engine::World* world = engine::World::Current()) {
        if (engine::Object* object = world->FindWithTag("GameplayManagers")) {
            gameplayManagers = engine::Handle<engine::Object>(object);
        }
    }
}

void PlayerPersistentData::SendToGameplayManagers(std::string_view message) {
    SetupManagers();
    // Without the object the message is dropped, not queued.
    if (engine::Object* object = gameplayManagers.Get()) {
        object->SendMessage(message, engine::SendOptions::DontRequireReceiver);
    }
}

void PlayerPersistentData::Load() {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    if (gameData == nullptr) {
        engine::Log::Warning("PlayerPersistentData", "no game data; cars and locations keep built-in values");
    } else {
        // Must come before LoadParkingLots, which falls back on parkingLotCost when the game data
        // has no price for a location.
        for (std::int32_t i = 0; i < kLocationsCount; ++i) {
            if (const auto price = LocationValue(gameData->GetTiersPrices(), i)) {
                parkingLotCost[static_cast<std::size_t>(i)] = *price;
            }
        }
    }

    // Save calls the same three, in the same order: the unlocking manager, the ranks and the
    // tagged object. A participant added here belongs there too.
    UnlockingManager::Instance().Load();
    if (KorvaneRankManager* ranks = KorvaneRankManager::Instance()) {
        ranks->Load();
    }
    SendToGameplayManagers("Load");

    alternativeSlipstreamModeActive = EncryptedPlayerPrefs::GetInt("alt_slipstream", 0) == 1;
    // A missing key keeps the current level. The lower limit matters because the threshold formula
    // counts from startPlayerLevel: one level below it would give the base minus two deltas.
    playerLevel = std::max(EncryptedPlayerPrefs::GetInt("pl", playerLevel), startPlayerLevel);
    playerExperiencePoints = EncryptedPlayerPrefs::GetInt("pep", playerExperiencePoints);
    // The flag is stored as "still the first time": 1 or a missing key means not played yet, and
    // SaveFirstTimePlayed writes 0.
    firstTimePlaying = EncryptedPlayerPrefs::GetInt("ft_played", 1) == 1;
    firstTimeFuelFinished = EncryptedPlayerPrefs::GetInt("ft_fuel_finished", 1) == 1;

    // Needs playerLevel from above, since each car's lock is worked out by comparing it with the
    // car's unlock level.
    LoadCars();
    LoadParkingLots();

    const float initialCoins = gameData != nullptr ? static_cast<float>(gameData->GetInitialCoins()) : 0.0f;
    const std::int32_t initialDiamonds = gameData != nullptr ? gameData->GetInitialDiamonds() : 0;
    // The starting amounts count only while the key is missing, so a player who has spent
    // everything down to 0 is not given them again at the next load.
    coins = EncryptedPlayerPrefs::GetFloat("coins", initialCoins);
    diamonds = EncryptedPlayerPrefs::GetInt("diamonds", initialDiamonds);
    extraSpin = EncryptedPlayerPrefs::GetInt("extraSpin", extraSpin);
    // These arrays go by environment number, whereas the location locks go by location index; the
    // two must not share a loop or an index.
    for (std::int32_t i = 0; i < kEnvironmentsCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        prevBestMeters[at] = EncryptedPlayerPrefs::GetInt(Indexed("pbm_", i), 0);
        bestMeters[at] = EncryptedPlayerPrefs::GetInt(Indexed("bm_", i), 0);
        bestScore[at] = EncryptedPlayerPrefs::GetInt(Indexed("bs_", i), 0);
    }

    const std::string dateText = EncryptedPlayerPrefs::GetString("lastValidDateString", "0");
    std::int64_t ticks = 0;
    // A leading number is enough for from_chars: "123x" gives 123 without an error. Comparing end
    // with the end of the text rejects it, and text too large for 64 bits is caught by the error
    // code.
    const auto [end, error] = std::from_chars(dateText.data(), dateText.data() + dateText.size(), ticks);
    if (error != std::errc{} || end != dateText.data() + dateText.size() || ticks < 0) {
        // A damaged date must not stop the load; the trusted clock moves it to now below.
        engine::Log::Warning("PlayerPersistentData", "lastValidDateString is not a tick count; using 0");
        ticks = 0;
    }
    lastValidDate = ticks;
    MoveLastValidDateToNow();

    // The threshold is not saved, so it has to be derived again from the level just read;
    // otherwise the next gain would be measured against the first level's threshold.
    nextLevelExperienceThreshold = GetExperienceThresholdByLevel(playerLevel);
    // Loaded progress counts as already seen, which leaves ShowExperience nothing to play out.
    MarkAllShown();
    // Stores the starting amounts straight away, so that later loads find saved values and no
    // longer use the game data's. Cars and location locks are not written by this call.
    Save(true);
}

void PlayerPersistentData::LoadCars() {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    for (std::int32_t id = kFirstGarageCar; id < kFirstGarageCar + kGarageCarsCount; ++id) {
        const auto carId = static_cast<CarId>(id);
        const PlayerExternalData external = gameData != nullptr ? gameData->GetPlayerData(carId) : PlayerExternalData{};
        const std::int32_t acceleration = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_acc"), external.minAcceleration);
        const std::int32_t maxSpeed = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_mspeed"), external.minMaxSpeed);
        const std::int32_t resistance = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_res"), external.minResistance);
        const std::int32_t turboSpeed = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_tspeed"), external.minTurboSpeed);
        const bool lockedByDaily = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_lbdaily"), external.lockedByDaily) == 1;
        const bool canBeBought = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_cbbought"), 0) == 1;
        // With no saved value, a car priced 0 starts as owned and one priced 500 does not.
        const bool owned = EncryptedPlayerPrefs::GetInt(CarKey(carId, "_owned"), external.buyCost == 0 ? 1 : 0) == 1;
        // A car already in the table keeps its record: a second load must not undo this run's changes.
        const auto [entry, created] = playerDataList.try_emplace(carId, *this);
        if (!created) {
            continue;
        }
        PlayerData& car = entry->second;
        car.carId = carId;
        car.acceleration = acceleration;
        car.maxSpeed = maxSpeed;
        car.resistance = resistance;
        car.turboSpeed = turboSpeed;
        // This is the state at load time; after a later level-up, UpdateStatus brings it up to
        // date.
        car.locked = playerLevel < external.unlockAtLevel;
        car.lockedByDaily = lockedByDaily;
        car.canBeBought = canBeBought;
        car.owned = owned;
        // Prices, currencies and the unlock level are taken from the game data at load and not
        // written by SaveCars, so a changed price reaches existing players. The statistics keep
        // their saved values instead.
        car.cost = external.buyCost;
        car.alternativeCost = external.alternativeCost;
        car.rentCost = 400;
        car.unlockAtLevel = external.unlockAtLevel;
        car.currency = external.buyCurrency;
        car.alternativeCurrency = external.alternativeBuyCurrency;
    }
}

void PlayerPersistentData::LoadParkingLots() {
    const KorvaneDataLoader* gameData = KorvaneDataLoader::Instance();
    bool incomplete = gameData == nullptr;
    for (std::int32_t i = 0; i < kLocationsCount; ++i) {
        std::optional<float> price;
        std::optional<float> level;
        if (gameData != nullptr) {
            price = LocationValue(gameData->GetTiersPrices(), i);
            level = LocationValue(gameData->GetTiersPlayerLevelThreshold(), i);
        }
        // One missing price or level is enough to set the flag, but the loop goes on so that each
        // location still gets a state.
        incomplete = incomplete || !price || !level;
        // A location the game data leaves out keeps its built-in price and has no unlock level.
        const bool lockedByDefault = price.value_or(parkingLotCost[static_cast<std::size_t>(i)]) > 0.0f ||
                                     level.value_or(0.0f) > 0.0f;
        // A saved state wins over the default. Without one, price 0 with unlock level 3 starts
        // locked, and price 0 with level 0 starts open.
        parkingLotLocked[static_cast<std::size_t>(i)] =
            EncryptedPlayerPrefs::GetInt(Indexed("lot_", i, "_locked"), lockedByDefault ? 1 : 0);
    }
    // Warns once for all locations, and only when game data exists, because Load has already
    // warned when there is none.
    if (incomplete && gameData != nullptr) {
        engine::Log::Warning("PlayerPersistentData", "tiers_price or tiers_xp_threshold gives fewer than 4 locations");
    }
}

void PlayerPersistentData::MoveLastValidDateToNow() {
    if (const DateTimeManager* clock = DateTimeManager::Instance()) {
        bool valid = false;
        std::int64_t deltaSeconds = 0;
        // Called for its effect on lastValidDate; the flag and the seconds it also fills in are
        // not used. Without a clock the date stays as it was, and Save writes the old one again.
        clock->GetDeltaSeconds(lastValidDate, valid, deltaSeconds);
    }
}

void PlayerPersistentData::Save(bool saveLastValidDate) {
    UnlockingManager::Instance().Save();
    if (KorvaneRankManager* ranks = KorvaneRankManager::Instance()) {
        ranks->Save();
    }
    SendToGameplayManagers("Save");

    EncryptedPlayerPrefs::SetInt("alt_slipstream", alternativeSlipstreamModeActive ? 1 : 0);
    EncryptedPlayerPrefs::SetFloat("coins", coins);
    EncryptedPlayerPrefs::SetInt("diamonds", diamonds);
    EncryptedPlayerPrefs::SetInt("extraSpin", extraSpin);
    for (std::int32_t i = 0; i < kEnvironmentsCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EncryptedPlayerPrefs::SetInt(Indexed("pbm_", i), prevBestMeters[at]);
        EncryptedPlayerPrefs::SetInt(Indexed("bm_", i), bestMeters[at]);
        EncryptedPlayerPrefs::SetInt(Indexed("bs_", i), bestScore[at]);
    }
    EncryptedPlayerPrefs::SetInt("pl", playerLevel);
    EncryptedPlayerPrefs::SetInt("pep", playerExperiencePoints);
    // The date has to be moved before it is turned into text, or the previous one would be
    // written. With false, the stored date stays as it was while everything else is updated.
    if (saveLastValidDate) {
        MoveLastValidDateToNow();
        EncryptedPlayerPrefs::SetString("lastValidDateString", std::to_string(lastValidDate));
    }
    EncryptedPlayerPrefs::Save();
}

void PlayerPersistentData::SaveCars() {
    for (std::int32_t id = kFirstGarageCar; id < kFirstGarageCar + kGarageCarsCount; ++id) {
        const auto found = playerDataList.find(static_cast<CarId>(id));
        if (found == playerDataList.end()) {
            continue;  // not loaded yet: writing defaults would overwrite the saved car
        }
        const PlayerData& car = found->second;
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_acc"), car.acceleration);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_mspeed"), car.maxSpeed);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_res"), car.resistance);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_tspeed"), car.turboSpeed);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_lbdaily"), car.lockedByDaily ? 1 : 0);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_cbbought"), car.canBeBought ? 1 : 0);
        EncryptedPlayerPrefs::SetInt(CarKey(car.carId, "_owned"), car.owned ? 1 : 0);
    }
    // Unlike the cars, the locks are written without asking whether they were loaded. Run
    // LoadParkingLots first, or the built-in states replace the saved ones.
    for (std::int32_t i = 0; i < kLocationsCount; ++i) {
        EncryptedPlayerPrefs::SetInt(Indexed("lot_", i, "_locked"), parkingLotLocked[static_cast<std::size_t>(i)]);
    }
}

// ---- Cars -------------------------------------------------------------------------------------------------

PlayerPersistentData::PlayerData* PlayerPersistentData::GetPlayerData(CarId carId) {
    // The pointer leads into the table, so changes made through it alter the record itself. It is
    // null for a car the table does not hold, as before Load.
    const auto found = playerDataList.find(carId);
    return found != playerDataList.end() ? &found->second : nullptr;
}

// Searches by unlock level, not by car, and has three answers: 0 if the first car with that level
// can be bought, 1 if it cannot, -1 if no car has that level. Do not use the result as a bool,
// since -1 would read as locked.
std::int32_t PlayerPersistentData::IsCarLocked(std::int32_t level) const {
    for (const auto& [id, car] : playerDataList) {  // the table is ordered by id
        if (car.unlockAtLevel == level) {
            return car.canBeBought ? 0 : 1;
        }
    }
    return -1;
}

PlayerPersistentData::CarId PlayerPersistentData::GetCarLockedId(std::int32_t level) const {
    // Takes the first match in id order, so it names the same car that IsCarLocked judges for that
    // level.
    for (const auto& [id, car] : playerDataList) {
        if (car.unlockAtLevel == level) {
            return id;
        }
    }
    return CarId::None;
}

// ---- Experience -------------------------------------------------------------------------------------------

float PlayerPersistentData::CurrentExperiencePerc() const {
    // Guards the division. With 150 points of 200 the result is 0.75; it is not clamped, so points
    // beyond the threshold give more than 1.
    if (nextLevelExperienceThreshold <= 0) {
        return 0.0f;
    }
    return static_cast<float>(playerExperiencePoints) / static_cast<float>(nextLevelExperienceThreshold);
}

std::int32_t PlayerPersistentData::GetExperienceThresholdByLevel(std::int32_t level) const {
    // The first level has its own threshold, and the base applies from the second on. With a base
    // of 100 and a delta of 50, the second level needs 100, the third 150 and the fourth 200.
    if (level == startPlayerLevel) {
        return firstXPThreshold;
    }
    return baseXPThreshold + deltaXPThreshold * (level - startPlayerLevel - 1);
}

bool PlayerPersistentData::WillRankUpAfterUpdate(std::int32_t points) const {
    // The race's experience multiplier (2 with the double-experience booster) joins here once the race
    // controller exists; until then every run counts once.
    constexpr std::int32_t expMultiplier = 1;
    // Makes the same comparison as UpdateExperiencePoints but changes nothing. Reaching the
    // threshold exactly is enough: at 90 of 100, 10 more points rank up.
    return playerExperiencePoints + expMultiplier * points >= nextLevelExperienceThreshold;
}

void PlayerPersistentData::UpdateExperiencePoints(std::int32_t points, bool canCheckForLevelPassedPopup) {
    // Takes at most one level per call, where GrantEarnings loops. The surplus carries over: 120
    // points against 100 leave 20 for the next level.
    playerExperiencePoints += points;
    if (playerExperiencePoints >= nextLevelExperienceThreshold) {
        ++playerLevel;
        // The old threshold must be subtracted before it is replaced by the new level's.
        playerExperiencePoints -= nextLevelExperienceThreshold;
        nextLevelExperienceThreshold = GetExperienceThresholdByLevel(playerLevel);
        MarkAllShown();  // the popup shows the level just taken
        if (canCheckForLevelPassedPopup) {
            ShowLevelPassedPopup();
        }
    }
    MarkAllShown();
    // Runs without a level-up too, because the experience is stored as well as the level.
    StoreLevelOnSocialBackEnd();
}

void PlayerPersistentData::GrantEarnings(std::int32_t coinsEarned, std::int32_t experienceEarned) {
    // Must be filled before anything is added: it holds the coins, level and experience from
    // before the grant, next to the amounts granted.
    lastGrant = {coins, playerLevel, playerExperiencePoints, coinsEarned, experienceEarned};
    coins += static_cast<float>(coinsEarned);
    // At the game data's highest level (below 0: none) no more experience counts.
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    const std::int32_t highest = loader != nullptr ? loader->GetMaxPlayerLevel() : -1;
    // Tested again on every pass, because the loop raises playerLevel and has to stop at the
    // highest level.
    const auto atHighest = [&] { return highest >= 0 && playerLevel >= highest; };
    if (atHighest()) {
        // Keeps the note of the grant in line with what was credited, which is nothing at the
        // highest level.
        lastGrant.experience = 0;
    } else {
        // A negative amount counts as 0, so a grant cannot take experience away.
        playerExperiencePoints += std::max(experienceEarned, 0);
    }
    // Every level the experience completes is taken now; a threshold of 0 would never let the loop end.
    while (!atHighest() && nextLevelExperienceThreshold > 0 && playerExperiencePoints >= nextLevelExperienceThreshold) {
        // With 350 points and thresholds of 100, 150 and 200, two passes leave 250 and then 100;
        // the loop ends two levels up with 100 points towards the next.
        playerExperiencePoints -= nextLevelExperienceThreshold;
        ++playerLevel;
        nextLevelExperienceThreshold = GetExperienceThresholdByLevel(playerLevel);
        // Tested inside the loop, so a grant that goes from level 8 to 12 still reports level 10,
        // once, in passing.
        if (playerLevel == 10) {
            ReportAchievement(KorvaneAchievements::AchievementType::LEVEL_VETERAN);
        }
        faces::Face<faces::IKorvaneOmniataManager>::Get().TrackLevelUp();
    }
    // The shown level and experience are left untouched here, unlike in UpdateExperiencePoints;
    // the difference is what ShowExperience plays out.
    StoreLevelOnSocialBackEnd();
    Save(true);
}

bool PlayerPersistentData::ShowExperience(std::int32_t points) {
    // Changes the shown pair only, never the real progress. A call completes at most one level and
    // returns true when it does; as the surplus is kept, a further call with 0 points can complete
    // the next one.
    shownExperience += std::max(points, 0);
    const std::int32_t threshold = ShownLevelThreshold();
    if (shownLevel < playerLevel && threshold > 0 && shownExperience >= threshold) {
        shownExperience -= threshold;
        ++shownLevel;
        if (shownLevel == playerLevel) {
            // Once the real level is reached, the real points are the limit: with 120 shown, a
            // threshold of 100 and 15 real points, the remaining 20 become 15.
            shownExperience = std::min(shownExperience, playerExperiencePoints);
        }
        return true;
    }
    // Stops surplus points from pushing the bar past the real value. While the shown level is
    // still behind there is no such limit, because its points belong to an earlier level.
    if (shownLevel >= playerLevel) {
        shownExperience = std::min(shownExperience, playerExperiencePoints);
    }
    return false;
}

void PlayerPersistentData::MarkAllShown() {
    // Skips whatever ShowExperience still had to play, so that the shown and real values agree
    // again.
    shownLevel = playerLevel;
    shownExperience = playerExperiencePoints;
}

void PlayerPersistentData::ShowLevelPassedPopup() {
    // The bar is only paused here; this method does not resume it.
    faces::Face<faces::IUIRoot>::Get().PauseExperienceBarAnimation(true);
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("RankFeedbackPopup");
    faces::IUIRankFeedbackPopup& popup = faces::Face<faces::IUIRankFeedbackPopup>::Get();
    popup.SetText(LocaleString("level") + " " + std::to_string(playerLevel), LocaleString("you_win"),
                  std::to_string(LevelUpDiamonds(playerLevel)), true);
    popup.StartFireworks();
    // GrantEarnings reports and tracks its own level-ups and does not open this popup, so a level
    // is not counted by both paths.
    if (playerLevel == 10) {
        ReportAchievement(KorvaneAchievements::AchievementType::LEVEL_VETERAN);
    }
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackLevelUp();
}

void PlayerPersistentData::StoreLevelOnSocialBackEnd() {
    // Without the scene's names there is nothing to store under; an absent client stores nothing anyway.
    const auto names = faces::Face<faces::IKorvaneVlSocialApiData>::Get().PropertyNames();
    if (!names) {
        return;
    }
    faces::IVlSocialApiManager& social = faces::Face<faces::IVlSocialApiManager>::Get();
    std::vector<VlSocialApiUtils::DataToStore> data;
    // Only values above the last stored ones are sent. A level-up that takes the experience from
    // 90 to 5 sends the level but not the 5 points.
    if (playerLevel > social.LastStoredLevel()) {
        data.push_back({names->level, playerLevel, true});
    }
    if (playerExperiencePoints > social.LastStoredExperience()) {
        data.push_back({names->experience, playerExperiencePoints, true});
    }
    // Set even when nothing is sent, and it may go down: after that fall to 5, a later 20 counts
    // as new although 90 was stored before.
    social.SetLastStored(playerLevel, playerExperiencePoints);
    if (!data.empty()) {
        social.StoreData(data);
    }
}

// ---- Currencies -------------------------------------------------------------------------------------------

bool PlayerPersistentData::CanAfford(CurrencyType currency, float cost) const {
    // An amount equal to the cost is enough, and a value that is neither currency affords nothing.
    switch (currency) {
        case CurrencyType::FirstCurrency: return coins >= cost;
        case CurrencyType::SecondCurrency: return static_cast<float>(diamonds) >= cost;
    }
    return false;
}

// Takes the cost without checking it, so ask CanAfford first. It does not save either, unlike
// IncrementCurrency; the caller has to call Save.
void PlayerPersistentData::BuyItem(CurrencyType currency, float cost, bool showPopup, std::string_view title,
                                   std::string_view description, UIBuyFeedbackPopupTypes::ItemBought /*itemKind*/,
                                   std::string_view /*itemName*/) {
    // The interface buy sound plays here, and the buy popup learns what was bought, once the interface sounds
    // and the UI manager's popups exist.
    switch (currency) {
        case CurrencyType::FirstCurrency: coins -= cost; break;
        case CurrencyType::SecondCurrency: diamonds -= XOL::Core::Truncation::ToInt32(cost); break;
    }
    if (showPopup) {
        faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenBuyPopup(title, description);
    }
}

void PlayerPersistentData::IncrementCurrency(CurrencyType currency, float value) {
    // A negative value takes currency away, with no lower limit at 0.
    switch (currency) {
        case CurrencyType::FirstCurrency: coins += value; break;
        case CurrencyType::SecondCurrency: diamonds += XOL::Core::Truncation::ToInt32(value); break;
    }
    Save(true);
}

// ---- Best values ------------------------------------------------------------------------------------------

bool PlayerPersistentData::IsEnvironment(std::int32_t environment) {
    // Environment numbers index the best-value arrays directly. With this test the getters answer
    // 0 for a bad number instead of reading outside the arrays.
    return environment >= 0 && environment < kEnvironmentsCount;
}

std::int32_t PlayerPersistentData::CurrentEnvironment() const {
    // The environment component's current environment once the race exists; until then the game's first
    // location.
    return static_cast<std::int32_t>(Environments::Europe);
}

std::int32_t PlayerPersistentData::GetBestMeters() const { return GetBestMeters(CurrentEnvironment()); }

std::int32_t PlayerPersistentData::GetBestMeters(std::int32_t environment) const {
    return IsEnvironment(environment) ? bestMeters[static_cast<std::size_t>(environment)] : 0;
}

// This is the record that the current best replaced, not the distance of the last run.
std::int32_t PlayerPersistentData::GetPrevBestMeters() const {
    const std::int32_t environment = CurrentEnvironment();
    return IsEnvironment(environment) ? prevBestMeters[static_cast<std::size_t>(environment)] : 0;
}

std::int32_t PlayerPersistentData::GetBestScore() const { return GetBestScore(CurrentEnvironment()); }

std::int32_t PlayerPersistentData::GetBestScore(std::int32_t environment) const {
    return IsEnvironment(environment) ? bestScore[static_cast<std::size_t>(environment)] : 0;
}

void PlayerPersistentData::SetBestMeters(std::int32_t meters) {
    const std::int32_t environment = CurrentEnvironment();
    if (!IsEnvironment(environment)) {
        return;
    }
    const auto at = static_cast<std::size_t>(environment);
    // Only a strictly better run counts: with a best of 500, a run of 600 makes the previous best
    // 500 and the best 600. An equal run changes nothing, so the previous best is not overwritten
    // with the same figure.
    if (meters > bestMeters[at]) {
        prevBestMeters[at] = bestMeters[at];
        bestMeters[at] = meters;
    }
}

void PlayerPersistentData::SetBestScore(std::int32_t score) {
    const std::int32_t environment = CurrentEnvironment();
    if (IsEnvironment(environment)) {
        const auto at = static_cast<std::size_t>(environment);
        // No previous score is kept, so taking the larger value is enough.
        bestScore[at] = std::max(bestScore[at], score);
    }
}

void PlayerPersistentData::Reset() {
    // Clears the best results alone, and only in memory; the stored ones stay until the next Save.
    prevBestMeters.fill(0);
    bestMeters.fill(0);
    bestScore.fill(0);
}

// ---- Locations --------------------------------------------------------------------------------------------

bool PlayerPersistentData::IsParkingLotLocked(std::int32_t index) const {
    // An unknown location counts as locked, so a bad index cannot open one.
    if (index < 0 || index >= kLocationsCount) {
        return true;
    }
    return parkingLotLocked[static_cast<std::size_t>(index)] == 1;
}

std::vector<std::int32_t> PlayerPersistentData::GetParkingLotLocked() const {
    std::vector<std::int32_t> locked;
    for (std::int32_t i = 0; i < kLocationsCount; ++i) {
        if (parkingLotLocked[static_cast<std::size_t>(i)] == 1) {
            locked.push_back(i);
        }
    }
    return locked;
}

std::int32_t PlayerPersistentData::GetParkingLotCost(std::int32_t index) const {
    // A result of 0 can mean either a free location or an index that does not exist.
    if (index < 0 || index >= kLocationsCount) {
        return 0;
    }
    return XOL::Core::Truncation::ToInt32(parkingLotCost[static_cast<std::size_t>(index)]);
}

// Answers like IsCarLocked(level), but for locations: the lock state of the first one that unlocks
// at this level, or -1 if there is none or no game data is present.
std::int32_t PlayerPersistentData::IsParkingLotLockedByLevel(std::int32_t level) const {
    for (std::int32_t i = 0; i < kLocationsCount; ++i) {
        const std::optional<float> unlockLevel = LocationUnlockLevel(i);
        // The thresholds are floats and compared exactly: 5.0 matches level 5, while 5.5 matches
        // no level.
        if (unlockLevel && *unlockLevel == static_cast<float>(level)) {
            return parkingLotLocked[static_cast<std::size_t>(i)];
        }
    }
    return -1;
}

bool PlayerPersistentData::IsParkingLotLockedEnv() const {
    // Locks are kept by location index, which orders the environments differently.
    return IsParkingLotLocked(KorvaneGameplayTypes::EnvironmentIdx(static_cast<Environments>(CurrentEnvironment())));
}

void PlayerPersistentData::UnlockParkingLot(std::int32_t index) {
    if (index < 0 || index >= kLocationsCount) {
        engine::Log::Warning("PlayerPersistentData", "no location " + std::to_string(index) + " to unlock");
        return;
    }
    // Call this only for a location that is still locked: the message, the mission update and the
    // achievement go out on every call. A location without an unlock level sends no message.
    if (const std::optional<float> unlockLevel = LocationUnlockLevel(index)) {
        NotifySpecialVehicleBought(XOL::Core::Truncation::ToInt32(*unlockLevel));
    }
    if (KorvaneSingleRunMissions* missions = KorvaneSingleRunMissions::Instance()) {
        missions->AddMissionTierConstrain(index);
    }
    ReportAchievement(KorvaneAchievements::AchievementType::NEW_SCENARIO_UNLOCKED);
    // Cleared after the calls above, so code they run still finds the location locked if it asks.
    // The new state is written by SaveCars, not here.
    parkingLotLocked[static_cast<std::size_t>(index)] = 0;
    EncryptedPlayerPrefs::SetInt("csc_advise", 0);
}

// ---- Selections and flags ---------------------------------------------------------------------------------

void PlayerPersistentData::LoadGarageSelection() {
    // Load does not read the selections, so this has to be called separately. A missing key keeps
    // the current choice.
    garageCategorySelection = EncryptedPlayerPrefs::GetInt("selcat", garageCategorySelection);
    for (std::int32_t i = 0; i < kSelectedCarsCount; ++i) {
        auto& slot = garageCarSelection[static_cast<std::size_t>(i)];
        slot = EncryptedPlayerPrefs::GetInt(Indexed("selcar", i), slot);
    }
}

void PlayerPersistentData::SaveGarageSelection(std::int32_t category,
                                               const std::array<std::int32_t, kSelectedCarsCount>& cars) {
    // Memory and keys change together, so the selection does not wait for Save, which does not
    // write it.
    garageCategorySelection = category;
    garageCarSelection = cars;
    EncryptedPlayerPrefs::SetInt("selcat", category);
    for (std::int32_t i = 0; i < kSelectedCarsCount; ++i) {
        EncryptedPlayerPrefs::SetInt(Indexed("selcar", i), cars[static_cast<std::size_t>(i)]);
    }
}

void PlayerPersistentData::LoadSpecialCarSelection() {
    // Also separate from Load; without a saved value the current index stays.
    specialCarsSelection = EncryptedPlayerPrefs::GetInt("scsel", specialCarsSelection);
}

void PlayerPersistentData::SaveSpecialCarSelection(std::int32_t index) {
    specialCarsSelection = index;
    EncryptedPlayerPrefs::SetInt("scsel", index);
}

void PlayerPersistentData::SaveFirstTimePlayed() {
    // Clears the flag for good: 0 is what Load reads as "not the first time", and no method here
    // writes 1 back.
    firstTimePlaying = false;
    EncryptedPlayerPrefs::SetInt("ft_played", 0);
}

void PlayerPersistentData::SaveFirstTimeFuelFinished() {
    // Written here because Save leaves both first-time flags out.
    firstTimeFuelFinished = false;
    EncryptedPlayerPrefs::SetInt("ft_fuel_finished", 0);
}
