/*
 * Checks vector arithmetic, angles, random directions and the conversion to and from text. The
 * numeric cases concentrate on the edges: vectors too short to normalise, cosines that round past
 * 1, and parameters outside 0 to 1. Parsing is all or nothing: unreadable text gives the zero
 * vector and a logged warning, so each parse case also looks at the log. Text must read and print
 * the same under every locale, since the C library's number functions follow the process-wide
 * setting.
 */
#include "core/XOLVector3.h"

#include "engine/platform/Log.h"
#include "tests/support/core/MathTestUtil.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <random>
#include <string>

namespace {

using XOL::Math::XOLVector3;
using XOL::Math::test::ExpectNear;

TEST(XOLVector3Test, NormalizeLeavesATinyVectorAlone) {
    XOLVector3 tiny{1e-6f, 0.0f, 0.0f};
    // The return value is the length before scaling, and 0 tells the caller that the vector was
    // too short and was left unchanged.
    EXPECT_EQ(tiny.Normalize(), 0.0f);
    EXPECT_EQ(tiny, XOLVector3(1e-6f, 0.0f, 0.0f));
    EXPECT_EQ(XOLVector3(1e-6f, 0.0f, 0.0f).normalized(), XOLVector3(1e-6f, 0.0f, 0.0f));

    XOLVector3 v{3.0f, 0.0f, 4.0f};
    EXPECT_FLOAT_EQ(v.Normalize(), 5.0f);
    ExpectNear(v, {0.6f, 0.0f, 0.8f});
}

TEST(XOLVector3Test, CrossFollowsTheAxisOrder) {
    // Swapping the operands flips the sign, so the order of arguments decides which way a computed
    // normal points.
    EXPECT_EQ(XOLVector3::Cross(XOLVector3::right, XOLVector3::up), XOLVector3::forward);
    EXPECT_EQ(XOLVector3::Cross(XOLVector3::up, XOLVector3::right), XOLVector3::back);
}

TEST(XOLVector3Test, AngleInDegrees) {
    EXPECT_NEAR(XOLVector3::Angle(XOLVector3::right, XOLVector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(XOLVector3::Angle(XOLVector3::right, {-2.0f, 0.0f, 0.0f}), 180.0f, 1e-4f);
    // The normalised dot of a vector with itself can round above 1; that must not give NaN.
    for (const XOLVector3 v :
         {XOLVector3{0.1f, 0.2f, 0.3f}, XOLVector3{1.0f, 1.0f, 1.0f}, XOLVector3{7.0f, -3.0f, 0.01f}}) {
        // Near a cosine of 1 a tiny rounding error becomes a visible angle, hence the wide
        // tolerance of 0.05 degrees.
        EXPECT_NEAR(XOLVector3::Angle(v, v), 0.0f, 0.05f) << v.ToString();
    }
}

TEST(XOLVector3Test, LerpClampsItsParameter) {
    const XOLVector3 a{1.0f, 2.0f, 3.0f};
    const XOLVector3 b{5.0f, -2.0f, 3.0f};
    // The ends compare exactly, so a clamped parameter gives back a or b without rounding error.
    EXPECT_EQ(XOLVector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(XOLVector3::Lerp(a, b, 1.5f), b);
    ExpectNear(XOLVector3::Lerp(a, b, 0.25f), {2.0f, 1.0f, 3.0f});
}

TEST(XOLVector3Test, RotateTurnsByAFractionOfTheAngle) {
    // The inputs are 90 degrees apart, so a fraction of 0.5 must lie 45 degrees from both.
    const XOLVector3 half = XOLVector3::Rotate(XOLVector3::right, XOLVector3::forward, 0.5f);
    EXPECT_NEAR(XOLVector3::Angle(half, XOLVector3::right), 45.0f, 1e-3f);
    EXPECT_NEAR(XOLVector3::Angle(half, XOLVector3::forward), 45.0f, 1e-3f);
    ExpectNear(XOLVector3::Rotate(XOLVector3::right, XOLVector3::forward, 1.0f), XOLVector3::forward);
    // Nearly parallel inputs give the target itself.
    const XOLVector3 to{1.0f, 0.01f, 0.0f};
    // These are about 0.6 degrees apart. The result is the target with its own length, even though
    // the fraction is only 0.5.
    EXPECT_EQ(XOLVector3::Rotate(XOLVector3::right, to, 0.5f), to);
}

TEST(XOLVector3Test, RandomDirectionStaysInsideTheCone) {
    // The fixed seed repeats the same directions on each run, so the check on the widest angle
    // below cannot fail by chance.
    engine::RandomStream random(1234, "XOLVector3Test");
    // The axis is deliberately not of unit length; the results must be unit vectors all the same.
    const XOLVector3 direction{0.0f, 2.0f, 2.0f};
    float widest = 0.0f;
    for (int i = 0; i < 500; ++i) {
        const XOLVector3 d = XOLVector3::RandomDirection(direction, 30.0f, random);
        EXPECT_NEAR(d.magnitude(), 1.0f, 1e-4f);
        const float angle = XOLVector3::Angle(d, direction);
        EXPECT_LE(angle, 30.0f + 1e-3f);
        widest = std::fmax(widest, angle);
    }
    EXPECT_GT(widest, 25.0f);  // the cone is used, not just its axis
    // A cone of no width leaves only the axis, scaled to unit length.
    ExpectNear(XOLVector3::RandomDirection(direction, 0.0f, random), direction.normalized());
}

TEST(XOLVector3Test, ComponentComparisons) {
    // The x parts are equal and only y and z differ. That one tie makes the strict LessAll fail
    // while LessEqualAll holds, and it alone makes GreaterEqualAny true.
    const XOLVector3 a{1.0f, 2.0f, 3.0f};
    const XOLVector3 b{1.0f, 5.0f, 6.0f};
    EXPECT_FALSE(XOLVector3::LessAll(a, b));
    EXPECT_TRUE(XOLVector3::LessEqualAll(a, b));
    EXPECT_TRUE(XOLVector3::LessAny(a, b));
    EXPECT_FALSE(XOLVector3::GreaterAny(a, b));
    EXPECT_TRUE(XOLVector3::GreaterEqualAny(a, b));
    EXPECT_FALSE(XOLVector3::GreaterEqualAll(a, b));
}

struct ParseCase {
    const char* text;
    XOLVector3 expected;
};

class XOLVector3ParseTest : public testing::TestWithParam<ParseCase> {};

TEST_P(XOLVector3ParseTest, ReadsCommaSeparatedNumbers) {
    // The capture must exist before the call, because accepted text has to leave no warning
    // behind.
    engine::LogCapture log;
    EXPECT_EQ(XOLVector3::Parse(GetParam().text), GetParam().expected) << GetParam().text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Absent components become 0, blanks around a number are skipped, and signs and exponents are
// read. Whatever follows a third number and its comma is ignored.
INSTANTIATE_TEST_SUITE_P(Texts, XOLVector3ParseTest,
                         testing::Values(ParseCase{"1.5", {1.5f, 0.0f, 0.0f}}, ParseCase{"1,2", {1.0f, 2.0f, 0.0f}},
                                         ParseCase{" -1.25 , 2e1 ,+3", {-1.25f, 20.0f, 3.0f}},
                                         ParseCase{"1,2,3,junk", {1.0f, 2.0f, 3.0f}}),
                         CaseText{});

TEST(XOLVector3Test, ParseRejectsTextThatIsNotNumbers) {
    // One bad part rejects the whole text: "1,,3" does not keep its 1. The bracketed form that
    // ToString writes is refused as well, so the two are not a round trip.
    for (const char* text : {"abc", "1,,3", "", "1.5.2", "(1,2,3)"}) {
        engine::LogCapture log;
        EXPECT_EQ(XOLVector3::Parse(text), XOLVector3::zero) << text;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot read a vector")) << text;
    }
}

TEST(XOLVector3Test, ParseAndTextIgnoreTheLocale) {
    // A decimal comma locale, where one is installed; the C library's own parsing would read "1" there.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // The names of this locale differ between systems, so two spellings are tried. With neither
    // installed the test still runs under the current locale, and the failure message tells which
    // case it was.
    const bool switched =
        std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr || std::setlocale(LC_ALL, "de_DE") != nullptr;
    const XOLVector3 parsed = XOLVector3::Parse("1.5");
    const std::string text = XOLVector3(1.5f, -2.0f, 0.0f).ToString();
    // The locale belongs to the whole process, so it goes back before any check runs. The old name
    // was copied into a string because a later setlocale call may overwrite the returned buffer.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(parsed, XOLVector3(1.5f, 0.0f, 0.0f)) << "locale switched: " << switched;
    EXPECT_EQ(text, "(1.5, -2, 0)");
}

}  // namespace
