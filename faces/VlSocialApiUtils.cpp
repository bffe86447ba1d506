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

}  // namespace

ErrorCode VlSocialApiUtils::ErrorCodeUtils::ErrorStringToErrorCode(std::string_view text) {
    for (const ErrorWord& word : kErrorWords) {
        if (word.text == text) {
            return word.code;
        }
    }
    engine::Log::Warning("VlSocialApiUtils", "Undefined error code for string " + std::string(text));
    return ErrorCode::Undefined;
}
