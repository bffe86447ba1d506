#pragma once

#include "faces/GameDataTypes.h"

#include <cstdint>
#include <string>

// One garage car's catalogue values from the game data: its statistic levels (0 to 10) from where it starts
// to where it can be upgraded, its prices and when it unlocks. Built by the configuration loader, read by
// the player's record when it creates the car's saved entry.
struct PlayerExternalData {
    std::string carName;  // never set by the game data
    std::int32_t minAcceleration = 0;
    std::int32_t maxAcceleration = 0;
    std::int32_t minMaxSpeed = 0;
    std::int32_t maxMaxSpeed = 0;
    std::int32_t minResistance = 0;
    std::int32_t maxResistance = 0;
    std::int32_t minTurboSpeed = 0;
    std::int32_t maxTurboSpeed = 0;
    std::int32_t buyCost = 0;
    gamedata::CurrencyType upgradeCurrency = gamedata::CurrencyType::FirstCurrency;  // upgrades always cost coins
    gamedata::CurrencyType buyCurrency = gamedata::CurrencyType::SecondCurrency;
    bool locked = false;  // buyCost > 0
    std::int32_t lockedByDaily = 0;
    std::int32_t alternativeCost = -1;
    std::int32_t unlockAtLevel = -1;
    gamedata::CurrencyType alternativeBuyCurrency = gamedata::CurrencyType::FirstCurrency;
};
