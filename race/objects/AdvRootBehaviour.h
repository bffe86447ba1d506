#pragma once

#include "engine/scene/Component.h"

// Keeps the advert holder of the preloaded billboard materials across scene loads.
class AdvRootBehaviour final : public engine::Component {
public:
    void Awake() override;
};
