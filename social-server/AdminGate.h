#pragma once

#include <string>

// Who may use the admin interface: a caller on this machine (a loopback address) that presents the admin
// token. The listener is bound to 127.0.0.1 as well; this check holds if that ever changes.
namespace socialserver {

class AdminGate {
public:
    /// True for a loopback peer address whose token equals the admin token (never for an empty one).
    [[nodiscard]] static bool Allows(const std::string& remoteAddress, const std::string& presentedToken,
                                     const std::string& adminToken);
    [[nodiscard]] static bool IsLoopback(const std::string& address);
};

}  // namespace socialserver
