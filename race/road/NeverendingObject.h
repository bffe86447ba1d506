#pragma once

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/render/Renderer.h"

#include <vector>

// Scenery inside a road block that shows only in some of the block's layers: each time the block is placed,
// its renderers and colliders (and those below it) are switched on when bit `activeLayer` of `layersMask` is
// set, and off otherwise (always off when no layer is active).
class NeverendingObject final : public engine::Component {
public:
    NeverendingObject() = default;
    NeverendingObject(const NeverendingObject& other) : Component(other), layersMask(other.layersMask) {}

    int layersMask = -1;  // bit i: visible in layer i

    void Awake() override;

    void OnMove();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnMove", &NeverendingObject::OnMove>>{};

private:
    // Gathered once: a block's hierarchy is fixed, and placing it must not search it again.
    std::vector<engine::Handle<engine::Renderer>> renderers;
    std::vector<engine::Handle<engine::Collider>> colliders;
};
