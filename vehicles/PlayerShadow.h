#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/math/Vector3.h"

// The blob shadow under the player's car: a child of the car that stays on the road while the car jumps
// and turns only with the car's yaw.
class PlayerShadow final : public engine::Component {
public:
    PlayerShadow() = default;
    PlayerShadow(const PlayerShadow& other) = default;

    engine::Handle<engine::Object> playerRef;  // the car; its parent when not set
    float shadowVerticalOffset = -0.5f;
    float terrainHeight = 0.52f;               // the road's height under the car, plus the shadow's lift

    // Messages (broadcast down a car when it takes the road and when it is wrecked).
    void ActivateShadow(bool visible) { GetObject().SetActive(visible); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"ActivateShadow", &PlayerShadow::ActivateShadow>>{};

    void Start() override;
    void LateUpdate() override;

private:
    engine::Vector3 baseOffset{};
};
