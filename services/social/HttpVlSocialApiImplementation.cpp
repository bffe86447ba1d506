/*
 * Sends each social operation as a web request with a JSON body, or as a plain GET, and turns the
 * reply into typed data for the callbacks. An operation builds its payload, copies its callbacks
 * and passes a reader to CallServerMethod, which puts the request in pending. Update polls the
 * client and, from the next frame on, gives finished requests to Handle, which checks transport,
 * status and error word before the reader sees the data. SetBaseAddress must have accepted an
 * address before a call, or that call fails later through the same path.
 */
#include "services/social/HttpVlSocialApiImplementation.h"

#include "services/social/VlSocialApiJson.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/web/WebAddress.h"

// Has to stand before the includes: md5.h tests it while it is being read, and it makes MD5
// available in the CryptoPP::Weak namespace that Bacon uses.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hex.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using U = VlSocialApiUtils;

constexpr const char* kLog = "HttpVlSocialApiImplementation";
// How much of the back end's explanation goes to one log line.
constexpr std::size_t kMaxErrorListEntries = 8;
// Counted in bytes and applied to each piece of text separately, not to the finished log line.
constexpr std::size_t kMaxLoggedText = 200;

// A value outside the three enumerators gives null, and GetScores then leaves the type member out
// of its payload.
const char* ScoreTypeWord(U::ScoreType type) {
    switch (type) {
        case U::ScoreType::Latest: return "latest";
        case U::ScoreType::Weekly: return "weekly";
        case U::ScoreType::Monthly: return "monthly";
    }
    return nullptr;
}

// The network a friend or a score entry is known through; none when an id member is there but not text.
struct Network {
    U::LoginType type = U::LoginType::Guest;
    std::string id;
};

// Facebook is looked up first, so an entry with both ids counts as Facebook and its Google id is
// not even checked. An entry with neither is a Guest with an empty id. An id member that is null
// or a number gives nullopt, and the readers then reject the whole reply.
std::optional<Network> NetworkOf(const Json& entry) {
    for (const auto& [member, type] : {std::pair{"facebook_id", U::LoginType::Facebook},
                                       std::pair{"googleplus_id", U::LoginType::Google}}) {
        if (const auto it = entry.find(member); it != entry.end()) {
            if (!it->is_string()) {
                return std::nullopt;
            }
            return Network{type, it->get<std::string>()};
        }
    }
    return Network{};
}

// Missing or non-array data reads as an empty list, so the list operations succeed with no entries
// instead of failing. The empty value is static because a reference to it is returned.
const Json& ArrayOrEmpty(const Json& data) {
    static const Json kEmpty = Json::array();
    return data.is_array() ? data : kEmpty;
}

// What an empty object means is up to the reader: Login fails on it for want of its members, while
// the two single-message operations report that there is no message.
const Json& ObjectOrEmpty(const Json& data) {
    static const Json kEmpty = Json::object();
    return data.is_object() ? data : kEmpty;
}

// Each member is required, and one that is absent or of the wrong kind voids the message. Without
// withPayload an empty text takes the payload's place, so list entries pass even when they carry
// none.
std::optional<U::ReceivedNotification> MessageOf(const Json& entry, bool withPayload) {
    const auto id = VlSocialApiJson::Text(entry, "message_id");
    const auto sender = VlSocialApiJson::Text(entry, "sender_id");
    const auto senderName = VlSocialApiJson::Text(entry, "sender_name");
    const auto sent = VlSocialApiJson::Integer(entry, "send_time");
    const auto contentType = VlSocialApiJson::Text(entry, "content_type");
    const auto payload = withPayload ? VlSocialApiJson::Text(entry, "payload") : std::optional<std::string>("");
    if (!id || !sender || !senderName || !sent || !contentType || !payload) {
        return std::nullopt;
    }
    return U::ReceivedNotification{*id, *sender, *senderName, *sent, *contentType, *payload, false};
}

// A text of 200 bytes stays whole; one of 201 is cut to 200 and gets three dots, 203 in all.
std::string Capped(std::string text) {
    if (text.size() > kMaxLoggedText) {
        text.resize(kMaxLoggedText);
        text += "...";
    }
    return text;
}

}  // namespace

HttpVlSocialApiImplementation::HttpVlSocialApiImplementation()
    : callbacksHandler(std::make_shared<VlSocialApiCallbacksHandler>()) {
    // This also creates the client, so Update and CallServerMethod can use it without a null
    // check.
    SetTransportTimeout(kTransportTimeout);
}

