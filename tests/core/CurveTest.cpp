/*
 * Tests the curve's mapping between distance and position for straight and Catmull-Rom arcs.
 * Evaluation goes from a distance to an arc index, then to a parameter from 0 to 1 within that
 * arc, then to the point f0 and the derivative f1. Expected values come from shapes with known
 * lengths, such as an elbow, a line and a circle. Edited curves are instead compared with curves
 * built afresh from the same points. The search and integration settings are static members of
 * Curve, so fixtures put them back after a test changes them.
 */
#include "core/Curve.h"

#include "core/XOLMath.h"
#include "engine/platform/Log.h"
#include "tests/support/core/MathTestUtil.h"

#include <gtest/gtest.h>

#include <string>

#include <cmath>
#include <vector>

namespace {

using XOL::Math::Curve;
using XOL::Math::XOLMath;
using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;
using Interpolation = XOL::Math::Curve::Interpolation;

// The numerical tuning is shared by every curve; each test starts from the defaults and leaves them so.
class CurveTest : public testing::Test {
protected:
    void TearDown() override {
        Curve::IntegrationDt = 0.125f;
        Curve::UseNewton = true;
        Curve::IntegrationSteps = 8;
        Curve::Error = 0.01f;
        Curve::LinearSearch = true;
    }

    /// Points on an arc of the circle of that radius about the origin, from angle 0 to turns x 360 degrees.
    static std::vector<XOLVector3> CircleArc(float radius, float turns, int segments) {
        // Holds segments + 1 points, so a full turn ends on a repeat of its first point, up to
        // rounding. With half a turn and 6 segments, i = 3 gives 90 degrees.
        std::vector<XOLVector3> points;
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * XOLMath::PI * turns * static_cast<float>(i) / static_cast<float>(segments);
            points.emplace_back(radius * std::cos(a), 0.0f, radius * std::sin(a));
        }
        return points;
    }
    static std::vector<XOLVector3> HalfCircle(float radius, int segments) { return CircleArc(radius, 0.5f, segments); }

    static void ExpectSameLengths(const Curve& actual, const Curve& expected) {
        // The loops below index both curves by the expected counts, so a mismatch has to stop
        // here. The assertion leaves just this helper, and the calling test goes on.
        ASSERT_EQ(actual.Count(), expected.Count());
        for (int i = 0; i < expected.ArcCount(); ++i) {
            EXPECT_NEAR(actual.GetArcLenght(i), expected.GetArcLenght(i), 1e-5f) << "arc " << i;
        }
        // Compares the running distance at each point as well, since correct single arcs could
        // still sit behind stale sums.
        for (int i = 0; i < expected.Count(); ++i) {
            EXPECT_NEAR(actual.GetSpaceAt(i), expected.GetSpaceAt(i), 1e-4f) << "point " << i;
        }
        EXPECT_NEAR(actual.Length(), expected.Length(), 1e-4f);
    }
};

// Two arcs of length 3 and 4, so its points lie at distances 0, 3 and 7.
const std::vector<XOLVector3> kElbow{{0.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}, {3.0f, 4.0f, 0.0f}};

class CurveSearchTest : public testing::TestWithParam<bool> {
protected:
    // This fixture does not derive from CurveTest, so it restores the one setting its tests
    // change.
    void TearDown() override { Curve::LinearSearch = true; }
};

