/*
 * Runs the player's social session: log-in, friends, leaderboards, stored fields and
 * notifications. A request goes to the client behind Implementation(), and its outcome returns
 * through the shared callbacks table, whose slots many methods refill just before they send. A
 * log-in is complete only after the level read that follows OnLoginSuccess, which sets isLoggedIn.
 * Longer flows chain slots, picture waits and a level sequence, the last two advanced by Update.
 * Two flags tie the flows together: isWaitingForData gates stored-data reads, and
 * requestsWereAborted makes waiting completions drop out after StopAnyRequest.
 */
#include "services/social/VlSocialApiManager.h"

#include "services/social/HttpVlSocialApiImplementation.h"
#include "services/social/KorvaneFacebookManager.h"
#include "services/social/KorvaneVlSocialApiData.h"

#include "core/TimeManager.h"
#include "data/KorvaneDataLoader.h"
#include "data/PlayerPersistentData.h"
#include "faces/Face.h"
#include "ui/framework/UIManager.h"
#include "ui/framework/UIPopup.h"

#include "engine/platform/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <charconv>
#include <ctime>

#ifndef KORVANE_SOCIAL_API_KEY
#define KORVANE_SOCIAL_API_KEY "korvane-desktop-4f1c9a2e"
#endif
#ifndef KORVANE_SOCIAL_HMAC_KEY
#define KORVANE_SOCIAL_HMAC_KEY "korvane-bacon-7d3e51b8a06c"
#endif

namespace {

constexpr const char* kLog = "VlSocialApiManager";
using U = VlSocialApiUtils;
// The in-race ranking's size when the game data gives none.
constexpr std::int64_t kIngameRanks = 100;

std::string Translated(std::string_view key) {
    const KorvaneDataLoader* loader = KorvaneDataLoader::Instance();
    return loader != nullptr ? loader->GetLocaleString(key) : std::string(key);
}

// A stored value's text form read as a decimal integer, as the game wrote it.
std::optional<std::int32_t> DecimalOf(const nlohmann::json& value) {
    std::string text;
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_integer()) {
        // The dump of an integer is its decimal digits, so numbers and strings share the one
        // parser and its range check below.
        text = value.dump();
    } else {
        return std::nullopt;
    }
    std::int32_t parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be a number that fits 32 bits. "12" gives 12, while "12a", " 12",
    // "3000000000" and an empty text give none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return parsed;
}

// Puts the manager's own handler in the slot and the caller's behind it. The flows count on that
// order: the ranking page's handler, for one, works on lastRequestedScores, which
// OnGetScoresSuccess has to set first.
template <typename Slot, typename Handler, typename Caller>
void Bind(Slot& slot, Handler handler, Caller caller) {
    slot.Set(std::move(handler));
    slot.Add(std::move(caller));
}

}  // namespace

VlSocialApiManager* VlSocialApiManager::Instance() { return static_cast<VlSocialApiManager*>(instance.Get()); }

// Wraps a member function in a closure that holds a handle instead of this. The handle is resolved
// at each call, so an answer that arrives after the manager is gone is dropped instead of reaching
// a dead object.
template <typename... Args>
std::function<void(Args...)> VlSocialApiManager::Guarded(void (VlSocialApiManager::*handler)(Args...)) {
    return [handle = HandleAs<VlSocialApiManager>(), handler](Args... args) {
        if (VlSocialApiManager* manager = handle.Get()) {
            (manager->*handler)(args...);
        }
    };
}

// ---- Creation -------------------------------------------------------------------------------------------

void VlSocialApiManager::Awake() {
    instance = GetHandle();
    faces::Face<faces::IVlSocialApiManager>::Register(this);
    // Keys already set on the component win; the build's definitions only fill the empty ones.
    if (apiKey.empty()) {
        apiKey = KORVANE_SOCIAL_API_KEY;
    }
    if (hmacKey.empty()) {
        hmacKey = KORVANE_SOCIAL_HMAC_KEY;
    }
    // The table has to exist before RegisterCallbacks, which dereferences it at once. Logout does
    // the same, so no log-in may start before this point.
    callbacksHandler = std::make_shared<VlSocialApiCallbacksHandler>();
    RegisterCallbacks();
    // A client that is already in place is kept. The HTTP client is the default, and serverAddress
    // is applied only to that default.
    if (Implementation() == nullptr) {
        auto& client = SetImplementation<HttpVlSocialApiImplementation>();
        if (!serverAddress.empty()) {
            client.SetBaseAddress(serverAddress);
        }
    }
    publicFieldCheck = [handle = HandleAs<VlSocialApiManager>()](std::string_view name) {
        const VlSocialApiManager* manager = handle.Get();
        return manager != nullptr && manager->KRV_CheckPublicFields(name);
    };
    isWaitingForData = false;
    requestsWereAborted = false;
    scoresForIngameAreReady = false;
    lastStoredLevel = 0;
    lastStoredExperience = 0;
}

void VlSocialApiManager::Start() {
    if (loginAsGuestAtStart) {
        LoginAsGuest();
    }
}

