/*
 * Prices a booster from the economy at construction and again on each ComputePrice call; while no
 * economy is awake the last price, 0 at first, stands.
 */
#include "data/PriceData.h"

#include "data/KorvaneEconomy.h"

#include "engine/platform/Log.h"

PriceData::PriceData(PriceDataId priceDataId, CurrencyType currencyType)
    : priceDataId(priceDataId), currencyType(currencyType) {
    ComputePrice();
}

float PriceData::ComputePrice() {
    const auto id = static_cast<std::int32_t>(priceDataId);
    if (id < static_cast<std::int32_t>(PriceDataId::BoosterTurbo) ||
        id > static_cast<std::int32_t>(PriceDataId::BoosterMultiplePack)) {
        return price;
    }
    const KorvaneEconomy* economy = KorvaneEconomy::Instance();
    if (economy == nullptr) {
        engine::Log::Warning("PriceData", "no economy awake; the booster price stays " + std::to_string(price));
        return price;
    }
    // The cast needs the range check above, which lets through only ids 0 to 7.
    price = economy->GetBoostPrice(static_cast<gamedata::BoosterType>(id));
    return price;
}
