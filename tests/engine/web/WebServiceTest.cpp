#include "engine/web/WebService.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>
#include "tests/support/LocalHttpServer.h"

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
    std::int64_t doneAtFrame = -1;
};

TEST(WebService, TheWorldFramePollsRequestsToTheirEnd) {
    LocalHttpServer server;
    server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello, world", "text/plain");
    });
    ASSERT_TRUE(server.Start());

    {
        World world;
        world.GetTime().UseManualSource();
        WebService& web = world.Service<WebService>();
        EXPECT_EQ(&web, &world.Service<WebService>());
        auto& waiter = world.CreateObject("waiter").AddComponent<Waiter>();
        waiter.request = web.Client().Get(server.Base() + "/text");

        const auto deadline = Clock::now() + 10s;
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
}

}  // namespace
}  // namespace engine
