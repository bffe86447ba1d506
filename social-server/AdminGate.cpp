/*
 * Decides admin access from the peer's address text and a token comparison, without keeping any
 * state.
 */
#include "AdminGate.h"

#include <arpa/inet.h>

namespace socialserver {

bool AdminGate::IsLoopback(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6)) {
            return true;
        }
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

bool AdminGate::Allows(const std::string& remoteAddress, const std::string& presentedToken,
                       const std::string& adminToken) {
    // Equal lengths keep the index below within both strings.
    if (!IsLoopback(remoteAddress) || adminToken.empty() || presentedToken.size() != adminToken.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < adminToken.size(); ++i) {
        // Differences accumulate, so the loop does not stop at the first mismatch.
        difference |= static_cast<unsigned char>(presentedToken[i] ^ adminToken[i]);
    }
    return difference == 0;
}

}  // namespace socialserver
