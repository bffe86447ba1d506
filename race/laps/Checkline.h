#pragma once

#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Messages.h"

// A gate across the road: a segment `width` long, crossed from one side to the other by moving level
// objects. It sits beside a LevelObject on the same object; its ChecklinesManager tests it every frame.
class Checkline final : public engine::Component {
public:
    Checkline() = default;
    Checkline(const Checkline&) = default;

    // Scene settings.
    float width = 1.0f;                                         // the segment's length
    int layersMask = -1;                                        // the level layers of the objects it tests
    XOL::Math::XOLVector3 perpendicularAxis = XOL::Math::XOLVector3::forward;  // local direction of travel
    XOL::Math::XOLVector3 upAxis = XOL::Math::XOLVector3::up;                  // local up

    /// Local direction along the segment.
    [[nodiscard]] XOL::Math::XOLVector3 ParallelAxis() const {
        return XOL::Math::XOLVector3::Cross(upAxis, perpendicularAxis);
    }

    /// From its level object once filed: the level object's box becomes a cube of side `width` at the gate.
    void OnInit();
    static constexpr auto kMessages = engine::Answers<engine::Answer<"OnInit", &Checkline::OnInit>>{};
};
