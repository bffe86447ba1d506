/*
 * Checks the device id, the network answer and the system names. The id tests steer through the
 * data folder: switching it stands for another installation or a restart, and the id must follow
 * the folder's device_id file. Data folder and network override are process-wide, so both are
 * reset after each test.
 */
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives the first line without its newline, so a comparison holds whether or not the file ends
// with one. A missing file gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

// Exactly 32 lowercase hexadecimal digits; uppercase ones do not count.
bool LooksLikeId(const std::string& id) {
    return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Each test gets its own data folder, and the process-wide settings go back to their defaults afterwards.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("korvane-device-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
    }
    // The override is dropped before its folder is deleted, so the process is not left pointing at
    // a folder that is gone.
    void TearDown() override {
        engine::Paths::SetDataFolder({});
        engine::Device::SetNetworkReachableOverride(std::nullopt);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(DeviceTest, UniqueIdIsMadeOnceAndKeptInTheDataFolder) {
    engine::Paths::SetDataFolder(root / "a");
    const std::string first = engine::Device::UniqueId();
    EXPECT_TRUE(LooksLikeId(first)) << first;
    EXPECT_EQ(ReadFile(root / "a" / "device_id"), first);
    EXPECT_EQ(engine::Device::UniqueId(), first);

    engine::Paths::SetDataFolder(root / "b");  // another installation
    const std::string second = engine::Device::UniqueId();
    EXPECT_TRUE(LooksLikeId(second));
    EXPECT_NE(second, first);

    engine::Paths::SetDataFolder(root / "a");  // as after a restart: read back from the file
    EXPECT_EQ(engine::Device::UniqueId(), first);
}

TEST_F(DeviceTest, DamagedIdFileIsReplaced) {
    engine::Paths::SetDataFolder(root);
    // Each sample breaks a different rule: wrong characters, right length but uppercase, and valid
    // digits but 5000 of them.
    const std::vector<std::string> damaged = {"not an id", "ABCDEF0123456789ABCDEF0123456789", std::string(5000, 'a')};
    for (const std::string& content : damaged) {
        { std::ofstream(root / "device_id") << content; }
        // Asking for an id in another folder first means that an id remembered from the previous
        // round cannot answer for root: the damaged file has to be read.
        engine::Paths::SetDataFolder(root / "elsewhere");
        engine::Device::UniqueId();
        engine::Paths::SetDataFolder(root);

        // Starts after the detour, so the warning it finds comes from reading the damaged file.
        engine::LogCapture log;
        const std::string id = engine::Device::UniqueId();
        EXPECT_TRUE(LooksLikeId(id)) << content.substr(0, 40);
        EXPECT_EQ(ReadFile(root / "device_id"), id);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "not valid"));
    }
}

TEST_F(DeviceTest, UnwritableFolderKeepsTheIdForTheRun) {
    { std::ofstream(root / "file") << "x"; }
    engine::Paths::SetDataFolder(root / "file" / "data");  // cannot be created under a file

    engine::LogCapture log;
    const std::string id = engine::Device::UniqueId();
    EXPECT_TRUE(LooksLikeId(id));
    EXPECT_EQ(engine::Device::UniqueId(), id);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "this run only"));
}

TEST_F(DeviceTest, ReachabilityCanBeFixedForHeadlessRuns) {
    // The real answer depends on the machine, so it is recorded here and compared at the end, once
    // the override is gone.
    const bool real = engine::Device::IsNetworkReachable();
    engine::Device::SetNetworkReachableOverride(false);
    EXPECT_FALSE(engine::Device::IsNetworkReachable());
    engine::Device::SetNetworkReachableOverride(true);
    EXPECT_TRUE(engine::Device::IsNetworkReachable());
    engine::Device::SetNetworkReachableOverride(std::nullopt);
    EXPECT_EQ(engine::Device::IsNetworkReachable(), real);
}

TEST_F(DeviceTest, SystemNamesComeFromTheKernel) {
    // rfind with position 0 matches at the start or not at all, so this asks whether the text
    // begins with "Linux ".
    EXPECT_EQ(engine::Device::OperatingSystem().rfind("Linux ", 0), 0u) << engine::Device::OperatingSystem();
    EXPECT_FALSE(engine::Device::Model().empty());
}

}  // namespace
