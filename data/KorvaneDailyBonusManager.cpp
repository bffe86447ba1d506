/*
 * Moves the player through a repeating calendar of daily prizes and hands the prizes out. The day
 * check runs on Awake and at each session begin: it compares the session's date with the last
 * counted one, then advances the position, restarts it or leaves it. Position, dates and popup
 * flags live in EncryptedPlayerPrefs, so the streak outlasts the process. The booster and car to
 * win are chosen ahead of their day and stored by name, and AssignDailyBonusReward uses them up.
 */
#include "data/KorvaneDailyBonusManager.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneBooster.h"
#include "data/KorvaneDataLoader.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSessionsManager.h"
#include "data/PlayerPersistentData.h"
#include "data/UtcDate.h"

#include "core/Truncation.h"
#include "faces/Face.h"
#include "faces/IKorvaneNotificationManager.h"
#include "faces/IKorvaneOmniataManager.h"
#include "faces/IKorvaneUITransitionManager.h"
#include "faces/IUIRoot.h"
#include "faces/UIGaragePageTypes.h"

#include "engine/platform/Log.h"
#include "engine/math/Random.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

constexpr const char* kLog = "KorvaneDailyBonusManager";

using gamedata::BoosterType;
using gamedata::CarId;
using gamedata::DailyBonus;

// The third car of each location's garage list (location index: Europe, Asia, New York, USA); the garage
// lists hold a family's five cars in order, so it is that family's Car_3.
constexpr std::array<CarId, 4> kThirdCarOfLocation{CarId::Car_3_europe, CarId::Car_3_oriental, CarId::Car_3_muscle,
                                                   CarId::Car_3_american};

// A missing key reads as false, and so does any stored value other than 1.
bool StoredFlag(const char* key) { return EncryptedPlayerPrefs::GetInt(key, 0) == 1; }

void StoreFlag(const char* key, bool value) { EncryptedPlayerPrefs::SetInt(key, value ? 1 : 0); }

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower has undefined behaviour for negative
    // values, which a plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

}  // namespace

// ---- Lifecycle --------------------------------------------------------------------------------------------

void KorvaneDailyBonusManager::Awake() {
    Manager<KorvaneDailyBonusManager>::Awake();
    // The check is made at once as well as from the signal, since the session may have begun
    // before this object subscribes. If it hasn't, SetupDailyBonus returns early and the signal
    // brings it back.
    SetupDailyBonus(false);
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.AddTarget(GetObject(), "OnDailyBonusSessionBegin");
    }
}

void KorvaneDailyBonusManager::OnDestroy() {
    // The object and message name must be the same pair that Awake added, or the signal would keep
    // a target that is being destroyed.
    if (KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance()) {
        sessions->onSessionBegin.RemoveTarget(GetObject(), "OnDailyBonusSessionBegin");
    }
    Manager<KorvaneDailyBonusManager>::OnDestroy();
}

void KorvaneDailyBonusManager::OnDailyBonusSessionBegin() { SetupDailyBonus(false); }

// ---- Day check --------------------------------------------------------------------------------------------

