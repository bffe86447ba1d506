/*
 * Checks the prize wheel from layout to reward. Three prize tables (cheap, medium, rich) and the
 * list of cars still to win feed a seeded draw of eight slices, which can be saved, read back,
 * spun and turned into a grant on the player record. The car list must be set before a layout is
 * drawn or read, because a car slice is valid just while a car is left. Equal seeds give equal
 * results, so the tests state exact slices and counts.
 */
#include "data/WheelPrizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSessionsManager.h"
#include "engine/math/RandomStream.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using Prize = gamedata::WheelPrize;
using Level = WheelItem::Level;
using CarId = gamedata::CarId;

constexpr std::array<CarId, 4> kWheelCars = {CarId::Car_4_europe, CarId::Car_4_oriental, CarId::Car_4_muscle,
                                             CarId::Car_4_american};

// Gives the prizes one tier and keeps their order and duplicates, so two equal car entries stay
// two entries of the table.
std::vector<WheelItem> Table(Level level, std::vector<std::pair<Prize, int>> prizes) {
    std::vector<WheelItem> out;
    for (const auto& [item, quantity] : prizes) {
        out.emplace_back(item, quantity, level);
    }
    return out;
}

std::size_t CountOf(const std::vector<WheelItem>& list, Level level) {
    return static_cast<std::size_t>(std::count_if(list.begin(), list.end(), [level](const WheelItem& p) { return p.level == level; }));
}

// The prize rules on a record and a preference store of their own, with a fuel tank for the fuel prizes.
class WheelPrizesTest : public SavedStateFixture {
protected:
    // Time is frozen before the managers exist, so that fuel and session code sees one fixed
    // moment for the whole test. The record is loaded last, once the loader and the managers are
    // in place.
    WheelPrizesTest() {
        // The LL makes the product 64 bits wide: 1.7 billion still fits a 32-bit int, but twice
        // that no longer does.
        DeviceClock::SetUtcNowSource([] { return UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond; });
        DeviceClock::SetTickCountSource([] { return std::int64_t{1000}; });
        StartLoader(GameData());
        engine::Object& managers = world.CreateObject("Managers");
        managers.AddComponent<KorvaneSessionsManager>();
        // Borrowed pointer: the component belongs to the Managers object, so the fixture does not
        // delete it.
        fuel = &managers.AddComponent<KorvaneFuelManager>();
        world.Step(0.0);
        Record().Load();
        // The tables hold 5, 4 and 2 prizes while the usual layout takes 4, 3 and 1, so a normal
        // draw finds enough in each tier without topping up.
        prizes.SetTables(Table(Level::cheap, {{Prize::Coin, 100}, {Prize::Coin, 200}, {Prize::Coin, 300},
                                              {Prize::ExtraSpin, 1}, {Prize::Fuel, 5}}),
                         Table(Level::medium, {{Prize::Coin, 500}, {Prize::Diamond, 3}, {Prize::ExtraSpin, 2},
                                               {Prize::FuelFreeze, 1}}),
                         Table(Level::rich, {{Prize::Car, 1}, {Prize::Diamond, 25}}));
        // The shares are in the order cheap, medium, rich and add up to 100.
        prizes.SetPercentages(65.0f, 30.0f, 5.0f);
    }
    // The time sources are static and would outlast the fixture, so they are cleared here;
    // otherwise later tests would run on the frozen clock.
    ~WheelPrizesTest() override {
        DeviceClock::SetUtcNowSource({});
        DeviceClock::SetTickCountSource({});
    }

