/*
 * Runs a real HTTP server on a local port and checks that stepping the world is enough to carry a
 * web request to completion. The server answers on its own thread while the test thread steps
 * frames, and a component watches the shared request from inside its update.
 */
#include "engine/WebService.h"
#include "engine/World.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Notes the frame in which its update first saw the request done; nothing here polls the client.
class Waiter : public Component {
public:
    void Update() override {
        if (request && request->IsDone() && doneAtFrame < 0) {
            doneAtFrame = GetObject().GetWorld().GetTime().FrameCount();
        }
    }
    std::shared_ptr<WebRequest> request;
    // Negative means not seen yet, which both the update and the frame loop test for.
    std::int64_t doneAtFrame = -1;
};

TEST(WebService, TheWorldFramePollsRequestsToTheirEnd) {
    httplib::Server server;
    server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello, world", "text/plain");
    });
    // Binding before the thread starts makes the port number known here, to build the address
    // from.
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread thread([&] { server.listen_after_bind(); });
    const auto started = Clock::now() + 5s;
    while (!server.is_running() && Clock::now() < started) {
        std::this_thread::sleep_for(1ms);
    }

    {
        // The inner scope destroys the world, and the client with it, before the server is
        // stopped.
        World world;
        world.GetTime().UseManualSource();
        WebService& web = world.Service<WebService>();
        EXPECT_EQ(&web, &world.Service<WebService>());
        auto& waiter = world.CreateObject("waiter").AddComponent<Waiter>();
        waiter.request = web.Client().Get("http://127.0.0.1:" + std::to_string(port) + "/text");

        const auto deadline = Clock::now() + 10s;
        // Frame count and wall clock both bound the wait, so a request that never ends fails below
        // instead of hanging.
        for (int frame = 0; frame < 5000 && waiter.doneAtFrame < 0 && Clock::now() < deadline; ++frame) {
            world.Step();
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(waiter.request->IsDone());
        EXPECT_EQ(waiter.request->Error(), "");
        EXPECT_EQ(waiter.request->Text(), "hello, world");
        EXPECT_EQ(web.Client().RunningCount(), 0u);
        EXPECT_GT(waiter.doneAtFrame, 0);
    }

    server.stop();
    thread.join();
}

}  // namespace
}  // namespace engine
