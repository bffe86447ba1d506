/*
 * Serves the game's protocol under /v1/ and a separate admin interface, each on its own HTTP
 * listener and thread. A protocol request is recorded, run past the forced faults, checked for
 * path and method, parsed, and handed to a Call, which reads the members, asks the store and
 * builds the reply. Handlers refuse by throwing Refusal, which becomes an error body in one place.
 * The admin routes share the fault knobs, the request record and the store with the protocol side.
 * Start opens both listeners or reports failure; Stop must wake held requests before it joins the
 * threads.
 */
#include "SocialServer.h"

#include "AdminGate.h"
#include "ScoreSignature.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <chrono>
#include <map>
#include <stdexcept>

namespace socialserver {

namespace {

using Json = nlohmann::json;
using Reply = nlohmann::ordered_json;

constexpr const char* kJsonType = "application/json";
constexpr const char* kProtocolPrefix = "/v1/";

// A request the protocol refuses: its error word and the reason given in "error_list".
struct Refusal : std::runtime_error {
    // The reason is kept as the exception's what(), beside the word, and both go into the error
    // body.
    Refusal(std::string errorWord, const std::string& reason)
        : std::runtime_error(reason), word(std::move(errorWord)) {}
    std::string word;
};

// Invalid UTF-8, which can come in with an echoed path or a recorded body, is replaced; the
// library's default would throw here. Members keep the order in which they were added, since Reply
// is the ordered JSON type.
std::string Dump(const Reply& reply) {
    // ASCII with \u escapes, no white space: the form the game's reader and writer use.
    return reply.dump(-1, ' ', true, Reply::error_handler_t::replace);
}

// An error carries an empty "data" object, so a reader finds that member in refusals as well as in
// successes.
std::string ErrorBody(const std::string& word, const std::string& reason) {
    Reply reply;
    reply["error"] = word;
    reply["data"] = Reply::object();
    reply["error_list"] = Reply::array({reason});
    return Dump(reply);
}

// The data may be any JSON value: an object, a list, or the bare number that "timestamp" returns.
std::string OkBody(Reply data) {
    Reply reply;
    reply["error"] = "ok";
    reply["data"] = std::move(data);
    return Dump(reply);
}

// The reference points into `body` and is good only as long as that lives. A member that is
// present but null counts as found and is left to the caller's type check.
const Json& Member(const Json& body, const char* name) {
    auto found = body.find(name);
    if (found == body.end()) {
        throw Refusal("bad_request", std::string("missing member ") + name);
    }
    return *found;
}

// Lengths are counted in UTF-8 bytes, not characters, so "é" counts as two. With `allowEmpty` an
// empty text reaches the handler, which then answers with its own error word, not bad_request.
std::string Text(const Json& body, const char* name, std::size_t maxLength, bool allowEmpty = false) {
    const Json& value = Member(body, name);
    if (!value.is_string()) {
        throw Refusal("bad_request", std::string(name) + " must be a string");
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text.size() > maxLength) {
        throw Refusal("bad_request", std::string(name) + " is too long");
    }
    if (text.empty() && !allowEmpty) {
        throw Refusal("bad_request", std::string(name) + " must not be empty");
    }
    return text;
}

bool Flag(const Json& body, const char* name) {
    const Json& value = Member(body, name);
    if (!value.is_boolean()) {
        throw Refusal("bad_request", std::string(name) + " must be a boolean");
    }
    return value.get<bool>();
}

std::int64_t Integer(const Json& body, const char* name) {
    const Json& value = Member(body, name);
    if (!value.is_number_integer() ||
        (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))) {
        throw Refusal("bad_request", std::string(name) + " must be an integer");
    }
    return value.get<std::int64_t>();
}

std::vector<std::string> TextList(const Json& body, const char* name, std::size_t maxLength) {
    const Json& value = Member(body, name);
    // The length is checked before anything is copied.
    if (!value.is_array() || value.size() > SocialServer::kMaxListLength) {
        throw Refusal("bad_request", std::string(name) + " must be an array of at most " +
                                         std::to_string(SocialServer::kMaxListLength) + " strings");
    }
    std::vector<std::string> list;
    for (const Json& item : value) {
        // Unlike Text, this lets empty strings through.
        if (!item.is_string() || item.get_ref<const std::string&>().size() > maxLength) {
            throw Refusal("bad_request", std::string(name) + " must hold short strings");
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

bool SameText(const std::string& a, const std::string& b) {
    // Both sides go through the keyed hash, so the comparison takes the same time wherever they differ.
    return ScoreSignature::Sign(a, "", 0) == ScoreSignature::Sign(b, "", 0) && a.size() == b.size();
}

// One protocol request being handled: the parsed body, the store and the server's settings.
class Call {
public:
    // Holds references to the store, the options and the body, so a Call must not outlive the
    // request it was made for. The time is fixed here, so token checks and time stamps within one
    // request agree.
    Call(SocialStore& store, const SocialServer::Options& options, std::int64_t now, const Json& body)
        : store_(store), options_(options), now_(now), body_(body) {}

    // These paths must match the POST entries of Methods(). One that is listed there but not here
    // ends in the logic_error, which is no Refusal and so becomes a 500. "timestamp" is absent
    // because HandleProtocol answers it without a Call.
    std::string Handle(const std::string& path) {
        if (path == "user/authenticate") return Authenticate();
        if (path == "user/friends") return Friends();
        if (path == "scores/retrieve") return RetrieveScores();
        if (path == "scores/store") return StoreScore();
        if (path == "data/store") return StoreData();
        if (path == "data/retrieve") return RetrieveData();
        if (path == "mailbox/send") return Send();
        if (path == "mailbox/list") return List();
        if (path == "mailbox/retrieve") return RetrieveMessage();
        throw std::logic_error("unrouted path " + path);
    }

private:
    // Every handler but Authenticate calls this first, so a bad token is reported before a fault
    // in any other member. The identity comes from the token alone, never from a user id in the
    // body.
    SocialStore::User Caller() {
        const std::string token = Text(body_, "token", SocialServer::kMaxIdLength, true);
        auto user = store_.UserOfToken(token, now_);
        if (!user) {
            throw Refusal("invalid_token", "the token is unknown or expired");
        }
        return *user;
    }

    std::string Authenticate() {
        const std::string key = Text(body_, "api_key", 256, true);
        if (!SameText(key, options_.apiKey)) {
            throw Refusal("invalid_key", "the api key is not this game's");
        }
        // The mere presence of either member refuses the log-in, even with a null value.
        if (body_.contains("facebook_token") || body_.contains("googleplus_token")) {
            // No social network is reachable from here to vouch for a network token.
            throw Refusal("invalid_token", "network log-ins are not available on this server");
        }
        // Each successful log-in makes a new user; nothing in the request can name an existing
        // one. The expiry is an absolute time: at 1000 with a lifetime of 60 seconds, it is 1060.
        const SocialStore::Login login = store_.CreateUser("", now_, now_ + options_.tokenLifetimeSeconds);
        Reply data;
        data["user_id"] = login.userId;
        data["name"] = login.name;
        data["token"] = login.token;
        data["expires"] = login.expires;
        return OkBody(std::move(data));
    }

    std::string Friends() {
        const SocialStore::User caller = Caller();
        // Made an array explicitly, since a default value with nothing pushed to it would be
        // written as null, not as an empty list.
        Reply list = Reply::array();
        for (const SocialStore::User& user : store_.OtherUsers(caller.id)) {
            Reply entry;
            entry["user_id"] = user.id;
            entry["name"] = user.name;
            list.push_back(std::move(entry));
        }
        return OkBody(std::move(list));
    }

    // Used for both posting and querying, so a score posted with "current" is found again by a
    // query for "current".
    std::string Country(const std::string& given) const {
        return given == "current" ? options_.country : given;
    }

    std::string RetrieveScores() {
        const SocialStore::User caller = Caller();
        SocialStore::ScoreQuery query;
        query.userId = caller.id;
        query.now = now_;
        query.topScores = Flag(body_, "topscores");
        query.friendsOnly = Flag(body_, "friends");
        query.spread = Integer(body_, "spread");
        // A negative spread is an error, but one above the maximum is quietly lowered to it in the
        // next step.
        if (query.spread < 0) {
            throw Refusal("bad_request", "spread must not be negative");
        }
        query.spread = std::min(query.spread, SocialServer::kMaxSpread);
        const std::string country = Text(body_, "country", SocialServer::kMaxCountryLength, true);
        // "all" is turned into an empty country, which is also what an empty text in the request
        // gives.
        query.country = country == "all" ? std::string() : Country(country);
        query.leaderboard = Text(body_, "leaderboard", SocialServer::kMaxIdLength);
        // All time applies when "type" is absent; no text value selects it.
        query.period = ScorePeriods::Period::AllTime;
        if (body_.contains("type")) {
            const std::string type = Text(body_, "type", 16);
            if (type == "latest") {
                query.period = ScorePeriods::Period::Latest;
            } else if (type == "weekly") {
                query.period = ScorePeriods::Period::Weekly;
            } else if (type == "monthly") {
                query.period = ScorePeriods::Period::Monthly;
            } else {
                throw Refusal("bad_request", "type must be latest, weekly or monthly");
            }
        }
        Reply list = Reply::array();
        for (const SocialStore::ScoreEntry& score : store_.Scores(query)) {
            Reply entry;
            entry["user_id"] = score.userId;
            entry["name"] = score.name;
            entry["country"] = score.country;
            entry["score"] = score.score;
            entry["rank"] = score.rank;
            list.push_back(std::move(entry));
        }
        return OkBody(std::move(list));
    }

    std::string StoreScore() {
        const SocialStore::User caller = Caller();
        const std::int64_t score = Integer(body_, "score");
        const std::string bacon = Text(body_, "bacon", 64, true);
        const std::string leaderboard = Text(body_, "leaderboard", SocialServer::kMaxIdLength);
        const std::string country = Text(body_, "country", SocialServer::kMaxCountryLength, true);
        // The signature is checked against the id behind the token, so one made for another user's
        // score does not match. All members are read before this, so a malformed request gets
        // bad_request, not bad_bacon, and nothing is stored in either case.
        if (!ScoreSignature::Matches(options_.hmacKey, caller.id, score, bacon)) {
            throw Refusal("bad_bacon", "the score's signature does not match");
        }
        store_.PostScore(caller.id, leaderboard, score, Country(country), now_);
        return OkBody(Reply::object());
    }

    std::string StoreData() {
        const SocialStore::User caller = Caller();
        const Json& fields = Member(body_, "fields");
        // One request may carry as many fields as a user may hold in total; StoreFields gets the
        // same limit for the stored fields.
        if (!fields.is_array() || fields.size() > SocialServer::kMaxFieldsPerUser) {
            throw Refusal("bad_request", "fields must be an array of at most " +
                                             std::to_string(SocialServer::kMaxFieldsPerUser) + " objects");
        }
        std::vector<SocialStore::Field> list;
        for (const Json& field : fields) {
            if (!field.is_object()) {
                throw Refusal("bad_request", "each field must be an object");
            }
            SocialStore::Field entry;
            entry.name = Text(field, "name", SocialServer::kMaxNameLength);
            auto value = field.find("value");
            entry.valueJson = value == field.end() ? "null" : value->dump(-1, ' ', true);
            if (entry.valueJson.size() > SocialServer::kMaxValueBytes) {
                throw Refusal("bad_request", "the value of " + entry.name + " is too large");
            }
            entry.isPublic = Flag(field, "public");
            list.push_back(std::move(entry));
        }
        // Reached only when every field has passed its checks, so one bad field keeps the whole
        // request from the store.
        if (!store_.StoreFields(caller.id, list, SocialServer::kMaxFieldsPerUser)) {
            throw Refusal("max_quota_exceeded", "a user holds at most " +
                                                    std::to_string(SocialServer::kMaxFieldsPerUser) + " fields");
        }
        return OkBody(Reply::object());
    }

    std::string RetrieveData() {
        const SocialStore::User caller = Caller();
        std::vector<std::string> names;
        if (body_.contains("fields")) {
            names = TextList(body_, "fields", SocialServer::kMaxNameLength);
        }
        // Without a user member the caller's own fields are asked for. When both members are sent,
        // "user_ids" wins and "user_id" is not looked at.
        std::vector<std::string> users{caller.id};
        if (body_.contains("user_ids")) {
            users = TextList(body_, "user_ids", SocialServer::kMaxIdLength);
        } else if (body_.contains("user_id")) {
            users = {Text(body_, "user_id", SocialServer::kMaxIdLength)};
        }
        Reply list = Reply::array();
        for (const SocialStore::UserFields& user : store_.Fields(caller.id, users, names)) {
            Reply fields = Reply::array();
            for (const auto& [name, value] : user.fields) {
                Reply field;
                field["name"] = name;
                // Turns the stored text back into a value, so a stored [1,2] reaches the client as
                // a list and not as a string.
                field["value"] = Reply::parse(value, nullptr, false);
                fields.push_back(std::move(field));
            }
            Reply entry;
            entry["user_id"] = user.userId;
            entry["data"] = std::move(fields);
            list.push_back(std::move(entry));
        }
        return OkBody(std::move(list));
    }

    std::string Send() {
        const SocialStore::User caller = Caller();
        const std::string recipient = Text(body_, "recipient_id", SocialServer::kMaxIdLength);
        const std::string contentType = Text(body_, "content_type", SocialServer::kMaxNameLength);
        const std::string payload = Text(body_, "payload", SocialServer::kMaxPayloadBytes, true);
        // Both failures leave by throwing, so only a sent message reaches the OK reply below.
        switch (store_.SendMessage(caller.id, recipient, contentType, payload, now_,
                                   SocialServer::kMaxMessagesPerMailbox)) {
            case SocialStore::SendResult::NoRecipient:
                throw Refusal("bad_request", "no user has that recipient_id");
            case SocialStore::SendResult::MailboxFull:
                throw Refusal("max_quota_exceeded", "the recipient's mailbox is full");
            case SocialStore::SendResult::Sent:
                break;
        }
        return OkBody(Reply::object());
    }

    // Shared by List and RetrieveMessage so that their entries look alike. The list leaves the
    // payload out; a client fetches it by message id.
    static Reply MessageEntry(const SocialStore::Message& message, bool withPayload) {
        Reply entry;
        entry["message_id"] = message.id;
        entry["sender_id"] = message.senderId;
        entry["sender_name"] = message.senderName;
        entry["send_time"] = message.sent;
        entry["content_type"] = message.contentType;
        if (withPayload) {
            entry["payload"] = message.payload;
        }
        return entry;
    }

    std::string List() {
        const SocialStore::User caller = Caller();
        Reply list = Reply::array();
        for (const SocialStore::Message& message : store_.ListMessages(caller.id)) {
            list.push_back(MessageEntry(message, false));
        }
        return OkBody(std::move(list));
    }

    std::string RetrieveMessage() {
        const SocialStore::User caller = Caller();
        const std::string id = Text(body_, "message_id", SocialServer::kMaxIdLength);
        const bool retain = Flag(body_, "retain");
        // The caller's id goes along with the message id, and an empty result is reported in the
        // same words whatever its cause.
        auto message = store_.TakeMessage(caller.id, id, retain);
        if (!message) {
            throw Refusal("message_not_found", "no message of this user has that message_id");
        }
        return OkBody(MessageEntry(*message, true));
    }

    SocialStore& store_;
    const SocialServer::Options& options_;
    std::int64_t now_;
    const Json& body_;
};

// The protocol's paths and the one method each takes.
const std::map<std::string, std::string>& Methods() {
    // Built once, on first use, and only read afterwards, so the worker threads can share it
    // without a lock.
    static const std::map<std::string, std::string> methods{
        {"user/authenticate", "POST"}, {"user/friends", "POST"},  {"scores/retrieve", "POST"},
        {"scores/store", "POST"},      {"data/store", "POST"},    {"data/retrieve", "POST"},
        {"mailbox/send", "POST"},      {"mailbox/list", "POST"},  {"mailbox/retrieve", "POST"},
        {"timestamp", "GET"}};
    return methods;
}

void ConfigureListener(httplib::Server& server, std::size_t workers) {
    // A kept-alive connection holds its worker until it closes, so there are as many workers as clients
    // the server is meant to hold at once.
    server.new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
    // A larger body is answered with status 413, which the error handler below puts into words.
    server.set_payload_max_length(SocialServer::kMaxBodyBytes);
    // Replies are small: waiting to fill a segment only adds the peer's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // A client can send up to this many requests over one connection before it has to open a new
    // one.
    server.set_keep_alive_max_count(10000);
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for every status of 400 and above, including those set by our own
        // handlers. Without this test the 404 for an unknown path would lose its message to the
        // general one.
        if (!res.body.empty()) {
            return;
        }
        const std::string reason = res.status == 413 ? "the body is larger than " +
                                                           std::to_string(SocialServer::kMaxBodyBytes) + " bytes"
                                                     : "HTTP status " + std::to_string(res.status);
        res.set_content(ErrorBody("bad_request", reason), kJsonType);
    });
    // Catches whatever a handler lets escape other than a Refusal, such as a failure in the store.
    // The client learns nothing of the cause.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(ErrorBody("bad_request", "the server could not handle the request"), kJsonType);
    });
}

}  // namespace