TEST_P(CurveSearchTest, PolylineEvaluatesByDistance) {
    Curve::LinearSearch = GetParam();
    const Curve curve(Interpolation::Linear, false, kElbow);
    EXPECT_EQ(curve.ArcCount(), 2);
    EXPECT_FLOAT_EQ(curve.Length(), 7.0f);
    EXPECT_FLOAT_EQ(curve.GetSpaceAt(1), 3.0f);

    // Distance 5 is 2 past the corner at 3, which is half of the second arc's 4. The derivative is
    // taken by the arc's parameter, so it is the whole segment (0, 4, 0) and not a unit vector.
    const Curve::Evaluation mid = curve.EvaluateAtSpace(5.0f);
    EXPECT_EQ(mid.index, 1);
    EXPECT_FLOAT_EQ(mid.time, 0.5f);
    ExpectNear(mid.f0, {3.0f, 2.0f, 0.0f});
    ExpectNear(mid.f1, {0.0f, 4.0f, 0.0f});

    const Curve::Evaluation corner = curve.EvaluateAtSpace(3.0f);  // a point belongs to the arc it ends
    EXPECT_EQ(corner.index, 0);
    EXPECT_FLOAT_EQ(corner.time, 1.0f);
    const Curve::Evaluation start = curve.EvaluateAtSpace(0.0f);
    EXPECT_EQ(start.index, 0);
    EXPECT_FLOAT_EQ(start.time, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(LinearAndBinary, CurveSearchTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Linear" : "Binary");
                         });

TEST_F(CurveTest, SplineThroughEvenPointsOnALineIsTheLine) {
    const Curve curve(Interpolation::CatmullRom, false,
                      {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(curve.Length(), 3.0f, 1e-5f);  // the mirrored end neighbours keep the end arcs straight
    ExpectNear(curve.EvaluateAtSpace(0.25f).f0, {0.25f, 0.0f, 0.0f}, 1e-4f);
    ExpectNear(curve.EvaluateAtSpace(1.5f).f0, {1.5f, 0.0f, 0.0f}, 1e-4f);
    ExpectNear(curve.EvaluateAtSpace(2.9f).f0, {2.9f, 0.0f, 0.0f}, 1e-4f);
}

TEST_F(CurveTest, SplinePassesThroughItsPointsWithAContinuousTangent) {
    const Curve curve(Interpolation::CatmullRom, false, HalfCircle(10.0f, 6));
    // Each arc must start and end on its own points. At a joint the derivatives must agree in
    // length as well as direction, so the speed along the parameter does not jump.
    for (int i = 0; i < curve.ArcCount(); ++i) {
        ExpectNear(curve.f0(i, 0.0f), curve.Item(i), 1e-4f);
        ExpectNear(curve.f0(i, 1.0f), curve.Item(i + 1), 1e-4f);
        if (i + 1 < curve.ArcCount()) {
            ExpectNear(curve.f1(i, 1.0f), curve.f1(i + 1, 0.0f), 1e-4f);
        }
    }
    // Closed, with the first point repeated, the spline follows a circle all round.
    const Curve circle(Interpolation::CatmullRom, true, CircleArc(10.0f, 1.0f, 12));
    EXPECT_NEAR(circle.Length(), 20.0f * XOLMath::PI, 0.1f);  // a 30-degree spline arc runs 0.1 % short
}

// Deriving from CurveTest brings in its TearDown, which resets UseNewton after either variant.
class CurveTimeFromSpaceTest : public CurveTest, public testing::WithParamInterface<bool> {};

TEST_P(CurveTimeFromSpaceTest, FindsTheParameterOfADistance) {
    Curve::UseNewton = GetParam();
    const Curve curve(Interpolation::CatmullRom, true, CircleArc(10.0f, 1.0f, 12));
    // The length is about 62.8 over 12 arcs of roughly 5.2 each, so these distances reach from the
    // first arc to the last.
    for (const float s : {0.5f, 4.0f, 9.9f, 15.7f, 22.0f, 31.0f, 47.0f, 62.5f}) {
        const Curve::Evaluation e = curve.EvaluateAtSpace(s);
        // Feeds the found parameter back through the length integral: the distance at the arc's
        // start plus the part travelled inside it must return the distance asked for. The
        // tolerance is twice the default Curve::Error.
        const float reached = curve.GetSpaceAt(e.index) + curve.ComputeArcLength(e.index, 0.0f, e.time);
        EXPECT_NEAR(reached, s, 0.02f) << "space " << s;
        EXPECT_GE(e.time, 0.0f);
        EXPECT_LE(e.time, 1.0f);
        // The spline follows the circle closely, so the point lies at the angle of its share of the length.
        const float a = 2.0f * XOLMath::PI * s / curve.Length();
        ExpectNear(e.f0, {10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a)}, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(NewtonAndRungeKutta, CurveTimeFromSpaceTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Newton" : "RungeKutta");
                         });

TEST_F(CurveTest, ArcLengthIsSignedByTheParameterOrder) {
    const Curve curve(Interpolation::CatmullRom, false, HalfCircle(10.0f, 6));
    const float forwards = curve.ComputeArcLength(2, 0.2f, 0.7f);
    EXPECT_GT(forwards, 0.0f);
    EXPECT_FLOAT_EQ(curve.ComputeArcLength(2, 0.7f, 0.2f), -forwards);
    const Curve line(Interpolation::Linear, false, kElbow);
    // Arc 1 is 4 long, so going from 0.75 back to 0.25 covers half of it with a negative sign: 4 x
    // -0.5 = -2.
    EXPECT_FLOAT_EQ(line.ComputeArcLength(1, 0.75f, 0.25f), -2.0f);
}

TEST_F(CurveTest, SettingAPointUpdatesEveryArcItShapes) {
    for (const Interpolation type : {Interpolation::Linear, Interpolation::CatmullRom}) {
        std::vector<XOLVector3> points{{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f}, {4.0f, 1.0f, 0.0f},
                                       {6.0f, 0.0f, 2.0f}, {8.0f, 0.0f, 0.0f}, {10.0f, 2.0f, 1.0f}};
        Curve edited(type, false, points);
        // A Catmull-Rom arc depends on its two end points and one neighbour on either side, so
        // point 3 shapes arcs 1 to 4, while straight arcs change only at 2 and 3. Distances of
        // later points shift too. An update that covers too few arcs differs from the fresh curve
        // below.
        edited.SetItem(3, {6.0f, 5.0f, -2.0f});
        points[3] = {6.0f, 5.0f, -2.0f};
        ExpectSameLengths(edited, Curve(type, false, points));
    }
}

TEST_F(CurveTest, EditingThePointListKeepsTheLengths) {
    std::vector<XOLVector3> points = HalfCircle(5.0f, 4);
    Curve curve(Interpolation::CatmullRom, false);
    // Adding points one at a time changes the previous end arc as well, because it gains a real
    // neighbour in place of the mirrored one.
    for (const XOLVector3& p : points) {
        curve.Add(p);
    }
    ExpectSameLengths(curve, Curve(Interpolation::CatmullRom, false, points));

    // The plain vector receives the same edits in step with the curve, so it stays the reference
    // for what the curve should hold.
    curve.Insert(2, {0.0f, 3.0f, 4.0f});
    points.insert(points.begin() + 2, XOLVector3{0.0f, 3.0f, 4.0f});
    ExpectSameLengths(curve, Curve(Interpolation::CatmullRom, false, points));

    curve.RemoveAt(0);
    points.erase(points.begin());
    ExpectSameLengths(curve, Curve(Interpolation::CatmullRom, false, points));

    // Switching the type has to recompute the stored lengths, although no point moved.
    curve.SetInterpolationType(Interpolation::Linear);
    ExpectSameLengths(curve, Curve(Interpolation::Linear, false, points));

    curve.Clear();
    EXPECT_EQ(curve.Count(), 0);
    EXPECT_EQ(curve.Length(), 0.0f);
}

TEST_F(CurveTest, IndicesOutsideTheListAreRefused) {
    engine::LogCapture log;
    Curve curve(Interpolation::Linear, false, kElbow);
    // The list has three points, so these three edits and the read of item 3 are all out of range.
    // Each logs one error, four in total, the read yields zero, and the curve keeps its count and
    // length.
    curve.Insert(4, XOLVector3::one);
    curve.RemoveAt(3);
    curve.SetItem(-1, XOLVector3::one);
    EXPECT_EQ(curve.Item(3), XOLVector3::zero);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4u);
    EXPECT_EQ(curve.Count(), 3);
    EXPECT_FLOAT_EQ(curve.Length(), 7.0f);
}

TEST_F(CurveTest, ClosestSpaceOfAPosition) {
    const Curve curve(Interpolation::Linear, false, {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 0.0f}});
    // The position projects onto (4, 0, 0), at distance 4. The next one projects onto (10, 6, 0),
    // which is 10 + 6 = 16 along the curve, and the last lies before the start and is clamped to
    // 0.
    EXPECT_NEAR(curve.GetClosestSpace({4.0f, 1.0f, 0.0f}), 4.0f, 1e-4f);
    EXPECT_NEAR(curve.GetClosestSpace({11.0f, 6.0f, 0.0f}), 16.0f, 1e-4f);
    EXPECT_NEAR(curve.GetClosestSpace({-5.0f, -5.0f, 0.0f}), 0.0f, 1e-4f);
    const Curve spline(Interpolation::CatmullRom, false, HalfCircle(10.0f, 6));
    // Straight out from the middle of the half circle: its nearest point lies half way along it.
    EXPECT_NEAR(spline.GetClosestSpace({0.0f, 0.0f, 20.0f}), 5.0f * XOLMath::PI, 0.3f);
}

TEST_F(CurveTest, DegenerateCurvesEvaluateToFiniteValues) {
    // An empty curve yields the zero vector, and a single point is returned for any distance, here
    // 1.
    EXPECT_EQ(Curve().EvaluateAtSpace(1.0f).f0, XOLVector3::zero);
    EXPECT_EQ(Curve(Interpolation::CatmullRom, false, {{1.0f, 2.0f, 3.0f}}).EvaluateAtSpace(1.0f).f0,
              XOLVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Curve().GetClosestSpace(XOLVector3::one), 0.0f);
    for (const Interpolation type : {Interpolation::Linear, Interpolation::CatmullRom}) {
        // A repeated point makes an arc of length 0.
        const Curve curve(type, false, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
        // Distance 0 falls on the arc without length, where dividing by that length would give
        // 0/0. The value 0.5 lies inside the real arc and 2 at its end.
        for (const float s : {0.0f, 0.5f, 2.0f}) {
            const Curve::Evaluation e = curve.EvaluateAtSpace(s);
            EXPECT_TRUE(std::isfinite(e.time) && std::isfinite(e.f0.x) && std::isfinite(e.f1.x)) << s;
        }
    }
}

TEST_F(CurveTest, ClosedSplineIsSmoothAcrossItsSeam) {
    std::vector<XOLVector3> loop{
        {0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 0.0f}};
    const Curve curve(Interpolation::CatmullRom, true, loop);
    EXPECT_EQ(curve.ArcCount(), 4);
    // The loop repeats its first point, so the start of arc 0 and the end of arc 3 are the same
    // place and must share one derivative.
    ExpectNear(curve.f1(0, 0.0f), curve.f1(3, 1.0f), 1e-5f);
    // Without a repeated point the neighbours still wrap: the first arc leaves towards the last point.
    loop.pop_back();
    const Curve open(Interpolation::CatmullRom, true, loop);
    // The Catmull-Rom tangent is half the vector between the two neighbours: ((4, 0, 0) - (0, 0,
    // 4)) / 2 = (2, 0, -2).
    ExpectNear(open.f1(0, 0.0f), (loop[1] - loop[3]) * 0.5f, 1e-5f);
}

TEST_F(CurveTest, LengthIntegralEndsForAnyTuning) {
    const Curve line(Interpolation::CatmullRom, false, {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}});
    // A parameter range far beyond the arc, and a step of 0, would otherwise take forever.
    EXPECT_NEAR(line.ComputeArcLength(0, 0.0f, 1e9f) / 1e9f, 1.0f, 1e-3f);
    Curve::IntegrationDt = 0.0f;
    EXPECT_NEAR(line.ComputeArcLength(0, 0.0f, 1.0f), 1.0f, 1e-4f);
}

}  // namespace