HttpVlSocialApiImplementation::~HttpVlSocialApiImplementation() = default;

void HttpVlSocialApiImplementation::SetBaseAddress(std::string_view address) {
    // Cleared first, so a refused address leaves none set, not the previous one. Later calls are
    // then queued without being sent, and fail in Handle.
    url.clear();
    std::string normal;
    if (const std::string problem = engine::WebAddress::Normalise(address, normal); !problem.empty() || normal.empty()) {
        engine::Log::Warning(kLog, problem.empty() ? std::string("no social back end is set; nothing is sent")
                                                   : "the social back end's address is refused: " + problem);
        return;
    }
    // Tokens and keys travel in the bodies: in the clear only to this machine itself.
    if (normal.starts_with("http://")) {
        const std::string_view rest = std::string_view(normal).substr(7);
        std::string_view host = rest.substr(0, rest.find('/'));
        // An IPv6 address has colons of its own, so the cut is made after the closing bracket:
        // [::1]:8080 gives [::1].
        if (host.starts_with('[')) {
            host = host.substr(0, host.find(']') + 1);
        } else {
            host = host.substr(0, host.find(':'));
        }
        if (!engine::WebAddress::IsLocalHost(host)) {
            engine::Log::Warning(kLog, "the social back end's address is refused: plain http only to this machine; "
                                       "use https");
            return;
        }
    }
    while (normal.ends_with('/')) {
        normal.pop_back();
    }
    url = normal + "/v1/";
}

// The settings are fixed when a client is made, so a new time-out means a new client. Connecting
// may take no longer than the whole request: a shorter total lowers the connect limit too, a
// longer one leaves it at its default.
void HttpVlSocialApiImplementation::SetTransportTimeout(std::chrono::milliseconds timeout) {
    transportTimeout = timeout;
    engine::WebClientSettings settings;
    settings.totalTimeout = timeout;
    settings.connectTimeout = std::min(settings.connectTimeout, timeout);
    // 4194304 bytes, which bounds the memory a single reply can take.
    settings.maxReplyBytes = 4u * 1024u * 1024u;
    // Requests in flight finish on the old client, which lives while they are held.
    auto next = std::make_unique<engine::WebClient>(settings);
    if (client != nullptr && client->RunningCount() > 0) {
        engine::Log::Debug(kLog, "the transport time-out changed while requests are in flight; they end");
    }
    client = std::move(next);
}

// Null is replaced by an empty handler, since Slots dereferences the pointer unchecked. Requests
// already pending hold copies of their callbacks, so the new handler serves only later calls.
void HttpVlSocialApiImplementation::SetCallbacksHandler(std::shared_ptr<VlSocialApiCallbacksHandler> handler) {
    callbacksHandler = handler != nullptr ? std::move(handler) : std::make_shared<VlSocialApiCallbacksHandler>();
}

VlSocialApiCallbacksHandler& HttpVlSocialApiImplementation::Slots() { return *callbacksHandler; }

std::int64_t HttpVlSocialApiImplementation::FrameNow() const {
    return GetObject().GetWorld().GetTime().FrameCount();
}

void HttpVlSocialApiImplementation::StopAnyWWWRequest() {
    // Dropping the requests cancels their transfers at the client's next poll; none reports anything.
    pending.clear();
}

// Computes an HMAC-MD5 over the user id, a colon and the decimal score, keyed with the bytes of
// hmacKey, and returns 32 lowercase hex digits. User u1 with 250 points signs the text u1:250. A
// change to the separator or to the letter case changes the value sent to the back end.
std::string HttpVlSocialApiImplementation::Bacon(std::string_view hmacKey, std::string_view userId,
                                                 std::int64_t score) {
    const std::string message = std::string(userId) + ":" + std::to_string(score);
    CryptoPP::HMAC<CryptoPP::Weak::MD5> hmac(reinterpret_cast<const CryptoPP::byte*>(hmacKey.data()), hmacKey.size());
    std::string digest;
    // The true argument pumps the whole message through during construction, so digest is complete
    // on the next line. Each stage made with new is owned and deleted by the one it is attached
    // to; the false asks for lowercase hex.
    CryptoPP::StringSource source(message, true,
                                  new CryptoPP::HashFilter(hmac, new CryptoPP::HexEncoder(new CryptoPP::StringSink(digest),
                                                                                          false)));
    return digest;
}

