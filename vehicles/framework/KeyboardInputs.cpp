/*
 * Reads the world's input on each call and turns it into throttle, steering and handbrake values,
 * keeping nothing between calls.
 */
#include "vehicles/framework/KeyboardInputs.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

using engine::KeyCode;

float KeyboardInputs::Ease(float horizontal) {
    const float h = std::clamp(horizontal, -1.0f, 1.0f);
    // A negative base with a fractional exponent gives NaN, so the sign is taken off and put back:
    // -0.5 becomes about -0.68.
    return h >= 0.0f ? std::pow(h, 0.55f) : -std::pow(-h, 0.55f);
}

float KeyboardInputs::Throttle() const {
    const engine::Input& input = GetObject().GetWorld().GetInput();
    const bool up = input.GetKey(KeyCode::Up) || input.GetKey(KeyCode::W);
    const bool down = input.GetKey(KeyCode::Down) || input.GetKey(KeyCode::S);
    return (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);  // the vertical axis
}

float KeyboardInputs::Steering() const { return Ease(GetObject().GetWorld().GetInput().HorizontalAxis()); }

bool KeyboardInputs::Handbrake() const { return GetObject().GetWorld().GetInput().GetKey(KeyCode::Space); }
