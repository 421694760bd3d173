#include "rowtool/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "rowtool/row_run_start.h"
#include "rowtool/run_reply.h"
#include "rowtool/tests/draw_test_support.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#endif

namespace {

// ---- Layout numbers ----

TEST(RowLayout, WorkedNumbersAndOpenChoices) {
  struct Case {
    const char* name;
    double len, w, d;
    int layout;
    std::int32_t n;
    double spare, lead, gap;
  };
  const Case cases[] = {
      {"exact fit", 100, 30, 5, 0, 3, 0, 0, 5},
      {"given spacing", 100, 30, 2, 0, 3, 6, 3, 2},
      {"even distribution", 100, 30, 2, 1, 3, 6, 0, 5},
      {"any other layout is even", 100, 30, 2, 7, 3, 6, 0, 5},
      // One copy with even distribution: centred, as with given spacing.
      {"even, one copy", 50, 30, 5, 1, 1, 20, 10, 5},
      // Nothing fits.
      {"given, none", 20, 30, 2, 0, 0, 22, 11, 2},
      {"even, none", 20, 30, 2, 1, 0, 22, 0, 2},
      // A negative spacing (hand-edited settings) counts as 0.
      {"negative spacing", 100, 30, -5, 0, 3, 10, 5, 0},
      {"zero length", 0, 30, 2, 0, 0, 2, 1, 2},
  };
  for (const Case& c : cases) {
    const RowLayout r =
        ComputeRowLayout(MakePattern(c.w, 10, c.layout, c.d, 1), {0, 0}, {c.len, 0});
    EXPECT_FALSE(r.too_many) << c.name;
    EXPECT_EQ(r.count, c.n) << c.name;
    EXPECT_DOUBLE_EQ(r.spare, c.spare) << c.name;
    EXPECT_DOUBLE_EQ(r.lead, c.lead) << c.name;
    EXPECT_DOUBLE_EQ(r.gap, c.gap) << c.name;
    EXPECT_TRUE(std::isfinite(r.gap) && std::isfinite(r.lead)) << c.name;
  }
}

TEST(RowLayout, DirectionUpSideAndBaseLine) {
  // Middle reference: the base line lies H/2 below the picked line, with
  // the tiny x that cos(pi/2) leaves.
  const RowLayout r = ComputeRowLayout(MakePattern(30, 10, 0, 2, 1), {0, 0}, {100, 0});
  EXPECT_EQ(r.angle, 0.0);
  EXPECT_EQ(r.v.x, std::cos(std::numbers::pi / 2));
  EXPECT_EQ(r.a0.x, -5 * std::cos(std::numbers::pi / 2));
  EXPECT_EQ(r.a0.y, -5.0);
  EXPECT_EQ(r.b0.y, -5.0);
  // Top reference: the whole band below; bottom (and any other): above.
  EXPECT_EQ(ComputeRowLayout(MakePattern(30, 10, 0, 2, 0), {0, 0}, {100, 0}).a0.y, -10.0);
  EXPECT_EQ(ComputeRowLayout(MakePattern(30, 10, 0, 2, 2), {0, 0}, {100, 0}).a0.y, 0.0);
  EXPECT_EQ(ComputeRowLayout(MakePattern(30, 10, 0, 2, 5), {0, 0}, {100, 0}).a0.y, 0.0);
  // Picked right to left, up turns the other way: the top band lies above.
  EXPECT_EQ(ComputeRowLayout(MakePattern(30, 10, 0, 2, 0), {100, 0}, {0, 0}).a0.y, 10.0);
}

TEST(RowLayout, CountIsBoundedAndNeverUndefined) {
  const double huge = 1e300;
  const double inf = std::numeric_limits<double>::infinity();
  const double copies_at_bound = kMaxCopiesPerSegment * 1.0;
  // Exactly at the bound still fits; one more copy does not.
  const RowLayout at = ComputeRowLayout(MakePattern(1, 1, 0, 0, 1), {0, 0}, {copies_at_bound, 0});
  EXPECT_FALSE(at.too_many);
  EXPECT_EQ(at.count, kMaxCopiesPerSegment);
  for (double len : {copies_at_bound + 1, 3e9, huge, inf}) {
    const RowLayout r = ComputeRowLayout(MakePattern(1, 1, 1, 0, 1), {0, 0}, {len, 0});
    EXPECT_TRUE(r.too_many) << len;
    EXPECT_EQ(r.count, 0) << len;
  }
}

// ---- Drawing one segment ----

// A run whose figure is a single point at the figure's centre, so every
// copy shows as "pt" at its centre.
struct RowFixture {
  ScratchFolder folder{"row"};
  ExchangeData data;
  StampRun stamp;
  WritingAttributes writing{0, 0, 1, 1, 0};

