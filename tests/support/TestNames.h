#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// Names of parameterised test cases: readable, and the same on every build (never the printed bytes of a
// record, which hold addresses). Pass a generator as the last argument of INSTANTIATE_TEST_SUITE_P; CTest
// takes the names as they are (NO_PRETTY_VALUES in tests/CMakeLists.txt).

/// A text (a case's input, often) as part of a test name: letters, digits and "_" kept, "." as "p", "," as
/// "_", "-" as "Minus", "+" as "Plus", "(" as "Paren", anything else left out; an empty result is "Empty".
inline std::string TestNamePart(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
            out += c;
        } else if (c == '.') {
            out += 'p';
        } else if (c == ',') {
            out += '_';
        } else if (c == '-') {
            out += "Minus";
        } else if (c == '+') {
            out += "Plus";
        } else if (c == '(') {
            out += "Paren";
        }
    }
    return out.empty() ? "Empty" : out;
}

/// For cases with a name field: the case's name.
struct CaseName {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestNamePart(info.param.name);
    }
};

/// For cases with a text field they are read from: that text.
struct CaseText {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return TestNamePart(info.param.text);
    }
};