SocialServer::SocialServer(SocialStore& store, Options options) : store_(store), options_(std::move(options)) {}

// Destroying a std::thread that is still joinable ends the process, so the threads are joined
// first.
SocialServer::~SocialServer() { Stop(); }

// A clock in the options replaces the system clock for token lifetimes, score times and the
// "timestamp" reply alike. Either way the result is taken as Unix seconds.
std::int64_t SocialServer::Now() const {
    if (options_.clock) {
        return options_.clock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Handlers and limits are set before binding, so the first connection already meets the full
// routing. Port 0 asks for any free port, and the one obtained is kept in port_ or adminPort_.
bool SocialServer::Start(const std::string& bindAddress, int port, int adminPort) {
    server_ = std::make_unique<httplib::Server>();
    admin_ = std::make_unique<httplib::Server>();
    ConfigureListener(*server_, kProtocolWorkers);
    ConfigureListener(*admin_, 4);
    Route(*server_);
    RouteAdmin(*admin_);
    // The library listens with a backlog of 5, which drops connections when many clients start together:
    // the socket is kept so that listen() can widen it once bound.
    int protocolSocket = -1;
    // This replaces the library's own socket options, so address reuse has to be set here for a
    // restart to bind while old connections linger. The captured local is written during the bind
    // call below, while Start is still running.
    server_->set_socket_options([&protocolSocket](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        protocolSocket = sock;
    });
    // The result is the real port, or -1 when binding failed.
    port_ = port == 0 ? server_->bind_to_any_port(bindAddress) : (server_->bind_to_port(bindAddress, port) ? port : -1);
    if (port_ > 0 && protocolSocket >= 0) {
        ::listen(protocolSocket, kListenBacklog);
    }
    // The admin listener never leaves the machine, whatever the protocol listener is bound to.
    adminPort_ = adminPort == 0 ? admin_->bind_to_any_port("127.0.0.1")
                                : (admin_->bind_to_port("127.0.0.1", adminPort) ? adminPort : -1);
    // One listener without the other is no use, so a failure of either discards both.
    if (port_ <= 0 || adminPort_ <= 0) {
        server_.reset();
        admin_.reset();
        return false;
    }
    // Cleared before the threads start: left over from an earlier Stop, it would release every
    // held request at once.
    stopping_ = false;
    // listen_after_bind blocks until the server is stopped, hence a thread for each listener.
    serverThread_ = std::thread([this] { server_->listen_after_bind(); });
    adminThread_ = std::thread([this] { admin_->listen_after_bind(); });
    return true;
}

// Can be called twice, or without a successful Start: each step first checks that there is
// something to stop or join.
void SocialServer::Stop() {
    {
        // Although the flag is atomic, it is set under the mutex. Otherwise a request could test
        // it, find it false, and miss the notification just before it begins to wait.
        std::lock_guard lock(holdMutex_);
        stopping_ = true;
    }
    // Must come before the joins. The library waits for its workers on shutdown, and one held by a
    // never-answer knob would keep the join waiting forever.
    holdRelease_.notify_all();
    if (server_) {
        server_->stop();
    }
    if (admin_) {
        admin_->stop();
    }
    if (serverThread_.joinable()) {
        serverThread_.join();
    }
    if (adminThread_.joinable()) {
        adminThread_.join();
    }
}

// All verbs go to the same handler, so a wrong one is still recorded and gets the protocol's own
// 405 body instead of the library's plain 404.
void SocialServer::Route(httplib::Server& server) {
    const std::string pattern = std::string(kProtocolPrefix) + "(.*)";
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { HandleProtocol(req, res); };
    server.Get(pattern, handler);
    server.Post(pattern, handler);
    server.Put(pattern, handler);
    server.Patch(pattern, handler);
    server.Delete(pattern, handler);
    server.Options(pattern, handler);
}

// Returns true when the response is complete and normal handling must be skipped. False means go
// on, possibly with a forced status already left in `res`.
bool SocialServer::ApplyKnob(const std::string& path, httplib::Response& res) {
    const auto knob = knobs_.For(path);
    if (!knob) {
        return false;
    }
    // Waits on a condition variable rather than sleeping, so that Stop can cut the wait short. The
    // wait gives up the mutex, so several requests can be held at once.
    if (knob->delayMs > 0 || knob->neverAnswer) {
        std::unique_lock lock(holdMutex_);
        auto released = [this] { return stopping_.load(); };
        if (knob->neverAnswer) {
            holdRelease_.wait(lock, released);
        } else {
            // After the delay the other knobs still apply; with a delay alone, the request then
            // gets its normal answer.
            holdRelease_.wait_for(lock, std::chrono::milliseconds(knob->delayMs), released);
        }
    }
    // A never-answered request gets here only once Stop has released it, and then ends like a
    // dropped connection.
    if (knob->neverAnswer || knob->dropConnection) {
        // A promised body that never comes: the connection closes after the status line and headers.
        res.set_content_provider(
            64, kJsonType, [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return true;
    }
    if (knob->body) {
        // Sent as it stands, so it need not be valid JSON, and it takes precedence over a forced
        // error word.
        res.set_content(*knob->body, kJsonType);
    } else if (!knob->error.empty()) {
        res.set_content(ErrorBody(knob->error, "forced by the admin interface"), kJsonType);
    } else if (knob->status == 0) {
        return false;
    }
    if (knob->status != 0) {
        res.status = knob->status;
    }
    // With only a status forced this is false: the request is really carried out, and its normal
    // body goes out under that status.
    return knob->body.has_value() || !knob->error.empty();
}

// Refusals inside the protocol travel with HTTP status 200 and are told by the "error" member;
// only an unknown path and a wrong verb get a 404 or 405.
void SocialServer::HandleProtocol(const httplib::Request& req, httplib::Response& res) {
    // "/v1/scores/store" becomes "scores/store", the form used by Methods() and the record. Fault
    // knobs must be set under this form as well.
    const std::string path = req.path.substr(std::string_view(kProtocolPrefix).size());
    // Recorded before the knobs act, so a request that is held or dropped still shows in the
    // record.
    record_.Add({req.method, path, req.body});
    const bool replied = ApplyKnob(path, res);
    if (replied) {
        return;
    }
    // Read before any answer is written, while it can hold only what ApplyKnob left there.
    const int forcedStatus = res.status;
    auto finish = [&](int status, std::string body) {
        // A forced 503 thus replaces the 200, 404 or 405 that the handler chose, while the body
        // stays the handler's.
        res.status = forcedStatus > 0 && forcedStatus != 200 ? forcedStatus : status;
        res.set_content(std::move(body), kJsonType);
    };
    const auto method = Methods().find(path);
    if (method == Methods().end()) {
        finish(404, ErrorBody("bad_request", "no such method: " + path));
        return;
    }
    // The library passes HEAD requests to the GET handlers, so HEAD is accepted wherever GET is.
    if (req.method != method->second && !(req.method == "HEAD" && method->second == "GET")) {
        finish(405, ErrorBody("bad_request", path + " takes " + method->second));
        return;
    }
    // Answered before the body is parsed, as a GET brings none; no token is asked for.
    if (path == "timestamp") {
        finish(200, OkBody(Now()));
        return;
    }
    // With exceptions turned off, bad or empty input gives a discarded value instead of a throw.
    // Lists and plain values are refused as well, because the handlers look members up by name.
    const Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        finish(200, ErrorBody("bad_request", "the body is not a JSON object"));
        return;
    }
    try {
        Call call(store_, options_, Now(), body);
        finish(200, call.Handle(path));
    } catch (const Refusal& refusal) {
        // Only refusals are caught; other exceptions go on to the listener's exception handler and
        // become a 500.
        finish(200, ErrorBody(refusal.word, refusal.what()));
    }
}

void SocialServer::RouteAdmin(httplib::Server& server) {
    // Runs before every admin route, so a route added below is covered without a check of its own.
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        // Tested apart from the token so that a caller from another machine gets its own reason.
        if (!AdminGate::IsLoopback(req.remote_addr)) {
            res.status = 403;
            res.set_content(ErrorBody("forbidden", "the admin interface answers only this machine"), kJsonType);
            return httplib::Server::HandlerResponse::Handled;
        }
        if (!AdminGate::Allows(req.remote_addr, req.get_header_value("X-Admin-Token"), options_.adminToken)) {
            res.status = 403;
            res.set_content(ErrorBody("forbidden", "the admin token is missing or wrong"), kJsonType);
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The knob is built in full and set only at the end, so a request with one bad member leaves
    // the knobs as they were. Absent members keep the knob's defaults.
    server.Post("/admin/faults", [this](const httplib::Request& req, httplib::Response& res) {
        const Json body = Json::parse(req.body, nullptr, false);
        try {
            if (body.is_discarded() || !body.is_object()) {
                throw Refusal("bad_request", "the body is not a JSON object");
            }
            FaultKnobs::Knob knob;
            const std::string path = Text(body, "path", kMaxIdLength);
            if (body.contains("delay_ms")) {
                const std::int64_t delay = Integer(body, "delay_ms");
                // The limit is ten minutes.
                if (delay < 0 || delay > 600000) {
                    throw Refusal("bad_request", "delay_ms must be from 0 to 600000");
                }
                knob.delayMs = static_cast<int>(delay);
            }
            if (body.contains("never_answer")) knob.neverAnswer = Flag(body, "never_answer");
            if (body.contains("drop_connection")) knob.dropConnection = Flag(body, "drop_connection");
            if (body.contains("status")) {
                const std::int64_t status = Integer(body, "status");
                // The range also keeps out 0, which in a knob means that no status is forced.
                if (status < 100 || status > 599) {
                    throw Refusal("bad_request", "status must be from 100 to 599");
                }
                knob.status = static_cast<int>(status);
            }
            // An empty text is allowed and still counts as a forced body, unlike leaving the
            // member out.
            if (body.contains("body")) knob.body = Text(body, "body", kMaxBodyBytes, true);
            if (body.contains("error")) knob.error = Text(body, "error", kMaxNameLength);
            // The path is not checked against Methods(), so even an unknown one can be given a
            // fault: ApplyKnob runs before the path is looked up.
            knobs_.Set(path, knob);
            res.set_content(OkBody(Reply::object()), kJsonType);
        } catch (const Refusal& refusal) {
            res.set_content(ErrorBody(refusal.word, refusal.what()), kJsonType);
        }
    });
    server.Post("/admin/faults/clear", [this](const httplib::Request&, httplib::Response& res) {
        knobs_.Clear();
        res.set_content(OkBody(Reply::object()), kJsonType);
    });
    // Lists protocol requests only, since the admin routes do not record themselves. Each body is
    // returned as a string, exactly one text per request, even when it was not valid JSON.
    server.Get("/admin/requests", [this](const httplib::Request&, httplib::Response& res) {
        Reply list = Reply::array();
        for (const RequestRecord::Entry& entry : record_.Entries()) {
            Reply item;
            item["method"] = entry.method;
            item["path"] = entry.path;
            item["body"] = entry.body;
            list.push_back(std::move(item));
        }
        Reply data;
        data["requests"] = std::move(list);
        data["dropped"] = record_.Dropped();
        res.set_content(OkBody(std::move(data)), kJsonType);
    });
    server.Post("/admin/requests/clear", [this](const httplib::Request&, httplib::Response& res) {
        record_.Clear();
        res.set_content(OkBody(Reply::object()), kJsonType);
    });
    server.Post("/admin/test-pair", [this](const httplib::Request&, httplib::Response& res) {
        // Two fresh users; every user is every other user's friend, so the two are friends at once.
        const std::int64_t now = Now();
        Reply users = Reply::array();
        for (const char* name : {"Tester One", "Tester Two"}) {
            // Both users are made with the same time, so their tokens expire together. The tokens
            // in the reply work on the protocol listener at once, as both sides use one store.
            const SocialStore::Login login = store_.CreateUser(name, now, now + options_.tokenLifetimeSeconds);
            Reply user;
            user["user_id"] = login.userId;
            user["name"] = login.name;
            user["token"] = login.token;
            user["expires"] = login.expires;
            users.push_back(std::move(user));
        }
        res.set_content(OkBody(std::move(users)), kJsonType);
    });
}

}  // namespace socialserver
