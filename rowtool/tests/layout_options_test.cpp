// The patterns' layout options over generated rows: two picked points, a
// polyline, arcs, ellipses and circles. Each copy's place is read from the
// plan (ForEachPlannedCopy and the layouts it walks) and checked against
// what the option promises, never against the layout's own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/mathfn.h"
#include "common/numtext.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/tests/draw_test_support.h"
#include "rowtool/tests/generated_rows.h"

namespace {

constexpr CourseSource kTwo = CourseSource::kTwoPoints;
constexpr CourseSource kPoints = CourseSource::kPickedPoints;
constexpr CourseSource kPaths = CourseSource::kSelectedPaths;

struct Planned {
  LoadedFigure figure;
  PlanOutcome outcome;
};

Planned PlanOf(CourseSource source, const std::vector<std::string>& lines, const Pattern& pattern,
               const RowBounds& bounds = {}) {
  Planned planned;
  ExchangeData input;
  ResetExchange(input);
  for (const std::string& line : lines) ParseExchangeLine(input, line);
  planned.figure = ParseFigureList(PointFigure(pattern.width, pattern.height));
  const RowFigure figure{&planned.figure, pattern.width, pattern.height};
  planned.outcome = PlanRowFrom(source, input, pattern, figure, bounds);
  return planned;
}

// The copies of one row (a segment or a path) with their distances along
// it, and the point at a distance along and an offset to the left.
struct RowCopies {
  double length = 0.0;
  bool closed = false;
  std::vector<double> along;
  std::vector<RowPoint> centre;
  std::vector<double> angle;
  std::function<RowPoint(double along, double offset)> at;
  std::function<double(double along)> direction;
};

RowCopies SegmentCopies(const Pattern& pattern, RowPoint a, RowPoint b) {
  const RowLayout layout = ComputeRowLayout(pattern, a, b);
  RowCopies row;
  row.length = layout.length;
  const RowPoint u = layout.u;
  const RowPoint v = layout.v;
  row.at = [=](double along, double offset) {
    return RowPoint{a.x + along * u.x + offset * v.x, a.y + along * u.y + offset * v.y};
  };
  row.direction = [=](double) { return layout.angle; };
  ForEachSegmentSlot(
      pattern, layout, [] { return true; },
      [&](const SegmentSlot& slot) {
        row.along.push_back((slot.centre.x - a.x) * u.x + (slot.centre.y - a.y) * u.y);
        row.centre.push_back(slot.centre);
        row.angle.push_back(CopyTurn(pattern, layout.angle));
      });
  return row;
}

// Every row of the plan, in the order the plan writes them; the copies'
// places and turns are checked to be the plan's own.
std::vector<RowCopies> RowsOf(const RowPlan& plan) {
  std::vector<RowCopies> rows;
  const Pattern& pattern = plan.pattern;
  std::size_t paths = 0;
  for (const CourseRow& course_row : plan.course.rows) {
    if (!course_row.is_path) {
      const RowSegment& s = course_row.segment.segment;
      rows.push_back(SegmentCopies(pattern, s.from, s.to));
      continue;
    }
    const RowPath& path = course_row.path;
    const PathRowLayout& layout = plan.path_layouts[paths++];
    if (IsStraightOpenPath(path)) {
      rows.push_back(SegmentCopies(pattern, path.pieces.front().start, path.pieces.front().end));
      continue;
    }
    RowCopies row;
    row.length = layout.length;
    row.closed = path.closed;
    row.at = [&path](double along, double offset) {
      return PathStationAt(path, along, offset).point;
    };
    row.direction = [&path](double along) { return PathStationAt(path, along, 0.0).angle; };
    ForEachPathCopy(
        pattern, path, layout, [] { return true; },
        [&](const PathCopy& copy) {
          row.along.push_back(copy.along);
          row.centre.push_back(copy.centre);
          row.angle.push_back(copy.angle);
        });
    rows.push_back(row);
  }
  std::vector<PlannedCopy> planned;
  ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) { planned.push_back(copy); });
  std::size_t k = 0;
  for (const RowCopies& row : rows) {
    for (std::size_t i = 0; i < row.centre.size(); ++i, ++k) {
      EXPECT_LT(k, planned.size());
      if (k >= planned.size()) return rows;
      EXPECT_EQ(planned[k].centre.x, row.centre[i].x);
      EXPECT_EQ(planned[k].centre.y, row.centre[i].y);
      EXPECT_EQ(planned[k].angle, row.angle[i]);
    }
  }
  EXPECT_EQ(k, planned.size());
  return rows;
}

