#include "common/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "common/temporary_names.h"
#include "tests/support/scratch_folder.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
 protected:
  // Names in the folder: no temporary file may stay behind.
  std::vector<std::string> Entries() const { return folder_.Entries(); }

  ScratchFolder folder_{"file_io"};
  const fs::path& dir_ = folder_.path();
};

// Bytes that a text-mode stream would alter.
const std::string kBytes("line 1\r\nline 2\n\x1A\0end\r", 22);

TEST_F(FileIoTest, WriteThenRead) {
  const fs::path p = dir_ / "out.txt";
  ASSERT_TRUE(WriteWholeFile(p, kBytes, OnWriteFailure::kDeleteTarget));
  std::string back = "stale";
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, kBytes);
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});

  // Replacing an existing, longer file leaves exactly the new bytes.
  ASSERT_TRUE(WriteWholeFile(p, "short", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "short");

  ASSERT_TRUE(WriteWholeFile(p, "", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

TEST_F(FileIoTest, LargeFile) {
  std::string big(300000, 'x');
  for (std::size_t i = 0; i < big.size(); i += 97) big[i] = static_cast<char>(i % 251);
  const fs::path p = dir_ / "big.bin";
  ASSERT_TRUE(WriteWholeFile(p, big, OnWriteFailure::kKeepOld));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, big);
}

TEST_F(FileIoTest, ShiftJisFileName) {
  const fs::path p = dir_ / SjisToPath("\x95\x5C\x83\x5C.txt");  // 表ソ.txt
  ASSERT_TRUE(WriteWholeFile(p, "x", OnWriteFailure::kKeepOld));
  EXPECT_TRUE(FileExists(p));
  EXPECT_EQ(PathToSjis(p.filename()), "\x95\x5C\x83\x5C.txt");
  EXPECT_TRUE(DeleteFileAt(p));
  EXPECT_FALSE(FileExists(p));
}

TEST_F(FileIoTest, ReadFailures) {
  std::string out = "stale";
  EXPECT_FALSE(ReadWholeFile(dir_ / "missing.txt", out));
  EXPECT_EQ(out, "");
  out = "stale";
  EXPECT_FALSE(ReadWholeFile(dir_, out));  // a folder
  EXPECT_EQ(out, "");
}

TEST_F(FileIoTest, ExistsAndDelete) {
  const fs::path file = dir_ / "f.txt";
  const fs::path sub = dir_ / "sub";
  fs::create_directory(sub);
  ASSERT_TRUE(WriteWholeFile(file, "x", OnWriteFailure::kKeepOld));
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(sub));  // a folder is no file
  EXPECT_FALSE(FileExists(dir_ / "missing"));

  EXPECT_TRUE(DeleteFileAt(dir_ / "missing"));  // nothing there: nothing left
  EXPECT_TRUE(DeleteFileAt(file));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(DeleteFileAt(sub));  // folders are never deleted here
  EXPECT_TRUE(fs::is_directory(sub));
}

TEST_F(FileIoTest, TargetIsAFolder) {
  const fs::path sub = dir_ / "out.txt";
  fs::create_directory(sub);
  fs::create_directory(sub / "inner");
  for (OnWriteFailure mode : {OnWriteFailure::kKeepOld, OnWriteFailure::kDeleteTarget}) {
    EXPECT_FALSE(WriteWholeFile(sub, kBytes, mode));
    EXPECT_TRUE(fs::is_directory(sub / "inner"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
  }
}

TEST_F(FileIoTest, MissingFolder) {
  const fs::path p = dir_ / "no" / "such" / "out.txt";
  EXPECT_FALSE(WriteWholeFile(p, kBytes, OnWriteFailure::kDeleteTarget));
  EXPECT_FALSE(fs::exists(dir_ / "no"));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(FileIoTest, StreamedFileReplacesTheTargetOnlyOnCommit) {
  const fs::path p = dir_ / "out.txt";
  ASSERT_TRUE(WriteWholeFile(p, "old", OnWriteFailure::kKeepOld));
  {
    StreamedFile f;
    ASSERT_TRUE(f.Open(p));
    EXPECT_TRUE(f.Append("first "));
    EXPECT_TRUE(f.Append("second"));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(p, back));
    EXPECT_EQ(back, "old");  // nothing reaches the target before the commit
  }                          // destroyed uncommitted: abandoned
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});

  StreamedFile f;
  ASSERT_TRUE(f.Open(p));
  EXPECT_TRUE(f.Append("first "));
  EXPECT_TRUE(f.Append("second"));
  EXPECT_EQ(f.size(), 12u);
  ASSERT_TRUE(f.Commit());
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "first second");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
  EXPECT_FALSE(f.Append("late"));  // a committed file takes nothing more
}

