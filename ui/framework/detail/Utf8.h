#pragma once

#include <string>
#include <string_view>

// Texts of the screens are UTF-8; wrapping, measuring and counting work on code points.
namespace uiframework::detail {

/// Each invalid or cut-off sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view codePoints);
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace uiframework::detail
