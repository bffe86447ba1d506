/*
 * Tests the table that maps event names to callbacks and the splitting of host texts into name and
 * argument. Dispatch splits its text at the first bar, looks up the name and passes the argument
 * on, returning whether a callback was found. A name holds one callback at a time, and a callback
 * may remove its own entry while it runs.
 */
#include "core/NativeEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(NativeEvents, SplitsAtTheFirstBar) {
    struct Case {
        const char* text;
        const char* name;
        // An optional, because "name|" carries an empty argument while "name" carries none, and
        // handlers can tell the two apart.
        std::optional<std::string> argument;
    };
    // Later bars belong to the argument, so "a||" gives "|". UTF-8 text passes through untouched,
    // since the bar's byte cannot occur inside a multi-byte character.
    const Case cases[] = {
        {"alertButtonClicked|Yes", "alertButtonClicked", "Yes"},
        {"alertButtonClicked|", "alertButtonClicked", ""},
        {"alertButtonClicked", "alertButtonClicked", std::nullopt},
        {"a|b|c", "a", "b|c"},
        {"a||", "a", "|"},
        {"|x", "", "x"},
        {"", "", std::nullopt},
        {"k\xC3\xA4ufer|\xE2\x82\xAC 5", "k\xC3\xA4ufer", "\xE2\x82\xAC 5"},
    };
    for (const Case& c : cases) {
        const NativeEvents::Message m = NativeEvents::Split(c.text);
        EXPECT_EQ(m.name, c.name) << c.text;
        EXPECT_EQ(m.argument, c.argument) << c.text;
    }
}

TEST(NativeEvents, CallsTheRegisteredCallbackWithTheArgument) {
    NativeEvents events;
    std::vector<NativeEvents::Argument> seen;
    events.Register("alertButtonClicked", [&](const NativeEvents::Argument& a) { seen.push_back(a); });

    EXPECT_TRUE(events.Dispatch("alertButtonClicked|Yes"));
    EXPECT_TRUE(events.Dispatch("alertButtonClicked|"));
    EXPECT_TRUE(events.Dispatch("alertButtonClicked"));
    // Names must match in full; a registered name that is only a prefix of the one sent does not
    // count.
    EXPECT_FALSE(events.Dispatch("alertButtonClickedX|Yes"));
    EXPECT_FALSE(events.Dispatch("somethingElse|Yes"));
    const std::vector<NativeEvents::Argument> expected = {std::string("Yes"), std::string(), std::nullopt};
    EXPECT_EQ(seen, expected);
}

TEST(NativeEvents, ALaterRegistrationReplacesAndRemovalForgets) {
    NativeEvents events;
    int first = 0;
    int second = 0;
    events.Register("alertButtonClicked", [&](const NativeEvents::Argument&) { ++first; });
    events.Register("alertButtonClicked", [&](const NativeEvents::Argument&) { ++second; });
    events.Dispatch("alertButtonClicked|Yes");
    // The second registration took the first one's place, so a single dispatch does not reach
    // both.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    events.Remove("nobody");  // nothing happens
    events.Remove("alertButtonClicked");
    EXPECT_FALSE(events.Has("alertButtonClicked"));
    EXPECT_FALSE(events.Dispatch("alertButtonClicked|Yes"));
    EXPECT_EQ(second, 1);
}

// The game's handlers expect one answer per request: they remove themselves first, then read the argument.
TEST(NativeEvents, AHandlerMayRemoveItselfWhileItRuns) {
    NativeEvents events;
    std::string captured = "a long capture that lives on the heap, so a destroyed callback would show";
    std::vector<std::string> answers;
    // The string is captured by value and so belongs to the callback itself. It is read after
    // Remove has dropped the table's entry, which works only if Dispatch keeps the callable alive
    // until it returns.
    events.Register("alertButtonClicked", [&events, &answers, captured](const NativeEvents::Argument& a) {
        events.Remove("alertButtonClicked");
        answers.push_back(captured + ":" + a.value_or("none"));
    });
    EXPECT_TRUE(events.Dispatch("alertButtonClicked|yes"));
    EXPECT_FALSE(events.Dispatch("alertButtonClicked|yes"));  // a second answer is ignored
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], captured + ":yes");
}

}  // namespace