    static PlayerPersistentData& Record() { return PlayerPersistentData::Instance(); }
    void OwnAllWheelCars() {
        for (CarId car : kWheelCars) {
            Record().GetPlayerData(car)->owned = true;
        }
    }
    // Car list and layout use one stream in this order, so the seed fixes both. A failed ASSERT
    // leaves this helper but not the calling test, which then goes on with whatever wheel is
    // there.
    void Draw(std::uint32_t seed, bool freeze = false) {
        engine::RandomStream draws(seed, "UIWheelPopup");
        prizes.SetupAvailableWheelCars(WheelPrizes::CarsToWin(Record()), draws);
        ASSERT_TRUE(prizes.DrawLayout({4, 3, 1}, freeze, draws));
    }
    // Writes a layout straight to the store in the form SaveLayout() uses, which allows invalid
    // slices. A tuple holds the prize name, the tier number (0 cheap, 1 medium, 2 rich) and the
    // quantity. Keys of earlier slices are overwritten, so callers pass eight slices to leave no
    // old ones behind.
    static void SaveSlices(const std::vector<std::tuple<std::string, int, int>>& slices) {
        EncryptedPlayerPrefs::SetString("wspin_date", "1");
        for (std::size_t i = 0; i < slices.size(); ++i) {
            EncryptedPlayerPrefs::SetString("wspin_item_" + std::to_string(i), std::get<0>(slices[i]));
            EncryptedPlayerPrefs::SetInt("wspin_item_l_" + std::to_string(i), std::get<1>(slices[i]));
            EncryptedPlayerPrefs::SetInt("wspin_item_q_" + std::to_string(i), std::get<2>(slices[i]));
        }
    }

    KorvaneFuelManager* fuel = nullptr;
    WheelPrizes prizes;
};

TEST(WheelPrizesRulesTest, TheDrawsShareGivesItsTier) {
    // The ranges include their lower bound and exclude the upper one. With shares 10 and 30, a
    // draw below 10 is rich, from 10 to below 40 medium and the rest cheap. A share of 0 leaves an
    // empty range, so even a draw of 0.0 skips rich.
    const struct {
        float c;
        float rich;
        float medium;
        Level expected;
    } cases[] = {
        {9.95f, 10.0f, 30.0f, Level::rich},  {10.0f, 10.0f, 30.0f, Level::medium}, {39.9f, 10.0f, 30.0f, Level::medium},
        {40.0f, 10.0f, 30.0f, Level::cheap}, {0.0f, 0.0f, 30.0f, Level::medium},   {99.9f, 0.0f, 100.0f, Level::medium},
        {0.0f, 0.0f, 0.0f, Level::cheap},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WheelPrizes::TierFor(c.c, c.rich, c.medium), c.expected) << c.c << " " << c.rich << " " << c.medium;
    }
}

TEST_F(WheelPrizesTest, OnlyTheCarsOfOpenLocationsNotOwnedMayBeWonAndAFreezeNotWhileOneRuns) {
    // A fresh record has only the first location open.
    EXPECT_EQ(WheelPrizes::CarsToWin(Record()), (std::vector<CarId>{CarId::Car_4_europe}));
    Record().UnlockParkingLot(2);
    Record().UnlockParkingLot(3);
    Record().GetPlayerData(CarId::Car_4_muscle)->owned = true;
    // Three locations are open now, but the muscle car is owned and the oriental car's location is
    // still closed, which leaves two cars.
    EXPECT_EQ(WheelPrizes::CarsToWin(Record()), (std::vector<CarId>{CarId::Car_4_europe, CarId::Car_4_american}));

    // Two prizes depend on the state: a car needs one left to win, and a freeze needs none
    // running. The other four stay eligible under the conditions that rule those two out.
    const struct {
        Prize item;
        bool carLeft;
        bool freezeRuns;
        bool eligible;
    } cases[] = {
        {Prize::Car, true, false, true},        {Prize::Car, false, false, false},
        {Prize::FuelFreeze, true, false, true}, {Prize::FuelFreeze, true, true, false},
        {Prize::Coin, false, true, true},       {Prize::Diamond, false, true, true},
        {Prize::Fuel, false, true, true},       {Prize::ExtraSpin, false, true, true},
    };
    for (const auto& c : cases) {
        engine::RandomStream draws(1, "UIWheelPopup");
        // A list of one car makes NextCarToWin() certain whatever the stream draws, and an empty
        // list must give None.
        prizes.SetupAvailableWheelCars(c.carLeft ? std::vector<CarId>{CarId::Car_4_oriental} : std::vector<CarId>{}, draws);
        EXPECT_EQ(prizes.NextCarToWin(), c.carLeft ? CarId::Car_4_oriental : CarId::None);
        EXPECT_EQ(prizes.Eligible(WheelItem(c.item, 1, Level::rich), c.freezeRuns), c.eligible)
            << gamedata::NameOf(c.item) << " car left " << c.carLeft << " freeze " << c.freezeRuns;
    }
}

