#include "core/Truncation.h"

#include <cmath>
#include <limits>

namespace XOL::Core {

std::int32_t Truncation::ToInt32(float value) { return ToInt32(static_cast<double>(value)); }

std::int32_t Truncation::ToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // Every value strictly between these bounds truncates to a representable integer.
    if (value >= 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483649.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::int64_t Truncation::ToInt64(float value) { return ToInt64(static_cast<double>(value)); }

std::int64_t Truncation::ToInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63 is exact in a double; no double lies strictly between -2^63 - 1 and -2^63.
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace XOL::Core
