#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "DefaultKeys.h"
#include "SocialServer.h"
#include "SocialStore.h"

// The social back end in this process, on free ports of 127.0.0.1, over a database in the given folder and
// with the game's default keys; its fault knobs and request record are the test's to use.
class LocalSocialServer {
public:
    explicit LocalSocialServer(const std::filesystem::path& database) {
        store = std::make_unique<socialserver::SocialStore>(database.string());
        socialserver::SocialServer::Options options;
        options.apiKey = std::string(socialserver::kDefaultApiKey);
        options.hmacKey = std::string(socialserver::kDefaultHmacKey);
        options.adminToken = "admin-token-for-tests";
        options.country = "PT";
        server = std::make_unique<socialserver::SocialServer>(*store, options);
        started = server->Start("127.0.0.1", 0, 0) && Answers(server->Port()) && Answers(server->AdminPort());
    }
    ~LocalSocialServer() {
        server.reset();
        store.reset();
    }
    LocalSocialServer(const LocalSocialServer&) = delete;
    LocalSocialServer& operator=(const LocalSocialServer&) = delete;

    [[nodiscard]] bool Started() const { return started; }
    [[nodiscard]] std::string Base() const { return "http://127.0.0.1:" + std::to_string(server->Port()); }
    socialserver::SocialServer& Server() { return *server; }

private:
    // The listeners start on their own threads after Start returns, and a Stop that comes first leaves one
    // waiting for ever: a reply on each port shows it serves.
    static bool Answers(int port) {
        httplib::Client probe("127.0.0.1", port);
        probe.set_connection_timeout(1, 0);
        for (int attempt = 0; attempt < 500; ++attempt) {
            if (probe.Get("/")) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    std::unique_ptr<socialserver::SocialStore> store;
    std::unique_ptr<socialserver::SocialServer> server;
    bool started = false;
};