TEST_F(FileIoTest, StreamedFileToAFolderOrMissingFolderFailsToOpen) {
  fs::create_directory(dir_ / "sub");
  StreamedFile f;
  EXPECT_FALSE(f.Open(dir_ / "sub"));
  EXPECT_FALSE(f.Open(dir_ / "no" / "out.txt"));
  EXPECT_FALSE(f.Commit());
  EXPECT_EQ(Entries(), std::vector<std::string>{"sub"});
}

// Makes a file at path as a run killed part way would leave it: its
// writer gone, written an hour ago.
void LeaveStaleFile(const fs::path& path, std::uintmax_t size) {
  std::ofstream(path, std::ios::binary) << "left";
  fs::resize_file(path, size);
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

// Temporaries left by killed runs never stop the next write: they go before
// it makes its own, so that a folder holding every numbered name, or a
// temporary that filled the disk, is cleared by the very next run.
TEST_F(FileIoTest, StaleTemporariesNeverJamTheFolder) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  LeaveStaleFile(TemporaryNameFor(target, 0), std::uintmax_t{16} << 20);
  for (int n = 1; n <= kMaxTemporaryNumber; ++n) LeaveStaleFile(TemporaryNameFor(target, n), 4);
  ASSERT_EQ(Entries().size(), static_cast<std::size_t>(kMaxTemporaryNumber + 1));

  ASSERT_TRUE(WriteWholeFile(target, "new", OnWriteFailure::kKeepOld));
  EXPECT_EQ(Entries(), std::vector<std::string>{"JWC_TEMP.TXT"});
  std::string back;
  ASSERT_TRUE(ReadWholeFile(target, back));
  EXPECT_EQ(back, "new");
}

#ifndef _WIN32

// Every numbered name held by a running write: a new temporary still gets a
// name of its own, one the cleaner knows for a temporary of the target.
TEST_F(FileIoTest, TemporariesNeverRunOutOfNames) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  const rlimit old = files;
  constexpr rlim_t kNeeded = kMaxTemporaryNumber + 200;
  if (files.rlim_cur < kNeeded) {
    if (files.rlim_max < kNeeded) GTEST_SKIP() << "too few file descriptors";
    files.rlim_cur = kNeeded;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  }
  const fs::path target = dir_ / "out.txt";
  {
    // Held as a running write holds its temporary.
    std::vector<FileHandle> running;
    for (int n = 0; n <= kMaxTemporaryNumber; ++n) {
      const fs::path name = TemporaryNameFor(target, n);
      running.emplace_back(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      ASSERT_TRUE(running.back().IsOpen());
      ASSERT_EQ(flock(static_cast<int>(running.back().native()), LOCK_EX), 0);
    }
    ExclusiveTemporary extra = CreateExclusiveTemporaryBeside(target);
    ASSERT_TRUE(extra.file.IsOpen());
    EXPECT_EQ(extra.path.parent_path(), dir_);
    EXPECT_TRUE(IsTemporaryNameOf(target, extra.path.filename())) << extra.path;
    ASSERT_TRUE(WriteWholeFile(target, "new", OnWriteFailure::kKeepOld));
    EXPECT_EQ(Entries().size(), static_cast<std::size_t>(kMaxTemporaryNumber + 3));
    // Its writer killed, it goes as the numbered ones do.
    extra.file = FileHandle();
    running.clear();
  }
  ASSERT_TRUE(WriteWholeFile(target, "newer", OnWriteFailure::kKeepOld));
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
  setrlimit(RLIMIT_NOFILE, &old);
}

TEST_F(FileIoTest, FolderNotWritable) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
  const fs::path p = dir_ / "out.txt";
  ASSERT_TRUE(WriteWholeFile(p, "old", OnWriteFailure::kKeepOld));
  ASSERT_EQ(chmod(dir_.c_str(), 0500), 0);
  EXPECT_FALSE(WriteWholeFile(p, kBytes, OnWriteFailure::kKeepOld));
  ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});
}

// A write that runs out of space: the file size limit makes the write fail
// part way, as a full disk would.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // fail with EFBIG instead of dying
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
  bool ok_ = false;
};

