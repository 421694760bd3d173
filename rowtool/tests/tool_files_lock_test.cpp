// The lock of the tool's files when k318.lck is no file of its own: a run
// that replaces a figure and its sizes together cannot keep a drawing run
// from reading them half replaced, so it replaces nothing and says why; a
// drawing run, which only reads, goes on without the lock.
#include <gtest/gtest.h>

#include <string>

#include "common/sjis.h"
#include "rowtool/run/clipboard_figure.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/registration.h"
#include "rowtool/tests/draw_test_support.h"
#include "tests/support/not_a_file.h"

namespace {

namespace fs = std::filesystem;

const std::string kScales = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";

enum class Job { kRegistration, kClipboardFigure, kDrawing };

// Puts each kind of non-file at the lock's name and lets each job run against it in a fresh folder
// whose figures and settings agree. The figures and the settings file are then compared with what
// was written before the run, so replacing even one of them fails the test.
TEST(ToolFilesLock, NoLockFileOfItsOwnStopsRunsThatReplaceFiles) {
  const std::string previous_figure =
      CrLf({"-5,-5,5,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-5,-5,5,5", "BD,0"});
  // Spans 30 by 10 where the previous figure spans 10 by 10, so a copy that got through would show
  // in jws.txt.
  const std::string copied_figure =
      CrLf({"-15,-5,15,5", kScales, "N,1", "L,0,0,0,1,1,0,0,-15,-5,15,5", "BD,0"});
  for (const NotAFileCase& at : kNotAFileCases) {
    for (const Job job : {Job::kRegistration, Job::kClipboardFigure, Job::kDrawing}) {
      SCOPED_TRACE(std::string(at.what) + ", job " + std::to_string(static_cast<int>(job)));
      ScratchFolder folder("lock_at");
      const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
      const fs::path elsewhere = folder.path() / "elsewhere.lck";
      // A kind that cannot be put there is skipped, not failed.
      if (!PutNotAFile(at.kind, paths.lock_file, elsewhere)) continue;
      // symlink_status does not follow a link, so a link is remembered as a link and the later
      // comparison notices a run that put a real file in its place.
      const fs::file_type lock_type = fs::symlink_status(paths.lock_file).type();
      folder.Write("sel.txt", previous_figure);
      folder.Write("jws.txt", previous_figure);
      PatternSettings stored;
      stored.current_pattern = 1;
      stored.patterns[0] = MakePattern(10, 10, 0, 2, 1);
      stored.patterns[1].figure_kind = kFigureJws;
      // 10 by 10 matches the -5 to 5 of jws.txt, so settings and figure agree before the run.
      stored.patterns[1].width = 10;
      stored.patterns[1].height = 10;
      const std::string stored_text = SettingsFileText(stored);
      folder.Write("k318.dat", stored_text);
      folder.Write("JWC_TEMP.TXT", "hq\r\n");
      PatternSettings settings;
      bool done = false;
      switch (job) {
        case Job::kRegistration:
          done = RegistrationRun(ExchangeFrom({"0 0 30 20"}), settings, paths);
          break;
        case Job::kClipboardFigure:
          done =
              ClipboardFigureRun(ExchangeFrom({"hk 0"}), settings, paths, [&](const fs::path& out) {
                // Takes the converter's place and writes a complete figure, so that the conversion
                // itself gives the run no reason to fail.
                const bool written =
                    WriteWholeFile(out, copied_figure, OnWriteFailure::kDeleteTarget);
                return ClipboardConverterRun{written, false, 0};
              });
          break;
        case Job::kDrawing: {
          RunState run;
          done = DrawRun(1, ExchangeFrom({"hp1 0 0", "hp2 100 0"}), settings, run, paths);
          break;
        }
      }
      EXPECT_EQ(folder.Read("sel.txt"), previous_figure);
      EXPECT_EQ(folder.Read("jws.txt"), previous_figure);
      EXPECT_EQ(folder.Read("k318.dat"), stored_text);
      EXPECT_FALSE(fs::exists(paths.jws_figure_pending));
      EXPECT_EQ(fs::symlink_status(paths.lock_file).type(), lock_type);
      // Opening the lock through a link could create the link's target, so the target may exist
      // only where the case itself made it.
      EXPECT_EQ(fs::exists(elsewhere), at.kind == NotAFile::kLinkToAFile);
      if (job == Job::kDrawing) {
        // Nothing is replaced while it reads: the row is drawn unlocked.
        EXPECT_TRUE(done);
        const std::string drawn = folder.Read("JWC_TEMP.TXT");
        EXPECT_NE(drawn, "hq\r\n");
        // rfind from position 0 tests only the start, so npos means that the answer does not begin
        // with he, as the refusal below does.
        EXPECT_EQ(drawn.rfind("he", 0), std::string::npos) << drawn;
      } else {
        EXPECT_FALSE(done);
        EXPECT_EQ(SjisToUtf8(folder.Read("JWC_TEMP.TXT")),
                  "he図形ファイルをロックできません。k318.lck を確かめてください\r\n");
      }
    }
  }
}

}  // namespace
