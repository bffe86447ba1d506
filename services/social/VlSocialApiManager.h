#pragma once

#include "services/social/VlSocialApiCallbacksHandler.h"
#include "services/social/VlSocialApiImplementation.h"

#include "faces/IVlSocialApiManager.h"
#include "faces/VlSocialApiUtils.h"

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SpriteRenderer;
}

// The game's one front to the social back end: it owns the client (a component on its own object) and the
// callbacks table, holds the log-in and its token, and publishes the results of the last requests in public
// fields that screens read. A request that reports to a caller binds its two slots just before it is sent:
// the default handler first, then the caller. Registers itself as the instance (and its face) when it wakes.
class VlSocialApiManager final : public engine::Component, public faces::IVlSocialApiManager {
public:
    using U = VlSocialApiUtils;
    using LevelMap = std::map<std::string, std::int32_t>;
    using BoolCallback = std::function<void(bool)>;
    using ScoresCallback = std::function<void(const std::shared_ptr<U::ScoreList>&)>;

    static constexpr float refreshPeriodInSeconds = 300.0f;
    static constexpr int numTokenRefreshRetriesOnFail = 5;
    static constexpr const char* FAKE_ID_00 = "fake_id_00";
    static constexpr const char* FAKE_ID_01 = "fake_id_01";
    static constexpr const char* FAKE_ID_02 = "fake_id_02";
    /// Master-clock seconds the rankings page waits for its leaderboard.
    static constexpr float kRankingsTimeoutSeconds = 20.0f;
    /// How many users' levels the rankings page asks for at most.
    static constexpr std::size_t kMaxLevelsAsked = 50;
    static constexpr float kAvatarSize = 58.0f;

    /// The manager, or null when none exists.
    [[nodiscard]] static VlSocialApiManager* Instance();

    // Settings (the game's build values unless the player's settings give others; never logged).
    std::string apiKey;
    std::string hmacKey;
    bool loginAsGuestAtStart = false;  // the player's "social-login = guest"
    std::string serverAddress;         // the back end's base address, for the HTTP client made at wake-up

    // Public state, read by the screens, the race and the player's record.
    VlSocialApiCallback<> OnFriendsAvailable;
    std::function<bool(std::string_view fieldName)> publicFieldCheck;
    U::LoginData loginData;
    bool isLoggedIn = false;
    std::shared_ptr<U::FriendList> friends;
    std::shared_ptr<U::ScoreList> lastRequestedScores;
    std::optional<U::RetrievedData> lastRetrievedData;
    std::shared_ptr<U::RetrievedDataList> lastRetrievedDataList;
    std::shared_ptr<U::NotificationList> lastReceivedNotifications;
    std::optional<U::ReceivedNotification> lastDeletedNotification;
    std::optional<std::map<std::string, float>> lastFriendsExperienceData;  // friend id to level plus fraction
    bool isWaitingForData = false;  // the gate of the manager's data reads
    bool requestsWereAborted = false;
    std::optional<U::ScoreRequest> lastRankingPageRequest;
    bool friendsRequestForRankBarReady = false;
    bool friendsPicturesForRankBarReady = false;
    bool friendsRequestForRankBarStarted = false;
    bool scoresForIngameAreReady = false;  // the opponents of the next run arrived, failed or needed no request
    std::int32_t lastStoredLevel = 0;       // raised by the player's record when it stores its level
    std::int32_t lastStoredExperience = 0;  // likewise for the experience
    bool shouldRefreshToken = false;
    std::optional<std::chrono::sys_seconds> tokenExpirationDate;
    double lastTokenCheckRealtimeSinceStartup = 0.0;
    std::int32_t tokenRefreshRetiresCounter = 0;
    float tokenRefreshRetriesDelaySeconds = 2.0f;
    bool getsScoresResultBeforeTimeout = false;
    BoolCallback additionalFacebookLoginCallback;
    /// The rankings page's OnRankingsAvailable while it is the active page; none otherwise.
    std::function<void(const LevelMap&)> rankingsPage;

    // Creation.
    /// Puts a client of type T on the manager's object in place of the one in use and hands it the table.
    template <class T>
    T& SetImplementation();
    [[nodiscard]] VlSocialApiImplementation* Implementation() const;
    [[nodiscard]] const std::shared_ptr<VlSocialApiCallbacksHandler>& CallbacksHandler() const { return callbacksHandler; }