TEST_F(WheelPrizesTest, ALayoutHoldsEachTiersQuantityOfItsTablesPrizesAndAFixedStreamReplaysIt) {
    std::vector<std::vector<WheelItem>> layouts;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Draw(seed);
        const std::vector<WheelItem>& wheel = prizes.WheelItems();
        // The same object is drawn again and again, so a size of 8 also shows that a new layout
        // replaces the old one.
        ASSERT_EQ(wheel.size(), 8u);
        EXPECT_EQ(CountOf(wheel, Level::cheap), 4u);
        EXPECT_EQ(CountOf(wheel, Level::medium), 3u);
        EXPECT_EQ(CountOf(wheel, Level::rich), 1u);
        for (Level level : {Level::cheap, Level::medium, Level::rich}) {
            // The tier lists hold exactly the wheel's prizes of the tier, and each comes from the tier's table
            // at most once (drawn prizes leave the table).
            EXPECT_EQ(prizes.TierList(level).size(), CountOf(wheel, level));
            for (const WheelItem& p : prizes.TierList(level)) {
                const auto& table = prizes.Table(level);
                EXPECT_EQ(std::count(table.begin(), table.end(), p), 1);
                EXPECT_EQ(std::count(wheel.begin(), wheel.end(), p), 1);
            }
        }
        layouts.push_back(wheel);
    }
    // Seeds start at 1, so seed 7 is entry 6. The 20 draws made in between must not influence the
    // result.
    Draw(7);
    EXPECT_EQ(prizes.WheelItems(), layouts[6]);
    // Guards against a draw that ignores its seed: more than half of the 20 wheels have to differ
    // from the first.
    EXPECT_GT(std::count_if(layouts.begin(), layouts.end(), [&](const auto& l) { return l != layouts[0]; }), 10);

    // The order of the draws is part of a replay: this stream has always dealt this wheel.
    const std::vector<WheelItem> dealt = {
        {Prize::Coin, 500, Level::medium}, {Prize::ExtraSpin, 2, Level::medium}, {Prize::Coin, 300, Level::cheap},
        {Prize::ExtraSpin, 1, Level::cheap}, {Prize::Fuel, 5, Level::cheap}, {Prize::Coin, 100, Level::cheap},
        {Prize::Diamond, 3, Level::medium}, {Prize::Car, 1, Level::rich},
    };
    EXPECT_EQ(layouts[6], dealt);
}

TEST_F(WheelPrizesTest, RichPrizesThePlayerMayNotWinAreDrawnAgainOrLeaveTheSlotToAMediumOne) {
    struct Case {
        const char* name;
        std::vector<WheelItem> rich;
        bool carsLeft;
        bool freezeRuns;
        Level rareSlot;  // the tier of the prize in the rich slot
    };
    // In the first case another rich prize remains, so the draw is repeated until it finds one. In
    // the others nothing in the rich table can be won, and the slot goes to the medium tier.
    const Case cases[] = {
        {"a car with none left, a diamond beside it", Table(Level::rich, {{Prize::Car, 1}, {Prize::Diamond, 25}}), false, false, Level::rich},
        {"only cars, none left", Table(Level::rich, {{Prize::Car, 1}, {Prize::Car, 1}}), false, false, Level::medium},
        {"only a freeze while one runs", Table(Level::rich, {{Prize::FuelFreeze, 1}}), true, true, Level::medium},
        {"no rich table", {}, true, false, Level::medium},
    };
    for (const Case& c : cases) {
        prizes.SetTables(prizes.Table(Level::cheap), prizes.Table(Level::medium), c.rich);
        for (std::uint32_t seed = 1; seed <= 10; ++seed) {
            engine::RandomStream draws(seed, "UIWheelPopup");
            prizes.SetupAvailableWheelCars(c.carsLeft ? std::vector<CarId>{CarId::Car_4_europe} : std::vector<CarId>{}, draws);
            ASSERT_TRUE(prizes.DrawLayout({4, 3, 1}, c.freezeRuns, draws)) << c.name;
            const std::vector<WheelItem>& wheel = prizes.WheelItems();
            EXPECT_EQ(CountOf(wheel, Level::rich), c.rareSlot == Level::rich ? 1u : 0u) << c.name;
            // A lost rich slot raises medium from 3 to 4, which uses up the four prizes of the
            // medium table. The wheel still has eight slices.
            EXPECT_EQ(CountOf(wheel, Level::medium), c.rareSlot == Level::medium ? 4u : 3u) << c.name;
            // Only the rich draw is checked: the cheap and medium tables hold what the player may always win.
            for (const WheelItem& p : prizes.TierList(Level::rich)) {
                EXPECT_TRUE(prizes.Eligible(p, c.freezeRuns)) << c.name;
            }
        }
    }
}

