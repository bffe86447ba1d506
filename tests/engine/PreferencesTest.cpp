/*
 * Runs the preferences store against real files in a temporary folder made for each test. Most
 * checks set values on one store, save, and open a second store on the same path, so that what is
 * read back came from disk and not from memory. Captured log entries show which events are
 * reported and which must pass silently. For damaged files and failed saves the tests arrange the
 * folder by hand and compare raw bytes afterwards.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Preferences.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Preferences;
using namespace std::string_literals;

// Reads in binary mode so that bytes compare exactly. A missing file gives an empty string, the
// same as an empty file, so callers check existence separately where it matters.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// is complete before a store opens it. Old content is replaced. The folder must already exist, as
// a failure to open is not reported.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real folder name only after the call.
        std::string pattern = (fs::temp_directory_path() / "korvane-prefs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.json";
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a cleanup problem
        // does not fail a test.
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Files beside the store whose names start with the damaged-copy prefix.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            // rfind with position 0 can match only at the start of the name, which makes it a
            // prefix test.
            if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    fs::path folder;
    // Only the path is set up; no file exists there until a test writes or saves one.
    fs::path file;
};

TEST_F(PreferencesTest, EveryTypeSurvivesASaveExactly) {
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"zero", 0}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"minus", -1}};
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},          {"negZero", -0.0f},   {"tiny", FLT_TRUE_MIN}, {"huge", -FLT_MAX},
        {"inf", INFINITY},        {"negInf", -INFINITY}, {"nan", NAN},
    };
    std::string base64;
    // Goes through the 64-character alphabet 64 times; with the two padding signs the text is 4098
    // characters long.
    for (int i = 0; i < 4096; ++i) {
        base64.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64]);
    }
    base64 += "==";
    // The s suffix keeps embedded nul characters: "a\0b\0"s has four characters, while the plain
    // literal would end after the first.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"", "empty key"},
        {"empty", ""},
        {"base64", base64},
        {"unicode \xE2\x98\x83", "snow \xE2\x98\x83 \xE9\x9B\xAA \xF0\x9F\x9A\x97"},
        {"quotes", "\"quoted\" \\ back\nslash\t"},
        {"nul\0inside"s, "a\0b\0"s},
        {"\xFF\xFE bytes", "\x80\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80"},  // stray, overlong, surrogate, too high
    };

    {
        Preferences prefs(file);
        for (const auto& [k, v] : ints) prefs.SetInt(k, v);
        for (const auto& [k, v] : floats) prefs.SetFloat(k, v);
        for (const auto& [k, v] : texts) prefs.SetString(k, v);
        LogCapture log;
        ASSERT_TRUE(prefs.Save());
        EXPECT_TRUE(log.Entries().empty());
    }

    LogCapture log;
    // Starts on another path and then switches with Open, so the values must come from the file
    // opened second.
    Preferences reloaded(folder / "other.json");
    reloaded.Open(file);
    EXPECT_TRUE(log.Entries().empty());
    for (const auto& [k, v] : ints) {
        // The default is none of the stored values, so a lost entry cannot pass as a match.
        EXPECT_EQ(reloaded.GetInt(k, 12345), v) << k;
    }
    for (const auto& [k, v] : floats) {
        ASSERT_TRUE(reloaded.HasKey(k)) << k;
        const float got = reloaded.GetFloat(k, 12345.0f);
        // NaN is unequal even to itself, so only its being NaN is checked, not its exact bits.
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(got)) << k;
        } else {
            // Compares bits because -0.0f == 0.0f is true, and a lost minus sign would slip
            // through a plain comparison.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(v)) << k;
        }
    }
    for (const auto& [k, v] : texts) {
        EXPECT_EQ(reloaded.GetString(k, "default"), v) << k;
    }
}

TEST_F(PreferencesTest, OnlySaveWritesTheFile) {
    Preferences prefs(file);
    prefs.SetInt("coins", 10);
    EXPECT_FALSE(fs::exists(file));
    ASSERT_TRUE(prefs.Save());
    prefs.SetInt("coins", 20);
    prefs.DeleteKey("coins");
    prefs.DeleteAll();
    // A fresh store still sees 10: neither the later set nor the two deletions reached the disk
    // without a save.
    EXPECT_EQ(Preferences(file).GetInt("coins"), 10);
}

// Values are not converted between types: the text "7" does not read as an integer, nor the
// integer 5 as a float.
TEST_F(PreferencesTest, GetterOfAnotherTypeReturnsItsDefault) {
    Preferences prefs(file);
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 1.5f);
    prefs.SetString("s", "7");
    ASSERT_TRUE(prefs.Save());

    const Preferences reloaded(file);
    // Runs the same checks on the store that set the values and on one that loaded them, so types
    // must survive the file too. The cast gives both list items one type, which the loop needs.
    for (const Preferences* p : {static_cast<const Preferences*>(&prefs), &reloaded}) {
        EXPECT_EQ(p->GetFloat("i", -2.0f), -2.0f);
        EXPECT_EQ(p->GetString("i", "d"), "d");
        EXPECT_EQ(p->GetInt("f", -3), -3);
        EXPECT_EQ(p->GetString("f", "d"), "d");
        EXPECT_EQ(p->GetInt("s", -4), -4);
        EXPECT_EQ(p->GetFloat("s", -5.0f), -5.0f);
        EXPECT_EQ(p->GetInt("missing", -6), -6);
        EXPECT_EQ(p->GetInt("i"), 5);
    }

    // Setting another type replaces the entry's type.
    prefs.SetFloat("i", 2.5f);
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetFloat("i"), 2.5f);
}

TEST_F(PreferencesTest, DeletionsLastThroughASave) {
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3.0f);
    prefs.DeleteKey("b");
    // Deleting an unknown key must do no harm to the entries that exist.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("b"));
    ASSERT_TRUE(prefs.Save());

    Preferences reloaded(file);
    EXPECT_TRUE(reloaded.HasKey("a"));
    EXPECT_FALSE(reloaded.HasKey("b"));
    EXPECT_TRUE(reloaded.HasKey("c"));

    reloaded.DeleteAll();
    EXPECT_FALSE(reloaded.HasKey("a"));
    // Saving the emptied store must overwrite the old entries, or a and c would come back on the
    // next open.
    ASSERT_TRUE(reloaded.Save());
    Preferences empty(file);
    EXPECT_FALSE(empty.HasKey("a"));
    EXPECT_FALSE(empty.HasKey("c"));
}

TEST_F(PreferencesTest, MissingFileIsAnEmptyStoreAndNothingIsLogged) {
    LogCapture log;
    Preferences prefs(folder / "sub" / "prefs.json");
    EXPECT_FALSE(prefs.HasKey("a"));
    EXPECT_TRUE(log.Entries().empty());
    // Merely opening a store must not create its folder.
    EXPECT_FALSE(fs::exists(folder / "sub"));
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());  // the folder is made when first needed
    EXPECT_EQ(Preferences(folder / "sub" / "prefs.json").GetInt("a"), 1);
}

// The temporary name taken by a folder makes the write fail before anything touches the saved file.
TEST_F(PreferencesTest, FailedSaveKeepsThePreviousSaveAndReportsFailure) {
    Preferences prefs(file);
    prefs.SetInt("level", 1);
    ASSERT_TRUE(prefs.Save());
    const std::string saved = ReadFile(file);

    fs::path temp = file;
    // Appends to the whole name, giving prefs.json.tmp; replacing the extension would give a
    // different name and block nothing.
    temp += ".tmp";
    fs::create_directory(temp);
    prefs.SetInt("level", 2);
    {
        LogCapture log;
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save"));
    }
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_EQ(Preferences(file).GetInt("level"), 1);
    EXPECT_EQ(prefs.GetInt("level"), 2);  // still in memory for a later attempt

    // The folder is empty, so remove succeeds and frees the name. The same store can then save the
    // 2 it kept, without setting it again.
    fs::remove(temp);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(file).GetInt("level"), 2);
}

TEST_F(PreferencesTest, LeftoverTempFileFromACrashDoesNotBlockSaving) {
    fs::path temp = file;
    temp += ".tmp";
    // The test depends on this being the temporary name that a save uses; if that name changes,
    // change it here and in the failed save test as well.
    WriteFile(temp, "half written {");
    Preferences prefs(file);
    prefs.SetString("name", "x");
    ASSERT_TRUE(prefs.Save());
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_EQ(Preferences(file).GetString("name"), "x");
}

struct DamagedCase {
    const char* name;
    std::string content;
};

// Each case must give exactly one warning, an empty store, and the original bytes moved to a copy
// beside the now vacant path. The store must then be usable, and saving it must leave the copy
// alone.
TEST_F(PreferencesTest, DamagedFileIsLoggedOnceSetAsideAndTheStoreStartsEmpty) {
    // A valid start with one good entry and the list left open. Cases add a bad second entry, so
    // the later check on "good" shows that a partly readable file is rejected whole.
    const std::string head = R"({"korvane-preferences": 1, "entries": [{"key": "good", "int": 1}, )";
    // The number cases lie just or far outside their type: 2147483648 is one above the largest
    // 32-bit integer, and 1e300 is far beyond the largest float, about 3.4e38.
    const DamagedCase cases[] = {
        {"garbage", "\x01\x02 not json at all {"},
        {"empty file", ""},
        {"truncated", R"({"korvane-preferences": 1, "entries": [{"key": "good", "int": 1})"},
        {"array", "[1, 2, 3]"},
        {"foreign object", R"({"good": 1})"},
        {"future version", R"({"korvane-preferences": 2, "entries": []})"},
        {"entries not a list", R"({"korvane-preferences": 1, "entries": {"good": 1}})"},
        {"int as text", head + R"({"key": "a", "int": "5"}]})"},
        {"int too large", head + R"({"key": "a", "int": 2147483648}]})"},
        {"float too large", head + R"({"key": "a", "float": 1e300}]})"},
        {"unknown float name", head + R"({"key": "a", "float": "nan"}]})"},
        {"no value", head + R"({"key": "a"}]})"},
        {"two values", head + R"({"key": "a", "int": 1, "text": "x"}]})"},
        {"key not text", head + R"({"key": 5, "int": 1}]})"},
        {"bad hex", head + R"({"key": "a", "textHex": "zz"}]})"},
        {"repeated key", head + R"({"key": "good", "int": 2}]})"},
        {"raw invalid UTF-8", head + "{\"key\": \"a\", \"text\": \"\xFF\"}]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a new folder, or copies from earlier cases would break the count
        // of one.
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteFile(file, c.content);

        LogCapture log;
        Preferences prefs(file);
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged preferences file"));
        EXPECT_FALSE(prefs.HasKey("good"));
        EXPECT_FALSE(fs::exists(file));
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), c.content);

        prefs.SetInt("after", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(ReadFile(copies[0]), c.content);
        EXPECT_EQ(Preferences(file).GetInt("after"), 1);
    }
}

TEST_F(PreferencesTest, SecondDamagedFileDoesNotReplaceTheFirstCopy) {
    WriteFile(file, "first");
    { Preferences prefs(file); }
    // The first open moved the file aside, so this creates a new one at the same path and the
    // second open needs a different name for its copy.
    WriteFile(file, "second");
    { Preferences prefs(file); }

    std::vector<std::string> contents;
    for (const auto& copy : DamagedCopies()) {
        contents.push_back(ReadFile(copy));
    }
    // Directory order is unspecified, so the contents are sorted before comparing.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