// A null payload makes it a GET, anything else a POST with the JSON text as body. The callbacks
// are never run from here, not even when no address is set: the entry is queued with a null
// request, and the failure arrives through Update.
void HttpVlSocialApiImplementation::CallServerMethod(std::string_view path, const OrderedJson* payload, Reader read,
                                                     const VlSocialApiCallback<>& fail) {
    Pending request;
    request.path = std::string(path);
    // The text stays with the entry after sending, because Handle quotes it in the log when the
    // back end reports an error.
    request.payload = payload != nullptr ? VlSocialApiJson::Write(*payload) : std::string();
    request.sentFrame = FrameNow();
    request.read = std::move(read);
    request.fail = fail;
    ++requestCount;
    if (!url.empty()) {
        const std::string address = url + request.path;
        request.request = payload != nullptr ? client->Post(address, request.payload) : client->Get(address);
    }
    pending.push_back(std::move(request));
}

void HttpVlSocialApiImplementation::Update() {
    // Comes before the test for an empty list, so the client is polled even when nothing is
    // pending, for instance after StopAnyWWWRequest has dropped its requests.
    client->Poll();
    if (pending.empty()) {
        return;
    }
    const std::int64_t frame = FrameNow();
    // Handled ones leave the list before their callbacks run: a callback may send or stop requests.
    std::vector<Pending> ready;
    for (auto it = pending.begin(); it != pending.end();) {
        // A null request, queued for want of an address, counts as done. The frame test still
        // holds it back: sent in frame 10, it is handled in frame 11 at the earliest, so a caller
        // can finish its own work before a callback runs.
        const bool done = it->request == nullptr || it->request->IsDone();
        if (done && it->sentFrame < frame) {
            ready.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    // Requests that are ready together are handled in the order they were made, but a quick reply
    // may overtake an earlier, slower one from frame to frame.
    for (Pending& request : ready) {
        Handle(request);
    }
}

// Fail callbacks take no argument, so they read the reason from lastFailure, which is valid only
// while they run. The count goes up first, so a callback already sees its own failure included.
void HttpVlSocialApiImplementation::Fail(Pending& request, ErrorCode code) {
    ++failureCount;
    lastFailure = code;
    request.fail.Invoke();
    lastFailure = ErrorCode::Ok;
}

// The checks run from the outside in: no request, transport or status, JSON form, error word,
// data. The first that fails logs a line, calls Fail and returns, so one failure is reported once.
void HttpVlSocialApiImplementation::Handle(Pending& request) {
    if (request.request == nullptr) {
        engine::Log::Warning(kLog, "Response Error: no usable social back end address (" + request.path + ")");
        Fail(request, ErrorCode::Undefined);
        return;
    }
    const engine::WebRequest& reply = *request.request;
    // A transport error has no reply to read, and a status of 400 or more is not searched for an
    // error word; both end as Undefined.
    if (!reply.Error().empty() || reply.Status() >= 400) {
        engine::Log::Warning(kLog, "Response Error: " + Capped(reply.Error().empty() ? "HTTP " + std::to_string(reply.Status())
                                                                                      : reply.Error()));
        Fail(request, ErrorCode::Undefined);
        return;
    }
    // The last argument turns off exceptions, so malformed text gives a discarded value that is
    // tested below.
    const Json body = Json::parse(reply.Text(), nullptr, false);
    const auto word = VlSocialApiJson::Text(body, "error");
    if (body.is_discarded() || !word) {
        engine::Log::Warning(kLog, "ERROR - " + request.path + " - the reply is not a JSON object with an error word");
        Fail(request, ErrorCode::Undefined);
        return;
    }
    // A reply with an accepted HTTP status can still carry an error; the word decides, and its
    // code is the one passed to the fail callback.
    const ErrorCode code = U::ErrorCodeUtils::ErrorStringToErrorCode(*word);
    if (code != ErrorCode::Ok) {
        std::string line = "ERROR - " + request.path + " - error: " + Capped(*word) +
                           "\nPayload: " + Capped(VlSocialApiJson::MaskedPayload(request.payload)) + "\n";
        if (const auto list = body.find("error_list"); list != body.end() && list->is_array()) {
            std::size_t shown = 0;
            for (const Json& entry : *list) {
                // Tested before an entry is added: a list of eight is shown in full, and a ninth
                // entry adds only the dots and ends the loop.
                if (shown == kMaxErrorListEntries) {
                    line += "\n...";
                    break;
                }
                // Entries that are not text are written as JSON, because get<std::string> would
                // throw on them.
                line += (shown > 0 ? "\n" : "") + Capped(entry.is_string() ? entry.get<std::string>() : entry.dump());
                ++shown;
            }
        }
        engine::Log::Warning(kLog, line);
        Fail(request, code);
        return;
    }
    const auto data = body.find("data");
    // Absent data reaches the reader as JSON null. A reader must check everything first and invoke
    // success only just before returning true; if it returned false after a success, the caller
    // would get both callbacks for one request.
    if (!request.read(data != body.end() ? *data : Json())) {
        engine::Log::Warning(kLog, "ERROR - " + request.path +
                                       " - the reply's data lacks a member or has a wrong value; nothing is read");
        Fail(request, ErrorCode::Undefined);
    }
}

// ---- Operations -----------------------------------------------------------------------------------------

void HttpVlSocialApiImplementation::Login(std::string_view apiKey, U::LoginType type, std::string_view networkToken) {
    OrderedJson payload = OrderedJson::object();
    payload["api_key"] = std::string(apiKey);
    if (type == U::LoginType::Facebook) {
        payload["facebook_token"] = std::string(networkToken);
    } else if (type == U::LoginType::Google) {
        payload["googleplus_token"] = std::string(networkToken);
    }
    const auto success = Slots().loginSuccessCallback;
    CallServerMethod(METHOD_LOGIN_USER, &payload, [success, type](const Json& raw) {
        const Json& data = ObjectOrEmpty(raw);
        const auto id = VlSocialApiJson::Text(data, "user_id");
        const auto name = VlSocialApiJson::Text(data, "name");
        const auto token = VlSocialApiJson::Text(data, "token");
        const auto expires = VlSocialApiJson::Integer(data, "expires");
        // The data must be complete: a missing expiry, for example, fails the login and no partial
        // account is delivered.
        if (!id || !name || !token || !expires) {
            return false;
        }
        // The type is the one asked for, captured at the call, and is not read from the reply.
        success.Invoke(U::LoginData{*id, *name, *token, *expires, type});
        return true;
    }, Slots().loginFailCallback);
}

void HttpVlSocialApiImplementation::GetFriends(std::string_view token) {
    OrderedJson payload = {{"token", std::string(token)}};
    const auto success = Slots().getFriendsSuccessCallback;
    CallServerMethod(METHOD_GET_FRIENDS, &payload, [success](const Json& data) {
        auto friends = std::make_shared<U::FriendList>();
        for (const Json& entry : ArrayOrEmpty(data)) {
            const auto id = VlSocialApiJson::Text(entry, "user_id");
            const auto name = VlSocialApiJson::Text(entry, "name");
            const auto network = entry.is_object() ? NetworkOf(entry) : std::nullopt;
            // One bad entry rejects the whole reply, so the receiver never gets a list with
            // entries silently left out.
            if (!id || !name || !network) {
                return false;
            }
            friends->push_back({*id, network->type, network->id, *name});
        }
        success.Invoke(friends);
        return true;
    }, Slots().getFriendsFailCallback);
}

void HttpVlSocialApiImplementation::GetScores(std::string_view token, bool showTopScores, bool showFriends,
                                              U::ScoreType type, std::int64_t spread, std::string_view leaderboard,
                                              std::string_view country) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["topscores"] = showTopScores;
    payload["friends"] = showFriends;
    // Declared in the condition, so the member is written only for a known type.
    if (const char* word = ScoreTypeWord(type)) {
        payload["type"] = word;
    }
    payload["spread"] = spread;
    // An empty country is replaced by the ALL_COUNTRIES value, so the member is always present in
    // the request.
    payload["country"] = country.empty() ? std::string(ALL_COUNTRIES) : std::string(country);
    payload["leaderboard"] = std::string(leaderboard);
    const auto success = Slots().getScoresSuccessCallback;
    CallServerMethod(METHOD_GET_SCORES, &payload, [success](const Json& data) {
        auto scores = std::make_shared<U::ScoreList>();
        for (const Json& entry : ArrayOrEmpty(data)) {
            const auto id = VlSocialApiJson::Text(entry, "user_id");
            const auto name = VlSocialApiJson::Text(entry, "name");
            const auto country = VlSocialApiJson::Text(entry, "country");
            const auto score = VlSocialApiJson::Integer(entry, "score");
            const auto rank = VlSocialApiJson::Integer(entry, "rank");
            const auto network = entry.is_object() ? NetworkOf(entry) : std::nullopt;
            // Score and rank must be readable as integers, and as with friends, one unusable entry
            // fails the whole leaderboard.
            if (!id || !name || !country || !score || !rank || !network) {
                return false;
            }
            scores->push_back({*id, *name, *country, *score, *rank, network->type, network->id});
        }
        success.Invoke(scores);
        return true;
    }, Slots().getScoresFailCallback);
}

void HttpVlSocialApiImplementation::PostScore(std::string_view token, std::string_view hmacKey,
                                              std::string_view userId, std::int64_t score,
                                              std::string_view leaderboard, std::string_view country) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["score"] = score;
    // The user id enters the request only through this digest; it is not a member of the payload.
    // The score signed must be the same number as the one sent above.
    payload["bacon"] = Bacon(hmacKey, userId, score);
    payload["leaderboard"] = std::string(leaderboard);
    payload["country"] = country.empty() ? std::string(country) : std::string(GEOIP_COUNTRY);
    const auto success = Slots().postScoreSuccessCallback;
    // The error word has been checked by the time a reader runs, and this operation needs nothing
    // more from the reply, so its data is ignored.
    CallServerMethod(METHOD_POST_SCORES, &payload, [success](const Json&) {
        success.Invoke();
        return true;
    }, Slots().postScoreFailCallback);
}

