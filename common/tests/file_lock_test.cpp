#include "common/file_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include "tests/support/not_a_file.h"
#include "tests/support/scratch_folder.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// A wait that is long next to a try, short for a test: only used where the
// lock stays held the whole time, so that the outcome never depends on it.
constexpr std::chrono::milliseconds kShortWait{50};

class FileLockTest : public ::testing::Test {
 protected:
  ScratchFolder folder_{"file_lock"};
  const fs::path& dir_ = folder_.path();
  const fs::path lock_ = dir_ / "k318.lck";
};

// Readers share the lock, a writer has it alone; every holder is a lock of
// its own, as separate processes are.
TEST_F(FileLockTest, WritersExcludeEveryoneReadersOnlyWriters) {
  struct Case {
    LockMode held;
    LockMode wanted;
    LockState got;
  };
  const Case cases[] = {
      {LockMode::kShared, LockMode::kShared, LockState::kHeld},
      {LockMode::kShared, LockMode::kExclusive, LockState::kBusy},
      {LockMode::kExclusive, LockMode::kShared, LockState::kBusy},
      {LockMode::kExclusive, LockMode::kExclusive, LockState::kBusy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.held) * 10 + static_cast<int>(c.wanted));
    {
      const FileLock holder = LockFile(lock_, c.held, kShortWait);
      ASSERT_EQ(holder.state(), LockState::kHeld);
      EXPECT_EQ(LockFile(lock_, c.wanted, kShortWait).state(), c.got);
    }
    // Given back when its holder goes: the writer gets it at once.
    EXPECT_EQ(LockFile(lock_, LockMode::kExclusive, std::chrono::milliseconds(0)).state(),
              LockState::kHeld);
  }
  EXPECT_TRUE(fs::is_regular_file(lock_));  // kept for the next run
}

// A waiter takes the lock once its holder gives it back, whenever in the
// wait that happens.
TEST_F(FileLockTest, AWaiterGetsTheLockWhenItIsGivenBack) {
  auto holder = std::make_unique<FileLock>(LockFile(lock_, LockMode::kExclusive, kShortWait));
  ASSERT_EQ(holder->state(), LockState::kHeld);
  std::future<LockState> waiter = std::async(std::launch::async, [&] {
    return LockFile(lock_, LockMode::kShared, std::chrono::seconds(60)).state();
  });
  holder.reset();
  EXPECT_EQ(waiter.get(), LockState::kHeld);
}

// Nothing to lock against: no folder, or something at the lock file's name
// that is no file of its own. Taking the lock never waits on it (a FIFO
// opened for reading would wait for a writer), never follows a link to lock
// or make another file, and leaves what is there alone.
TEST_F(FileLockTest, NoLockFileNoLock) {
  EXPECT_EQ(LockFile(dir_ / "missing" / "k318.lck", LockMode::kShared, kShortWait).state(),
            LockState::kUnavailable);
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directory(elsewhere);
  for (const NotAFileCase& c : kNotAFileCases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove_all(lock_, ec);
    fs::remove_all(elsewhere / "other.lck", ec);
    if (!PutNotAFile(c.kind, lock_, elsewhere / "other.lck")) continue;
    const fs::file_type type = fs::symlink_status(lock_).type();
    for (const LockMode mode : {LockMode::kShared, LockMode::kExclusive}) {
      EXPECT_EQ(LockFile(lock_, mode, kShortWait).state(), LockState::kUnavailable);
    }
    EXPECT_EQ(fs::symlink_status(lock_).type(), type);
    // The file a link names is neither made nor locked.
    EXPECT_EQ(fs::exists(elsewhere / "other.lck"), c.kind == NotAFile::kLinkToAFile);
    if (c.kind == NotAFile::kLinkToAFile) {
      const FileLock other = LockFile(elsewhere / "other.lck", LockMode::kExclusive, kShortWait);
      EXPECT_EQ(other.state(), LockState::kHeld);
    }
  }
}

#ifndef _WIN32
// Another process holds the lock: it is busy for us until that process ends,
// killed part way or not.
TEST_F(FileLockTest, AnotherProcessHoldsTheLockUntilItEnds) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    const FileLock lock = LockFile(lock_, LockMode::kExclusive, std::chrono::milliseconds(0));
    const char held = lock.state() == LockState::kHeld ? 'y' : 'n';
    if (write(ready[1], &held, 1) != 1) _exit(1);
    pause();  // until killed
    _exit(0);
  }
  close(ready[1]);
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  close(ready[0]);
  EXPECT_EQ(held, 'y');
  EXPECT_EQ(LockFile(lock_, LockMode::kShared, kShortWait).state(), LockState::kBusy);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(LockFile(lock_, LockMode::kShared, std::chrono::milliseconds(0)).state(),
            LockState::kHeld);
}
#endif

}  // namespace
