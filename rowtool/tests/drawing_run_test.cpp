// The drawing runs (run modes 1, 2 and 4) through their one pipeline: what
// they refuse and say, what they write, and what they leave when writing
// fails.
#include "rowtool/run/drawing_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "common/numtext.h"
#include "common/sjis.h"
#include "exchange/exchange_writer.h"
#include "rowtool/run/run_reply.h"
#include "rowtool/tests/draw_test_support.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace {

// A k318 folder with JWC_TEMP.TXT, k318.dat holding one pattern, and a
// figure of the pattern's size with one point at its centre (each copy
// shows as "pt" at its centre).
struct DrawFolder {
  ScratchFolder folder{"drawrun"};
  ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  ExchangeData data;
  PatternSettings settings;
  RunState run;

  DrawFolder(std::initializer_list<std::string_view> exchange_lines, const Pattern& pattern) {
    folder.Write("JWC_TEMP.TXT", CrLf(exchange_lines));
    SetPattern(pattern);
    folder.Write("sel.txt", PointFigure(pattern.width, pattern.height));
    Reread();
  }
  void SetPattern(const Pattern& pattern) const {
    PatternSettings s;
    s.patterns[0] = pattern;
    folder.Write("k318.dat", SettingsFileText(s));
  }
  void SetExchange(std::initializer_list<std::string_view> exchange_lines) {
    folder.Write("JWC_TEMP.TXT", CrLf(exchange_lines));
    Reread();
  }
  void Reread() {
    ResetExchange(data);
    ReadExchangeFile(data, paths.exchange_file);
  }
  bool Draw(int mode, const ConfirmLargeRow& confirm = {}) {
    return DrawRun(mode, data, settings, run, paths, confirm);
  }
  std::string Answer() const { return SjisToUtf8(folder.Read("JWC_TEMP.TXT")); }
};

// The error line of a Shift-JIS reply text, as Answer() reads it.
std::string ErrorLine(std::string_view text) {
  return "he" + SjisToUtf8(text) + "\r\n";
}

TEST(DrawRun, ModeTwoPointCountAndSkippedSegments) {
  const Pattern p = MakePattern(10, 10, 0, 0, 1);
  // A gap in the slots: points after it are ignored.
  DrawFolder gap({"hp1 0 0", "hp2 10 0", "hp4 100 100"}, p);
  EXPECT_TRUE(gap.Draw(2));
  EXPECT_EQ(gap.run.point_count, 2);
  EXPECT_EQ(gap.folder.Read("JWC_TEMP.TXT"), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0"}));

  // Points 2 and 3 coincide: segment 2 is skipped, the count stays 3.
  DrawFolder same({"hp1 0 0", "hp2 10 0", "hp3 10 0"}, p);
  EXPECT_TRUE(same.Draw(2));
  EXPECT_EQ(same.run.point_count, 3);
  EXPECT_EQ(same.folder.Read("JWC_TEMP.TXT"), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0"}));
}

// Every reason not to draw is answered with one "he" line, in this order:
// the settings, the run's own input, the figure file, the figure's reading
// and size, the row's pitch, the path's length.
TEST(DrawRun, RefusalsAnswerInOrder) {
  namespace rt = reply_texts;
  DrawFolder f({"hp1 0 0", "hp2 10 0"}, MakePattern(10, 10, 0, 0, 1));
  std::filesystem::remove(f.paths.selected_figure);
  std::filesystem::remove(f.paths.settings_file);
  EXPECT_FALSE(f.Draw(2));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kNoSettings));

  f.SetPattern(MakePattern(0, 10, 0, 0, 1));  // no figure, and a point drawn without spacing
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0"}));
  f.Reread();
  EXPECT_FALSE(f.Draw(2));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kTooFewPoints));
  f.folder.Write("JWC_TEMP.TXT", CrLf({"pt 1 1"}));
  f.Reread();
  EXPECT_FALSE(f.Draw(4));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kNoPath));

  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 10 0", "0 0 9 0", "20 0 20 9.9"}));
  f.Reread();
  EXPECT_FALSE(f.Draw(1));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kNoSelectedFigure));

  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 10 0", "0 0 9 0", "20 0 20 9.9"}));
  f.Reread();
  f.folder.Write("sel.txt", CrLf({"0,0,0,0", "1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
  EXPECT_FALSE(f.Draw(1));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kRowHasNoPitch));

  // Every path shorter than one figure (10 wide).
  f.SetPattern(MakePattern(10, 10, 0, 0, 1));
  f.folder.Write("sel.txt", PointFigure(10, 10));
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 10 0", "0 0 9 0", "20 0 20 9.9"}));
  f.Reread();
  EXPECT_FALSE(f.Draw(4));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kPathTooShort));
}

