/*
 * Keeps a list of points joined by straight or Catmull-Rom arcs and lets callers address the curve
 * by distance travelled. Edits to the points end in UpdateLengths, which measures the affected
 * arcs and rebuilds the running distances in `spaces`. EvaluateAtSpace searches those distances
 * for the arc, ComputeTimeFromSpace turns the remaining distance into the arc's parameter t, and
 * f0 and f1 give position and derivative there. GetClosestSpace goes the other way, from a point
 * to a distance.
 */
#include "core/Curve.h"

#include "core/XOLMath.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace XOL::Math {

namespace {

// Ceiling on the Simpson steps of one length integral, so that a huge parameter range (or a step tuned to
// 0) still ends; beyond it the steps widen instead.
constexpr int kMaxIntegrationSteps = 4096;
// Parameter step of the refinement in GetClosestSpace.
constexpr float kClosestSampleStep = 0.04f;
// 25 steps of 0.04 make exactly 1, so the last sample falls on the arc's end; change the two
// constants together.
constexpr int kClosestSamples = 25;

}  // namespace

// The mode and the closed flag are set before the build because the measured lengths depend on
// both.
Curve::Curve(Interpolation intType, bool isClosed, const std::vector<XOLVector3>& points)
    : isClosed(isClosed), intType(intType) {
    BuildFromPointsList(points);
}

// isClosed adds no arc from the last point back to the first; a loop is joined up only if its
// first point is repeated at the end.
int Curve::ArcCount() const { return points.empty() ? 0 : static_cast<int>(points.size()) - 1; }

void Curve::SetInterpolationType(Interpolation value) {
    intType = value;
    UpdateLengths(0, ArcCount() - 1);
}

XOLVector3 Curve::Item(int i) const {
    if (i < 0 || i >= Count()) {
        engine::Log::Error("Curve",
                           "point index " + std::to_string(i) + " outside " + std::to_string(Count()) + " points");
        return XOLVector3::zero;
    }
    return points[static_cast<std::size_t>(i)];
}

void Curve::SetItem(int i, XOLVector3 value) {
    if (i < 0 || i >= Count()) {
        engine::Log::Error(
            "Curve", "point index " + std::to_string(i) + " outside " + std::to_string(Count()) + " points; not set");
        return;
    }
    points[static_cast<std::size_t>(i)] = value;
    if (intType == Interpolation::Linear) {
        // Point i ends arc i - 1 and starts arc i; UpdateLengths clips the range at either end of
        // the curve.
        UpdateLengths(i - 1, i);
    } else if (isClosed) {
        UpdateLengths(0, ArcCount() - 1);  // the loop's neighbours wrap around, and so do the changes
    } else {
        // A spline point also shapes the arcs on either side of its own two.
        UpdateLengths(i - 2, i + 1);
    }
}

float Curve::GetArcLenght(int i) const { return IsArc(i) ? arcLenghts[static_cast<std::size_t>(i)] : 0.0f; }

float Curve::GetSpaceAt(int i) const { return i >= 0 && i < Count() ? spaces[static_cast<std::size_t>(i)] : 0.0f; }

// Supplies the neighbours a spline arc needs beyond the list, at -1 and n. The curve must have at
// least two points, which the IsArc checks in f0 and f1 ensure.
XOLVector3 Curve::ControlPoint(int i) const {
    const int n = Count();
    if (i >= 0 && i < n) {
        return points[static_cast<std::size_t>(i)];
    }
    if (isClosed && n >= 3) {
        // A repeated first point counts once, or an end would get its own position as neighbour.
        // With 4 points of which the last repeats the first, loop is 3: index -1 gives point 2 and
        // index 4 gives point 1.
        const bool repeatsFirst = XOLVector3::SqrDistance(points.front(), points.back()) < XOLMath::SqrEpsilon;
        const int loop = repeatsFirst ? n - 1 : n;
        return points[static_cast<std::size_t>(((i % loop) + loop) % loop)];
    }
    // Mirror the end segment: an end arc then starts or stops as straight as its chord.
    if (i < 0) {
        return points[0] * 2.0f - points[1];
    }
    return points[static_cast<std::size_t>(n - 1)] * 2.0f - points[static_cast<std::size_t>(n - 2)];
}

