#pragma once

#include <filesystem>

// Where the application keeps what outlives a run, one folder per user under each XDG base directory, named
// after the application's registered folder name (engine/platform/Application.h):
//   data   $XDG_DATA_HOME   (~/.local/share): saved state, caches; or the folder given on the command line
//   config $XDG_CONFIG_HOME (~/.config):      the settings people edit
//   state  $XDG_STATE_HOME  (~/.local/state): logs, the window's last size
// Static because there is one per process.
namespace engine {

class Paths {
public:
    /// Overrides the per-user data folder (the game's --data-dir). An empty path returns to the default.
    static void SetDataFolder(const std::filesystem::path& path);
    /// The data folder in use, created on first use unless asked not to; a failure to create it is logged
    /// and the path still returned, so later writes fail (and log) where they happen.
    static std::filesystem::path DataFolder(bool create = true);
    /// The settings folder. Not created: the application only reads what people put there.
    static std::filesystem::path ConfigFolder();
    /// The state folder, created on first use like the data folder.
    static std::filesystem::path StateFolder(bool create = true);
};

}  // namespace engine
