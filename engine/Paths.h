#pragma once

#include <filesystem>

// Where the game keeps what must outlive a run (preferences, caches): one folder per user, following the
// XDG base directories, or the folder given on the command line. Static because there is one per process.
namespace engine {

class Paths {
public:
    /// Overrides the per-user folder (the game's --data-dir). An empty path returns to the per-user default.
    static void SetDataFolder(const std::filesystem::path& path);
    /// The folder in use, created on first use; a failure to create it is logged and the path still returned,
    /// so later writes fail (and log) where they happen.
    static std::filesystem::path DataFolder();
};

}  // namespace engine