void VlSocialApiManager::OnDestroy() {
    faces::Face<faces::IVlSocialApiManager>::Unregister(this);
    // Awake makes the newest manager the instance. An older one destroyed later must leave that
    // handle alone, so it is reset only by its owner.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Gives null both when no object is held and when the held object is no client. That is why
// callers test the result, and a request without a client is simply not sent.
VlSocialApiImplementation* VlSocialApiManager::Implementation() const {
    return dynamic_cast<VlSocialApiImplementation*>(implementation.Get());
}

std::size_t VlSocialApiManager::PendingRequests() const {
    const VlSocialApiImplementation* client = Implementation();
    return client != nullptr ? client->PendingCount() : 0u;
}

// The wiring a fresh manager starts with; later requests replace single slots as they need.
// Storing data and sending a notification need no work on success, so those slots are cleared,
// while their failures go to OnRequestFail so that a refused guest is noticed.
void VlSocialApiManager::RegisterCallbacks() {
    VlSocialApiCallbacksHandler& slots = *callbacksHandler;
    slots.loginSuccessCallback.Set(Guarded(&VlSocialApiManager::OnLoginSuccess));
    slots.loginFailCallback.Set(Guarded(&VlSocialApiManager::OnLoginFail));
    slots.getFriendsSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetFriendsSuccess));
    slots.getFriendsFailCallback.Set(Guarded(&VlSocialApiManager::OnGetFriendsFail));
    slots.getScoresSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetScoresSuccess));
    slots.getScoresFailCallback.Set(Guarded(&VlSocialApiManager::OnGetScoresFail));
    slots.postScoreSuccessCallback.Set(Guarded(&VlSocialApiManager::OnPostScoreSuccess));
    slots.postScoreFailCallback.Set(Guarded(&VlSocialApiManager::OnRequestFail));
    slots.storeDataSuccessCallback.Clear();
    slots.storeDataFailCallback.Set(Guarded(&VlSocialApiManager::OnRequestFail));
    slots.getDataSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetDataSuccess));
    slots.getDataFailCallback.Set(Guarded(&VlSocialApiManager::OnGetDataFail));
    slots.sendNotificationSuccessCallback.Clear();
    slots.sendNotificationFailCallback.Set(Guarded(&VlSocialApiManager::OnRequestFail));
    slots.receiveAllNotificationsSuccessCallback.Set(Guarded(&VlSocialApiManager::OnReceiveAllNotificationsSuccess));
    slots.receiveAllNotificationsFailCallback.Set(Guarded(&VlSocialApiManager::OnReceiveAllNotificationsFail));
    slots.receiveSingleNotoficationSuccessCallback.Set(
        Guarded(&VlSocialApiManager::OnReceiveSingleNotificationSuccess));
    slots.receiveSingleNotificationFailCallback.Set(Guarded(&VlSocialApiManager::OnRequestFail));
    slots.deleteNotificationSuccessCallback.Set(Guarded(&VlSocialApiManager::OnDeleteNotificationSuccess));
    slots.deleteNotificationFailCallback.Set(Guarded(&VlSocialApiManager::OnDeleteNotificationFail));
    slots.getUtcTimeSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetUtcTimeSuccess));
    slots.getUtcTimeFailCallback.Set(Guarded(&VlSocialApiManager::OnGetUctTimeFail));
}

void VlSocialApiManager::EmptyInPlace(auto& list) {
    if (list != nullptr) {
        list->clear();  // a screen holding the same list sees it empty
    }
    // Dropping the pointer alone would leave another holder's copy filled. Where the code calls
    // reset() by itself, such a holder keeps its old entries.
    list.reset();
}

// ---- Log-in ---------------------------------------------------------------------------------------------

void VlSocialApiManager::LoginWithFacebook(std::string_view facebookToken, BoolCallback callback) {
    requestsWereAborted = false;
    Logout();
    // Kept until the log-in is settled: true after the level read succeeds, false after a failed
    // log-in or a failed level read. Logout does not touch it, so it can be stored after that
    // call.
    additionalFacebookLoginCallback = std::move(callback);
    if (VlSocialApiImplementation* client = Implementation()) {
        client->Login(apiKey, U::LoginType::Facebook, facebookToken);
    }
}

void VlSocialApiManager::LoginWithGoogle(std::string_view googleToken) {
    requestsWereAborted = false;
    Logout();
    if (VlSocialApiImplementation* client = Implementation()) {
        client->Login(apiKey, U::LoginType::Google, googleToken);
    }
}

// Takes one of two ways. A saved guest is reused without a log-in request; otherwise the back end
// is asked for a new guest, with an empty network token because no outside network vouches for the
// player.
void VlSocialApiManager::LoginAsGuest() {
    requestsWereAborted = false;
    Logout();
    if (U::LoginData::GuestLoginDataIsSaved()) {
        LoginWithSavedGuest();
    } else if (VlSocialApiImplementation* client = Implementation()) {
        engine::Log::Info(kLog, "logging in as a new guest");
        client->Login(apiKey, U::LoginType::Guest, "");
    }
}

void VlSocialApiManager::LoginWithSavedGuest() {
    if (!U::LoginData::GuestLoginDataIsSaved()) {
        return;
    }
    requestsWereAborted = false;
    engine::Log::Info(kLog, "logging in as the saved guest");
    // The saved record goes in as if the back end had just answered. The level read that follows
    // is the first request to use its token, so a refused token shows up there, in
    // OnFetchPlayerDataAtLoginFail.
    OnLoginSuccess(U::LoginData::LoadPlayerPrefsGuest());
}

// Also the common first step of the three log-in methods, so it has to leave nothing of the former
// player behind. Lists are emptied in place so that open screens lose the old entries too. The
// saved guest in the enciphered store is not touched, and a later guest log-in finds it again.
void VlSocialApiManager::Logout() {
    isLoggedIn = false;
    lastStoredLevel = 0;
    lastStoredExperience = 0;
    loginData = U::LoginData::InvalidLogin();
    EmptyInPlace(friends);
    EmptyInPlace(lastRequestedScores);
    EmptyInPlace(lastReceivedNotifications);
    EmptyInPlace(lastRetrievedDataList);
    lastRetrievedData.reset();
    lastDeletedNotification.reset();
    requestsWereAborted = false;
    ResetTokenExpirationToNone();
    callbacksHandler->loginSuccessCallback.Set(Guarded(&VlSocialApiManager::OnLoginSuccess));
    callbacksHandler->loginFailCallback.Set(Guarded(&VlSocialApiManager::OnLoginFail));
}

void VlSocialApiManager::OnLoginSuccess(const U::LoginData& data) {
    loginData = data;
    VlSocialApiImplementation* client = Implementation();
    if (data.type == U::LoginType::Guest) {
        ResetTokenExpirationToNone();
        // Must be tested before the save below, after which any guest would count as known. A
        // returning guest skips the write, which would otherwise put the stored level back to 1.
        if (!U::LoginData::GuestLoginDataIsSaved()) {
            // A new guest starts at level 1 on the back end, before anything else is stored.
            const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
            if (client != nullptr && names != nullptr && !names->levelPropertyName.empty()) {
                // Sent straight to the client, because the manager's own StoreData refuses to send
                // while isLoggedIn is still false.
                client->StoreData(loginData.token, {{names->levelPropertyName, 1, true}});
            }
        }
        loginData.SaveGuestToPlayerPrefs();
    } else {
        SetTokenExpirationData(data.expires);
    }
    FetchPlayerDataAtLogin();
}

void VlSocialApiManager::OnLoginFail() {
    loginData = U::LoginData::InvalidLogin();
    isLoggedIn = false;
    // The member is emptied before the call, so the callback runs once and may itself start
    // another log-in with a callback of its own.
    if (BoolCallback callback = std::exchange(additionalFacebookLoginCallback, nullptr)) {
        callback(false);
    }
}

