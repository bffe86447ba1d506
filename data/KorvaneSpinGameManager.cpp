/*
 * Draws a random number for a prize level and pays the matching reward at once. The helpers each
 * read a balance, add the amount and write the sum back, three of them on the player's record and
 * one on the fuel manager. Nothing is returned, so a caller sees the result only in those
 * balances.
 */
#include "data/KorvaneSpinGameManager.h"

#include "data/KorvaneFuelManager.h"
#include "data/PlayerPersistentData.h"

#include "engine/math/Random.h"

namespace {

void AddCoins(float coins) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetCoins(record.Coins() + coins);
}

void AddDiamonds(std::int32_t diamonds) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetDiamonds(record.Diamonds() + diamonds);
}

void AddExtraSpins(std::int32_t spins) {
    PlayerPersistentData& record = PlayerPersistentData::Instance();
    record.SetExtraSpin(record.ExtraSpin() + spins);
}

// Without a fuel manager the units are dropped, not kept for later.
void AddFuel(std::int32_t units) {
    if (KorvaneFuelManager* fuel = KorvaneFuelManager::Instance()) {
        fuel->SetFuel(fuel->Fuel() + units);
    }
}

}  // namespace

// The number is drawn before the level is looked at, and its meaning depends on the level: 2 pays
// 100 coins for Little, 500 coins for Medium and 10 units of fuel for Precious.
void KorvaneSpinGameManager::SpinGameReward(SpinPrizes prize) {
    // 0 to 3, and 0 is the empty outcome of every level.
    const int r = engine::Random::Range(0, 4);
    switch (prize) {
        case SpinPrizes::Little:
            switch (r) {
                case 1: AddExtraSpins(1); break;
                case 2: AddCoins(100.0f); break;
                case 3: AddDiamonds(1); break;
                default: break;
            }
            break;
        case SpinPrizes::Medium:
            switch (r) {
                case 1: AddExtraSpins(2); break;
                case 2: AddCoins(500.0f); break;
                case 3: AddDiamonds(2); break;
                default: break;
            }
            break;
        case SpinPrizes::Precious:
            switch (r) {
                case 1: AddDiamonds(25); break;
                case 2: AddFuel(10); break;
                default: break;
            }
            break;
    }
}
