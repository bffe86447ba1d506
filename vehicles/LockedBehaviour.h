#pragma once

#include "vehicles/CarModelBuilder.h"

#include "engine/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

// A special vehicle's model shown in the garage or the trucks page while still locked: drawn with the
// "locked" materials instead of its own, and back. Objects named in `unaffectObjects` (the plane's blade)
// keep their own. A renderer draws one material here: the saucer's several slots are its renderer and its
// child renderers in order.
class LockedBehaviour final : public engine::Component {
public:
    LockedBehaviour() = default;
    LockedBehaviour(const LockedBehaviour& other) = default;

    std::vector<std::string> unaffectObjects{CarModelBuilder::kPlaneBlade};

    void OnObjectLocked(const std::vector<std::shared_ptr<engine::Material>>& lockedMaterial,
                        const std::vector<engine::MeshRenderer*>& objectsToAffect) const;
    void OnObjectUnlocked(const std::vector<std::shared_ptr<engine::Material>>& defaultMaterial,
                          const std::vector<engine::MeshRenderer*>& objectsToAffect) const;

private:
    void Apply(const std::vector<std::shared_ptr<engine::Material>>& materials,
               const std::vector<engine::MeshRenderer*>& renderers) const;
};