// The spline passes through its points: t = 0 gives p1 and t = 1 gives p2. t is not clamped, so
// values outside 0 to 1 extend the arc's polynomial.
XOLVector3 Curve::f0(int i, float t) const {
    if (!IsArc(i)) {
        engine::Log::Error("Curve", "arc " + std::to_string(i) + " outside " + std::to_string(ArcCount()) + " arcs");
        return XOLVector3::zero;
    }
    const XOLVector3 p1 = points[static_cast<std::size_t>(i)];
    const XOLVector3 p2 = points[static_cast<std::size_t>(i + 1)];
    if (intType == Interpolation::Linear) {
        return p1 + (p2 - p1) * t;
    }
    const XOLVector3 p0 = ControlPoint(i - 1);
    const XOLVector3 p3 = ControlPoint(i + 2);
    const XOLVector3 a = p1 * 2.0f;
    const XOLVector3 b = p2 - p0;
    const XOLVector3 c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    const XOLVector3 d = p1 * 3.0f - p0 - p2 * 3.0f + p3;
    return (a + (b + (c + d * t) * t) * t) * 0.5f;
}

// The derivative of f0 by t, so its coefficients must stay in step with those there. It is (p2 -
// p0) / 2 at t = 0 and (p3 - p1) / 2 at t = 1, which lets neighbouring arcs meet without a kink.
XOLVector3 Curve::f1(int i, float t) const {
    if (!IsArc(i)) {
        engine::Log::Error("Curve", "arc " + std::to_string(i) + " outside " + std::to_string(ArcCount()) + " arcs");
        return XOLVector3::zero;
    }
    const XOLVector3 p1 = points[static_cast<std::size_t>(i)];
    const XOLVector3 p2 = points[static_cast<std::size_t>(i + 1)];
    if (intType == Interpolation::Linear) {
        return p2 - p1;
    }
    const XOLVector3 p0 = ControlPoint(i - 1);
    const XOLVector3 p3 = ControlPoint(i + 2);
    const XOLVector3 b = p2 - p0;
    const XOLVector3 c = p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3;
    const XOLVector3 d = p1 * 3.0f - p0 - p2 * 3.0f + p3;
    return (b + (c * 2.0f + d * (3.0f * t)) * t) * 0.5f;
}

// Swapped limits give a negative length. ComputeTimeFromSpace relies on this when its t drops
// below 0.
float Curve::ComputeArcLength(int i, float tmin, float tmax) const {
    if (tmin > tmax) {
        return -ComputeArcLength(i, tmax, tmin);
    }
    if (!IsArc(i)) {
        return 0.0f;
    }
    const float range = tmax - tmin;
    if (intType == Interpolation::Linear) {
        return range * Speed(i, 0.0f);
    }
    if (!(range > 0.0f)) {
        return 0.0f;
    }
    int steps = kMaxIntegrationSteps;
    float step = range / static_cast<float>(kMaxIntegrationSteps);
    // A range of 1 with IntegrationDt 0.3 wants 3.33 steps and takes 4, the last cut to 0.1. A
    // step of 0 or less asks for one more than the ceiling, which selects the widened steps set
    // above.
    const float wanted = IntegrationDt > 0.0f ? range / IntegrationDt : static_cast<float>(kMaxIntegrationSteps) + 1;
    if (wanted <= static_cast<float>(kMaxIntegrationSteps)) {
        steps = std::max(1, static_cast<int>(std::ceil(wanted)));
        step = IntegrationDt;
    }
    // Simpson's rule; each step starts at tmin + k x step, so rounding does not pile up over the steps.
    float sum = 0.0f;
    for (int k = 0; k < steps; ++k) {
        const float t = tmin + static_cast<float>(k) * step;
        const float h = std::min(step, tmax - t);
        // Rounding up can leave a final step that starts at tmax or past it; it has nothing to
        // add.
        if (!(h > 0.0f)) {
            break;
        }
        sum += h * (Speed(i, t) + 4.0f * Speed(i, t + h / 2.0f) + Speed(i, t + h)) / 6.0f;
    }
    return sum;
}

