/*
 * Builds a curve by moving the keys into it; every mode other than Linear, so both Free and Auto,
 * gives smooth interpolation.
 */
#include "vehicles/VehicleUtils.h"

#include <utility>

engine::AnimationCurve VehicleUtils::CreateCurve(std::vector<engine::AnimationCurve::Key> keys, CurveSmooth smooth) {
    const auto interpolation =
        smooth == CurveSmooth::Linear ? engine::AnimationCurve::Interpolation::Linear
                                      : engine::AnimationCurve::Interpolation::Smooth;
    return engine::AnimationCurve(std::move(keys), interpolation);
}
