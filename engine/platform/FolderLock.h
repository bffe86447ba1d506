#pragma once

#include <filesystem>
#include <memory>
#include <string>

// Keeps one process at a time in a folder: an advisory lock (flock) on a lock file inside it, held while the
// lock object lives. The kernel drops the lock when its holder dies, so a file left by a killed process never
// blocks; the holder's pid is written in the file so a refused process can name it.
namespace engine {

class FolderLock {
public:
    struct Result {
        std::unique_ptr<FolderLock> lock;  // null when refused
        bool heldByAnother = false;        // refused because another process holds it
        long holderPid = 0;                // that process (0: unknown)
        std::string problem;               // why it was refused
    };

    /// Takes the lock on folder/fileName (the folder is created), without waiting.
    [[nodiscard]] static Result Acquire(const std::filesystem::path& folder, const std::string& fileName);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    explicit FolderLock(int fd) : fd(fd) {}

    int fd = -1;
};

}  // namespace engine
