#pragma once

#include "core/ILerp.h"

#include <concepts>

// Interpolates values of T through one shared instance of the implementation Impl, created once per pair
// of types: XOLLerp<XOLVector3, XOLVector3Lerp>::Lerp(a, b, t).
namespace XOL::Math {

template <typename T, typename Impl>
    requires std::derived_from<Impl, ILerp<T>>
class XOLLerp {
public:
    XOLLerp() = delete;

    static T Lerp(T a, T b, float t) { return l.Lerp(a, b, t); }

    static inline const Impl l{};
};

}  // namespace XOL::Math
