#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Object;
class Rigidbody2D;
}  // namespace engine
class UIWheelArrow;

// One light of the prize wheel: a pin on the disc's rim (24 of them, named three letters and their number)
// or a slice's glow ("slices/slice" + its number). A light is on while its "on" child shows and its "off"
// child does not. While the wheel turns, a pin that comes under the pointer lights up, ticks and tells the
// pointer.
class UIWheelActiveElement final : public engine::Component {
public:
    static constexpr float kUnderPointerDegrees = 7.5f;
    static constexpr float kTickInterval = 0.1f;

    UIWheelActiveElement() = default;
    UIWheelActiveElement(const UIWheelActiveElement& other) : engine::Component(other) {}

    [[nodiscard]] bool IsADot() const { return isADot; }
    [[nodiscard]] bool IsOn() const;
    void SetOn(bool on);

    void Awake() override;
    void FixedUpdate() override;

private:
    void TakeParts();

    engine::Handle<engine::Object> selectedGraphic;
    engine::Handle<engine::Object> normalGraphic;
    engine::Handle<engine::Rigidbody2D> wheelRb;
    engine::Handle<engine::Object> centerTransformRef;
    engine::Handle<UIWheelArrow> wheelArrow;
    bool isADot = true;
    float tickTimer = -1.0f;  // master-clock time of this pin's last tick
    bool partsTaken = false;
};
