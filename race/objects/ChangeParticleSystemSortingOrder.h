#pragma once

#include "engine/scene/Component.h"

// Draws the particle system on the same object in front of the screens' elements: its sorting order is set
// on its first frame.
class ChangeParticleSystemSortingOrder final : public engine::Component {
public:
    ChangeParticleSystemSortingOrder() = default;
    ChangeParticleSystemSortingOrder(const ChangeParticleSystemSortingOrder& other) = default;

    int NewSortingOrder = 0;

    void Start() override;
};
