/*
 * Answers the social requests from fixed data built in the constructor and in the request methods.
 * Most requests go through Respond, which logs and counts the call and queues a closure with a due
 * time; Update later takes the due closures out of the queue and runs them, and they invoke the
 * callbacks copied at the call. GetScores has a branch of its own for one forced code, and
 * GetUtcTime skips the queue. The queue advances only while the component is updated inside a
 * world, whose clock sets the due times.
 */
#include "services/social/EditorVlSocialApiImplementation.h"

#include "engine/platform/Log.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <array>
#include <chrono>

namespace {

constexpr const char* kLog = EditorVlSocialApiImplementation::kLogPrefix;
using U = VlSocialApiUtils;

// Paired by index with kTestScores, so the two arrays must keep the same length and order.
constexpr std::array<const char*, 21> kTestNames{
    "Ana",   "Bruno", "Carla", "Diogo", "Elsa",  "Fabio", "Gina",  "Hugo",  "Ines",  "Joao", "Lara",
    "Mario", "Nuno",  "Olga",  "Paulo", "Rita",  "Sara",  "Tiago", "Vera",  "Xavier", "Zita"};
// Strictly falling, which lets the constructor use index + 1 as the rank; a new score must keep
// that order.
constexpr std::array<std::int64_t, 21> kTestScores{1001, 902, 803, 704, 605, 506, 407, 308, 209, 99, 91,
                                                   82,   73,  64,  55,  46,  37,  28,  19,  10,  1};

// The parameters are in a different order from the struct's members: senderName comes last here
// but before the time in the struct. The content type is fixed to "fuel" and the payload is empty.
U::ReceivedNotification Message(std::string id, const char* sender, std::int64_t sent, const char* senderName) {
    return {std::move(id), sender, senderName, sent, "fuel", "", false};
}

// Puts each form on a line of its own below the head; with no forms the head is returned alone,
// without a trailing line break.
std::string Lines(const std::string& head, const std::vector<std::string>& forms) {
    std::string text = head;
    for (const std::string& form : forms) {
        text += "\n" + form;
    }
    return text;
}

}  // namespace

EditorVlSocialApiImplementation::EditorVlSocialApiImplementation()
    : callbacksHandler(std::make_shared<VlSocialApiCallbacksHandler>()) {
    for (std::size_t i = 0; i < kTestScores.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        // The number is padded to three digits: i = 0 gives TEST-001 and i = 20 gives TEST-021.
        // The subtraction is unsigned, so it holds only while the number has at most three digits.
        testScores.push_back({"TEST-" + std::string(3 - number.size(), '0') + number, kTestNames[i], "PT",
                              kTestScores[i], static_cast<std::int64_t>(i + 1), U::LoginType::Guest, ""});
    }
}

// A null handler is replaced by a new empty one, because Slots dereferences the pointer without a
// check. Requests already queued keep the callbacks they copied earlier.
void EditorVlSocialApiImplementation::SetCallbacksHandler(std::shared_ptr<VlSocialApiCallbacksHandler> handler) {
    callbacksHandler = handler != nullptr ? std::move(handler) : std::make_shared<VlSocialApiCallbacksHandler>();
}

// Due times are set and compared on this one clock. It needs the component to sit on an object in
// a world, so no request may be made before that.
double EditorVlSocialApiImplementation::Now() const { return GetObject().GetWorld().GetTime().ScaledTime(); }

// The choice between answer and error is made here, at the call; changing forcedResponse later
// does not alter what is already queued. callLine is used up before this returns, so a temporary
// string will do for it.
void EditorVlSocialApiImplementation::Respond(const char* callLine, const char* method, std::function<void()> success,
                                              const VlSocialApiCallback<>& fail) {
    engine::Log::Info(kLog, std::string(kLog) + callLine);
    ++requestCount;
    if (forcedResponse != ErrorCode::Ok) {
        const ErrorCode code = forcedResponse;
        // The closure keeps the method pointer itself, not a copy of its text, so callers must
        // pass a string literal. It also holds this, for the failure count and code.
        answers.push_back({Now() + responseDelay, [this, fail, method, code] {
            engine::Log::Warning(kLog, std::string(kLog) + " Response Error - Method: " + method + " - Code: " +
                                           std::string(U::ErrorCodeUtils::ErrorCodeName(code)));
            ++failureCount;
            // The code can be read from lastFailure only while the fail callback runs; it is back
            // to Ok straight after. The failure is counted on delivery, whereas the request was
            // counted at the call.
            lastFailure = code;
            fail.Invoke();
            lastFailure = ErrorCode::Ok;
        }});
        return;
    }
    answers.push_back({Now() + responseDelay, std::move(success)});
}

