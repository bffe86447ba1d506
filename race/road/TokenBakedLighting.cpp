#include "race/road/TokenBakedLighting.h"

#include "race/road/Token.h"

#include <algorithm>
#include <cmath>

void TokenBakedLighting::Awake() {
    const Token* token = GetComponent<Token>();
    const float length = token != nullptr ? token->Length() : 0.0f;
    // A token without length has no cell size: it gets no cells across rather than infinitely many.
    gridTrasversalSize = length > 0.0f ? static_cast<int>(std::nearbyint(token->width * static_cast<float>(gridLongitudinalSize) / length))
                                       : 0;
}

void TokenBakedLighting::TakeSamples() {
    Awake();
    samples = std::make_shared<TokenBakedLightingSamples>();
    const int cells = std::max(gridLongitudinalSize, 0) * std::max(gridTrasversalSize, 0);
    samples->data.assign(static_cast<std::size_t>(cells) * 3u, 0);
}
