#include "engine/web/WebClient.h"

#include "engine/platform/Log.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <climits>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr const char* kAllowedProtocols = "http,https";
constexpr const char* kAborted = "request aborted";

// A NUL would cut the text short when it reaches the library; CR or LF would start a header of the caller's
// choosing inside ours.
bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

bool IsValidHeaderName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u >= 0x7F || c == ':';
    });
}

// The header text the library expects; "Name;" is its way to send a header with an empty value
// ("Name:" alone would remove the header instead).
std::string HeaderLine(const WebHeader& header) {
    if (header.value.empty()) {
        return header.name + ";";
    }
    return header.name + ": " + header.value;
}

void InitialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An address's scheme, host, port (the scheme's default when none is written) and whether it carries a user
// name or password; none when it does not parse.
struct AddressParts {
    std::string scheme;
    std::string host;
    std::string port;
    bool credentials = false;
};

std::optional<AddressParts> PartsOf(const std::string& url) {
    CURLU* handle = curl_url();
    if (handle == nullptr) {
        return std::nullopt;
    }
    std::optional<AddressParts> parts;
    if (curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        const auto part = [handle](CURLUPart which, unsigned flags) -> std::optional<std::string> {
            char* text = nullptr;
            if (curl_url_get(handle, which, &text, flags) != CURLUE_OK || text == nullptr) {
                return std::nullopt;
            }
            std::string value(text);
            curl_free(text);
            return value;
        };
        AddressParts found;
        found.scheme = part(CURLUPART_SCHEME, 0).value_or("");
        found.host = part(CURLUPART_HOST, 0).value_or("");
        found.port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
        found.credentials = part(CURLUPART_USER, 0).has_value() || part(CURLUPART_PASSWORD, 0).has_value();
        std::transform(found.scheme.begin(), found.scheme.end(), found.scheme.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        std::transform(found.host.begin(), found.host.end(), found.host.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        parts = std::move(found);
    }
    curl_url_cleanup(handle);
    return parts;
}

// Why a redirect from one address to another is refused, or an empty text. A redirect stays on the scheme,
// host and port the request was sent to and carries no credentials: a server is trusted with its own
// requests, never with sending the game (and its query's tokens) elsewhere.
std::string RedirectProblem(const std::string& from, const std::string& to) {
    const std::optional<AddressParts> source = PartsOf(from);
    const std::optional<AddressParts> target = PartsOf(to);
    if (!source || !target) {
        return "redirect to an address that does not parse refused";
    }
    if (target->credentials) {
        return "redirect to an address carrying credentials refused";
    }
    if (target->scheme != source->scheme || target->host != source->host || target->port != source->port) {
        return "redirect to another scheme, host or port refused";
    }
    return {};
}

bool IsRedirectStatus(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

WebClientSettings Sanitised(WebClientSettings settings) {
    const WebClientSettings defaults;
    if (settings.connectTimeout.count() <= 0) {
        settings.connectTimeout = defaults.connectTimeout;
    }
    if (settings.totalTimeout.count() <= 0) {
        settings.totalTimeout = defaults.totalTimeout;
    }
    settings.maxRedirects = std::max(settings.maxRedirects, 0);
    settings.maxTextureSide = std::clamp(settings.maxTextureSide, 1, Image::kMaxSide);
    return settings;
}

// One transfer in flight. Everything the library points at (headers, error text, reply buffer) lives here
// until the easy handle is cleaned up.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> reply;
    std::size_t maxBytes = 0;
    std::string url;    // the address of the latest hop
    int redirects = 0;  // followed so far
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool tooLarge = false;
    bool outOfMemory = false;
    char errorText[CURL_ERROR_SIZE] = {};

    Transfer() = default;
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer() {
        if (easy != nullptr) {
            curl_easy_cleanup(easy);
        }
        curl_slist_free_all(headers);
    }
};

// Runs inside curl_multi_perform, on the caller's thread. Any return other than the byte count stops the
// transfer, which is how an oversized reply is cut off.
std::size_t WriteReply(char* data, std::size_t size, std::size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::size_t length = size * count;
    if (length > transfer->maxBytes - transfer->reply.size()) {
        transfer->tooLarge = true;
        return 0;
    }
    try {
        transfer->reply.insert(transfer->reply.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        transfer->outOfMemory = true;
        return 0;
    }
    return length;
}

}  // namespace

struct WebClient::Impl {
    WebClientSettings settings;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    std::string Configure(Transfer& transfer, WebRequest::Method method, std::string_view body,
                          const WebHeaders& headers) const;
    void Complete(Transfer& transfer, CURLcode code) const;
    /// Starts the next hop of a transfer that ended on a redirect to an allowed address; false when the
    /// transfer is over (it then completes, a refused redirect as an error).
    bool FollowRedirect(Transfer& transfer, CURLcode code);
    void Remove(Transfer* transfer);
};

std::string WebClient::Impl::Configure(Transfer& transfer, WebRequest::Method method, std::string_view body,
                                       const WebHeaders& headers) const {
    CURL* easy = transfer.easy;
    for (const WebHeader& header : headers) {
        curl_slist* next = curl_slist_append(transfer.headers, HeaderLine(header).c_str());
        if (next == nullptr) {
            return "out of memory";
        }
        transfer.headers = next;
    }
    // Without this the library waits for a "100 Continue" before sending large bodies, a second lost per post
    // on servers that never send one.
    if (method == WebRequest::Method::Post) {
        curl_slist* next = curl_slist_append(transfer.headers, "Expect:");
        if (next == nullptr) {
            return "out of memory";
        }
        transfer.headers = next;
    }

    bool ok = true;
    auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, transfer.request->Url().c_str()));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(&transfer)));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText));
    // Signals are the main loop's business; the resolver runs in the library's own threads instead.
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols));
    set(curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols));
    // Redirects are followed by hand (FollowRedirect), each target checked before it is asked.
    set(curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(std::min<long long>(settings.connectTimeout.count(), LONG_MAX))));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                         static_cast<long>(std::min<long long>(settings.totalTimeout.count(), LONG_MAX))));
    // A declared length over the cap fails before any byte arrives; the write callback catches the rest.
    // (0 would mean "no limit" to the library, so it is left unset then.)
    if (transfer.maxBytes > 0) {
        const auto cap = static_cast<curl_off_t>(std::min<std::size_t>(transfer.maxBytes, LLONG_MAX));
        set(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, cap));
    }
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteReply));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, static_cast<void*>(&transfer)));
    if (transfer.headers != nullptr) {
        set(curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers));
    }
    if (method == WebRequest::Method::Post) {
        // The size goes first so that the copy takes exactly these bytes, NULs included.
        set(curl_easy_setopt(easy, CURLOPT_POST, 1L));
        set(curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
        set(curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.empty() ? "" : body.data()));
    }
    return ok ? std::string() : std::string("cannot set up the request");
}

