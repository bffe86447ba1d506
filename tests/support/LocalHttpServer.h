#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

// A web server for tests, on 127.0.0.1 only and a free port of its own, serving from its own thread.
// Register the routes, then Start(); it stops and joins when it goes (a fixture whose routes wait on
// something lets them go first, then calls Stop()).
class LocalHttpServer : public httplib::Server {
public:
    LocalHttpServer() = default;
    ~LocalHttpServer() override { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    /// Binds and waits (at most 5 s) until it listens; false when it could not.
    bool Start() {
        port_ = bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { listen_after_bind(); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return is_running();
    }
    void Stop() {
        stop();
        if (thread_.joinable()) thread_.join();
    }

    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] std::string Base() const { return "http://" + Address(); }
    [[nodiscard]] bool Running() const { return port_ > 0 && is_running(); }

private:
    std::thread thread_;
    int port_ = 0;
};
