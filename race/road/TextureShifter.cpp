#include "race/road/TextureShifter.h"

#include "core/TimeManager.h"
#include "core/TimeSource.h"

#include "engine/scene/Object.h"
#include "engine/render/Renderer.h"

#include <cmath>
#include <limits>

void TextureShifter::Start() {
    auto* renderer = GetComponent<engine::Renderer>();
    // A renderer draws with one material: index 0 is its own copy, any other index names none.
    materialToShift = renderer != nullptr && materialIndex == 0 ? &renderer->GetMaterial() : nullptr;
}

engine::Vector2 TextureShifter::OffsetAt(float totalTime, bool smooth, float dt, engine::Vector2 shift,
                                         engine::Vector2 scale) {
    engine::Vector2 v;
    if (smooth) {
        const float periods = totalTime / dt;
        v = {shift.x * periods, shift.y * periods};
    } else {
        const float quotient = std::floor(totalTime / dt);
        // An infinite or undefined quotient has no whole number of periods: it counts as the lowest one.
        const std::int32_t n = std::isfinite(quotient) && quotient >= -2147483648.0f && quotient < 2147483648.0f
                                   ? static_cast<std::int32_t>(quotient)
                                   : std::numeric_limits<std::int32_t>::min();
        v = {shift.x * static_cast<float>(n), shift.y * static_cast<float>(n)};
    }
    // A period of 0 would scroll infinitely fast: such an axis rests at 0 rather than turn undefined.
    const auto frac = [](float x) { return std::isfinite(x) ? x - std::floor(x) : 0.0f; };
    return {scale.x > 0.0f ? frac(v.x) : 0.0f, scale.y > 0.0f ? frac(v.y) : 0.0f};
}

void TextureShifter::Update() {
    if (materialToShift == nullptr) {
        return;
    }
    materialToShift->textureOffset =
        OffsetAt(TimeManager::Master().TotalTime(), smooth, dt, shift, materialToShift->textureScale);
}
