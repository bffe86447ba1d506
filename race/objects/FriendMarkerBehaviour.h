#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"

// A friend's sign by the road: gone once the player's car is 30 m past it.
class FriendMarkerBehaviour final : public engine::Component {
public:
    static constexpr float kBehindCar = 30.0f;

    FriendMarkerBehaviour() = default;
    FriendMarkerBehaviour(const FriendMarkerBehaviour& other) : engine::Component(other) {}

    void OnChangePlayerCar();
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnChangePlayerCar", &FriendMarkerBehaviour::OnChangePlayerCar>>{};

    void Update() override;

private:
    engine::Handle<engine::Object> player;
};