TEST_F(WheelPrizesTest, SmallTablesAreToppedUpFromTheCheapOneAndEmptyOnesGiveNoWheel) {
    engine::RandomStream draws(3, "UIWheelPopup");
    prizes.SetTables(Table(Level::cheap, {{Prize::Coin, 10}, {Prize::Coin, 20}}), {}, {});
    ASSERT_TRUE(prizes.DrawLayout({4, 3, 1}, false, draws));
    ASSERT_EQ(prizes.WheelItems().size(), 8u);
    // With the medium and rich tables empty, their 3 + 1 slots also come from the cheap table, and
    // the slices are listed as cheap.
    EXPECT_EQ(prizes.TierList(Level::cheap).size(), 8u);
    // Two prizes must fill eight slots, so the used-up table is refilled and each prize appears 8
    // / 2 = 4 times.
    EXPECT_EQ(std::count(prizes.WheelItems().begin(), prizes.WheelItems().end(), WheelItem(Prize::Coin, 10, Level::cheap)), 4);

    prizes.SetTables({}, Table(Level::medium, {{Prize::Coin, 500}}), {});
    // The cheap table fills the gaps, so without it there is no wheel even though medium has a
    // prize. The failed draw also clears the eight slices left from above.
    EXPECT_FALSE(prizes.DrawLayout({4, 3, 1}, false, draws));
    EXPECT_TRUE(prizes.WheelItems().empty());
}

TEST_F(WheelPrizesTest, TheSavedLayoutComesBackWhileItIsValidAndWinnable) {
    Draw(5);
    prizes.SaveLayout(1234);
    EXPECT_EQ(EncryptedPlayerPrefs::GetString("wspin_date", ""), "1234");
    // The reader has no prize tables: a saved layout is rebuilt from the store alone, checked
    // against the cars to win.
    WheelPrizes reader;
    engine::RandomStream draws(5, "UIWheelPopup");
    // Needed before reading, because the saved rich slice may be a car and would be refused with
    // an empty car list.
    reader.SetupAvailableWheelCars(WheelPrizes::CarsToWin(Record()), draws);
    ASSERT_TRUE(reader.ReadSavedLayout(false));
    EXPECT_EQ(reader.WheelItems(), prizes.WheelItems());
    for (Level level : {Level::cheap, Level::medium, Level::rich}) {
        // The tier lists are not stored as such; they are built again from the tier saved with
        // each slice.
        EXPECT_EQ(reader.TierList(level).size(), prizes.TierList(level).size());
    }
    WheelPrizes::ForgetSavedLayout();
    EXPECT_FALSE(reader.ReadSavedLayout(false));
    // A failed read empties the wheel, so the slices read before do not linger.
    EXPECT_TRUE(reader.WheelItems().empty());

    using Slices = std::vector<std::tuple<std::string, int, int>>;
    const Slices coins(8, {"Coin", 0, 5});
    // Changes one slice of a valid wheel, so a refused case can have just one cause. The copy
    // keeps the base intact for the next case.
    const auto with = [&](std::size_t i, std::tuple<std::string, int, int> slice) {
        Slices s = coins;
        s[i] = std::move(slice);
        return s;
    };
    const struct {
        const char* name;
        Slices slices;
        bool carLeft;
        bool freezeRuns;
        bool read;
    } cases[] = {
        {"eight coins", coins, false, false, true},
        {"an unknown prize", with(3, {"Banana", 0, 5}), true, false, false},
        {"a tier above rich", with(0, {"Coin", 3, 5}), true, false, false},
        {"a tier below cheap", with(7, {"Coin", -1, 5}), true, false, false},
        {"no amount", with(5, {"Coin", 0, 0}), true, false, false},
        {"a car with one to win", with(1, {"Car", 2, 1}), true, false, true},
        {"a car with none to win", with(1, {"Car", 2, 1}), false, false, false},
        {"a freeze while one runs", with(2, {"FuelFreeze", 1, 1}), false, true, false},
        {"a freeze while none runs", with(2, {"FuelFreeze", 1, 1}), false, false, true},
    };
    for (const auto& c : cases) {
        SaveSlices(c.slices);
        prizes.SetupAvailableWheelCars(c.carLeft ? std::vector<CarId>{CarId::Car_4_europe} : std::vector<CarId>{}, draws);
        EXPECT_EQ(prizes.ReadSavedLayout(c.freezeRuns), c.read) << c.name;
        // One bad slice rejects the whole layout: the result is eight slices or none, not the
        // seven good ones.
        EXPECT_EQ(prizes.WheelItems().size(), c.read ? 8u : 0u) << c.name;
    }
}