void KorvaneDailyBonusManager::SetupDailyBonus(bool forceDailyBonus) {
    streakType = "none";
    streakDays = 0;
    const KorvaneSessionsManager* sessions = KorvaneSessionsManager::Instance();
    if (!calendarBuilt) {
        Initialize();
    }
    // No popup stack exists before the UI manager does, so the calendar popup is never on it here.
    if (EncryptedPlayerPrefs::GetInt("ftek", 0) == 1 || forceDailyBonus) {
        // Until the session's begin has its date there is no today to compare with: what the sessions
        // manager holds meanwhile is the previous session's end, and counting from it would move the calendar
        // on a day that is not today. The session-begin signal runs the check again.
        if (sessions == nullptr || !sessions->HasSessionBegun()) {
            return;
        }
        const std::int64_t today = sessions->GetCurrentSessionBegin();
        const bool todayValid = sessions->IsCurrentSessionBeginValid();

        // -1 stands for no running calendar: either nothing has been stored yet or the last day
        // has been passed.
        std::int32_t position = EncryptedPlayerPrefs::GetInt("dck", -1);
        if (position > MaxDailyBonusDays - 1) {
            position = -1;  // after day 5 the calendar starts again
        }
        dailyBonusDaysCounter = position;
        // The lowest date marks that no day has been counted so far.
        const std::int64_t last = UtcDate::Clamp(EncryptedPlayerPrefs::GetUtcDate("ldk"));
        const bool never = last == UtcDate::kMinTicks;
        const bool lastValid = EncryptedPlayerPrefs::GetInt("ldvk", 0) == 1;
        // This measures elapsed time, not a change of calendar date: 36 hours between the two
        // dates make 1.5, which counts as one day.
        const double totalDays = static_cast<double>(UtcDate::Between(last, today).count()) /
                                 static_cast<double>(UtcDate::kTicksPerDay);
        const std::int32_t days = XOL::Core::Truncation::ToInt32(totalDays);
        engine::Log::Debug(kLog, "*** 1 - DAILY BONUS, last day played: " + UtcDate::Format(last) +
                                    ", days passed: " + std::to_string(days) +
                                    ", daysCounter: " + std::to_string(position));
        // Leaves without storing anything, so further sessions within the same day don't move the
        // calendar. A clock set back gives a negative count and ends here too.
        if (days < 1) {
            return;
        }
        if (!lastValid && !todayValid && position >= 0) {
            return;  // neither date can be trusted while a streak runs
        }
        // Skipped on the first counted day, when there is no earlier date and the number of days
        // would mean nothing.
        if (!never) {
            forceActiveMissionsUpdate = true;
            newsBadgdesActive = true;
            faces::Face<faces::IKorvaneNotificationManager>::Get().ResetGiftAndInviteDone(days);
        }
        // Exactly one day later the streak goes on: position 2 becomes 3. With no running calendar
        // it starts at 1 however many days have passed, so a gap after the last day is not treated
        // as a broken streak.
        if (days == 1 || position < 0) {
            position = position < 0 ? 1 : position + 1;
            StoreFlag("sdbk", true);
            EncryptedPlayerPrefs::SetInt("dark", position);
        } else {
            // Two or more days have passed during a streak. The day the player would have reached
            // is kept for RestoreDailyBonusStreak before the position is reset: a break at
            // position 3 stores 4 and goes back to 1. A broken streak raises "ssk" rather than
            // "sdbk".
            EncryptedPlayerPrefs::SetInt("pdck", position + 1);
            position = 1;
            EncryptedPlayerPrefs::SetInt("dark", 1);
            StoreFlag("ssk", true);
        }
        dailyBonusDaysCounter = position;
        EncryptedPlayerPrefs::SetInt("dck", position);
        // Today becomes the date the next check counts from. Its validity is stored with it,
        // because that check may go on when either of the two dates is valid.
        EncryptedPlayerPrefs::SetUtcDate("ldk", today);
        StoreFlag("ldvk", todayValid);
    }
    // On the very first run the whole day check is skipped and only this flag is set, so counting
    // starts with the next check.
    StoreFlag("ftek", true);
    EncryptedPlayerPrefs::Save();
    // Forcing bypasses the first-run condition only. When the session has not begun or less than a
    // day has passed, the method has already returned and no popup opens.
    if (forceDailyBonus) {
        SetDailyPopupHasToShow(true);
        faces::Face<faces::IUIRoot>::Get().ShowDailyBonusPopup();
    }
}

// ---- Calendar and prizes ----------------------------------------------------------------------------------

void KorvaneDailyBonusManager::Initialize() {
    // Emptied first so that a repeated call rebuilds the calendar instead of lengthening it. Ids
    // run from 0, so id 0 is day 1.
    bonusList.clear();
    if (const KorvaneDataLoader* loader = KorvaneDataLoader::Instance()) {
        for (std::int32_t id = 0; id < loader->GetActiveDailyBonusesNumber(); ++id) {
            bonusList.push_back(loader->GetBonusDataById(id));
        }
    } else {
        engine::Log::Warning(kLog, "no game data; the calendar is empty");
    }
    // Set even when there was no game data, so later day checks keep the empty calendar and don't
    // try again.
    calendarBuilt = true;
    PickNextBooster();
    PickNextCar();
}

void KorvaneDailyBonusManager::PickNextBooster() {
    // A stored name keeps the booster the same across restarts until it is won; an empty one asks
    // for a new draw.
    const std::string stored = EncryptedPlayerPrefs::GetString("nextBoosterToWin", "");
    std::optional<BoosterType> type;
    if (!stored.empty()) {
        type = gamedata::FromName<BoosterType>(stored);
        // A name can be known to the enum and still not be a booster, hence the second test
        // against Count.
        if (!type || *type >= BoosterType::Count) {
            engine::Log::Warning(kLog, "nextBoosterToWin \"" + stored + "\" is not a booster; drawing another");
            type.reset();
        }
    }
    if (!type) {
        // The draw depends on the enum's order: a booster inserted between Turbo and
        // MoreCheckpointTime joins it without a change here.
        type = static_cast<BoosterType>(engine::Random::Range(static_cast<int>(BoosterType::Turbo),
                                                              static_cast<int>(BoosterType::MoreCheckpointTime) + 1));
        EncryptedPlayerPrefs::SetString("nextBoosterToWin", gamedata::NameOf(*type));
    }
    nextBoosterToWin = *type;
}