void HttpVlSocialApiImplementation::StoreData(std::string_view token, const std::vector<U::DataToStore>& data) {
    // An array keeps the fields in the caller's order. With no data an empty array is still sent.
    OrderedJson fields = OrderedJson::array();
    for (const U::DataToStore& field : data) {
        OrderedJson entry = OrderedJson::object();
        entry["name"] = field.name;
        entry["value"] = OrderedJson(field.value);
        entry["public"] = field.isPublic;
        fields.push_back(std::move(entry));
    }
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["fields"] = std::move(fields);
    const auto success = Slots().storeDataSuccessCallback;
    CallServerMethod(METHOD_STORE_DATA, &payload, [success](const Json&) {
        success.Invoke();
        return true;
    }, Slots().storeDataFailCallback);
}

void HttpVlSocialApiImplementation::GetData(std::string_view token, const std::vector<std::string>& fields,
                                            std::string_view userId) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    // Empty filters are left out, not sent as an empty array or text. The overload below does the
    // same but sends a list as user_ids in place of the single user_id.
    if (!fields.empty()) {
        payload["fields"] = fields;
    }
    if (!userId.empty()) {
        payload["user_id"] = std::string(userId);
    }
    RetrieveData(payload);
}

void HttpVlSocialApiImplementation::GetData(std::string_view token, const std::vector<std::string>& fields,
                                            const std::vector<std::string>& userIds) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    if (!fields.empty()) {
        payload["fields"] = fields;
    }
    if (!userIds.empty()) {
        payload["user_ids"] = userIds;
    }
    RetrieveData(payload);
}

