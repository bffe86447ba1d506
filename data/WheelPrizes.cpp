/*
 * Fills the wheel's slices, picks where a spin stops and hands out the prize. The car to win is
 * settled first, because eligibility depends on it; then a layout is read back or drawn from
 * copies of the tables. Each placed prize is held twice, once by slice and once in its tier's
 * list, and the two must stay in step. A spin draws a tier, then a position in that tier's list,
 * and finally looks up the slice holding an equal prize. The near-win flag and the last position
 * carry over from one spin to the next.
 */
#include "data/WheelPrizes.h"

#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"

#include "engine/math/RandomStream.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using Prize = gamedata::WheelPrize;
using Level = WheelItem::Level;
using CarId = gamedata::CarId;

constexpr const char* kLog = "WheelPrizes";

// The fourth car of each location's list, by location index (Europe, Asia, New York, USA): the car the wheel
// can give away.
constexpr std::array<CarId, 4> kWheelCarOfLocation = {CarId::Car_4_europe, CarId::Car_4_oriental,
                                                      CarId::Car_4_muscle, CarId::Car_4_american};

// Builds one preference key per slice: the stem "wspin_item_l_" with index 3 gives
// "wspin_item_l_3". Reading and saving share it, so a changed stem must change in both places.
std::string Key(const char* stem, int index) { return std::string(stem) + std::to_string(index); }

// A prize drawn and taken from the list; none when the list is empty.
std::optional<WheelItem> TakeRandom(std::vector<WheelItem>& list, engine::RandomStream& draws) {
    if (list.empty()) {
        return std::nullopt;
    }
    // The result indexes the list directly, so this relies on Range leaving out its upper bound; a
    // draw equal to the size would be past the end.
    const auto index = static_cast<std::size_t>(draws.Range(0, static_cast<int>(list.size())));
    WheelItem prize = list[index];
    // Removing the entry means that one table row is dealt at most once from the same working
    // copy.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return prize;
}

}  // namespace

// ---- The tables ---------------------------------------------------------------------------------------------

void WheelPrizes::SetTables(std::vector<WheelItem> cheap, std::vector<WheelItem> medium, std::vector<WheelItem> rich) {
    // Replaces the source tables only; prizes already placed on the wheel stay until a layout is
    // read or drawn again.
    cheapPrices = std::move(cheap);
    mediumPrices = std::move(medium);
    richPrices = std::move(rich);
}

void WheelPrizes::SetPercentages(float cheap, float medium, float rich) {
    cheapPerc = cheap;
    mediumPerc = medium;
    richPerc = rich;
}

const std::vector<WheelItem>& WheelPrizes::Table(Level level) const {
    switch (level) {
        case Level::cheap: return cheapPrices;
        case Level::medium: return mediumPrices;
        case Level::rich: return richPrices;
    }
    // Reached only for a value that is none of the three levels, such as one cast from a number.
    return mediumPrices;
}

float WheelPrizes::Percentage(Level level) const {
    switch (level) {
        case Level::cheap: return cheapPerc;
        case Level::medium: return mediumPerc;
        case Level::rich: return richPerc;
    }
    return mediumPerc;
}

// ---- The car to win -------------------------------------------------------------------------------------------

std::vector<CarId> WheelPrizes::CarsToWin(PlayerPersistentData& record) {
    std::vector<CarId> cars;
    for (std::int32_t tier = 0; tier < PlayerPersistentData::kLocationsCount; ++tier) {
        if (record.IsParkingLotLocked(tier)) {
            continue;
        }
        const CarId car = kWheelCarOfLocation[static_cast<std::size_t>(tier)];
        const PlayerPersistentData::PlayerData* data = record.GetPlayerData(car);
        // A car without player data is left out just like an owned one.
        if (data != nullptr && !data->owned) {
            cars.push_back(car);
        }
    }
    return cars;
}

void WheelPrizes::SetupAvailableWheelCars(std::vector<CarId> cars, engine::RandomStream& draws) {
    carAvailableForReward = std::move(cars);
    // With no cars the result is None and no number is drawn, so the stream's later draws do not
    // shift.
    nextCarToWin = carAvailableForReward.empty()
                       ? CarId::None
                       : carAvailableForReward[static_cast<std::size_t>(draws.Range(0, static_cast<int>(carAvailableForReward.size())))];
}

// Reads nextCarToWin, which starts as None, so SetupAvailableWheelCars has to run before a layout
// is read or drawn; otherwise car prizes are refused.
bool WheelPrizes::Eligible(const WheelItem& prize, bool fuelFreezeActive) const {
    if (prize.item == Prize::FuelFreeze && fuelFreezeActive) {
        return false;
    }
    return prize.item != Prize::Car || nextCarToWin != CarId::None;
}

