/*
 * Builds one pool of ready-made objects per kind, hands them out and takes them back. FillPools
 * turns poolList into pools through InitializePool, CreatePool and InstantiateObjects, and
 * MakeObject prepares each object. Requests go through GetUnusedObject, which grows a dry pool,
 * and returns end in ReturnToPool, which frees and deactivates. The arrays poolsByType, hasEntry
 * and instancesCountersByType are all indexed by the kind's number, so a value has to pass IsKind
 * before it is used as an index. AddNewItems swaps one environment's entries for another's, using
 * additionalObjectsType to know which kinds to drop.
 */
#include "race/spawning/KorvaneObjectsPool.h"

#include "race/objects/EffectBehaviour.h"
#include "race/level/LevelRoot.h"
#include "race/spawning/SpawnableObjectType.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <string>

namespace {

using ObjectType = KorvaneObjectsPool::ObjectType;

// Effects hung under a vehicle at once (its explosion, the explosions and smoke of its hits): room for them
// is made with the vehicle, so hanging one under it in the frame allocates nothing.
constexpr std::size_t kEffectsUnderAVehicle = 8;

// Indexed by the enumerator's value, so the order must follow ObjectType exactly: slot 5 is
// TrafficVehicle. MakeObject builds object names from these, and NotifyDestroyingExplosion
// searches those names, so changing a text here can change which children it returns.
constexpr std::string_view kNames[KorvaneObjectsPool::kKinds] = {
    "BonusTurbo",     "BonusTime",        "BonusMoney",   "BonusMagnet",     "BonusShield",
    "TrafficVehicle", "Explosion",        "Smoke",        "Sparks",          "Checkpoint",
    "RoadWork",       "TruckNormal",      "TruckTurbo",   "TruckTransform",  "BonusMoneyBig",
    "BlackCar",       "BlackVan",         "BlackPickup",  "Helicopter",      "HelicopterExplosion",
    "ElectricBomb",   "FrozenBlast",      "HellBurst",    "NoGravBeam",      "Mine",
    "FrontCollision", "SideCollision",    "PickupCoins",  "PickupMagnet",    "PickupShield",
    "PickupBolt",     "AsphaltCrack",     "TankExplosion", "Police",         "SparksPlane",
    "RoadBlock",      "StartGuardRail",   "CentralGuardRail", "EndGuardRail", "WoodHitFx",
    "CarExplosion",
};

// The object and every descendant get the same own active flag, as pooled objects are made and handed
// out whole. The children change while their root is inactive, so only the root's change cascades.
void SetActiveRecursively(engine::Object& object, bool active) {
    if (!active) {
        object.SetActive(false);
    }
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        SetActiveRecursively(object.Child(i), active);
    }
    if (active) {
        object.SetActive(true);
    }
}

// Passes over an object that is already gone. That matters because the environment's objects are
// listed both in additionalObjects and in their pool, so DestroyPoolElements comes to them twice.
void DestroyObject(const engine::Handle<engine::Object>& handle) {
    if (engine::Object* o = handle.Get()) {
        o->GetWorld().Destroy(*o);
    }
}

}  // namespace

void KorvaneObjectsPool::Awake() { instance = HandleAs<KorvaneObjectsPool>(); }

