/*
 * Forks a child that works out the temporary name for the same target and sends it back through a
 * pipe, so the parent can compare it with its own. The two names must differ, yet both must lie in
 * the target's folder.
 */
#include <gtest/gtest.h>

#include "engine/platform/AtomicFile.h"
#include "tests/support/TestFolder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Two writers of one file each write their own temporary: one never deletes the other's half-written file.
TEST(AtomicFileTest, EachProcessWritesItsOwnTemporary) {
    const fs::path folder = TestFolder("korvane-atomicfile-");
    const fs::path file = folder / "prefs.json";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        const std::string name = engine::AtomicFile::TemporaryFor(file).string();
        (void)!::write(fds[1], name.data(), name.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string childName;
    char buffer[512];
    // Ends at end of file, which comes once the child has exited and the parent's own write end is
    // closed as well.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) childName.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_NE(childName, engine::AtomicFile::TemporaryFor(file).string());
    EXPECT_EQ(fs::path(childName).parent_path(), folder);
}

}  // namespace
