#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The records that travel between the social back-end client, its manager and the screens, the names of
// log-in kinds, score periods and filters, and the mapping of the back end's error words, which the trusted
// clock shares because its time server answers with the same words. Lists that a screen may hold while the
// manager empties them (friends, scores, mailbox, read-back data) are shared through std::shared_ptr.
class VlSocialApiUtils final {
public:
    VlSocialApiUtils() = delete;

    enum class LoginType : std::int32_t { Facebook = 0, Google = 1, Guest = 2 };
    enum class ScoreType : std::int32_t { Latest = 0, Weekly = 1, Monthly = 2 };
    enum class ScoreFilter : std::int32_t { Friends = 0, Country = 1, Global = 2 };

    /// The country a posted score asks the back end to take from the caller's network address.
    static constexpr std::string_view kGeoIpCountry = "current";
    static constexpr std::string_view kAllCountries = "all";
    /// What the text forms show in place of a token.
    static constexpr std::string_view kTokenMask = "********";

    /// The result of a log-in. The guest operations keep a guest log-in in the enciphered store; they are
    /// defined with the social client (services/social/VlSocialApiGuestPrefs.cpp), the one layer that may
    /// reach the store and that uses them.
    struct LoginData {
        std::string id;
        std::string name;
        std::string token;
        std::int64_t expires = -1;  // Unix seconds; -1: no expiry held
        LoginType type = LoginType::Guest;

        [[nodiscard]] const std::string& Id() const { return id; }
        [[nodiscard]] const std::string& Name() const { return name; }
        [[nodiscard]] const std::string& Token() const { return token; }
        [[nodiscard]] std::int64_t Expires() const { return expires; }
        [[nodiscard]] LoginType Type() const { return type; }
        void RefreshToken(std::string newToken) { token = std::move(newToken); }

        /// The no-user record.
        [[nodiscard]] static LoginData InvalidLogin() { return {}; }
        /// Writes the four guest entries, only for a guest record.
        void SaveGuestToPlayerPrefs() const;
        [[nodiscard]] static bool GuestLoginDataIsSaved();
        /// The saved guest, or the no-user record when none is saved.
        [[nodiscard]] static LoginData LoadPlayerPrefsGuest();
        static void ClearPlayerPrefsGuest();
        /// Labelled lines for logs; the token is masked.
        [[nodiscard]] std::string ToString() const;
    };

    struct FriendData {
        std::string id;
        LoginType loginType = LoginType::Guest;
        std::string loginTypeId;
        std::string name;

        [[nodiscard]] LoginType Type() const { return loginType; }
        [[nodiscard]] std::string ToString() const;
    };

    /// One entry of a leaderboard: an opponent of the next run or a row of the rankings.
    struct ScoreData {
        std::string id;
        std::string name;
        std::string country;
        std::int64_t score = 0;  // a distance in displayed metres
        std::int64_t rank = 0;
        LoginType loginType = LoginType::Guest;
        std::string loginTypeId;

        void SetRank(std::int32_t newRank) { rank = newRank; }
        [[nodiscard]] std::string ToString() const;
    };

    /// A named field of a user's stored data, written or read back; the value is any JSON value (null: none).
    struct DataToStore {
        std::string name;
        nlohmann::json value;
        bool isPublic = false;

        [[nodiscard]] std::string ToString() const;
    };

    struct RetrievedData {
        std::string userId;  // empty when the reply names no user
        std::vector<DataToStore> data;

        [[nodiscard]] std::string ToString() const;
    };

    /// One mailbox message; the sender's picture is kept by the screens under its sender id.
    struct ReceivedNotification {
        std::string messageId;
        std::string senderId;
        std::string senderName;
        std::int64_t sendDate = 0;  // Unix seconds
        std::string contentType;
        std::string payload;        // empty when the message came from a listing
        bool hasSenderPicture = false;

        void SetSenderName(std::string name) { senderName = std::move(name); }
        void SetSenderPicture(bool set) { hasSenderPicture = set; }
        [[nodiscard]] std::string ToString() const;
    };

    /// The parameters of the rankings page's last leaderboard request, so a follow-up can repeat them.
    struct ScoreRequest {
        bool showTopScores = false;
        bool showFriends = false;
        ScoreType scoresType = ScoreType::Latest;
        std::int64_t spread = 0;
        std::string leaderboard;
        std::string country;
    };

    using ScoreList = std::vector<ScoreData>;
    using FriendList = std::vector<FriendData>;
    using RetrievedDataList = std::vector<RetrievedData>;
    using NotificationList = std::vector<ReceivedNotification>;

    [[nodiscard]] static std::string_view LoginTypeName(LoginType type);

    class ErrorCodeUtils final {
    public:
        ErrorCodeUtils() = delete;

        enum class ErrorCode : std::int32_t {
            Ok = 0,
            InvalidToken = 1,
            BadRequest = 2,
            InvalidKey = 3,
            TooManyTokens = 4,
            BadBacon = 5,
            MaxQuotaExceeded = 6,
            MessageNotFound = 7,
            Undefined = 8,
        };

        /// "ok" 0 ... "message_not_found" 7, exact words; any other text is logged and gives Undefined.
        [[nodiscard]] static ErrorCode ErrorStringToErrorCode(std::string_view text);
        [[nodiscard]] static std::string_view ErrorCodeName(ErrorCode code);
    };
};