void WebClient::Impl::Complete(Transfer& transfer, CURLcode code) const {
    long httpStatus = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    const int status = static_cast<int>(std::clamp(httpStatus, 0L, 999L));
    WebRequest& request = *transfer.request;

    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        Finish(request, status, "reply larger than " + std::to_string(transfer.maxBytes) + " bytes", {}, {});
    } else if (transfer.outOfMemory) {
        Finish(request, status, "out of memory", {}, {});
    } else if (code != CURLE_OK) {
        std::string error = transfer.errorText[0] != '\0' ? transfer.errorText : curl_easy_strerror(code);
        Finish(request, status, std::move(error), {}, {});
    } else if (status >= 400) {
        Finish(request, status, "HTTP " + std::to_string(status), std::move(transfer.reply), {});
    } else if (request.GetKind() == WebRequest::Kind::Texture) {
        ImageDecodeResult decoded = Image::Decode(transfer.reply, settings.maxTextureSide);
        Finish(request, status, std::move(decoded.error), std::move(transfer.reply), std::move(decoded.image));
    } else {
        Finish(request, status, {}, std::move(transfer.reply), {});
    }
}

bool WebClient::Impl::FollowRedirect(Transfer& transfer, CURLcode code) {
    long httpStatus = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    char* location = nullptr;
    if (code != CURLE_OK || transfer.tooLarge || !IsRedirectStatus(httpStatus) ||
        curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &location) != CURLE_OK || location == nullptr) {
        return false;
    }
    const std::string target = location;
    std::string problem = RedirectProblem(transfer.url, target);
    if (problem.empty() && transfer.redirects >= settings.maxRedirects) {
        problem = "more than " + std::to_string(settings.maxRedirects) + " redirects";
    }
    const int status = static_cast<int>(std::clamp(httpStatus, 0L, 999L));
    if (!problem.empty()) {
        Finish(*transfer.request, status, std::move(problem), {}, {});
        return true;  // finished here; the caller only removes it
    }
    curl_multi_remove_handle(multi, transfer.easy);
    transfer.url = target;
    transfer.reply.clear();
    ++transfer.redirects;
    bool ok = curl_easy_setopt(transfer.easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
    // A 303, and a 301 or 302 after a post, is answered with a GET, as browsers do.
    if (httpStatus == 303 || ((httpStatus == 301 || httpStatus == 302) &&
                              transfer.request->GetMethod() == WebRequest::Method::Post)) {
        ok = ok && curl_easy_setopt(transfer.easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
    }
    // The whole request, every hop, keeps to one time-out.
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                             transfer.started);
    const long long left = settings.totalTimeout.count() - spent.count();
    if (left <= 0) {
        Finish(*transfer.request, status, "timed out while following redirects", {}, {});
        return true;
    }
    ok = ok && curl_easy_setopt(transfer.easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min<long long>(left, LONG_MAX))) ==
                   CURLE_OK;
    if (!ok || curl_multi_add_handle(multi, transfer.easy) != CURLM_OK) {
        Finish(*transfer.request, status, "cannot follow the redirect", {}, {});
    }
    return true;
}

