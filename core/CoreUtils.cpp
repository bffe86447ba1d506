/*
 * Builds the address of a local file from a folder, a slash and the name. The folder is the forced
 * path if one is set, otherwise it is worked out from the executable's location; a cache-busting
 * query may follow.
 */
#include "core/CoreUtils.h"

#include "core/Truncation.h"

#include "engine/platform/Log.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <system_error>

namespace XOL::Core {
namespace {

// A static inside the function is built on first use, so it is ready even for calls made during
// static initialisation.
std::optional<std::string>& Forced() {
    static std::optional<std::string> path;
    return path;
}

}  // namespace

void CoreUtils::SetForcedDataPath(std::optional<std::string> path) { Forced() = std::move(path); }

const std::optional<std::string>& CoreUtils::ForcedDataPath() { return Forced(); }

std::string CoreUtils::ApplicationDataPath() {
    // The lambda runs on the first call only; later calls return the stored path.
    static const std::string path = [] {
        std::error_code error;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error) {
            engine::Log::Warning("CoreUtils", "cannot read the executable's path; using the working folder");
            return std::filesystem::current_path(error).string();
        }
        // The game's content folder sits beside the executable, so local files resolve next to it.
        return (exe.parent_path() / "content").string();
    }();
    return path;
}

std::string CoreUtils::GetFullPath(std::string_view localFileName) { return GetFullPath(localFileName, false); }

std::string CoreUtils::GetFullPath(std::string_view localFileName, bool noCache) {
    std::string folder;
    if (Forced().has_value()) {
        folder = *Forced();
    } else {
        const std::string data = ApplicationDataPath();
        const std::size_t slash = data.rfind('/');
        folder = "file://" + (slash == std::string::npos ? data : data.substr(0, slash));
    }
    std::string path = folder + "/" + std::string(localFileName);
    if (noCache) {
        engine::World* world = engine::World::Current();
        // With no current world the suffix is "?nocache=0"; at 2.5 seconds it is "?nocache=2500".
        const double seconds = world != nullptr ? world->GetTime().RealtimeSinceStartup() : 0.0;
        path += "?nocache=" + std::to_string(Truncation::ToInt64(seconds * 1000.0));
    }
    return path;
}

const engine::ComponentType* CoreUtils::GetType(std::string_view /*typeName*/) { return nullptr; }

}  // namespace XOL::Core
