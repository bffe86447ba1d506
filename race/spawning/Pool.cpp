/*
 * Free and used marks live in one vector searched linearly by handle, so taking and returning an
 * object both cost time in proportion to the pool's size. An entry whose object was destroyed
 * stays in the list, skipped by requests and counts.
 */
#include "race/spawning/Pool.h"

#include <algorithm>

Pool::Pool(std::int32_t capacity, std::string_view randomStreamName) : random(randomStreamName) {
    // A negative capacity would become a huge unsigned size, hence the clamp; the list can still
    // grow past it.
    pool.reserve(static_cast<std::size_t>(std::max(capacity, 0)));
}

void Pool::AddObject(engine::Object& object) { pool.push_back({object.GetHandle(), true}); }

engine::Object* Pool::GetFreeObject() {
    const auto count = static_cast<std::int32_t>(pool.size());
    const std::int32_t start = random.Range(0, count);
    for (std::int32_t step = 0; step < count; ++step) {
        // With 5 entries and start 3 the order is 3, 4, 0, 1, 2.
        PoolObject& entry = pool[static_cast<std::size_t>((start + step) % count)];
        if (entry.isFree && entry.gameObject.Alive()) {
            entry.isFree = false;
            return entry.Object();
        }
    }
    return nullptr;
}

void Pool::SetFreeObject(engine::Object& object) {
    object.SetParent(nullptr);
    if (PoolObject* entry = Find(object)) {
        entry->isFree = true;
    }
}

void Pool::SetUsedObject(engine::Object& object) {
    object.SetParent(nullptr);
    if (PoolObject* entry = Find(object)) {
        entry->isFree = false;
    }
}

std::int32_t Pool::FreeCount() const {
    return static_cast<std::int32_t>(
        std::count_if(pool.begin(), pool.end(), [](const PoolObject& e) { return e.isFree && e.gameObject.Alive(); }));
}

// Stops at the first match, so each object should be added once.
Pool::PoolObject* Pool::Find(const engine::Object& object) {
    const engine::Handle<engine::Object> wanted = object.GetHandle();
    for (PoolObject& entry : pool) {
        if (entry.gameObject == wanted) {
            return &entry;
        }
    }
    return nullptr;
}