TEST_F(FileIoTest, WriteRunsOutOfSpace) {
  const fs::path keep = dir_ / "keep.txt";
  const fs::path drop = dir_ / "drop.txt";
  ASSERT_TRUE(WriteWholeFile(keep, "old", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(WriteWholeFile(drop, "old", OnWriteFailure::kKeepOld));
  const std::string big(200000, 'x');
  bool keepResult = true;
  bool dropResult = true;
  {
    FileSizeLimit limit(4096);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size";
    keepResult = WriteWholeFile(keep, big, OnWriteFailure::kKeepOld);
    dropResult = WriteWholeFile(drop, big, OnWriteFailure::kDeleteTarget);
  }
  EXPECT_FALSE(keepResult);
  EXPECT_FALSE(dropResult);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(keep, back));
  EXPECT_EQ(back, "old");  // the old file stays as it was
  EXPECT_FALSE(fs::exists(drop));
  EXPECT_EQ(Entries(), std::vector<std::string>{"keep.txt"});  // no temporary left
}

// Special files in place of a file to read: a FIFO would block the reader
// for ever, a link to /dev/zero would fill the memory. Only regular files are
// read, and no more than the reader's bound.
TEST_F(FileIoTest, ReadsOnlyRegularFilesWithinTheBound) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const fs::path zero = dir_ / "zero";
  fs::create_symlink("/dev/zero", zero);
  const fs::path big = dir_ / "big";
  ASSERT_TRUE(WriteWholeFile(big, std::string(5000, 'x'), OnWriteFailure::kKeepOld));
  const fs::path linked = dir_ / "linked";
  fs::create_symlink(big, linked);  // a link to a regular file is read as that file

  std::string out = "stale";
  EXPECT_FALSE(ReadWholeFile(fifo, out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(ReadWholeFile(zero, out, 1 << 20));
  EXPECT_FALSE(ReadWholeFile(big, out, 4999));
  EXPECT_EQ(out, "");
  EXPECT_TRUE(ReadWholeFile(big, out, 5000));
  EXPECT_EQ(out.size(), 5000u);
  EXPECT_TRUE(ReadWholeFile(linked, out));
  EXPECT_EQ(out.size(), 5000u);
  EXPECT_FALSE(OpenRegularFileForReading(fifo).IsOpen());
  EXPECT_FALSE(OpenRegularFileForReading(dir_).IsOpen());
}

// A dangling link at the temporary's name must not redirect the write
// outside the folder: the temporary is created anew, never through a link.
TEST_F(FileIoTest, TemporaryNeverFollowsALink) {
  const fs::path outside = dir_ / "outside";
  fs::create_directory(outside);
  const fs::path folder = dir_ / "tool";
  fs::create_directory(folder);
  fs::create_symlink(outside / "victim", folder / "out.txt.tmp~");
  ASSERT_TRUE(WriteWholeFile(folder / "out.txt", "new", OnWriteFailure::kKeepOld));
  EXPECT_FALSE(fs::exists(outside / "victim"));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(folder / "out.txt", back));
  EXPECT_EQ(back, "new");
}

TEST_F(FileIoTest, ExclusiveTemporariesNeverShareAName) {
  const fs::path target = dir_ / "out.txt";
  ExclusiveTemporary a = CreateExclusiveTemporaryBeside(target);
  ExclusiveTemporary b = CreateExclusiveTemporaryBeside(target);
  ASSERT_TRUE(a.file.IsOpen());
  ASSERT_TRUE(b.file.IsOpen());
  EXPECT_NE(a.path, b.path);
  EXPECT_EQ(a.path.parent_path(), dir_);
  EXPECT_TRUE(WriteAll(a.file, "a"));
  EXPECT_TRUE(CloseFile(a.file));
  std::string back;
  ASSERT_TRUE(ReadWholeFile(a.path, back));
  EXPECT_EQ(back, "a");
}

// Writers in parallel each get a temporary of their own: every rename puts
// a whole file in place, whichever comes last.
TEST_F(FileIoTest, ParallelWritersNeverLoseTheFile) {
  const fs::path target = dir_ / "sel.txt";
  constexpr int kWriters = 4;
  constexpr int kRounds = 50;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t pid = fork();
      if (pid == 0) {
        const std::string bytes(20000, static_cast<char>('a' + w));
        _exit(WriteWholeFile(target, bytes, OnWriteFailure::kKeepOld) ? 0 : 1);
      }
      children.push_back(pid);
    }
    int failures = 0;
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    EXPECT_EQ(failures, 0) << "round " << round;
    std::string back;
    ASSERT_TRUE(ReadWholeFile(target, back)) << "round " << round;
    ASSERT_EQ(back.size(), 20000u) << "round " << round;
    EXPECT_EQ(back, std::string(20000, back[0]));
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"sel.txt"});
}

