#pragma once

#include <span>

// A weighted blend of chosen entries of a buffer: the sum over k of values[indices[k]] x ratios[k].
// Implementations are stateless and shared through XOLMix.
namespace XOL::Math {

template <typename T>
class IMix {
public:
    using ValueType = T;

    virtual ~IMix() = default;
    [[nodiscard]] virtual T Mix(std::span<const T> values, std::span<const int> indices,
                                std::span<const float> ratios) const = 0;
};

}  // namespace XOL::Math