    // Log-in.
    void LoginWithFacebook(std::string_view facebookToken, BoolCallback callback);
    void LoginWithGoogle(std::string_view googleToken);
    void LoginAsGuest();
    void LoginWithSavedGuest();
    void Logout();
    void SetTokenExpirationData(std::int64_t unixSeconds);
    void ResetTokenExpirationToNone();

    // Friends and the level bar.
    void GetFriends(BoolCallback callback);
    void GetFriendsLevelsForRankBar();
    [[nodiscard]] bool KRV_CheckPublicFields(std::string_view fieldName) const;
    /// Ends every request and wait of the manager; none of them reports afterwards.
    void StopAnyRequest();

    // Scores.
    void GetScoresForRankingPage(bool showTopScores, bool showFriends, U::ScoreType type, std::int64_t spread,
                                 std::string_view leaderboardId, std::string_view country);
    void GetScoresForIngame(std::string_view leaderboardId) override;
    void GetScoresForIngame(bool showTopScores, bool showFriends, U::ScoreType type, std::int64_t spread,
                            std::string_view leaderboardId, ScoresCallback completion);
    /// Logged out, or to an empty leaderboard id: nothing is posted.
    void PostScore(std::string_view leaderboardId, std::int64_t score, std::string_view country) override;
    void GetScores(bool showTopScores, bool showFriends, U::ScoreType type, std::int64_t spread,
                   std::string_view leaderboardId, std::string_view country);
    void RequestPictures(std::vector<std::string> facebookIds, std::vector<std::string> googleIds,
                         std::function<void()> completion);
    /// Shows an avatar at 58 by 58 units; a renderer without a picture, or a picture without size, keeps its scale.
    static void ScaleAvatarSpriteRenderer(engine::SpriteRenderer* renderer);
    /// The list sorted with the three fill-in opponents among it and ranked again (in place); the fill-ins
    /// alone for none or an empty list.
    [[nodiscard]] static std::shared_ptr<U::ScoreList> MergeScoresWithFakeFriends(std::shared_ptr<U::ScoreList> scores);
    static void LogScores(const U::ScoreList& scores);
    /// A friend's level on the level bar: the level plus the experience over its threshold; a threshold of
    /// 0 gives no fraction.
    [[nodiscard]] static float FractionalLevel(std::int32_t level, std::optional<std::int32_t> experience,
                                               std::int32_t threshold);

    // Stored data and the mailbox.
    /// Logged out: nothing is stored.
    void StoreData(const std::vector<U::DataToStore>& data) override;
    /// Ignored while another read is waited for.
    void GetData(const std::vector<std::string>& fields, std::string_view userId);
    void GetData(const std::vector<std::string>& fields, const std::vector<std::string>& userIds);
    void SendNotification(std::string_view recipientId, std::string_view contentType, std::string_view payload);
    void ReceiveAllNotifications(std::function<void(const std::shared_ptr<U::NotificationList>&)> success,
                                 std::function<void()> fail);
    void ReceiveSingleNotification(std::string_view messageId,
                                   std::function<void(const U::ReceivedNotification&)> success,
                                   std::function<void()> fail);
    void DeleteNotification(std::string_view messageId);
    void GetUtcTime();
    [[nodiscard]] std::string GetLastReceivedNotifications() const;

    // What the run's report shows.
    [[nodiscard]] std::int64_t PostedScores() const { return postedScores; }
    [[nodiscard]] std::size_t PendingRequests() const;

