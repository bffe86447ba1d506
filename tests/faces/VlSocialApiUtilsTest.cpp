/*
 * Checks which error code each known word gives, and that other words give Undefined and leave a
 * warning in the log.
 */
#include <gtest/gtest.h>

#include <utility>

#include "faces/VlSocialApiUtils.h"

#include "engine/platform/Log.h"

namespace {

using ErrorCode = VlSocialApiUtils::ErrorCodeUtils::ErrorCode;

TEST(VlSocialApiUtilsTest, ErrorWordsMapToTheirCodesAndUnknownOnesAreLogged) {
    const std::pair<const char*, ErrorCode> cases[] = {
        {"ok", ErrorCode::Ok},
        {"invalid_token", ErrorCode::InvalidToken},
        {"bad_request", ErrorCode::BadRequest},
        {"invalid_key", ErrorCode::InvalidKey},
        {"too_many_tokens", ErrorCode::TooManyTokens},
        {"bad_bacon", ErrorCode::BadBacon},
        {"max_quota_exceeded", ErrorCode::MaxQuotaExceeded},
        {"message_not_found", ErrorCode::MessageNotFound},
    };
    // Capturing starts before the known words, so the empty check shows that they log nothing and
    // the later count of three belongs to the unknown words alone.
    engine::LogCapture log;
    for (const auto& [text, code] : cases) {
        EXPECT_EQ(VlSocialApiUtils::ErrorCodeUtils::ErrorStringToErrorCode(text), code) << text;
    }
    EXPECT_TRUE(log.Entries().empty());
    // Matching is exact: a different case, a trailing space and an empty word each count as
    // unknown.
    for (const char* unknown : {"OK", "", "ok "}) {
        EXPECT_EQ(VlSocialApiUtils::ErrorCodeUtils::ErrorStringToErrorCode(unknown), ErrorCode::Undefined) << unknown;
    }
    EXPECT_TRUE(log.Has("Undefined error code for string OK"));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 3u);
}

}  // namespace
