#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Messages.h"

#include <string>

namespace engine {
class Object;
class Transform;
}  // namespace engine
class UIWheelPopup;

// The prize wheel's pointer ("red_arrow"): a spring-loaded body the disc's pins push aside as they pass. It
// learns from the pin lights which border pin is under it and so which slice is in front of it, and lights
// that slice; while the wheel idles it ticks when a push swings it past its mark.
class UIWheelArrow final : public engine::Component {
public:
    static constexpr float kTickAngle = 8.0f;  // degrees past the rest that arm the idle tick

    UIWheelArrow() = default;
    UIWheelArrow(const UIWheelArrow& other) : engine::Component(other) {}

    // Messages.
    /// A pin light came under the pointer ("pin" + its number).
    void OnActiveDotChanged(std::string name);
    static constexpr auto kMessages =
        engine::Answers<engine::Answer<"OnActiveDotChanged", &UIWheelArrow::OnActiveDotChanged>>{};

    [[nodiscard]] engine::Object* CurrentSliceActive() const { return currSliceActive.Get(); }
    /// The slice next to the pointer after the pin last passed (index), -1 before any.
    [[nodiscard]] int CurrentSliceIndex() const { return currentSliceIndex; }
    /// Slices (next, previous) a border pin stands between, -1 for a pin inside a slice.
    [[nodiscard]] static std::pair<int, int> SlicesAtPin(int pin);

    engine::Handle<engine::Object> lastDotCollided;
    engine::Handle<engine::Object> actualDotCollided;

    void Awake() override;
    void FixedUpdate() override;

private:
    engine::Handle<UIWheelPopup> wheelPopup;
    engine::Handle<engine::Object> currSliceActive;
    engine::Handle<engine::Object> sliceNext;
    engine::Handle<engine::Object> slicePrev;
    int currentSliceIndex = -1;
    bool enableTickSound = false;
};