// Takes over the data slots for this one read; the next GetData puts the ordinary handlers back.
// The request goes directly to the client, so it neither tests nor raises isWaitingForData.
void VlSocialApiManager::FetchPlayerDataAtLogin() {
    callbacksHandler->getDataSuccessCallback.Set(Guarded(&VlSocialApiManager::OnFetchPlayerDataAtLoginSuccess));
    callbacksHandler->getDataFailCallback.Set(Guarded(&VlSocialApiManager::OnFetchPlayerDataAtLoginFail));
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetData(loginData.token, {names != nullptr ? names->levelPropertyName : std::string()}, loginData.id);
    }
}

void VlSocialApiManager::OnFetchPlayerDataAtLoginSuccess(const std::shared_ptr<U::RetrievedDataList>& list) {
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    if (list != nullptr && names != nullptr) {
        for (const U::RetrievedData& entry : *list) {
            // Only the player's own entry counts. Values that are null leave the zeros set by
            // Logout, and values that are no decimal number become 0.
            if (entry.userId != loginData.id) {
                continue;
            }
            for (const U::DataToStore& field : entry.data) {
                if (field.value.is_null()) {
                    continue;
                }
                if (field.name == names->levelPropertyName) {
                    lastStoredLevel = DecimalOf(field.value).value_or(0);
                } else if (field.name == names->experiencePropertyName) {
                    lastStoredExperience = DecimalOf(field.value).value_or(0);
                }
            }
        }
    }
    // Set even when the list is null or names no level, since the log-in itself has succeeded. It
    // has to be set before GetFriendsLevelsForRankBar below, because GetFriends turns away a
    // player who is not logged in.
    isLoggedIn = true;
    engine::Log::Info(kLog, "logged in as " + std::string(U::LoginTypeName(loginData.type)) + " " +
                                engine::Log::Quote(loginData.id, 64));
    if (loginData.type == U::LoginType::Facebook) {
        if (BoolCallback callback = std::exchange(additionalFacebookLoginCallback, nullptr)) {
            callback(true);
        }
        GetFriendsLevelsForRankBar();
    }
}

// The session opens even without the stored values: loginData is kept, and level and experience
// count as 0. A waiting Facebook callback still hears false. ForgetRefusedGuest runs here because
// the client's last error is valid only inside a fail callback.
void VlSocialApiManager::OnFetchPlayerDataAtLoginFail() {
    ForgetRefusedGuest();
    lastStoredLevel = 0;
    lastStoredExperience = 0;
    isLoggedIn = true;
    engine::Log::Info(kLog, "logged in as " + std::string(U::LoginTypeName(loginData.type)) +
                                "; the stored level could not be read");
    if (BoolCallback callback = std::exchange(additionalFacebookLoginCallback, nullptr)) {
        callback(false);
    }
}

void VlSocialApiManager::ForgetRefusedGuest() {
    // A saved guest whose token the back end no longer takes would be reused at every start: forget it, so
    // the next log-in authenticates afresh.
    const VlSocialApiImplementation* client = Implementation();
    // Only the back end's invalid-token answer counts. A transport failure carries another error
    // word, so a start without a network keeps the saved guest. The record in memory also stays;
    // only the stored copy is deleted.
    if (client != nullptr && client->LastFailure() == U::ErrorCodeUtils::ErrorCode::InvalidToken &&
        loginData.type == U::LoginType::Guest && U::LoginData::GuestLoginDataIsSaved()) {
        U::LoginData::ClearPlayerPrefsGuest();
        engine::Log::Info(kLog, "the back end refused the saved guest's token; the next log-in authenticates again");
    }
}

// Used for network log-ins only. The flag makes Update run DoTokenExpirationCheck from time to
// time; guests go through ResetTokenExpirationToNone and are not checked.
void VlSocialApiManager::SetTokenExpirationData(std::int64_t unixSeconds) {
    shouldRefreshToken = true;
    tokenExpirationDate = std::chrono::sys_seconds(std::chrono::seconds(unixSeconds));
    tokenRefreshRetiresCounter = 0;
}

void VlSocialApiManager::ResetTokenExpirationToNone() {
    shouldRefreshToken = false;
    tokenExpirationDate.reset();
    tokenRefreshRetiresCounter = 0;
}

void VlSocialApiManager::DoTokenExpirationCheck() {
    // The back end has no refresh method, so a token near its end is only noted.
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    // With an end at 12:05:00 the message appears from 12:00:00 on, and a token already past its
    // end matches as well.
    if (tokenExpirationDate && now + std::chrono::seconds(300) >= *tokenExpirationDate) {
        engine::Log::Info(kLog, "the log-in token expires within 300 s; the back end offers no refresh");
    }
    // Stamped after each check, whatever it found, so that Update waits a full
    // refreshPeriodInSeconds before the next one instead of checking in each frame.
    lastTokenCheckRealtimeSinceStartup = GetObject().GetWorld().GetTime().RealtimeSinceStartup();
}

// ---- Friends and the level bar --------------------------------------------------------------------------

void VlSocialApiManager::GetFriends(BoolCallback callback) {
    // The callback is answered at once here, so a caller that waits for it, such as the rank bar,
    // is not left hanging.
    if (!isLoggedIn) {
        if (callback) {
            callback(false);
        }
        return;
    }
    Bind(callbacksHandler->getFriendsSuccessCallback, Guarded(&VlSocialApiManager::OnGetFriendsSuccess),
         [callback](const std::shared_ptr<U::FriendList>&) { if (callback) callback(true); });
    Bind(callbacksHandler->getFriendsFailCallback, Guarded(&VlSocialApiManager::OnGetFriendsFail),
         [callback] { if (callback) callback(false); });
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetFriends(loginData.token);
    }
}

void VlSocialApiManager::OnGetFriendsSuccess(const std::shared_ptr<U::FriendList>& list) {
    friends = list;
    OnFriendsAvailable.Invoke();
}

void VlSocialApiManager::OnGetFriendsFail() { friends.reset(); }

// Fetches the friends, then their pictures and levels side by side. Each half raises its own ready
// flag, and both flags are lowered first so that old results do not pass for new ones.
void VlSocialApiManager::GetFriendsLevelsForRankBar() {
    if (friendsRequestForRankBarStarted) {
        return;
    }
    friendsRequestForRankBarReady = false;
    friendsPicturesForRankBarReady = false;
    GetFriends([handle = HandleAs<VlSocialApiManager>()](bool) {
        VlSocialApiManager* self = handle.Get();
        // Tested again because two calls can both pass the outer test before the first answer
        // arrives; the flag goes up only in here.
        if (self == nullptr || self->friendsRequestForRankBarStarted) {
            return;
        }
        self->friendsRequestForRankBarStarted = true;
        // The list tells success from failure, so the callback's bool is ignored. Lowering the
        // flag lets a later call try again.
        if (self->friends == nullptr) {
            self->friendsRequestForRankBarStarted = false;
            return;
        }
        std::vector<std::string> facebookIds;
        for (const U::FriendData& f : *self->friends) {
            // Pictures are asked for by the network's own id, while GetLevelsForRankBar uses the
            // back end's id of the same friend.
            facebookIds.push_back(f.loginTypeId);
        }
        self->RequestPictures(std::move(facebookIds), {}, [handle] {
            if (VlSocialApiManager* manager = handle.Get()) {
                manager->friendsPicturesForRankBarReady = true;
            }
        });
        self->GetLevelsForRankBar();
    });
}

