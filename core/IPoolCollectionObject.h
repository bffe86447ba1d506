#pragma once

#include <cstdint>

namespace XOL::Pool {
template <class T>
class PoolCollection;
}  // namespace XOL::Pool

// What a component handed out by an XOL::Pool::PoolCollection<T> remembers: the collection and the id of
// its template there (-1 before it was registered or handed out).
namespace XOL::Pool {

template <class T>
class IPoolCollectionObject {
public:
    virtual ~IPoolCollectionObject() = default;

    [[nodiscard]] virtual ::XOL::Pool::PoolCollection<T> PoolCollection() const = 0;
    virtual void SetPoolCollection(::XOL::Pool::PoolCollection<T> collection) = 0;
    [[nodiscard]] virtual std::int32_t OriginalID() const = 0;
    virtual void SetOriginalID(std::int32_t id) = 0;

protected:
    IPoolCollectionObject() = default;
    IPoolCollectionObject(const IPoolCollectionObject&) = default;
    IPoolCollectionObject& operator=(const IPoolCollectionObject&) = default;
};

}  // namespace XOL::Pool
