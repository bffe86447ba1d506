#pragma once

#include "engine/scene/ComponentType.h"

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small shared helpers: the address of a local data file, a type lookup by name, and a shuffle driven by a
// generator the caller seeds.
namespace XOL::Core {

class CoreUtils final {
public:
    CoreUtils() = delete;

    /// When set, replaces the computed data folder in GetFullPath; none by default.
    static void SetForcedDataPath(std::optional<std::string> path);
    [[nodiscard]] static const std::optional<std::string>& ForcedDataPath();

    /// The forced data path, or "file://" and the application data path up to its last "/"; then "/" and
    /// the name. The application data path is the folder holding the game's executable.
    [[nodiscard]] static std::string GetFullPath(std::string_view localFileName);
    /// With noCache, "?nocache=" and the whole milliseconds since start-up follow, so that a web request
    /// bypasses caches (this build never runs inside an editor).
    [[nodiscard]] static std::string GetFullPath(std::string_view localFileName, bool noCache);

    /// Always none: the engine keeps no table of types by name, and nothing in the game looks one up.
    [[nodiscard]] static const engine::ComponentType* GetType(std::string_view typeName);

    /// Draws one byte per element from the generator (the low byte of each call's result) and sorts the
    /// elements by those bytes. The sort is unstable (equal bytes keep no defined order) but the same
    /// generator state always gives the same order.
    template <std::ranges::random_access_range Range, class Generator>
        requires std::invocable<Generator&> && std::integral<std::invoke_result_t<Generator&>>
    static void Shuffle(Range&& array, Generator&& random);

private:
    static std::string ApplicationDataPath();
};

template <std::ranges::random_access_range Range, class Generator>
    requires std::invocable<Generator&> && std::integral<std::invoke_result_t<Generator&>>
void CoreUtils::Shuffle(Range&& array, Generator&& random) {
    using Value = std::ranges::range_value_t<Range>;
    const std::size_t count = static_cast<std::size_t>(std::ranges::distance(array));
    if (count == 0) {
        return;  // nothing to draw; an empty array may have no storage to move into at all
    }
    const auto first = std::ranges::begin(array);
    std::vector<std::pair<std::uint8_t, std::size_t>> keys;
    keys.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        keys.emplace_back(static_cast<std::uint8_t>(random()), i);
    }
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Value> sorted;
    sorted.reserve(count);
    for (const auto& key : keys) {
        sorted.push_back(std::move(first[static_cast<std::ptrdiff_t>(key.second)]));
    }
    std::ranges::move(sorted, first);
}

}  // namespace XOL::Core
