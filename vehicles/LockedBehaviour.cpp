/*
 * Swaps the shared materials on a list of renderers, with one routine serving both locking and
 * unlocking: the two public calls differ just in which material list they hand to Apply. No
 * earlier material is remembered, so the caller must supply the default list to undo a lock.
 */
#include "vehicles/LockedBehaviour.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

#include <algorithm>

void LockedBehaviour::OnObjectLocked(const std::vector<std::shared_ptr<engine::Material>>& lockedMaterial,
                                     const std::vector<engine::MeshRenderer*>& objectsToAffect) const {
    Apply(lockedMaterial, objectsToAffect);
}

void LockedBehaviour::OnObjectUnlocked(const std::vector<std::shared_ptr<engine::Material>>& defaultMaterial,
                                       const std::vector<engine::MeshRenderer*>& objectsToAffect) const {
    Apply(defaultMaterial, objectsToAffect);
}

void LockedBehaviour::Apply(const std::vector<std::shared_ptr<engine::Material>>& materials,
                            const std::vector<engine::MeshRenderer*>& renderers) const {
    // An empty list leaves the renderers as they are and keeps front() below valid.
    if (materials.empty()) {
        return;
    }
    for (engine::MeshRenderer* renderer : renderers) {
        if (renderer == nullptr) {
            continue;
        }
        engine::Object& object = renderer->GetObject();
        const std::string& name = object.Name();
        if (std::find(unaffectObjects.begin(), unaffectObjects.end(), name) != unaffectObjects.end()) {
            continue;
        }
        renderer->SetSharedMaterial(materials.front());
        if (name.find("pl_ufo") != std::string::npos) {
            // The whole array: the following slots are the saucer's child renderers, in order.
            std::size_t slot = 1;
            // Children without a MeshRenderer use up no slot: with three materials, the saucer
            // takes 0 and its first two children that have a renderer take 1 and 2.
            for (std::size_t i = 0; i < object.ChildCount() && slot < materials.size(); ++i) {
                if (auto* child = object.Child(i).GetComponent<engine::MeshRenderer>()) {
                    child->SetSharedMaterial(materials[slot++]);
                }
            }
        }
        if (name.find("pl_biplane") != std::string::npos && object.ChildCount() > 0 && materials.size() > 1) {
            if (auto* first = object.Child(0).GetComponent<engine::MeshRenderer>()) {
                first->SetSharedMaterial(materials[1]);
            }
        }
    }
}
