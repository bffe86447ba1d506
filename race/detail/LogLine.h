#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string_view>

// A short log line built in place, so that a frame of the road that logs (a fork wired, a branch cleared)
// does not allocate. Text beyond the buffer is cut.
namespace race::detail {

class LogLine {
public:
    LogLine& operator<<(std::string_view text) {
        const std::size_t n = std::min(text.size(), buffer.size() - size);
        text.copy(buffer.data() + size, n);
        size += n;
        return *this;
    }
    LogLine& operator<<(int value) {
        const auto result = std::to_chars(buffer.data() + size, buffer.data() + buffer.size(), value);
        if (result.ec == std::errc()) {
            size = static_cast<std::size_t>(result.ptr - buffer.data());
        }
        return *this;
    }
    [[nodiscard]] std::string_view View() const { return {buffer.data(), size}; }

private:
    std::array<char, 192> buffer{};
    std::size_t size = 0;
};

}  // namespace race::detail
