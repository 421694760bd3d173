// Rows round the corners of their course or broken at them (the pattern's
// corners option): picked points run through give the bytes of the same
// lines selected, selected lines broken give the bytes of the same points
// picked, over generated polylines and patterns; a path breaks only where
// its direction turns.
#include "rowtool/plan/row_corners.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/numtext.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/tests/draw_test_support.h"
#include "rowtool/tests/generated_rows.h"

namespace {

constexpr CourseSource kPoints = CourseSource::kPickedPoints;
constexpr CourseSource kPaths = CourseSource::kSelectedPaths;

std::string Number(double v) {
  return RealToGeneralText(v);
}

// The bytes a run writes for the row of these exchange lines.
std::string RowBytes(CourseSource source, const std::vector<std::string>& lines,
                     const Pattern& pattern) {
  ExchangeData input;
  ResetExchange(input);
  for (const std::string& line : lines) ParseExchangeLine(input, line);
  StampRun stamp;
  stamp.figure = ParseFigureList(PointFigure(pattern.width, pattern.height));
  const RowFigure figure{&stamp.figure, pattern.width, pattern.height};
  const PlanOutcome planned = PlanRowFrom(source, input, pattern, figure, {});
  EXPECT_EQ(planned.refusal, RowRefusal::kNone);
  ExchangeWriter out;
  WriteRowPlan(out, planned.plan, stamp, WritingAttributes{0, 0, 1, 1, 0});
  return ExchangeFileBytes(out);
}

// Polylines of 3 to 7 points, some closed, every vertex turning by more
// than 2 degrees, and patterns of every layout with gap and full-length
// lines and the other options now and then.
class Generated : public RandomDraws {
 public:
  using RandomDraws::RandomDraws;

  std::vector<RowPoint> NextPolyline() {
    const auto coordinate = [&] { return std::round(Uniform(-500, 500) * 16) / 16; };
    std::vector<RowPoint> points{{coordinate(), coordinate()}};
    const int count = Pick(3, 7);
    while (static_cast<int>(points.size()) < count) {
      const RowPoint p{coordinate(), coordinate()};
      if (PointDistance(p.x, p.y, points.back().x, points.back().y) < 20) continue;
      if (points.size() >= 2 && !Turns(points[points.size() - 2], points.back(), p)) continue;
      points.push_back(p);
    }
    if (Pick(0, 2) == 0 && Turns(points[points.size() - 2], points.back(), points.front()) &&
        Turns(points.back(), points.front(), points[1])) {
      points.push_back(points.front());
    }
    return points;
  }

  Pattern NextPattern() {
    const int layout = Pick(0, 4);
    const double spacing =
        layout == kLayoutCount || layout == kLayoutCountEndsOpen ? Pick(1, 9) : Uniform(0.5, 40);
    Pattern p = MakePattern(Uniform(2, 40), Uniform(1, 20), layout, spacing, Pick(0, 2));
    p.orientation = Pick(0, 2);
    p.upper_line = Pick(0, 2);
    p.middle_line = Pick(0, 2);
    p.lower_line = Pick(0, 2);
    if (Pick(0, 1) == 0) p.side_offset = Uniform(-10, 10);
    if (Pick(0, 2) == 0) {
      p.justify = Pick(0, 2);
      p.start_offset = Uniform(0, 20);
      p.end_offset = Uniform(0, 20);
    }
    if (Pick(0, 2) == 0) p.turn = Uniform(-180, 180);
    return p;
  }

 private:
  static bool Turns(RowPoint a, RowPoint b, RowPoint c) {
    const double in = VectorAngle(b.x - a.x, b.y - a.y);
    const double out = VectorAngle(c.x - b.x, c.y - b.y);
    return std::fabs(std::remainder(out - in, 2 * kPi)) > 2 * kCornerTurn;
  }
};

std::vector<std::string> PickedLines(const std::vector<RowPoint>& points) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < points.size(); ++i) {
    lines.push_back("hp" + std::to_string(i + 1) + " " + Number(points[i].x) + " " +
                    Number(points[i].y));
  }
  return lines;
}

std::vector<std::string> SelectedLines(const std::vector<RowPoint>& points) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < points.size(); ++i) {
    lines.push_back(Number(points[i - 1].x) + " " + Number(points[i - 1].y) + " " +
                    Number(points[i].x) + " " + Number(points[i].y));
  }
  return lines;
}

constexpr int kRowsGenerated = 300;

// Picked points run through are laid out as the chained lines between them,
// byte for byte; by default they are not (one row per segment).
TEST(Corners, PickedPointsThroughGiveTheSelectedLinesBytes) {
  Generated g(11);
  int differ_by_default = 0;
  for (int c = 0; c < kRowsGenerated; ++c) {
    const std::vector<RowPoint> points = g.NextPolyline();
    Pattern p = g.NextPattern();
    const std::vector<std::string> picked = PickedLines(points);
    SCOPED_TRACE("case " + std::to_string(c) + ": " + picked.front() + ", " +
                 std::to_string(points.size()) + " points, layout " + std::to_string(p.layout));
    const std::string selected = RowBytes(kPaths, SelectedLines(points), p);
    if (RowBytes(kPoints, picked, p) != selected) ++differ_by_default;
    p.corners = kCornersThrough;
    EXPECT_EQ(RowBytes(kPoints, picked, p), selected);
  }
  EXPECT_GT(differ_by_default, kRowsGenerated / 2);
}

