#pragma once

// Interpolation between two values of T; implementations are stateless and shared through XOLLerp.
namespace XOL::Math {

template <typename T>
class ILerp {
public:
    using ValueType = T;

    virtual ~ILerp() = default;
    [[nodiscard]] virtual T Lerp(T a, T b, float t) const = 0;
};

}  // namespace XOL::Math
