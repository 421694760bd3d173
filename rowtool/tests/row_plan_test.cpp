// The plan of a row, apart from any file: what it refuses, in which order,
// what it writes and where its copies go. Each case is its exchange lines,
// its pattern and its figure's text.
#include "rowtool/plan/row_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/numtext.h"
#include "exchange/exchange_writer.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

// The plan of a row from exchange lines, with a figure of the given text
// (none when empty) taken as loaded at its own size.
PlanOutcome Plan(CourseSource source, std::initializer_list<std::string_view> lines,
                 const Pattern& pattern, const std::string& figure_text, LoadedFigure& figure,
                 const RowBounds& bounds = {}) {
  const ExchangeData input = ExchangeFrom(lines);
  RowFigure row_figure;
  if (!figure_text.empty()) {
    figure = ParseFigureList(figure_text);
    row_figure = {&figure, ExtentWidth(figure), ExtentHeight(figure)};
  }
  return PlanRowFrom(source, input, pattern, row_figure, bounds);
}

// The bytes of a planned row, written as a run writes it.
std::string Written(const RowPlan& plan, const LoadedFigure& figure) {
  StampRun stamp;
  stamp.figure = figure;
  ExchangeWriter out;
  WriteRowPlan(out, plan, stamp, WritingAttributes{0, 0, 1, 1, 0});
  return ExchangeFileBytes(out);
}

constexpr CourseSource kTwo = CourseSource::kTwoPoints;
constexpr CourseSource kPoints = CourseSource::kPickedPoints;
constexpr CourseSource kPaths = CourseSource::kSelectedPaths;

