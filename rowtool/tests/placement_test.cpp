#include "rowtool/layout/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "rowtool/plan/row_course.h"
#include "rowtool/tests/draw_test_support.h"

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
      // Copies by count: the spacing value is the count. From end to end;
      // overlapping evenly when they do not fit; one copy centred, also
      // when it is longer than the segment.
      {"count", 100, 30, 3, kLayoutCount, 3, 10, 0, 5},
      {"count, whole part", 100, 30, 3.99, kLayoutCount, 3, 10, 0, 5},
      {"count, overlapping", 100, 30, 5, kLayoutCount, 5, -50, 0, -12.5},
      {"count, one", 100, 30, 1, kLayoutCount, 1, 70, 35, 0},
      {"count, one longer than the segment", 20, 30, 1, kLayoutCount, 1, -10, -5, 0},
      {"count, each longer than the segment", 20, 30, 3, kLayoutCount, 3, -70, -5, -30},
      {"count below one is one", 100, 30, 0.5, kLayoutCount, 1, 70, 35, 0},
      {"negative count is one", 100, 30, -4, kLayoutCount, 1, 70, 35, 0},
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
  const double copies_at_bound = kMaxCopiesCounted * 1.0;
  // Exactly at the bound still fits; one more copy does not.
  const RowLayout at = ComputeRowLayout(MakePattern(1, 1, 0, 0, 1), {0, 0}, {copies_at_bound, 0});
  EXPECT_FALSE(at.too_many);
  EXPECT_EQ(at.count, kMaxCopiesCounted);
  for (double len : {copies_at_bound + 1, 3e9, huge, inf}) {
    const RowLayout r = ComputeRowLayout(MakePattern(1, 1, 1, 0, 1), {0, 0}, {len, 0});
    EXPECT_TRUE(r.too_many) << len;
    EXPECT_EQ(r.count, 0) << len;
  }
}

TEST(RowLayout, CopiesByCountAreBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto layout = [](double count) {
    return ComputeRowLayout(MakePattern(30, 10, kLayoutCount, count, 1), {0, 0}, {100, 0});
  };
  EXPECT_EQ(layout(kMaxCopiesCounted).count, kMaxCopiesCounted);
  for (double count : {kMaxCopiesCounted + 1.0, 1e300, inf}) {
    EXPECT_TRUE(layout(count).too_many) << count;
    EXPECT_EQ(CopiesOf(layout(count)), 0) << count;
  }
  EXPECT_EQ(layout(nan).count, 1);
  EXPECT_FALSE(layout(nan).too_many);
}

// Upright: turned half round only where the row points more than 90
// degrees from the x axis; straight up or down keeps its turn. Unturned:
// never turned. Along (and any other value): the row's own turn.
TEST(CopyAngle, UprightAndUnturned) {
  const double up = kPi / 2;
  const double down = 3 * kPi / 2;
  struct Case {
    double row;
    double upright;
  };
  const Case cases[] = {{0.0, 0.0},   {0.3, 0.3},
                        {up, up},     {up + 1e-12, up + 1e-12 - kPi},
                        {kPi, 0.0},   {down - 1e-12, down - 1e-12 - kPi},
                        {down, down}, {2 * kPi - 0.1, 2 * kPi - 0.1}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CopyAngle(kOrientationUpright, c.row), c.upright, 1e-15) << c.row;
    EXPECT_EQ(CopyAngle(kOrientationUnturned, c.row), 0.0) << c.row;
    EXPECT_EQ(CopyAngle(kOrientationAlong, c.row), c.row) << c.row;
    EXPECT_EQ(CopyAngle(9, c.row), c.row) << c.row;
  }
}

// ---- Drawing one segment ----

// The picked points of the exchange lines, and a figure of one point at its
// centre, so every copy shows as "pt" at its centre (none: the row lines
// alone).
struct RowFixture {
  ExchangeData data;
  ExchangeWriter out;
  StampRun stamp;
  WritingAttributes writing{0, 0, 1, 1, 0};

