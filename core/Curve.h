#pragma once

#include "core/XOLVector3.h"

#include <cstddef>
#include <vector>

// A 3D curve through a list of points, a polyline or a uniform Catmull-Rom spline, parameterised by arc
// length ("space"): EvaluateAtSpace gives the point, tangent, arc and arc parameter at a distance along it.
// Arc i runs from point i to point i + 1. An open spline's missing end neighbours are mirrored from the end
// segment; a closed spline takes them from the other end of the loop (skipping a last point that repeats
// the first), so the seam is smooth.
namespace XOL::Math {

class Curve {
public:
    enum class Interpolation { Linear = 0, CatmullRom = 1 };

    struct Evaluation {
        XOLVector3 f0;      // position
        XOLVector3 f1;      // first derivative (tangent), not normalised
        int index = 0;      // arc
        float time = 0.0f;  // parameter on the arc, 0..1 inside it
    };

    // Tuning of the numerical methods, shared by every curve.
    static inline float IntegrationDt = 0.125f;
    static inline bool UseNewton = true;
    static inline int IntegrationSteps = 8;
    static inline float Error = 0.01f;
    static inline bool LinearSearch = true;

    Curve() = default;
    Curve(Interpolation intType, bool isClosed) : isClosed(isClosed), intType(intType) {}
    Curve(Interpolation intType, bool isClosed, const std::vector<XOLVector3>& points);

    // State.
    [[nodiscard]] bool IsClosed() const { return isClosed; }
    [[nodiscard]] float Length() const { return length; }
    [[nodiscard]] int ArcCount() const;
    [[nodiscard]] int Count() const { return static_cast<int>(points.size()); }
    [[nodiscard]] Interpolation InterpolationType() const { return intType; }
    /// Rebuilds the lengths for the new interpolation.
    void SetInterpolationType(Interpolation value);
    /// Point i; zero, with an error line, for an index outside the list.
    [[nodiscard]] XOLVector3 Item(int i) const;
    /// Moves point i and updates the lengths of the arcs whose shape it changes and the spaces after them.
    void SetItem(int i, XOLVector3 value);
    [[nodiscard]] float GetArcLenght(int i) const;
    [[nodiscard]] float GetSpaceAt(int i) const;

    // Evaluation on an arc (i in [0, ArcCount)); an arc outside gives zero.
    [[nodiscard]] XOLVector3 f0(int i, float t) const;
    [[nodiscard]] XOLVector3 f1(int i, float t) const;
    [[nodiscard]] float Speed(int i, float t) const { return f1(i, t).magnitude(); }
    /// Signed length of arc i from tmin to tmax (negative when tmin > tmax).
    [[nodiscard]] float ComputeArcLength(int i, float tmin, float tmax) const;
    /// The parameter on arc i where the distance from the curve's start reaches s.
    [[nodiscard]] float ComputeTimeFromSpace(int i, float s) const;

    // Evaluation by distance along the whole curve.
    [[nodiscard]] Evaluation EvaluateAtSpace(float s) const;
    /// The space of the curve point nearest to the position.
    [[nodiscard]] float GetClosestSpace(XOLVector3 point) const;

    // Editing; the lengths stay up to date. An index outside the list is refused with an error line.
    void BuildFromPointsList(const std::vector<XOLVector3>& newPoints);
    void Clear();
    void Add(XOLVector3 v);
    void Insert(int index, XOLVector3 v);
    void RemoveAt(int index);

private:
    /// Point i of the spline's neighbourhood, i from -1 to Count(): substitutes beyond the ends.
    [[nodiscard]] XOLVector3 ControlPoint(int i) const;
    [[nodiscard]] bool IsArc(int i) const { return i >= 0 && i < ArcCount(); }
    /// Recomputes the lengths of arcs first..last (clamped) and every space from the first on.
    void UpdateLengths(int first, int last);

    std::vector<XOLVector3> points;
    std::vector<float> spaces;      // arc length from the start to each point; the first is 0
    std::vector<float> arcLenghts;  // length of each arc
    float length = 0.0f;
    bool isClosed = false;
    Interpolation intType = Interpolation::Linear;
};

}  // namespace XOL::Math