// How far a copy's centre lies to the left of the course.
double CentreOffset(const Pattern& p) {
  const double k = p.reference == 0 ? 1.0 : p.reference == 1 ? 0.5 : 0.0;
  return p.height / 2 - k * p.height + p.side_offset;
}

// The rows generated: random courses of each run mode and random patterns.
class Generated : public RandomDraws {
 public:
  using RandomDraws::RandomDraws;

  struct Course {
    CourseSource source;
    std::vector<std::string> lines;
    const char* kind;
    int corners = kCornersOfRunMode;  // the pattern's corners value it is drawn with
  };

  // Two points, a polyline of three, an arc, an elliptic arc, a polyline of
  // four run through its corners (closed now and then when closed ones are
  // wanted), a sector of lines and an arc broken at its corners or, when
  // closed ones are wanted, a circle or a whole ellipse.
  Course NextCourse(bool closed_too) {
    const auto n = [&] { return RealToGeneralText(std::round(Uniform(-800, 800) * 64) / 64); };
    switch (Pick(0, closed_too ? 7 : 5)) {
      case 0:
        return {kTwo, {"hp1 " + n() + " " + n(), "hp2 " + n() + " " + n()}, "two points"};
      case 1:
        return {kPoints,
                {"hp1 " + n() + " " + n(), "hp2 " + n() + " " + n(), "hp3 " + n() + " " + n()},
                "polyline"};
      case 2: {
        const double start = Pick(0, 359);
        return {
            kPaths,
            {"ci " + n() + " " + n() + " " + RealToGeneralText(Pick(200, 600)) + " " +
             RealToGeneralText(start) + " " + RealToGeneralText(start + Pick(40, 300)) + " 1 0"},
            "arc"};
      }
      case 3:
        return {kPaths,
                {"ci " + n() + " " + n() + " " + RealToGeneralText(Pick(200, 600)) + " 10 " +
                 RealToGeneralText(Pick(60, 300)) + " 0.5 " + RealToGeneralText(Pick(0, 90))},
                "elliptic arc"};
      case 4: {
        Course course{kPoints, {}, "polyline through", kCornersThrough};
        for (int i = 1; i <= 4; ++i) {
          course.lines.push_back("hp" + std::to_string(i) + " " + n() + " " + n());
        }
        if (closed_too && Pick(0, 1) == 0) {
          course.lines.push_back("hp5" + course.lines.front().substr(3));
        }
        return course;
      }
      case 5: {
        // From the centre out to the arc's start, round the arc, back to
        // the centre: corners at its three vertices (at two when the arc is
        // a half circle, its lines then one straight row).
        const double x = std::round(Uniform(-800, 800));
        const double y = std::round(Uniform(-800, 800));
        const double r = Pick(200, 600);
        const double sweep = Pick(40, 300);
        const double end = sweep * kPi / 180;
        const std::string centre = RealToGeneralText(x) + " " + RealToGeneralText(y);
        return {kPaths,
                {centre + " " + RealToGeneralText(x + r) + " " + RealToGeneralText(y),
                 "ci " + centre + " " + RealToGeneralText(r) + " 0 " + RealToGeneralText(sweep) +
                     " 1 0",
                 RealToGeneralText(x + r * std::cos(end)) + " " +
                     RealToGeneralText(y + r * std::sin(end)) + " " + centre},
                "sector broken",
                kCornersBreak};
      }
      case 6:
        return {
            kPaths, {"ci " + n() + " " + n() + " " + RealToGeneralText(Pick(200, 600))}, "circle"};
      default:
        return {kPaths,
                {"ci " + n() + " " + n() + " " + RealToGeneralText(Pick(200, 600)) + " 0 360 0.4 " +
                 RealToGeneralText(Pick(0, 90))},
                "ellipse"};
    }
  }