TEST_F(WheelPrizesTest, ASpinsDrawFollowsTheTierSharesAndNeverRepeatsAPrizeOfATier) {
    Draw(11);
    const std::vector<WheelItem> wheel = prizes.WheelItems();
    int lastSlice = -1;
    Level lastTier = Level::cheap;
    // Indexed by the tier's number: 0 cheap, 1 medium, 2 rich.
    std::array<int, 3> counts{};
    engine::RandomStream draws(11, "spins");
    for (int spin = 0; spin < 600; ++spin) {
        // The copy foretells the next value without moving the real stream on. This works because
        // the tier is the first thing ComputeReward() draws, so an extra draw placed before it
        // would break the test.
        engine::RandomStream twin = draws;
        const int a = twin.Range(0, 100000);
        // The last three digits give a share from 0.0 to 99.9 in steps of 0.1. For a = 12345 that
        // is 345, or 34.5, which lies below 5 + 30 and so is medium.
        const Level tier = WheelPrizes::TierFor(static_cast<float>(a % 1000) / 10.0f, 5.0f, 30.0f);
        // The zero near-win argument keeps near wins out of this test, as the check after the loop
        // confirms; they would move the slice away from the drawn tier.
        const int slice = prizes.ComputeReward(0.0f, draws);
        ASSERT_GE(slice, 0);
        ASSERT_LT(slice, 8);
        EXPECT_EQ(wheel[static_cast<std::size_t>(slice)].level, tier) << "spin " << spin;
        // Within a tier of several prizes, the same one never comes twice running.
        if (spin > 0 && tier == lastTier && prizes.TierList(tier).size() > 1) {
            EXPECT_NE(slice, lastSlice) << "spin " << spin;
        }
        lastSlice = slice;
        lastTier = tier;
        ++counts[static_cast<std::size_t>(tier)];
    }
    // Of 600 spins about 390 should be cheap and 180 medium, and the tolerance of 0.07 allows 42
    // spins either way. The fixed seed makes the counts the same on each run.
    EXPECT_NEAR(counts[0] / 600.0, 0.65, 0.07);
    EXPECT_NEAR(counts[1] / 600.0, 0.30, 0.07);
    // Rich expects about 30 spins, too few for a useful relative bound, so a low minimum is
    // enough.
    EXPECT_GT(counts[2], 10);
    EXPECT_FALSE(prizes.NearWinActive());

    // An empty wheel has nothing to draw: slice 0, and no index taken modulo nothing.
    WheelPrizes empty;
    EXPECT_EQ(empty.ComputeReward(1000.0f, draws), 0);
}

