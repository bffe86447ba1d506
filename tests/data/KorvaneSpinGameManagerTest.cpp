/*
 * Checks what the spin game adds to the player's record and fuel tank for each prize and each
 * random draw. A seed is first tried alone to learn its draw, then set again just before the
 * reward call, so the reward makes the same draw as its first use of the generator. Each spin
 * starts from fixed balances, and the difference afterwards is compared with a table. The last
 * test covers a prize value outside the table and a tank that has been destroyed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "data/DeviceClock.h"
#include "data/KorvaneFuelManager.h"
#include "data/KorvaneSessionsManager.h"
#include "data/KorvaneSpinGameManager.h"
#include "engine/math/Random.h"
#include "tests/support/data/SavedStateFixture.h"

namespace {

using Prize = KorvaneSpinGameManager::SpinPrizes;

// What one spin adds.
struct Grant {
    std::int32_t spins = 0;
    float coins = 0.0f;
    std::int32_t diamonds = 0;
    std::int32_t fuel = 0;
};

// By prize, then by draw 0 to 3.
constexpr std::array<std::array<Grant, 4>, 3> kTable = {{
    {{{}, {1, 0, 0, 0}, {0, 100, 0, 0}, {0, 0, 1, 0}}},
    {{{}, {2, 0, 0, 0}, {0, 500, 0, 0}, {0, 0, 2, 0}}},
    {{{}, {0, 0, 25, 0}, {0, 0, 0, 10}, {}}},
}};

// The record, the fuel tank below its maximum (so the refill countdown runs) and the spin game.
class SpinGameTest : public SavedStateFixture {
protected:
    // The clocks are fixed before the managers exist, so the refill countdown does not depend on
    // the real date. The step lets the managers start, and the record loads after that.
    SpinGameTest() {
        DeviceClock::SetUtcNowSource([] { return UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond; });
        DeviceClock::SetTickCountSource([] { return std::int64_t{1000}; });
        StartLoader(GameData());
        engine::Object& managers = world.CreateObject("Managers");
        sessions = &managers.AddComponent<KorvaneSessionsManager>();
        fuel = &managers.AddComponent<KorvaneFuelManager>();
        spin = &managers.AddComponent<KorvaneSpinGameManager>();
        world.Step(0.0);
        PlayerPersistentData::Instance().Load();
    }
    ~SpinGameTest() override {
        // The sources are set through static calls and would otherwise outlive this test.
        DeviceClock::SetUtcNowSource({});
        DeviceClock::SetTickCountSource({});
    }

    /// The draw SpinGameReward will make after seeding with seed.
    static int DrawFor(std::uint32_t seed) {
        // This uses up the draw, so Spin has to seed again with the same number.
        engine::Random::Seed(seed);
        return engine::Random::Range(0, 4);
    }

    /// Spins once with the generator seeded, from a known state, and reports what changed.
    Grant Spin(Prize prize, std::uint32_t seed) {
        PlayerPersistentData& record = PlayerPersistentData::Instance();
        record.SetCoins(1000.0f);
        record.SetDiamonds(10);
        record.SetExtraSpin(0);
        fuel->SetFuel(2);
        // Seeded after the setters, directly before the reward, so that nothing in between can
        // take the draw.
        engine::Random::Seed(seed);
        KorvaneSpinGameManager::Instance()->SpinGameReward(prize);
        return {record.ExtraSpin(), record.Coins() - 1000.0f, record.Diamonds() - 10, fuel->Fuel() - 2};
    }

    KorvaneSessionsManager* sessions = nullptr;
    KorvaneFuelManager* fuel = nullptr;
    KorvaneSpinGameManager* spin = nullptr;
};

TEST_F(SpinGameTest, EachDrawGrantsItsPrizeToTheRecordOrTheFuelTank) {
    ASSERT_EQ(KorvaneSpinGameManager::Instance(), spin);
    for (std::size_t level = 0; level < kTable.size(); ++level) {
        std::array<bool, 4> seen{};
        // Seeds are tried until all four draws have come up. A draw that no seed below 200 gives
        // fails the check after the loop.
        for (std::uint32_t seed = 1; seed < 200 && !(seen[0] && seen[1] && seen[2] && seen[3]); ++seed) {
            const int r = DrawFor(seed);
            ASSERT_GE(r, 0);
            ASSERT_LT(r, 4);
            seen[static_cast<std::size_t>(r)] = true;
            const Grant expected = kTable[level][static_cast<std::size_t>(r)];
            const Grant got = Spin(static_cast<Prize>(level), seed);
            SCOPED_TRACE("level " + std::to_string(level) + " draw " + std::to_string(r));
            EXPECT_EQ(got.spins, expected.spins);
            EXPECT_FLOAT_EQ(got.coins, expected.coins);
            EXPECT_EQ(got.diamonds, expected.diamonds);
            EXPECT_EQ(got.fuel, expected.fuel);
            // Fuel goes through the tank's setter: past the maximum the refill countdown stops.
            EXPECT_EQ(sessions->HasTimer(KorvaneFuelManager::kRefillTimerId), expected.fuel == 0);
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]) << "level " << level;
    }
}

TEST_F(SpinGameTest, AnotherPrizeValueOrAMissingTankGrantsNothing) {
    for (std::uint32_t seed = 1; seed < 20; ++seed) {
        // The table's rows are prizes 0 to 2, so 3 is the first value past them.
        const Grant got = Spin(static_cast<Prize>(3), seed);
        EXPECT_EQ(got.spins, 0);
        EXPECT_FLOAT_EQ(got.coins, 0.0f);
        EXPECT_EQ(got.diamonds, 0);
        EXPECT_EQ(got.fuel, 0);
    }

    std::uint32_t fuelSeed = 1;
    // Draw 2 in the third row is the ten fuel.
    while (DrawFor(fuelSeed) != 2) {
        ++fuelSeed;
    }
    world.DestroyImmediate(*fuel);
    fuel = nullptr;
    engine::Random::Seed(fuelSeed);
    spin->SpinGameReward(Prize::Precious);  // ten fuel, and no tank to put it in
    // The 10 is what the last Spin call set; a grant falling back to diamonds would change it.
    EXPECT_EQ(PlayerPersistentData::Instance().Diamonds(), 10);
}

}  // namespace
