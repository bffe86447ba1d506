/*
 * Forwards the road's draws to the engine's generator; Byte passes 256 because the integer range
 * excludes its upper bound.
 */
#include "race/RoadRandom.h"

#include "engine/Random.h"

int RoadRandom::Range(int minInclusive, int maxExclusive) { return engine::Random::Range(minInclusive, maxExclusive); }

float RoadRandom::Range(float minInclusive, float maxInclusive) {
    return engine::Random::Range(minInclusive, maxInclusive);
}

std::uint8_t RoadRandom::Byte() { return static_cast<std::uint8_t>(engine::Random::Range(0, 256)); }
