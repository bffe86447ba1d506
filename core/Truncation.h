#pragma once

#include <cstdint>

// Float-to-integer truncation with a defined result for every input: toward zero, NaN gives 0, and values
// beyond the target's range saturate at its limits. A plain cast is undefined behaviour for those inputs,
// and game data, timers and prices can produce them; every such conversion in the game goes through here.
namespace XOL::Core {

class Truncation final {
public:
    Truncation() = delete;

    [[nodiscard]] static std::int32_t ToInt32(float value);
    [[nodiscard]] static std::int32_t ToInt32(double value);
    [[nodiscard]] static std::int64_t ToInt64(float value);
    [[nodiscard]] static std::int64_t ToInt64(double value);
};

}  // namespace XOL::Core
