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
#include "exchange/jww_gaibu.h"
#include "fault_folders.h"
#include "rowtool/patterns.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/registration.h"
#include "rowtool/run/run_reply.h"
#include "writers.h"

namespace {

namespace fs = std::filesystem;

const std::string kOld = "a good file from an earlier run\r\n";

// The files of a k318 folder before a run: settings, a registered figure,
// and Jw_cad's exchange file with a selection of some kilobytes and two
// picked points.
struct ToolFiles {
  std::string settings, figure, exchange;
};

ToolFiles PutToolFiles(const fs::path& folder) {
  ToolFiles f;
  PatternSettings s;
  s.patterns[0].width = 10;
  s.patterns[0].height = 10;
  f.settings = SettingsFileText(s);
  f.figure =
      "-5,-5,5,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,1\r\nL,0,0,0,1,1,0,0,-5,-5,5,5\r\nBD,"
      "0\r\n";
  f.exchange = "hq\r\nhp1 0 0\r\nhp2 100 0\r\n";
  for (int i = 0; i < 300; ++i) f.exchange += std::to_string(i) + " 0 100 100\r\n";
  EXPECT_TRUE(WriteWholeFile(folder / "k318.dat", f.settings, OnWriteFailure::kKeepOld));
  EXPECT_TRUE(WriteWholeFile(folder / "sel.txt", f.figure, OnWriteFailure::kKeepOld));
  EXPECT_TRUE(WriteWholeFile(folder / "JWC_TEMP.TXT", f.exchange, OnWriteFailure::kKeepOld));
  return f;
}

ExchangeData ReadExchange(const ToolPaths& paths) {
  ExchangeData data;
  ResetExchange(data);
  ReadExchangeFile(data, paths.exchange_file);
  return data;
}

// The table itself: in a sound folder every writer writes what it should.
TEST(WriteFaults, EveryWriterWritesWhereItCan) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    ScratchFolder t("write_ok");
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
    ScratchFolder t("write_full");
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
    ScratchFolder t("write_ro");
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

// Registration on a full disk: the figure registered before and its sizes
// stay, so rows drawn afterwards still match them; no temporary file is
// left. Jw_cad's file holds its own data or, where it fitted, the reply.
TEST(WriteFaults, RegistrationOnAFullDiskKeepsTheFigureAndSettings) {
  ScratchFolder t("register_full");
  const fs::path folder = t.path() / "disk";
  FullDisk disk(folder);
  const ToolFiles before = PutToolFiles(folder);
  if (!disk.Fill()) GTEST_SKIP() << "cannot fill a file system or limit file sizes here";
  const ToolPaths paths = MakeToolPaths(folder / "k318");
  PatternSettings settings;
  EXPECT_FALSE(RegistrationRun(ReadExchange(paths), settings, paths));
  EXPECT_EQ(Contents(folder / "sel.txt"), before.figure);
  EXPECT_EQ(Contents(folder / "k318.dat"), before.settings);
  // The answer is written over Jw_cad's file in place, where a file that
  // shrinks takes no new space: Jw_cad shows why instead of "未実行". A file
  // size limit (where no file system can be filled) lets no answer through.
  const std::string reply = ReplyLine(ReplyKind::kError, reply_texts::kFigureNotWritten);
  const std::string exchange = Contents(folder / "JWC_TEMP.TXT");
  if (disk.filler().empty()) {
    EXPECT_TRUE(exchange == before.exchange || exchange == reply) << exchange.substr(0, 80);
  } else {
    EXPECT_EQ(exchange, reply);
  }
  // The lock file of the tool's files, empty, stays for the next run.
  std::vector<std::string> expected = {"JWC_TEMP.TXT", "k318.dat", "k318.lck", "sel.txt"};
  if (!disk.filler().empty()) expected.push_back("filler");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FolderEntries(folder), expected);
}

