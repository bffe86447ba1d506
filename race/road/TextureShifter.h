#pragma once

#include "engine/scene/Component.h"
#include "engine/render/Material.h"
#include "engine/math/Vector2.h"

#include <cstdint>

// Scrolls one material of its mesh with game time (flowing water, moving lights, animated signs): by `shift`
// every `dt` seconds of the master clock, smoothly or in whole steps. It stands still while the game is
// paused, since the master clock does.
class TextureShifter final : public engine::Component {
public:
    TextureShifter() = default;
    TextureShifter(const TextureShifter& other)
        : Component(other), smooth(other.smooth), dt(other.dt), shift(other.shift), materialIndex(other.materialIndex) {}

    // Scene settings.
    bool smooth = true;
    float dt = 1.0f;                       // the period, seconds of game time
    engine::Vector2 shift{1.0f, 0.0f};     // texture offset added per period
    std::int32_t materialIndex = 0;        // which of the renderer's materials scrolls

    void Start() override;
    void Update() override;

    /// The offset for a total game time (each axis wrapped to [0, 1); an axis whose scale is not above 0
    /// stays at 0).
    [[nodiscard]] static engine::Vector2 OffsetAt(float totalTime, bool smooth, float dt, engine::Vector2 shift,
                                                  engine::Vector2 scale);

private:
    engine::Material* materialToShift = nullptr;  // the renderer's own material; lives as long as the renderer
};
