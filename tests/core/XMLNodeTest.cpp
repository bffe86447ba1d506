/*
 * Checks how attribute text becomes strings, numbers, flags and vectors. Each value is put into a
 * one-element document, parsed by the real reader and fetched through a typed getter, often with a
 * LogCapture open to count warnings. The getters treat bad text differently: a malformed number or
 * vector gives the caller's default, while a flag that is not recognised is false whatever the
 * default. Number and vector tables run as parameterized suites, one test for each row.
 */
#include "core/XMLNode.h"

#include "core/XMLReader.h"
#include "engine/platform/Log.h"
#include "tests/support/TestNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace {

using XOL::Math::XOLVector3;
using XOL::XML::XMLNode;
using XOL::XML::XMLReader;

// An element <n v="value"/>, kept alive by its root.
class Element {
public:
    // The value is pasted in unescaped, so a double quote in it would end the attribute early.
    explicit Element(const std::string& value) : root(XMLReader::read("<n v=\"" + value + "\"/>")) {}
    // The reader puts its own root above the document's elements, so <n> is child 0. The reference
    // is valid only while this Element lives; a temporary lasts to the end of the full expression,
    // which is enough for a chained getter call.
    const XMLNode& operator*() const { return *root->children()[0]; }
    const XMLNode* operator->() const { return root->children()[0]; }

private:
    std::unique_ptr<XMLNode> root;
};

TEST(XMLNodeTest, AbsentAttributesGiveDefaults) {
    const Element node("x");
    EXPECT_TRUE(node->HasAttribute("v"));
    EXPECT_FALSE(node->HasAttribute("w"));
    EXPECT_FALSE(node->HasAttribute("V"));
    EXPECT_EQ(node->GetAttributeAsString("w"), std::nullopt);
    EXPECT_EQ(node->GetAttributeAsString("w", "d"), "d");
    // With no default given, an absent float is NaN, which has to be tested with isnan, while an
    // absent int is 0 and looks like a real value.
    EXPECT_TRUE(std::isnan(node->GetAttributeAsFloat("w")));
    EXPECT_EQ(node->GetAttributeAsFloat("w", 2.5f), 2.5f);
    EXPECT_EQ(node->GetAttributeAsInt("w"), 0);
    EXPECT_EQ(node->GetAttributeAsInt("w", -4), -4);
    EXPECT_FALSE(node->GetAttributeAsBool("w"));
    EXPECT_TRUE(node->GetAttributeAsBool("w", true));
    EXPECT_EQ(node->GetAttributeAsVector3("w"), XOLVector3::zero);
    EXPECT_EQ(node->GetAttributeAsVector3("w", XOLVector3::one), XOLVector3::one);
}

TEST(XMLNodeTest, StringIsTheValueAsWritten) {
    // Entities stay undecoded and outer spaces are kept.
    const Element node(" a &amp; b ");
    EXPECT_EQ(node->GetAttributeAsString("v"), " a &amp; b ");
    EXPECT_EQ(node->GetAttributeAsString("v", "d"), " a &amp; b ");
    // An empty value is still present, so the default "d" is not used.
    EXPECT_EQ(Element("")->GetAttributeAsString("v", "d"), "");
}

struct FloatCase {
    const char* text;
    float value;
};

class XMLNodeFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(XMLNodeFloatTest, ParsesInvariantText) {
    engine::LogCapture log;
    // No row expects 99, so a fallback to the default cannot pass unnoticed.
    EXPECT_EQ(Element(GetParam().text)->GetAttributeAsFloat("v", 99.0f), GetParam().value) << GetParam().text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// Underflow is accepted: "1e-50" is too small for a float and reads as 0 without a warning.
// Overflow is not: "1e39" is among the malformed texts further down.
INSTANTIATE_TEST_SUITE_P(Values, XMLNodeFloatTest,
                         testing::Values(FloatCase{"1.5", 1.5f}, FloatCase{"-3", -3.0f}, FloatCase{"+4.25", 4.25f},
                                         FloatCase{" \t2.5\r\n", 2.5f}, FloatCase{"1e3", 1000.0f},
                                         FloatCase{"2.5E-1", 0.25f}, FloatCase{".5", 0.5f}, FloatCase{"5.", 5.0f},
                                         FloatCase{"007", 7.0f}, FloatCase{"0.1", 0.1f},
                                         FloatCase{"3.4028235e38", 3.4028235e38f}, FloatCase{"1e-50", 0.0f},
                                         FloatCase{"0e999999", 0.0f}),
                         CaseText{});

struct IntCase {
    const char* text;
    std::int32_t value;
};

class XMLNodeIntTest : public testing::TestWithParam<IntCase> {};

TEST_P(XMLNodeIntTest, ParsesInvariantText) {
    engine::LogCapture log;
    EXPECT_EQ(Element(GetParam().text)->GetAttributeAsInt("v", 99), GetParam().value) << GetParam().text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0u);
}

