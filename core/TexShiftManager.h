#pragma once

#include "core/TexShiftDesc.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/render/Material.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

// Scrolls the main textures of a list of materials with the master clock's total time, one place for all
// of a scene's moving textures. One per scene, reachable through Instance. Materials it shifted get their
// offset back to (0, 0) when it goes, so shared materials do not keep a stale offset into the next scene.
class TexShiftManager final : public engine::Component {
public:
    TexShiftManager() = default;
    TexShiftManager(const TexShiftManager&) = default;

    // Scene settings.
    std::vector<TexShiftDesc> texShiftDescs;  // shifted in this order each frame

    /// The live manager, or null.
    [[nodiscard]] static TexShiftManager* Instance();

    /// Updates the material's entry in place, or appends a new one. A null material is refused.
    void AddMaterial(const std::shared_ptr<engine::Material>& material, float dt, float shiftX, float shiftY,
                     bool smooth);
    /// Drops the material's entry and puts its offset back to (0, 0); a material without one is left alone.
    void RemoveMaterial(const engine::Material* material);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static inline engine::Handle<engine::Component> instance;

    std::unordered_map<const engine::Material*, std::size_t> texShiftDict;  // material -> index in texShiftDescs
    bool warnedNoClock = false;
    bool warnedZeroPeriod = false;
};
