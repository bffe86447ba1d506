/*
 * Turns the back end's error words into codes and the social records into labelled text. A word is
 * looked up in a small fixed table, and one that is not there is logged and becomes Undefined. The
 * text forms build on each other: RetrievedData joins those of its DataToStore fields, which print
 * their JSON through ValueText, and records with a log-in kind name it through LoginTypeName.
 */
#include "faces/VlSocialApiUtils.h"

#include "engine/platform/Log.h"

#include <array>
#include <string>

namespace {

using ErrorCode = VlSocialApiUtils::ErrorCodeUtils::ErrorCode;

struct ErrorWord {
    std::string_view text;
    ErrorCode code;
};

// Undefined has no row, since it is the answer when no row matches. The size must equal the number
// of rows: a spare element would be zeroed, and its code would then read as Ok.
constexpr std::array<ErrorWord, 8> kErrorWords{{
    {"ok", ErrorCode::Ok},
    {"invalid_token", ErrorCode::InvalidToken},
    {"bad_request", ErrorCode::BadRequest},
    {"invalid_key", ErrorCode::InvalidKey},
    {"too_many_tokens", ErrorCode::TooManyTokens},
    {"bad_bacon", ErrorCode::BadBacon},
    {"max_quota_exceeded", ErrorCode::MaxQuotaExceeded},
    {"message_not_found", ErrorCode::MessageNotFound},
}};

// A server's word may be anything: only its start goes to the log (which escapes what it writes).
constexpr std::size_t kMaxLoggedWord = 200;

// Strings come back as they are, without JSON quotes or escapes; other values are dumped on one
// line in ASCII. The replace handler matters for text nested in arrays or objects, because the
// default one throws on invalid UTF-8.
std::string ValueText(const nlohmann::json& value) {
    if (value.is_null()) {
        return "null_value";
    }
    if (value.is_string()) {
        return value.get<std::string>();
    }
    return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

}  // namespace

ErrorCode VlSocialApiUtils::ErrorCodeUtils::ErrorStringToErrorCode(std::string_view text) {
    for (const ErrorWord& word : kErrorWords) {
        if (word.text == text) {
            return word.code;
        }
    }
    // substr clamps the count, so short words need no check. A word of 250 characters is logged as
    // its first 200 and three dots, one of exactly 200 as it stands.
    std::string shown(text.substr(0, kMaxLoggedWord));
    if (text.size() > kMaxLoggedWord) {
        shown += "...";
    }
    engine::Log::Warning("VlSocialApiUtils", "Undefined error code for string " + shown);
    return ErrorCode::Undefined;
}

std::string_view VlSocialApiUtils::ErrorCodeUtils::ErrorCodeName(ErrorCode code) {
    switch (code) {
        case ErrorCode::Ok: return "Ok";
        case ErrorCode::InvalidToken: return "InvalidToken";
        case ErrorCode::BadRequest: return "BadRequest";
        case ErrorCode::InvalidKey: return "InvalidKey";
        case ErrorCode::TooManyTokens: return "TooManyTokens";
        case ErrorCode::BadBacon: return "BadBacon";
        case ErrorCode::MaxQuotaExceeded: return "MaxQuotaExceeded";
        case ErrorCode::MessageNotFound: return "MessageNotFound";
        case ErrorCode::Undefined: return "Undefined";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "Undefined";
}

std::string_view VlSocialApiUtils::LoginTypeName(LoginType type) {
    switch (type) {
        case LoginType::Facebook: return "Facebook";
        case LoginType::Google: return "Google";
        case LoginType::Guest: return "Guest";
    }
    return "Guest";
}

std::string VlSocialApiUtils::LoginData::ToString() const {
    return "id: " + id + "\nname: " + name + "\ntoken: " + std::string(kTokenMask) +
           "\nexpires: " + std::to_string(expires) + "\ntype: " + std::string(LoginTypeName(type));
}

std::string VlSocialApiUtils::FriendData::ToString() const {
    return "id: " + id + "\nloginType: " + std::string(LoginTypeName(loginType)) + "\nloginTypeId: " + loginTypeId +
           "\nname: " + name;
}

std::string VlSocialApiUtils::ScoreData::ToString() const {
    return "id: " + id + "\nname: " + name + "\ncountry: " + country + "\nscore: " + std::to_string(score) +
           "\nrank: " + std::to_string(rank) + "\nloginType: " + std::string(LoginTypeName(loginType)) +
           "\nloginTypeId: " + loginTypeId;
}

std::string VlSocialApiUtils::DataToStore::ToString() const {
    return "name: " + name + "\nvalue: " + ValueText(value) + "\nisPublic: " + (isPublic ? "True" : "False");
}

std::string VlSocialApiUtils::RetrievedData::ToString() const {
    std::string text = "userId: " + userId + "\n\n";
    for (std::size_t i = 0; i < data.size(); ++i) {
        // The separator goes before each field except the first, so no blank lines follow the last
        // one.
        text += (i > 0 ? "\n\n" : "") + data[i].ToString();
    }
    return text;
}

std::string VlSocialApiUtils::ReceivedNotification::ToString() const {
    return "messageId: " + messageId + "\nsenderId: " + senderId + "\nsenderName: " + senderName +
           "\nsendDate: " + std::to_string(sendDate) + "\ncontentType: " + contentType + "\npayload: " + payload;
}
