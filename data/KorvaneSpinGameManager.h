#pragma once

#include "core/Manager.h"

#include <cstdint>

// The three-level spin game's prize draw: each spin of a level grants one random reward of that level to
// the player's record or the fuel tank. A singleton scene component; the game has no screen that spins it.
class KorvaneSpinGameManager final : public Manager<KorvaneSpinGameManager> {
public:
    enum class SpinPrizes { Little = 0, Medium = 1, Precious = 2 };

    [[nodiscard]] static KorvaneSpinGameManager* Instance() { return Get(); }

    /// Draws one of four outcomes of the level, one of which is nothing. Coins, diamonds and extra spins go
    /// to the record's fields (saved with the record later); fuel goes through the fuel manager, when there
    /// is one. Another prize value grants nothing.
    void SpinGameReward(SpinPrizes prize);
};