  explicit RowFixture(const std::vector<std::string_view>& exchange_lines, bool figure = true) {
    ResetExchange(data);
    for (std::string_view line : exchange_lines) ParseExchangeLine(data, line);
    out = ExchangeWriter(data.initial);
    if (figure) {
      stamp.figure = ParseFigureList(CrLf({"0,0,0,0", "1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
    }
  }
  // Segment j of the picked points' course, with its neighbours, as a run
  // draws it; nothing for a segment of no length.
  void PlaceSegment(const Pattern& p, int j) {
    RowCourse course;
    TakeCourse(CourseSource::kPickedPoints, data, course);
    for (const CourseRow& row : course.rows) {
      const CourseSegment& s = row.segment;
      if (s.number == j) {
        PlaceSegmentRow(out, stamp, p, writing, s.segment.from, s.segment.to, s.neighbours);
      }
    }
  }
  std::string Place(const Pattern& p, int j) {
    PlaceSegment(p, j);
    return ExchangeFileBytes(out);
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
  EXPECT_EQ(f.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "3.06161699786838E-16 5 3 5", "pn1",
                                 "pt 18 0", "33 5 35 5", "pt 50 0", "65 5 67 5", "pt 82 0",
                                 "97 5 100 5", "-3.06161699786838E-16 -5 100 -5"}));
}

TEST(PlaceRow, EvenDistributionFillsTheSegment) {
  RowFixture f({"hp1 0 0", "hp2 100 0"});
  Pattern p = MakePattern(30, 10, 1, 2, 1);
  p.middle_line = 1;
  // Slots at 0, 35, 70: the first starts at A0 and the last ends at B0, so
  // there are no end lines, only gap lines of 5.
  EXPECT_EQ(f.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 15 0", "30 0 35 0",
                                 "pt 50 0", "65 0 70 0", "pt 85 0"}));
}

TEST(PlaceRow, OneCopyWithEvenDistributionIsCentred) {
  RowFixture f({"hp1 0 0", "hp2 50 0"});
  Pattern p = MakePattern(30, 10, 1, 5, 1);
  p.lower_line = 1;
  EXPECT_EQ(f.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "-3.06161699786838E-16 -5 10 -5",
                                 "pn1", "pt 25 0", "40 -5 50 -5"}));
}

TEST(PlaceRow, SegmentShorterThanTheFigure) {
  Pattern p = MakePattern(30, 10, 0, 2, 2);
  p.lower_line = 1;
  p.upper_line = 2;
  // Given spacing: the whole segment is one gap, drawn once from A0 to B0;
  // no figure; the full-length line as usual.
  RowFixture given({"hp1 0 0", "hp2 20 0"});
  EXPECT_EQ(given.Place(p, 1),
            CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 20 0", "6.12323399573677E-16 10 20 10"}));
  // Even distribution: no gap line at all.
  p.layout = 1;
  RowFixture even({"hp1 0 0", "hp2 20 0"});
  EXPECT_EQ(even.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "6.12323399573677E-16 10 20 10"}));
}

TEST(PlaceRow, TouchingCopiesHaveOnlyEndLines) {
  RowFixture f({"hp1 0 0", "hp2 100 0"});
  Pattern p = MakePattern(30, 10, 0, 0, 2);
  p.lower_line = 1;
  EXPECT_EQ(f.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 5 0", "pn1", "pt 20 5", "pt 50 5",
                                 "pt 80 5", "95 0 100 0"}));
}

