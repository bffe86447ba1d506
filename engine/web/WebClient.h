#pragma once

#include "engine/render/Image.h"
#include "engine/web/WebRequest.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The engine's HTTP client: starts GET and POST requests and texture downloads, and advances them without
// blocking when the main loop calls Poll once per frame. No thread of its own and no callbacks: callers hold
// the WebRequest and look at IsDone(). Owned by the main loop; requests handed out may outlive it.
namespace engine {

struct WebClientSettings {
    std::chrono::milliseconds connectTimeout{15'000};  // to reach the server; 0 or less: the default
    std::chrono::milliseconds totalTimeout{60'000};    // whole request, redirects included; 0 or less: the default
    std::size_t maxReplyBytes = 16u * 1024u * 1024u;   // a longer reply body fails the request
    int maxRedirects = 8;  // more redirects than this fail the request; each stays on the scheme, host and port
    int maxTextureSide = 4096;                         // a downloaded picture with a longer side fails
};

class WebClient {
public:
    explicit WebClient(WebClientSettings settings = {});
    /// Requests still running end as done, with the error "request aborted".
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starting. Only http and https addresses; a redirect is followed only on the request's scheme, host and
    // port and never to an address carrying credentials. A request that cannot start (a header or address
    // with control characters, another scheme) comes back already done with its error.
    /// maxReplyBytes (when not 0) lowers the settings' cap for this request: a reply that must be short.
    std::shared_ptr<WebRequest> Get(const std::string& url, const WebHeaders& headers = {},
                                    std::size_t maxReplyBytes = 0);
    /// The body is sent as it is; without a Content-Type header it goes as application/x-www-form-urlencoded.
    std::shared_ptr<WebRequest> Post(const std::string& url, std::string_view body, const WebHeaders& headers = {});
    /// A GET whose reply must be a PNG or JPEG picture; it is decoded into WebRequest::Texture().
    std::shared_ptr<WebRequest> GetTexture(const std::string& url, const WebHeaders& headers = {});

    // Per frame.
    /// Moves every transfer on without waiting and finishes those that ended. A request nobody holds any more
    /// is cancelled here. Main thread only; outcomes go to the requests, never to the log.
    void Poll();
    [[nodiscard]] std::size_t RunningCount() const;
    [[nodiscard]] const WebClientSettings& Settings() const;

private:
    struct Impl;

    std::shared_ptr<WebRequest> Start(WebRequest::Method method, WebRequest::Kind kind, const std::string& url,
                                      std::string_view body, const WebHeaders& headers, std::size_t maxReplyBytes);
    static void Finish(WebRequest& request, int status, std::string error, std::vector<std::uint8_t> bytes,
                       Image texture);

    std::unique_ptr<Impl> impl;
};

}  // namespace engine