void VlSocialApiManager::GetLevelsForRankBar() {
    requestsWereAborted = false;
    // OnGetDataSuccess keeps the list and opens the gate, and the rank bar's handler then works
    // out the levels. On failure the second handler lowers the started flag, without which the bar
    // could not be refreshed again.
    Bind(callbacksHandler->getDataSuccessCallback, Guarded(&VlSocialApiManager::OnGetDataSuccess),
         Guarded(&VlSocialApiManager::OnGetScoresForRankBarSuccess));
    Bind(callbacksHandler->getDataFailCallback, Guarded(&VlSocialApiManager::OnGetDataFail),
         [handle = HandleAs<VlSocialApiManager>()] {
             if (VlSocialApiManager* manager = handle.Get()) {
                 manager->friendsRequestForRankBarStarted = false;
             }
         });
    std::vector<std::string> ids;
    if (friends != nullptr) {
        for (const U::FriendData& f : *friends) {
            ids.push_back(f.id);
        }
    }
    // With no friends there is nothing to ask, and no answer would come to lower the flag, so it
    // is lowered here.
    if (ids.empty()) {
        friendsRequestForRankBarStarted = false;
        return;
    }
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    // Raised by hand because the request bypasses GetData, which would replace the handlers just
    // bound. OnGetDataSuccess or OnGetDataFail lowers it.
    isWaitingForData = true;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetData(loginData.token,
                        {names != nullptr ? names->levelPropertyName : std::string(),
                         names != nullptr ? names->experiencePropertyName : std::string()},
                        ids);
    }
}

void VlSocialApiManager::OnGetScoresForRankBarSuccess(const std::shared_ptr<U::RetrievedDataList>& list) {
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    std::map<std::string, float> levels;
    if (list != nullptr && names != nullptr) {
        for (const U::RetrievedData& entry : *list) {
            std::int32_t level = 0;
            std::optional<std::int32_t> experience;
            for (const U::DataToStore& field : entry.data) {
                if (field.name == names->levelPropertyName && !field.value.is_null()) {
                    level = DecimalOf(field.value).value_or(0);
                    break;
                }
            }
            for (const U::DataToStore& field : entry.data) {
                if (field.name == names->experiencePropertyName && !field.value.is_null()) {
                    experience = DecimalOf(field.value).value_or(0);
                    break;
                }
            }
            // The threshold is looked up only when there is an experience to divide. The 1 is
            // never used as a divisor; it keeps a friend without experience from setting off the
            // zero-threshold warning.
            const std::int32_t threshold =
                experience ? PlayerPersistentData::Instance().GetExperienceThresholdByLevel(level) : 1;
            if (threshold == 0 && !zeroThresholdLogged) {
                // A level with no threshold would make the bar's fraction infinite: it shows none.
                zeroThresholdLogged = true;
                engine::Log::Warning(kLog, "level " + std::to_string(level) +
                                               " has no experience threshold; the level bar shows no fraction");
            }
            levels[entry.userId] = FractionalLevel(level, experience, threshold);
        }
    }
    // The map is built aside and put in place whole, and the ready flag goes up after it, so a
    // reader that waits for the flag finds the complete levels.
    lastFriendsExperienceData = std::move(levels);
    friendsRequestForRankBarReady = true;
    friendsRequestForRankBarStarted = false;
}

// Counts the level as the only public field; when the property names are not loaded, no field is.
// Awake exposes this as publicFieldCheck, which answers false once the manager is gone.
bool VlSocialApiManager::KRV_CheckPublicFields(std::string_view fieldName) const {
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    return names != nullptr && fieldName == names->levelPropertyName;
}

void VlSocialApiManager::StopAnyRequest() {
    requestsWereAborted = true;
    // The plain handlers go back before the client is told to stop. A score answer that still
    // arrives then only updates lastRequestedScores and no longer carries on the ranking page or
    // the in-race list.
    callbacksHandler->getScoresSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetScoresSuccess));
    callbacksHandler->getScoresFailCallback.Set(Guarded(&VlSocialApiManager::OnGetScoresFail));
    pictureWaits.clear();
    levelSequence.reset();
    rankingsTimeout.reset();
    if (VlSocialApiImplementation* client = Implementation()) {
        client->StopAnyWWWRequest();
    }
    lastRequestedScores.reset();
    lastRetrievedData.reset();
    EmptyInPlace(lastRetrievedDataList);
    // Opens the gate by hand, because a stopped read may bring no answer to do it, and a raised
    // gate would make GetData drop later calls.
    isWaitingForData = false;
    scoresForIngameAreReady = false;
}

// ---- Per frame ------------------------------------------------------------------------------------------

void VlSocialApiManager::Update() {
    if (shouldRefreshToken &&
        GetObject().GetWorld().GetTime().RealtimeSinceStartup() - lastTokenCheckRealtimeSinceStartup >=
            refreshPeriodInSeconds) {
        DoTokenExpirationCheck();
    }
    // The timeout comes first: when it expires, StopAnyRequest empties the picture waits and the
    // level sequence, so the tests below find nothing left to advance in the same frame.
    if (rankingsTimeout) {
        UpdateRankingsTimeout();
    }
    if (!pictureWaits.empty()) {
        UpdatePictureWaits();
    }
    if (levelSequence) {
        UpdateLevelSequence();
    }
}

void VlSocialApiManager::UpdateRankingsTimeout() {
    const float elapsed = TimeManager::Master().TotalTime() - rankingsTimeout->startTotal;
    if (elapsed < kRankingsTimeoutSeconds) {
        // OnReadyForRankings sets this flag when the page has been answered, whether with levels
        // or after a failure, and the timer ends without touching any request.
        if (getsScoresResultBeforeTimeout) {
            rankingsTimeout.reset();
        }
        return;
    }
    engine::Log::Warning(kLog, "the leaderboard did not arrive within 20 s; the request is given up");
    rankingsTimeout.reset();
    StopAnyRequest();
    // StopAnyRequest has put the plain fail handler back, so this call drops the scores and does
    // not reach the ranking page.
    callbacksHandler->getScoresFailCallback.Invoke();
    // The rankings page's loading popup, when it is in front, goes with the request.
    if (UIManager* screens = UIManager::Get()) {
        const UIPopup* front = screens->FrontPopup();
        // PopPopup is not told which popup to close, so the front one is checked by name. A dialog
        // opened over the loading popup stays open, and so does what lies beneath it.
        if (front != nullptr && screens->IsPopupInStack("LoadingPopup") && front->GetObject().Name() == "LoadingPopup") {
            screens->PopPopup();
        }
    }
}

