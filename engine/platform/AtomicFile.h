#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Whole-file writes that a crash cannot tear: the bytes go to a temporary beside the file, are synced, and
// the temporary is renamed over the file, so a reader finds either the old file or the new one.
namespace engine {

class AtomicFile {
public:
    AtomicFile() = delete;

    /// Writes the bytes to file (its folder is created). With a previous path, the file being replaced is
    /// kept there first (the older generation). Returns why the write failed, or an empty text; on failure
    /// the old file is intact.
    static std::string Write(const std::filesystem::path& file, std::string_view bytes,
                             const std::filesystem::path& previous = {});
    /// The temporary a write of file uses.
    [[nodiscard]] static std::filesystem::path TemporaryFor(const std::filesystem::path& file);
};

}  // namespace engine
