#include "engine/platform/Paths.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct CreatedFolder {
    std::filesystem::path created;  // last folder known to exist
    std::filesystem::path failed;   // last folder that could not be made, so the failure is logged once
};

struct PathsState {
    std::filesystem::path overridden;  // empty: follow the environment
    CreatedFolder data;
    CreatedFolder state;
};

PathsState& State() {
    static PathsState state;
    return state;
}

// An environment value counts only when it is an absolute path; XDG says relative values are to be ignored.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return {};
    }
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) {
        return home;
    }
    // Services and some sandboxes run without HOME; the password database still knows the user's home.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_dir != nullptr && result->pw_dir[0] == '/') {
        return result->pw_dir;
    }
    return {};
}

// $variable/<folder name>, or $HOME/fallback/<folder name> when the variable is unset or not absolute.
std::filesystem::path UserFolder(const char* variable, const std::filesystem::path& fallback) {
    std::filesystem::path base = AbsoluteFromEnvironment(variable);
    if (base.empty()) {
        std::filesystem::path home = HomeFolder();
        if (home.empty()) {
            Log::Warning("Paths", "no home folder; using the working folder for " + fallback.string());
            std::error_code ec;
            home = std::filesystem::current_path(ec);
        }
        base = home / fallback;
    }
    return base / Application::Info().folderName;
}

std::filesystem::path Created(std::filesystem::path folder, CreatedFolder& record, const char* what) {
    if (folder == record.created) {
        return folder;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!ec && std::filesystem::is_directory(folder, ec)) {
        record.created = folder;
        record.failed.clear();
    } else if (folder != record.failed) {
        record.failed = folder;
        Log::Warning("Paths", std::string("cannot create the ") + what + " folder " + folder.string() + ": " +
                                  (ec ? ec.message() : std::string("not a folder")));
    }
    return folder;
}

}  // namespace

void Paths::SetDataFolder(const std::filesystem::path& path) { State().overridden = path; }

std::filesystem::path Paths::DataFolder(bool create) {
    PathsState& s = State();
    std::filesystem::path folder = s.overridden.empty() ? UserFolder("XDG_DATA_HOME", ".local/share") : s.overridden;
    return create ? Created(std::move(folder), s.data, "data") : folder;
}

std::filesystem::path Paths::ConfigFolder() { return UserFolder("XDG_CONFIG_HOME", ".config"); }

std::filesystem::path Paths::StateFolder(bool create) {
    std::filesystem::path folder = UserFolder("XDG_STATE_HOME", ".local/state");
    return create ? Created(std::move(folder), State().state, "state") : folder;
}

}  // namespace engine
