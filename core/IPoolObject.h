#pragma once

#include <cstdint>

namespace XOL::Pool {
template <class T>
class Pool;
}  // namespace XOL::Pool

// What a pooled component of class T answers to its XOL::Pool::Pool<T>: the pool that owns it, whether it
// is handed out, its number within the pool, and the three moments of its pooled life. PooledComponent<T>
// implements it with plain fields.
namespace XOL::Pool {

template <class T>
class IPoolObject {
public:
    virtual ~IPoolObject() = default;

    [[nodiscard]] virtual ::XOL::Pool::Pool<T> Pool() const = 0;
    virtual void SetPool(::XOL::Pool::Pool<T> pool) = 0;
    [[nodiscard]] virtual bool IsUsed() const = 0;
    virtual void SetIsUsed(bool used) = 0;
    [[nodiscard]] virtual std::uint32_t InstanceID() const = 0;
    virtual void SetInstanceID(std::uint32_t id) = 0;
    /// Once, right after the pool made the instance (it is deactivated next).
    virtual void OnInstantiation() = 0;
    /// Each time it is handed out, after its object was activated.
    virtual void OnRequested() = 0;
    /// Each time it is given back, before its object is deactivated.
    virtual void OnFreed() = 0;

protected:
    IPoolObject() = default;
    IPoolObject(const IPoolObject&) = default;
    IPoolObject& operator=(const IPoolObject&) = default;
};

}  // namespace XOL::Pool
