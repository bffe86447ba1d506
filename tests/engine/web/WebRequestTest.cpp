#include "engine/render/Image.h"
#include "engine/platform/Log.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include "tests/support/LocalHttpServer.h"
#include <stb/stb_image_write.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Polls as a frame loop would, for at most 10 s and 5000 frames; the request's IsDone() says whether it ended.
void PollUntilDone(engine::WebClient& client, const engine::WebRequest& request) {
    const auto deadline = Clock::now() + 10s;
    for (int frame = 0; frame < 5000 && !request.IsDone() && Clock::now() < deadline; ++frame) {
        client.Poll();
        std::this_thread::sleep_for(2ms);
    }
}

engine::Image TestPicture(int width, int height) {
    engine::Image image(width, height);
    auto pixels = image.Pixels();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
    }
    return image;
}

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string SolidJpeg(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < side * side; ++i) {
        rgb.insert(rgb.end(), {r, g, b});
    }
    std::string out;
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_jpg_to_func(append, &out, side, side, 3, rgb.data(), 95);
    return out;
}

// A cpp-httplib server on 127.0.0.1 with the routes the tests use, run in a background thread.
class WebRequestTest : public ::testing::Test {
protected:
    struct Received {
        std::string method;
        std::string body;
        std::string contentType;
        std::string testHeader;
    };

    void SetUp() override {
        server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello, world", "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                received.method = req.method;
                received.body = req.body;
                received.contentType = req.get_header_value("Content-Type");
                received.testHeader = req.get_header_value("X-Korvane-Test");
            }
            res.set_content("got " + std::to_string(req.body.size()) + " bytes", "text/plain");
        });
        server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("missing", "text/plain");
        });
        // Holds its reply until the fixture lets go (at most 5 s), far past the client's short timeout.
        server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex);
            released.wait_for(lock, 5s, [this] { return release; });
            res.set_content("late", "text/plain");
        });
        // Promises 1000 bytes, sends 10, then drops the connection.
        server.Get("/truncated", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(1000, "application/octet-stream",
                                     [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset == 0) {
                                             sink.write("0123456789", 10);
                                             return true;
                                         }
                                         return false;
                                     });
        });
        server.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "application/octet-stream");
        });
        // No Content-Length: only counting the bytes as they arrive can catch this one.
        server.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const std::size_t total = std::stoul(req.matches[1]);
            auto provider = [total](std::size_t offset, httplib::DataSink& sink) {
                if (offset < total) {
                    const std::string part(std::min<std::size_t>(512, total - offset), 'y');
                    sink.write(part.data(), part.size());
                } else {
                    sink.done();
                }
                return true;
            };
            res.set_chunked_content_provider("application/octet-stream", provider);
        });
        server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        server.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Redirects to a target given in the query ("to"), so a test can aim at another port or host.
        server.Get("/redirect-to", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("status")));
        });
        server.Post("/post-redirect", [](const httplib::Request& req, httplib::Response& res) {
            res.set_redirect(req.get_param_value("to"), std::stoi(req.get_param_value("status")));
        });
        server.Get("/method", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.body, "text/plain");
        });
        server.Post("/method", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.body, "text/plain");
        });
        server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server.Get(R"(/file/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            auto it = files.find(req.matches[1]);
            if (it == files.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "application/octet-stream");
        });

        ASSERT_TRUE(server.Start());
    }

    void TearDown() override {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
        server.Stop();
    }

    std::string Url(const std::string& path) const { return server.Base() + path; }

    void Serve(const std::string& name, std::string content) {
        std::lock_guard lock(mutex);
        files[name] = std::move(content);
    }

    Received LastReceived() {
        std::lock_guard lock(mutex);
        return received;
    }

    LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    Received received;
    std::map<std::string, std::string> files;
};

TEST_F(WebRequestTest, GetReturnsStatusAndText) {
    engine::WebClient client;
    auto request = client.Get(Url("/text"));
    EXPECT_FALSE(request->IsDone());
    PollUntilDone(client, *request);

    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Text(), "hello, world");
    EXPECT_EQ(request->Bytes().size(), 12u);
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(WebRequestTest, PostSendsBodyAndHeaders) {
    struct Case {
        engine::WebHeaders headers;
        std::string expectedContentType;
    };
    const std::vector<Case> cases = {
        {{{"X-Korvane-Test", "abc 123"}}, "application/x-www-form-urlencoded"},
        {{{"X-Korvane-Test", "json"}, {"Content-Type", "application/json"}}, "application/json"},
    };
    // A NUL and bytes above 0x7F must arrive unchanged: the body is bytes, not a C string.
    const std::string body = std::string("a=1&b=\xC3\xA9", 9) + std::string(1, '\0') + "tail";
    for (const Case& c : cases) {
        engine::WebClient client;
        auto request = client.Post(Url("/echo"), body, c.headers);
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->Text(), "got " + std::to_string(body.size()) + " bytes");
        const Received got = LastReceived();
        EXPECT_EQ(got.method, "POST");
        EXPECT_EQ(got.body, body);
        EXPECT_EQ(got.contentType, c.expectedContentType);
        EXPECT_EQ(got.testHeader, c.headers[0].value);
    }
}