    // Face.
    [[nodiscard]] std::vector<U::ScoreData> LastRequestedScores() const override {
        return lastRequestedScores != nullptr ? *lastRequestedScores : std::vector<U::ScoreData>{};
    }
    [[nodiscard]] bool IsLoggedIn() const override { return isLoggedIn; }
    [[nodiscard]] bool IsGuest() const override { return isLoggedIn && loginData.type == U::LoginType::Guest; }
    [[nodiscard]] std::string UserId() const override { return loginData.id; }
    [[nodiscard]] bool ScoresForIngameAreReady() const override { return scoresForIngameAreReady; }
    [[nodiscard]] std::int32_t LastStoredLevel() const override { return lastStoredLevel; }
    [[nodiscard]] std::int32_t LastStoredExperience() const override { return lastStoredExperience; }
    void SetLastStored(std::int32_t level, std::int32_t experience) override {
        lastStoredLevel = level;
        lastStoredExperience = experience;
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The waits that run frame by frame; StopAnyRequest ends them all.
    struct PictureWait {
        bool facebookDone = false;
        bool googleDone = false;
        std::function<void()> completion;
    };
    struct LevelSequence {
        enum class Phase { SendAll, WaitAll, SendOwn, WaitOwn } phase = Phase::SendAll;
        std::vector<std::string> ids;
        LevelMap levels;
    };
    struct RankingsTimeout {
        float startTotal = 0.0f;
    };

    void RegisterCallbacks();
    /// Wraps a member handler so a reply after the manager is gone calls nothing.
    template <typename... Args>
    [[nodiscard]] std::function<void(Args...)> Guarded(void (VlSocialApiManager::*handler)(Args...));

    // Default handlers.
    void OnLoginSuccess(const U::LoginData& data);
    void OnLoginFail();
    void OnGetFriendsSuccess(const std::shared_ptr<U::FriendList>& list);
    void OnGetFriendsFail();
    void OnGetScoresSuccess(const std::shared_ptr<U::ScoreList>& list);
    void OnGetScoresFail();
    void OnPostScoreSuccess();
    void OnRequestFail();
    void OnGetDataSuccess(const std::shared_ptr<U::RetrievedDataList>& list);
    void OnGetDataFail();
    void OnReceiveAllNotificationsSuccess(const std::shared_ptr<U::NotificationList>& list);
    void OnReceiveAllNotificationsFail();
    void OnReceiveSingleNotificationSuccess(const std::optional<U::ReceivedNotification>& message);
    void OnDeleteNotificationSuccess(const std::optional<U::ReceivedNotification>& message);
    void OnDeleteNotificationFail();
    void OnGetUtcTimeSuccess(VlSocialApiCallbacksHandler::UtcTime time);
    void OnGetUctTimeFail();

    void FetchPlayerDataAtLogin();
    void OnFetchPlayerDataAtLoginSuccess(const std::shared_ptr<U::RetrievedDataList>& list);
    void OnFetchPlayerDataAtLoginFail();
    void ForgetRefusedGuest();
    void GetLevelsForRankBar();
    void OnGetScoresForRankBarSuccess(const std::shared_ptr<U::RetrievedDataList>& list);
    void OnGetScoresForRankingPageSuccess(const std::shared_ptr<U::ScoreList>& list);
    void OnGetScoresForRankingPageFail();
    void RequestPicturesForRankingPage();
    void OnReadyForRankings(const LevelMap& levels);
    void OnGetScoresForIngameFail();
    void UpdateLevelSequence();
    void UpdateRankingsTimeout();
    void UpdatePictureWaits();
    void DoTokenExpirationCheck();
    static void EmptyInPlace(auto& list);

    engine::Handle<engine::Component> implementation;
    std::shared_ptr<VlSocialApiCallbacksHandler> callbacksHandler;
    std::vector<PictureWait> pictureWaits;
    std::optional<LevelSequence> levelSequence;
    std::optional<RankingsTimeout> rankingsTimeout;
    std::int64_t postedScores = 0;
    bool zeroThresholdLogged = false;
    static inline engine::Handle<engine::Component> instance;
};

template <class T>
T& VlSocialApiManager::SetImplementation() {
    if (engine::Component* old = implementation.Get()) {
        if (auto* current = dynamic_cast<VlSocialApiImplementation*>(old)) {
            current->StopAnyWWWRequest();
        }
        old->GetObject().GetWorld().Destroy(*old);
    }
    T& added = GetObject().template AddComponent<T>();
    implementation = added.GetHandle();
    added.SetCallbacksHandler(callbacksHandler);
    if constexpr (requires { added.publicFieldCheck; }) {
        added.publicFieldCheck = [handle = HandleAs<VlSocialApiManager>()](std::string_view name) {
            const VlSocialApiManager* manager = handle.Get();
            return manager != nullptr && manager->publicFieldCheck && manager->publicFieldCheck(name);
        };
    }
    return added;
}