// Nothing is drawn for a row without pitch (no width and no spacing) or a
// size that is no usable number; a figure without height is drawn.
TEST(PlaceRow, NothingForARowWithoutPitch) {
  for (double w : {0.0, 1e-8, -3.0, std::numeric_limits<double>::quiet_NaN(),
                   std::numeric_limits<double>::infinity()}) {
    RowFixture f({"hp1 0 0", "hp2 100 0"});
    Pattern p = MakePattern(w, 10, 0, 0, 1);
    p.lower_line = 2;
    EXPECT_EQ(f.Place(p, 1), "hq\r\n") << w;
  }
  for (double h :
       {-3.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    RowFixture f({"hp1 0 0", "hp2 100 0"});
    Pattern q = MakePattern(10, h, 0, 0, 1);
    q.lower_line = 2;
    EXPECT_EQ(f.Place(q, 1), "hq\r\n") << h;
  }
  RowFixture f({"hp1 0 0", "hp2 30 0"});
  Pattern flat = MakePattern(10, 0, 0, 0, 1);
  flat.lower_line = 2;
  EXPECT_EQ(f.Place(flat, 1),
            CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 5 0", "pt 15 0", "pt 25 0", "0 0 30 0"}));
}

TEST(PlaceRow, TooManyCopiesDrawOnlyTheFullLengthLines) {
  RowFixture f({"hp1 0 0", "hp2 3e9 0"});
  Pattern p = MakePattern(1, 1, 0, 0, 2);
  p.upper_line = 1;
  p.lower_line = 2;
  EXPECT_EQ(f.Place(p, 1), CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 3000000000 0"}));
}

// Copies by count: gap lines between copies with a gap, none at the ends
// (the copies reach them) and none where the copies overlap; one copy
// longer than the segment draws no end lines.
TEST(PlaceRow, CopiesByCountDrawGapLinesOnlyInGaps) {
  struct Case {
    const char* name;
    double len, count;
    std::string expected;
  };
  const Case cases[] = {
      {"three with gaps", 100, 3,
       CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 15 0", "30 -5 35 -5", "pt 50 0", "65 -5 70 -5",
             "pt 85 0"})},
      {"five overlapping", 100, 5,
       CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 15 0", "pt 32.5 0", "pt 50 0", "pt 67.5 0",
             "pt 85 0"})},
      {"one longer than the segment", 20, 1, CrLf({"lg0", "ly0", "lc1", "lt1", "pn1", "pt 10 0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RowFixture f({"hp1 0 0", "hp2 " + std::to_string(static_cast<int>(c.len)) + " 0"});
    Pattern p = MakePattern(30, 10, kLayoutCount, c.count, 1);
    p.lower_line = 1;
    EXPECT_EQ(f.Place(p, 1), c.expected);
  }
}

// Generated straight rows drawn with a figure of one unit line from its
// centre along its x axis, so that each copy shows its centre and turn:
// copies by count from end to end (one centred), equally apart; upright
// copies never turned more than 90 degrees from the x axis, unturned ones
// not at all, both where the copies along the row sit.
TEST(PlaceRowProperties, CountAndOrientationOnGeneratedSegments) {
  StampRun stamp;
  stamp.figure = ParseFigureList(CrLf({"-1,-1,1,1", "1", "N,1", "L,0,0,0,1,1,0,0,0,0,1,0"}));
  struct Copy {
    RowPoint centre;
    double angle;
  };
  const auto draw = [&](const Pattern& p, RowPoint a, RowPoint b) {
    ExchangeWriter out;
    PlaceSegmentRow(out, stamp, p, WritingAttributes{}, a, b, SegmentNeighbours{});
    std::vector<Copy> copies;
    std::istringstream lines(ExchangeFileBytes(out));
    for (std::string line; std::getline(lines, line);) {
      double x1, y1, x2, y2;
      if (std::sscanf(line.c_str(), "%lf %lf %lf %lf", &x1, &y1, &x2, &y2) == 4) {
        copies.push_back({{x1, y1}, std::atan2(y2 - y1, x2 - x1)});
      }
    }
    return copies;
  };
  std::mt19937 rng(20261217);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int upright_turned = 0;
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const RowPoint a{(unit(rng) - 0.5) * 400, (unit(rng) - 0.5) * 400};
    const RowPoint b{(unit(rng) - 0.5) * 400, (unit(rng) - 0.5) * 400};
    const auto n = static_cast<int>(1 + unit(rng) * 25);
    Pattern p = MakePattern(2 + unit(rng) * 30, 1 + unit(rng) * 8, kLayoutCount, n,
                            static_cast<int>(unit(rng) * 3));
    const RowLayout r = ComputeRowLayout(p, a, b);
    const std::vector<Copy> along = draw(p, a, b);
    ASSERT_EQ(along.size(), static_cast<std::size_t>(n));
    const double tol = 1e-9 * std::max(1.0, r.length);
    const auto at = [&](double t) {  // the centre at distance t along the base line
      return RowPoint{r.a0.x + t * r.u.x + p.height / 2 * r.v.x,
                      r.a0.y + t * r.u.y + p.height / 2 * r.v.y};
    };
    const double w = p.width;
    for (int i = 0; i < n; ++i) {
      const double t = n == 1 || r.length < w ? r.length / 2 : w / 2 + i * (r.length - w) / (n - 1);
      const Copy& c = along[static_cast<std::size_t>(i)];
      EXPECT_NEAR(c.centre.x, at(t).x, tol) << i;
      EXPECT_NEAR(c.centre.y, at(t).y, tol) << i;
      EXPECT_NEAR(std::remainder(c.angle - r.angle, 2 * kPi), 0.0, 1e-9) << i;
    }
    for (const int orientation : {kOrientationUpright, kOrientationUnturned}) {
      p.orientation = orientation;
      const std::vector<Copy> turned = draw(p, a, b);
      ASSERT_EQ(turned.size(), along.size());
      for (std::size_t i = 0; i < turned.size(); ++i) {
        EXPECT_NEAR(turned[i].centre.x, along[i].centre.x, tol);
        EXPECT_NEAR(turned[i].centre.y, along[i].centre.y, tol);
        if (orientation == kOrientationUnturned) {
          EXPECT_NEAR(turned[i].angle, 0.0, 1e-12);
        } else {
          EXPECT_LE(std::fabs(turned[i].angle), kPi / 2 + 1e-9);
          if (std::fabs(turned[i].angle - along[i].angle) > 1) ++upright_turned;
        }
      }
    }
  }
  EXPECT_GT(upright_turned, 500);
}

// ---- Corners of full-length lines ----

TEST(PlaceRow, RightAngleJoinsFullLengthLinesAtOneCorner) {
  // No figure file: only the lines. Bottom reference, upper line at 10.
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 2);
  p.upper_line = 2;
  f.PlaceSegment(p, 1);
  f.PlaceSegment(p, 2);
  EXPECT_EQ(ExchangeFileBytes(f.out),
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
    for (int j = 1; j < c.point_count; ++j) f.PlaceSegment(p, j);
    EXPECT_EQ(ExchangeFileBytes(f.out), c.expected);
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
    f.PlaceSegment(p, 1);
    f.PlaceSegment(p, 2);
    bytes[i] = ExchangeFileBytes(f.out);
  }
  EXPECT_EQ(bytes[1], bytes[0]);
  EXPECT_NE(bytes[1].find("90 10 90 100"), std::string::npos) << bytes[1];
}

TEST(PlaceRow, ClosedPolylineJoinsFirstAndLastSegments) {
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100", "hp4 0 100", "hp5 0 0"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 2);
  p.upper_line = 2;
  for (int j = 1; j <= 4; ++j) f.PlaceSegment(p, j);
  EXPECT_EQ(ExchangeFileBytes(f.out), CrLf({"lg0", "ly0", "lc1", "lt1", "10 10 90 10",
                                            "90 10 90 90", "90 90 10 90", "10 90 10 10"}));
}

TEST(PlaceRow, OpenPolylineKeepsItsOuterEnds) {
  RowFixture f({"hp1 0 0", "hp2 100 0", "hp3 100 100"}, false);
  Pattern p = MakePattern(10, 10, 0, 0, 1);
  p.lower_line = 2;
  p.middle_line = 2;
  f.PlaceSegment(p, 1);
  // Middle line: the picked line itself; lower line 5 below, meeting the
  // second segment's lower line at x = 105.
  EXPECT_EQ(ExchangeFileBytes(f.out),
            CrLf({"lg0", "ly0", "lc1", "lt1", "0 0 100 0", "-3.06161699786838E-16 -5 105 -5"}));
}

}  // namespace