// ---- The layout -----------------------------------------------------------------------------------------------

std::vector<WheelItem>& WheelPrizes::Tier(Level level) {
    switch (level) {
        case Level::cheap: return wheelCheapPrices;
        case Level::medium: return wheelMediumPrices;
        case Level::rich: return wheelRichPrices;
    }
    return wheelMediumPrices;
}

const std::vector<WheelItem>& WheelPrizes::TierList(Level level) const {
    switch (level) {
        case Level::cheap: return wheelCheapPrices;
        case Level::medium: return wheelMediumPrices;
        case Level::rich: return wheelRichPrices;
    }
    return wheelMediumPrices;
}

void WheelPrizes::ClearLayout() {
    // All four lists go together: a tier list left over from an earlier layout would offer prizes
    // that no slice shows.
    wheelItems.clear();
    wheelCheapPrices.clear();
    wheelMediumPrices.clear();
    wheelRichPrices.clear();
}

void WheelPrizes::Place(const WheelItem& prize) {
    // Prizes past the eighth are dropped from both lists, so quantities that add up to more than
    // eight do no harm to the slice count. The cheap ones are placed first and the rich ones last,
    // so the rich are the first to be cut.
    if (static_cast<int>(wheelItems.size()) < kSlices) {
        wheelItems.push_back(prize);
        Tier(prize.level).push_back(prize);
    }
}

bool WheelPrizes::ReadSavedLayout(bool fuelFreezeActive) {
    ClearLayout();
    // The date serves here only as a marker that a layout exists; its value is not parsed or
    // compared.
    if (EncryptedPlayerPrefs::GetString("wspin_date", "").empty()) {
        return false;
    }
    for (int i = 0; i < kSlices; ++i) {
        const std::optional<Prize> item = gamedata::FromName<Prize>(EncryptedPlayerPrefs::GetString(Key("wspin_item_", i), ""));
        // A missing tier or amount reads as 1, which passes the range check below, so such a slice
        // is accepted if its name is known.
        const std::int32_t tier = EncryptedPlayerPrefs::GetInt(Key("wspin_item_l_", i), 1);
        const std::int32_t quantity = EncryptedPlayerPrefs::GetInt(Key("wspin_item_q_", i), 1);
        // A layout the wheel cannot show (a name it does not know, a tier or an amount out of range) is drawn
        // anew rather than shown with made-up slices.
        if (!item || tier < 0 || tier > 2 || quantity <= 0) {
            engine::Log::Warning(kLog, "the saved wheel layout is damaged at slice " + std::to_string(i) + "; drawing a new one");
            ClearLayout();
            return false;
        }
        // The cast relies on the check above having limited the tier to 0 to 2.
        const WheelItem prize(*item, quantity, static_cast<Level>(tier));
        // One slice that cannot be won now discards the whole layout, including the slices already
        // placed, so the caller never sees a partly filled wheel.
        if (!Eligible(prize, fuelFreezeActive)) {
            ClearLayout();
            return false;  // a car with none left to win, or a freeze while one runs
        }
        Place(prize);
    }
    return true;
}

bool WheelPrizes::DrawLayout(const std::array<std::int32_t, 3>& quantities, bool fuelFreezeActive, engine::RandomStream& draws) {
    ClearLayout();
    // The draws remove entries, so they work on copies; the configured tables stay whole for the
    // top-up below and for later layouts.
    std::vector<WheelItem> cheap = cheapPrices;
    std::vector<WheelItem> medium = mediumPrices;
    std::vector<WheelItem> rich = richPrices;
    for (std::int32_t i = 0; i < quantities[0]; ++i) {
        if (const auto prize = TakeRandom(cheap, draws)) {
            Place(*prize);
        }
    }
    for (std::int32_t i = 0; i < quantities[1]; ++i) {
        if (const auto prize = TakeRandom(medium, draws)) {
            Place(*prize);
        }
    }
    for (std::int32_t i = 0; i < quantities[2]; ++i) {
        // The draw ends when the rich prizes run out: a medium prize takes the slice instead.
        std::optional<WheelItem> prize;
        // TakeRandom removes each rejected prize as well, so it cannot come up again for this
        // slice or a later one. The loop therefore ends when the rich copy is used up or after
        // kMaxRedraws tries.
        for (int tries = 0; tries < kMaxRedraws && !rich.empty(); ++tries) {
            prize = TakeRandom(rich, draws);
            if (prize && Eligible(*prize, fuelFreezeActive)) {
                break;
            }
            // Clears the rejected prize, so that running out of tries or of rich prizes leads to
            // the fallback below and not to placing it.
            prize.reset();
        }
        if (!prize) {
            // Draws from what the earlier loops left in the copies, so a medium or cheap row
            // already dealt is not dealt again here.
            prize = medium.empty() ? TakeRandom(cheap, draws) : TakeRandom(medium, draws);
        }
        if (prize) {
            Place(*prize);
        }
    }
    // Tiers that give fewer than eight prizes in all leave the rest of the wheel to the cheap table again.
    for (std::size_t i = 0; static_cast<int>(wheelItems.size()) < kSlices && !cheapPrices.empty(); ++i) {
        Place(cheapPrices[i % cheapPrices.size()]);
    }
    if (static_cast<int>(wheelItems.size()) < kSlices) {
        engine::Log::Warning(kLog, "the game data gives the wheel no prizes; it cannot spin");
        wheelItems.clear();
        return false;
    }
    // Only the slices are shuffled; the tier lists keep the order of placing. A position in a tier
    // list therefore says nothing about the slice, and ComputeReward has to search for it.
    std::shuffle(wheelItems.begin(), wheelItems.end(), draws);
    return true;
}

