/*
 * Duplicates an object with its children and components inside one build bracket, so the wakes
 * queued meanwhile run only after the copy is complete. CopyObjects walks the original depth first
 * and fills two shared members: the handle map and the list of components awaiting a clone.
 * CloneComponents must come second, since a component may refer to an object or component that the
 * walk reaches later.
 */
#include "engine/detail/HierarchyCopy.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/detail/Lifecycle.h"
#include "engine/detail/SceneGraph.h"

namespace engine::detail {

HierarchyCopy::HierarchyCopy(World& owner, const Object& source) : world(owner), original(source) {}

Object& HierarchyCopy::Run(Object* parent) {
    world.lifecycle->BeginBuild();
    Object& copy = CopyObjects(original, parent);
    CloneComponents();
    // A copy without a parent takes the original's world pose as its local one. An original at
    // local x 2 under an unrotated, unscaled parent at x 10 is copied to x 12, not 2.
    if (parent == nullptr) {
        copy.transform.localPosition = original.transform.Position();
        copy.transform.localRotation = original.transform.Rotation();
        copy.transform.localScale = original.transform.LossyScale();
        copy.transform.MarkDirty();
    }
    world.lifecycle->EndBuild();
    return copy;
}

Object& HierarchyCopy::CopyObjects(const Object& source, Object* parent) {
    HandleTable& table = HandleTable::Instance();
    Object& copy = world.graph->CreateObject(source.name, parent);
    copy.tag = source.tag;
    copy.layer = source.layer;
    copy.activeSelf = source.activeSelf;
    // The parent's flag is already final here, because the recursion finishes an object's own
    // fields before it descends.
    copy.activeInHierarchy = source.activeSelf && (parent == nullptr || parent->activeInHierarchy);
    copy.transform.localPosition = source.transform.localPosition;
    copy.transform.localRotation = source.transform.localRotation;
    copy.transform.localScale = source.transform.localScale;
    remap.Add(source.slot, table.GenerationOf(source.slot), copy.slot, table.GenerationOf(copy.slot));

    for (const auto& c : source.components) {
        // Skipped before a slot is reserved, so the map gets no entry for a component on its way
        // out.
        if (c->destroying) {
            continue;
        }
        if (c->type->clone == nullptr) {
            Log::Error("World", "component " + std::string(c->type->name) + " of \"" + source.name +
                                    "\" cannot be copied; the copy goes without it");
            continue;  // handles to it keep pointing at the original's
        }
        const std::uint32_t slot = table.Reserve(HandleTable::Kind::Component);
        remap.Add(c->slot, table.GenerationOf(c->slot), slot, table.GenerationOf(slot));
        components.push_back({c.get(), &copy, slot});
    }
    for (const auto& child : source.children) {
        CopyObjects(*child, &copy);
    }
    return copy;
}

void HierarchyCopy::CloneComponents() {
    for (const PendingComponent& pending : components) {
        const ComponentType& type = *pending.original->type;
        // The map is active only while the component's own copy constructor runs: attaching copies handles in
        // the engine's lists, which must keep their targets.
        const HandleRemap* const outer = HandleRemap::active;
        // The previous map is put back after the clone, so a copy started within another's clone
        // leaves the outer map as it was.
        HandleRemap::active = &remap;
        std::unique_ptr<Component> cloned = type.clone(*pending.original);
        HandleRemap::active = outer;
        pending.copy->Attach(std::move(cloned), type, pending.slot);
    }
}

}  // namespace engine::detail