void VlSocialApiManager::UpdatePictureWaits() {
    if (requestsWereAborted) {
        pictureWaits.clear();
        return;
    }
    // Finished waits are moved out first and their completions run after the loop. A completion
    // may call RequestPictures, which appends to pictureWaits and could invalidate the iterator.
    std::vector<PictureWait> done;
    for (auto it = pictureWaits.begin(); it != pictureWaits.end();) {
        if (it->facebookDone && it->googleDone) {
            done.push_back(std::move(*it));
            it = pictureWaits.erase(it);
        } else {
            ++it;
        }
    }
    for (const PictureWait& wait : done) {
        if (wait.completion) {
            wait.completion();
        }
    }
}

// ---- Scores ---------------------------------------------------------------------------------------------

void VlSocialApiManager::GetScoresForRankingPage(bool showTopScores, bool showFriends, U::ScoreType type,
                                                 std::int64_t spread, std::string_view leaderboardId,
                                                 std::string_view country) {
    // The page is answered even without a log-in, with an empty level map, so that it does not
    // wait for a request that is never sent.
    if (!isLoggedIn) {
        lastRequestedScores.reset();
        OnGetScoresForRankingPageFail();
        return;
    }
    requestsWereAborted = false;
    // Remembered because OnGetScoresForRankingPageSuccess may have to repeat the request, with the
    // same friends setting, score type, leaderboard and country, to find the player's own entry.
    lastRankingPageRequest = U::ScoreRequest{showTopScores, showFriends, type, spread, std::string(leaderboardId),
                                             std::string(country)};
    Bind(callbacksHandler->getScoresSuccessCallback, Guarded(&VlSocialApiManager::OnGetScoresSuccess),
         Guarded(&VlSocialApiManager::OnGetScoresForRankingPageSuccess));
    Bind(callbacksHandler->getScoresFailCallback, Guarded(&VlSocialApiManager::OnGetScoresFail),
         Guarded(&VlSocialApiManager::OnGetScoresForRankingPageFail));
    // The timer and its flag are set before sending. A client that answers within the call would
    // otherwise have its result flag wiped afterwards, and a finished request could run into the
    // timeout.
    rankingsTimeout = RankingsTimeout{TimeManager::Master().TotalTime()};
    getsScoresResultBeforeTimeout = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetScores(loginData.token, showTopScores, showFriends, type, spread, leaderboardId, country);
    }
}

void VlSocialApiManager::OnGetScoresSuccess(const std::shared_ptr<U::ScoreList>& list) { lastRequestedScores = list; }

void VlSocialApiManager::OnGetScoresFail() { lastRequestedScores.reset(); }

// Decides whether the list is complete. If the player is in it, or no request is remembered, the
// flow moves on to the pictures; otherwise a second request goes out first, and its outcome leads
// to the pictures either way.
void VlSocialApiManager::OnGetScoresForRankingPageSuccess(const std::shared_ptr<U::ScoreList>& list) {
    const bool ownListed = list != nullptr && std::any_of(list->begin(), list->end(), [this](const U::ScoreData& s) {
        return s.id == loginData.id;
    });
    if (ownListed || !lastRankingPageRequest) {
        RequestPicturesForRankingPage();
        return;
    }
    // The player's own entry is asked for alone and added after the list.
    const std::shared_ptr<U::ScoreList> first = list;
    const auto handle = HandleAs<VlSocialApiManager>();
    // Set replaces the whole slot, OnGetScoresSuccess included. With that handler still in place
    // the second answer would overwrite lastRequestedScores, and the first list would be lost.
    callbacksHandler->getScoresSuccessCallback.Set([handle](const std::shared_ptr<U::ScoreList>& own) {
        VlSocialApiManager* self = handle.Get();
        if (self == nullptr) {
            return;
        }
        if (own != nullptr && self->lastRequestedScores != nullptr) {
            // Searched from the back and stopped at the first match, so one entry is added however
            // many the answer holds. It goes to the end of the list whatever its rank.
            for (auto it = own->rbegin(); it != own->rend(); ++it) {
                if (it->id == self->loginData.id) {
                    self->lastRequestedScores->push_back(*it);
                    break;
                }
            }
        }
        self->RequestPicturesForRankingPage();
    });
    callbacksHandler->getScoresFailCallback.Set([handle, first] {
        if (VlSocialApiManager* self = handle.Get()) {
            // A failed second request does not cost the page its ranking: the first list is put
            // back and shown without the player's own entry.
            self->lastRequestedScores = first;
            self->RequestPicturesForRankingPage();
        }
    });
    const U::ScoreRequest& request = *lastRankingPageRequest;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetScores(loginData.token, false, request.showFriends, request.scoresType, 0, request.leaderboard,
                          request.country);
    }
}

// Splits the ids by network, since each serves its own pictures; guests belong to neither and are
// skipped. When the pictures are done, the completion sets up the level sequence that Update then
// advances.
void VlSocialApiManager::RequestPicturesForRankingPage() {
    std::vector<std::string> facebookIds;
    std::vector<std::string> googleIds;
    if (lastRequestedScores != nullptr) {
        for (const U::ScoreData& s : *lastRequestedScores) {
            if (s.loginType == U::LoginType::Facebook) {
                facebookIds.push_back(s.loginTypeId);
            } else if (s.loginType == U::LoginType::Google) {
                googleIds.push_back(s.loginTypeId);
            }
        }
    }
    RequestPictures(std::move(facebookIds), std::move(googleIds), [handle = HandleAs<VlSocialApiManager>()] {
        VlSocialApiManager* self = handle.Get();
        if (self == nullptr || self->requestsWereAborted) {
            return;
        }
        LevelSequence sequence;
        if (self->lastRequestedScores != nullptr) {
            for (const U::ScoreData& s : *self->lastRequestedScores) {
                // Caps how many users one read asks for. The player's own entry, if appended after
                // the list, is last and may fall past the cap; UpdateLevelSequence then asks for
                // it separately.
                if (sequence.ids.size() == kMaxLevelsAsked) {
                    break;
                }
                sequence.ids.push_back(s.id);
            }
        }
        self->levelSequence = std::move(sequence);
    });
}