// Shared by both GetData overloads. The callback and the public-field check are copied at the
// call, so a check set while the request is under way affects only later requests.
void HttpVlSocialApiImplementation::RetrieveData(const OrderedJson& payload) {
    const auto success = Slots().getDataSuccessCallback;
    const auto isPublic = publicFieldCheck;
    CallServerMethod(METHOD_RETRIEVE_DATA, &payload, [success, isPublic](const Json& data) {
        auto list = std::make_shared<U::RetrievedDataList>();
        for (const Json& entry : ArrayOrEmpty(data)) {
            if (!entry.is_object()) {
                return false;
            }
            U::RetrievedData user;
            // A user without an id is kept with an empty one, but an id that is not text fails the
            // reply.
            if (const auto it = entry.find("user_id"); it != entry.end()) {
                if (!it->is_string()) {
                    return false;
                }
                user.userId = it->get<std::string>();
            }
            if (const auto it = entry.find("data"); it != entry.end()) {
                // Data that is absent or not an array leaves the user without fields and is no
                // error; a field without a readable name is one.
                for (const Json& field : ArrayOrEmpty(*it)) {
                    const auto name = VlSocialApiJson::Text(field, "name");
                    if (!name) {
                        return false;
                    }
                    // Starts as null and not public, and stays so when the reply has no value or a
                    // null one. The reply's own public member is not read: the flag comes from the
                    // check, or is false when none is set.
                    U::DataToStore read{*name, nullptr, false};
                    if (const auto value = field.find("value"); value != field.end() && !value->is_null()) {
                        read.value = VlSocialApiJson::Normalised(*value);
                        read.isPublic = isPublic ? isPublic(*name) : false;
                    }
                    user.data.push_back(std::move(read));
                }
            }
            list->push_back(std::move(user));
        }
        success.Invoke(list);
        return true;
    }, Slots().getDataFailCallback);
}

