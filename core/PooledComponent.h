#pragma once

#include "core/IPoolCollectionObject.h"
#include "core/IPoolObject.h"
#include "core/IntrusiveListNode.h"
#include "core/Pool.h"
#include "core/PoolCollection.h"

#include <cstdint>

// The usual base of a component class T pooled with XOL::Pool::Pool<T> or PoolCollection<T>: the list links
// and the pool's bookkeeping as plain fields, and empty pool hooks to override. A copy (a new instance made
// from a template) starts outside every pool.
namespace XOL::Pool {

template <class T>
class PooledComponent : public IntrusiveListNode<T>, public IPoolObject<T>, public IPoolCollectionObject<T> {
public:
    [[nodiscard]] ::XOL::Pool::Pool<T> Pool() const override { return pool; }
    void SetPool(::XOL::Pool::Pool<T> value) override { pool = value; }
    [[nodiscard]] bool IsUsed() const override { return used; }
    void SetIsUsed(bool value) override { used = value; }
    [[nodiscard]] std::uint32_t InstanceID() const override { return instanceID; }
    void SetInstanceID(std::uint32_t id) override { instanceID = id; }
    void OnInstantiation() override {}
    void OnRequested() override {}
    void OnFreed() override {}

    [[nodiscard]] ::XOL::Pool::PoolCollection<T> PoolCollection() const override { return collection; }
    void SetPoolCollection(::XOL::Pool::PoolCollection<T> value) override { collection = value; }
    [[nodiscard]] std::int32_t OriginalID() const override { return originalID; }
    void SetOriginalID(std::int32_t id) override { originalID = id; }

protected:
    PooledComponent() = default;
    PooledComponent(const PooledComponent& other)
        : IntrusiveListNode<T>(other), IPoolObject<T>(other), IPoolCollectionObject<T>(other) {}

private:
    ::XOL::Pool::Pool<T> pool;
    ::XOL::Pool::PoolCollection<T> collection;
    std::uint32_t instanceID = 0;
    std::int32_t originalID = -1;
    bool used = false;
};

}  // namespace XOL::Pool
