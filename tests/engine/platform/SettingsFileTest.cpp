/*
 * Checks that settings text turns into entries plus a list of problems, and that files on disk go
 * through the same two lists. A bad line costs only itself: it is named by number while the lines
 * around it still load. The disk tests work in a temporary folder named after the process id and
 * clear it before use as well as after, since a failed ASSERT returns early and leaves it behind.
 */
#include "engine/platform/SettingsFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(SettingsFileTest, ReadsKeysAndValuesAndNamesTheLinesThatDoNot) {
    const engine::SettingsFile file = engine::SettingsFile::Parse(
        "# servers\n"
        "  time-server =  http://127.0.0.1:8080/a b  \r\n"
        "\n"
        "config-server=\n"
        "Time-Server = x\n"
        "just words\n"
        "bell = a\x07z\n"
        "time-server = second");
    // Eight lines go in: 2, 4 and 8 become entries, 5, 6 and 7 become problems, and the comment
    // and the blank line become neither. ASSERT guards the indexing below.
    ASSERT_EQ(file.Entries().size(), 3u);
    EXPECT_EQ(file.Entries()[0].key, "time-server");
    // Blanks around the value and the carriage return are trimmed, but the space inside it stays.
    EXPECT_EQ(file.Entries()[0].value, "http://127.0.0.1:8080/a b");
    // Numbering starts at 1 and counts the comment line.
    EXPECT_EQ(file.Entries()[0].line, 2);
    EXPECT_EQ(file.Entries()[1].value, "");
    ASSERT_NE(file.Find("time-server"), nullptr);
    EXPECT_EQ(*file.Find("time-server"), "second");  // the last entry of a key counts
    EXPECT_EQ(file.Find("social-server"), nullptr);
    ASSERT_EQ(file.Problems().size(), 3u);
    EXPECT_EQ(file.Problems()[0], "line 5: a key is lower-case letters, digits and '-'");
    EXPECT_EQ(file.Problems()[1], "line 6: not \"key = value\"");
    EXPECT_EQ(file.Problems()[2], "line 7: the value holds a control character");
}

TEST(SettingsFileTest, WrittenFileReadsBackAndAMissingFileIsEmpty) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path file = dir / "nested" / "window.conf";
    const engine::SettingsFile missing = engine::SettingsFile::Read(file);
    EXPECT_TRUE(missing.Entries().empty());
    EXPECT_TRUE(missing.Problems().empty());

    // An empty string means success. The nested folder does not exist yet, so Write has to create
    // it.
    ASSERT_EQ(engine::SettingsFile::Write(file, "two lines\nof header", {{"width", "1280"}, {"fullscreen", "true"}}), "");
    const engine::SettingsFile read = engine::SettingsFile::Read(file);
    EXPECT_TRUE(read.Problems().empty());
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(*read.Find("width"), "1280");
    EXPECT_EQ(*read.Find("fullscreen"), "true");
    // The space makes the key invalid, so Write answers with a message.
    EXPECT_NE(engine::SettingsFile::Write(file, "", {{"bad key", "1"}}), "");

    fs::remove_all(dir / "folder.conf");
    fs::create_directories(dir / "folder.conf");
    EXPECT_EQ(engine::SettingsFile::Read(dir / "folder.conf").Problems().size(), 1u);
    fs::remove_all(dir);
}

}  // namespace

namespace {

// A settings file that cannot be there is named, not taken for a missing one: people set these up by hand.
TEST(SettingsFileTest, AFolderThatIsAFileAndADanglingLinkAreNamed) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-settings-odd-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the file is on disk before Read
    // looks.
    std::ofstream(dir / "korvane") << "a file where the folder should be";
    const engine::SettingsFile inFile = engine::SettingsFile::Read(dir / "korvane" / "settings.conf");
    ASSERT_EQ(inFile.Problems().size(), 1u);
    EXPECT_EQ(inFile.Problems()[0], "its folder " + (dir / "korvane").string() + " is not a folder");

    fs::create_directories(dir / "linked");
    // The target is never created. A check that follows links, as fs::exists does, could not tell
    // this from a missing file.
    fs::create_symlink(dir / "gone.conf", dir / "linked" / "settings.conf");
    const engine::SettingsFile dangling = engine::SettingsFile::Read(dir / "linked" / "settings.conf");
    ASSERT_EQ(dangling.Problems().size(), 1u);
    EXPECT_EQ(dangling.Problems()[0], "a link to " + (dir / "gone.conf").string() + ", which does not exist");

    // A folder without the file is still no problem at all.
    EXPECT_TRUE(engine::SettingsFile::Read(dir / "linked" / "other.conf").Problems().empty());
    fs::remove_all(dir);
}

}  // namespace
