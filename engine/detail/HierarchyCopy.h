#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Handle.h"

namespace engine {
class Component;
class Object;
class World;
}  // namespace engine

// World::Instantiate's copy of a hierarchy with all components and their field values, in two passes:
// first the copy's objects (names, tags, layers, active flags, local poses) and a reserved slot for each
// component to be copied, which completes the map from the original's objects and components to the copy's;
// then each component is cloned with that map active, so every handle it copies that points into the original
// takes the copy's matching target (detail::HandleRemap), and it is attached in its reserved slot. The
// components wake once the whole copy exists.
namespace engine::detail {

class HierarchyCopy {
public:
    HierarchyCopy(World& world, const Object& original);
    HierarchyCopy(const HierarchyCopy&) = delete;
    HierarchyCopy& operator=(const HierarchyCopy&) = delete;

    /// Builds the copy under parent (or as a root of the scene being built, else the active scene).
    Object& Run(Object* parent);

private:
    struct PendingComponent {
        const Component* original;
        Object* copy;  // the object the clone goes to
        std::uint32_t slot;
    };

    Object& CopyObjects(const Object& original, Object* parent);
    void CloneComponents();

    World& world;
    const Object& original;
    HandleRemap remap;
    std::vector<PendingComponent> components;
};

}  // namespace engine::detail
