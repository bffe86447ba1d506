#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "data/DeviceClock.h"
#include "data/EncryptedPlayerPrefs.h"
#include "data/UtcDate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Device.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "tests/support/TestFolder.h"

// Runs of the application in a row on one data folder, as separate processes would see it: a temporary
// data folder, no network, and the device date and tick count in the test's hands (deviceNow, tick).
// Subclasses own their worlds and end them in their own destructors, before this one cleans up.
class SimulatedProcessFixture : public ::testing::Test {
protected:
    explicit SimulatedProcessFixture(const std::string& prefix)
        : dir(TestFolder(prefix)),
          file(dir / "prefs.json") {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::Paths::SetDataFolder(dir);
        engine::Device::SetNetworkReachableOverride(false);
        DeviceClock::SetUtcNowSource([this] { return deviceNow; });
        DeviceClock::SetTickCountSource([this] { return tick; });
    }
    ~SimulatedProcessFixture() override {
        engine::Application::Reset();
        DeviceClock::SetUtcNowSource({});
        DeviceClock::SetTickCountSource({});
        engine::Device::SetNetworkReachableOverride(std::nullopt);
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Preferences::Default().Open(dir / "unused.json");
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path dir;
    std::filesystem::path file;
    std::int64_t deviceNow = UtcDate::kUnixEpochTicks + 1'700'000'000LL * UtcDate::kTicksPerSecond;
    std::int64_t tick = 5'000'000;
};