void EditorVlSocialApiImplementation::Update() {
    // Read once, so that one moment decides for the whole queue. With a delay of 0.25, a call made
    // at 10.0 is answered in the first update at 10.25 or later.
    const double now = Now();
    // In call order; an answer may queue another, which waits its own delay.
    std::vector<Answer> due;
    // Due answers are moved out before any of them runs: a callback may make a new request, and
    // its push_back on answers would invalidate an iterator still walking that vector.
    for (auto it = answers.begin(); it != answers.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = answers.erase(it);
        } else {
            ++it;
        }
    }
    for (const Answer& answer : due) {
        answer.answer();
    }
}

// Gives indices into testScores, in the order the entries are to be delivered, which is not sorted
// by score. The friends flag wins over a given country. For friends and Latest the first index is
// 13, which is TEST-014 with 64 points. GetScores uses the indices unchecked, so each must stay
// within 0 to 20.
std::vector<int> EditorVlSocialApiImplementation::ScoreSelection(bool friends, U::ScoreType type, bool countryGiven) {
    using T = U::ScoreType;
    if (friends) {
        switch (type) {
            case T::Latest: return {13, 8, 9, 10, 19, 4, 5, 6, 14, 17, 18, 7, 11, 12, 20};
            case T::Weekly: return {0, 8, 9, 5, 6, 10, 11, 15, 16, 1, 2, 17, 20, 12, 14, 4};
            case T::Monthly: return {0, 1, 4, 18, 8, 2, 3, 9, 10, 5, 6, 7, 11, 12, 13, 17, 19};
        }
    } else if (countryGiven) {
        switch (type) {
            case T::Latest: return {4, 17, 5, 16, 18, 19, 9, 10, 11, 1, 2, 0, 5, 6, 7, 8, 3, 20};
            case T::Weekly: return {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 15, 16, 6, 7, 8, 9, 17, 18, 19, 20};
            case T::Monthly: return {0, 14, 5, 6, 19, 8, 9, 12, 13, 20, 15, 16, 7, 17, 18, 10, 11, 14};
        }
    } else {
        switch (type) {
            case T::Latest: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
            case T::Weekly: return {3, 4, 5, 17, 18, 0, 1, 6, 13, 14, 15, 16, 2};
            case T::Monthly: return {13, 14, 15, 18, 19, 3, 4, 5, 6, 9, 10, 11, 12, 20};
        }
    }
    return {3, 4, 5, 17, 18, 0, 1, 6, 13, 14, 15, 16, 2};  // any other type: no friends, no country, weekly
}

// The requested type shapes only the log line, where the mask stands in place of the network
// token. The data returned is the same guest account for each type.
void EditorVlSocialApiImplementation::Login(std::string_view, U::LoginType type, std::string_view) {
    const std::string line = type == U::LoginType::Guest
                                 ? std::string(" - Login As Guest")
                                 : " - Login With " + std::string(U::LoginTypeName(type)) + " - token: " +
                                       std::string(U::kTokenMask);
    // Copied now rather than looked up when the answer runs, so a handler set in the meantime does
    // not receive the answer to this request.
    const auto success = Slots().loginSuccessCallback;
    Respond(line.c_str(), "Login", [success] {
        const U::LoginData data{"976B-5B0-414-8AD43E", "Test Guest", "0123456789abcdefghijkl", 1394841600,
                                U::LoginType::Guest};
        engine::Log::Info(kLog, std::string(kLog) + " Login Success - Login Data:\n" + data.ToString());
        success.Invoke(data);
    }, Slots().loginFailCallback);
}