// Posts and a sequence naming a pattern outside 1..12, or one without a
// figure (its figure kind neither file, its file missing or unreadable),
// are answered with one "he" line that names the option, and nothing else
// is written; with their files there, the row is drawn with its posts.
TEST(DrawRun, PostsAndSequencesNameTheirOptionWhenRefused) {
  namespace rt = reply_texts;
  Pattern row = MakePattern(10, 10, 0, 0, 1);
  DrawFolder f({"hp1 0 0", "hp2 100 0"}, row);
  const auto set = [&](int posts, std::vector<int> sequence) {
    PatternSettings s;
    s.patterns[0] = row;
    s.patterns[0].posts = posts;
    s.patterns[0].sequence = std::move(sequence);
    s.patterns[1].figure_kind = kFigureJws;
    s.patterns[2].figure_kind = 5;
    f.folder.Write("k318.dat", SettingsFileText(s));
  };
  set(2, {});
  EXPECT_FALSE(f.Draw(1));  // no jws.txt
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kPostsWithoutFigure));
  std::filesystem::create_directory(f.paths.jws_figure);  // there, and unreadable
  f.SetExchange({"hp1 0 0", "hp2 100 0"});
  EXPECT_FALSE(f.Draw(1));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kPostsWithoutFigure));
  std::filesystem::remove(f.paths.jws_figure);
  set(0, {1, 2});
  f.SetExchange({"hp1 0 0", "hp2 100 0"});
  EXPECT_FALSE(f.Draw(1));
  EXPECT_EQ(f.Answer(), ErrorLine(rt::kSequenceWithoutFigure));

  const struct {
    int posts;
    std::vector<int> sequence;
    std::string_view answer;
  } cases[] = {
      {13, {}, rt::kPostsNotAPattern},
      {3, {}, rt::kPostsWithoutFigure},
      {0, {1, 0}, rt::kSequenceNotAPattern},
      {0, {2, 3}, rt::kSequenceWithoutFigure},
  };
  f.folder.Write("jws.txt", PointFigure(4, 4));
  for (const auto& c : cases) {
    set(c.posts, c.sequence);
    f.SetExchange({"hp1 0 0", "hp2 100 0"});
    EXPECT_FALSE(f.Draw(1));
    EXPECT_EQ(f.Answer(), ErrorLine(c.answer));
  }

  // With jws.txt there: 9 copies centred between the posts 4 wide at both
  // ends (from 2 to 98), then the posts.
  set(2, {});
  f.SetExchange({"hp1 0 0", "hp2 100 0"});
  EXPECT_TRUE(f.Draw(1));
  const std::string answer = f.Answer();
  EXPECT_NE(answer.find("pt 0 0\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("pt 100 0\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("pt 10 0\r\npt 20 0\r\n"), std::string::npos) << answer;
  EXPECT_NE(answer.find("pt 90 0\r\npt 0 0\r\npt 100 0\r\n"), std::string::npos) << answer;
  EXPECT_EQ(std::count(answer.begin(), answer.end(), 't'), 9 + 2 + 1);  // "pt" and "lt1"

  // The question before a large row counts the posts among the copies.
  f.SetExchange({"hp1 0 0", "hp2 100 0"});
  RowBounds bounds;
  bounds.ask_lines = 1;
  RowSize asked;
  EXPECT_FALSE(DrawRun(
      1, f.data, f.settings, f.run, f.paths,
      [&](const RowSize& size) {
        asked = size;
        return false;
      },
      bounds));
  EXPECT_EQ(asked.copies, 9 + 2);
  EXPECT_EQ(asked.lines, 4 + 1 + 9 + 2);  // the attributes, "pn1", the copies and the posts
}