// A reply where its temporary file cannot be written: over JWC_TEMP.TXT in
// place. Where that fails too the file stays as it was, and a link at its
// name is never followed to write another file.
TEST(WriteFaults, ReplyOnAFullDiskIsWrittenInPlace) {
  enum class At { kFile, kLinkToAFileOutside };
  struct Case {
    const char* what;
    At at;
  };
  const Case cases[] = {
      {"file", At::kFile},
      {"link to a file outside", At::kLinkToAFileOutside},
  };
  const std::string reply = ReplyLine(ReplyKind::kError, reply_texts::kFigureNotWritten);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder t("reply_full");
    const fs::path folder = t.path() / "disk";
    const fs::path outside = t.path() / "outside.txt";
    FullDisk disk(folder);
    const ToolFiles before = PutToolFiles(folder);
    const fs::path exchange = folder / "JWC_TEMP.TXT";
    if (c.at == At::kLinkToAFileOutside) {
      ASSERT_TRUE(WriteWholeFile(outside, before.exchange, OnWriteFailure::kKeepOld));
      fs::remove(exchange);
      std::error_code ec;
      fs::create_symlink(outside, exchange, ec);
      if (ec) continue;
    }
    if (!disk.Fill()) GTEST_SKIP() << "cannot fill a file system or limit file sizes here";
    const bool written = WriteReply(exchange, ReplyKind::kError, reply_texts::kFigureNotWritten);
    if (c.at == At::kLinkToAFileOutside) {
      EXPECT_FALSE(written);
      EXPECT_TRUE(fs::is_symlink(exchange));
      EXPECT_EQ(Contents(outside), before.exchange);
    } else if (disk.filler().empty()) {
      // A file size limit below the reply's length: not even in place, and
      // the bytes written over are put back.
      EXPECT_FALSE(written);
      EXPECT_EQ(Contents(exchange), before.exchange);
    } else {
      EXPECT_TRUE(written);
      EXPECT_EQ(Contents(exchange), reply);
    }
    std::vector<std::string> expected = {"JWC_TEMP.TXT", "k318.dat", "sel.txt"};
    if (!disk.filler().empty()) expected.push_back("filler");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(folder), expected);
  }
}

// A folder that cannot be written: registration and drawing fail, and no
// file changes. Jw_cad's own stays too on a read-only disk (its "hq" then
// reports the run as not executed); in a folder only without the right to
// make files the file itself can still be written, and holds the answer.
TEST(WriteFaults, RunsInAReadOnlyFolderLeaveEveryFileAsItWas) {
  ScratchFolder t("runs_ro");
  const fs::path folder = t.path() / "ro";
  ReadOnlyFolder ro(folder);
  const ToolFiles before = PutToolFiles(folder);
  if (!ro.Lock()) GTEST_SKIP() << "cannot make a folder read-only here";
  const ToolPaths paths = MakeToolPaths(folder / "k318");
  PatternSettings settings;
  EXPECT_FALSE(RegistrationRun(ReadExchange(paths), settings, paths));
  const ExchangeData data = ReadExchange(paths);
  RunState run;
  EXPECT_FALSE(DrawRun(1, data, settings, run, paths));
  EXPECT_EQ(Contents(folder / "sel.txt"), before.figure);
  EXPECT_EQ(Contents(folder / "k318.dat"), before.settings);
  const std::string exchange = Contents(folder / "JWC_TEMP.TXT");
  const bool one_error_line =
      exchange.starts_with("he") && exchange.find("\r\n") + 2 == exchange.size();
  EXPECT_TRUE(exchange == before.exchange || one_error_line) << exchange.substr(0, 80);
  EXPECT_EQ(FolderEntries(folder),
            (std::vector<std::string>{"JWC_TEMP.TXT", "k318.dat", "sel.txt"}));
}

// The path names a folder: the folder and everything in it stay.
TEST(WriteFaults, PathNamingAFolderIsLeftAlone) {
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    ScratchFolder t("write_dir");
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
    ScratchFolder t("write_missing");
    EXPECT_FALSE(w.write(t.path() / "no such" / w.name));
    EXPECT_TRUE(FolderEntries(t.path()).empty());
  }
}

}  // namespace
