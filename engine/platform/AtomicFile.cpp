#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace engine {
namespace {

std::string ErrorText(int error) { return std::generic_category().message(error); }

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

}  // namespace

std::filesystem::path AtomicFile::TemporaryFor(const std::filesystem::path& file) {
    // Named per process: two writers of one file (a lock that failed) never delete each other's temporary.
    std::filesystem::path temp = file;
    temp += ".tmp." + std::to_string(::getpid());
    return temp;
}

std::string AtomicFile::Write(const std::filesystem::path& file, std::string_view bytes,
                              const std::filesystem::path& previous) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return "cannot create " + folder.string() + ": " + ec.message();
    }

    // Whatever stands at the temporary's name is a leftover of a crash, or something put there: a file, a
    // link, even a folder would block every later write, so it goes (a link goes, never what it points to).
    const std::filesystem::path temp = TemporaryFor(file);
    if (Exists(temp)) {
        std::filesystem::remove_all(temp, ec);
        if (ec) {
            return "cannot clear the stale " + temp.string() + ": " + ec.message();
        }
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot create " + temp.string() + ": " + ErrorText(errno);
    }
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return "cannot write " + temp.string() + ": " + ErrorText(error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return "cannot write " + temp.string() + ": " + ErrorText(error);
    }
    // The older generation is a second name of the file being replaced, so the file never goes missing.
    if (!previous.empty() && std::filesystem::is_regular_file(file, ec)) {
        std::filesystem::remove_all(previous, ec);
        if (::link(file.c_str(), previous.c_str()) != 0) {
            std::filesystem::copy_file(file, previous, std::filesystem::copy_options::overwrite_existing, ec);
        }
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return "cannot replace " + file.string() + ": " + ErrorText(error);
    }
    // The rename itself lasts only once the folder is synced; the old file stays whole either way.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return {};
}

}  // namespace engine
