#pragma once

#include "core/XOLVector3.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"

// Keeps the sky dome at a fixed offset from the moving car, every physics step, so the sky never comes
// nearer however far the car drives. When the car it follows is gone (the race swapped it), it follows the
// object tagged "Player" again. Moved on the physics step, it is drawn between steps like the car it follows.
class KorvaneSkyManager final : public engine::Component {
public:
    KorvaneSkyManager() = default;
    KorvaneSkyManager(const KorvaneSkyManager&) = default;

    // Scene settings.
    engine::Handle<engine::Object> controller;     // the object followed: the player's car
    XOL::Math::XOLVector3 startOffset;             // the sky's position relative to it

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
};