// A sequence of both figure files on a pattern of neither kind: each file
// is loaded once and each copy takes its own, the selected figure 10 wide
// and the JWS figure 4 wide in turn, 4 copies filling 28 mm.
TEST(DrawRun, ASequenceTakesBothFilesWhateverTheRowsOwnFigure) {
  Pattern row = MakePattern(10, 10, kLayoutGivenSpacing, 0, 1);
  row.figure_kind = 5;
  row.sequence = {2, 3};
  DrawFolder f({"hp1 0 0", "hp2 28 0"}, row);
  PatternSettings s;
  s.patterns[0] = row;
  s.patterns[1].figure_kind = kFigureSelected;
  s.patterns[2].figure_kind = kFigureJws;
  f.folder.Write("k318.dat", SettingsFileText(s));
  f.folder.Write("jws.txt", PointFigure(4, 4));
  ASSERT_TRUE(f.Draw(1));
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"),
            CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0", "pt 12 0", "pt 19 0", "pt 26 0"}));
}

// A registration replacing the figure and its sizes holds the lock of the
// tool's files: the drawing run waits for it, and when the wait runs out it
// draws nothing and says so.
TEST(DrawRun, WaitsForARegistrationReplacingTheFiles) {
  DrawFolder f({"hp1 0 0", "hp2 10 0"}, MakePattern(10, 10, 0, 0, 1));
  f.paths.lock_wait = std::chrono::milliseconds(50);
  {
    const FileLock registration = LockToolFiles(f.paths, LockMode::kExclusive);
    ASSERT_EQ(registration.state(), LockState::kHeld);
    EXPECT_FALSE(f.Draw(1));
    EXPECT_EQ(f.Answer(), "he図形と設定を他の k318 が使用中です。やり直してください\r\n");
  }
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 10 0"}));
  f.Reread();
  EXPECT_TRUE(f.Draw(1));
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0"}));
}

#ifndef _WIN32
// A figure file that is there but cannot be read (here a pipe, which is never
// read as a figure) is answered like a missing one: drawing the row's lines
// without a single copy would look like success.
TEST(DrawRun, UnreadableFigureDrawsNothingAndSaysWhy) {
  DrawFolder f({"hp1 0 0", "hp2 10 0"}, MakePattern(10, 10, 0, 0, 1));
  std::filesystem::remove(f.paths.selected_figure);
  ASSERT_EQ(mkfifo(f.paths.selected_figure.c_str(), 0600), 0);
  EXPECT_FALSE(f.Draw(1));
  EXPECT_EQ(f.Answer(), "he図形ファイルを読み込めません\r\n");
}
#endif

