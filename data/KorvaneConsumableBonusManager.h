#pragma once

#include "core/Manager.h"
#include "faces/GameDataTypes.h"

#include "engine/render/Sprite.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// The rewards of reaching a level: the level-up diamonds, and at configured levels a bonus (a pack of
// diamonds, coins, fuel or wheel spins, a fuel freeze, or the unlock of that level). A bonus whose unlock was
// already obtained otherwise gives way to its configured alternative. A singleton scene component; the bonus
// list is built from the game data on the first access and is not saved, the count of bonuses taken is (a
// plain preference).
class KorvaneConsumableBonusManager final : public Manager<KorvaneConsumableBonusManager> {
public:
    using ConsumableType = gamedata::ConsumableType;
    using ConsumableBonus = gamedata::ConsumableBonus;

    static constexpr const char* kCounterKey = "cbm_contr";
    static constexpr const char* kStoredCountKey = "cbm_cnsmbl_cnt";
    static constexpr const char* kStoredTypeKey = "cbm_cnsmbase_";
    /// LoadConsumables reads at most this many stored bonus types.
    static constexpr std::int32_t kMaxStoredBonuses = 256;

    // Scene settings.
    engine::Sprite coinsSpriteRef;
    engine::Sprite gemsSpriteRef;
    engine::Sprite fuelSpriteRef;
    engine::Sprite fuelFreezeSpriteRef;
    engine::Sprite freeSpinsSpriteRef;

    /// The manager (Manager<T>::Get); the first access builds the bonus list.
    [[nodiscard]] static KorvaneConsumableBonusManager* Instance();

    /// Reads the game data and the stored counter and builds the bonus list anew.
    void Initialize();

    // Messages.
    /// What unlocks at that level was obtained otherwise (bought, or its location unlocked): the level's
    /// bonus becomes the configured alternative, else the level-up diamonds.
    void OnSpecialVehicleBought(std::int32_t unlockLevel);
    static constexpr auto kMessages = engine::Answers<
        engine::Answer<"OnSpecialVehicleBought", &KorvaneConsumableBonusManager::OnSpecialVehicleBought>>{};

    // Rewards.
    [[nodiscard]] std::int32_t GetDiamondsForLevelUp(std::int32_t level) const;
    /// The first bonus of that level, or null.
    [[nodiscard]] const ConsumableBonus* GetCurrentConsumableBonus(std::int32_t playerLevel) const;
    /// The bonus of the player's level, or null.
    [[nodiscard]] const ConsumableBonus* IsConsumableBounsAvailable() const;
    /// Grants the bonus of the player's level (the level-up diamonds are the level-up popup's).
    void TakeConsumableBonusReward();
    /// The picture of a bonus kind; none for kinds without one.
    [[nodiscard]] engine::Sprite GetConsumableSprite(ConsumableType type) const;
    /// Empty until the first access.
    [[nodiscard]] const std::vector<ConsumableBonus>& GetConsumableBonusList() const;
    /// {quantity, level} of the next pack of that kind; {0, 0} for other kinds.
    [[nodiscard]] std::pair<std::int32_t, std::int32_t> GetNextConsumableBonusQuantityAndLevel(
        const ConsumableBonus& bonus) const;
    [[nodiscard]] std::int32_t GlobalCounter() const { return globalCounter; }

    // Stored bonus types (plain preferences).
    void SaveConsumables() const;
    /// Appends count bonuses of the stored types.
    void LoadConsumables(std::int32_t count);

private:
    void EnsureInitialized();

    std::optional<std::vector<ConsumableBonus>> listOfConsumablesBonus;  // none until the first access
    std::int32_t diamondsForLevelUpStart = 1;
    std::int32_t diamondsForLevelUpIncrease = 1;
    std::int32_t diamondsForLevelUpThreshold = 10;
    std::int32_t levelInit = 10;
    std::int32_t levelInterval = 7;
    std::int32_t coinsInit = 1;
    std::int32_t gemsInit = 1;
    std::int32_t fuelInit = 1;
    std::int32_t spinsInit = 1;
    float coinsMultiplier = 1.5f;
    float gemsMultiplier = 1.5f;
    float fuelMultiplier = 1.5f;
    float freeSpinsMultiplier = 1.5f;
    std::int32_t globalCounter = 1;  // level bonuses taken + 1
};
