#pragma once

#include "engine/Component.h"

#include <cstdint>

namespace engine {
class Object;
}

// Screen fireworks: bursts of coloured sparks at the placeholders under a screen's "fireworks" object, fired
// one after another, each clearing itself once its sparks are gone. The component is one burst; the static
// calls start a show and clear every burst still running (when a popup closes).
class UIFireworks final : public engine::Component {
public:
    static constexpr float kBurstSpacing = 0.12f;  // seconds between two bursts of a show
    static constexpr float kBurstSeconds = 1.4f;   // a burst's life, sparks included
    static constexpr int kSparks = 36;

    UIFireworks() = default;
    UIFireworks(const UIFireworks& other) = default;

    /// `effects` bursts over the children of `placeholders` (the object itself when it has none), in turn.
    static void StartFireworksEffect(std::int32_t effects, engine::Object& placeholders);
    /// Ends every burst at once.
    static void ClearFireworks();
    /// Bursts now running or waiting to fire.
    [[nodiscard]] static std::int32_t ActiveBursts();

    float delay = 0.0f;  // seconds before this burst fires
    float life = kBurstSeconds;

    void Update() override;
    void OnDestroy() override;

private:
    bool fired = false;
};
