#include "engine/math/Random.h"

#include <random>

#include "engine/detail/RandomDraws.h"

namespace engine {
namespace {

struct Shared {
    std::uint32_t runSeed = 0;
    // std::mt19937's raw output is fixed by the standard, so the same seed gives the same draws everywhere.
    std::mt19937 generator{0};
};

Shared& State() {
    static Shared state;
    return state;
}

std::uint32_t Draw() { return static_cast<std::uint32_t>(State().generator()); }

}  // namespace

void Random::Seed(std::uint32_t seed) {
    State().runSeed = seed;
    State().generator.seed(seed);
}

std::uint32_t Random::RunSeed() { return State().runSeed; }

int Random::Range(int minInclusive, int maxExclusive) { return detail::DrawRange(Draw, minInclusive, maxExclusive); }

float Random::Range(float minInclusive, float maxInclusive) {
    return detail::DrawRange(Draw, minInclusive, maxInclusive);
}

float Random::Value() { return detail::DrawValue(Draw); }

Vector3 Random::InsideUnitSphere() { return detail::DrawInsideUnitSphere(Draw); }

Vector3 Random::OnUnitSphere() { return detail::DrawOnUnitSphere(Draw); }

}  // namespace engine
