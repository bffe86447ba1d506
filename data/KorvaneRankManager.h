#pragma once

#include "core/Manager.h"
#include "faces/GameDataTypes.h"

#include "engine/render/Sprite.h"

#include <cstdint>
#include <vector>

// The player's rank (level plus the fraction of the current level) and the list of things still to unlock
// by level: locked locations, the third car of each location's list while the player does not own it, and
// the locked special vehicles. A singleton scene component; its pictures are set in the scene. Every read of
// the unlockables rebuilds the list from the saved state.
class KorvaneRankManager final : public Manager<KorvaneRankManager> {
public:
    using CarId = gamedata::CarId;

    enum class UnlockableType : std::int32_t { Tier = 0, Car = 1, SpecialVehicle = 2 };

    struct Unlockable {
        UnlockableType category = UnlockableType::Tier;
        std::int32_t rankLevel = 0;  // the level that unlocks it
        CarId carId = CarId::None;   // None for a location
        std::int32_t tierIndex = 0;  // the location index for a location, else 0
        engine::Sprite sprite;
    };

    // Scene settings.
    std::vector<engine::Sprite> tierSprites;             // by location index
    std::vector<engine::Sprite> carSprites;              // by position among the cars listed
    std::vector<engine::Sprite> specialVehiclesSprites;  // by the truck's transform type

    [[nodiscard]] static KorvaneRankManager* Instance() { return Get(); }

    // Messages the player's record sends to the race's managers; there is nothing of the rank's own to keep.
    void Load() {}
    void Save() {}
    static constexpr auto kMessages = engine::Answers<engine::Answer<"Load", &KorvaneRankManager::Load>,
                                                      engine::Answer<"Save", &KorvaneRankManager::Save>>{};

    /// Level plus the share of the current level, rounded to 2 decimals (halves to even): 3.42 for level 3
    /// with 5000 of 12000 points.
    [[nodiscard]] float CurrentRank() const;
    /// Rebuilt on every read and sorted by level; readers may take entries out of it.
    [[nodiscard]] std::vector<Unlockable>& UnlockableItems();

private:
    void AddLockedTiers();
    void AddLockedCars();
    void AddLockedSpecialVehicles();

    std::vector<Unlockable> unlockablesList;
    // Working lists of the last rebuild.
    std::vector<std::int32_t> lockedTiers;
    std::vector<float> lockedTiersLevel;
    std::vector<CarId> lockedCars;
    std::vector<std::int32_t> lockedCarsLevel;
    std::vector<CarId> lockedSpecialVehicles;
};
