#pragma once

#include "faces/GameLayers.h"

namespace engine {
class Object;
class World;
}  // namespace engine

// Builds the prize wheel ("WheelPopup", with its disc, pins, slices, pointer and state machine), its
// feedback popup ("WheelFeedbackPopup") and the no-more-spins popup ("NoMoreSpinsPopup") in the theme's
// look, under a parent of the screens.
class WheelScreens {
public:
    WheelScreens() = delete;

    /// The plane's layer of the disc's pins and the pointer's tip, which touch nothing else.
    static constexpr int kPhysicsLayer = GameLayers::kScreenPhysics;
    /// Pins are named this and their number, 0 to 23.
    static constexpr const char* kPinPrefix = "pin";
    /// The disc's radius in design pixels, before the wheel's scale.
    static constexpr float kDiscRadius = 176.0f;
    static constexpr float kPinRadius = 169.0f;
    static constexpr float kWheelScale = 1.12f;

    static engine::Object& BuildWheelPopup(engine::World& world, engine::Object& parent);
    static engine::Object& BuildFeedbackPopup(engine::World& world, engine::Object& parent);
    static engine::Object& BuildNoMoreSpinsPopup(engine::World& world, engine::Object& parent);
};