void WheelPrizes::SaveLayout(std::int64_t date) const {
    EncryptedPlayerPrefs::SetString("wspin_date", std::to_string(date));
    // The slices are written in their shuffled order, so reading them back by index restores the
    // same wheel. Items are stored by name and tiers by number, which is the form ReadSavedLayout
    // expects.
    for (int i = 0; i < kSlices && i < static_cast<int>(wheelItems.size()); ++i) {
        const WheelItem& prize = wheelItems[static_cast<std::size_t>(i)];
        EncryptedPlayerPrefs::SetString(Key("wspin_item_", i), gamedata::NameOf(prize.item));
        EncryptedPlayerPrefs::SetInt(Key("wspin_item_l_", i), static_cast<std::int32_t>(prize.level));
        EncryptedPlayerPrefs::SetInt(Key("wspin_item_q_", i), prize.quantity);
    }
    EncryptedPlayerPrefs::Save();
}

// The entries of the slices stay in the store; the next SaveLayout overwrites them.
void WheelPrizes::ForgetSavedLayout() { EncryptedPlayerPrefs::SetString("wspin_date", ""); }

bool WheelPrizes::ReplaceCarWithoutWinner(bool fuelFreezeActive, engine::RandomStream& draws) {
    if (nextCarToWin != CarId::None) {
        return false;
    }
    const auto car = std::find_if(wheelItems.begin(), wheelItems.end(), [](const WheelItem& p) { return p.item == Prize::Car; });
    if (car == wheelItems.end()) {
        return false;
    }
    // A rich prize that is not a car takes the car's slice; without one, a medium prize does.
    std::vector<WheelItem> candidates;
    std::copy_if(richPrices.begin(), richPrices.end(), std::back_inserter(candidates),
                 [this, fuelFreezeActive](const WheelItem& p) { return p.item != Prize::Car && Eligible(p, fuelFreezeActive); });
    if (candidates.empty()) {
        candidates = mediumPrices;
    }
    if (candidates.empty()) {
        return false;
    }
    // The old prize must leave its tier's list before the slice is overwritten, because the search
    // compares with the slice's current value. The replacement then joins the list of its own
    // tier, which may be a different one.
    std::vector<WheelItem>& tier = Tier(car->level);
    if (const auto it = std::find(tier.begin(), tier.end(), *car); it != tier.end()) {
        tier.erase(it);
    }
    *car = candidates[static_cast<std::size_t>(draws.Range(0, static_cast<int>(candidates.size())))];
    Tier(car->level).push_back(*car);
    return true;
}

// ---- The draw of a spin -----------------------------------------------------------------------------------------

WheelItem::Level WheelPrizes::TierFor(float c, float rich, float medium) {
    // Both limits are exclusive. With rich 5 and medium 25, a draw of 4.9 is rich, 5.0 and 29.9
    // are medium, and 30.0 is cheap.
    if (c < rich) {
        return Level::rich;
    }
    return c < rich + medium ? Level::medium : Level::cheap;
}