// Selected lines broken at their corners are laid out as the picked points
// at their ends, byte for byte, full-length lines joined at the corners and
// round a closed polyline; by default they are not.
TEST(Corners, SelectedLinesBrokenGiveThePickedPointsBytes) {
  Generated g(12);
  int differ_by_default = 0;
  for (int c = 0; c < kRowsGenerated; ++c) {
    const std::vector<RowPoint> points = g.NextPolyline();
    Pattern p = g.NextPattern();
    const std::vector<std::string> selected = SelectedLines(points);
    SCOPED_TRACE("case " + std::to_string(c) + ": " + selected.front() + ", " +
                 std::to_string(points.size()) + " points, layout " + std::to_string(p.layout));
    const std::string picked = RowBytes(kPoints, PickedLines(points), p);
    if (RowBytes(kPaths, selected, p) != picked) ++differ_by_default;
    p.corners = kCornersBreak;
    EXPECT_EQ(RowBytes(kPaths, selected, p), picked);
  }
  EXPECT_GT(differ_by_default, kRowsGenerated / 2);
}

// The rows of a course in order: "L" a segment (with "<" and ">" where its
// full-length lines join the line before and after), "P<pieces>" a path;
// each with its ends, a closed path with its start.
std::string Rows(const RowCourse& course) {
  std::string text;
  const auto point = [](RowPoint p) { return Number(p.x) + "," + Number(p.y); };
  for (const CourseRow& row : course.rows) {
    if (!text.empty()) text += " ";
    if (row.is_path) {
      const RowPath& path = row.path;
      text += "P" + std::to_string(path.pieces.size()) + " " + point(path.pieces.front().start) +
              (path.closed ? " closed" : " " + point(path.pieces.back().end));
      continue;
    }
    const CourseSegment& s = row.segment;
    text += std::string("L") + (s.neighbours.previous ? "<" : "") + " " + point(s.segment.from) +
            " " + point(s.segment.to) + (s.neighbours.next ? " >" : "");
  }
  return text;
}

// A rectangle 100 by 60 with corners rounded to a radius of 10.
std::vector<std::string> RoundedRectangle() {
  return {"10 0 90 0",   "ci 90 10 10 270 360 1 0", "100 10 100 50", "ci 90 50 10 0 90 1 0",
          "90 60 10 60", "ci 10 50 10 90 180 1 0",  "0 50 0 10",     "ci 10 10 10 180 270 1 0"};
}

// A selected path breaks where its direction turns by more than a degree,
// never at a smooth join; a closed one becomes open rows from its first
// corner round to it; the rows meet end to start at the corners.
TEST(Corners, SelectedPathsBreakWhereTheDirectionTurns) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string rows;
  };
  // The end of a line of 100 from (100,0), turned by this many degrees
  // from the x axis.
  const auto turned = [](double degrees) {
    const double a = degrees * kPi / 180;
    return Number(100 + 100 * std::cos(a)) + " " + Number(100 * std::sin(a));
  };
  const auto comma = [](std::string text) { return text.replace(text.find(' '), 1, ","); };
  const Case cases[] = {
      {"a square, one row per side, round its corner nearest point 1",
       {"hp1 100 100", "0 0 100 0", "100 0 100 100", "100 100 0 100", "0 100 0 0"},
       "L< 100,100 0,100 > L< 0,100 0,0 > L< 0,0 100,0 > L< 100,0 100,100 >"},
      {"a square chained from the middle of a side, rows from its first corner",
       {"50 0 100 0", "100 0 100 100", "100 100 0 100", "0 100 0 0", "0 0 50 0"},
       "L 100,0 100,100 > L< 100,100 0,100 > L< 0,100 0,0 P2 0,0 100,0"},
      {"a rounded rectangle: lines tangent to its arcs", RoundedRectangle(), "P8 10,0 closed"},
      {"a turn of half a degree runs on",
       {"0 0 100 0", "100 0 " + turned(0.5)},
       "P2 0,0 " + comma(turned(0.5))},
      {"a turn of a degree and a half breaks",
       {"0 0 100 0", "100 0 " + turned(1.5)},
       "L 0,0 100,0 > L< 100,0 " + comma(turned(1.5))},
      {"a quarter disc: its lines meet each other, not the arc",
       {"0 0 100 0", "ci 0 0 100 0 90 1 0", "0 100 0 0"},
       "L< 0,0 100,0 P1 100,0 6.12323399573677E-15,100 L 0,100 0,0 >"},
      {"a line turning back on itself", {"0 0 100 0", "100 0 50 0"}, "L 0,0 100,0 > L< 100,0 50,0"},
      {"a circle has no corner", {"ci 0 0 50"}, "P1 50,0 closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExchangeData input;
    ResetExchange(input);
    for (const std::string& line : c.lines) ParseExchangeLine(input, line);
    RowCourse course;
    ASSERT_EQ(TakeCourse(kPaths, input, course), RowRefusal::kNone);
    EXPECT_EQ(Rows(CourseAtCorners(course, kCornersBreak)), c.rows);
    // The default and through leave the chained paths as they are.
    const std::string chained = Rows(course);
    EXPECT_EQ(Rows(CourseAtCorners(course, kCornersOfRunMode)), chained);
    EXPECT_EQ(Rows(CourseAtCorners(course, kCornersThrough)), chained);
  }
}

}  // namespace