// Reads the levels for the ranking page in steps over several frames: SendAll, WaitAll, then
// SendOwn and WaitOwn if the player was not covered, and at last OnReadyForRankings. Waiting means
// watching isWaitingForData, so the answer itself is taken from lastRetrievedDataList.
void VlSocialApiManager::UpdateLevelSequence() {
    using Phase = LevelSequence::Phase;
    LevelSequence& sequence = *levelSequence;
    const KorvaneVlSocialApiData* names = KorvaneVlSocialApiData::Instance();
    const std::string levelName = names != nullptr ? names->levelPropertyName : std::string();
    // Another read holds the gate: its list is not ours, so the sequence waits to send its own.
    if ((sequence.phase == Phase::SendAll || sequence.phase == Phase::SendOwn) && isWaitingForData) {
        return;
    }
    if (sequence.phase == Phase::SendAll) {
        // GetData drops a call while the gate is up, so the phase may move on only because the
        // test above has passed; otherwise the sequence would wait for a request that was never
        // sent.
        GetData({levelName}, sequence.ids);
        sequence.phase = Phase::WaitAll;
        return;
    }
    if (sequence.phase == Phase::SendOwn) {
        GetData({levelName}, loginData.id);
        sequence.phase = Phase::WaitOwn;
        return;
    }
    if (isWaitingForData) {
        return;
    }
    const bool ownOnly = sequence.phase == Phase::WaitOwn;
    // After a failed read the list is null. The levels then stay unknown, but the sequence still
    // runs to its end and the page gets its answer.
    if (lastRetrievedDataList != nullptr) {
        for (const U::RetrievedData& entry : *lastRetrievedDataList) {
            if (ownOnly && entry.userId != loginData.id) {
                continue;
            }
            // Here -1 stands for a level that is missing, null or unreadable, which keeps it apart
            // from a stored 0. The rank bar, in contrast, counts such a level as 0.
            std::int32_t level = -1;
            for (const U::DataToStore& field : entry.data) {
                if (field.name == levelName) {
                    level = field.value.is_null() ? -1 : DecimalOf(field.value).value_or(-1);
                    break;
                }
            }
            sequence.levels[entry.userId] = level;
        }
        // Dropped once read, so that the step for the player's own level cannot take the first
        // list for its answer.
        lastRetrievedDataList.reset();
    }
    // Having been asked for is enough, even when no level came back: asking for the same user
    // again would only repeat the question. The extra read is for a player outside the asked ids.
    const bool ownKnown = sequence.levels.contains(loginData.id) ||
                          std::find(sequence.ids.begin(), sequence.ids.end(), loginData.id) != sequence.ids.end();
    if (!ownOnly && !ownKnown) {
        sequence.phase = Phase::SendOwn;
        return;
    }
    // The levels are moved out and the sequence is cleared before the page is called, because the
    // reference points into levelSequence and the page may start a request that sets a new one.
    const LevelMap levels = std::move(sequence.levels);
    levelSequence.reset();
    OnReadyForRankings(levels);
}

void VlSocialApiManager::OnReadyForRankings(const LevelMap& levels) {
    // Set before the page is called. If the page asks for another ranking at once, that request
    // lowers the flag again, and setting it afterwards would end the new timer.
    getsScoresResultBeforeTimeout = true;
    if (rankingsPage) {
        rankingsPage(levels);
    }
}

void VlSocialApiManager::OnGetScoresForRankingPageFail() {
    OnReadyForRankings({});
    lastRankingPageRequest.reset();
}

// Fills the in-race ranking in one of three ways. Without a log-in there are no scores; a guest
// gets the three fill-ins without any request; other players get the back end's list merged with
// the fill-ins, and the ready flag waits for their pictures.
void VlSocialApiManager::GetScoresForIngame(std::string_view leaderboardId) {
    if (!isLoggedIn) {
        lastRequestedScores.reset();
        friendsRequestForRankBarStarted = false;
        scoresForIngameAreReady = true;
        return;
    }
    if (loginData.type == U::LoginType::Guest) {
        lastRequestedScores = MergeScoresWithFakeFriends(nullptr);
        scoresForIngameAreReady = true;
        return;
    }
    GetScoresForIngame(true, true, U::ScoreType::Latest, kIngameRanks - 1, leaderboardId,
                       [handle = HandleAs<VlSocialApiManager>()](const std::shared_ptr<U::ScoreList>& list) {
                           VlSocialApiManager* self = handle.Get();
                           if (self == nullptr) {
                               return;
                           }
                           // The merge returns a list even for a null or empty answer, so the loop
                           // below may dereference the result without a test.
                           self->lastRequestedScores = MergeScoresWithFakeFriends(list);
                           std::vector<std::string> facebookIds;
                           std::vector<std::string> googleIds;
                           for (const U::ScoreData& s : *self->lastRequestedScores) {
                               if (s.loginType == U::LoginType::Facebook) {
                                   facebookIds.push_back(s.loginTypeId);
                               } else if (s.loginType == U::LoginType::Google) {
                                   googleIds.push_back(s.loginTypeId);
                               }
                           }
                           self->RequestPictures(std::move(facebookIds), std::move(googleIds), [handle] {
                               if (VlSocialApiManager* manager = handle.Get()) {
                                   manager->scoresForIngameAreReady = true;
                               }
                           });
                       });
}

void VlSocialApiManager::GetScoresForIngame(bool showTopScores, bool showFriends, U::ScoreType type,
                                            std::int64_t spread, std::string_view leaderboardId,
                                            ScoresCallback completion) {
    // Without a log-in the completion is not called; the raised ready flag alone tells the race to
    // go on.
    if (!isLoggedIn) {
        lastRequestedScores.reset();
        friendsRequestForRankBarStarted = false;
        scoresForIngameAreReady = true;
        return;
    }
    requestsWereAborted = false;
    Bind(callbacksHandler->getScoresSuccessCallback, Guarded(&VlSocialApiManager::OnGetScoresSuccess),
         std::move(completion));
    Bind(callbacksHandler->getScoresFailCallback, Guarded(&VlSocialApiManager::OnGetScoresFail),
         Guarded(&VlSocialApiManager::OnGetScoresForIngameFail));
    // Lowered before sending, so that an early answer is not undone. On success it is left to the
    // completion to raise it; on failure OnGetScoresForIngameFail does.
    scoresForIngameAreReady = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetScores(loginData.token, showTopScores, showFriends, type, spread, leaderboardId, "");
    }
}