int WheelPrizes::ComputeReward(float nearMissPercentage, engine::RandomStream& draws) {
    const int a = draws.Range(0, 100000);
    const int b = draws.Range(0, 100000);
    // Gives a percentage in steps of a tenth, from 0.0 to 99.9: a draw of 45678 leaves 678 and
    // becomes 67.8.
    float c = static_cast<float>(a % 1000) / 10.0f;
    // The remainder runs from 0 to 999, so a share of 250 passes for 0 to 249, a quarter of the
    // values. Draws at or below the rich share are left alone.
    if (nearMissPercentage > static_cast<float>(b % 1000) && richPerc < c) {
        // Stays set after this call; ClearNearWin resets it, and until then the next call would
        // also shift its slice.
        nearWinActive = true;
        // Just under the rich share, so TierFor picks the rich tier; the stop is moved off that
        // prize at the end.
        c = richPerc - 0.001f;
    }
    Level tier = TierFor(c, richPerc, mediumPerc);
    // A tier without a prize on the wheel falls back on the medium one (then on any tier with a prize), so
    // the draw never takes an index modulo nothing.
    for (Level fallback : {Level::medium, Level::cheap, Level::rich}) {
        if (!Tier(tier).empty()) {
            break;
        }
        tier = fallback;
    }
    const std::vector<WheelItem>& candidates = Tier(tier);
    if (candidates.empty()) {
        engine::Log::Warning(kLog, "the wheel has no prize to draw");
        return 0;
    }
    const int size = static_cast<int>(candidates.size());
    int index = draws.Range(0, 10000) % size;
    // lastSliceIndex holds a position in a tier's list, not a slice number, and one value serves
    // all three tiers. It starts at -1, which matches no position. A list of one prize skips the
    // redraws, since no other result is possible.
    for (int tries = 0; size > 1 && index == lastSliceIndex && tries < kMaxRedraws; ++tries) {
        index = draws.Range(0, 10000) % size;
    }
    if (size > 1 && index == lastSliceIndex) {
        // The modulo wraps past the end: with three prizes, position 2 moves to 0.
        index = (index + 1) % size;  // unlucky draws: the next prize, never the same one again
    }
    lastSliceIndex = index;
    // Finds the first slice with an equal item, amount and tier, so of several identical prizes
    // the leftmost slice is the one chosen.
    const auto at = std::find(wheelItems.begin(), wheelItems.end(), candidates[static_cast<std::size_t>(index)]);
    int slice = at != wheelItems.end() ? static_cast<int>(at - wheelItems.begin()) : 0;
    if (nearWinActive) {
        const int direction = draws.Range(0, 100000) % 100 <= 50 ? -1 : 1;
        nearWinDirection = direction;
        // Adding kSlices keeps the left side from going negative: slice 0 with direction -1 gives
        // 7, and slice 7 with direction 1 gives 0.
        slice = (slice + direction + kSlices) % kSlices;
    }
    return slice;
}

// ---- The rewards ------------------------------------------------------------------------------------------------

WheelPrizes::Grant WheelPrizes::GetYourReward(const WheelItem& prize, PlayerPersistentData& record,
                                              KorvaneFuelManager* fuel) const {
    Grant grant;
    // The default text, kept by the branches that do not set their own; a fuel prize names itself
    // even when there is no tank to fill.
    grant.winText = std::string(gamedata::NameOf(prize.item));
    switch (prize.item) {
        case Prize::Car: {
            PlayerPersistentData::PlayerData* car = nextCarToWin != CarId::None ? record.GetPlayerData(nextCarToWin) : nullptr;
            // Covers both no car chosen and a chosen car without player data; carWon then stays
            // None.
            if (car == nullptr) {
                grant.winText = "NO MORE CARS AVAILABLE";
                break;
            }
            car->UnlockCar();
            grant.winText = std::string(gamedata::NameOf(nextCarToWin));
            // The method is const, so nextCarToWin still names the unlocked car afterwards;
            // SetupAvailableWheelCars has to run again to choose another.
            grant.carWon = nextCarToWin;
            break;
        }
        case Prize::Coin:
            record.IncrementCurrency(gamedata::CurrencyType::FirstCurrency, static_cast<float>(prize.quantity));
            break;
        case Prize::Diamond:
            record.IncrementCurrency(gamedata::CurrencyType::SecondCurrency, static_cast<float>(prize.quantity));
            break;
        case Prize::Fuel:
            if (fuel != nullptr) {
                fuel->SetFuel(fuel->Fuel() + prize.quantity);
            }
            break;
        case Prize::ExtraSpin:
            record.SetExtraSpin(record.ExtraSpin() + prize.quantity);
            record.Save(false);
            break;
        case Prize::FuelFreeze:
            if (fuel != nullptr) {
                fuel->StartFuelFreeze();
            }
            break;
    }
    return grant;
}
