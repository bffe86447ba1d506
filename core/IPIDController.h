#pragma once

// A proportional-integral-derivative controller step; the caller keeps the controller's state (the last
// error and the error integral). Implementations are stateless and shared through XOLPID.
namespace XOL::Math {

template <typename T>
class IPIDController {
public:
    using ValueType = T;

    virtual ~IPIDController() = default;
    /// P x error + I x integral + D x derivative; zero, with the state untouched, for a step below Epsilon.
    [[nodiscard]] virtual T GetForce(T current, T target, float dt, float P, float I, float D, T& prevError,
                                     T& errorIntegral) const = 0;
};

}  // namespace XOL::Math