// Ready means here that the wait is over, not that scores exist: OnGetScoresFail has already
// dropped the list.
void VlSocialApiManager::OnGetScoresForIngameFail() {
    friendsRequestForRankBarStarted = false;
    scoresForIngameAreReady = true;
}

void VlSocialApiManager::PostScore(std::string_view leaderboardId, std::int64_t score, std::string_view country) {
    // A score raced without a log-in is dropped, not queued for later.
    if (!isLoggedIn) {
        return;
    }
    if (leaderboardId.empty()) {
        engine::Log::Warning(kLog, "no leaderboard for this location; the score is not posted");
        return;
    }
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->PostScore(loginData.token, hmacKey, loginData.id, score, leaderboardId, country);
    }
}

void VlSocialApiManager::OnPostScoreSuccess() { ++postedScores; }

// Shared by the requests whose failure changes nothing else here: posting a score, storing data,
// and sending or receiving a single notification.
void VlSocialApiManager::OnRequestFail() { ForgetRefusedGuest(); }

// Binds no handlers of its own, unlike the ranking page and the in-race list. The answer goes to
// whatever the score slots hold when it arrives.
void VlSocialApiManager::GetScores(bool showTopScores, bool showFriends, U::ScoreType type, std::int64_t spread,
                                   std::string_view leaderboardId, std::string_view country) {
    if (!isLoggedIn) {
        return;
    }
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetScores(loginData.token, showTopScores, showFriends, type, spread, leaderboardId, country);
    }
}

// Queues a wait with one half for each network. The completion is not run from here, even when
// both halves are done at once; UpdatePictureWaits runs it later, so a caller can finish its own
// setup first, as the rank bar does by sending its level read.
void VlSocialApiManager::RequestPictures(std::vector<std::string> facebookIds, std::vector<std::string> googleIds,
                                         std::function<void()> completion) {
    pictureWaits.push_back({false, false, std::move(completion)});
    const std::size_t index = pictureWaits.size() - 1;
    // The social network's facade answers at once on this desktop; its answer marks its side done.
    KorvaneFacebookManager::DownloadPictures(facebookIds, [this, index] {
        if (index < pictureWaits.size()) {
            pictureWaits[index].facebookDone = true;
        }
    });
    // No game-service sign-in exists here, so the Google side has nothing to wait for.
    (void)googleIds;
    if (index < pictureWaits.size()) {
        pictureWaits[index].googleDone = true;
    }
}

void VlSocialApiManager::ScaleAvatarSpriteRenderer(engine::SpriteRenderer* renderer) {
    if (renderer == nullptr || !renderer->GetSprite().IsValid()) {
        return;
    }
    const engine::Sprite& sprite = renderer->GetSprite();
    const float width = sprite.TextureRect().width;
    const float height = sprite.TextureRect().height;
    if (!(width > 0.0f) || !(height > 0.0f)) {
        return;  // a picture without size keeps the scale it has
    }
    // Each axis is scaled by itself, so any picture ends up square. One of 50 by 100 gets twice
    // the factor in x that it gets in y. The z scale stays 1.
    renderer->GetObject().GetTransform().SetLocalScale({kAvatarSize / width, kAvatarSize / height, 1.0f});
}

// Mixes the three fill-ins into the ranking and numbers it afresh. The list passed in is changed
// in place and returned, unless it is null or empty; then a new list is made, whose fill-ins
// already stand in score order with ranks 1 to 3.
std::shared_ptr<VlSocialApiUtils::ScoreList> VlSocialApiManager::MergeScoresWithFakeFriends(
    std::shared_ptr<U::ScoreList> scores) {
    const U::ScoreList fillIns{
        {FAKE_ID_02, Translated("fake_username_3"), "unknown_country", 15000, 1, U::LoginType::Guest, ""},
        {FAKE_ID_01, Translated("fake_username_2"), "unknown_country", 10000, 2, U::LoginType::Guest, ""},
        {FAKE_ID_00, Translated("fake_username_1"), "unknown_country", 5000, 3, U::LoginType::Guest, ""}};
    if (scores == nullptr || scores->empty()) {
        return std::make_shared<U::ScoreList>(fillIns);
    }
    // Sorted by the back end's rank first, because the later sort by score is stable: equal scores
    // keep that order, and a real player stays ahead of a fill-in with the same score.
    std::stable_sort(scores->begin(), scores->end(),
                     [](const U::ScoreData& a, const U::ScoreData& b) { return a.rank < b.rank; });
    scores->insert(scores->end(), fillIns.begin(), fillIns.end());
    std::stable_sort(scores->begin(), scores->end(),
                     [](const U::ScoreData& a, const U::ScoreData& b) { return a.score > b.score; });
    // Old ranks no longer fit once the fill-ins are in. A lone player with 12000 comes second,
    // behind 15000 and ahead of 10000 and 5000, and gets rank 2.
    std::int32_t rank = 1;
    for (U::ScoreData& s : *scores) {
        s.SetRank(rank++);
    }
    return scores;
}

// Level 7 with 150 points and a threshold of 600 gives 7.25. Without an experience, or with a
// threshold of 0, the plain level is returned, which avoids the division by zero.
float VlSocialApiManager::FractionalLevel(std::int32_t level, std::optional<std::int32_t> experience,
                                         std::int32_t threshold) {
    float fractional = static_cast<float>(level);
    if (experience && threshold != 0) {
        fractional += static_cast<float>(*experience) / static_cast<float>(threshold);
    }
    return fractional;
}

void VlSocialApiManager::LogScores(const U::ScoreList& scores) {
    std::string line = "################################################ SCORES";
    for (const U::ScoreData& s : scores) {
        line += "\n" + std::to_string(s.rank) + " - " + std::to_string(s.score) + " - " + engine::Log::Quote(s.name, 64);
    }
    engine::Log::Debug(kLog, line);
}

// ---- Stored data and the mailbox ------------------------------------------------------------------------

void VlSocialApiManager::StoreData(const std::vector<U::DataToStore>& data) {
    if (!isLoggedIn) {
        return;
    }
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->StoreData(loginData.token, data);
    }
}

void VlSocialApiManager::GetData(const std::vector<std::string>& fields, std::string_view userId) {
    // A read that finds the gate up is dropped without any callback, so the caller has to watch
    // isWaitingForData and ask again.
    if (isWaitingForData) {
        return;
    }
    // Puts the ordinary handlers back, since the slots may still hold those of the log-in or the
    // rank bar, which would take this answer for their own.
    callbacksHandler->getDataSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetDataSuccess));
    callbacksHandler->getDataFailCallback.Set(Guarded(&VlSocialApiManager::OnGetDataFail));
    requestsWereAborted = false;
    // Raised before the request goes out. If the client answers within the call, the handler
    // lowers it again, whereas raising it afterwards would leave the gate up with nothing pending.
    isWaitingForData = true;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetData(loginData.token, fields, userId);
    }
}