void WebClient::Impl::Remove(Transfer* transfer) {
    curl_multi_remove_handle(multi, transfer->easy);
    auto it = std::find_if(transfers.begin(), transfers.end(),
                           [transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
    if (it != transfers.end()) {
        transfers.erase(it);
    }
}

WebClient::WebClient(WebClientSettings settings) : impl(std::make_unique<Impl>()) {
    impl->settings = Sanitised(settings);
    InitialiseCurlOnce();
    impl->multi = curl_multi_init();
    if (impl->multi == nullptr) {
        Log::Error("WebClient", "cannot start the HTTP client; every request will fail");
    }
}

WebClient::~WebClient() {
    for (const std::unique_ptr<Transfer>& transfer : impl->transfers) {
        curl_multi_remove_handle(impl->multi, transfer->easy);
        Finish(*transfer->request, 0, kAborted, {}, {});
    }
    impl->transfers.clear();
    if (impl->multi != nullptr) {
        curl_multi_cleanup(impl->multi);
    }
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url, const WebHeaders& headers,
                                           std::size_t maxReplyBytes) {
    return Start(WebRequest::Method::Get, WebRequest::Kind::Data, url, {}, headers, maxReplyBytes);
}

std::shared_ptr<WebRequest> WebClient::Post(const std::string& url, std::string_view body,
                                            const WebHeaders& headers) {
    return Start(WebRequest::Method::Post, WebRequest::Kind::Data, url, body, headers, 0);
}

std::shared_ptr<WebRequest> WebClient::GetTexture(const std::string& url, const WebHeaders& headers) {
    return Start(WebRequest::Method::Get, WebRequest::Kind::Texture, url, {}, headers, 0);
}

std::shared_ptr<WebRequest> WebClient::Start(WebRequest::Method method, WebRequest::Kind kind,
                                             const std::string& url, std::string_view body,
                                             const WebHeaders& headers, std::size_t maxReplyBytes) {
    std::shared_ptr<WebRequest> request(new WebRequest(method, kind, url));
    // The address and header values may carry tokens, so the log names the fault, never the text.
    std::string problem;
    if (url.empty()) {
        problem = "no address";
    } else if (HasControlCharacter(url)) {
        problem = "the address holds a control character";
    } else if (std::any_of(headers.begin(), headers.end(), [](const WebHeader& h) {
                   return !IsValidHeaderName(h.name) || HasControlCharacter(h.value);
               })) {
        problem = "a header has an invalid name or a control character";
    } else if (impl->multi == nullptr) {
        problem = "the HTTP client is not available";
    }
    if (!problem.empty()) {
        Log::Warning("WebClient", "request not started: " + problem);
        Finish(*request, 0, std::move(problem), {}, {});
        return request;
    }

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->maxBytes = maxReplyBytes > 0 ? std::min(maxReplyBytes, impl->settings.maxReplyBytes)
                                           : impl->settings.maxReplyBytes;
    transfer->url = url;
    transfer->easy = curl_easy_init();
    std::string error = transfer->easy == nullptr ? std::string("cannot set up the request")
                                                  : impl->Configure(*transfer, method, body, headers);
    if (error.empty() && curl_multi_add_handle(impl->multi, transfer->easy) != CURLM_OK) {
        error = "cannot start the request";
    }
    if (!error.empty()) {
        Log::Warning("WebClient", "request not started: " + error);
        Finish(*request, 0, std::move(error), {}, {});
        return request;
    }
    impl->transfers.push_back(std::move(transfer));
    return request;
}

void WebClient::Poll() {
    if (impl->multi == nullptr || impl->transfers.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(impl->multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(impl->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // The message dies with its handle's removal, so take what it says first.
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        char* context = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &context);
        auto* transfer = reinterpret_cast<Transfer*>(context);
        if (transfer == nullptr) {
            curl_multi_remove_handle(impl->multi, easy);
            continue;
        }
        if (impl->FollowRedirect(*transfer, code)) {
            if (transfer->request->IsDone()) {
                impl->Remove(transfer);
            }
            continue;
        }
        impl->Complete(*transfer, code);
        impl->Remove(transfer);
    }

    // Nobody can read the outcome of a request only this client still holds, so its bandwidth is wasted.
    std::vector<Transfer*> abandoned;
    for (const std::unique_ptr<Transfer>& transfer : impl->transfers) {
        if (transfer->request.use_count() == 1) {
            abandoned.push_back(transfer.get());
        }
    }
    for (Transfer* transfer : abandoned) {
        Finish(*transfer->request, 0, kAborted, {}, {});
        impl->Remove(transfer);
    }
}

std::size_t WebClient::RunningCount() const { return impl->transfers.size(); }

const WebClientSettings& WebClient::Settings() const { return impl->settings; }

void WebClient::Finish(WebRequest& request, int status, std::string error, std::vector<std::uint8_t> bytes,
                       Image texture) {
    request.status = status;
    request.error = std::move(error);
    request.bytes = std::move(bytes);
    request.texture = std::move(texture);
    request.done = true;
}

}  // namespace engine
