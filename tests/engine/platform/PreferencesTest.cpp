/*
 * Saves preference stores to a temporary folder, damages or blocks the files, and opens them again
 * to see what survives. A store lives in memory until Save writes it, and Save keeps the file it
 * replaces as the previous generation. Opening a damaged file moves it aside and turns to that
 * generation, or to an empty store if there is none. A file that exists but cannot be read is left
 * alone, and saving over it is refused. Fresh Preferences objects on the same path stand for the
 * next run of the game.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

#include <sys/stat.h>
#include <unistd.h>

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

// Binary and complete, so a comparison covers each byte, including NULs and line ends. A missing
// file reads as empty.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the text can be read back
// straight away.
void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs body as a user without the rights the tests' own user has: "nobody" when the tests run as root (who
// may read and write anything), else the same user after the permissions are taken away.
template <typename Body>
void WithoutPermission(const fs::path& path, fs::perms kept, Body body) {
    const bool root = ::geteuid() == 0;
    // For root, kept is not used: the path is left to its owner alone, which shuts out "nobody"
    // completely.
    fs::permissions(path, root ? fs::perms::owner_read | fs::perms::owner_write : kept);
    if (root) {
        // Changes just the effective user. The real user stays root, which is what allows the way
        // back below.
        ASSERT_EQ(::seteuid(65534), 0);
    }
    body();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    // Gives the owner full rights again, so the test can read the files afterwards and the
    // teardown can delete them.
    fs::permissions(path, fs::perms::owner_all);
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-prefs-XXXXXX").string();
        // mkdtemp makes a folder that its owner alone may enter. A test that switches users inside
        // it has to open it first.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        file = folder / "prefs.json";
        saved = engine::Application::Info();
        engine::ApplicationInfo info = saved;
        info.folderName = "korvane";
        engine::Application::SetInfo(info);
    }
    void TearDown() override {
        engine::Application::SetInfo(saved);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A store saved twice: "level" 1 in the previous generation, 2 in the current one.
    void SaveTwoGenerations() {
        // The second Save moves the file with 1 to the previous name and writes 2 in its place.
        // The check at the end opens the previous file as a store of its own, which shows that it
        // is complete.
        Preferences prefs(file);
        prefs.SetInt("level", 1);
        ASSERT_TRUE(prefs.Save());
        prefs.SetInt("level", 2);
        ASSERT_TRUE(prefs.Save());
        ASSERT_EQ(Preferences(folder / "prefs.json.previous").GetInt("level"), 1);
    }

    // Files beside the store whose names start with the damaged-copy prefix.
    std::vector<fs::path> DamagedCopies() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) {
                found.push_back(e.path());
            }
        }
        return found;
    }

    fs::path folder;
    fs::path file;
    engine::ApplicationInfo saved;
};

TEST_F(PreferencesTest, EveryTypeSurvivesASaveExactly) {
    const std::vector<std::pair<std::string, std::int32_t>> ints = {
        {"zero", 0}, {"min", INT32_MIN}, {"max", INT32_MAX}, {"minus", -1}};
    // Values that a careless conversion to text would lose: the sign of zero, the smallest
    // denormal, the largest magnitude, and the three that JSON has no number for.
    const std::vector<std::pair<std::string, float>> floats = {
        {"tenth", 0.1f},          {"negZero", -0.0f},   {"tiny", FLT_TRUE_MIN}, {"huge", -FLT_MAX},
        {"inf", INFINITY},        {"negInf", -INFINITY}, {"nan", NAN},
    };
    std::string base64;
    // Repeats the 64-character alphabet 64 times. With the padding this makes a value of 4098
    // characters, which must come back uncut.
    for (int i = 0; i < 4096; ++i) {
        base64.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i % 64]);
    }
    base64 += "==";
    // The s suffix on the NUL entries keeps the full length, since a plain literal would end at
    // its first NUL. Bytes that are not valid UTF-8 must survive as well, in keys as in values.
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
    // Starts on a file that does not exist and then switches, so the values found below can have
    // come only from Open.
    Preferences reloaded(folder / "other.json");
    reloaded.Open(file);
    EXPECT_TRUE(log.Entries().empty());
    for (const auto& [k, v] : ints) {
        // The default differs from the stored values, so a lost key cannot pass for a stored 0.
        EXPECT_EQ(reloaded.GetInt(k, 12345), v) << k;
    }
    for (const auto& [k, v] : floats) {
        ASSERT_TRUE(reloaded.HasKey(k)) << k;
        const float got = reloaded.GetFloat(k, 12345.0f);
        // NaN is not equal to itself, so it is tested by kind; its exact bits are not compared.
        if (std::isnan(v)) {
            EXPECT_TRUE(std::isnan(got)) << k;
        } else {
            // Compares bits because -0.0f == 0.0f is true and would hide a lost sign.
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
    // Three changes without a Save: the store in memory ends up empty while the file still says
    // 10.
    prefs.SetInt("coins", 20);
    prefs.DeleteKey("coins");
    prefs.DeleteAll();
    EXPECT_EQ(Preferences(file).GetInt("coins"), 10);
}

TEST_F(PreferencesTest, GetterOfAnotherTypeReturnsItsDefault) {
    Preferences prefs(file);
    prefs.SetInt("i", 5);
    prefs.SetFloat("f", 1.5f);
    prefs.SetString("s", "7");
    ASSERT_TRUE(prefs.Save());

    const Preferences reloaded(file);
    // Both stores go through the same checks, because an entry's type has to survive the file too.
    // The cast gives the two pointers one type, which the braced list needs.
    for (const Preferences* p : {static_cast<const Preferences*>(&prefs), &reloaded}) {
        EXPECT_EQ(p->GetFloat("i", -2.0f), -2.0f);
        EXPECT_EQ(p->GetString("i", "d"), "d");
        EXPECT_EQ(p->GetInt("f", -3), -3);
        EXPECT_EQ(p->GetString("f", "d"), "d");
        // "7" is not turned into a number: the getter looks at the stored type, not at what the
        // text might mean.
        EXPECT_EQ(p->GetInt("s", -4), -4);
        EXPECT_EQ(p->GetFloat("s", -5.0f), -5.0f);
        EXPECT_EQ(p->GetInt("missing", -6), -6);
        EXPECT_EQ(p->GetInt("i"), 5);
    }

    // Setting another type replaces the entry's type.
    prefs.SetFloat("i", 2.5f);
    // A key has one entry, so the int 5 is gone and the int getter falls back to its default.
    EXPECT_EQ(prefs.GetInt("i", -1), -1);
    EXPECT_EQ(prefs.GetFloat("i"), 2.5f);
}

TEST_F(PreferencesTest, DeletionsLastThroughASave) {
    Preferences prefs(file);
    prefs.SetInt("a", 1);
    prefs.SetString("b", "two");
    prefs.SetFloat("c", 3.0f);
    prefs.DeleteKey("b");
    // Deleting a key that does not exist does nothing and must not disturb the others.
    prefs.DeleteKey("never there");
    EXPECT_FALSE(prefs.HasKey("b"));
    ASSERT_TRUE(prefs.Save());

    Preferences reloaded(file);
    EXPECT_TRUE(reloaded.HasKey("a"));
    EXPECT_FALSE(reloaded.HasKey("b"));
    EXPECT_TRUE(reloaded.HasKey("c"));

    // Emptying works in memory first; the third store shows that a saved empty store reads back as
    // empty and the old entries do not return.
    reloaded.DeleteAll();
    EXPECT_FALSE(reloaded.HasKey("a"));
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
    // Opening must not create the folder either: a run that saves nothing leaves nothing behind.
    EXPECT_FALSE(fs::exists(folder / "sub"));
    prefs.SetInt("a", 1);
    ASSERT_TRUE(prefs.Save());  // the folder is made when first needed
    EXPECT_EQ(Preferences(folder / "sub" / "prefs.json").GetInt("a"), 1);
}

// A folder that cannot be written makes the write fail before anything touches the saved file.
TEST_F(PreferencesTest, FailedSaveKeepsThePreviousSaveAndReportsFailure) {
    Preferences prefs(file);
    prefs.SetInt("level", 1);
    ASSERT_TRUE(prefs.Save());
    const std::string saved = ReadFile(file);

    prefs.SetInt("level", 2);
    // Without the write right no temporary can be created in the folder, so the save fails at its
    // first step.
    WithoutPermission(folder, fs::perms::owner_read | fs::perms::owner_exec, [&] {
        LogCapture log;
        EXPECT_FALSE(prefs.Save());
        EXPECT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot save"));
    });
    // Compared after the permissions are back, since the file cannot be relied on to be readable
    // inside the body.
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_EQ(Preferences(file).GetInt("level"), 1);
    EXPECT_EQ(prefs.GetInt("level"), 2);  // still in memory for a later attempt

    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(file).GetInt("level"), 2);
}

// Whatever a crash, or anyone, left at the temporary's name goes: it once blocked every later save.
TEST_F(PreferencesTest, AnythingLeftAtTheTemporaryNameDoesNotBlockSaving) {
    // The name depends on the process. Save runs in this same process, so the obstacle lies
    // exactly where the save will write.
    const fs::path temp = engine::AtomicFile::TemporaryFor(file);
    const fs::path elsewhere = folder / "elsewhere.txt";
    const struct {
        const char* name;
        void (*make)(const fs::path& temp, const fs::path& elsewhere);
    } cases[] = {
        {"half-written file", [](const fs::path& t, const fs::path&) { WriteFile(t, "half written {"); }},
        {"folder with files",
         [](const fs::path& t, const fs::path&) {
             // A folder with something in it, because a plain remove deletes just an empty one.
             fs::create_directories(t / "inner");
             WriteFile(t / "inner" / "x", "x");
         }},
        {"link to another file", [](const fs::path& t, const fs::path& e) { fs::create_symlink(e, t); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(elsewhere, "not ours");
        c.make(temp, elsewhere);
        Preferences prefs(file);
        prefs.SetString("name", c.name);
        ASSERT_TRUE(prefs.Save());
        // symlink_status looks at the link itself. A plain exists would follow the link and answer
        // for its target.
        EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
        EXPECT_EQ(Preferences(file).GetString("name"), c.name);
        EXPECT_EQ(ReadFile(elsewhere), "not ours");  // a link goes, never what it points to
    }
}

TEST_F(PreferencesTest, AStoreWrittenBeforeTheChecksumStillLoads) {
    WriteFile(file, R"({
  "entries": [
    {"key": "coins", "int": 250},
    {"keyHex": "ff00", "text": "bytes key"},
    {"key": "name", "textHex": "c0af"}
  ],
  "korvane-preferences": 1
}
)");
    LogCapture log;
    Preferences prefs(file);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(prefs.GetInt("coins"), 250);
    // "ff00" in keyHex stands for the two bytes FF 00. The s suffix keeps the second one, which
    // would otherwise end the key.
    EXPECT_EQ(prefs.GetString("\xFF\x00"s), "bytes key");
    EXPECT_EQ(prefs.GetString("name"), "\xC0\xAF");
    ASSERT_TRUE(prefs.Save());
    // The next save brings an old file up to date by adding the checksum.
    EXPECT_NE(ReadFile(file).find("\"checksum\""), std::string::npos);
    EXPECT_EQ(Preferences(file).GetInt("coins"), 250);
}

// One changed digit used to read back as another number without a word: the checksum shows it, and the
// previous generation stands in.
TEST_F(PreferencesTest, SilentDamageFallsBackToThePreviousGeneration) {
    SaveTwoGenerations();
    std::string text = ReadFile(file);
    const std::size_t digit = text.find("\"int\": 2");
    ASSERT_NE(digit, std::string::npos);
    // The digit sits 7 characters after the opening quote of "int", so 2 becomes 7. The file is
    // still valid JSON with a valid number, and nothing but the checksum can tell.
    text[digit + 7] = '7';
    WriteFile(file, text);

    LogCapture log;
    Preferences prefs(file);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "does not match its checksum"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "using the previous save"));
    EXPECT_EQ(prefs.GetInt("level"), 1);
    ASSERT_EQ(DamagedCopies().size(), 1u);
    // The copy holds the damaged bytes unchanged, so nothing is lost for someone who wants to look
    // at them.
    EXPECT_EQ(ReadFile(DamagedCopies()[0]), text);

    // The next save keeps the good previous generation, never the damaged file.
    prefs.SetInt("level", 3);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Preferences(file).GetInt("level"), 3);
    // Without this rule the save would move the damaged 7 over the good 1, and the fallback would
    // be lost.
    EXPECT_EQ(Preferences(folder / "prefs.json.previous").GetInt("level"), 1);
}

// A folder where the file should be used to reset the state on every run: it is moved aside once, the
// previous generation is used and saving works again.
TEST_F(PreferencesTest, AFolderInTheFilesPlaceIsSetAsideAndSavingWorksAgain) {
    SaveTwoGenerations();
    // The file has to go first, since a folder cannot be created where a file already has the
    // name.
    fs::remove(file);
    fs::create_directories(file / "inside");
    {
        Preferences prefs(file);
        EXPECT_EQ(prefs.GetInt("level"), 1);
        prefs.SetInt("level", 4);
        ASSERT_TRUE(prefs.Save());
    }
    EXPECT_EQ(Preferences(file).GetInt("level"), 4);
    ASSERT_EQ(DamagedCopies().size(), 1u);
    // The folder was moved as a whole, with what it held, not deleted.
    EXPECT_TRUE(fs::is_directory(DamagedCopies()[0] / "inside"));
}

// A file the game may not read is not damaged: it stays where it is, untouched, and nothing saves over it.
TEST_F(PreferencesTest, AFileThatCannotBeReadIsReportedAndNeverReplaced) {
    SaveTwoGenerations();
    const std::string saved = ReadFile(file);
    // With the folder open to all, a refused save cannot be blamed on the folder's permissions: it
    // must come from the store's own decision.
    fs::permissions(folder, fs::perms::all);  // anyone may write here: only the file is closed
    WithoutPermission(file, fs::perms::none, [&] {
        LogCapture log;
        Preferences prefs(file);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot read"));
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "damaged"));
        // The previous generation holds 1 but does not stand in here. That fallback is for damage,
        // and this file may be perfectly good.
        EXPECT_FALSE(prefs.HasKey("level"));
        EXPECT_NE(prefs.ReadError(), "");
        prefs.SetInt("level", 9);
        // Saving would replace the unread level 2 with 9, so the store remembers the read error
        // and refuses.
        EXPECT_FALSE(prefs.Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "not saving over"));
    });
    EXPECT_EQ(ReadFile(file), saved);
    EXPECT_TRUE(DamagedCopies().empty());
    EXPECT_EQ(Preferences(file).GetInt("level"), 2);
}

struct DamagedCase {
    const char* name;
    std::string content;
};

TEST_F(PreferencesTest, DamagedFileWithoutAPreviousGenerationIsLoggedOnceSetAsideAndTheStoreStartsEmpty) {
    // A valid start with one good entry. Cases that add a bad second entry show that the file is
    // refused as a whole: "good" must not be kept from it.
    const std::string head = R"({"korvane-preferences": 1, "entries": [{"key": "good", "int": 1}, )";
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
        {"wrong checksum", R"({
  "entries": [],
  "korvane-preferences": 1,
  "checksum": "00000000"
}
)"},
        {"checksum not last", R"({"checksum": "00000000", "entries": [], "korvane-preferences": 1})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so no previous generation or damaged copy from the last
        // one can change the result.
        fs::remove_all(folder);
        fs::create_directory(folder);
        WriteFile(file, c.content);

        LogCapture log;
        Preferences prefs(file);
        // Exactly one entry: the damage is reported once, with no second message about the missing
        // previous generation.
        EXPECT_EQ(log.Entries().size(), 1u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged preferences file"));
        EXPECT_FALSE(prefs.HasKey("good"));
        // The file was moved, not copied, so the next run finds no file and does not report the
        // same damage again.
        EXPECT_FALSE(fs::exists(file));
        const auto copies = DamagedCopies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), c.content);

        prefs.SetInt("after", 1);
        ASSERT_TRUE(prefs.Save());
        // Checked again after a save, which must write a new file and leave the copy as it was.
        EXPECT_EQ(ReadFile(copies[0]), c.content);
        EXPECT_EQ(Preferences(file).GetInt("after"), 1);
    }
}

TEST_F(PreferencesTest, SecondDamagedFileDoesNotReplaceTheFirstCopy) {
    // Opening alone moves a damaged file aside, so two stores opened in turn make two copies
    // without any Save. The second copy needs a name of its own, or "first" would be overwritten.
    WriteFile(file, "first");
    { Preferences prefs(file); }
    WriteFile(file, "second");
    { Preferences prefs(file); }

    std::vector<std::string> contents;
    for (const auto& copy : DamagedCopies()) {
        contents.push_back(ReadFile(copy));
    }
    // A directory is listed in no fixed order, so the contents are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first", "second"}));
}

}  // namespace
