#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The strict, locale-independent number grammar shared by the node's getters and the inner-text parsers.
namespace XOL::XML::detail {

/// [space] [sign] digits [space]; anything else, or a value outside 32 bits, is not an integer.
std::optional<std::int32_t> ParseInt(std::string_view text);
/// Decimal with '.', optional exponent; no named values, no hexadecimal; too large for a float is an error.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace XOL::XML::detail
