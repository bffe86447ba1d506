/*
 * Checks the JSON helpers from both ends: text and values written out for requests, integers read
 * from replies, and payloads masked for the log. Writing must give pure ASCII and keep the member
 * order. Reading is strict and answers with an empty optional where a number does not fit. The
 * tables pair an input with its exact result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "services/social/VlSocialApiJson.h"

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

TEST(VlSocialApiJsonTest, TextIsWrittenAsPureAsciiWithTheShortAndLongEscapes) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The literal after `a\xFF` is split because a hexadecimal escape would otherwise take in the
    // `b`. For the pair, U+1F600 less 0x10000 is 0xF600; its upper ten bits 0x3D give d83d and its
    // lower ten 0x200 give de00.
    const Case cases[] = {
        {"plain /text~", "\"plain /text~\""},
        {"q\"b\\", "\"q\\\"b\\\\\""},
        {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
        {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},        // DEL too is outside 0x20 to 0x7E
        {"Zo\xC3\xAB \xE2\x82\xAC", "\"Zo\\u00eb \\u20ac\""},  // lower-case hexadecimal digits
        {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},            // above U+FFFF: a surrogate pair
        {"a\xFF" "b", "\"a\\ufffdb\""},                        // not UTF-8: the replacement character
        {"\xC3", "\"\\ufffd\""},                               // a sequence cut short
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                    // an overlong form is no character
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},         // nor is a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VlSocialApiJson::WriteString(c.text), c.written) << c.text;
    }
}

TEST(VlSocialApiJsonTest, ValuesKeepTheirOrderAndNumbersReadBackAsWritten) {
    OrderedJson value = OrderedJson::object();
    value["z"] = 1;
    // The doubles are the delicate ones: 1.0 keeps its fraction, -0.0 its sign, and 0.1 its
    // shortest form. NaN has no JSON spelling and becomes null.
    value["a"] = OrderedJson::array({true, false, nullptr, -7, 0.1, 1.0, 1e300, -0.0});
    value["m"] = OrderedJson::object();
    value["nan"] = std::numeric_limits<double>::quiet_NaN();
    const std::string text = VlSocialApiJson::Write(value);
    EXPECT_EQ(text, "{\"z\":1,\"a\":[true,false,null,-7,0.1,1.0,1e+300,-0.0],\"m\":{},\"nan\":null}");
    // A floating number written without a fraction would come back as an integer.
    const Json back = Json::parse(text);
    EXPECT_TRUE(back["a"][5].is_number_float());
    EXPECT_EQ(back["a"][4].get<double>(), 0.1);
}

TEST(VlSocialApiJsonTest, OnlyWholeNumbersWithinSixtyFourSignedBitsReadAsIntegers) {
    struct Case {
        const char* json;
        bool integer;
        std::int64_t value;
    };
    // Both ends of the signed range are accepted and 2^63, one step past it, is refused. 5.0 and
    // 1e3 are whole in value but parse as floating numbers, so they are refused too. A missing
    // member and a root that is no object give the same empty result, not an exception.
    const Case cases[] = {
        {"{\"n\":5}", true, 5},
        {"{\"n\":-9223372036854775808}", true, std::numeric_limits<std::int64_t>::min()},
        {"{\"n\":9223372036854775807}", true, std::numeric_limits<std::int64_t>::max()},
        {"{\"n\":9223372036854775808}", false, 0},
        {"{\"n\":18446744073709551616}", false, 0},
        {"{\"n\":5.0}", false, 0},
        {"{\"n\":1.5}", false, 0},
        {"{\"n\":1e3}", false, 0},
        {"{\"n\":\"5\"}", false, 0},
        {"{\"n\":true}", false, 0},
        {"{}", false, 0},
        {"[5]", false, 0},
    };
    for (const Case& c : cases) {
        const auto read = VlSocialApiJson::Integer(Json::parse(c.json), "n");
        EXPECT_EQ(read.has_value(), c.integer) << c.json;
        if (read && c.integer) {
            EXPECT_EQ(*read, c.value) << c.json;
        }
    }
}

TEST(VlSocialApiJsonTest, SecretsInAPayloadAreMaskedForTheLog) {
    // The four secret members lose their values, while `score` and the order stay readable.
    const std::string masked = VlSocialApiJson::MaskedPayload(
        "{\"api_key\":\"k-1\",\"token\":\"t-2\",\"facebook_token\":\"f-3\",\"googleplus_token\":\"g-4\",\"score\":9}");
    EXPECT_EQ(masked, "{\"api_key\":\"********\",\"token\":\"********\",\"facebook_token\":\"********\","
                      "\"googleplus_token\":\"********\",\"score\":9}");
    EXPECT_EQ(VlSocialApiJson::MaskedPayload(""), "");
    // Text that does not parse is masked whole, since a secret in it cannot be located. An empty
    // payload stays empty.
    EXPECT_EQ(VlSocialApiJson::MaskedPayload("not json token=t-2"), "********");
}

}  // namespace
