#pragma once

#include "race/spawning/Pool.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"
#include "engine/scene/Transform.h"
#include "engine/math/Vector3.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class EffectBehaviour;

// The race's object pools, on the object tagged "GameplayManagers" beside the spawner. Everything the race
// puts on the road (traffic, trucks, pursuers, bonuses, checkpoints, road works, guard rails) and every
// short-lived effect is made in advance from the scene's template list, one pool per kind, and handed out
// and taken back from then on; a pool that runs dry grows by one object. Each environment adds its own
// entries (AddNewItems) and the pools are rebuilt then. Pooled objects survive scene loads.
class KorvaneObjectsPool final : public engine::Component {
public:
    enum class ObjectType : std::int32_t {
        None = -1,
        BonusTurbo = 0,
        BonusTime = 1,
        BonusMoney = 2,
        BonusMagnet = 3,
        BonusShield = 4,
        TrafficVehicle = 5,
        Explosion = 6,
        Smoke = 7,
        Sparks = 8,
        Checkpoint = 9,
        RoadWork = 10,
        TruckNormal = 11,
        TruckTurbo = 12,
        TruckTransform = 13,
        BonusMoneyBig = 14,
        BlackCar = 15,
        BlackVan = 16,
        BlackPickup = 17,
        Helicopter = 18,
        HelicopterExplosion = 19,
        ElectricBomb = 20,
        FrozenBlast = 21,
        HellBurst = 22,
        NoGravBeam = 23,
        Mine = 24,
        FrontCollision = 25,
        SideCollision = 26,
        PickupCoins = 27,
        PickupMagnet = 28,
        PickupShield = 29,
        PickupBolt = 30,
        AsphaltCrack = 31,
        TankExplosion = 32,
        Police = 33,
        SparksPlane = 34,
        RoadBlock = 35,
        StartGuardRail = 36,
        CentralGuardRail = 37,
        EndGuardRail = 38,
        WoodHitFx = 39,
        CarExplosion = 40,
        Count = 41,
    };
    static constexpr std::size_t kKinds = static_cast<std::size_t>(ObjectType::Count);

    // One entry of the template list: the kind, its templates, and how many objects to make of each.
    struct PoolData {
        ObjectType objType = ObjectType::None;
        std::vector<engine::Handle<engine::Object>> templates;
        std::int32_t quantity = 0;
    };

    KorvaneObjectsPool() = default;
    /// A copy has the scene's template list but no pools until it builds its own.
    KorvaneObjectsPool(const KorvaneObjectsPool& other) : engine::Component(other), poolList(other.poolList) {}

    // Scene settings.
    std::vector<PoolData> poolList;  // the scene's entries, then the environment's

    void Awake() override;
    void OnDestroy() override;

    /// The pools that woke last and still exist, or null.
    [[nodiscard]] static KorvaneObjectsPool* Instance();

    // Kinds.
    [[nodiscard]] static bool IsATruck(ObjectType kind);
    [[nodiscard]] static bool IsABonus(ObjectType kind);
    /// Kinds that get an EffectBehaviour when their objects are made.
    [[nodiscard]] static bool IsAnEffect(ObjectType kind);
    /// Kinds that are told "OnResetVehicle" when they come back.
    [[nodiscard]] static bool IsAVehicle(ObjectType kind);
    /// The enumerator's name ("TrafficVehicle"); "None" for a value outside the kinds.
    [[nodiscard]] static std::string_view NameOf(ObjectType kind);

    // Handing out.
    /// An unused object of the kind, activated with all its children; null when the kind has no pool.
    engine::Object* RequestObject(ObjectType kind);
    /// An unused object of the kind, left deactivated; the pool grows by one when none is free. Null when
    /// the kind has no pool.
    engine::Object* GetUnusedObject(ObjectType kind);
    /// A free object of that pool, or null.
    engine::Object* GetUnusedObjectFromPool(Pool* pool);
    /// Places an effect of the kind at the transform (plus the offset, raised for some kinds) and sends it
    /// "Spawn"; nothing when the kind has no pool.
    void RequestEffect(engine::Transform& transform, engine::Vector3 offset, ObjectType kind, bool parentToTransform);
    /// Sends an effect of the kind "SpawnInPoint" with the point; the offset is not used.
    void RequestEffectInPoint(engine::Vector3 point, engine::Vector3 offset, ObjectType kind);