TEST_F(WebRequestTest, StatusOf400OrMoreIsAnError) {
    for (int status : {404, 500}) {
        engine::WebClient client;
        auto request = client.Get(Url("/status/" + std::to_string(status)));
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone()) << status;
        EXPECT_EQ(request->Status(), status);
        EXPECT_EQ(request->Error(), "HTTP " + std::to_string(status));
        EXPECT_EQ(request->Text(), "missing") << "the server's error page stays readable";
    }
}

TEST_F(WebRequestTest, TotalTimeoutEndsASlowRequest) {
    engine::WebClientSettings settings;
    settings.totalTimeout = 300ms;
    engine::WebClient client(settings);
    const auto start = Clock::now();
    auto request = client.Get(Url("/slow"));
    PollUntilDone(client, *request);

    ASSERT_TRUE(request->IsDone());
    EXPECT_NE(request->Error(), "");
    EXPECT_EQ(request->Status(), 0);
    EXPECT_TRUE(request->Bytes().empty());
    // The server would answer after 5 s; finishing well before shows the timeout, not the reply, ended it.
    EXPECT_LT(Clock::now() - start, 4s);
}

// Accepts one connection, keeps what the client sent and closes without sending a byte.
class DroppingServer {
public:
    DroppingServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port = ntohs(address.sin_port);
        thread = std::thread([this] {
            pollfd waiting{listener, POLLIN, 0};
            if (poll(&waiting, 1, 5000) <= 0) {
                return;
            }
            const int connection = accept(listener, nullptr, nullptr);
            if (connection < 0) {
                return;
            }
            pollfd reading{connection, POLLIN, 0};
            if (poll(&reading, 1, 2000) > 0) {
                char buffer[2048];
                const auto n = recv(connection, buffer, sizeof(buffer), 0);
                std::lock_guard lock(mutex);
                received.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0u);
            }
            close(connection);
        });
    }
    ~DroppingServer() {
        if (thread.joinable()) {
            thread.join();
        }
        if (listener >= 0) {
            close(listener);
        }
    }
    DroppingServer(const DroppingServer&) = delete;
    DroppingServer& operator=(const DroppingServer&) = delete;

    std::string Received() {
        std::lock_guard lock(mutex);
        return received;
    }

    int port = 0;

private:
    std::mutex mutex;
    std::string received;
    int listener = -1;
    std::thread thread;
};

TEST_F(WebRequestTest, DroppedConnectionIsAnErrorWithoutData) {
    DroppingServer dropping;
    ASSERT_GT(dropping.port, 0);
    const std::vector<std::string> urls = {
        "http://127.0.0.1:" + std::to_string(dropping.port) + "/nothing",  // closed before any reply
        Url("/truncated"),                                                // closed in the middle of the body
    };
    for (const std::string& url : urls) {
        engine::WebClient client;
        auto request = client.Get(url);
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone()) << url;
        EXPECT_NE(request->Error(), "") << url;
        EXPECT_TRUE(request->Bytes().empty()) << "a partial reply must not pass for the reply: " << url;
    }
}

// cpp-httplib drops empty header values, so this looks at the raw request instead.
TEST_F(WebRequestTest, HeaderWithAnEmptyValueIsSentNotRemoved) {
    DroppingServer raw;
    ASSERT_GT(raw.port, 0);
    engine::WebClient client;
    auto request = client.Get("http://127.0.0.1:" + std::to_string(raw.port) + "/", {{"Accept", ""}});
    PollUntilDone(client, *request);

    ASSERT_TRUE(request->IsDone());
    const std::string sent = raw.Received();
    EXPECT_NE(sent.find("\r\nAccept:\r\n"), std::string::npos) << sent;
}

TEST_F(WebRequestTest, ReplyOverTheCapIsAnError) {
    struct Case {
        std::string path;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"/bytes/1024", true},     // exactly the cap
        {"/bytes/1025", false},    // declared length over the cap
        {"/chunked/1024", true},   // exactly the cap, length not declared
        {"/chunked/4096", false},  // length not declared, counted as it arrives
    };
    for (const Case& c : cases) {
        engine::WebClientSettings settings;
        settings.maxReplyBytes = 1024;
        engine::WebClient client(settings);
        auto request = client.Get(Url(c.path));
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone()) << c.path;
        if (c.fits) {
            EXPECT_EQ(request->Error(), "") << c.path;
            EXPECT_EQ(request->Bytes().size(), 1024u) << c.path;
        } else {
            EXPECT_EQ(request->Error(), "reply larger than 1024 bytes") << c.path;
            EXPECT_TRUE(request->Bytes().empty()) << c.path;
        }
    }
}

