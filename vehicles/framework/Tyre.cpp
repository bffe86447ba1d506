/*
 * Computes tyre forces from load, slip and camber. Each pure-slip method builds its coefficients
 * from the load in kN and passes them to MagicFormula. Refresh scans those curves for the slips of
 * peak force, and GetForces uses these peaks to put both slips on one scale before reading the
 * pure curves again. The peaks are stored, so changed coefficients need a Refresh before the next
 * GetForces.
 */
#include "vehicles/framework/Tyre.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace XOL::Racing {

namespace {

// The formula's fits hold for ordinary loads only; beyond this (a hard landing) the load is taken as this.
constexpr float kMaxLoadKN = 15.0f;

float LoadKN(float loadN) { return std::clamp(loadN * 0.001f, 0.0f, kMaxLoadKN); }

// D sin(C atan(Bx − E(Bx − atan(Bx)))), or 0 where the fit gives no peak (a division by C × D ahead).
float MagicFormula(float C, float D, float BCD, float E, float x) {
    const float cd = C * D;
    // The comparisons are negated so that a NaN also ends up here. D has to be positive, which is
    // why PacejkaAlign passes |D| and puts the sign back itself.
    if (!(std::fabs(cd) > 1e-6f) || !(D > 0.0f) || !std::isfinite(BCD)) {
        return 0.0f;
    }
    const float B = BCD / cd;
    const float bx = B * x;
    return D * std::sin(C * std::atan(bx - E * (bx - std::atan(bx))));
}

}  // namespace

Tyre::Tyre()
    : longitudinalParams{1.65f, 0.0f, 1688.0f, 0.0f, 229.0f, 0.0f, 0.0f, 0.0f, -10.0f, 0.0f, 0.0f},
      lateralParams{1.3f, -49.0f, 1216.0f, 1632.0f, 11.0f, 0.006f, -0.004f, -0.4f, 0.003f, -0.002f, 0.0f, -11.0f,
                    0.045f, 0.0f, 0.0f},
      alignParams{2.2f,  -3.9f,  -3.9f, -1.26f, -8.2f, 0.025f,  0.0f,   0.044f, -0.58f,
                  0.18f, 0.043f, 0.048f, -0.0035f, -0.18f, 0.14f, -1.029f, 0.27f, -1.1f} {
    Refresh();
}

float Tyre::PacejkaLongitudinal(float loadN, float slipRatioValue) const {
    const float fz = LoadKN(loadN);
    const auto& b = longitudinalParams;
    const float C = b[0];
    const float D = fz * (b[1] * fz + b[2]);
    const float BCD = (b[3] * fz * fz + b[4] * fz) * std::exp(-b[5] * fz);
    const float H = b[9] * fz + b[10];
    const float E = b[6] * fz * fz + b[7] * fz + b[8];
    // This fit takes slip in percent, so a ratio of 0.1 goes in as 10. No load makes D zero, and
    // MagicFormula then returns 0 without a check here.
    return MagicFormula(C, D, BCD, E, slipRatioValue * 100.0f + H);
}

float Tyre::PacejkaLateral(float loadN, float slipAngle, float camber) const {
    const float fz = LoadKN(loadN);
    const auto& a = lateralParams;
    const float C = a[0];
    const float D = fz * (a[1] * fz + a[2]);
    // atan(Fz / a4) tends to π/2 as a4 shrinks to 0.
    const float spread = std::fabs(a[4]) > 1e-6f ? std::atan(fz / a[4]) : 1.5707963f;
    const float BCD = a[3] * std::sin(2.0f * spread) * (1.0f - a[5] * std::fabs(camber));
    const float H = a[8] * fz + a[9] + a[10] * camber;
    const float E = a[6] * fz + a[7];
    const float a11 = a[11] * fz + a[12];
    const float V = a11 * fz * camber + a[13] * fz + a[14];
    // V is added outside the formula, so a non-zero a[14] would otherwise give a force on a wheel
    // in the air.
    if (fz <= 0.0f) {
        return 0.0f;
    }
    return MagicFormula(C, D, BCD, E, slipAngle + H) + V;
}