void HttpVlSocialApiImplementation::SendNotification(std::string_view token, std::string_view recipientId,
                                                     std::string_view contentType, std::string_view payloadText) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["recipient_id"] = std::string(recipientId);
    payload["content_type"] = std::string(contentType);
    payload["payload"] = std::string(payloadText);
    const auto success = Slots().sendNotificationSuccessCallback;
    CallServerMethod(METHOD_SEND_NOTIFICATION, &payload, [success](const Json&) {
        success.Invoke();
        return true;
    }, Slots().sendNotificationFailCallback);
}

void HttpVlSocialApiImplementation::ListNotifications(std::string_view token) {
    OrderedJson payload = {{"token", std::string(token)}};
    const auto success = Slots().receiveAllNotificationsSuccessCallback;
    CallServerMethod(METHOD_LIST_NOTIFICATIONS, &payload, [success](const Json& data) {
        auto messages = std::make_shared<U::NotificationList>();
        for (const Json& entry : ArrayOrEmpty(data)) {
            // Payloads are not asked for in the list, so these messages have an empty one;
            // ReceiveNotification delivers the text itself.
            auto message = MessageOf(entry, false);
            if (!message) {
                return false;
            }
            messages->push_back(std::move(*message));
        }
        success.Invoke(messages);
        return true;
    }, Slots().receiveAllNotificationsFailCallback);
}

void HttpVlSocialApiImplementation::ReceiveNotification(std::string_view token, std::string_view messageId) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["message_id"] = std::string(messageId);
    // This flag is all that sets the request apart from DeleteNotification, which calls the same
    // server method with false.
    payload["retain"] = true;
    const auto success = Slots().receiveSingleNotoficationSuccessCallback;
    CallServerMethod(METHOD_RETRIEVE_NOTIFICATION, &payload, [success](const Json& raw) {
        const Json& data = ObjectOrEmpty(raw);
        // No data is a valid answer here: the success callback gets nullopt, so its receiver must
        // test for a message. Data with members that do not form a full message is a failure
        // instead.
        if (data.empty()) {
            success.Invoke(std::nullopt);
            return true;
        }
        const auto message = MessageOf(data, true);
        if (!message) {
            return false;
        }
        success.Invoke(message);
        return true;
    }, Slots().receiveSingleNotificationFailCallback);
}

// Fetches the message with retain off, so the success callback receives its content, payload
// included, or nullopt when the reply holds none.
void HttpVlSocialApiImplementation::DeleteNotification(std::string_view token, std::string_view messageId) {
    OrderedJson payload = OrderedJson::object();
    payload["token"] = std::string(token);
    payload["message_id"] = std::string(messageId);
    payload["retain"] = false;
    const auto success = Slots().deleteNotificationSuccessCallback;
    CallServerMethod(METHOD_RETRIEVE_NOTIFICATION, &payload, [success](const Json& raw) {
        const Json& data = ObjectOrEmpty(raw);
        if (data.empty()) {
            success.Invoke(std::nullopt);
            return true;
        }
        const auto message = MessageOf(data, true);
        if (!message) {
            return false;
        }
        success.Invoke(message);
        return true;
    }, Slots().deleteNotificationFailCallback);
}

// Sent as a GET without a token. The data member is itself the number of seconds since 1970, not
// an object: 86400 is read as midnight on 2 January 1970, UTC.
void HttpVlSocialApiImplementation::GetUtcTime(std::string_view /*token*/) {
    const auto success = Slots().getUtcTimeSuccessCallback;
    CallServerMethod(METHOD_GET_UTC_TIME, nullptr, [success](const Json& data) {
        const auto seconds = VlSocialApiJson::AsInteger(data);
        if (!seconds) {
            return false;
        }
        success.Invoke(VlSocialApiCallbacksHandler::UtcTime(std::chrono::seconds(*seconds)));
        return true;
    }, Slots().getUtcTimeFailCallback);
}
