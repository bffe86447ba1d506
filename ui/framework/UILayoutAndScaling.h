#pragma once

#include "core/IntrusiveListNode.h"

#include "engine/math/Vector3.h"

namespace engine {
class Camera;
}

// Keeps a screen element attached to the nearest screen edge, or spreads it proportionally, and rescales it
// whenever the screen size changes. Screens are authored for the design resolution; the UI camera always
// shows the design height in full, so mostly the horizontal extent changes with the aspect ratio. The UI
// manager resets and lays out every registered element in its layout pass.
class UILayoutAndScaling final : public IntrusiveListNode<UILayoutAndScaling> {
public:
    enum class LayoutType { None = 0, Outer = 1, Inner = 2 };
    enum class ScalingType { None = 0, KeepPixelSize = 1, KeepScreenSize = 2, Scale = 3, KeepScreenSizeMin = 4 };

    UILayoutAndScaling() = default;
    UILayoutAndScaling(const UILayoutAndScaling& other);

    // Scene settings.
    LayoutType xLayout = LayoutType::None;  // Outer: the same distance to the nearest edge; Inner: proportional
    LayoutType yLayout = LayoutType::None;
    ScalingType scalingType = ScalingType::None;

    /// Lays the element out for the vertical factor a and the horizontal factor b (see UIManager).
    void UpdateLayoutAndScaling(float a, float b);
    /// Back to the authored position and scale when laid out since.
    void ResetLayoutAndScaling();

    [[nodiscard]] engine::Vector3 InitialPivot() const { return initialPivot; }
    [[nodiscard]] engine::Vector3 InitialScale() const { return initialScale; }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vector3 initialPivot{};  // the authored local position
    engine::Vector3 initialScale = engine::Vector3::One();
    bool doReset = false;  // laid out, so due for a reset before the next layout
};