// Inverts the arc length: finds t at which the arc has covered s minus the arc's start distance.
// In linear mode, an arc starting at 10 with length 4 gives t = 0.75 for s = 13.
float Curve::ComputeTimeFromSpace(int i, float s) const {
    if (!IsArc(i)) {
        return 0.0f;
    }
    const float d = s - spaces[static_cast<std::size_t>(i)];
    const float arcLength = arcLenghts[static_cast<std::size_t>(i)];
    if (!(arcLength > XOLMath::Epsilon)) {
        return 0.0f;  // an arc between two equal points has no parameter to find
    }
    if (intType == Interpolation::Linear) {
        return d / arcLength;
    }
    // Where the speed vanishes (a cusp), the arc's mean speed keeps the steps finite.
    const auto speedAt = [&](float t) {
        const float v = Speed(i, t);
        return v > XOLMath::Epsilon ? v : arcLength;
    };
    if (UseNewton) {
        // The first guess treats the speed as constant. IntegrationSteps caps the corrections
        // here, while in the Runge-Kutta branch it is the number of steps.
        float t = d / arcLength;
        float lo = 0.0f;
        float hi = 1.0f;
        // The bracket holds only for a distance within the arc; beyond its ends plain Newton steps extrapolate.
        const bool bracketed = d >= 0.0f && d <= arcLength;
        for (int iteration = 0; iteration < IntegrationSteps; ++iteration) {
            const float e = ComputeArcLength(i, 0.0f, t) - d;
            if (std::fabs(e) < Error) {
                break;
            }
            // Length grows with t at the rate of the speed, so the error divided by the speed is
            // the Newton correction.
            float tn = t - e / speedAt(t);
            if (bracketed) {
                if (e > 0.0f) {
                    // A positive error means t is too far, so the next value must lie between lo
                    // and t. With lo = 0 and t = 0.3, a step to -0.1 is replaced by 0.15, and 0.3
                    // becomes the new hi.
                    if (tn <= lo) {
                        tn = (lo + t) / 2.0f;
                    }
                    hi = t;
                } else {
                    if (tn >= hi) {
                        tn = (hi + t) / 2.0f;
                    }
                    lo = t;
                }
            }
            t = tn;
        }
        return t;
    }
    if (IntegrationSteps <= 0) {
        return d / arcLength;
    }
    // Fourth-order Runge-Kutta on dt/ds = 1 / speed.
    const float h = d / static_cast<float>(IntegrationSteps);
    float t = 0.0f;
    for (int step = 0; step < IntegrationSteps; ++step) {
        const float k1 = h / speedAt(t);
        const float k2 = h / speedAt(t + k1 / 2.0f);
        const float k3 = h / speedAt(t + k2 / 2.0f);
        const float k4 = h / speedAt(t + k3);
        t += (k1 + 2.0f * k2 + 2.0f * k3 + k4) / 6.0f;
    }
    return t;
}

// Without points the result is a default Evaluation; a single point has no direction, so its
// derivative is zero. A distance before the start or past the end extends the first or last arc.
Curve::Evaluation Curve::EvaluateAtSpace(float s) const {
    const int n = Count();
    if (n == 0) {
        return {};
    }
    if (n == 1) {
        return {points[0], XOLVector3::zero, 0, 0.0f};
    }
    int k = n;
    if (LinearSearch) {
        for (int j = 0; j < n; ++j) {
            if (spaces[static_cast<std::size_t>(j)] >= s) {
                k = j;
                break;
            }
        }
    } else {
        // Finds the same index as the linear scan, the first point at distance s or beyond, and
        // needs `spaces` in ascending order.
        k = static_cast<int>(std::lower_bound(spaces.begin(), spaces.end(), s) - spaces.begin());
    }
    // With spaces 0, 4, 10: s = 5 gives k = 2 and arc 1, while s = 4 gives arc 0, so a joint
    // belongs to the arc before it. The clamp maps s = 0 to arc 0 and s = 12 to arc 1.
    const int arc = std::clamp(k - 1, 0, ArcCount() - 1);
    const float t = ComputeTimeFromSpace(arc, s);
    return {f0(arc, t), f1(arc, t), arc, t};
}

