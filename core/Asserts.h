#pragma once

#include <concepts>
#include <string_view>

// Assertions kept only as documentation: they do nothing, so nothing may depend on them (checks that
// matter are written as code). The condition is a callable that is never called, so not even its side
// effects run: Asserts::Assert([&] { return lanes > 0; }, "no lanes").
namespace XOL::Core {

class Asserts final {
public:
    Asserts() = delete;

    template <std::invocable Condition>
    static constexpr void Assert(const Condition& /*condition*/) noexcept {}
    template <std::invocable Condition>
    static constexpr void Assert(const Condition& /*condition*/, std::string_view /*message*/) noexcept {}
};

}  // namespace XOL::Core