TEST_F(WebRequestTest, RedirectsAreFollowedWithinBounds) {
    engine::WebClient client;
    auto followed = client.Get(Url("/redirect"));
    auto looping = client.Get(Url("/loop"));
    auto elsewhere = client.Get(Url("/to-file"));
    PollUntilDone(client, *followed);
    PollUntilDone(client, *looping);
    PollUntilDone(client, *elsewhere);

    EXPECT_EQ(followed->Error(), "");
    EXPECT_EQ(followed->Status(), 200);
    EXPECT_EQ(followed->Text(), "hello, world");
    ASSERT_TRUE(looping->IsDone());
    EXPECT_NE(looping->Error(), "");
    ASSERT_TRUE(elsewhere->IsDone());
    EXPECT_NE(elsewhere->Error(), "") << "a redirect may not leave http and https";
}

// A redirect stays on the request's scheme, host and port and carries no credentials: a server may move a
// request along its own paths, never send it (and the tokens in its query) elsewhere.
TEST_F(WebRequestTest, RedirectsStayOnTheRequestsOwnServer) {
    LocalHttpServer other;
    other.Get("/text", [](const httplib::Request&, httplib::Response& res) { res.set_content("elsewhere", "text/plain"); });
    ASSERT_TRUE(other.Start());
    const std::string self = server.Address();
    const struct {
        const char* name;
        std::string target;
        int status;
        const char* error;  // null: followed to "hello, world"
    } cases[] = {
        {"same server, a path", "/text", 302, nullptr},
        {"same server in full, with a query", "http://" + self + "/text?nocache=1", 301, nullptr},
        {"same server, a 308", "/text", 308, nullptr},
        {"another port", other.Base() + "/text", 302, "redirect to another scheme, host or port refused"},
        {"another host name", "http://localhost:" + std::to_string(server.Port()) + "/text", 302,
         "redirect to another scheme, host or port refused"},
        {"another scheme", "https://" + self + "/text", 302, "redirect to another scheme, host or port refused"},
        {"credentials", "http://user:secret@" + self + "/text", 302,
         "redirect to an address carrying credentials refused"},
        {"a user name only", "http://user@" + self + "/text", 307, "redirect to an address carrying credentials refused"},
    };
    engine::WebClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Params query{{"to", c.target}, {"status", std::to_string(c.status)}};
        auto request = client.Get(Url("/redirect-to?" + httplib::detail::params_to_query_str(query)));
        PollUntilDone(client, *request);
        ASSERT_TRUE(request->IsDone());
        if (c.error == nullptr) {
            EXPECT_EQ(request->Error(), "");
            EXPECT_EQ(request->Status(), 200);
            EXPECT_EQ(request->Text(), "hello, world");
        } else {
            EXPECT_EQ(request->Error(), c.error);
            EXPECT_EQ(request->Status(), c.status);
            EXPECT_EQ(request->Text(), "");
        }
    }
    other.Stop();
}

// A post moved by a 303 (or a 301 or 302) goes on as a GET; a 307 or 308 repeats the post, body and all.
TEST_F(WebRequestTest, APostFollowsItsRedirectWithTheRightMethod) {
    engine::WebClient client;
    for (const auto& [status, expected] : {std::pair{303, "GET "}, std::pair{302, "GET "}, std::pair{307, "POST payload"},
                                           std::pair{308, "POST payload"}}) {
        SCOPED_TRACE(status);
        auto request = client.Post(Url("/post-redirect?to=/method&status=" + std::to_string(status)), "payload",
                                   {{"Content-Type", "text/plain"}});
        PollUntilDone(client, *request);
        EXPECT_EQ(request->Error(), "");
        EXPECT_EQ(request->Text(), expected);
    }
}

