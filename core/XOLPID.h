#pragma once

#include "core/IPIDController.h"

#include <concepts>

// Steps a PID controller over values of T through one shared instance of the implementation Impl, created
// once per pair of types: XOLPID<XOLVector3, XOLVector3PID>::GetForce(...).
namespace XOL::Math {

template <typename T, typename Impl>
    requires std::derived_from<Impl, IPIDController<T>>
class XOLPID {
public:
    XOLPID() = delete;

    static T GetForce(T current, T target, float dt, float P, float I, float D, T& prevError, T& errorIntegral) {
        return c.GetForce(current, target, dt, P, I, D, prevError, errorIntegral);
    }

    static inline const Impl c{};
};

}  // namespace XOL::Math