void KorvaneDailyBonusManager::PickNextCar() {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    // Rebuilt from the player's record on each call, because locations open and cars get unlocked
    // in the meantime. A car qualifies when its location is open and it is still held back for the
    // daily prize.
    carAvailableForReward.clear();
    for (std::int32_t location = 0; location < PlayerPersistentData::kLocationsCount; ++location) {
        if (record.IsParkingLotLocked(location)) {
            continue;
        }
        // The table has four entries, so raising kLocationsCount above 4 requires adding to it;
        // the index is not checked.
        const CarId car = kThirdCarOfLocation[static_cast<std::size_t>(location)];
        const PlayerPersistentData::PlayerData* data = record.GetPlayerData(car);
        if (data != nullptr && data->lockedByDaily) {
            carAvailableForReward.push_back(car);
        }
    }
    const CarId firstAvailable = carAvailableForReward.empty() ? CarId::None : carAvailableForReward.front();
    const std::string stored = EncryptedPlayerPrefs::GetString("nextCarToWin", "");
    // Empty before the first pick and again after GrantCar. If no car qualifies, None is stored; a
    // later call won't find it among the candidates and takes the first one available by then.
    if (stored.empty()) {
        nextCarToWin = firstAvailable;
        EncryptedPlayerPrefs::SetString("nextCarToWin", gamedata::NameOf(nextCarToWin));
        return;
    }
    const std::optional<CarId> car = gamedata::FromName<CarId>(stored);
    // The stored car may have been obtained some other way since it was picked, so it has to be
    // among the candidates still.
    const bool available = car && std::find(carAvailableForReward.begin(), carAvailableForReward.end(), *car) !=
                                      carAvailableForReward.end();
    nextCarToWin = available ? *car : firstAvailable;  // a stand-in is not stored
}

// Days count from 1 here, while AssignDailyBonusReward takes an index from 0: day 1 is element 0.
// The pointer leads into bonusList and does not survive a rebuild by Initialize.
const KorvaneDailyBonusManager::DailyBonusData* KorvaneDailyBonusManager::GetDailyBonusReward(
    std::int32_t dayCounter) const {
    if (dayCounter < 1 || static_cast<std::size_t>(dayCounter) > bonusList.size()) {
        engine::Log::Warning(kLog, "the calendar has no day " + std::to_string(dayCounter));
        return nullptr;
    }
    return &bonusList[static_cast<std::size_t>(dayCounter - 1)];
}

// ---- Granting ---------------------------------------------------------------------------------------------

void KorvaneDailyBonusManager::AssignDailyBonusReward(std::int32_t dayIndex,
                                                      const std::optional<DailyBonusData>& misteryReward) {
    // A negative index means the last day. With an empty calendar it stays -1 and is caught by the
    // next test.
    if (dayIndex < 0) {
        dayIndex = static_cast<std::int32_t>(bonusList.size()) - 1;
    }
    // A prize passed in replaces the calendar entry entirely, so the index is then irrelevant and
    // may be out of range.
    if (!misteryReward && (dayIndex < 0 || static_cast<std::size_t>(dayIndex) >= bonusList.size())) {
        engine::Log::Warning(kLog, "the calendar has no day index " + std::to_string(dayIndex) + "; nothing granted");
        return;
    }
    const DailyBonusData reward = misteryReward ? *misteryReward : bonusList[static_cast<std::size_t>(dayIndex)];
    // Holds the prize last granted. When a car day falls back to the last day, the nested call
    // overwrites it with that day's prize.
    rewardItem = reward;
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    switch (reward.bonusType) {
        case DailyBonus::Coin: record.SetCoins(record.Coins() + static_cast<float>(reward.quantity)); break;
        case DailyBonus::Diamond: record.SetDiamonds(record.Diamonds() + reward.quantity); break;
        case DailyBonus::Fuel:
            if (KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
                fuel->SetFuel(fuel->Fuel() + reward.quantity);
            }
            break;
        case DailyBonus::ExtraSpin:
            record.SetExtraSpin(record.ExtraSpin() + reward.quantity);
            faces::Face<faces::IUIRoot>::Get().SetCanSpinWheelButtonBounce(true);
            break;
        case DailyBonus::Boost:
            if (KorvaneBooster::Booster* booster = KorvaneBooster::Instance().GetBoosterById(nextBoosterToWin)) {
                if (!booster->equipped) {
                    booster->TryBuying(1, true, true);
                    booster->TryEquipping();
                }
            }
            EncryptedPlayerPrefs::SetString("nextBoosterToWin", "");  // the next calendar draws another one
            break;
        case DailyBonus::SpecialCar:
            if (nextCarToWin != CarId::None) {
                GrantCar();
            } else if (!bonusList.empty() && bonusList.back().bonusType == DailyBonus::SpecialCar) {
                // The last day is the fallback of a car day; being a car day itself it has nothing to give.
                engine::Log::Warning(kLog, "no car left to win and the last day is a car day; nothing granted");
            } else {
                // Passes -1 to pick the last day. The nesting is one level deep, since the branch
                // above has ruled out a last day that is itself a car day.
                AssignDailyBonusReward(-1, std::nullopt);
            }
            // "OnRefreshRentedCars" goes to the active page here once the UI manager exists.
            break;
        case DailyBonus::Mistery: break;  // its prize is the pool prize passed in
    }
    faces::Face<faces::IUIRoot>::Get().UpdateCurrenciesItem();
}