void EditorVlSocialApiImplementation::GetFriends(std::string_view) {
    const auto success = Slots().getFriendsSuccessCallback;
    Respond(" - GetFriends", "GetFriends", [success] {
        // The list is built when the answer is delivered and shared by pointer, so each request
        // gets a fresh list that the receiver may keep.
        auto friends = std::make_shared<U::FriendList>(U::FriendList{
            {"986B-5B0-414-8AD43E", U::LoginType::Facebook, "100000000", "Friend One"},
            {"8B7F-B10-D12-6AB471", U::LoginType::Facebook, "100000001", "Friend Two"}});
        std::vector<std::string> forms;
        for (const auto& f : *friends) {
            forms.push_back(f.ToString());
        }
        engine::Log::Info(kLog, Lines(std::string(kLog) + " - GetFriends Success - friends:", forms));
        success.Invoke(friends);
    }, Slots().getFriendsFailCallback);
}

// Only showFriends, the type and whether a country is given affect the result; the country's value
// is not compared with the entries, which all carry "PT".
void EditorVlSocialApiImplementation::GetScores(std::string_view, bool, bool showFriends, U::ScoreType type,
                                                std::int64_t, std::string_view, std::string_view country) {
    const auto success = Slots().getScoresSuccessCallback;
    // Tested before Respond, which would turn this code into a failure. The branch therefore
    // repeats Respond's log line, count and delay itself, and the receiver gets an empty list, not
    // a null pointer.
    if (forcedResponse == ErrorCode::Undefined) {
        // The one forced code that still succeeds: an empty leaderboard.
        engine::Log::Info(kLog, std::string(kLog) + " - GetScores");
        ++requestCount;
        answers.push_back({Now() + responseDelay, [success] { success.Invoke(std::make_shared<U::ScoreList>()); }});
        return;
    }
    const std::vector<int> picks = ScoreSelection(showFriends, type, !country.empty());
    Respond(" - GetScores", "GetScores", [this, success, picks] {
        auto scores = std::make_shared<U::ScoreList>();
        std::vector<std::string> forms;
        for (const int i : picks) {
            // Entries are copied, so a receiver that changes its list leaves testScores as it was.
            scores->push_back(testScores[static_cast<std::size_t>(i)]);
            forms.push_back(scores->back().ToString());
        }
        engine::Log::Info(kLog, Lines(std::string(kLog) + " - GetScores Success - scores:", forms));
        success.Invoke(scores);
    }, Slots().getScoresFailCallback);
}

void EditorVlSocialApiImplementation::PostScore(std::string_view, std::string_view, std::string_view, std::int64_t,
                                                std::string_view, std::string_view) {
    const auto success = Slots().postScoreSuccessCallback;
    Respond(" - PostScore", "PostScore", [success] {
        engine::Log::Info(kLog, std::string(kLog) + " - PostScore Success");
        success.Invoke();
    }, Slots().postScoreFailCallback);
}

// The log forms are made now, because data is a reference to the caller's vector and may be gone
// when the answer is delivered.
void EditorVlSocialApiImplementation::StoreData(std::string_view, const std::vector<U::DataToStore>& data) {
    std::vector<std::string> forms;
    for (const auto& field : data) {
        forms.push_back(field.ToString());
    }
    const auto success = Slots().storeDataSuccessCallback;
    Respond(" - StoreData", "StoreData", [success, forms] {
        engine::Log::Info(kLog, Lines(std::string(kLog) + " - StoreData Success - data:", forms));
        success.Invoke();
    }, Slots().storeDataFailCallback);
}

void EditorVlSocialApiImplementation::GetData(std::string_view, const std::vector<std::string>&,
                                              std::string_view userId) {
    const auto success = Slots().getDataSuccessCallback;
    // An owned copy: the view may point to text that no longer exists after the delay.
    const std::string id(userId);
    Respond(" - GetData", "GetData", [success, id] {
        auto list = std::make_shared<U::RetrievedDataList>();
        list->push_back({id, {{"games_won", 1, true}, {"nickname", "Tester", true}, {"coins", 100, true}}});
        engine::Log::Info(kLog, std::string(kLog) + " - GetData Success");
        success.Invoke(list);
    }, Slots().getDataFailCallback);
}

