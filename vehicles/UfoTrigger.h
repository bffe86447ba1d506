#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"
#include "engine/scene/Object.h"
#include "engine/scene/Sequence.h"

#include <vector>

namespace engine {
class Collider;
}

// The flying saucer's tractor beam: a trigger volume under the saucer that catches traffic and police cars,
// draws them to the beam's axis, lifts and shrinks them; when one is swallowed the saucer swells and springs
// back. When the flight ends the caught cars are let go.
class UfoTrigger final : public engine::Component {
public:
    UfoTrigger() = default;
    UfoTrigger(const UfoTrigger& other) : engine::Component(other), upSpeed(other.upSpeed), scaleSpeed(other.scaleSpeed) {}

    float upSpeed = 8.5f;     // metres a second
    float scaleSpeed = 1.4f;  // scale lost per second

    void OnExitFromUfo(engine::Object* caught);
    void OnFlyingEnded() { carInsideCone.clear(); }
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnExitFromUfo", &UfoTrigger::OnExitFromUfo>,
                        engine::Answer<"OnFlyingEnded", &UfoTrigger::OnFlyingEnded>>{};

    [[nodiscard]] const std::vector<engine::Handle<engine::Object>>& CarsInsideCone() const { return carInsideCone; }
    [[nodiscard]] int Swallowed() const { return swallowed; }

    void Awake() override { carInsideCone.clear(); }
    void OnTriggerEnter(engine::Collider& other) override;
    void LateUpdate() override;

private:
    engine::Sequence SwallowAnimation();

    std::vector<engine::Handle<engine::Object>> carInsideCone;
    int swallowed = 0;
};
