/*
 * Tests the script parser on text alone, without a world or a running game. Describe turns an
 * event into a short string and Events does so for a whole script, so expected results read as
 * plain lists. The remaining tests look at the Result itself: a refused script has no value and an
 * error naming the line, and Load puts the file's path in front of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/InputScript.h"

#include "tests/support/TestFolder.h"

namespace {

using app::InputScript;
using engine::KeyCode;
using Kind = app::InputScript::Kind;

// One event as "FRAME kind detail", so whole scripts compare in one line.
std::string Describe(const InputScript::Event& e) {
    std::string out = std::to_string(e.frame) + " ";
    switch (e.kind) {
        case Kind::KeyDown: return out + "down " + std::to_string(static_cast<int>(e.key));
        case Kind::KeyUp: return out + "up " + std::to_string(static_cast<int>(e.key));
        case Kind::Click: return out + "click " + e.name;
        // to_string rounds to six decimals and the first four characters are kept, so 0.8 becomes
        // "0.800000" and then "0.80".
        case Kind::Tap: return out + "tap " + std::to_string(e.fraction.x).substr(0, 4) + " " +
                               std::to_string(e.fraction.y).substr(0, 4);
        case Kind::WindowKeyDown: return out + "window " + e.name;
    }
    // Reached only by a kind the switch does not list; the string then holds just the frame.
    return out;
}

std::vector<std::string> Events(const std::string& text) {
    const InputScript::Result result = InputScript::Parse(text);
    // An EXPECT, because gtest's ASSERT returns void and cannot be used in a function that returns
    // a value. The if below keeps a failed parse from being dereferenced and yields an empty list.
    EXPECT_TRUE(result.script.has_value()) << result.error;
    std::vector<std::string> out;
    if (result.script) {
        for (const InputScript::Event& e : result.script->Events()) {
            out.push_back(Describe(e));
        }
    }
    return out;
}

// Key codes as text, the way Describe prints them, so the expected strings do not hard-code the
// enum's numbers.
const std::string kEscape = std::to_string(static_cast<int>(KeyCode::Escape));
const std::string kLeft = std::to_string(static_cast<int>(KeyCode::Left));
const std::string kReturn = std::to_string(static_cast<int>(KeyCode::Return));

TEST(InputScript, ReadsEachVerb) {
    struct Case {
        const char* text;
        std::vector<std::string> events;
    };
    // key makes two events, a press and a release one frame later, while keydown and keyup make
    // one each. Key names ignore case, as left shows. A click's path runs to the end of its line
    // with inner spaces kept and trailing ones cut. F11 becomes a window event carrying its name,
    // and its keyup yields nothing. Empty text is a valid script without events.
    const Case cases[] = {
        {"120 key Escape", {"120 down " + kEscape, "121 up " + kEscape}},
        {"5 keydown Left\n9 keyup left", {"5 down " + kLeft, "9 up " + kLeft}},
        {"300 click StartPage/AnchorBottomRight/PlayButton", {"300 click StartPage/AnchorBottomRight/PlayButton"}},
        {"300 click Shop Page/Buy Button  ", {"300 click Shop Page/Buy Button"}},
        {"310 tap 0.8 0.9", {"310 tap 0.80 0.90"}},
        {"0 tap 0 1", {"0 tap 0.00 1.00"}},
        {"7 key F11\n8 keyup F11", {"7 window F11"}},
        {"# a comment\n\n  \t\n10 key Return # confirms\r\n", {"10 down " + kReturn, "11 up " + kReturn}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Events(c.text), c.events) << c.text;
    }
}

// A key's release lands one frame after its line; a later line of the same frame keeps its place.
TEST(InputScript, EventsFallDueByFrameInWrittenOrder) {
    // The first line gives a press at 10 and a release at 11. The click, also at 10, goes before
    // that release. Return's press at 11 goes after it, because the line that produced the release
    // came earlier.
    EXPECT_EQ(Events("10 key Escape\n10 click A/B\n11 key Return\n"),
              (std::vector<std::string>{"10 down " + kEscape, "10 click A/B", "11 up " + kEscape, "11 down " + kReturn,
                                        "12 up " + kReturn}));
}

TEST(InputScript, RefusesALineItCannotReadNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"10 press Escape", "line 1: unknown verb \"press\""},
        {"# ok\nten key Escape", "line 2: bad frame number \"ten\""},
        {"-1 key Escape", "line 1: bad frame number \"-1\""},
        {"10 key Banana", "line 1: unknown key \"Banana\""},
        {"10 key", "line 1: key takes one key name"},
        {"10 key A D", "line 1: key takes one key name"},
        {"10 click", "line 1: click takes an object path"},
        {"10 tap 0.5", "line 1: tap takes two numbers"},
        {"10 tap 0.5 x", "line 1: tap takes two numbers"},
        {"10 tap 1.5 0.5", "line 1: tap's fractions lie outside 0 to 1"},
        {"10 tap nan 0.5", "line 1: tap's fractions lie outside 0 to 1"},
        {"20 key A\n\n10 key D", "line 3: frame 10 comes before the previous line's 20"},
        {"10", "line 1: no verb after the frame"},
    };
    for (const Case& c : cases) {
        const InputScript::Result result = InputScript::Parse(c.text);
        EXPECT_FALSE(result.script.has_value()) << c.text;
        // The whole message is compared, so any change of wording in the parser has to be made
        // here too.
        EXPECT_EQ(result.error, c.error) << c.text;
    }
}

TEST(InputScript, LoadNamesTheFileInItsError) {
    const std::filesystem::path folder = TestFolder("korvane-inputscript-");
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "moves.txt";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(file) << "1 key Escape\n2 hop\n";
    const InputScript::Result bad = InputScript::Load(file);
    EXPECT_FALSE(bad.script.has_value());
    // Load joins path and parser message with a comma; a file it cannot open gets a colon and no
    // line number, as checked below.
    EXPECT_EQ(bad.error, file.string() + ", line 2: unknown verb \"hop\"");

    const InputScript::Result missing = InputScript::Load(folder / "none.txt");
    EXPECT_FALSE(missing.script.has_value());
    EXPECT_EQ(missing.error, (folder / "none.txt").string() + ": cannot be read");

    std::ofstream(file, std::ios::trunc) << "1 key Escape\n";
    const InputScript::Result good = InputScript::Load(file);
    ASSERT_TRUE(good.script.has_value()) << good.error;
    // One key line counts as two events, its press and its release.
    EXPECT_EQ(good.script->Events().size(), 2u);
    std::filesystem::remove_all(folder);
}

}  // namespace