void VlSocialApiManager::GetData(const std::vector<std::string>& fields, const std::vector<std::string>& userIds) {
    if (isWaitingForData) {
        return;
    }
    callbacksHandler->getDataSuccessCallback.Set(Guarded(&VlSocialApiManager::OnGetDataSuccess));
    callbacksHandler->getDataFailCallback.Set(Guarded(&VlSocialApiManager::OnGetDataFail));
    requestsWereAborted = false;
    isWaitingForData = true;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetData(loginData.token, fields, userIds);
    }
}

// Keeps the list before it opens the gate, in the order a waiting flow relies on: once the gate is
// down, UpdateLevelSequence takes the list as its answer.
void VlSocialApiManager::OnGetDataSuccess(const std::shared_ptr<U::RetrievedDataList>& list) {
    lastRetrievedDataList = list;
    isWaitingForData = false;
}

// Opens the gate as a success does, but with no list behind it, which is how a waiting sequence
// recognises the failure.
void VlSocialApiManager::OnGetDataFail() {
    ForgetRefusedGuest();
    lastRetrievedData.reset();
    EmptyInPlace(lastRetrievedDataList);
    isWaitingForData = false;
}

void VlSocialApiManager::SendNotification(std::string_view recipientId, std::string_view contentType,
                                          std::string_view payload) {
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->SendNotification(loginData.token, recipientId, contentType, payload);
    }
}

void VlSocialApiManager::ReceiveAllNotifications(
    std::function<void(const std::shared_ptr<U::NotificationList>&)> success, std::function<void()> fail) {
    requestsWereAborted = false;
    // The manager's handler stores the list first, so the caller's function can already read it
    // back through GetLastReceivedNotifications.
    Bind(callbacksHandler->receiveAllNotificationsSuccessCallback,
         Guarded(&VlSocialApiManager::OnReceiveAllNotificationsSuccess), std::move(success));
    Bind(callbacksHandler->receiveAllNotificationsFailCallback,
         Guarded(&VlSocialApiManager::OnReceiveAllNotificationsFail), std::move(fail));
    if (VlSocialApiImplementation* client = Implementation()) {
        client->ListNotifications(loginData.token);
    }
}

void VlSocialApiManager::OnReceiveAllNotificationsSuccess(const std::shared_ptr<U::NotificationList>& list) {
    lastReceivedNotifications = list;
}

void VlSocialApiManager::OnReceiveAllNotificationsFail() { lastReceivedNotifications.reset(); }

void VlSocialApiManager::ReceiveSingleNotification(std::string_view messageId,
                                                   std::function<void(const U::ReceivedNotification&)> success,
                                                   std::function<void()> fail) {
    requestsWereAborted = false;
    const auto handle = HandleAs<VlSocialApiManager>();
    callbacksHandler->receiveSingleNotoficationSuccessCallback.Set(
        [handle, success, fail](const std::optional<U::ReceivedNotification>& message) {
            VlSocialApiManager* self = handle.Get();
            if (self == nullptr) {
                return;
            }
            if (!message) {
                // An empty reply names no message to set a picture on: the caller hears of a failure.
                if (fail) {
                    fail();
                }
                return;
            }
            U::ReceivedNotification received = *message;
            received.SetSenderPicture(true);  // the default user picture
            // Holds its own copy of the message, because it may run only after a friends request
            // has been answered, when the callback's argument is gone. It calls the manager's
            // handler itself, since this closure has taken that handler's place in the slot.
            const auto finish = [handle, success, received] {
                if (VlSocialApiManager* manager = handle.Get()) {
                    manager->OnReceiveSingleNotificationSuccess(received);
                    if (success) {
                        success(received);
                    }
                }
            };
            // Without a friends list the message waits until one has been asked for. The outcome
            // is ignored, so the message is delivered even when the friends cannot be read.
            if (self->friends == nullptr) {
                self->GetFriends([finish](bool) { finish(); });
            } else {
                finish();
            }
        });
    Bind(callbacksHandler->receiveSingleNotificationFailCallback, Guarded(&VlSocialApiManager::OnRequestFail),
         std::move(fail));
    if (VlSocialApiImplementation* client = Implementation()) {
        client->ReceiveNotification(loginData.token, messageId);
    }
}

void VlSocialApiManager::OnReceiveSingleNotificationSuccess(const std::optional<U::ReceivedNotification>& message) {
    if (message) {
        // A single message replaces the whole list received before, so
        // GetLastReceivedNotifications then shows this one alone.
        lastReceivedNotifications = std::make_shared<U::NotificationList>(U::NotificationList{*message});
    }
}

void VlSocialApiManager::DeleteNotification(std::string_view messageId) {
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->DeleteNotification(loginData.token, messageId);
    }
}

void VlSocialApiManager::OnDeleteNotificationSuccess(const std::optional<U::ReceivedNotification>& message) {
    // The reply may be empty, and then the record of the last deleted notification becomes empty
    // too.
    lastDeletedNotification = message;
}

void VlSocialApiManager::OnDeleteNotificationFail() {
    ForgetRefusedGuest();
    lastDeletedNotification.reset();
}

void VlSocialApiManager::GetUtcTime() {
    requestsWereAborted = false;
    if (VlSocialApiImplementation* client = Implementation()) {
        client->GetUtcTime(loginData.token);
    }
}

void VlSocialApiManager::OnGetUtcTimeSuccess(VlSocialApiCallbacksHandler::UtcTime time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    // Broken down as UTC, so the logged time does not depend on the machine's time zone. The text
    // takes 19 characters for a four-digit year and fits the buffer.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    engine::Log::Info(kLog, std::string("############################################### TIME: ") + text);
}

void VlSocialApiManager::OnGetUctTimeFail() {
    engine::Log::Info(kLog, "############################################### TIME FAIL");
}

std::string VlSocialApiManager::GetLastReceivedNotifications() const {
    std::string text;
    if (lastReceivedNotifications != nullptr) {
        for (std::size_t i = 0; i < lastReceivedNotifications->size(); ++i) {
            // The blank line goes before each entry but the first, so the text has none at its
            // end; with no notifications it is empty.
            text += (i > 0 ? "\n\n" : "") + (*lastReceivedNotifications)[i].ToString();
        }
    }
    return text;
}
