#pragma once

#include "engine/scene/Component.h"

// Starts the animation on its object at a random point of its clip, so that copies of one animation (the
// sparkles of a row of buttons) do not move in step.
class AnimationRandomTime final : public engine::Component {
public:
    AnimationRandomTime() = default;
    AnimationRandomTime(const AnimationRandomTime& other) = default;

    void Start() override;
};
