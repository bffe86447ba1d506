#pragma once

#include "FaultKnobs.h"
#include "RequestRecord.h"
#include "SocialStore.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The social back end's HTTP service: the protocol under /v1/ on one listener and the admin interface
// (fault knobs, the request record, test accounts) on a second one that accepts only loopback callers
// presenting the admin token. The store is the caller's and must outlive the server.
namespace socialserver {

class SocialServer {
public:
    struct Options {
        std::string apiKey;
        std::string hmacKey;
        std::string adminToken;
        std::string country = "ZZ";            // what a post's "current" country stands for
        std::int64_t tokenLifetimeSeconds = 30 * 86400;
        std::function<std::int64_t()> clock;   // Unix seconds, UTC; the system clock when empty
    };

    // Limits on what one request may carry.
    static constexpr std::size_t kMaxBodyBytes = 8192;
    static constexpr std::size_t kMaxIdLength = 64;
    static constexpr std::size_t kMaxNameLength = 64;
    static constexpr std::size_t kMaxCountryLength = 16;
    static constexpr std::size_t kMaxValueBytes = 2048;
    static constexpr std::size_t kMaxPayloadBytes = 4096;
    static constexpr std::size_t kMaxListLength = 200;
    static constexpr std::int64_t kMaxSpread = 500;
    static constexpr std::size_t kMaxFieldsPerUser = 64;
    static constexpr std::size_t kMaxMessagesPerMailbox = 500;
    /// Connections served at once; more wait for a free worker.
    static constexpr std::size_t kProtocolWorkers = 128;
    static constexpr int kListenBacklog = 512;

    SocialServer(SocialStore& store, Options options);
    ~SocialServer();
    SocialServer(const SocialServer&) = delete;
    SocialServer& operator=(const SocialServer&) = delete;

    /// Binds both listeners (port 0: a free one) and serves them on their own threads; false when a port
    /// cannot be bound.
    bool Start(const std::string& bindAddress, int port, int adminPort);
    /// Ends both listeners; requests held by a knob are released first.
    void Stop();
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] int AdminPort() const { return adminPort_; }

    FaultKnobs& Knobs() { return knobs_; }
    RequestRecord& Record() { return record_; }

private:
    void Route(httplib::Server& server);
    void RouteAdmin(httplib::Server& server);
    void HandleProtocol(const httplib::Request& req, httplib::Response& res);
    bool ApplyKnob(const std::string& path, httplib::Response& res);
    [[nodiscard]] std::int64_t Now() const;

    SocialStore& store_;
    Options options_;
    FaultKnobs knobs_;
    RequestRecord record_;
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<httplib::Server> admin_;
    std::thread serverThread_;
    std::thread adminThread_;
    int port_ = 0;
    int adminPort_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex holdMutex_;
    std::condition_variable holdRelease_;
};

}  // namespace socialserver