TEST_F(WheelPrizesTest, ANearWinAimsBesideTheRichPrize) {
    // The single rich prize sits at slice 3 with cheap slices on both sides, so its neighbours are
    // 2 and 4.
    SaveSlices({{"Coin", 0, 5}, {"Coin", 0, 5}, {"Coin", 0, 5}, {"Diamond", 2, 25}, {"Coin", 0, 5}, {"Coin", 1, 5},
                {"Coin", 1, 5}, {"Coin", 1, 5}});
    ASSERT_TRUE(prizes.ReadSavedLayout(false));
    int nearWins = 0;
    for (std::uint32_t seed = 1; seed < 60; ++seed) {
        engine::RandomStream draws(seed, "spins");
        // The high near-win argument turns the draws that miss the rich share into near wins. The
        // rich draw comes first, so a real win is not turned into a miss.
        const int slice = prizes.ComputeReward(1000.0f, draws);
        if (!prizes.NearWinActive()) {
            EXPECT_EQ(slice, 3) << "a draw under the rich share lands on the rich prize";
            continue;
        }
        ++nearWins;
        // A negative direction means the slice before the prize, anything else the slice after it.
        EXPECT_EQ(slice, prizes.NearWinDirection() < 0 ? 2 : 4);
        // Cleared by hand, so that the flag seen in the next round can come only from that round's
        // spin.
        prizes.ClearNearWin();
    }
    // With a rich share of 5 out of 100, about 56 of the 59 seeds should miss the prize, so 40
    // leaves a wide margin.
    EXPECT_GT(nearWins, 40);
}