void KorvaneObjectsPool::OnDestroy() {
    // If another pool component woke later, it holds the registration now and must keep it when
    // this one goes.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

KorvaneObjectsPool* KorvaneObjectsPool::Instance() { return instance.Get(); }

// ---------------------------------------------------------------------------------------------------------
// Kinds

bool KorvaneObjectsPool::IsATruck(ObjectType kind) {
    // Relies on the three truck kinds being neighbours in the enum (11 to 13); a kind inserted
    // between them would count as a truck.
    return kind >= ObjectType::TruckNormal && kind <= ObjectType::TruckTransform;
}

bool KorvaneObjectsPool::IsABonus(ObjectType kind) {
    // BonusMoneyBig is 14, outside the run of bonuses from 0 to 4, so it is tested separately.
    return (kind >= ObjectType::BonusTurbo && kind <= ObjectType::BonusShield) || kind == ObjectType::BonusMoneyBig;
}

bool KorvaneObjectsPool::IsAnEffect(ObjectType kind) {
    switch (kind) {
        case ObjectType::Explosion:
        case ObjectType::Smoke:
        case ObjectType::Sparks:
        case ObjectType::HelicopterExplosion:
        case ObjectType::TankExplosion:
        case ObjectType::CarExplosion: return true;
        default: return false;
    }
}

bool KorvaneObjectsPool::IsAVehicle(ObjectType kind) {
    return kind == ObjectType::TrafficVehicle || kind == ObjectType::Helicopter || kind == ObjectType::Police ||
           IsATruck(kind);
}

// The check comes first because None is -1, which as an unsigned index would lie far outside the
// table.
std::string_view KorvaneObjectsPool::NameOf(ObjectType kind) { return IsKind(kind) ? kNames[Slot(kind)] : "None"; }

// ---------------------------------------------------------------------------------------------------------
// Handing out

engine::Object* KorvaneObjectsPool::RequestObject(ObjectType kind) {
    engine::Object* object = GetUnusedObject(kind);
    if (object != nullptr) {
        SetActiveRecursively(*object, true);
    }
    return object;
}

engine::Object* KorvaneObjectsPool::GetUnusedObject(ObjectType kind) {
    // A kind mapped to no pool (quantity 0, no template) is refused like a kind without an entry.
    Pool* pool = GetPool(kind);
    if (pool == nullptr) {
        return nullptr;
    }
    if (engine::Object* free = pool->GetFreeObject()) {
        return free;
    }
    // Reached when the pool exists but has nothing free. The new object is made during the race,
    // so a kind that often logs this needs a larger quantity in its entry.
    engine::Log::Info("KorvaneObjectsPool", "********************** POOL LIMIT REACHED FOR: " + std::string(NameOf(kind)) +
                                                ". INCREASING POOL SIZE...");
    // Traffic keeps its mix of car models as it grows.
    const std::int32_t index = kind == ObjectType::TrafficVehicle ? random.Range(0, TemplatesCount(kind)) : 0;
    engine::Object* grown = MakeObject(kind, index);
    if (grown == nullptr) {
        return nullptr;
    }
    // Counted only once an object was really made; rebuilding the pools does not reset it.
    ++growthCount;
    pool->AddObject(*grown);
    // Marked used at once, since it goes straight to the caller.
    pool->SetUsedObject(*grown);
    return grown;
}

// Does not grow the pool, unlike GetUnusedObject, so null here can simply mean that everything is
// in use.
engine::Object* KorvaneObjectsPool::GetUnusedObjectFromPool(Pool* pool) {
    return pool != nullptr ? pool->GetFreeObject() : nullptr;
}

void KorvaneObjectsPool::RequestEffect(engine::Transform& transform, engine::Vector3 offset, ObjectType kind,
                                       bool parentToTransform) {
    engine::Object* effect = GetUnusedObject(kind);
    if (effect == nullptr) {
        return;
    }
    // Raised so the effect starts above the road rather than inside it.
    const float raise = kind == ObjectType::TankExplosion ? 0.1f
                        : kind == ObjectType::Smoke       ? 1.0f
                        : kind == ObjectType::Explosion   ? 0.5f
                                                          : 0.0f;
    // The raise is added to the caller's offset: smoke requested with an offset of 2 along Up
    // starts at 3.
    offset += engine::Vector3::Up() * raise;
    SetActiveRecursively(*effect, true);
    effect->SendMessage("Spawn", EffectBehaviour::EffectSpawnParameters(&transform, offset, parentToTransform));
}

// The point is passed on as given; the raises of RequestEffect are not applied here.
void KorvaneObjectsPool::RequestEffectInPoint(engine::Vector3 point, engine::Vector3 /*offset*/, ObjectType kind) {
    engine::Object* effect = GetUnusedObject(kind);
    if (effect == nullptr) {
        return;
    }
    SetActiveRecursively(*effect, true);
    effect->SendMessage("SpawnInPoint", point);
}

// ---------------------------------------------------------------------------------------------------------
// Template look-ups

const KorvaneObjectsPool::PoolData* KorvaneObjectsPool::FirstEntry(ObjectType kind) const {
    // The first match wins, which agrees with FillPools keeping the first entry of a kind. The
    // pointer leads into poolList, so it must not be held across a change to that list.
    for (const PoolData& entry : poolList) {
        if (entry.objType == kind) {
            return &entry;
        }
    }
    return nullptr;
}

bool KorvaneObjectsPool::HasTemplates(ObjectType kind) const { return TemplatesCount(kind) > 0; }

// Counts the handles listed, including those whose template no longer exists, so GetTemplate can
// still give null for an index below this count.
std::int32_t KorvaneObjectsPool::TemplatesCount(ObjectType kind) const {
    const PoolData* entry = FirstEntry(kind);
    return entry != nullptr ? static_cast<std::int32_t>(entry->templates.size()) : 0;
}

engine::Object* KorvaneObjectsPool::GetTemplate(ObjectType kind, std::int32_t index) const {
    const PoolData* entry = FirstEntry(kind);
    if (entry == nullptr || index < 0 || static_cast<std::size_t>(index) >= entry->templates.size()) {
        return nullptr;
    }
    return entry->templates[static_cast<std::size_t>(index)].Get();
}

Pool* KorvaneObjectsPool::GetPool(ObjectType kind) const {
    return IsKind(kind) ? poolsByType[Slot(kind)].get() : nullptr;
}

// Covers free and handed-out objects alike and does not fall when one comes back; FillPools starts
// it again from 0.
std::int32_t KorvaneObjectsPool::InstancesCount(ObjectType kind) const {
    return IsKind(kind) ? instancesCountersByType[Slot(kind)] : 0;
}

// ---------------------------------------------------------------------------------------------------------
// Taking back

void KorvaneObjectsPool::EffectFinshed(EffectBehaviour& effect) { NotifyDestroyingParent(effect.GetObject(), effect.effectType); }

void KorvaneObjectsPool::NotifyDestroyingParent(engine::Object& object, ObjectType kind) {
    // Taken before any message goes out, because the reference could not be checked afterwards if
    // a receiver destroyed the object.
    const engine::Handle<engine::Object> returned = object.GetHandle();
    if (IsAVehicle(kind)) {
        object.SendMessage("OnResetVehicle", engine::SendOptions::DontRequireReceiver);
        if (IsATruck(kind)) {
            // Sent to the pool's own object, not to the truck, and before the truck is back in its
            // pool.
            GetObject().SendMessage("TruckRemoved");
        }
    }
    if (engine::Object* still = returned.Get()) {  // a receiver may have destroyed it
        ReturnToPool(*still, kind);
    }
}

void KorvaneObjectsPool::NotifyDestroyingExplosion(engine::Object* parent) {
    if (parent == nullptr) {
        // Only these three kinds are swept; tank, car and helicopter explosions in use are left to
        // finish.
        for (const ObjectType kind : {ObjectType::Explosion, ObjectType::Smoke, ObjectType::Sparks}) {
            Pool* pool = GetPool(kind);
            if (pool == nullptr) {
                continue;
            }
            for (const Pool::PoolObject& entry : pool->Objects()) {
                if (engine::Object* o = entry.Object(); o != nullptr && !entry.isFree) {
                    ReturnToPool(*o, kind);
                }
            }
        }
        return;
    }
    // From the last child down: returning one detaches it, which leaves the earlier indexes in place.
    for (std::size_t i = parent->ChildCount(); i-- > 0;) {
        engine::Object& child = parent->Child(i);
        const std::string& name = child.Name();
        ObjectType kind = ObjectType::None;
        // Must be tested before the plain "Explosion", which it contains: "CarExplosion_3_0" would
        // otherwise go back to the wrong pool.
        if (name.find("CarExplosion") != std::string::npos) {
            kind = ObjectType::CarExplosion;
        } else if (name.find("Explosion") != std::string::npos) {
            kind = ObjectType::Explosion;
        } else if (name.find("Smoke") != std::string::npos) {
            kind = ObjectType::Smoke;
        } else {
            continue;
        }
        ReturnToPool(child, kind);
    }
}

bool KorvaneObjectsPool::ReturnToPool(engine::Object& object, ObjectType kind) {
    Pool* pool = GetPool(kind);
    if (pool == nullptr) {
        engine::Log::Error("KorvaneObjectsPool", "ERROR - NO OBJECTS FOUND IN POOL");
        return false;
    }
    // The detaching that NotifyDestroyingExplosion counts on when it walks the children happens in
    // this call.
    pool->SetFreeObject(object);
    SetActiveRecursively(object, false);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Building

void KorvaneObjectsPool::AddNewItems(const std::vector<PoolData>& items) {
    // Has to run before additionalObjectsType is cleared below, since ResetPool reads it to find
    // the entries to remove. On the first call there is no earlier environment and nothing to
    // drop.
    if (additionalObjects.has_value()) {
        ResetPool();
    }
    // An empty list, yet its presence matters: InstantiateObjects records objects for the
    // environment only while it has a value.
    additionalObjects.emplace();
    additionalObjectsType.clear();
    for (const PoolData& item : items) {
        if (std::find(additionalObjectsType.begin(), additionalObjectsType.end(), item.objType) ==
            additionalObjectsType.end()) {
            additionalObjectsType.push_back(item.objType);
        }
        // Every item is appended, even of a kind already listed; FillPools later keeps the first
        // of them and logs the rest.
        poolList.push_back(item);
    }
    FillPools();
}

// Leaves the pools themselves alone, so they still list the destroyed objects until FillPools
// runs, as it does at the end of AddNewItems.
void KorvaneObjectsPool::ResetPool() {
    if (additionalObjects.has_value()) {
        for (const auto& h : *additionalObjects) {
            DestroyObject(h);
        }
        additionalObjects->clear();
    }
    // Runs from the back so that erasing does not shift entries still to be visited: removing
    // entry 4 moves only entry 5 and later. Entries are matched by kind alone, so a scene entry of
    // an environment kind is removed too.
    for (std::size_t i = poolList.size(); i-- > 0;) {
        const ObjectType kind = poolList[i].objType;
        if (std::find(additionalObjectsType.begin(), additionalObjectsType.end(), kind) != additionalObjectsType.end()) {
            poolList.erase(poolList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Keeps poolList and the emptied pools. The next AddNewItems removes the old environment's entries
// and rebuilds, while a request made before that finds an empty pool and grows it.
void KorvaneObjectsPool::DestroyPoolElements() {
    if (additionalObjects.has_value()) {
        for (const auto& h : *additionalObjects) {
            DestroyObject(h);
        }
        additionalObjects->clear();
    }
    DestroyPooledObjects();
}

void KorvaneObjectsPool::DestroyPooledObjects() {
    for (auto& pool : poolsByType) {
        if (pool == nullptr) {
            continue;
        }
        // Goes through used entries as well as free ones, so objects still on the road are
        // destroyed too and pointers to them must not be kept across a rebuild.
        for (const Pool::PoolObject& entry : pool->Objects()) {
            DestroyObject(entry.gameObject);
        }
        pool->Clear();
    }
}

void KorvaneObjectsPool::FillPools() {
    // Objects of the pools being replaced would otherwise stay behind, made but unreachable.
    DestroyPooledObjects();
    for (auto& pool : poolsByType) {
        pool.reset();
    }
    // Cleared with the pools, or every kind would look like a duplicate on the second build.
    hasEntry.fill(false);
    instancesCountersByType.fill(0);
    for (const PoolData& entry : poolList) {
        if (!IsKind(entry.objType)) {
            engine::Log::Error("KorvaneObjectsPool", "an entry of the template list has no kind; it is left out");
            continue;
        }
        // True even for a first entry that produced no pool, such as one of quantity 0, so a later
        // entry of that kind does not replace it.
        if (hasEntry[Slot(entry.objType)]) {
            engine::Log::Error("KorvaneObjectsPool", "the kind " + std::string(NameOf(entry.objType)) +
                                                         " is listed twice; its first entry is kept");
            continue;
        }
        InitializePool(entry.quantity, entry.objType);
    }
    // Handed-out objects are placed under the level root: it keeps room for every pooled object at once.
    if (const LevelRoot* level = LevelRoot::Instance()) {
        std::size_t pooled = 0;
        for (const auto& pool : poolsByType) {
            pooled += pool != nullptr ? pool->Objects().size() : 0;
        }
        engine::Object& root = level->GetObject();
        // With 10 children under the root and 300 pooled objects, room is made for 310. Objects
        // added later by growth are not included.
        root.ReserveChildren(root.ChildCount() + pooled);
    }
}

// Replaces the kind's pool without destroying the objects of an earlier one; FillPools does that
// beforehand.
void KorvaneObjectsPool::InitializePool(std::int32_t quantity, ObjectType kind) {
    if (!IsKind(kind)) {
        return;
    }
    std::unique_ptr<Pool> pool = CreatePool(quantity, kind);
    // Reset before the objects are made, because MakeObject takes the number in each name from
    // this counter.
    instancesCountersByType[Slot(kind)] = 0;
    if (pool != nullptr) {
        InstantiateObjects(kind, *pool, quantity);
    }
    poolsByType[Slot(kind)] = std::move(pool);
    hasEntry[Slot(kind)] = true;
}

std::unique_ptr<Pool> KorvaneObjectsPool::CreatePool(std::int32_t quantity, ObjectType kind) {
    if (quantity <= 0 || !HasTemplates(kind)) {
        return nullptr;
    }
    return std::make_unique<Pool>(quantity, "KorvaneObjectsPool." + std::string(NameOf(kind)));
}

// The quantity applies to each template: 3 templates with a quantity of 4 give 12 objects. For
// traffic their names run from "TrafficVehicle_0_0" to "TrafficVehicle_11_2", as the first number
// counts on across templates.
void KorvaneObjectsPool::InstantiateObjects(ObjectType kind, Pool& pool, std::int32_t quantity) {
    const bool forEnvironment = additionalObjects.has_value() &&
                                std::find(additionalObjectsType.begin(), additionalObjectsType.end(), kind) !=
                                    additionalObjectsType.end();
    const std::int32_t templates = TemplatesCount(kind);
    for (std::int32_t t = 0; t < templates; ++t) {
        for (std::int32_t q = 0; q < quantity; ++q) {
            engine::Object* made = MakeObject(kind, t);
            if (made == nullptr) {
                break;  // the template is gone
            }
            pool.AddObject(*made);
            // Lets ResetPool destroy these objects later. Ones added by growth are not recorded
            // here, only in their pool, where DestroyPooledObjects finds them.
            if (forEnvironment) {
                additionalObjects->push_back(made->GetHandle());
            }
        }
    }
}

// Does not put the object into a pool; the caller has to, or nothing here would hand it out or
// destroy it.
engine::Object* KorvaneObjectsPool::MakeObject(ObjectType kind, std::int32_t templateIndex) {
    engine::Object* original = GetTemplate(kind, templateIndex);
    if (original == nullptr) {
        return nullptr;
    }
    engine::World& world = GetObject().GetWorld();
    engine::Object& made = world.Instantiate(*original);
    // The slot is not range-checked here, as InitializePool and GetUnusedObject both refuse values
    // outside the kinds first. Held by reference so the increment at the end reaches the array.
    std::int32_t& counter = instancesCountersByType[Slot(kind)];
    made.SetName(std::string(NameOf(kind)) + "_" + std::to_string(counter) + "_" + std::to_string(templateIndex));
    made.GetTransform().SetPosition(engine::Vector3::Zero());
    made.GetTransform().SetRotation(engine::Quaternion::Identity());
    if (IsAnEffect(kind)) {
        EffectBehaviour* effect = made.GetComponent<EffectBehaviour>();
        if (effect == nullptr) {
            effect = &made.AddComponent<EffectBehaviour>();
        }
        // EffectFinshed returns the object under this kind, so it must match the pool the object
        // belongs to, whatever the template had set.
        effect->effectType = kind;
    }
    // The spawner marks what it places with its kind; the marker is made here, with the object, rather
    // than on its first placing in a frame (unmarked, it reads as no kind, as before it is placed).
    if (made.GetComponent<SpawnableObjectType>() == nullptr) {
        made.AddComponent<SpawnableObjectType>();
    }
    if (IsAVehicle(kind)) {
        made.ReserveChildren(made.ChildCount() + kEffectsUnderAVehicle);
    }
    world.KeepAcrossLoads(made);
    // Done after the components are added, so the object enters its pool complete and inactive,
    // the state in which GetUnusedObject gives it out.
    SetActiveRecursively(made, false);
    ++counter;
    return &made;
}
