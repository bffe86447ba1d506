#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The signature a score post carries: HMAC-MD5 over "<user id>:<score>" under the shared key, as 32
// lower-case hexadecimal digits. Only the game and this server know the key.
namespace socialserver {

class ScoreSignature {
public:
    /// The signature of one score of one user.
    [[nodiscard]] static std::string Sign(std::string_view key, std::string_view userId, std::int64_t score);
    /// True when the given text is exactly the signature (compared in constant time).
    [[nodiscard]] static bool Matches(std::string_view key, std::string_view userId, std::int64_t score,
                                      std::string_view signature);
};

}  // namespace socialserver
