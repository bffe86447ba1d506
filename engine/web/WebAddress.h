#pragma once

#include <string>
#include <string_view>

// A server's base address as people write it in a setting: "https://host[:port][/path]", or without the
// scheme, which means https, or http for this machine itself (localhost, 127.x.x.x, [::1]). Only http and
// https are taken; an address carrying a user name or password, a query or a fragment is refused, since
// file names are appended to it and it may be shown.
namespace engine {

class WebAddress {
public:
    WebAddress() = delete;

    /// The address in full form ("scheme://host[:port][/path]") in out; returns why it is refused, or an
    /// empty text. An empty text is an empty address (no server).
    static std::string Normalise(std::string_view text, std::string& out);
    /// localhost, 127.0.0.0/8 and ::1.
    [[nodiscard]] static bool IsLocalHost(std::string_view host);
};

}  // namespace engine
