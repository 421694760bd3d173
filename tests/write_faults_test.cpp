// Every file the two programs write, written where writing fails: a full
// file system, a read-only folder, a path that names a folder, a folder that
// does not exist. No partial file may stay behind, no temporary file either,
// and a failure must never touch anything but the file being replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "fault_folders.h"
#include "writers.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = "a good file from an earlier run\r\n";

std::string Contents(const fs::path& p) {
  std::string bytes;
  return ReadWholeFile(p, bytes) ? bytes : "<unreadable>";
}

// The table itself: in a sound folder every writer writes what it should.
TEST(WriteFaults, EveryWriterWritesWhereItCan) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempFolder t("write_ok");
    const fs::path target = t.path() / w.name;
    ASSERT_TRUE(WriteWholeFile(target, kOld, OnWriteFailure::kKeepOld));
    EXPECT_TRUE(w.write(target));
    EXPECT_TRUE(Contents(target) == w.expected);  // too long to print
    EXPECT_EQ(FolderEntries(t.path()), std::vector<std::string>{w.name});
  }
}

// A full disk: the write fails part way. Nothing partial stays: the target
// is gone (a stale file would pass for this run's output) or, for the
// settings file, the previous settings stay whole; no temporary file is left,
// and the file that filled the disk is untouched.
TEST(WriteFaults, FullDiskLeavesNoPartialFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempFolder t("write_full");
    const fs::path folder = t.path() / "disk";
    bool ok = true;
    {
      FullDisk disk(folder);
      const fs::path target = folder / w.name;
      ASSERT_TRUE(WriteWholeFile(target, kOld, OnWriteFailure::kKeepOld));
      if (!disk.Fill()) GTEST_SKIP() << "cannot fill a file system or limit file sizes here";
      ok = w.write(target);
      std::vector<std::string> expected;
      if (!disk.filler().empty()) expected.push_back("filler");
      if (w.keeps_old_on_failure) {
        expected.push_back(w.name);
        std::sort(expected.begin(), expected.end());
        std::string kept;
        EXPECT_TRUE(ReadWholeFile(target, kept));
        EXPECT_EQ(kept, kOld);
      }
      EXPECT_EQ(FolderEntries(folder), expected);
    }
    EXPECT_FALSE(ok);
  }
}

// A read-only folder: nothing can be created, replaced or deleted; the old
// file stays exactly as it was.
TEST(WriteFaults, ReadOnlyFolderKeepsTheOldFile) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempFolder t("write_ro");
    const fs::path folder = t.path() / "ro";
    ReadOnlyFolder ro(folder);
    const fs::path target = folder / w.name;
    ASSERT_TRUE(WriteWholeFile(target, kOld, OnWriteFailure::kKeepOld));
    if (!ro.Lock()) GTEST_SKIP() << "cannot make a folder read-only here";
    EXPECT_FALSE(w.write(target));
    EXPECT_EQ(Contents(target), kOld);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{w.name});
  }
}

// The path names a folder: the folder and everything in it stay.
TEST(WriteFaults, PathNamingAFolderIsLeftAlone) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempFolder t("write_dir");
    const fs::path target = t.path() / w.name;
    fs::create_directories(target / "inner");
    ASSERT_TRUE(WriteWholeFile(target / "keep.txt", kOld, OnWriteFailure::kKeepOld));
    EXPECT_FALSE(w.write(target));
    EXPECT_TRUE(fs::is_directory(target / "inner"));
    EXPECT_EQ(Contents(target / "keep.txt"), kOld);
    EXPECT_EQ(FolderEntries(t.path()), std::vector<std::string>{w.name});
    EXPECT_EQ(FolderEntries(target), (std::vector<std::string>{"inner", "keep.txt"}));
  }
}

// A folder that does not exist is not created.
TEST(WriteFaults, MissingFolderIsNotCreated) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    TempFolder t("write_missing");
    EXPECT_FALSE(w.write(t.path() / "no such" / w.name));
    EXPECT_TRUE(FolderEntries(t.path()).empty());
  }
}

}  // namespace