// The smallest value is written as a subtraction because the literal 2147483648 does not fit in a
// 32-bit int.
INSTANTIATE_TEST_SUITE_P(Values, XMLNodeIntTest,
                         testing::Values(IntCase{"42", 42}, IntCase{"-7", -7}, IntCase{"+9", 9}, IntCase{" 8\t", 8},
                                         IntCase{"0012", 12}, IntCase{"-0", 0}, IntCase{"2147483647", 2147483647},
                                         IntCase{"-2147483648", -2147483647 - 1}),
                         CaseText{});

// A present value that is not a number gives the getter's default, with one warning naming it.
TEST(XMLNodeTest, MalformedNumbersGiveTheDefault) {
    // A number must fill the whole text apart from surrounding whitespace, so "1,5" and "1.5f" are
    // refused rather than read as 1 and 1.5.
    for (const char* text : {"", " ", "abc", "1,5", "1.5f", "nan", "inf", "Infinity", "0x10", "1e", "e5", ".", "-",
                             "--1", "+-1", "1e39", "-1e39", "1 2", "1..2"}) {
        engine::LogCapture log;
        const Element node(text);
        EXPECT_EQ(node->GetAttributeAsFloat("v", 7.0f), 7.0f) << '"' << text << '"';
        EXPECT_TRUE(std::isnan(node->GetAttributeAsFloat("v"))) << '"' << text << '"';
        // Two reads, one warning each.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u) << '"' << text << '"';
    }
    // The integer getter refuses "1.0" and "1e3", which the float getter accepts, and a value one
    // past either limit is malformed, not saturated.
    for (const char* text : {"", "abc", "1.0", "1e3", "0x1", "1 2", "+-1", "2147483648", "-2147483649",
                             "99999999999999999999"}) {
        engine::LogCapture log;
        const Element node(text);
        EXPECT_EQ(node->GetAttributeAsInt("v", 7), 7) << '"' << text << '"';
        EXPECT_EQ(node->GetAttributeAsInt("v"), 0) << '"' << text << '"';
        // Stops the test on a wrong count, since the first entry is read next.
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 2u) << '"' << text << '"';
        EXPECT_EQ(log.Entries()[0].category, "XMLNode");
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"v\" of <n>"));
    }
}

TEST(XMLNodeTest, BoolIsTrueOnlyForTrueAndOne) {
    for (const char* text : {"true", "TRUE", "True", "tRuE", "1"}) {
        EXPECT_TRUE(Element(text)->GetAttributeAsBool("v", false)) << text;
    }
    // The default is only for an absent attribute.
    for (const char* text : {"false", "0", "", "yes", " true", "true ", "01", "2"}) {
        EXPECT_FALSE(Element(text)->GetAttributeAsBool("v", true)) << text;
    }
}

struct VectorCase {
    const char* text;
    XOLVector3 value;
};

class XMLNodeVectorTest : public testing::TestWithParam<VectorCase> {};

TEST_P(XMLNodeVectorTest, ParsesCommaList) {
    EXPECT_EQ(Element(GetParam().text)->GetAttributeAsVector3("v", {9.0f, 9.0f, 9.0f}), GetParam().value)
        << GetParam().text;
}

// Empty pieces are dropped before the components are filled, so ",1,,2," gives x 1 and y 2, with z
// left at 0, and "" gives zeros instead of the default. A lone space is not an empty piece, which
// makes "1, ,3" malformed. Pieces after the third are never judged, so "junk" does no harm.
INSTANTIATE_TEST_SUITE_P(Values, XMLNodeVectorTest,
                         testing::Values(VectorCase{"1,2,3", {1.0f, 2.0f, 3.0f}},
                                         VectorCase{"1.5, -2 ,3e1", {1.5f, -2.0f, 30.0f}},
                                         VectorCase{",1,,2,", {1.0f, 2.0f, 0.0f}},
                                         VectorCase{"4", {4.0f, 0.0f, 0.0f}},
                                         VectorCase{"", {0.0f, 0.0f, 0.0f}},
                                         VectorCase{",,", {0.0f, 0.0f, 0.0f}},
                                         VectorCase{"1,2,3,junk", {1.0f, 2.0f, 3.0f}},
                                         // A malformed component makes the whole value malformed.
                                         VectorCase{"1,x,3", {9.0f, 9.0f, 9.0f}},
                                         VectorCase{"1, ,3", {9.0f, 9.0f, 9.0f}},
                                         VectorCase{"(1,2,3)", {9.0f, 9.0f, 9.0f}}),
                         CaseText{});

}  // namespace