  Pattern NextPattern(int layout, double spacing) {
    Pattern p = MakePattern(Uniform(2, 60), Uniform(1, 30), layout, spacing, Pick(0, 2));
    p.orientation = Pick(0, 2);
    return p;
  }
};

constexpr int kRowsGenerated = 300;

// Centres where the copies' distances along the row and the centre offset
// say; every row of the plan has its copies.
void ExpectCentresBeside(const RowCopies& row, const Pattern& pattern) {
  const double scale = 1e-7 * std::max(1.0, row.length);
  for (std::size_t i = 0; i < row.along.size(); ++i) {
    const RowPoint expected = row.at(row.along[i], CentreOffset(pattern));
    EXPECT_NEAR(row.centre[i].x, expected.x, scale) << i;
    EXPECT_NEAR(row.centre[i].y, expected.y, scale) << i;
  }
}

// Given spacing justified to the start, with offsets at both ends and the
// band beside the course: the first copy starts at start_offset, every gap
// is the spacing, the last ends before end_offset and one more would not.
// Justified to the end, the same from the end.
TEST(LayoutOptions, JustifiedFromOneEndWithOffsets) {
  Generated g(1);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Generated::Course course = g.NextCourse(false);
    Pattern p = g.NextPattern(kLayoutGivenSpacing, g.Uniform(0, 20));
    p.corners = course.corners;
    const bool from_end = c % 2 == 1;
    p.justify = from_end ? kJustifyEnd : kJustifyStart;
    p.start_offset = g.Uniform(0, 60);
    p.end_offset = g.Uniform(0, 60);
    p.side_offset = g.Uniform(-50, 50);
    SCOPED_TRACE(std::string(course.kind) + " " + course.lines.front() + " case " +
                 std::to_string(c));
    const Planned planned = PlanOf(course.source, course.lines, p);
    ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
    for (const RowCopies& row : RowsOf(planned.outcome.plan)) {
      const double w = p.width;
      const double d = p.spacing;
      const double eps = 1e-7 * std::max(1.0, row.length);
      const double first = row.length - p.start_offset - p.end_offset;
      if (row.along.empty()) {
        EXPECT_LT(first, w + eps);  // not even one fits between the offsets
        continue;
      }
      if (from_end) {
        EXPECT_NEAR(row.along.back() + w / 2, row.length - p.end_offset, eps);
        EXPECT_LT(row.along.front() - w / 2 - d - w, p.start_offset - eps);
        EXPECT_GE(row.along.front() - w / 2, p.start_offset - eps);
      } else {
        EXPECT_NEAR(row.along.front() - w / 2, p.start_offset, eps);
        EXPECT_GT(row.along.back() + w / 2 + d + w, row.length - p.end_offset + eps);
        EXPECT_LE(row.along.back() + w / 2, row.length - p.end_offset + eps);
      }
      for (std::size_t i = 1; i < row.along.size(); ++i) {
        EXPECT_NEAR(row.along[i] - row.along[i - 1] - w, d, eps) << i;
      }
      ExpectCentresBeside(row, p);
    }
  }
}

