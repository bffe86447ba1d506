#pragma once

#include "data/PriceData.h"

#include "faces/GameDataTypes.h"

#include "engine/scene/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Component;
class ParticleSystem;
}  // namespace engine

// The one-run advantages bought in the booster shop or won from the daily bonus: one record per kind, at most
// one of each held. A bought booster is equipped for the next run and used up when that run starts; its
// saved key ("boost_" + type name) stays 1 from the purchase until then. A plain object created on first
// access (after the economy has woken, which prices the records) and kept for the life of the process.
class KorvaneBooster final {
public:
    using BoosterType = gamedata::BoosterType;
    static constexpr std::int32_t kBoostersCount = static_cast<std::int32_t>(BoosterType::Count);
    static constexpr int kPackFireworks = 25;  // bursts over the active page when a multiple pack is bought

    /// One kind of booster; owned by the manager's list, so pointers to it stay valid for the manager's life.
    class Booster {
    public:
        Booster(KorvaneBooster& manager, BoosterType type);

        BoosterType type;
        std::string name;           // the type's name ("Turbo", "DoubleCoins", ...)
        std::string displayedName;  // translated; empty for the two packs
        std::string description;
        bool equipped = false;      // will be used when the next run starts
        std::int32_t quantity = 0;  // 0 or 1: bought and not equipped
        PriceData priceData;
        KorvaneBooster* boosterManager;
        engine::Handle<engine::Component> shopItemComp;  // the shop card showing it, set by the booster shop
        bool used = false;                               // handed out by a multiple pack; cleared when a run starts

        bool TryBuying(std::int32_t howMany, bool avoidPaying, bool skipFlyier);
        /// Toggles equipped; false when there is nothing to equip.
        bool TryEquipping();
        /// The type's number for 1 to 7, else 0.
        [[nodiscard]] static std::int32_t GetPriceDataIdFromBoosterType(BoosterType type);
    };

    /// Created on first access.
    [[nodiscard]] static KorvaneBooster& Instance();
    /// Drops the instance; the next access builds the records again from the store. For tests.
    static void ResetInstance();

    KorvaneBooster();
    KorvaneBooster(const KorvaneBooster&) = delete;
    KorvaneBooster& operator=(const KorvaneBooster&) = delete;

    // Records.
    /// Null for a type without a record.
    [[nodiscard]] Booster* GetBoosterById(BoosterType type);
    [[nodiscard]] bool IsBoosterEquipped(BoosterType type) const;
    [[nodiscard]] const std::vector<Booster>& Boosters() const { return boosters; }

    // Buying and equipping.
    /// True when bought. Refused while one is held or equipped, or without the money (the currency shop
    /// opens on the missing currency). boosterRef goes to the shop card's animation; skipFlyier does nothing.
    bool OnBuyBooster(BoosterType type, std::int32_t quantityBought, bool avoidPaying, Booster* boosterRef,
                      bool skipFlyier);
    /// Changes the equipped state and returns the new quantity; runs a pack and returns -1; -1 for a type
    /// without a record.
    std::int32_t EquippingBooster(BoosterType type, bool equipped);
    /// At the start of a run: applies the equipped boosters and uses every one up.
    void ActivateEquippedBoosters();
    /// Every change is stored when it happens.
    void SaveBoosters() {}
    /// Deletes the keys of an older layout (type name + "_quantity" / "_equipped").
    void DebugResetBoosters();

private:
    [[nodiscard]] static std::string Key(const Booster& booster) { return "boost_" + booster.name; }
    [[nodiscard]] static bool IsPack(BoosterType type) {
        return type == BoosterType::SurprisePack || type == BoosterType::MultiplePack;
    }
    void StopBuyEffect();

    std::vector<Booster> boosters;                     // in type order, never resized after construction
    engine::Handle<engine::ParticleSystem> buyEffect;  // "UI/FxUIBuy"

    static std::unique_ptr<KorvaneBooster> instance;
};
