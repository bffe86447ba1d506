#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The draws of one road component (the builder, the ambients, the obstacles), named after it. Every draw
// comes from the run's seeded generator, never from a clock, so a run with the same seed lays the same
// road. This is the one place the road reaches the platform's randomness.
class RoadRandom {
public:
    explicit RoadRandom(std::string_view streamName) : name(streamName) {}

    [[nodiscard]] const std::string& Name() const { return name; }
    /// Uniform in [minInclusive, maxExclusive); minInclusive for an empty range.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform between the bounds, both included.
    float Range(float minInclusive, float maxInclusive);
    /// 0..255.
    std::uint8_t Byte();

private:
    std::string name;
};