// Largest gap: the first and last copy flush with the ends, equal gaps none
// above the value, and one copy fewer would leave a gap above it; round a
// closed path, as many gaps as copies. The value as a gap or, with pitch
// centre, as the distance between centres.
TEST(LayoutOptions, LargestGapTakesTheFewestCopies) {
  Generated g(2);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Generated::Course course = g.NextCourse(true);
    Pattern p = g.NextPattern(kLayoutLargestGap, g.Uniform(0.5, 150));
    p.corners = course.corners;
    if (c % 3 == 0) {
      p.pitch = kPitchCentre;
      p.spacing += p.width;
    }
    p.side_offset = c % 4 == 0 ? g.Uniform(-40, 40) : 0.0;
    SCOPED_TRACE(std::string(course.kind) + " " + course.lines.front() + " case " +
                 std::to_string(c));
    const Planned planned = PlanOf(course.source, course.lines, p);
    ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
    const double w = p.width;
    const double largest = p.pitch == kPitchCentre ? p.spacing - w : p.spacing;
    for (const RowCopies& row : RowsOf(planned.outcome.plan)) {
      const double eps = 1e-7 * std::max(1.0, row.length);
      const std::size_t n = row.along.size();
      ExpectCentresBeside(row, p);
      if (row.closed) {
        ASSERT_GE(n, 1u);
        const double gap = row.length / static_cast<double>(n) - w;
        EXPECT_LE(gap, largest + eps);
        if (n > 1) {
          EXPECT_GT(row.length / static_cast<double>(n - 1) - w, largest - eps);
        }
        for (std::size_t i = 1; i < n; ++i) {
          EXPECT_NEAR(row.along[i] - row.along[i - 1], w + gap, eps) << i;
        }
        continue;
      }
      if (row.length < w) {
        EXPECT_EQ(n, 0u);
        continue;
      }
      if (row.length < 2 * w) {
        ASSERT_EQ(n, 1u);
        EXPECT_NEAR(row.along[0], row.length / 2, eps);  // centred
        continue;
      }
      ASSERT_GE(n, 2u);
      EXPECT_NEAR(row.along.front(), w / 2, eps);
      EXPECT_NEAR(row.along.back(), row.length - w / 2, eps);
      const double gap = (row.length - static_cast<double>(n) * w) / static_cast<double>(n - 1);
      EXPECT_LE(gap, largest + eps);
      for (std::size_t i = 1; i < n; ++i) {
        EXPECT_NEAR(row.along[i] - row.along[i - 1] - w, gap, eps) << i;
      }
      if (n >= 3) {
        const double fewer =
            (row.length - static_cast<double>(n - 1) * w) / static_cast<double>(n - 2);
        EXPECT_GT(fewer, largest - eps);
      }
    }
  }
}

// A count with open ends: N copies, N + 1 equal gaps with the ends; round a
// closed path N equal gaps. Turned by the pattern's turn after the
// orientation rule.
TEST(LayoutOptions, CountWithEndsOpenAndTurn) {
  Generated g(3);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Generated::Course course = g.NextCourse(true);
    const int count = g.Pick(1, 8);
    Pattern p = g.NextPattern(kLayoutCountEndsOpen, count);
    p.corners = course.corners;
    p.width = g.Uniform(1, 20);
    p.turn = g.Uniform(-720, 720);
    SCOPED_TRACE(std::string(course.kind) + " " + course.lines.front() + " case " +
                 std::to_string(c));
    const Planned planned = PlanOf(course.source, course.lines, p);
    ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
    for (const RowCopies& row : RowsOf(planned.outcome.plan)) {
      const double w = p.width;
      const double eps = 1e-7 * std::max(1.0, row.length);
      ASSERT_EQ(row.along.size(), static_cast<std::size_t>(count));
      ExpectCentresBeside(row, p);
      for (std::size_t i = 0; i < row.along.size(); ++i) {
        // The rule's turn at the copy's place, plus the pattern's turn.
        const double rule = CopyAngle(p.orientation, row.direction(row.along[i]));
        const double extra = std::remainder(row.angle[i] - rule - p.turn * kPi / 180, 2 * kPi);
        EXPECT_NEAR(extra, 0.0, 1e-9) << i;
      }
      if (static_cast<double>(count) * w > row.length) continue;  // overlapping: as by count
      const double gaps = row.closed ? count : count + 1.0;
      const double gap = (row.length - count * w) / gaps;
      if (!row.closed) {
        EXPECT_NEAR(row.along.front() - w / 2, gap, eps);
        EXPECT_NEAR(row.length - row.along.back() - w / 2, gap, eps);
      }
      for (std::size_t i = 1; i < row.along.size(); ++i) {
        EXPECT_NEAR(row.along[i] - row.along[i - 1] - w, gap, eps) << i;
      }
    }
  }
}