TEST_F(WheelPrizesTest, EachPrizeGrantsWhatItShows) {
    struct Case {
        WheelItem prize;
        bool carLeft;
        bool withTank;
        float coins;
        int diamonds;
        int spins;
        int fuel;
        bool freezes;
        CarId carWon;
        const char* text;
    };
    // The second Fuel case passes no tank: the grant must accept null, add nothing and still show
    // its text. The last case wins a car when none is left, which changes nothing and says so.
    const Case cases[] = {
        {{Prize::Coin, 300, Level::cheap}, false, true, 300.0f, 0, 0, 0, false, CarId::None, "Coin"},
        {{Prize::Diamond, 25, Level::rich}, false, true, 0.0f, 25, 0, 0, false, CarId::None, "Diamond"},
        {{Prize::ExtraSpin, 2, Level::medium}, false, true, 0.0f, 0, 2, 0, false, CarId::None, "ExtraSpin"},
        {{Prize::Fuel, 3, Level::cheap}, false, true, 0.0f, 0, 0, 3, false, CarId::None, "Fuel"},
        {{Prize::Fuel, 3, Level::cheap}, false, false, 0.0f, 0, 0, 0, false, CarId::None, "Fuel"},
        {{Prize::FuelFreeze, 1, Level::medium}, false, true, 0.0f, 0, 0, 0, true, CarId::None, "FuelFreeze"},
        {{Prize::Car, 1, Level::rich}, true, true, 0.0f, 0, 0, 0, false, CarId::Car_4_europe, "Car_4_europe"},
        {{Prize::Car, 1, Level::rich}, false, true, 0.0f, 0, 0, 0, false, CarId::None, "NO MORE CARS AVAILABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::RandomStream draws(1, "UIWheelPopup");
        prizes.SetupAvailableWheelCars(c.carLeft ? std::vector<CarId>{CarId::Car_4_europe} : std::vector<CarId>{}, draws);
        Record().GetPlayerData(CarId::Car_4_europe)->canBeBought = false;
        // The record and tank are set back each round so that gains do not pile up. Starting above
        // zero also shows that prizes are added and not written over: 1000 coins and a prize of
        // 300 give 1300.
        Record().SetCoins(1000.0f);
        Record().SetDiamonds(10);
        Record().SetExtraSpin(1);
        fuel->SetFuel(2);
        // A freeze won in one case still runs in the later ones because the clock stands still.
        // The freeze is therefore checked just in rounds that began without one.
        const bool freezing = fuel->IsFuelFreezeActive();
        const WheelPrizes::Grant grant = prizes.GetYourReward(c.prize, Record(), c.withTank ? fuel : nullptr);
        EXPECT_EQ(grant.carWon, c.carWon);
        EXPECT_EQ(grant.winText, c.text);
        EXPECT_FLOAT_EQ(Record().Coins() - 1000.0f, c.coins);
        EXPECT_EQ(Record().Diamonds() - 10, c.diamonds);
        EXPECT_EQ(Record().ExtraSpin() - 1, c.spins);
        EXPECT_EQ(fuel->Fuel() - 2, c.fuel);
        // Winning a car shows up in the record as canBeBought, which was set to false at the top
        // of the round.
        EXPECT_EQ(Record().GetPlayerData(CarId::Car_4_europe)->canBeBought, c.carWon != CarId::None);
        if (!freezing) {
            EXPECT_EQ(fuel->IsFuelFreezeActive(), c.freezes);
        }
    }
    // Extra spins are kept at once: a restart finds them.
    prizes.GetYourReward({Prize::ExtraSpin, 4, Level::medium}, Record(), fuel);
    // This is 5: the last round set 1 and won a car, then the grant added 4. No Save() follows, so
    // the value found after the restart must have been written by the grant itself.
    const std::int32_t spins = Record().ExtraSpin();
    Restart();
    Record().Load();
    EXPECT_EQ(Record().ExtraSpin(), spins);
}

TEST_F(WheelPrizesTest, WithNoCarLeftTheCarSliceTakesAnotherRichPrizeOrAMediumOne) {
    const struct {
        const char* name;
        std::vector<WheelItem> rich;
        Level replacement;
    } cases[] = {
        {"a diamond beside the car", Table(Level::rich, {{Prize::Car, 1}, {Prize::Diamond, 25}}), Level::rich},
        {"only cars", Table(Level::rich, {{Prize::Car, 1}}), Level::medium},
    };
    for (const auto& c : cases) {
        // The wheel has four cheap slices, three medium ones and the car at slice 1 as its one
        // rich prize, which gives the starting point for the counts below.
        SaveSlices({{"Coin", 0, 5}, {"Car", 2, 1}, {"Coin", 0, 5}, {"Coin", 0, 5}, {"Coin", 0, 5}, {"Coin", 1, 5},
                    {"Coin", 1, 5}, {"Coin", 1, 5}});
        prizes.SetTables(prizes.Table(Level::cheap), prizes.Table(Level::medium), c.rich);
        engine::RandomStream draws(2, "UIWheelPopup");
        // A car must be available at first, or the saved layout with its car slice would be
        // refused.
        prizes.SetupAvailableWheelCars({CarId::Car_4_europe}, draws);
        ASSERT_TRUE(prizes.ReadSavedLayout(false)) << c.name;
        EXPECT_FALSE(prizes.ReplaceCarWithoutWinner(false, draws)) << "a car is still to win";
        // Empties the list after the layout was read, as if the last car had gone while the wheel
        // was already set up.
        prizes.SetupAvailableWheelCars({}, draws);
        ASSERT_TRUE(prizes.ReplaceCarWithoutWinner(false, draws)) << c.name;
        const WheelItem& slice = prizes.WheelItems()[1];
        EXPECT_NE(slice.item, Prize::Car) << c.name;
        // The tier may change with the prize: a diamond keeps the slice rich, while a table of
        // cars alone leaves it to medium.
        EXPECT_EQ(slice.level, c.replacement) << c.name;
        EXPECT_EQ(prizes.TierList(Level::rich).size(), c.replacement == Level::rich ? 1u : 0u) << c.name;
        // The tier lists must follow the swap, since spins draw from them: rich drops from 1 to 0
        // and medium grows from 3 to 4, or both stay as they were.
        EXPECT_EQ(prizes.TierList(Level::medium).size(), c.replacement == Level::medium ? 4u : 3u) << c.name;
        // A second call finds no car slice and reports false, so calling it again does not change
        // the wheel.
        EXPECT_FALSE(prizes.ReplaceCarWithoutWinner(false, draws)) << "no car slice is left";
    }
}

}  // namespace