// Expects nextCarToWin to be a real car; AssignDailyBonusReward tests for None before calling.
void KorvaneDailyBonusManager::GrantCar() {
    const CarId car = nextCarToWin;
    faces::Face<faces::IKorvaneOmniataManager>::Get().TrackVirtualPurchase(
        LowerCase(gamedata::NameOf(car)), gamedata::CurrencyType::FirstCurrency, "0", "unlock");
    UIGaragePageTypes::lastWonCarId = car;
    if (PlayerPersistentData::PlayerData* data = PlayerPersistentData::Instance().GetPlayerData(car)) {
        data->UnlockCar();
    }
    EncryptedPlayerPrefs::SetString("nextCarToWin", "");
    // The won car is no longer held back: the next car day of this process gives the next car, not this one
    // again.
    PickNextCar();
}

// Undoes a break by returning to the day saved when the streak ended, or to day 1 if none was
// saved. After a break at position 3 this sets 4, and because the last counted date is left alone,
// playing the next day leads to 5.
void KorvaneDailyBonusManager::RestoreDailyBonusStreak() {
    const std::int32_t position = EncryptedPlayerPrefs::GetInt("pdck", 1);
    dailyBonusDaysCounter = position;
    EncryptedPlayerPrefs::SetInt("dck", position);
    EncryptedPlayerPrefs::SetInt("dark", position);
}

// Sets the position directly without touching the last counted date, so the next day check carries
// on from this value.
void KorvaneDailyBonusManager::TestDailyBonus(std::int32_t counter) {
    forceActiveMissionsUpdate = true;
    newsBadgdesActive = true;
    dailyBonusDaysCounter = counter;
    EncryptedPlayerPrefs::SetInt("dck", counter);
    EncryptedPlayerPrefs::SetInt("dark", counter);
    faces::Face<faces::IKorvaneUITransitionManager>::Get().OpenPopup("DailyBonusPopup");
}

// ---- State ------------------------------------------------------------------------------------------------

std::int32_t KorvaneDailyBonusManager::DaysRemaining() const {
    // The day saved at the last break takes precedence; the current counter is used only if no
    // break was ever stored. With 4 saved and a five-day calendar, 1 day remains.
    return MaxDailyBonusDays - EncryptedPlayerPrefs::GetInt("pdck", dailyBonusDaysCounter);
}

// Written together with the position, so it also starts again at 1 when the calendar repeats and
// is not a total over several rounds.
std::int32_t KorvaneDailyBonusManager::DaysInARow() const { return EncryptedPlayerPrefs::GetInt("dark", 0); }

bool KorvaneDailyBonusManager::DailyPopupHasToShow() const { return StoredFlag("sdbk"); }

// SetupDailyBonus raises this flag on a day that starts or continues the calendar but doesn't
// lower it, so whoever shows the popup has to pass false.
void KorvaneDailyBonusManager::SetDailyPopupHasToShow(bool value) { StoreFlag("sdbk", value); }

bool KorvaneDailyBonusManager::DailyBonusSequencePopupHasToShow() const { return StoredFlag("ssk"); }

void KorvaneDailyBonusManager::SetDailyBonusSequencePopupHasToShow(bool value) { StoreFlag("ssk", value); }

bool KorvaneDailyBonusManager::ShowFirstTimeMissionPopup() const { return StoredFlag("ft_mpop"); }

void KorvaneDailyBonusManager::SetShowFirstTimeMissionPopup(bool value) { StoreFlag("ft_mpop", value); }
