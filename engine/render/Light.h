#pragma once

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/math/Vector3.h"

// A directional light (the sun): it shines along its object's forward axis with a colour and an
// intensity. The render device shades lit materials with the first active one, or with a fixed sun when
// the scene has none.
namespace engine {

class Light final : public Component {
public:
    Light() = default;
    Light(const Light&) = default;

    [[nodiscard]] Color GetColor() const { return color; }
    void SetColor(Color value) { color = value; }
    [[nodiscard]] float Intensity() const { return intensity; }
    /// Negative values are stored as 0.
    void SetIntensity(float value) { intensity = value > 0.0f ? value : 0.0f; }
    /// The way the light travels, in world space (unit length).
    [[nodiscard]] Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    Color color = Color::White();
    float intensity = 1.0f;
};

}  // namespace engine