// Given spacing with pitch centre: consecutive centres the value apart, the
// leftover at both ends alike (justify centre).
TEST(LayoutOptions, PitchCentreSpacesTheCentres) {
  Generated g(4);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Generated::Course course = g.NextCourse(true);
    Pattern p = g.NextPattern(kLayoutGivenSpacing, 0);
    p.corners = course.corners;
    p.pitch = kPitchCentre;
    p.spacing = p.width + g.Uniform(0, 40);
    p.side_offset = g.Uniform(-30, 30);
    SCOPED_TRACE(std::string(course.kind) + " " + course.lines.front() + " case " +
                 std::to_string(c));
    const Planned planned = PlanOf(course.source, course.lines, p);
    ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
    for (const RowCopies& row : RowsOf(planned.outcome.plan)) {
      const double eps = 1e-7 * std::max(1.0, row.length);
      ExpectCentresBeside(row, p);
      for (std::size_t i = 1; i < row.along.size(); ++i) {
        EXPECT_NEAR(row.along[i] - row.along[i - 1], p.spacing, eps) << i;
      }
      if (!row.closed && !row.along.empty()) {
        EXPECT_NEAR(row.along.front(), row.length - row.along.back(), eps);
        EXPECT_GT(row.along.back() - row.along.front() + p.spacing + p.width, row.length - eps);
      }
    }
  }
}

// The options at their defaults, set by hand, leave the row as it was; a
// turn changes nothing but the copies' turns; the side offset moves every
// copy and line of the band by the offset, full-length lines too.
TEST(LayoutOptions, TurnAndSideOffsetChangeOnlyWhatTheySay) {
  const std::vector<std::string> polyline = {"hp1 0 0", "hp2 100 0", "hp3 100 80"};
  Pattern plain = MakePattern(30, 10, kLayoutGivenSpacing, 2, 1);
  plain.upper_line = kLineInGaps;
  plain.lower_line = kLineFullLength;
  Pattern turned = plain;
  turned.turn = 90;
  const Planned a = PlanOf(kPoints, polyline, plain);
  const Planned b = PlanOf(kPoints, polyline, turned);
  std::vector<PlannedCopy> ca, cb;
  ForEachPlannedCopy(a.outcome.plan, [&](const PlannedCopy& c) { ca.push_back(c); });
  ForEachPlannedCopy(b.outcome.plan, [&](const PlannedCopy& c) { cb.push_back(c); });
  ASSERT_EQ(ca.size(), 5u);  // 3 along 100, 2 along 80
  ASSERT_EQ(ca.size(), cb.size());
  for (std::size_t i = 0; i < ca.size(); ++i) {
    EXPECT_EQ(ca[i].centre.x, cb[i].centre.x);
    EXPECT_EQ(ca[i].centre.y, cb[i].centre.y);
    EXPECT_NEAR(cb[i].angle - ca[i].angle, kPi / 2, 1e-15);
  }

  // The band 5 to the left (up on the first leg, left of the second): the
  // lower full-length lines (base y = -5, x = 105 before) move with it and
  // still meet at their corner.
  Pattern beside = plain;
  beside.side_offset = 5;
  const Planned c = PlanOf(kPoints, polyline, beside);
  StampRun stamp;
  stamp.figure = c.figure;
  ExchangeWriter out;
  WriteRowPlan(out, c.outcome.plan, stamp, WritingAttributes{0, 0, 1, 1, 0});
  const std::string bytes = ExchangeFileBytes(out);
  EXPECT_NE(bytes.find("\r\n0 0 100 0\r\n"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("\r\n100 0 100 80\r\n"), std::string::npos) << bytes;
  // Copies at y = 5 on the first leg (lead 3), x = 95 on the second.
  EXPECT_NE(bytes.find("pt 18 5"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("pt 95 "), std::string::npos) << bytes;
}

// Offsets keep copies and gap lines from the ends; full-length lines still
// run the whole row. W 30, D 2 from the start along 100 with 5 kept at
// each end: copies at 5 and 37, gap lines 35-37 and 67-95.
TEST(LayoutOptions, OffsetsKeepGapLinesFromTheEnds) {
  Pattern p = MakePattern(30, 10, kLayoutGivenSpacing, 2, 1);
  p.justify = kJustifyStart;
  p.start_offset = 5;
  p.end_offset = 5;
  p.lower_line = kLineInGaps;
  p.middle_line = kLineFullLength;
  const Planned planned = PlanOf(kTwo, {"hp1 0 0", "hp2 100 0"}, p);
  ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
  StampRun stamp;
  stamp.figure = planned.figure;
  ExchangeWriter out;
  WriteRowPlan(out, planned.outcome.plan, stamp, WritingAttributes{0, 0, 1, 1, 0});
  const std::string bytes = ExchangeFileBytes(out);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", at);
    const std::string line = bytes.substr(at, end - at);
    if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-' ||
                          line.rfind("pt", 0) == 0)) {
      lines.push_back(line);
    }
    at = end + 2;
  }
  const std::vector<std::string> expected = {"pt 20 0", "35 -5 37 -5", "pt 52 0", "67 -5 95 -5",
                                             "0 0 100 0"};
  EXPECT_EQ(lines, expected) << bytes;

  // Offsets that take the whole row: no copy and no gap line, the
  // full-length line all the same.
  p.start_offset = 60;
  p.end_offset = 40;
  const Planned none = PlanOf(kTwo, {"hp1 0 0", "hp2 100 0"}, p);
  ASSERT_EQ(none.outcome.refusal, RowRefusal::kNone);
  EXPECT_EQ(none.outcome.plan.copies, 0.0);
  ExchangeWriter empty;
  WriteRowPlan(empty, none.outcome.plan, stamp, WritingAttributes{0, 0, 1, 1, 0});
  const std::string empty_bytes = ExchangeFileBytes(empty);
  EXPECT_NE(empty_bytes.find("0 0 100 0"), std::string::npos);
  EXPECT_EQ(empty_bytes.find(" -5"), std::string::npos) << empty_bytes;
}