// The answer is approximate: the arc is chosen by its straight chord, and the position on it is
// the nearest of 26 samples, not a solved minimum.
float Curve::GetClosestSpace(XOLVector3 point) const {
    if (ArcCount() == 0) {
        return 0.0f;
    }
    // Nearest arc by its chord.
    int bestArc = 0;
    float bestSqr = 0.0f;
    for (int i = 0; i < ArcCount(); ++i) {
        const XOLVector3 a = points[static_cast<std::size_t>(i)];
        const XOLVector3 chord = points[static_cast<std::size_t>(i + 1)] - a;
        const float chordSqr = chord.sqrMagnitude();
        // Two equal points have no chord to project onto; u = 0 measures to the point itself and
        // avoids dividing by zero.
        const float u = chordSqr > XOLMath::SqrEpsilon
                            ? std::clamp(XOLVector3::Dot(point - a, chord) / chordSqr, 0.0f, 1.0f)
                            : 0.0f;
        const float sqr = XOLVector3::SqrDistance(point, a + chord * u);
        if (i == 0 || sqr < bestSqr) {
            bestArc = i;
            bestSqr = sqr;
        }
    }
    // Refine on that arc by sampling the curve itself.
    float bestT = 0.0f;
    float bestSampleSqr = XOLVector3::SqrDistance(point, f0(bestArc, 0.0f));
    for (int j = 1; j <= kClosestSamples; ++j) {
        const float t = static_cast<float>(j) * kClosestSampleStep;
        const float sqr = XOLVector3::SqrDistance(point, f0(bestArc, t));
        if (sqr < bestSampleSqr) {
            bestT = t;
            bestSampleSqr = sqr;
        }
    }
    return spaces[static_cast<std::size_t>(bestArc)] + ComputeArcLength(bestArc, 0.0f, bestT);
}

void Curve::BuildFromPointsList(const std::vector<XOLVector3>& newPoints) {
    points = newPoints;
    UpdateLengths(0, ArcCount() - 1);
}

void Curve::Clear() {
    points.clear();
    // The empty range measures nothing, but the call still empties both arrays and sets the length
    // to 0.
    UpdateLengths(0, -1);
}

void Curve::Add(XOLVector3 v) {
    points.push_back(v);
    const int i = Count() - 1;
    if (isClosed && intType == Interpolation::CatmullRom) {
        UpdateLengths(0, ArcCount() - 1);
    } else {
        // The new arc, and for a spline the old last arc, whose mirrored end neighbour is now a real point.
        UpdateLengths(intType == Interpolation::Linear ? i - 1 : i - 2, i - 1);
    }
}

// An index equal to the point count is allowed and appends. All arcs are measured again because
// those after the insertion change their index.
void Curve::Insert(int index, XOLVector3 v) {
    if (index < 0 || index > Count()) {
        engine::Log::Error("Curve", "insert index " + std::to_string(index) + " outside " + std::to_string(Count()) +
                                        " points; not inserted");
        return;
    }
    points.insert(points.begin() + index, v);
    UpdateLengths(0, ArcCount() - 1);
}

void Curve::RemoveAt(int index) {
    if (index < 0 || index >= Count()) {
        engine::Log::Error("Curve", "remove index " + std::to_string(index) + " outside " + std::to_string(Count()) +
                                        " points; nothing removed");
        return;
    }
    points.erase(points.begin() + index);
    UpdateLengths(0, ArcCount() - 1);
}

// Restores the match between points, lengths and distances after an edit. Lengths outside
// first..last are kept, so the caller must name every arc whose shape or index changed.
void Curve::UpdateLengths(int first, int last) {
    const int arcs = ArcCount();
    arcLenghts.resize(static_cast<std::size_t>(arcs), 0.0f);
    spaces.resize(points.size(), 0.0f);
    first = std::max(first, 0);
    last = std::min(last, arcs - 1);
    for (int i = first; i <= last; ++i) {
        arcLenghts[static_cast<std::size_t>(i)] = ComputeArcLength(i, 0.0f, 1.0f);
    }
    if (!spaces.empty()) {
        spaces[0] = 0.0f;
    }
    // A changed arc shifts every point after it, so the sums run to the end, not just to `last`.
    // With lengths 4, 6, 5, changing arc 1 to 8 turns 0, 4, 10, 15 into 0, 4, 12, 17.
    for (int i = std::min(first, arcs); i < arcs; ++i) {
        spaces[static_cast<std::size_t>(i + 1)] =
            spaces[static_cast<std::size_t>(i)] + arcLenghts[static_cast<std::size_t>(i)];
    }
    length = spaces.empty() ? 0.0f : spaces.back();
}

}  // namespace XOL::Math