// A copy's size is the figure's own as this run loads it, whatever the
// settings file stored when it was chosen: the stored sizes may be of a
// paper-size run, of a JWS file changed since, or damaged. A figure whose
// size is no number, or which its scales shrink to nothing, is refused.
TEST(DrawRun, CopySizeComesFromTheLoadedFigure) {
  const auto jws = [](std::string_view extent, std::string_view scale) {
    std::string scales(scale);
    for (int i = 1; i < 16; ++i) scales += "," + std::string(scale);
    return CrLf({extent, scales, "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"});
  };
  struct Case {
    const char* name;
    double stored_width;
    std::string jws_figure;
    std::initializer_list<std::string_view> exchange;
    std::string answer;  // the points drawn, or the "he" line
  };
  const Case cases[] = {
      {"stored at paper size",
       1,
       jws("-0.5,-0.5,0.5,0.5", "100"),
       {"hp1 0 0", "hp2 300 0"},
       CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 50 0", "pt 150 0", "pt 250 0"})},
      {"paper-size run of a figure stored at real size",
       100,
       jws("-0.5,-0.5,0.5,0.5", "100"),
       {"hs 100 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "bz", "lg0", "hp1 0 0", "hp2 2 0"},
       CrLf({"bz", "lg0", "ly0", "lc1", "lt1", "pn1", "pt 0.5 0", "pt 1.5 0"})},
      {"scales that shrink it to nothing",
       100,
       jws("-0.5,-0.5,0.5,0.5", "1e-308"),
       {"hp1 0 0", "hp2 300 0"},
       ErrorLine(reply_texts::kFigureVanishes)},
      {"an extent without end",
       100,
       jws("-1e308,-0.5,1.7e308,0.5", "10"),
       {"hp1 0 0", "hp2 300 0"},
       ErrorLine(reply_texts::kNotANumber)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p = MakePattern(c.stored_width, c.stored_width, 0, 0, 1);
    p.figure_kind = kFigureJws;
    DrawFolder f(c.exchange, p);
    f.folder.Write("jws.txt", c.jws_figure);
    f.Draw(1);
    EXPECT_EQ(f.Answer(), c.answer);
  }
}

// Coordinates beyond what Jw_cad can read (a figure scaled past the largest
// double, a paper-size run at a scale near zero, a path of infinite length,
// an arc whose angles give no number) never reach the file as "0" or as a
// number Jw_cad reads as infinite: the run is refused.
TEST(DrawRun, CoordinatesBeyondTheLargestNumberAreRefused) {
  // A square of the converted figure, at every layer group's scale.
  const auto jws_square = [](std::string_view scale) {
    std::string scales(scale);
    for (int i = 1; i < 16; ++i) scales += "," + std::string(scale);
    return CrLf({"0,0,10,10", scales, "N,4", "L,0,0,0,1,1,0,0,0,0,10,0",
                 "L,0,0,0,1,1,0,0,10,0,10,10", "L,0,0,0,1,1,0,0,10,10,0,10",
                 "L,0,0,0,1,1,0,0,0,10,0,0"});
  };
  struct Case {
    const char* name;
    int mode;
    std::initializer_list<std::string_view> exchange;
    int figure_kind;
    std::string_view figure_scale;
  };
  const Case cases[] = {
      {"figure scales of 1e308", 1, {"hp1 0 0", "hp2 100 0"}, kFigureJws, "1e308"},
      {"paper-size run at 1:1e-300",
       1,
       {"hs 1e-300 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "bz", "lg0", "hp1 0 0", "hp2 100 0"},
       kFigureJws,
       "1e8"},
      {"path across the whole number line", 4, {"-1.797e308 0 1.797e308 0"}, kFigureSelected, "1"},
      {"arc of angles without end", 4, {"ci 0 0 100 -1e308 1e308 1 0"}, kFigureSelected, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p = MakePattern(10, 10, 0, 0, 1);
    p.figure_kind = c.figure_kind;
    p.upper_line = 2;
    p.lower_line = 1;
    DrawFolder f(c.exchange, p);
    f.folder.Write("sel.txt", CrLf({"0,0,10,10", "1", "N,1", "L,0,0,0,1,1,0,0,0,0,10,10"}));
    f.folder.Write("jws.txt", jws_square(c.figure_scale));
    EXPECT_FALSE(f.Draw(c.mode));
    EXPECT_EQ(f.Answer(), ErrorLine(reply_texts::kNotANumber));
  }
}

// The converted figure (2 paper millimetres at 1:100) is drawn at its real
// size, or in a paper-size run at the size it takes at the writing layer
// group's scale.
TEST(DrawRun, ConvertedFigureAtItsTrueSize) {
  struct Case {
    std::vector<std::string_view> exchange;
    double width;
    const char* line;
  };
  const std::string_view hs = "hs 1 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1";
  const Case cases[] = {
      {{hs, "lg1", "hp1 0 0", "hp2 200 0"}, 200, "0 0 200 0"},
      {{hs, "bz", "lg1", "hp1 0 0", "hp2 4 0"}, 4, "0 0 4 0"},
      {{hs, "bz", "lg0", "hp1 0 0", "hp2 200 0"}, 200, "0 0 200 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScratchFolder folder("truesize");
    const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
    folder.Write("JWC_TEMP.TXT", CrLf(c.exchange));
    PatternSettings s;
    s.patterns[0] = MakePattern(c.width, c.width, 0, 0, 1);
    s.patterns[0].figure_kind = kFigureJws;
    folder.Write("k318.dat", SettingsFileText(s));
    folder.Write("jws.txt", CrLf({"-1,0,1,0",
                                  "100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100",
                                  "N,1", "L,0,0,0,1,1,0,0,-1,0,1,0", "BD,0"}));
    ExchangeData data;
    PatternSettings settings;
    RunState run;
    ResetExchange(data);
    ReadExchangeFile(data, paths.exchange_file);
    EXPECT_TRUE(DrawRun(1, data, settings, run, paths));
    const std::string out = folder.Read("JWC_TEMP.TXT");
    EXPECT_NE(out.find("\r\n" + std::string(c.line) + "\r\n"), std::string::npos) << out;
  }
}

TEST(DrawRun, PatternOutsideTheTwelveUsesDefaults) {
  DrawFolder f({"hp1 0 0", "hp2 20 0"}, MakePattern(10, 10, kLayoutCount, 5, 1));
  PatternSettings s;
  s.current_pattern = 0;
  s.patterns[0] = MakePattern(10, 10, kLayoutCount, 5, 1);
  f.folder.Write("k318.dat", SettingsFileText(s));
  EXPECT_TRUE(f.Draw(1));
  // Given spacing 0, not the five copies of pattern 1: two copies.
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"),
            CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0", "pt 15 0"}));
}

// A row above kAskRowLines is drawn only when the user says so (a run that
// cannot ask takes the default, no); one beyond what Jw_cad can load is
// refused without asking. Nothing is written before the answer.
TEST(DrawRun, LargeRowsAreAskedForAndTooLargeOnesRefused) {
  // 1,000 points a copy, 1 mm apart: 1,100 copies make 1.1 million lines.
  DrawFolder f({"hp1 0 0", "hp2 1100 0"}, MakePattern(1, 1, 0, 0, 1));
  f.folder.Write("sel.txt", PointFigure(1, 1, 1000));
  std::vector<RowSize> asked;
  const auto answer = [&](bool yes) {
    return [&asked, yes](const RowSize& size) {
      asked.push_back(size);
      return yes;
    };
  };
  EXPECT_FALSE(f.Draw(1));  // no one to ask
  EXPECT_EQ(f.Answer(), ErrorLine(reply_texts::kRowDeclined));
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 1100 0"}));
  EXPECT_FALSE(f.Draw(1, answer(false)));
  EXPECT_EQ(f.Answer(), ErrorLine(reply_texts::kRowDeclined));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].copies, 1100);
  EXPECT_GE(asked[0].lines, 1'100'000u);
  EXPECT_LT(asked[0].lines, 1'110'000u);

  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 1100 0"}));
  EXPECT_TRUE(f.Draw(1, answer(true)));
  const std::string drawn = f.folder.Read("JWC_TEMP.TXT");
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 4 + 1 + 1'100'000);

  // 5,100 copies of 1,000 points: beyond what Jw_cad can load.
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 5100 0"}));
  f.Reread();
  asked.clear();
  EXPECT_FALSE(f.Draw(1, answer(true)));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(f.Answer(), ErrorLine(RowTooLargeText(5100)));
}

// The size a row is asked about is the size it writes, line for line, also
// where its row lines run along curves: a line in the gaps offset from an
// ellipse is a chain of short lines, many to a gap.
TEST(DrawRun, AskedSizeIsTheWrittenSize) {
  struct Case {
    const char* what;
    int mode;
    std::initializer_list<std::string_view> exchange;
    bool tiny_lines = false;  // a figure of lines that vanish at some turns
  };
  const Case cases[] = {
      {"two points", 1, {"hp1 0 0", "hp2 200 0"}},
      {"picked points", 2, {"hp1 0 0", "hp2 200 0", "hp3 200 150"}},
      {"a line and an arc", 4, {"0 0 100 0", "ci 100 50 50 270 90"}},
      {"an ellipse", 4, {"ci 0 0 300 0 360 0.3 20"}},
      {"an elliptic arc", 4, {"ci 0 0 300 10 250 0.4 0"}},
      {"lines of 1.35e-8 mm along the row", 1, {"hp1 0 0", "hp2 200 0"}, true},
      {"lines of 1.35e-8 mm turned by 39.27 degrees", 1, {"hp1 0 0", "hp2 154.8 126.6"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pattern pattern = MakePattern(6, 6, 0, 4, 1);
    pattern.upper_line = 1;
    pattern.middle_line = 2;
    pattern.lower_line = 1;
    DrawFolder f(c.exchange, pattern);
    f.folder.Write("sel.txt", PointFigure(6, 6, 3));
    if (c.tiny_lines) {
      std::string figure = CrLf({ExtentLine(6, 6), "1", "N,120"});
      for (int i = 0; i < 120; ++i) figure += "L,0,0,0,1,1,0,0,0,0,1.35e-8,0\r\n";
      f.folder.Write("sel.txt", figure);
    }
    std::vector<RowSize> asked;
    RowBounds bounds;
    bounds.ask_lines = 0;
    ASSERT_TRUE(DrawRun(
        c.mode, f.data, f.settings, f.run, f.paths,
        [&](const RowSize& size) {
          asked.push_back(size);
          return true;
        },
        bounds));
    const std::string drawn = f.folder.Read("JWC_TEMP.TXT");
    ASSERT_EQ(asked.size(), 1u);
    const auto lines = static_cast<std::uint64_t>(std::count(drawn.begin(), drawn.end(), '\n'));
    EXPECT_EQ(asked[0].lines, lines);
    EXPECT_EQ(asked[0].bytes, drawn.size());
  }
}

// A row whose output spans several of the writer's blocks: the file holds
// every copy in order, and nothing but the finished file replaces the input.
struct LongRow : DrawFolder {
  static constexpr int kCopies = 1000;
  static constexpr int kRecords = 300;
  explicit LongRow(std::initializer_list<std::string_view> exchange = {"hp1 0 0", "hp2 10000 0"})
      : DrawFolder(exchange, MakePattern(10, 10, 0, 0, 1)) {
    folder.Write("sel.txt", PointFigure(10, 10, kRecords));
  }
  static std::string Expected() {
    std::string bytes = CrLf({"lg0", "ly0", "lc1", "lt1", "pn1"});
    for (int copy = 0; copy < kCopies; ++copy) {
      const std::string line = "pt " + std::to_string(5 + 10 * copy) + " 0\r\n";
      for (int i = 0; i < kRecords; ++i) bytes += line;
    }
    return bytes;
  }
};

TEST(DrawRun, OutputOfManyBlocksIsWholeAndInOrder) {
  const std::string expected = LongRow::Expected();
  ASSERT_GT(expected.size(), 3 * kWriterBlockBytes);
  LongRow picked;
  ASSERT_TRUE(picked.Draw(1));
  EXPECT_TRUE(picked.folder.Read("JWC_TEMP.TXT") == expected);
  // The same row along a selected line.
  LongRow selected({"lg0", "ly0", "lc1", "lt1", "0 0 10000 0"});
  ASSERT_TRUE(selected.Draw(4));
  EXPECT_TRUE(selected.folder.Read("JWC_TEMP.TXT") == expected);
}

#ifndef _WIN32
// A write that runs out of room part way never leaves a part of the row:
// the short answer takes the input's place (it still fits), and no
// temporary stays behind. So it is for a row along a path.
TEST(DrawRun, FailedWriteAnswersInsteadOfAPartOfTheRow) {
  for (int mode : {1, 4}) {
    SCOPED_TRACE(mode);
    LongRow row({"hp1 0 0", "hp2 10000 0", "0 0 10000 0"});
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit limit = old;
    limit.rlim_cur = 2 * kWriterBlockBytes;  // runs out part way, as a full disk would
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) GTEST_SKIP() << "cannot limit the file size";
    const bool drawn = row.Draw(mode);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(row.folder.Read("JWC_TEMP.TXT"),
              ReplyLine(ReplyKind::kError, reply_texts::kDrawingNotWritten));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(row.folder.path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // No temporary stays; the lock file is kept for the next run.
    EXPECT_EQ(names, (std::vector<std::string>{"JWC_TEMP.TXT", "k318.dat", "k318.lck", "sel.txt"}));
  }
}
#endif

}  // namespace
