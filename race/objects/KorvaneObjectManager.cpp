/*
 * Each entry keeps a fixed cache of copies and a stack of the indices that are free. Start fills
 * the caches, a struck piece takes a copy through PlaceAnimatedObstacle, and FreeAnimatedObstacle
 * puts its index back on the stack. No copies are made after Start, so cacheSize limits how many
 * pieces of a type can tumble at once.
 */
#include "race/objects/KorvaneObjectManager.h"

#include "engine/platform/Log.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace {

constexpr const char* kLog = "KorvaneObjectManager";

}  // namespace

KorvaneObjectManager::KorvaneObjectManager(const KorvaneObjectManager& other) : engine::Component(other) {
    // The cache and free indices are left out: sharing them would let two managers hand out the
    // same object.
    for (const AnimatedObstacle& entry : other.animatedObstacles) {
        AnimatedObstacle copy;
        copy.type = entry.type;
        copy.templ = entry.templ;
        copy.cacheSize = entry.cacheSize;
        animatedObstacles.push_back(std::move(copy));
    }
}

// Both lists grow together, so index i stands for cache[i]. A cacheSize of 3 gives free indices 0,
// 1, 2, and 2 is handed out first. Without a template both stay empty and GetInstance returns
// null.
void KorvaneObjectManager::AnimatedObstacle::InitCache(engine::World& world, engine::Object* parent) {
    cache.clear();
    freeIndices.clear();
    const engine::Object* original = templ.Get();
    if (original == nullptr) {
        return;
    }
    for (int i = 0; i < cacheSize; ++i) {
        engine::Object& copy = world.Instantiate(*original, parent);
        copy.SetActive(false);
        cache.push_back(copy.GetHandle());
        freeIndices.push_back(i);
    }
}

engine::Object* KorvaneObjectManager::AnimatedObstacle::GetInstance() {
    // An index whose object no longer exists is dropped for good, and the next one is tried.
    while (!freeIndices.empty()) {
        const int index = freeIndices.back();
        freeIndices.pop_back();
        if (engine::Object* instance = cache[static_cast<std::size_t>(index)].Get()) {
            instance->SetActive(true);
            return instance;
        }
    }
    return nullptr;
}

void KorvaneObjectManager::AnimatedObstacle::FreeInstance(engine::Object& instance) {
    for (std::size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].Get() == &instance) {
            instance.SetActive(false);
            freeIndices.push_back(static_cast<int>(i));
            return;
        }
    }
}

void KorvaneObjectManager::Start() {
    for (AnimatedObstacle& entry : animatedObstacles) {
        entry.InitCache(GetObject().GetWorld(), &GetObject());
    }
}

// If two entries share a type, the first is used.
KorvaneObjectManager::AnimatedObstacle* KorvaneObjectManager::Find(KorvaneObject::ObjectType type) {
    for (AnimatedObstacle& entry : animatedObstacles) {
        if (entry.type == type) {
            return &entry;
        }
    }
    return nullptr;
}

void KorvaneObjectManager::PlaceAnimatedObstacle(KorvaneObject& piece) {
    AnimatedObstacle* entry = Find(piece.type);
    if (entry == nullptr) {
        return;
    }
    engine::Object* instance = entry->GetInstance();
    if (instance == nullptr) {
        // Every copy is tumbling somewhere on the road: this piece goes without one.
        engine::Log::Info(kLog, "no free animated obstacle; the struck piece shows none");
        return;
    }
    const engine::Transform& at = piece.GetTransform();
    // The copy is only moved and turned; it stays a child of the manager's object, not of the
    // piece.
    instance->GetTransform().SetPosition(at.Position());
    instance->GetTransform().SetRotation(at.Rotation());
    // From here the piece holds the copy and ignores hits until it gives it back.
    piece.SetAnimatedInstance(instance);
}

void KorvaneObjectManager::FreeAnimatedObstacle(KorvaneObject::ObjectType type, engine::Object& instance) {
    if (AnimatedObstacle* entry = Find(type)) {
        entry->FreeInstance(instance);
    }
}
