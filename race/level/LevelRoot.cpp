/*
 * Holds the level's spatial index and layer registry, builds both in Initialize and offers query
 * forms that share one walk from the root cell. Awake must run on this root before Initialize,
 * because the objects file themselves through Instance() and not through the root that calls them.
 * Query results are borrowed pointers in a list that is not updated when an object is destroyed
 * later. Broadcasts follow the object hierarchy and need no index.
 */
#include "race/level/LevelRoot.h"

#include "race/level/LevelObject.h"
#include "race/laps/RacingManager.h"
#include "race/laps/Track.h"

#include "engine/scene/Object.h"
#include "engine/scene/World.h"

LevelRoot::LevelRoot() = default;

LevelRoot::LevelRoot(const LevelRoot& other)
    : LevelRootBase(other),
      worldBoundsMin(other.worldBoundsMin),
      worldBoundsMax(other.worldBoundsMax),
      categories(other.categories),
      layersName(other.layersName) {}

// The index goes first: its cells unfile the objects still in them, so none keeps a dead cell.
LevelRoot::~LevelRoot() { rootCell.reset(); }

void LevelRoot::Awake() {
    instance = HandleAs<LevelRoot>();
    rootTransform = &GetTransform();
}

// Only our own slot is cleared: destroying an older root must not take the instance from a later one.
void LevelRoot::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

LevelRoot* LevelRoot::Instance() { return instance.Get(); }

void LevelRoot::Initialize() {
    // A new registry restarts the bits at 1. Register accepts duplicates, so refilling the old one
    // would append every name a second time.
    layers = std::make_unique<XOL::Level::Layers>(this);
    for (const std::string& name : layersName) {
        layers->Register(name);
    }
    worldBounds.min = worldBoundsMin;
    worldBounds.max = worldBoundsMax;
    // The new tree is complete before the old one is destroyed, which clears the cell of each
    // object still filed there; the pass below files them afresh.
    rootCell = XOL::Level::LevelCell::BuildQuadtree(worldBounds, kQuadtreeLevels);

    // Handles, not pointers: an "OnInit" handler may destroy another level object of the list.
    std::vector<engine::Handle<LevelObject>> found;
    for (LevelObject* object : GetObject().GetComponentsInChildren<LevelObject>(true)) {
        found.push_back(object->HandleAs<LevelObject>());
    }
    for (const engine::Handle<LevelObject>& handle : found) {
        if (LevelObject* object = handle.Get()) {
            object->Initialize();
        }
    }
    // A lap circuit is built once its tokens are filed; the endless road has none.
    if (RacingManager* racing = RacingManager::Instance()) {
        if (Track* circuit = racing->track.Get()) {
            circuit->Build();
        }
    }
    // A second pass, so that handlers see the whole list filed and the circuit built. During
    // "OnInit" the later objects of the list may still be unfiled.
    for (const engine::Handle<LevelObject>& handle : found) {
        if (LevelObject* object = handle.Get()) {
            object->SendMessage("OnPostInit", engine::SendOptions::DontRequireReceiver);
        }
    }
}

std::vector<LevelObject*> LevelRoot::Query(const XOL::Math::XOLBounds& bounds,
                                           std::optional<std::string_view> category, int layersMask) const {
    std::vector<LevelObject*> result;
    if (rootCell != nullptr) {
        // Starting at Overlapping makes the root compare its box; Inside would skip the cell tests
        // in the whole tree.
        rootCell->RecurseQuery(bounds, XOL::Math::XOLMath::ClipStatus::Overlapping, category, layersMask, result);
    }
    return result;
}

void LevelRoot::Query(const XOL::Math::XOLBounds& bounds, std::optional<std::string_view> category, int layersMask,
                      std::vector<LevelObject*>& result) const {
    // Emptied even when there is no index, so no earlier results remain; the list keeps its
    // capacity for the next call.
    result.clear();
    if (rootCell != nullptr) {
        rootCell->RecurseQuery(bounds, XOL::Math::XOLMath::ClipStatus::Overlapping, category, layersMask, result);
    }
}

std::vector<LevelObject*> LevelRoot::Query(const XOL::Math::XOLBounds& bounds, std::string_view category) const {
    return Query(bounds, category, -1);
}

std::vector<LevelObject*> LevelRoot::Query(const XOL::Math::XOLBounds& bounds, int layersMask) const {
    return Query(bounds, std::nullopt, layersMask);
}

std::vector<LevelObject*> LevelRoot::Query(const XOL::Math::XOLBounds& bounds) const {
    return Query(bounds, std::nullopt, -1);
}

std::vector<LevelObject*> LevelRoot::Query(std::string_view category) const {
    // An object wholly outside the world box sits in the root cell, whose objects are tested one
    // by one, and is left out.
    return rootCell != nullptr ? Query(rootCell->Bounds(), category, -1) : std::vector<LevelObject*>{};
}

std::vector<LevelObject*> LevelRoot::Query(int layersMask) const {
    // Mask 6 finds objects with bit 1 or bit 2; mask 0 finds none.
    return rootCell != nullptr ? Query(rootCell->Bounds(), std::nullopt, layersMask) : std::vector<LevelObject*>{};
}

void LevelRoot::Broadcast(std::string_view method) const {
    GetObject().BroadcastMessage(method, engine::SendOptions::DontRequireReceiver);
}
