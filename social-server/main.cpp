// korvane-social-server: the social back end of Korvane for this machine or a LAN.
#include "ServerSettings.h"
#include "SocialServer.h"
#include "SocialStore.h"

#include <cryptopp/osrng.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Draws 16 random bytes from a generator seeded by the operating system and spells each as two
// lowercase hex digits, high half first: 0x3f becomes "3f", and the token is 32 characters long.
std::string NewAdminToken() {
    CryptoPP::AutoSeededRandomPool random;
    CryptoPP::byte bytes[16];
    random.GenerateBlock(bytes, sizeof bytes);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (CryptoPP::byte b : bytes) {
        token.push_back(kHex[b >> 4]);
        token.push_back(kHex[b & 0x0f]);
    }
    return token;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // The program name is skipped. An empty result means the arguments were refused, and error
    // then holds the reason printed below.
    const auto settings = socialserver::ServerSettings::Parse({argv + 1, argv + argc}, error);
    if (!settings) {
        std::cerr << "korvane-social-server: " << error << "\n(--help lists the settings)\n";
        return 2;
    }
    if (settings->help) {
        std::cout << socialserver::ServerSettings::HelpText();
        return 0;
    }

    // The signals end the server in order: blocked here so every thread inherits the mask, then waited for.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must stay ahead of the store and server: a thread started with these signals unblocked could
    // take SIGTERM's default action and end the process before Stop runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the peer has closed then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Declared before the server that uses it, so it is destroyed after it.
        socialserver::SocialStore store(settings->db);
        socialserver::SocialServer::Options options;
        options.apiKey = settings->apiKey;
        options.hmacKey = settings->hmacKey;
        options.adminToken = settings->adminToken.empty() ? NewAdminToken() : settings->adminToken;
        options.country = settings->country;
        // Days to seconds: 30 days give 2592000.
        options.tokenLifetimeSeconds = settings->tokenDays * 86400;
        socialserver::SocialServer server(store, options);
        if (!server.Start(settings->bind, settings->port, settings->adminPort)) {
            std::cerr << "korvane-social-server: cannot listen on " << settings->bind << ":" << settings->port
                      << " and 127.0.0.1:" << settings->adminPort << "\n";
            return 1;
        }
        std::cout << "korvane-social-server listening on " << settings->bind << ":" << server.Port() << "\n"
                  << "admin on 127.0.0.1:" << server.AdminPort() << "\n";
        // Only a generated token is printed, since nobody could know it otherwise.
        if (settings->adminToken.empty()) {
            std::cout << "admin token " << options.adminToken << "\n";
        }
        std::cout << "database " << settings->db << std::endl;
        int received = 0;
        // A signal that came during start-up is still pending, so this returns at once.
        sigwait(&signals, &received);
        server.Stop();
        std::cout << "korvane-social-server stopped" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "korvane-social-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
