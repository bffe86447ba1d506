#pragma once

#include "data/WheelItem.h"

#include "faces/GameDataTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class RandomStream;
}  // namespace engine
class KorvaneFuelManager;
class PlayerPersistentData;

// The prize wheel's rules: which prizes the eight slices hold (drawn by tier from the game data's tables,
// or read back from the saved layout), which of them the player may win now, the draw that decides where the
// next spin stops, and what each prize grants. Owned by the wheel's popup, which shows the slices and turns
// the wheel; every random draw comes from the stream the caller passes, in the order the calls make them.
class WheelPrizes {
public:
    using Level = WheelItem::Level;
    using CarId = gamedata::CarId;

    static constexpr int kSlices = 8;
    static constexpr int kMaxRedraws = 64;  // a draw that cannot find an eligible prize gives up then

    /// What granting a prize did: the car unlocked (None for any other prize or when none was left) and the
    /// text that names the win.
    struct Grant {
        CarId carWon = CarId::None;
        std::string winText;
    };

    // The tables.
    /// Copies of the configured tables of the three tiers.
    void SetTables(std::vector<WheelItem> cheap, std::vector<WheelItem> medium, std::vector<WheelItem> rich);
    /// The tiers' shares of the draws, in percent.
    void SetPercentages(float cheap, float medium, float rich);
    [[nodiscard]] const std::vector<WheelItem>& Table(Level level) const;
    [[nodiscard]] float Percentage(Level level) const;

    // The car to win.
    /// The fourth car of each location whose parking lot is open, unless the player owns it.
    [[nodiscard]] static std::vector<CarId> CarsToWin(PlayerPersistentData& record);
    /// Takes the cars that may be won and draws the one the wheel gives away (None when there is none).
    void SetupAvailableWheelCars(std::vector<CarId> cars, engine::RandomStream& draws);
    [[nodiscard]] const std::vector<CarId>& CarAvailableForReward() const { return carAvailableForReward; }
    [[nodiscard]] CarId NextCarToWin() const { return nextCarToWin; }

    // Eligibility.
    /// False for a car with none left to win and for a fuel freeze while one runs.
    [[nodiscard]] bool Eligible(const WheelItem& prize, bool fuelFreezeActive) const;

    // The layout.
    /// The eight prizes, by slice (empty before a layout is read or drawn, and when none could be).
    [[nodiscard]] const std::vector<WheelItem>& WheelItems() const { return wheelItems; }
    /// The wheel's prizes of one tier.
    [[nodiscard]] const std::vector<WheelItem>& TierList(Level level) const;
    /// Empties the wheel.
    void ClearLayout();
    /// The layout saved in the preference store, when there is one the wheel can show and the player may
    /// win; otherwise false with the wheel left empty.
    bool ReadSavedLayout(bool fuelFreezeActive);
    /// A fresh layout: `quantities` prizes of the cheap, medium and rich tables (rich ones the player may not
    /// win are drawn again; a medium prize takes the slice once the rich table runs out), topped up from the
    /// cheap table, then shuffled. False with the wheel left empty when the tables give no prize.
    bool DrawLayout(const std::array<std::int32_t, 3>& quantities, bool fuelFreezeActive, engine::RandomStream& draws);
    /// Saves the layout under `date` (as text), which marks it as valid until ForgetSavedLayout.
    void SaveLayout(std::int64_t date) const;
    /// The next opening draws a new layout.
    static void ForgetSavedLayout();
    /// With no car left to win, the first car slice takes a rich prize that is no car and may be won, or
    /// without one a medium prize. True when a slice changed.
    bool ReplaceCarWithoutWinner(bool fuelFreezeActive, engine::RandomStream& draws);

    // The draw of a spin.
    /// The tier of a draw c (a percentage): rich below richPerc, medium below richPerc + mediumPerc, else cheap.
    [[nodiscard]] static Level TierFor(float c, float richPerc, float mediumPerc);
    /// The slice the next spin stops on. With the near-miss share (`nearMissPercentage` out of 1000) a draw
    /// above the rich share becomes a near win: it aims at a slice beside a rich prize. Never the same prize
    /// of a tier twice in a row while the tier has others.
    int ComputeReward(float nearMissPercentage, engine::RandomStream& draws);
    [[nodiscard]] bool NearWinActive() const { return nearWinActive; }
    [[nodiscard]] int NearWinDirection() const { return nearWinDirection; }
    /// The spin has taken the near win into its aim.
    void ClearNearWin() { nearWinActive = false; }

    // The rewards.
    /// Grants `prize` to the record or the fuel tank (`fuel` may be null: fuel prizes then give nothing). A
    /// car unlocks the car to win; extra spins are saved with the record at once.
    Grant GetYourReward(const WheelItem& prize, PlayerPersistentData& record, KorvaneFuelManager* fuel) const;

private:
    [[nodiscard]] std::vector<WheelItem>& Tier(Level level);
    /// Puts a prize on the next free slice and in its tier's list.
    void Place(const WheelItem& prize);

    std::vector<WheelItem> cheapPrices, mediumPrices, richPrices;  // copies of the configured tables
    std::vector<WheelItem> wheelItems;                             // the eight prizes, by slice
    std::vector<WheelItem> wheelCheapPrices, wheelMediumPrices, wheelRichPrices;
    float cheapPerc = 0.0f, mediumPerc = 0.0f, richPerc = 0.0f;
    std::vector<CarId> carAvailableForReward;
    CarId nextCarToWin = CarId::None;
    int lastSliceIndex = -1;
    bool nearWinActive = false;
    int nearWinDirection = 0;
};
