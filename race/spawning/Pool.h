#pragma once

#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/math/RandomStream.h"

#include <cstdint>
#include <string_view>
#include <vector>

// The free/used list behind each kind of the race's pools (KorvaneObjectsPool): a list of made objects,
// each marked free or used. Requests start at a random entry, which spreads them over the templates of a
// kind (the traffic car models). Plain class; the objects belong to the scene, the pool holds them weakly.
class Pool {
public:
    struct PoolObject {
        engine::Handle<engine::Object> gameObject;
        bool isFree = true;
        /// Null once the object was destroyed.
        [[nodiscard]] engine::Object* Object() const { return gameObject.Get(); }
    };

    /// Room for capacity entries; the random start draws from the stream of that name.
    explicit Pool(std::int32_t capacity, std::string_view randomStreamName = "Pool");

    /// Appends an entry marked free.
    void AddObject(engine::Object& object);
    /// The first free entry from a random start, wrapping once round the list, marked used; null when none
    /// is free. Entries whose object was destroyed are never handed out.
    engine::Object* GetFreeObject();
    /// Detaches the object from its parent and marks its entry free; an object not in the pool is only
    /// detached.
    void SetFreeObject(engine::Object& object);
    /// Detaches the object from its parent and marks its entry used; an object not in the pool is only
    /// detached.
    void SetUsedObject(engine::Object& object);

    [[nodiscard]] const std::vector<PoolObject>& Objects() const { return pool; }
    [[nodiscard]] std::int32_t FreeCount() const;
    /// Forgets every entry (the objects are the caller's to destroy).
    void Clear() { pool.clear(); }

private:
    PoolObject* Find(const engine::Object& object);

    std::vector<PoolObject> pool;
    engine::RandomStream random;
};
