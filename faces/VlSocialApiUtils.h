#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The plain records the social back-end client hands to its callers, and its mapping of the back end's
// error words, which the trusted clock shares because its time server answers with the same words.
class VlSocialApiUtils final {
public:
    VlSocialApiUtils() = delete;

    enum class LoginType : std::int32_t { Facebook = 0, Google = 1, Guest = 2 };

    /// One entry of a leaderboard: an opponent of the next run or a row of the rankings.
    struct ScoreData {
        std::string id;
        std::string name;
        std::string country;
        std::int64_t score = 0;  // a distance in displayed metres
        std::int64_t rank = 0;
        LoginType loginType = LoginType::Guest;
        std::string loginTypeId;
    };

    struct FriendData {
        std::string id;
        LoginType loginType = LoginType::Guest;
        std::string loginTypeId;
        std::string name;
    };

    /// A per-user value stored on the back end; the game stores only whole numbers (level, experience).
    struct DataToStore {
        std::string name;
        std::int32_t value = 0;
        bool isPublic = false;
    };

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
    };
};
