#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One web request made by WebClient. The caller keeps the shared_ptr the client returned and reads the
// outcome once IsDone(); the client fills it in only inside WebClient::Poll on the main thread, so nothing
// changes between two polls. The request may outlive its caller and the client: a client that goes away
// first finishes it with an error.
namespace engine {

struct WebHeader {
    std::string name;
    std::string value;
};
using WebHeaders = std::vector<WebHeader>;

class WebRequest {
public:
    enum class Method { Get = 0, Post = 1 };
    /// Texture requests also decode the reply into Texture().
    enum class Kind { Data = 0, Texture = 1 };

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    [[nodiscard]] bool IsDone() const { return done; }
    /// Empty while running and when the request succeeded; otherwise why it failed, for example "HTTP 404",
    /// a transport error, an oversized reply or an image that does not decode.
    [[nodiscard]] const std::string& Error() const { return error; }
    /// Status of the final reply after redirects; 0 when no reply arrived.
    [[nodiscard]] int Status() const { return status; }
    /// The reply body. Kept for HTTP errors (the server's error page); empty after a transport failure.
    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return bytes; }
    /// The body's bytes as they are, read as UTF-8 text.
    [[nodiscard]] std::string_view Text() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
    /// The decoded picture of a texture request that succeeded; empty otherwise.
    [[nodiscard]] const Image& Texture() const { return texture; }

    [[nodiscard]] const std::string& Url() const { return url; }
    [[nodiscard]] Method GetMethod() const { return method; }
    [[nodiscard]] Kind GetKind() const { return kind; }

private:
    friend class WebClient;
    WebRequest(Method method, Kind kind, std::string url);

    Method method;
    Kind kind;
    std::string url;
    bool done = false;
    int status = 0;
    std::string error;
    std::vector<std::uint8_t> bytes;
    Image texture;
};

}  // namespace engine