TEST_F(WebRequestTest, TextureDownloadDecodesPngAndJpeg) {
    const engine::Image picture = TestPicture(3, 2);
    const std::vector<std::uint8_t> png = picture.EncodePng();
    ASSERT_FALSE(png.empty());
    Serve("picture.png", AsText(png));
    Serve("picture.jpg", SolidJpeg(8, 200, 40, 90));

    engine::WebClient client;
    auto pngRequest = client.GetTexture(Url("/file/picture.png"));
    auto jpgRequest = client.GetTexture(Url("/file/picture.jpg"));
    PollUntilDone(client, *pngRequest);
    PollUntilDone(client, *jpgRequest);

    ASSERT_TRUE(pngRequest->IsDone());
    EXPECT_EQ(pngRequest->Error(), "");
    const engine::Image& decoded = pngRequest->Texture();
    ASSERT_EQ(decoded.Width(), 3);
    ASSERT_EQ(decoded.Height(), 2);
    EXPECT_TRUE(std::equal(decoded.Pixels().begin(), decoded.Pixels().end(), picture.Pixels().begin(),
                           picture.Pixels().end()));

    ASSERT_TRUE(jpgRequest->IsDone());
    EXPECT_EQ(jpgRequest->Error(), "");
    const engine::Image& jpg = jpgRequest->Texture();
    ASSERT_EQ(jpg.Width(), 8);
    ASSERT_EQ(jpg.Height(), 8);
    const auto pixel = jpg.Pixels().subspan(4 * 27, 4);  // lossy: near the colour, fully opaque
    EXPECT_NEAR(pixel[0], 200, 6);
    EXPECT_NEAR(pixel[1], 40, 6);
    EXPECT_NEAR(pixel[2], 90, 6);
    EXPECT_EQ(pixel[3], 255);
}

TEST_F(WebRequestTest, TextureThatDoesNotDecodeIsAnError) {
    std::string corrupt = AsText(TestPicture(4, 4).EncodePng());
    corrupt.resize(corrupt.size() / 2);  // a real PNG header, then the data stops
    Serve("corrupt.png", corrupt);
    Serve("large.png", AsText(TestPicture(64, 8).EncodePng()));

    engine::WebClientSettings settings;
    settings.maxTextureSide = 32;
    engine::WebClient client(settings);
    for (const std::string name : {"corrupt.png", "large.png"}) {
        auto request = client.GetTexture(Url("/file/" + name));
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone()) << name;
        EXPECT_EQ(request->Status(), 200) << name;
        EXPECT_NE(request->Error(), "") << name;
        EXPECT_TRUE(request->Texture().IsEmpty()) << name;
    }
}

TEST_F(WebRequestTest, RequestsThatCannotStartFailWithoutReachingTheServer) {
    struct Case {
        std::string url;
        engine::WebHeaders headers;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {Url("/text") + std::string(1, '\0') + "evil", {}},
        {Url("/text"), {{"X-Korvane-Test", "a\r\nX-Injected: 1"}}},
        {Url("/text"), {{"Bad Name", "x"}}},
        {"file:///etc/hostname", {}},
        {"ftp://127.0.0.1/", {}},
    };
    engine::LogCapture log;
    for (const Case& c : cases) {
        engine::WebClient client;
        auto request = client.Get(c.url, c.headers);
        PollUntilDone(client, *request);

        ASSERT_TRUE(request->IsDone());
        EXPECT_NE(request->Error(), "");
        EXPECT_EQ(request->Status(), 0);
        EXPECT_TRUE(request->Bytes().empty());
    }
    // Addresses and header values can carry tokens: the log names the fault only.
    for (const engine::LogEntry& entry : log.Entries()) {
        EXPECT_EQ(entry.message.find("evil"), std::string::npos) << entry.message;
        EXPECT_EQ(entry.message.find("Injected"), std::string::npos) << entry.message;
    }
}

TEST_F(WebRequestTest, RequestNobodyHoldsIsCancelled) {
    engine::WebClient client;
    auto request = client.Get(Url("/slow"));
    client.Poll();
    ASSERT_EQ(client.RunningCount(), 1u);

    request.reset();
    client.Poll();
    EXPECT_EQ(client.RunningCount(), 0u);
}

TEST_F(WebRequestTest, ClientGoingAwayFinishesItsRequests) {
    std::shared_ptr<engine::WebRequest> request;
    {
        engine::WebClient client;
        request = client.Get(Url("/slow"));
        client.Poll();
    }
    ASSERT_TRUE(request->IsDone()) << "a caller waiting on IsDone() must not wait forever";
    EXPECT_EQ(request->Error(), "request aborted");
}

TEST_F(WebRequestTest, ManyRequestsRunSideBySide) {
    engine::WebClient client;
    std::vector<std::shared_ptr<engine::WebRequest>> requests;
    for (int i = 0; i < 8; ++i) {
        requests.push_back(client.Get(Url("/bytes/" + std::to_string(100 + i))));
    }
    for (const auto& request : requests) {
        PollUntilDone(client, *request);
    }
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->Error(), "");
        EXPECT_EQ(requests[i]->Bytes().size(), static_cast<std::size_t>(100 + i)) << "replies must not mix";
    }
}

}  // namespace
