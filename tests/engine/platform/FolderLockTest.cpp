/*
 * Takes a named lock file in a folder, from this process and from a forked child, and checks who
 * is refused and what the refusal says. A Result holds either a lock, or word that another holder
 * has it along with that holder's pid, or a problem text. The lock lasts as long as the Result
 * that owns it, so scopes and process deaths decide when the next Acquire succeeds.
 */
#include <gtest/gtest.h>

#include "engine/platform/FolderLock.h"
#include "tests/support/TestFolder.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FolderLockTest : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(folder); }
    void TearDown() override { fs::remove_all(folder); }

    // A child process that takes the lock, reports whether it did through a pipe, and then waits to be killed.
    pid_t StartHolder() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            // Stays in scope across the pause, so the child keeps the lock until it is killed.
            const FolderLock::Result held = FolderLock::Acquire(folder, kName);
            const char answer = held.lock != nullptr ? 'y' : 'n';
            (void)!::write(fds[1], &answer, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(fds[1]);
        char answer = 0;
        // Blocks until the child has tried for the lock, so the caller cannot race it. A child
        // that dies early gives end of file, 0 bytes, and fails the check.
        EXPECT_EQ(::read(fds[0], &answer, 1), 1);
        ::close(fds[0]);
        EXPECT_EQ(answer, 'y');
        return child;
    }

    // SIGKILL cannot be caught, so no destructor runs in the child and the kernel alone cleans up.
    // Waiting for the child makes sure it is gone before the test tries the lock again.
    static void Kill(pid_t child) {
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }

    static constexpr const char* kName = "game.lock";
    // A subfolder that SetUp makes sure is missing, so Acquire has to create it.
    fs::path folder = TestFolder("korvane-folderlock-") / "data";
};

TEST_F(FolderLockTest, ASecondHolderIsRefusedWithTheFirstOnesPidUntilItLetsGo) {
    {
        const FolderLock::Result first = FolderLock::Acquire(folder, kName);
        ASSERT_NE(first.lock, nullptr) << first.problem;
        EXPECT_EQ(ReadFile(folder / kName), std::to_string(::getpid()) + "\n");

        // A second open of the file conflicts even inside one process, as a second game would.
        const FolderLock::Result second = FolderLock::Acquire(folder, kName);
        EXPECT_EQ(second.lock, nullptr);
        EXPECT_TRUE(second.heldByAnother);
        EXPECT_EQ(second.holderPid, ::getpid());
    }
    // The first Result went out of scope with the block above, which freed the lock.
    EXPECT_NE(FolderLock::Acquire(folder, kName).lock, nullptr);
}

TEST_F(FolderLockTest, AnotherProcessHoldsItWhileItLivesAndAKilledOneBlocksNothing) {
    const pid_t holder = StartHolder();
    const FolderLock::Result refused = FolderLock::Acquire(folder, kName);
    EXPECT_EQ(refused.lock, nullptr);
    EXPECT_TRUE(refused.heldByAnother);
    EXPECT_EQ(refused.holderPid, holder);

    Kill(holder);  // its lock file stays behind, naming a dead process
    ASSERT_TRUE(fs::exists(folder / kName));
    const FolderLock::Result taken = FolderLock::Acquire(folder, kName);
    ASSERT_NE(taken.lock, nullptr) << taken.problem;
    EXPECT_EQ(ReadFile(folder / kName), std::to_string(::getpid()) + "\n");  // no digit of the old pid left
}

TEST_F(FolderLockTest, AFolderThatCannotBeCreatedIsAProblemNotAnotherHolder) {
    // The parent must exist for the plain file to be written at the folder's own path, where a
    // folder can then no longer be made.
    fs::create_directories(folder.parent_path());
    std::ofstream(folder) << "a file where the folder should be";
    const FolderLock::Result result = FolderLock::Acquire(folder, kName);
    EXPECT_EQ(result.lock, nullptr);
    // Callers can tell the two refusals apart: here there is a problem text and no other holder.
    EXPECT_FALSE(result.heldByAnother);
    EXPECT_FALSE(result.problem.empty());
}

}  // namespace
