#include "engine/web/WebAddress.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, NormalisesHttpAndHttpsAddressesAndRefusesTheRest) {
    const struct {
        const char* given;
        const char* address;  // empty when refused (or empty input)
        bool refused;
    } cases[] = {
        {"", "", false},
        {"https://Config.Example.org/v4/", "https://config.example.org/v4/", false},
        {"HTTP://example.org:8080", "http://example.org:8080", false},
        {"example.org/time", "https://example.org/time", false},  // https by default
        {"127.0.0.1:8080", "http://127.0.0.1:8080", false},       // this machine needs no TLS
        {"localhost/x", "http://localhost/x", false},
        {"[::1]:9000", "http://[::1]:9000", false},
        {"127.1.2.3", "http://127.1.2.3", false},
        {"127.0.0.1.example.org", "https://127.0.0.1.example.org", false},
        {"ftp://example.org", "", true},
        {"file:///etc/passwd", "", true},
        {"https://user:secret@example.org", "", true},
        {"https://example.org/a?b=1", "", true},
        {"https://example.org/a#b", "", true},
        {"https://example.org/a b", "", true},
        {"https://example.org:0", "", true},
        {"https://example.org:99999", "", true},
        {"https://example.org:", "", true},
        {"https://", "", true},
        {"https://exa_mple.org", "", true},
        {"https://[::1", "", true},
        {"https://example.org/\n[error]", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string address = "stale";
        const std::string problem = engine::WebAddress::Normalise(c.given, address);
        EXPECT_EQ(!problem.empty(), c.refused) << problem;
        EXPECT_EQ(address, c.address);
    }
}

}  // namespace
