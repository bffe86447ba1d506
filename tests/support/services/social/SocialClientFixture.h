#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/services/social/LocalSocialServer.h"

#include "core/TimeManager.h"
#include "data/EncryptedPlayerPrefs.h"
#include "services/social/HttpVlSocialApiImplementation.h"
#include "services/social/KorvaneVlSocialApiData.h"
#include "services/social/VlSocialApiManager.h"
#include "tests/support/TestFolder.h"

#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"

// The social back end on a free port of 127.0.0.1 (in this process, over a fresh database and with the
// game's default keys), a preference store on a temporary file, and a world holding the game's client of
// it: the display data and the manager with its HTTP client pointed at the server. Frames advance the
// world by 1/60 s of manual time; waits for the server are bounded in real time.
class SocialClientFixture : public ::testing::Test {
protected:
    using U = VlSocialApiUtils;
    using Entry = socialserver::RequestRecord::Entry;
    static constexpr double kFrame = 1.0 / 60.0;

    SocialClientFixture() : dir(TestFolder("korvane-social-client-")) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        prefs = std::make_unique<engine::Preferences>(dir / "prefs.json");
        engine::Paths::SetDataFolder(dir);
        EncryptedPlayerPrefs::UseStore(prefs.get());
        world.GetTime().UseManualSource();
        StartServer();
    }

    ~SocialClientFixture() override {
        world.DestroyImmediate(*clientObject);
        local.reset();
        EncryptedPlayerPrefs::UseStore(nullptr);
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dir);
    }

    void SetUp() override {
        world.CreateObject("TimeManager").AddComponent<TimeManager>();
        clientObject = &world.CreateObject("VlSocialApiManager");
        data = &clientObject->AddComponent<KorvaneVlSocialApiData>();
        data->levelPropertyName = "level";
        data->experiencePropertyName = "experience";
        data->leaderboardIds = {"lb_eu", "lb_as", "lb_ny", "lb_us"};
        manager = &clientObject->AddComponent<VlSocialApiManager>();
        Http().SetBaseAddress(Base());
    }

    void StartServer() {
        local = std::make_unique<LocalSocialServer>(dir / "social.sqlite");
        ASSERT_TRUE(local->Started());
        server = &local->Server();
    }

    [[nodiscard]] std::string Base() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }

    HttpVlSocialApiImplementation& Http() {
        return *dynamic_cast<HttpVlSocialApiImplementation*>(manager->Implementation());
    }

    void Frame() {
        world.GetTime().Advance(kFrame);
        world.Frame();
    }

    /// Frames until the test holds, or false after the real-time limit.
    bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// Frames until the client has no request in flight.
    bool Settle() {
        return FramesUntil([this] { return manager->PendingRequests() == 0; });
    }

    /// The requests the server received, in order, as received.
    [[nodiscard]] std::vector<Entry> Requests() const { return server->Record().Entries(); }
    [[nodiscard]] std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const Entry& entry : Requests()) {
            paths.push_back(entry.path);
        }
        return paths;
    }

    /// Logs the manager in as a new guest and waits until it is.
    void LogInAsGuest() {
        manager->LoginAsGuest();
        ASSERT_TRUE(FramesUntil([this] { return manager->isLoggedIn; }));
        ASSERT_TRUE(Settle());
    }

    std::filesystem::path dir;
    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<LocalSocialServer> local;
    socialserver::SocialServer* server = nullptr;
    engine::World world;
    engine::Object* clientObject = nullptr;
    KorvaneVlSocialApiData* data = nullptr;
    VlSocialApiManager* manager = nullptr;
};
