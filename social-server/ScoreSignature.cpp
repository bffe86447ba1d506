/*
 * Signs a score by hashing the user id and the number together under the key. A posted signature
 * is checked by computing the expected one again and comparing the two texts, so nothing is stored
 * between calls.
 */
#include "ScoreSignature.h"

// Must come before md5.h: Crypto++ keeps MD5 in its Weak namespace and warns at compile time
// without it.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/hmac.h>
#include <cryptopp/md5.h>

namespace socialserver {

std::string ScoreSignature::Sign(std::string_view key, std::string_view userId, std::int64_t score) {
    const std::string message = std::string(userId) + ":" + std::to_string(score);
    CryptoPP::HMAC<CryptoPP::Weak::MD5> hmac(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    hmac.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(message.data()), message.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(sizeof digest * 2);
    for (CryptoPP::byte b : digest) {
        // High half first, so the byte 0x3f becomes "3f".
        text.push_back(kHex[b >> 4]);
        text.push_back(kHex[b & 0x0f]);
    }
    return text;
}

bool ScoreSignature::Matches(std::string_view key, std::string_view userId, std::int64_t score,
                             std::string_view signature) {
    const std::string expected = Sign(key, userId, score);
    if (signature.size() != expected.size()) {
        return false;
    }
    // Gathers the differing bits of all digits, so no early exit shows where the first mismatch
    // lies.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        difference |= static_cast<unsigned char>(expected[i] ^ signature[i]);
    }
    return difference == 0;
}

}  // namespace socialserver
