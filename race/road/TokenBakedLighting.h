#pragma once

#include "engine/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

// The light samples of one road token, three bytes per cell of a grid over its surface; filling them is
// editor tooling, and nothing draws with them.
struct TokenBakedLightingSamples {
    std::vector<std::uint8_t> data;
};

class TokenBakedLighting final : public engine::Component {
public:
    TokenBakedLighting() = default;
    TokenBakedLighting(const TokenBakedLighting&) = default;

    int gridLongitudinalSize = 10;
    int gridTrasversalSize = 0;
    std::shared_ptr<TokenBakedLightingSamples> samples;

    /// The grid's width follows the token's shape: as many cells across as its width holds cells of the
    /// length's cell size.
    void Awake() override;
    /// Sizes the grid and makes empty samples for it.
    void TakeSamples();
};
