#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <system_error>
#include <thread>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

// The holder writes its pid just after it takes the lock; a reader that comes in between waits a moment.
long ReadHolderPid(int fd) {
    constexpr int kTries = 20;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        char text[32] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        long pid = 0;
        if (n > 0 && std::from_chars(text, text + n, pid).ec == std::errc{} && pid > 0) {
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

}  // namespace

FolderLock::Result FolderLock::Acquire(const std::filesystem::path& folder, const std::string& fileName) {
    Result result;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / fileName;
    // No O_TRUNC: the file may be the running holder's, whose pid must stay readable.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.problem = "cannot open " + file.string() + ": " + ErrorText(errno);
        return result;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK) {
            result.heldByAnother = true;
            result.holderPid = ReadHolderPid(fd);
            result.problem = file.string() + " is held by another process";
        } else {
            result.problem = "cannot lock " + file.string() + ": " + ErrorText(error);
        }
        ::close(fd);
        return result;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        // The lock holds all the same; only the pid in a refusal is lost.
        result.problem = "cannot write the pid into " + file.string() + ": " + ErrorText(errno);
    }
    result.lock.reset(new FolderLock(fd));
    return result;
}

FolderLock::~FolderLock() {
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace engine