  explicit RowFixture(const std::vector<std::string_view>& exchange_lines, bool figure = true) {
    ResetExchange(data);
    for (std::string_view line : exchange_lines) ParseExchangeLine(data, line);
    ResetWriter(data);
    if (figure) {
      folder.Write("sel.txt", CrLf({"0,0,0,0", "1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
    }
    stamp.figure = LoadFigureOfKind(kFigureSelected, folder.path() / "sel.txt", {}, 1)
                       .value_or(LoadedFigure{});
  }
  std::string Place(const Pattern& p, int j, int n) {
    PlaceRow(data, stamp, p, writing, j, n);
    return ExchangeFileBytes(data);
  }
};

TEST(PlaceRow, GivenSpacingWithGapLinesAndFullLengthLine) {
  // The worked numbers: slots at x = 3, 35, 67, centres 18, 50, 82 on y = 0;
  // the base line is y = -5, the upper line y = 5. x = 3.06...E-16 is what
  // -5 * cos(pi/2) + 10 * cos(pi/2) gives.
  RowFixture f({"hp1 0 0", "hp2 100 0"});
  Pattern p = MakePattern(30, 10, 0, 2, 1);
  p.upper_line = 1;
  p.lower_line = 2;
  EXPECT_EQ(f.Place(p, 1, 2), CrLf({"lg0", "ly0", "lc1", "lt1", "3.06161699786838E-16 5 3 5", "pn1",
                                    "pt 18 0", "33 5 35 5", "pt 50 0", "65 5 67 5", "pt 82 0",
                                    "97 5 100 5", "-3.06161699786838E-16 -5 100 -5"}));
}

TEST(PlaceRow, EvenDistributionFillsTheSegment) {
  RowFixture f({"hp1 0 0", "hp2 100 0"});
  Pattern p = MakePattern(30, 10, 1, 2, 1);
  p.middle_line = 1;
  // Slots at 0, 35, 70: the first starts at A0 and the last ends at B0, so
  // there are no end lines, only gap lines of 5.
  EXPECT_EQ(f.Place(p, 1, 2), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 15 0", "30 0 35 0",
                                    "pt 50 0", "65 0 70 0", "pt 85 0"}));
}

TEST(PlaceRow, OneCopyWithEvenDistributionIsCentred) {
  RowFixture f({"hp1 0 0", "hp2 50 0"});
  Pattern p = MakePattern(30, 10, 1, 5, 1);
  p.lower_line = 1;
  EXPECT_EQ(f.Place(p, 1, 2), CrLf({"lg0", "ly0", "lc1", "lt1", "-3.06161699786838E-16 -5 10 -5",
                                    "pn1", "pt 25 0", "40 -5 50 -5"}));
}

TEST(PlaceRow, SegmentShorterThanTheFigure) {
  Pattern p = MakePattern(30, 10, 0, 2, 2);
  p.lower_line = 1;
  p.upper_line = 2;
  // Given spacing: the whole segment is one gap, drawn once from A0 to B0;
  // no figure; the full-length line as usual.
  RowFixture given({"hp1 0 0", "hp2 20 0"});
  EXPECT_EQ(given.Place(p, 1, 2),
            CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 20 0", "6.12323399573677E-16 10 20 10"}));
  // Even distribution: no gap line at all.
  p.layout = 1;
  RowFixture even({"hp1 0 0", "hp2 20 0"});
  EXPECT_EQ(even.Place(p, 1, 2),
            CrLf({"lg0", "ly0", "lc1", "lt1", "6.12323399573677E-16 10 20 10"}));
}

TEST(PlaceRow, TouchingCopiesHaveOnlyEndLines) {
  RowFixture f({"hp1 0 0", "hp2 100 0"});
  Pattern p = MakePattern(30, 10, 0, 0, 2);
  p.lower_line = 1;
  EXPECT_EQ(f.Place(p, 1, 2), CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 5 0", "pn1", "pt 20 5",
                                    "pt 50 5", "pt 80 5", "95 0 100 0"}));
}

TEST(PlaceRow, NothingForAnUnusableSlotSize) {
  for (double w : {0.0, 1e-8, -3.0, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    RowFixture f({"hp1 0 0", "hp2 100 0"});
    Pattern p = MakePattern(w, 10, 0, 0, 1);
    p.lower_line = 2;
    EXPECT_EQ(f.Place(p, 1, 2), "hq\r\n") << w;
    Pattern q = MakePattern(10, w, 0, 0, 1);
    q.lower_line = 2;
    EXPECT_EQ(f.Place(q, 1, 2), "hq\r\n") << w;
  }
}

TEST(PlaceRow, TooManyCopiesDrawOnlyTheFullLengthLines) {
  RowFixture f({"hp1 0 0", "hp2 1e9 0"});
  Pattern p = MakePattern(1, 1, 0, 0, 2);
  p.upper_line = 1;
  p.lower_line = 2;
  EXPECT_EQ(f.Place(p, 1, 2), CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 1000000000 0"}));
}

// ---- Corners of full-length lines ----

TEST(PlaceRow, RightAngleJoinsFullLengthLinesAtOneCorner) {
  // No figure file: only the lines. Bottom reference, upper line at 10.
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 2);
  p.upper_line = 2;
  PlaceRow(f.data, f.stamp, p, f.writing, 1, 3);
  PlaceRow(f.data, f.stamp, p, f.writing, 2, 3);
  EXPECT_EQ(ExchangeFileBytes(f.data),
            CrLf({"lg0", "ly0", "lc1", "lt1", "6.12323399573677E-16 10 90 10", "90 10 90 100"}));
}

// A point picked twice makes a segment of no length, which the run skips;
// the lines on either side of it still meet at the corner, whether the
// repeated point sits at the corner or closes the polyline.
TEST(PlaceRow, RepeatedPointStillJoinsTheCorner) {
  struct Case {
    const char* name;
    std::vector<std::string_view> points;
    int point_count;
    std::string expected;
  };
  const Case cases[] = {
      {"at the corner",
       {"hp1 0 0", "hp2 100 0", "hp3 100 0", "hp4 100 100"},
       4,
       CrLf({"lg0", "ly0", "lc1", "lt1", "6.12323399573677E-16 10 90 10", "90 10 90 100"})},
      {"closing point repeated",
       {"hp1 0 0", "hp2 100 0", "hp3 100 100", "hp4 0 100", "hp5 0 0", "hp6 0 0"},
       6,
       CrLf({"lg0", "ly0", "lc1", "lt1", "10 10 90 10", "90 10 90 90", "90 90 10 90",
             "10 90 10 10"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowFixture f(c.points, false);
    Pattern p = MakePattern(10, 10, 0, 0, 2);
    p.upper_line = 2;
    for (int j = 1; j < c.point_count; ++j) {
      const PickedPoint& a = f.data.picked[static_cast<std::size_t>(j)];
      const PickedPoint& b = f.data.picked[static_cast<std::size_t>(j + 1)];
      if (a.x == b.x && a.y == b.y) continue;  // as the drawing run skips it
      PlaceRow(f.data, f.stamp, p, f.writing, j, c.point_count);
    }
    EXPECT_EQ(ExchangeFileBytes(f.data), c.expected);
  }
}

TEST(PlaceRow, CornersOfAReferenceOutsideTheListAreThoseOfTheBottom) {
  // A hand-edited reference (5) lays the band out as the bottom reference;
  // its corners are joined at the same height, so the lines still meet.
  std::string bytes[2];
  const int references[2] = {2, 5};
  for (int i = 0; i < 2; ++i) {
    RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100"}, false);
    Pattern p = MakePattern(10, 10, 0, 0, references[i]);
    p.upper_line = 2;
    PlaceRow(f.data, f.stamp, p, f.writing, 1, 3);
    PlaceRow(f.data, f.stamp, p, f.writing, 2, 3);
    bytes[i] = ExchangeFileBytes(f.data);
  }
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_NE(bytes[1].find("90 10 90 100"), std::string::npos) << bytes[1];
}

TEST(PlaceRow, ClosedPolylineJoinsFirstAndLastSegments) {
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100", "hp4 0 100", "hp5 0 0"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 2);
  p.upper_line = 2;
  for (int j = 1; j <= 4; ++j) PlaceRow(f.data, f.stamp, p, f.writing, j, 5);
  EXPECT_EQ(ExchangeFileBytes(f.data), CrLf({"lg0", "ly0", "lc1", "lt1", "10 10 90 10",
                                             "90 10 90 90", "90 90 10 90", "10 90 10 10"}));
}

TEST(PlaceRow, OpenPolylineKeepsItsOuterEnds) {
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 1);
  p.lower_line = 2;
  p.middle_line = 2;
  PlaceRow(f.data, f.stamp, p, f.writing, 1, 3);
  // Middle line: the picked line itself; lower line 5 below, meeting the
  // second segment's lower line at x = 105.
  EXPECT_EQ(ExchangeFileBytes(f.data),
            CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 100 0", "-3.06161699786838E-16 -5 105 -5"}));
}

// ---- The drawing run ----

struct DrawFolder {
  ScratchFolder folder{"drawrun"};
  ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  ExchangeData data;
  PatternSettings settings;
  RunState run;

  DrawFolder(std::initializer_list<std::string_view> exchange_lines, const Pattern& pattern) {
    folder.Write("JWC_TEMP.TXT", CrLf(exchange_lines));
    PatternSettings s;
    s.patterns[0] = pattern;
    folder.Write("k318.dat", SettingsFileText(s));
    folder.Write("sel.txt", CrLf({"0,0,0,0", "1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
    ResetExchange(data);
    ReadExchangeFile(data, paths.exchange_file);
  }
};

TEST(DrawRun, ModeTwoPointCountAndSkippedSegments) {
  const Pattern p = MakePattern(10, 10, 0, 0, 1);
  // A gap in the slots: points after it are ignored.
  DrawFolder gap({"hp1 0 0", "hp2 10 0", "hp4 100 100"}, p);
  EXPECT_TRUE(DrawRun(2, gap.data, gap.settings, gap.run, gap.paths));
  EXPECT_EQ(gap.run.point_count, 2);
  EXPECT_EQ(gap.folder.Read("JWC_TEMP.TXT"), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0"}));

  // Points 2 and 3 coincide: segment 2 is skipped, the count stays 3.
  DrawFolder same({"hp1 0 0", "hp2 10 0", "hp3 10 0"}, p);
  EXPECT_TRUE(DrawRun(2, same.data, same.settings, same.run, same.paths));
  EXPECT_EQ(same.run.point_count, 3);
  EXPECT_EQ(same.folder.Read("JWC_TEMP.TXT"), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0"}));
}

// The start of a drawing run reads the figure once, before any layout, and
// answers the run's own input before the figure.
TEST(StartRowRun, LoadsTheFigureAndAnswersInOrder) {
  DrawFolder f({"hp1 0 0", "hp2 10 0"}, MakePattern(10, 10, 0, 0, 1));
  int checks = 0;
  const auto points_given = [&] {
    ++checks;
    return std::string_view();
  };
  std::optional<RowRun> row = StartRowRun(f.data, f.settings, f.run, f.paths, points_given);
  ASSERT_TRUE(row);
  EXPECT_EQ(checks, 1);
  EXPECT_TRUE(row->stamp.figure.drawable);
  EXPECT_EQ(row->stamp.figure.record_count, 1);
  // Nothing is written until the drawing begins.
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"), CrLf({"hp1 0 0", "hp2 10 0"}));

  std::filesystem::remove(f.paths.selected_figure);
  const auto no_points = [] { return reply_texts::kTooFewPoints; };
  EXPECT_FALSE(StartRowRun(f.data, f.settings, f.run, f.paths, no_points));
  EXPECT_EQ(SjisToUtf8(f.folder.Read("JWC_TEMP.TXT")), "he点を 2 つ以上指示してください\r\n");
  EXPECT_FALSE(StartRowRun(f.data, f.settings, f.run, f.paths, points_given));
  EXPECT_EQ(SjisToUtf8(f.folder.Read("JWC_TEMP.TXT")),
            "he図形がありません。K318_3 で登録してください\r\n");

  // Without settings the run's input is never looked at.
  std::filesystem::remove(f.paths.settings_file);
  EXPECT_FALSE(StartRowRun(f.data, f.settings, f.run, f.paths, points_given));
  EXPECT_EQ(checks, 2);
}

// A registration replacing the figure and its sizes holds the lock of the
// tool's files: the drawing run waits for it, and when the wait runs out it
// draws nothing and says so.
TEST(StartRowRun, WaitsForARegistrationReplacingTheFiles) {
  DrawFolder f({"hp1 0 0", "hp2 10 0"}, MakePattern(10, 10, 0, 0, 1));
  f.paths.lock_wait = std::chrono::milliseconds(50);
  {
    const FileLock registration = LockToolFiles(f.paths, LockMode::kExclusive);
    ASSERT_EQ(registration.state(), LockState::kHeld);
    EXPECT_FALSE(DrawRun(1, f.data, f.settings, f.run, f.paths));
    EXPECT_EQ(SjisToUtf8(f.folder.Read("JWC_TEMP.TXT")),
              "he図形と設定を他の k318 が使用中です。やり直してください\r\n");
  }
  ResetExchange(f.data);
  f.folder.Write("JWC_TEMP.TXT", CrLf({"hp1 0 0", "hp2 10 0"}));
  ReadExchangeFile(f.data, f.paths.exchange_file);
  EXPECT_TRUE(DrawRun(1, f.data, f.settings, f.run, f.paths));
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
  EXPECT_FALSE(DrawRun(1, f.data, f.settings, f.run, f.paths));
  EXPECT_EQ(SjisToUtf8(f.folder.Read("JWC_TEMP.TXT")), "he図形ファイルを読み込めません\r\n");
}
#endif

// Fewer than two points: nothing is drawn, and Jw_cad is told why.
TEST(DrawRun, FewerThanTwoPointsDrawsNothingAndSaysWhy) {
  DrawFolder one({"hp1 0 0", "lc3"}, MakePattern(10, 10, 0, 0, 1));
  EXPECT_FALSE(DrawRun(2, one.data, one.settings, one.run, one.paths));
  EXPECT_EQ(SjisToUtf8(one.folder.Read("JWC_TEMP.TXT")), "he点を 2 つ以上指示してください\r\n");
}

TEST(DrawRun, ModeOneWithoutPointsAndPaperSizeFlag) {
  // No picked points: both at (0, 0); a zero-length segment gets no copy,
  // and "bz" comes first.
  Pattern p = MakePattern(10, 10, 0, 0, 1);
  DrawFolder f({"bz", "lg2", "ly3", "lc4", "lt5", "lw6"}, p);
  EXPECT_TRUE(DrawRun(1, f.data, f.settings, f.run, f.paths));
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"), CrLf({"bz", "lg2", "ly3", "lc4", "lt5", "lw6"}));
  EXPECT_EQ(f.run.writing.layer_group, 2);
  EXPECT_EQ(f.run.writing.line_width, 6);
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
    std::string exchange;
    for (std::string_view line : c.exchange) exchange += std::string(line) + "\r\n";
    folder.Write("JWC_TEMP.TXT", exchange);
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
  DrawFolder f({"hp1 0 0", "hp2 20 0"}, MakePattern(3, 3, 0, 0, 1));
  PatternSettings s;
  s.current_pattern = 0;
  s.patterns[0] = MakePattern(3, 3, 0, 0, 1);
  f.folder.Write("k318.dat", SettingsFileText(s));
  EXPECT_TRUE(DrawRun(1, f.data, f.settings, f.run, f.paths));
  // 10 x 10 slots, given spacing 0: two copies.
  EXPECT_EQ(f.folder.Read("JWC_TEMP.TXT"),
            CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0", "pt 15 0"}));
}

// A row whose output spans several of the writer's blocks: the file holds
// every copy in order, and nothing but the finished file replaces the input.
struct LongRow : DrawFolder {
  static constexpr int kCopies = 1000;
  static constexpr int kRecords = 300;
  LongRow() : DrawFolder({"hp1 0 0", "hp2 10000 0"}, MakePattern(10, 10, 0, 0, 1)) {
    std::string figure = CrLf({"0,0,0,0", "1"}) + "N," + std::to_string(kRecords) + "\r\n";
    for (int i = 0; i < kRecords; ++i) figure += "T,0,0,0,1,1,0,0,0,0,0,0,0,1\r\n";
    folder.Write("sel.txt", figure);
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
  LongRow row;
  ASSERT_TRUE(DrawRun(1, row.data, row.settings, row.run, row.paths));
  const std::string expected = LongRow::Expected();
  ASSERT_GT(expected.size(), 3 * kWriterBlockBytes);
  EXPECT_TRUE(row.folder.Read("JWC_TEMP.TXT") == expected);
  EXPECT_EQ(row.data.writer.stream, nullptr);
  EXPECT_LE(row.data.writer.bytes.capacity(), 2 * kWriterBlockBytes);  // never the whole output
}

#ifndef _WIN32
// A write that runs out of room part way never leaves a part of the row:
// the short answer takes the input's place (it still fits), and no
// temporary stays behind.
TEST(DrawRun, FailedWriteAnswersInsteadOfAPartOfTheRow) {
  LongRow row;
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit limit = old;
  limit.rlim_cur = 2 * kWriterBlockBytes;  // runs out part way, as a full disk would
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) GTEST_SKIP() << "cannot limit the file size";
  const bool drawn = DrawRun(1, row.data, row.settings, row.run, row.paths);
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
#endif

}  // namespace