    // Template look-ups (the first entry of the kind).
    [[nodiscard]] bool HasTemplates(ObjectType kind) const;
    /// 0 when the kind has no entry.
    [[nodiscard]] std::int32_t TemplatesCount(ObjectType kind) const;
    /// Null for an index beyond the templates.
    [[nodiscard]] engine::Object* GetTemplate(ObjectType kind, std::int32_t index) const;
    /// The kind's pool, or null (no entry, or an entry of quantity 0 or without templates).
    [[nodiscard]] Pool* GetPool(ObjectType kind) const;
    /// Objects made so far of the kind (0 before the pools are built).
    [[nodiscard]] std::int32_t InstancesCount(ObjectType kind) const;
    /// How many times a dry pool grew by one since the application started.
    [[nodiscard]] std::int32_t GrowthCount() const { return growthCount; }

    // Taking back.
    /// Gives an effect back under the kind its EffectBehaviour names.
    void EffectFinshed(EffectBehaviour& effect);
    /// Gives an object back under its kind: vehicles are told "OnResetVehicle" (trucks also tell this object
    /// "TruckRemoved"), then the object is detached, marked free and deactivated with its children. Under a
    /// kind without a pool the object is left as it is and an error logged.
    void NotifyDestroyingParent(engine::Object& object, ObjectType kind);
    /// With null: every used explosion, smoke and sparks goes back. With a parent: its direct children
    /// named as car explosions, explosions or smoke go back under those kinds.
    void NotifyDestroyingExplosion(engine::Object* parent);

    // Building.
    /// Swaps the previous environment's entries (and their objects) for these, then rebuilds every pool.
    void AddNewItems(const std::vector<PoolData>& items);
    /// Before another environment loads: destroys the environment's objects and every pooled object.
    void DestroyPoolElements();
    /// Destroys the environment's objects and removes its kinds' entries from the template list.
    void ResetPool();
    /// Rebuilds every pool from the template list. A kind listed twice keeps its first entry (logged).
    void FillPools();
    void InitializePool(std::int32_t quantity, ObjectType kind);
    /// A pool with room for quantity objects, or null when quantity is 0 or the kind has no template.
    std::unique_ptr<Pool> CreatePool(std::int32_t quantity, ObjectType kind);
    /// Makes quantity objects of each template of the kind's first entry into the pool.
    void InstantiateObjects(ObjectType kind, Pool& pool, std::int32_t quantity);

private:
    [[nodiscard]] const PoolData* FirstEntry(ObjectType kind) const;
    /// A new pooled object of the kind from one template: named, an effect's behaviour added, kept across
    /// scene loads, deactivated and counted. Null when the template is gone.
    engine::Object* MakeObject(ObjectType kind, std::int32_t templateIndex);
    /// Frees the object in the kind's pool and deactivates it; false (logged) when the kind has no pool.
    bool ReturnToPool(engine::Object& object, ObjectType kind);
    void DestroyPooledObjects();
    [[nodiscard]] static std::size_t Slot(ObjectType kind) { return static_cast<std::size_t>(kind); }
    [[nodiscard]] static bool IsKind(ObjectType kind) {
        return kind > ObjectType::None && kind < ObjectType::Count;
    }

    std::array<std::unique_ptr<Pool>, kKinds> poolsByType;
    std::array<bool, kKinds> hasEntry{};  // the kind is mapped (to a pool or to none)
    std::array<std::int32_t, kKinds> instancesCountersByType{};
    std::optional<std::vector<engine::Handle<engine::Object>>> additionalObjects;  // made for the environment
    std::vector<ObjectType> additionalObjectsType;
    engine::RandomStream random{"KorvaneObjectsPool"};
    std::int32_t growthCount = 0;

    static inline engine::Handle<KorvaneObjectsPool> instance;
};
