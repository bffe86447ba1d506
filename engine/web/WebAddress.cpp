/*
 * Turns an address typed into a setting into one full http or https form, or returns why it is
 * refused. The text is cut into scheme, authority and path, then the authority into host and port,
 * and out is written only after the checks pass. A missing scheme is chosen by the local host
 * test, which also works alone.
 */
#include "engine/web/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can have.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool IsHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '.' || c == '-';
    });
}

// Takes the text without its brackets. Dots are let in for an IPv4 tail, as in ::ffff:10.0.0.1.
bool IsIpv6(std::string_view inside) {
    return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](unsigned char c) {
        return std::isxdigit(c) != 0 || c == ':' || c == '.';
    });
}

// Bytes from 0x7F up are refused too, so non-ASCII text has to arrive percent-encoded.
bool IsPathCharacter(unsigned char c) {
    return c > 0x20 && c < 0x7F && c != '?' && c != '#' && c != '\\' && c != '"' && c != '<' && c != '>';
}

}  // namespace

bool WebAddress::IsLocalHost(std::string_view host) {
    const std::string h = Lower(host);
    if (h == "localhost" || h == "::1" || h == "[::1]") {
        return true;
    }
    // 127.0.0.0/8: four decimal parts, the first 127.
    if (!h.starts_with("127.")) {
        return false;
    }
    int parts = 0;
    for (std::size_t start = 0; start <= h.size();) {
        const std::size_t end = std::min(h.find('.', start), h.size());
        int value = -1;
        const auto [ptr, ec] = std::from_chars(h.data() + start, h.data() + end, value);
        if (ec != std::errc() || ptr != h.data() + end || value < 0 || value > 255) {
            return false;
        }
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

std::string WebAddress::Normalise(std::string_view text, std::string& out) {
    // Cleared first, so a refusal leaves out empty; text must therefore not be a view of out.
    out.clear();
    if (text.empty()) {
        return {};
    }
    std::string scheme;
    std::string_view rest = text;
    if (const auto colon = text.find("://"); colon != std::string_view::npos) {
        scheme = Lower(text.substr(0, colon));
        if (scheme != "http" && scheme != "https") {
            return "only http and https addresses are taken";
        }
        rest = text.substr(colon + 3);
    }
    const std::size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (authority.find('@') != std::string_view::npos) {
        return "an address with a user name or password is not taken";
    }
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || !IsIpv6(authority.substr(1, close - 1))) {
            return "not a valid address";
        }
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return "not a valid address";
            }
            if (after.size() == 1) {
                return "the port is empty";
            }
            port = after.substr(1);
        }
    } else if (const auto colon = authority.find(':'); colon != std::string_view::npos) {
        // The split is at the first colon, so a bare "::1" has an empty host and is refused; IPv6
        // needs its brackets.
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (!IsHostName(host)) {
            return "not a valid address";
        }
    } else if (!IsHostName(host)) {
        return "not a valid address";
    }
    if (host.empty()) {
        return "the address has no host";
    }
    if (authority.find(':') != std::string_view::npos && !authority.starts_with('[') && port.empty()) {
        return "the port is empty";
    }
    if (!port.empty()) {
        int number = 0;
        const auto [ptr, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
        // Comparing ptr with the end refuses "80a", where from_chars stops after 80 and reports
        // success.
        if (ec != std::errc() || ptr != port.data() + port.size() || number < 1 || number > 65535) {
            return "the port is not a number from 1 to 65535";
        }
    }
    if (!std::all_of(path.begin(), path.end(), [](unsigned char c) { return IsPathCharacter(c); })) {
        return "the path holds a space, a control character, a query or a fragment";
    }
    if (scheme.empty()) {
        scheme = IsLocalHost(host) ? "http" : "https";
    }
    out = scheme + "://" + Lower(host) + (port.empty() ? "" : ":" + std::string(port)) + std::string(path);
    return {};
}

}  // namespace engine
