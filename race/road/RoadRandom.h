#pragma once

#include "engine/math/RandomStream.h"

#include <cstdint>
#include <string>
#include <string_view>

// The draws of one road component (the builder, the ambients, the obstacles): a stream named after it and
// seeded from the run's seed, so a run with the same seed lays the same road, and one component's draws
// never shift another's. Nothing here reads a clock.
class RoadRandom {
public:
    explicit RoadRandom(std::string_view streamName) : name(streamName), stream(streamName) {}

    [[nodiscard]] const std::string& Name() const { return name; }
    /// Uniform in [minInclusive, maxExclusive); minInclusive for an empty range.
    int Range(int minInclusive, int maxExclusive) { return stream.Range(minInclusive, maxExclusive); }
    /// Uniform between the bounds, both included.
    float Range(float minInclusive, float maxInclusive) { return stream.Range(minInclusive, maxInclusive); }
    /// 0..255.
    std::uint8_t Byte() { return static_cast<std::uint8_t>(stream.Next() >> 24); }

private:
    std::string name;
    engine::RandomStream stream;
};
