#pragma once

#include "core/IMix.h"

#include <concepts>
#include <span>

// Blends values of T through one shared instance of the implementation Impl, created once per pair of
// types: XOLMix<XOLVector3, XOLVector3Mix>::Mix(values, indices, ratios).
namespace XOL::Math {

template <typename T, typename Impl>
    requires std::derived_from<Impl, IMix<T>>
class XOLMix {
public:
    XOLMix() = delete;

    static T Mix(std::span<const T> values, std::span<const int> indices, std::span<const float> ratios) {
        return m.Mix(values, indices, ratios);
    }

    static inline const Impl m{};
};

}  // namespace XOL::Math
