/*
 * Checks where the data, settings and state folders end up for given environment variables, and
 * what happens when a folder is overridden or cannot be made. Environment, application name and
 * override are all process-wide, so ScopedEnv and the fixture save and restore them around each
 * test. The real user folders stay out of it, because the variables in use point into a temporary
 * folder.
 */
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        // Copied into a string before Apply runs, since setenv and unsetenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name)) {
            saved = old;
        }
        Apply(value);
    }
    ~ScopedEnv() { Apply(saved); }
    // A copy would restore the variable a second time, possibly over a newer value.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // No value unsets the variable, while an empty string sets it to empty. The tests need both,
    // as they are different cases for a reader of the environment.
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // The pointer is kept as it is, so the name must outlive this object, as a string literal
    // does.
    const char* name;
    std::optional<std::string> saved;
};

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "korvane-paths-XXXXXX").string();
        // mkdtemp creates the folder and writes its name over the X's, which is why it needs a
        // writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        engine::Paths::SetDataFolder({});
        saved = engine::Application::Info();
        engine::ApplicationInfo info = saved;
        // Changes one field of a copy, so the rest of the application's information stays as
        // registered.
        info.folderName = "testgame";
        engine::Application::SetInfo(info);
    }
    void TearDown() override {
        engine::Application::SetInfo(saved);
        engine::Paths::SetDataFolder({});
        // With an error code, remove_all reports a failure here instead of throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    engine::ApplicationInfo saved;
};

struct EnvCase {
    const char* name;
    std::optional<std::string> xdg;  // relative to the test folder when it does not start with '/'
    bool useXdg;                     // whether the folder must be the XDG one
};

// Each folder follows its XDG variable, under the registered folder name; the data and state folders are
// made on first use, the settings folder is only read.
TEST_F(PathsTest, EachFolderFollowsItsXdgVariableOnlyWhenItIsAnAbsolutePath) {
    struct Folder {
        const char* variable;
        const char* fallback;
        std::function<fs::path()> get;
        bool created;
    };
    const Folder folders[] = {
        {"XDG_DATA_HOME", ".local/share", [] { return engine::Paths::DataFolder(); }, true},
        {"XDG_CONFIG_HOME", ".config", [] { return engine::Paths::ConfigFolder(); }, false},
        {"XDG_STATE_HOME", ".local/state", [] { return engine::Paths::StateFolder(); }, true},
    };
    const EnvCase cases[] = {
        {"absolute", "ABS", true},
        {"unset", std::nullopt, false},
        {"empty", "", false},
        {"relative", "relative/data", false},
    };
    const fs::path home = root / "home";
    // The fallback folders hang off HOME, so it has to point into the test folder before any of
    // them is asked for.
    ScopedEnv homeEnv("HOME", home.string());
    for (const Folder& f : folders) {
        const fs::path xdg = root / f.variable;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(f.variable) + " " + c.name);
            std::optional<std::string> value = c.xdg;
            // "ABS" is a marker for an absolute path that is known only at run time. The other
            // values go into the variable as written.
            if (value && *value == "ABS") {
                value = xdg.string();
            }
            ScopedEnv xdgEnv(f.variable, value);
            // With XDG_DATA_HOME unset, empty or relative, for example, this is
            // home/.local/share/testgame.
            const fs::path expected = c.useXdg ? xdg / "testgame" : home / f.fallback / "testgame";
            EXPECT_EQ(f.get(), expected);
            // Has to come after get(), which makes the folder. For the settings folder it checks
            // the opposite: asking must not create it.
            EXPECT_EQ(fs::is_directory(expected), f.created);
        }
    }
}

TEST_F(PathsTest, OverrideWinsAndAnEmptyOverrideReturnsToTheUserFolder) {
    // Gives the user folder a known place, so the test can recognise it once the override is gone.
    ScopedEnv xdgEnv("XDG_DATA_HOME", (root / "xdg").string());
    const fs::path custom = root / "custom" / "nested";
    engine::Paths::SetDataFolder(custom);
    EXPECT_EQ(engine::Paths::DataFolder(), custom);
    EXPECT_TRUE(fs::is_directory(custom));

    engine::Paths::SetDataFolder({});
    EXPECT_EQ(engine::Paths::DataFolder(), root / "xdg" / "testgame");
}

TEST_F(PathsTest, FolderThatCannotBeCreatedIsLoggedOnceAndStillReturned) {
    // No folder can be made below a plain file, not even by root, so this fails whoever runs the
    // tests.
    std::ofstream(root / "plain-file") << "x";
    const fs::path impossible = root / "plain-file" / "data";
    engine::Paths::SetDataFolder(impossible);

    engine::LogCapture log;
    EXPECT_EQ(engine::Paths::DataFolder(), impossible);
    EXPECT_EQ(engine::Paths::DataFolder(), impossible);
    // One warning for two calls: the failure is remembered, and the path still comes back both
    // times.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "cannot create the data folder"));
}

}  // namespace