void EditorVlSocialApiImplementation::GetData(std::string_view token, const std::vector<std::string>& fields,
                                              const std::vector<std::string>& userIds) {
    const auto success = Slots().getDataSuccessCallback;
    // One record is returned however many ids are asked for, under the first id; an empty list
    // gives a record with an empty id.
    const std::string id = userIds.empty() ? std::string() : userIds.front();
    (void)token;
    (void)fields;
    Respond(" - GetData - userIds list", "GetData", [success, id] {
        auto list = std::make_shared<U::RetrievedDataList>();
        list->push_back({id, {{"games_won", 1, true}, {"nickname", "Tester", true}, {"coins", 100, true}}});
        engine::Log::Info(kLog, std::string(kLog) + " - GetData Success");
        success.Invoke(list);
    }, Slots().getDataFailCallback);
}

void EditorVlSocialApiImplementation::SendNotification(std::string_view, std::string_view, std::string_view,
                                                       std::string_view) {
    const auto success = Slots().sendNotificationSuccessCallback;
    Respond(" - SendNotification", "SendNotification", [success] {
        engine::Log::Info(kLog, std::string(kLog) + " - SendNotification Success");
        success.Invoke();
    }, Slots().sendNotificationFailCallback);
}

void EditorVlSocialApiImplementation::ListNotifications(std::string_view) {
    const auto success = Slots().receiveAllNotificationsSuccessCallback;
    Respond(" - ReceiveAllNotifications", "ReceiveNotifications", [success] {
        auto list = std::make_shared<U::NotificationList>(U::NotificationList{
            Message("asdlkfj", "8B7F-B10-D12-6AB471", 123456789, "Friend Two"),
            Message("kfdssfj", "97BA-B10-D12-6AEF62", 45556789, "Friend Three")});
        engine::Log::Info(kLog, std::string(kLog) + " - ReceiveNotifications Success");
        success.Invoke(list);
    }, Slots().receiveAllNotificationsFailCallback);
}

// The requested id is echoed in a fixed message, so any id is found, including ids that
// ListNotifications never returned.
void EditorVlSocialApiImplementation::ReceiveNotification(std::string_view, std::string_view messageId) {
    const auto success = Slots().receiveSingleNotoficationSuccessCallback;
    const std::string id(messageId);
    Respond(" - ReceiveNotification", "ReceiveNotifications", [success, id] {
        engine::Log::Info(kLog, std::string(kLog) + " - ReceiveNotifications Success");
        success.Invoke(Message(id, "8B7F-B10-D12-6AB471", 123456789, "Friend Two"));
    }, Slots().receiveSingleNotificationFailCallback);
}

// Delivers a message as ReceiveNotification does, but from the other sender. Nothing is removed,
// so deleting the same id again succeeds again.
void EditorVlSocialApiImplementation::DeleteNotification(std::string_view, std::string_view messageId) {
    const auto success = Slots().deleteNotificationSuccessCallback;
    const std::string id(messageId);
    Respond(" - ReceiveNotifications", "ReceiveNotifications", [success, id] {
        engine::Log::Info(kLog, std::string(kLog) + " - ReceiveNotifications Success");
        success.Invoke(Message(id, "97BA-B10-D12-6AEF62", 45556789, "Friend Three"));
    }, Slots().deleteNotificationFailCallback);
}

// The callback runs inside this call, before it returns, so a caller must be ready for the answer
// beforehand. Any forced code other than Ok leads to the fail callback.
void EditorVlSocialApiImplementation::GetUtcTime(std::string_view) {
    ++requestCount;
    if (forcedResponse != ErrorCode::Ok) {
        ++failureCount;
        Slots().getUtcTimeFailCallback.Invoke();
        return;
    }
    // Cut down to whole seconds: 12:00:05.9 is reported as 12:00:05.
    Slots().getUtcTimeSuccessCallback.Invoke(
        std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}
