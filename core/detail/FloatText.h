#pragma once

#include <string>
#include <string_view>

// Locale-independent float text for the math types' text forms and parsing (private to core/).
namespace XOL::Math::detail {

/// Shortest text that reads back as the same float ("1", "0.5", "-2.25").
std::string FloatToText(float value);

/// Reads a whole text (surrounding spaces allowed, a leading '+' allowed) as a float; false when it is not one.
bool TextToFloat(std::string_view text, float& value);

}  // namespace XOL::Math::detail