float Tyre::PacejkaAlign(float loadN, float slipAngle, float camber) const {
    const float fz = LoadKN(loadN);
    // Without this the default c[17] would leave a moment of -1.1 N m at no load.
    if (fz <= 0.0f) {
        return 0.0f;
    }
    const auto& c = alignParams;
    const float C = c[0];
    const float D = fz * (c[1] * fz + c[2]);
    const float BCD = (c[3] * fz * fz + c[4] * fz) * (1.0f - c[6] * std::fabs(camber)) * std::exp(-c[5] * fz);
    const float H = c[11] * fz + c[12] + c[13] * camber;
    const float E = (c[7] * fz * fz + c[8] * fz + c[9]) * (1.0f - c[10] * std::fabs(camber));
    const float V = (c[14] * fz * fz + c[15] * fz) * camber + c[16] * fz + c[17];
    // The moment's D is negative in the usual fits: the formula is taken for |D| with the sign kept.
    const float sign = D < 0.0f ? -1.0f : 1.0f;
    return sign * MagicFormula(C, std::fabs(D), sign * BCD, E, slipAngle + H) + V;
}

void Tyre::Refresh() {
    std::vector<engine::AnimationCurve::Key> sigma;
    std::vector<engine::AnimationCurve::Key> alpha;
    // Makes 30 keys, from 0.5 to 15 kN, each from about 200 slip ratios and 300 angles at zero
    // camber. That is too much work for every physics step. The strict comparison keeps the
    // smallest slip that reaches the peak, and the starting values 0.1 and 8° stay where no force
    // is positive.
    for (float fz = 0.5f; fz <= kMaxLoadKN + 1e-3f; fz += 0.5f) {
        float best = 0.0f;
        float at = 0.1f;
        for (float k = 0.005f; k <= 1.0f; k += 0.005f) {
            const float f = PacejkaLongitudinal(fz * 1000.0f, k);
            if (f > best) {
                best = f;
                at = k;
            }
        }
        sigma.push_back({fz, at});
        best = 0.0f;
        at = 8.0f;
        for (float deg = 0.1f; deg <= 30.0f; deg += 0.1f) {
            const float f = PacejkaLateral(fz * 1000.0f, deg, 0.0f);
            if (f > best) {
                best = f;
                at = deg;
            }
        }
        alpha.push_back({fz, at});
    }
    sigmaMax = engine::AnimationCurve(std::move(sigma));
    alphaMax = engine::AnimationCurve(std::move(alpha));
}

// The curves are keyed in kN, hence the conversion. The floors here and in GetAlphaMax keep the
// divisions in GetForces away from zero.
float Tyre::GetSigmaMax(float loadN) const { return std::max(sigmaMax.Evaluate(LoadKN(loadN)), 1e-3f); }

float Tyre::GetAlphaMax(float loadN) const { return std::max(alphaMax.Evaluate(LoadKN(loadN)), 0.1f); }

float Tyre::MaxLongitudinalForce(float loadN) const { return PacejkaLongitudinal(loadN, GetSigmaMax(loadN)); }

float Tyre::MaxLateralForce(float loadN) const { return PacejkaLateral(loadN, GetAlphaMax(loadN), 0.0f); }

Tyre::Forces Tyre::GetForces(float loadN, float slipRatioValue, float slipAngle, float camber, float grip) {
    slipRatio = std::isfinite(slipRatioValue) ? slipRatioValue : 0.0f;
    slip = std::isfinite(slipAngle) ? slipAngle : 0.0f;
    Forces out;
    // The slips are already stored, so their readings stay current in the air while the slide
    // readings drop to zero.
    if (!(loadN > 0.0f)) {
        slide = 0.0f;
        slideRatio = 0.0f;
        return out;
    }
    const float sigma = GetSigmaMax(loadN);
    const float alpha = GetAlphaMax(loadN);
    const float sn = slipRatio / sigma;
    const float an = slip / alpha;
    // With peaks at 0.1 and 8°, a slip of 0.06 and 6.4° gives shares of 0.6 and 0.8 and rho = 1.
    // Both curves are then read at their peaks, and the forces are 0.6 and -0.8 of them.
    const float rho = std::sqrt(sn * sn + an * an);
    slideRatio = sn;
    slide = rho + slideBias;
    // rho divides below, so a tyre with almost no slip returns zero forces.
    if (rho < 1e-6f) {
        return out;
    }
    const float g = std::max(grip, 0.0f);
    out.longitudinal = sn / rho * PacejkaLongitudinal(loadN, rho * sigma) * g;
    out.lateral = -an / rho * PacejkaLateral(loadN, rho * alpha, camber) * g;
    out.align = PacejkaAlign(loadN, slip, camber) * g;
    return out;
}

float Tyre::GetRollResistance(float loadN, float speed, float surfaceResistance) const {
    // Speed is squared, so its sign is lost and the caller has to choose the direction. With the
    // default coefficients, 3000 N at 30 m/s on a surface adding nothing gives 3000 * 0.0165 =
    // 49.5 N.
    return std::max(loadN, 0.0f) * (rollResistance + surfaceResistance + rollResistanceCoeff * speed * speed);
}

}  // namespace XOL::Racing
