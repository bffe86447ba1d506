#pragma once

#include "faces/GameDataTypes.h"

#include <cstdint>

// The price of one booster: which booster, what it costs and in which currency. A plain value owned by the
// booster record that carries it; the price is computed from the economy when the value is built and stays
// as it was until ComputePrice runs again.
class PriceData {
public:
    /// The currency of every price of the game: coins (first) and diamonds (second).
    using CurrencyType = gamedata::CurrencyType;

    /// Each id has the number of the booster type of the same name.
    enum class PriceDataId : std::int32_t {
        BoosterTurbo = 0,
        BoosterShield = 1,
        BoosterSpecialCar = 2,
        BoosterDoubleCoins = 3,
        BoosterDoubleExp = 4,
        BoosterMoreCheckpointTime = 5,
        BoosterSurprisePack = 6,
        BoosterMultiplePack = 7,
    };

    PriceData(PriceDataId priceDataId, CurrencyType currencyType);

    /// A booster id takes the economy's price of that booster; any other id keeps its price.
    float ComputePrice();

    [[nodiscard]] float Price() const { return price; }
    [[nodiscard]] CurrencyType Currency() const { return currencyType; }
    [[nodiscard]] PriceDataId Id() const { return priceDataId; }

private:
    PriceDataId priceDataId;
    float price = 0.0f;  // in units of the currency
    CurrencyType currencyType;
};
