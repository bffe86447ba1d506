#pragma once

#include <array>

#include "engine/animation/AnimationCurve.h"

// A tyre after the Magic Formula: the longitudinal force over the slip ratio (11 coefficients b0..b10), the
// lateral force over the slip angle (15: a0..a10, a111, a112, a12, a13) and the aligning moment (18: c0..c17),
// each a function of the load in kN and the camber. Combined slip shares the grip on a friction ellipse
// whose axes are the slips of peak force, which the tyre keeps as curves over the load.
//
// Signs: the forces oppose the slip. A positive slip ratio (the tread faster than the road) pushes the tyre
// forwards against the road, so the force on the vehicle is forwards; a positive slip angle (the contact
// sliding to the wheel's right) gives a force to the left.
namespace XOL::Racing {

class Tyre {
public:
    Tyre();

    std::array<float, 11> longitudinalParams{};
    std::array<float, 15> lateralParams{};
    std::array<float, 18> alignParams{};
    float radius = 0.32f;               // m
    float tread = 1.0f;                 // 0 worn .. 1 new
    float rollResistance = 0.012f;      // share of the load
    float rollResistanceCoeff = 5e-6f;  // share of the load per (m/s)²
    float feedbackEffect = 0.0f;        // share of the aligning moment sent to the steering
    float slideBias = 0.0f;             // added to the slide reported for sounds and marks

    /// After the coefficients changed: the slips of peak force over the load again.
    void Refresh();

    /// Magic Formula pure slips, newtons (N m for the moment): load in N, slip ratio as a fraction, slip angle
    /// and camber in degrees. No load, no force.
    [[nodiscard]] float PacejkaLongitudinal(float loadN, float slipRatio) const;
    [[nodiscard]] float PacejkaLateral(float loadN, float slipAngle, float camber) const;
    [[nodiscard]] float PacejkaAlign(float loadN, float slipAngle, float camber) const;
    /// The slip ratio and angle of peak force at that load.
    [[nodiscard]] float GetSigmaMax(float loadN) const;
    [[nodiscard]] float GetAlphaMax(float loadN) const;
    [[nodiscard]] float MaxLongitudinalForce(float loadN) const;
    [[nodiscard]] float MaxLateralForce(float loadN) const;

    struct Forces {
        float longitudinal = 0.0f;
        float lateral = 0.0f;
        float align = 0.0f;
    };
    /// Combined forces for the load, slips and camber, scaled by the surface's grip; remembers the slips.
    Forces GetForces(float loadN, float slipRatioValue, float slipAngle, float camber, float grip);
    /// N against the rolling for the load and the speed.
    [[nodiscard]] float GetRollResistance(float loadN, float speed, float surfaceResistance) const;

    [[nodiscard]] float Slide() const { return slide; }
    [[nodiscard]] float Slip() const { return slip; }
    [[nodiscard]] float SlideRatio() const { return slideRatio; }
    [[nodiscard]] float SlipRatio() const { return slipRatio; }

private:
    engine::AnimationCurve sigmaMax;  // slip ratio of peak force over load (kN)
    engine::AnimationCurve alphaMax;  // slip angle of peak force over load (kN)
    float slide = 0.0f;       // how far past its grip the tyre is: ≥ 1 while sliding
    float slip = 0.0f;        // the slip angle last used, degrees
    float slideRatio = 0.0f;  // the slip ratio as a share of the peak's
    float slipRatio = 0.0f;   // the slip ratio last used
};

}  // namespace XOL::Racing
