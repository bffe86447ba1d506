#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Runs the real game binary as a player would: in a home of its own (every XDG folder inside one temporary
// folder), with its output captured, stopped by a signal or waited for with a bound.
namespace gametest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

inline std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A temporary home: HOME and the XDG base directories of the game's runs point into it.
class GameHome {
public:
    GameHome() {
        std::string pattern = (fs::temp_directory_path() / "korvane-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp";
        }
        root = pattern;
    }
    ~GameHome() {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    GameHome(const GameHome&) = delete;
    GameHome& operator=(const GameHome&) = delete;

    [[nodiscard]] fs::path Config() const { return root / "config" / "korvane"; }
    [[nodiscard]] fs::path Data() const { return root / "data" / "korvane"; }
    [[nodiscard]] fs::path State() const { return root / "state" / "korvane"; }
    [[nodiscard]] std::map<std::string, std::optional<std::string>> Environment() const {
        return {{"HOME", root.string()},
                {"XDG_CONFIG_HOME", (root / "config").string()},
                {"XDG_DATA_HOME", (root / "data").string()},
                {"XDG_STATE_HOME", (root / "state").string()}};
    }

    fs::path root;
};

struct Outcome {
    bool exited = false;  // false: killed by a signal, or still running at the bound
    int status = -1;      // the exit status when exited
    int signal = 0;       // the signal that ended it, when not exited
    std::string out;
    std::string err;
};

class GameProcess {
public:
    /// The binary with these arguments, in the home's environment plus the changes (a null value unsets).
    GameProcess(const GameHome& home, std::vector<std::string> arguments,
                std::map<std::string, std::optional<std::string>> changes = {})
        : outFile(home.root / ("out-" + std::to_string(++Counter()) + ".txt")),
          errFile(home.root / ("err-" + std::to_string(Counter()) + ".txt")) {
        std::map<std::string, std::optional<std::string>> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            const auto equals = entry.find('=');
            env[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        for (const auto& [name, value] : home.Environment()) env[name] = value;
#ifdef KORVANE_LSAN_SUPPRESSIONS
        // SDL's video opens D-Bus, which keeps its connection until exit: the system's, not a leak of ours.
        env["LSAN_OPTIONS"] = std::string("suppressions=") + KORVANE_LSAN_SUPPRESSIONS;
#endif
        for (const auto& [name, value] : changes) env[name] = value;
        std::vector<std::string> envText;
        for (const auto& [name, value] : env) {
            if (value) envText.push_back(name + "=" + *value);
        }
        // KORVANE_BINARY in the environment runs another build of the game (an older one, to show a fault).
        const char* binary = std::getenv("KORVANE_BINARY");
        arguments.insert(arguments.begin(), binary != nullptr && *binary != '\0' ? binary : KORVANE_BINARY);
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
            pid = -1;
            ADD_FAILURE() << "cannot start " << argv[0];
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameProcess() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    /// Polls until the condition holds or the bound passes; false at the bound or once the game has ended.
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds bound = 30s) const {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < deadline) {
            if (condition()) return true;
            if (Ended()) return condition();
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    /// True once the game has ended (it is not reaped until Finish).
    [[nodiscard]] bool Ended() const {
        if (pid <= 0) return true;
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }

    void Signal(int signal) const {
        if (pid > 0) ::kill(pid, signal);
    }

    /// Waits for the end (killing the game at the bound) and returns what it did.
    Outcome Finish(std::chrono::seconds bound = 60s) {
        Outcome outcome;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (pid > 0) {
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                pid = -1;
                outcome.exited = WIFEXITED(status);
                outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
                outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                break;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the game did not end within " << bound.count() << " s; killed";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
        outcome.out = ReadFile(outFile);
        outcome.err = ReadFile(errFile);
        return outcome;
    }

    [[nodiscard]] std::string Err() const { return ReadFile(errFile); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }

    fs::path outFile;
    fs::path errFile;
    pid_t pid = -1;
};

/// Runs the game to its end.
inline Outcome Run(const GameHome& home, std::vector<std::string> arguments,
                   std::map<std::string, std::optional<std::string>> changes = {},
                   std::chrono::seconds bound = 120s) {
    GameProcess game(home, std::move(arguments), std::move(changes));
    return game.Finish(bound);
}

}  // namespace gametest