// A temporary left by a killed run goes when the next temporary of its
// target is made; one that a running write holds, and files of other names,
// stay.
TEST_F(FileIoTest, StaleTemporariesGoButRunningOnesStay) {
  const fs::path target = dir_ / "JWC_TEMP.TXT";
  ASSERT_TRUE(WriteWholeFile(dir_ / "JWC_TEMP.TXT.tmp~", "left", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(WriteWholeFile(dir_ / "JWC_TEMP.TXT.tmp~7", "left", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(WriteWholeFile(dir_ / "sel.txt.tmp~", "other", OnWriteFailure::kKeepOld));
  ASSERT_TRUE(WriteWholeFile(dir_ / "JWC_TEMP.TXT.tmp~x", "not ours", OnWriteFailure::kKeepOld));
  ExclusiveTemporary running = CreateExclusiveTemporaryBeside(target);
  ASSERT_TRUE(running.file.IsOpen());

  ASSERT_TRUE(WriteWholeFile(target, "new", OnWriteFailure::kKeepOld));
  const std::vector<std::string> expected = {"JWC_TEMP.TXT", "JWC_TEMP.TXT.tmp~",
                                             "JWC_TEMP.TXT.tmp~x", "sel.txt.tmp~"};
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(running.path.filename(), "JWC_TEMP.TXT.tmp~");
}

TEST_F(FileIoTest, StreamedFileRunningOutOfSpaceKeepsTheTarget) {
  const fs::path p = dir_ / "out.txt";
  ASSERT_TRUE(WriteWholeFile(p, "old", OnWriteFailure::kKeepOld));
  const std::string block(100000, 'x');
  bool appended = true;
  bool committed = true;
  {
    FileSizeLimit limit(4096);
    if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size";
    StreamedFile f;
    ASSERT_TRUE(f.Open(p));
    for (int i = 0; i < 3; ++i) appended = f.Append(block) && appended;
    committed = f.Commit();
  }
  EXPECT_FALSE(appended);
  EXPECT_FALSE(committed);
  std::string back;
  ASSERT_TRUE(ReadWholeFile(p, back));
  EXPECT_EQ(back, "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});  // no temporary left
}

// A write over a file in place that breaks off part way (a size limit
// below the text's end) puts back the bytes it went over and the old
// length: the file is as it was, never the text's start followed by old
// bytes.
TEST_F(FileIoTest, OverwriteInPlaceBrokenOffPutsTheOldBytesBack) {
  const std::string text(64, 't');
  for (const std::string& old : {std::string(20000, 'o'), std::string("hq\r\n")}) {
    SCOPED_TRACE(old.size());
    const fs::path p = dir_ / "JWC_TEMP.TXT";
    ASSERT_TRUE(WriteWholeFile(p, old, OnWriteFailure::kKeepOld));
    bool written = true;
    {
      FileSizeLimit limit(16);
      if (!limit.ok()) GTEST_SKIP() << "cannot limit the file size";
      written = OverwriteInPlace(p, text);
    }
    EXPECT_FALSE(written);
    std::string back;
    ASSERT_TRUE(ReadWholeFile(p, back));
    EXPECT_TRUE(back == old) << back.substr(0, 80);
  }
}

#endif  // _WIN32

// A short text written over an existing file in place, longer or shorter
// than the text: the file holds the text alone. Nothing is made, and no
// folder or link is written through.
TEST_F(FileIoTest, OverwriteInPlaceWritesOnlyAnExistingFile) {
  const fs::path p = dir_ / "JWC_TEMP.TXT";
  for (const std::string& old : {std::string(20000, 'o'), std::string("hq\r\n")}) {
    ASSERT_TRUE(WriteWholeFile(p, old, OnWriteFailure::kKeepOld));
    EXPECT_TRUE(OverwriteInPlace(p, kBytes));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(p, back));
    EXPECT_EQ(back, kBytes);
  }
  EXPECT_FALSE(OverwriteInPlace(dir_ / "missing.txt", kBytes));
  EXPECT_FALSE(fs::exists(dir_ / "missing.txt"));
  fs::create_directory(dir_ / "folder");
  EXPECT_FALSE(OverwriteInPlace(dir_ / "folder", kBytes));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  ASSERT_TRUE(WriteWholeFile(dir_ / "other.txt", "other", OnWriteFailure::kKeepOld));
  std::error_code ec;
  fs::create_symlink(dir_ / "other.txt", dir_ / "link.txt", ec);
  if (!ec) {
    EXPECT_FALSE(OverwriteInPlace(dir_ / "link.txt", kBytes));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(dir_ / "other.txt", back));
    EXPECT_EQ(back, "other");
  }
}

}  // namespace