// Spacings that could never keep the copies apart are refused with their
// own reason; a largest gap that would take more copies than can be
// counted is refused as too many, at once.
TEST(LayoutOptions, UnusableSpacingsAreRefused) {
  struct Case {
    const char* name;
    int layout;
    int pitch;
    double spacing;
    RowRefusal refusal;
  };
  const Case cases[] = {
      {"largest gap 0", kLayoutLargestGap, kPitchGap, 0.0, RowRefusal::kSpacingTooSmall},
      {"largest gap below 0", kLayoutLargestGap, kPitchGap, -3, RowRefusal::kSpacingTooSmall},
      {"largest centre pitch of the width", kLayoutLargestGap, kPitchCentre, 10,
       RowRefusal::kSpacingTooSmall},
      {"centre pitch below the width", kLayoutGivenSpacing, kPitchCentre, 9.5,
       RowRefusal::kSpacingTooSmall},
      {"centre pitch of the width", kLayoutGivenSpacing, kPitchCentre, 10, RowRefusal::kNone},
      {"largest gap of a nanometre", kLayoutLargestGap, kPitchGap, 1e-6, RowRefusal::kNone},
      {"count, ends open, 1e300", kLayoutCountEndsOpen, kPitchGap, 1e300,
       RowRefusal::kTooManyCopies},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p = MakePattern(10, 10, c.layout, c.spacing, 1);
    p.pitch = c.pitch;
    EXPECT_EQ(PlanOf(kTwo, {"hp1 0 0", "hp2 1000 0"}, p).outcome.refusal, c.refusal);
  }
  // A point figure with a tiny largest gap along a long line: far too many
  // copies, counted without stepping through them.
  Pattern point = MakePattern(0, 0, kLayoutLargestGap, 1e-6, 1);
  const Planned many = PlanOf(kTwo, {"hp1 0 0", "hp2 1e9 0"}, point);
  EXPECT_EQ(many.outcome.refusal, RowRefusal::kTooManyCopies);
}

}  // namespace
