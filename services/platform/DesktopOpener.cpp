/*
 * Checks an address, then starts the opener as a separate process without waiting for it. Open
 * runs Refusal first, so neither the real launcher nor a replacement sees a refused address. A
 * true result means that the process started, not that a page appeared.
 */
#include "services/platform/DesktopOpener.h"

#include "engine/platform/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>
#include <utility>

// POSIX leaves this declaration to the program; Spawn passes it on so that the opener inherits the
// environment.
extern char** environ;

std::string DesktopOpener::Refusal(std::string_view address) {
    constexpr std::string_view kScheme = "https://";
    if (!address.starts_with(kScheme)) {
        return "not an https address";
    }
    const std::string_view rest = address.substr(kScheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
        return "no host";
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        // Passes 0x21 to 0x7e. Read as unsigned, a UTF-8 byte such as 0xC3 is 195 and fails the
        // upper test.
        if (byte <= 0x20 || byte >= 0x7f) {
            return "a space, a control character or a byte outside ASCII";
        }
    }
    return {};
}

bool DesktopOpener::Open(std::string_view category, std::string_view address) {
    if (std::string why = Refusal(address); !why.empty()) {
        engine::Log::Warning(category, "link refused (" + why + "): " + std::string(address));
        return false;
    }
    const std::vector<std::string> arguments = {std::string(kOpener), std::string(address)};
    const bool started = launcher ? launcher(arguments) : Spawn(arguments);
    if (started) {
        engine::Log::Info(category, "opening " + std::string(address));
    } else {
        engine::Log::Warning(category, "the desktop's opener did not start; " + std::string(address) + " not opened");
    }
    return started;
}

void DesktopOpener::SetLauncher(Launcher replacement) { launcher = std::move(replacement); }

bool DesktopOpener::Spawn(const std::vector<std::string>& arguments) {
    // The pointers borrow the strings in arguments, which outlive the spawn call. The extra place
    // is for the null that must end the vector.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    // The opener may stay until the browser it started has gone; waited for aside, so it leaves no zombie.
    std::thread([child] {
        // The thread holds only a copy of the process id; the exit status is discarded.
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}
