#pragma once

#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

#include <cstdint>

// A gate that moving level objects enter and leave: a sphere, or an upright cylinder, of `radius` in the
// gate's local space (a scaled gate scales its radius). It sits beside a LevelObject on the same object;
// its CheckpointsManager tests it every frame.
class Checkpoint final : public engine::Component {
public:
    enum class Type : std::int32_t { Spherical = 0, Cylindrical = 1 };

    Checkpoint() = default;
    Checkpoint(const Checkpoint&) = default;

    // Scene settings.
    Type type = Type::Spherical;
    float radius = 0.0f;
    XOL::Math::XOLVector3 upVector = XOL::Math::XOLVector3::up;  // the cylinder's axis, local space
    int layersMask = -1;

    /// From its level object once filed: the level object's box becomes the cube around the sphere.
    void OnInit();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnInit", &Checkpoint::OnInit>>{};
};
