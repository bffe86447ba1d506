#pragma once

#include "engine/math/Random.h"

#include <cstddef>
#include <utility>
#include <vector>

// The distance units and a shuffle shared by the race, the missions, the prize wheel and the reporter.
class KorvaneUtils final {
public:
    KorvaneUtils() = delete;

    /// World metres to the metres shown to the player and used by missions, rankings and scores.
    static constexpr float ToKorvaneMeters = 0.6666667f;
    /// The inverse factor.
    static constexpr float ToRealMeters = 1.5f;

    /// Shuffles in place: element i swaps with one drawn uniformly from i to the end, for i up to the
    /// second-last. Fewer than two elements stay as they are.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i + 1 < count; ++i) {
            const int j = engine::Random::Range(i, count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }
};
