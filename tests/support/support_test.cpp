#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/crlf.h"
#include "tests/support/not_a_file.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Two folders never share a name, each starts empty under the system's
// temporary folder, and each is gone at its end, also after the test made
// a folder in it read-only and filled it.
TEST(ScratchFolder, FreshAndGoneAtTheEndWhateverItHolds) {
  fs::path first_path, second_path;
  {
    ScratchFolder first("support");
    ScratchFolder second("support");
    first_path = first.path();
    second_path = second.path();
    EXPECT_NE(first_path, second_path);
    // Compared as names: the system's answer may end with a separator.
    EXPECT_EQ(first_path.parent_path(), (fs::temp_directory_path() / "name").parent_path());
    EXPECT_TRUE(first.Entries().empty());
    EXPECT_EQ(first_path.filename().string().rfind("k318_support_", 0), 0u);

    fs::create_directories(first.path() / "locked" / "inner");
    first.Write("locked/inner/file.txt", "x");
    fs::permissions(first.path() / "locked" / "inner" / "file.txt", fs::perms::owner_read);
    fs::permissions(first.path() / "locked" / "inner",
                    fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(first.path() / "locked", fs::perms::owner_read);
    EXPECT_EQ(first.Entries(), std::vector<std::string>{"locked"});
  }
  EXPECT_FALSE(fs::exists(first_path));
  EXPECT_FALSE(fs::exists(second_path));
}

// Without a tag the folder is named after the running test.
TEST(ScratchFolder, NamedAfterTheRunningTest) {
  const ScratchFolder folder;
  EXPECT_EQ(
      folder.path().filename().string().rfind("k318_ScratchFolder_NamedAfterTheRunningTest_", 0),
      0u);
}

// Bytes go to the file and come back as they are (no text mode); what
// cannot be read, a missing file or a folder, reads as nothing.
TEST(ScratchFolder, WritesAndReadsBytesAsTheyAre) {
  const ScratchFolder folder("support");
  const std::string bytes("a\r\nb\n\x1A\0c\r", 10);
  folder.Write("f.bin", bytes);
  EXPECT_EQ(folder.Read("f.bin"), bytes);
  EXPECT_EQ(fs::file_size(folder.path() / "f.bin"), bytes.size());
  EXPECT_TRUE(folder.Exists("f.bin"));
  EXPECT_FALSE(folder.Exists("missing"));
  EXPECT_EQ(folder.Read("missing"), "");
  fs::create_directory(folder.path() / "sub");
  EXPECT_EQ(folder.Read("sub"), "");
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"f.bin", "sub"}));
}

TEST(CrLf, EndsEveryLineWithCrLf) {
  EXPECT_EQ(CrLf({"a", "", "b c"}), "a\r\n\r\nb c\r\n");
  EXPECT_EQ(CrLf({}), "");
  const std::vector<std::string> lines = {"1", "2"};
  EXPECT_EQ(CrLf(lines), "1\r\n2\r\n");
}

// Each kind stands at the name as what it says, and a link to a file finds
// its file written.
TEST(NotAFile, PutsWhatItNames) {
  const ScratchFolder folder("support");
  for (const NotAFileCase& c : kNotAFileCases) {
    SCOPED_TRACE(c.what);
    const fs::path at = folder.path() / "at";
    const fs::path target = folder.path() / "target";
    std::error_code ec;
    fs::remove_all(at, ec);
    fs::remove_all(target, ec);
    if (!PutNotAFile(c.kind, at, target)) continue;
    const fs::file_type type = fs::symlink_status(at).type();
    switch (c.kind) {
      case NotAFile::kFolder:
        EXPECT_EQ(type, fs::file_type::directory);
        break;
      case NotAFile::kFifo:
        EXPECT_EQ(type, fs::file_type::fifo);
        break;
      case NotAFile::kLinkToAFile:
        EXPECT_EQ(type, fs::file_type::symlink);
        EXPECT_EQ(ReadBytes(at), "x");
        break;
      case NotAFile::kLinkToNothing:
        EXPECT_EQ(type, fs::file_type::symlink);
        EXPECT_FALSE(fs::exists(target));
        break;
    }
  }
}

}  // namespace