// Every reason a plan gives instead of a row, and the first one where
// several hold: the course, the figure's size, the pitch, the lengths, the
// copies.
TEST(PlanRow, RefusesWithTheFirstReason) {
  struct Case {
    const char* name;
    CourseSource source;
    std::initializer_list<std::string_view> exchange;
    Pattern pattern;
    std::string figure;
    RowRefusal refusal;
  };
  const Pattern ten = MakePattern(10, 10, 0, 0, 1);
  Pattern huge_count = MakePattern(1, 1, kLayoutCount, 1e300, 1);
  const Case cases[] = {
      {"no points", kTwo, {"bz"}, ten, PointFigure(10, 10), RowRefusal::kTooFewPoints},
      {"one point", kTwo, {"hp1 10 10"}, ten, PointFigure(10, 10), RowRefusal::kTooFewPoints},
      {"one point picked twice",
       kTwo,
       {"hp1 10 10", "hp2 10 10"},
       ten,
       "",
       RowRefusal::kTooFewPoints},
      {"polyline of one point picked thrice",
       kPoints,
       {"hp1 1 1", "hp2 1 1", "hp3 1 1"},
       ten,
       "",
       RowRefusal::kTooFewPoints},
      {"polyline of one point",
       kPoints,
       {"hp1 0 0", "hp3 50 0"},
       ten,
       "",
       RowRefusal::kTooFewPoints},
      {"nothing to run along", kPaths, {"pt 1 1"}, ten, "", RowRefusal::kNoPath},
      {"a figure without extent",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       ten,
       "x",
       RowRefusal::kFigureNotRead},
      {"a figure of no finite size",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       ten,
       CrLf({"-1e308,-0.5,1.7e308,0.5", "1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"}),
       RowRefusal::kNotANumber},
      {"a point without spacing",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       ten,
       PointFigure(0, 0),
       RowRefusal::kRowHasNoPitch},
      {"a path across the whole number line",
       kPaths,
       {"-1.797e308 0 1.797e308 0"},
       ten,
       PointFigure(10, 10),
       RowRefusal::kNotANumber},
      {"arc of angles without end",
       kPaths,
       {"ci 0 0 100 -1e308 1e308 1 0"},
       ten,
       PointFigure(10, 10),
       RowRefusal::kNotANumber},
      {"paths shorter than the figure",
       kPaths,
       {"0 0 9 0", "20 0 20 9.9"},
       ten,
       PointFigure(10, 10),
       RowRefusal::kPathTooShort},
      {"a count of 1e300",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       huge_count,
       PointFigure(1, 1),
       RowRefusal::kTooManyCopies},
      {"a count of 1e300 round a circle",
       kPaths,
       {"ci 0 0 100"},
       huge_count,
       PointFigure(1, 1),
       RowRefusal::kTooManyCopies},
      {"a drawable row",
       kPoints,
       {"hp1 0 0", "hp2 100 0", "hp3 100 100"},
       ten,
       PointFigure(10, 10),
       RowRefusal::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedFigure figure;
    EXPECT_EQ(Plan(c.source, c.exchange, c.pattern, c.figure, figure).refusal, c.refusal);
  }
}

// A figure its scales shrink to nothing is refused; one that had no size to
// begin with (a point) is a figure like any other.
TEST(PlanRow, AFigureShrunkToNothingIsRefused) {
  const ExchangeData input = ExchangeFrom({"hp1 0 0", "hp2 100 0"});
  LoadedFigure figure = ParseFigureList(PointFigure(1e-300, 1e-300));
  const Pattern pattern = MakePattern(10, 10, 0, 5, 1);
  EXPECT_EQ(PlanRowFrom(kTwo, input, pattern, {&figure, 10, 10}, {}).refusal,
            RowRefusal::kFigureVanishes);
  EXPECT_EQ(PlanRowFrom(kTwo, input, pattern, {&figure, 0, 0}, {}).refusal, RowRefusal::kNone);
}

// Copies are counted from the layouts, never one by one: a billion copies
// along 100,000 lines are refused at once, with their number.
TEST(PlanRow, ABillionCopiesAreCountedAndRefused) {
  ExchangeData input;
  ResetExchange(input);
  for (int i = 0; i < 100'000; ++i) {
    const std::string y = std::to_string(i * 100);
    ParseExchangeLine(input, "0 " + y + " 10000 " + y);
  }
  LoadedFigure figure = ParseFigureList(PointFigure(1, 1));
  const PlanOutcome planned =
      PlanRowFrom(kPaths, input, MakePattern(1, 1, 0, 0, 1), {&figure, 1, 1}, {});
  EXPECT_EQ(planned.refusal, RowRefusal::kTooManyCopies);
  EXPECT_EQ(planned.plan.copies, 1e9);
}

// The point lines ("pt x y") of written bytes, in order.
std::vector<std::string> PointLines(const std::string& bytes) {
  std::vector<std::string> points;
  for (std::size_t at = bytes.find("pt "); at != std::string::npos; at = bytes.find("pt ", at + 1))
    points.push_back(bytes.substr(at, bytes.find('\r', at) - at));
  return points;
}

// The copies take the figure's size whatever the pattern stored; figures
// without height or width make rows; a segment holds as many copies as fit,
// beyond the 10,000 of old.
TEST(PlanRow, WritesEveryCopyAtTheFiguresSize) {
  struct Case {
    const char* name;
    CourseSource source;
    std::initializer_list<std::string_view> exchange;
    Pattern pattern;
    std::string figure;
    int copies;
  };
  const Case cases[] = {
      {"a stale stored size",
       kTwo,
       {"hp1 0 0", "hp2 300 0"},
       MakePattern(1, 1, 0, 0, 1),
       PointFigure(100, 100),
       3},
      {"a horizontal line",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       MakePattern(10, 10, 0, 0, 1),
       PointFigure(30, 0),
       3},
      {"a vertical line with spacing",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       MakePattern(10, 10, 0, 5, 1),
       PointFigure(0, 10),
       21},
      {"a point with even spacing",
       kPaths,
       {"0 0 100 0"},
       MakePattern(10, 10, 1, 10, 1),
       PointFigure(0, 0),
       11},
      {"a point by count",
       kPoints,
       {"hp1 0 0", "hp2 100 0"},
       MakePattern(10, 10, kLayoutCount, 4, 1),
       PointFigure(0, 0),
       4},
      {"20,000 between two points",
       kTwo,
       {"hp1 0 0", "hp2 20000 0"},
       MakePattern(1, 1, 0, 0, 1),
       PointFigure(1, 1),
       20000},
      {"20,000 by count",
       kTwo,
       {"hp1 0 0", "hp2 100 0"},
       MakePattern(1, 1, kLayoutCount, 20000, 1),
       PointFigure(1, 1),
       20000},
      {"20,000 round a closed square",
       kPoints,
       {"hp1 0 0", "hp2 5000 0", "hp3 5000 5000", "hp4 0 5000", "hp5 0 0"},
       MakePattern(1, 1, 0, 0, 1),
       PointFigure(1, 1),
       20000},
      {"20,000 round a circle",
       kPaths,
       {"ci 0 0 1000"},
       MakePattern(1, 1, kLayoutCount, 20000, 1),
       PointFigure(1, 1),
       20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedFigure figure;
    const PlanOutcome planned = Plan(c.source, c.exchange, c.pattern, c.figure, figure);
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    EXPECT_EQ(planned.plan.copies, c.copies);
    EXPECT_EQ(PointLines(Written(planned.plan, figure)).size(), static_cast<std::size_t>(c.copies));
  }
}

// The plan's copies are the copies written, in order, at the same places:
// along segments, round corners, arcs and ellipses.
TEST(PlanRow, PlannedCopiesAreTheWrittenOnes) {
  struct Case {
    const char* name;
    CourseSource source;
    std::initializer_list<std::string_view> exchange;
  };
  const Case cases[] = {
      {"polyline", kPoints, {"hp1 0 0", "hp2 200 0", "hp3 200 150", "hp4 0 0"}},
      {"a line and an arc", kPaths, {"0 0 100 0", "ci 100 50 50 270 90"}},
      {"a single line", kPaths, {"5 5 205 105"}},
      {"an ellipse", kPaths, {"ci 0 0 300 0 360 0.3 20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedFigure figure;
    const PlanOutcome planned =
        Plan(c.source, c.exchange, MakePattern(6, 6, 0, 4, 1), PointFigure(6, 6), figure);
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    ExchangeWriter from_plan;
    StampRun stamp;
    stamp.figure = figure;
    ForEachPlannedCopy(planned.plan, [&](const PlannedCopy& copy) {
      StampFigure(from_plan, stamp, copy.centre.x, copy.centre.y, copy.angle);
    });
    const std::vector<std::string> planned_points = PointLines(ExchangeFileBytes(from_plan));
    const std::vector<std::string> written_points = PointLines(Written(planned.plan, figure));
    EXPECT_FALSE(planned_points.empty());
    EXPECT_EQ(planned_points, written_points);
    EXPECT_EQ(static_cast<double>(planned_points.size()), planned.plan.copies);
  }
}

// A row that passes the writer's bounds names its cause: coordinates Jw_cad
// cannot read are not "too many", and a few copies with too many row lines
// are a row of too many lines.
TEST(PlanRow, AWriterPastItsBoundsNamesTheCause) {
  std::string ellipses;
  ExchangeData input;
  ResetExchange(input);
  for (int i = 0; i < 100; ++i) {
    ParseExchangeLine(input, "ci " + std::to_string(i * 1000) + " 0 100 0 360 0.5 0");
  }
  Pattern p = MakePattern(10, 10, kLayoutCount, 1, 1);
  p.upper_line = kLineFullLength;
  p.lower_line = kLineFullLength;
  LoadedFigure figure = ParseFigureList(PointFigure(10, 10));
  RowBounds bounds;
  bounds.max_lines = 5000;
  const PlanOutcome planned = PlanRowFrom(kPaths, input, p, {&figure, 10, 10}, bounds);
  ASSERT_EQ(planned.refusal, RowRefusal::kNone);
  StampRun stamp;
  stamp.figure = figure;
  ExchangeWriter out;
  out.max_lines = bounds.max_lines;
  WriteRowPlan(out, planned.plan, stamp, {});
  EXPECT_EQ(out.fault, WriterFault::kTooLarge);
  EXPECT_EQ(TooLargeRefusal(planned.plan, stamp, bounds), RowRefusal::kTooManyLines);

  // Many copies of a figure of many points: the copies are too many.
  LoadedFigure points = ParseFigureList(PointFigure(1, 1, 100));
  const PlanOutcome many = PlanRowFrom(kTwo, ExchangeFrom({"hp1 0 0", "hp2 100 0"}),
                                       MakePattern(1, 1, 0, 0, 1), {&points, 1, 1}, bounds);
  ASSERT_EQ(many.refusal, RowRefusal::kNone);
  StampRun stamp_points;
  stamp_points.figure = points;
  ExchangeWriter out_points;
  out_points.max_lines = bounds.max_lines;
  WriteRowPlan(out_points, many.plan, stamp_points, {});
  EXPECT_EQ(out_points.fault, WriterFault::kTooLarge);
  EXPECT_EQ(TooLargeRefusal(many.plan, stamp_points, bounds), RowRefusal::kTooManyCopies);

  // A full-length line at the largest coordinate cannot be read back.
  Pattern lines = MakePattern(10, 10, kLayoutCount, 1, 1);
  lines.upper_line = kLineFullLength;
  const PlanOutcome edge = PlanRowFrom(
      kTwo, ExchangeFrom({"hp1 1.797693134862315e308 0", "hp2 1.797693134862315e308 5"}), lines,
      {&figure, 10, 10}, bounds);
  ASSERT_EQ(edge.refusal, RowRefusal::kNone);
  StampRun stamp_edge;
  stamp_edge.figure = figure;
  ExchangeWriter out_edge;
  WriteRowPlan(out_edge, edge.plan, stamp_edge, {});
  EXPECT_EQ(out_edge.fault, WriterFault::kNotANumber);
}

}  // namespace
