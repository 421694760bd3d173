// Rows of more than one figure over generated rows: posts at every end and
// corner with no copy on them, and sequences whose copies take their
// figures in turn, each with its own width. Places are read from the plan
// (ForEachPlannedCopy) and checked against what the option promises.
#include "rowtool/plan/row_figures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/mathfn.h"
#include "common/numtext.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/tests/draw_test_support.h"
#include "rowtool/tests/generated_rows.h"

namespace {

// The paths of a course, in its order.
std::vector<RowPath> PathsOf(const RowCourse& course) {
  std::vector<RowPath> paths;
  for (const CourseRow& row : course.rows) {
    if (row.is_path) paths.push_back(row.path);
  }
  return paths;
}

constexpr CourseSource kTwo = CourseSource::kTwoPoints;
constexpr CourseSource kPoints = CourseSource::kPickedPoints;
constexpr CourseSource kPaths = CourseSource::kSelectedPaths;

// The two figure files a row can take, sel.txt and jws.txt, as point
// figures of their own sizes.
struct Figures {
  std::array<LoadedFigure, 2> loaded;
  std::array<RowFigure, 2> by_kind;

  Figures(double w0, double h0, double w1, double h1) {
    loaded[0] = ParseFigureList(PointFigure(w0, h0));
    loaded[1] = ParseFigureList(PointFigure(w1, h1));
    for (std::size_t k = 0; k < 2; ++k) {
      by_kind[k] = {&loaded[k], ExtentWidth(loaded[k]), ExtentHeight(loaded[k])};
    }
  }
  Figures(const Figures&) = delete;
  Figures& operator=(const Figures&) = delete;
};

struct Row {
  CourseSource source;
  std::vector<std::string> lines;
  const char* kind;
  std::vector<RowPoint> points;  // the picked points of a polyline
};

PlanOutcome PlanOf(const Row& row, const Pattern& pattern, const Figures& figures,
                   const RowFigures& others, const RowBounds& bounds = {}) {
  ExchangeData input;
  ResetExchange(input);
  for (const std::string& line : row.lines) ParseExchangeLine(input, line);
  const RowFigure own = figures.by_kind[static_cast<std::size_t>(pattern.figure_kind)];
  return PlanRowFrom(row.source, input, pattern, own, bounds, others);
}

std::vector<PlannedCopy> CopiesOf(const RowPlan& plan, bool posts) {
  std::vector<PlannedCopy> copies;
  ForEachPlannedCopy(plan, [&](const PlannedCopy& c) {
    if (c.post == posts) copies.push_back(c);
  });
  return copies;
}

class Generated : public RandomDraws {
 public:
  using RandomDraws::RandomDraws;

  RowPoint Point() {
    return {std::round(Uniform(-800, 800) * 64) / 64, std::round(Uniform(-800, 800) * 64) / 64};
  }
  static std::string Text(RowPoint p) {
    return RealToGeneralText(p.x) + " " + RealToGeneralText(p.y);
  }

  // Two points, an open or closed polyline, an arc, an elliptic arc, two
  // lines chained into one path, or a circle.
  Row NextRow() {
    switch (Pick(0, 6)) {
      case 0: {
        const RowPoint a = Point();
        const RowPoint b = Point();
        return {kTwo, {"hp1 " + Text(a), "hp2 " + Text(b)}, "two points", {a, b}};
      }
      case 1:
      case 2: {
        const bool closed = Pick(0, 1) == 1;
        Row row{kPoints, {}, closed ? "closed polyline" : "polyline", {}};
        // Corners of a convex polygon: no side comes near another's posts.
        const int n = Pick(3, 5);
        const RowPoint centre = Point();
        const double radius = Pick(300, 700);
        double angle = Uniform(0, 2 * kPi);
        for (int i = 0; i < n; ++i) {
          row.points.push_back({std::round((centre.x + radius * std::cos(angle)) * 64) / 64,
                                std::round((centre.y + radius * std::sin(angle)) * 64) / 64});
          angle += Uniform(0.5, 1.5);
        }
        if (closed) row.points.push_back(row.points.front());
        for (std::size_t i = 0; i < row.points.size(); ++i) {
          row.lines.push_back("hp" + std::to_string(i + 1) + " " + Text(row.points[i]));
        }
        return row;
      }
      case 3: {
        const double start = Pick(0, 359);
        return {
            kPaths,
            {"ci " + Text(Point()) + " " + RealToGeneralText(Pick(200, 600)) + " " +
             RealToGeneralText(start) + " " + RealToGeneralText(start + Pick(40, 300)) + " 1 0"},
            "arc",
            {}};
      }
      case 4:
        return {kPaths,
                {"ci " + Text(Point()) + " " + RealToGeneralText(Pick(200, 600)) + " 10 " +
                 RealToGeneralText(Pick(60, 300)) + " 0.5 " + RealToGeneralText(Pick(0, 90))},
                "elliptic arc",
                {}};
      case 5: {
        const RowPoint a = Point();
        const RowPoint b = Point();
        const RowPoint c = Point();
        return {kPaths, {Text(a) + " " + Text(b), Text(b) + " " + Text(c)}, "chained lines", {}};
      }
      default:
        return {kPaths,
                {"ci " + Text(Point()) + " " + RealToGeneralText(Pick(200, 600))},
                "circle",
                {}};
    }
  }
};

constexpr int kRowsGenerated = 300;

double Wrapped(double angle) {
  double a = std::fmod(angle, 2 * kPi);
  if (a > kPi) a -= 2 * kPi;
  if (a < -kPi) a += 2 * kPi;
  return a;
}

// A row pattern of the selected figure with posts of the JWS figure's
// pattern 2, in any layout but a count (which overlaps copies on purpose).
Pattern PostedPattern(Generated& g) {
  Pattern p = MakePattern(10, 10, g.Pick(0, 1), g.Uniform(0, 20), g.Pick(0, 2));
  if (g.Pick(0, 2) == 0) p.layout = kLayoutLargestGap, p.spacing = g.Uniform(5, 40);
  p.orientation = g.Pick(0, 2);
  p.posts = 2;
  return p;
}

// Posts stand on every end and corner of the course, one per corner, turned
// to the row at an end and to the bisector at a corner; closed paths have
// none. No copy overlaps a post (a sequence's neither, each copy at its own
// size), and the row runs from a post's edge: with given spacing from the
// start, the first copy of a straight row touches it.
TEST(RowPosts, StandAtEveryEndAndCornerAndKeepTheCopiesOff) {
  Generated g(33);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Row row = g.NextRow();
    const Figures figures(g.Uniform(4, 40), g.Uniform(2, 20), g.Uniform(2, 30), g.Uniform(2, 30));
    Pattern p = PostedPattern(g);
    const bool flush = c % 4 == 0;
    if (flush) p.layout = kLayoutGivenSpacing, p.justify = kJustifyStart;
    // Between the posts of picked points, now and then the two figures in
    // turn.
    RowFigures others{KindFigure{kFigureJws, figures.by_kind[1]}, {}};
    if (row.source != kPaths && c % 3 == 1) {
      p.sequence = {1, 2};
      others.sequence = {{kFigureSelected, figures.by_kind[0]}, {kFigureJws, figures.by_kind[1]}};
    }
    SCOPED_TRACE(std::string(row.kind) + " " + row.lines.front() + " case " + std::to_string(c) +
                 " layout " + std::to_string(p.layout) + " orient " +
                 std::to_string(p.orientation) + " ref " + std::to_string(p.reference) +
                 " sequence " + std::to_string(p.sequence.size()));
    const PlanOutcome planned = PlanOf(row, p, figures, others);
    if (planned.refusal == RowRefusal::kPathTooShort) continue;
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    const RowPlan& plan = planned.plan;
    const std::vector<PlannedCopy> posts = CopiesOf(plan, true);
    const std::vector<PlannedCopy> copies = CopiesOf(plan, false);
    for (const PlannedCopy& post : posts) {
      EXPECT_EQ(post.figure_kind, kFigureJws);
      EXPECT_EQ(post.width, ExtentWidth(figures.loaded[1]));
      EXPECT_EQ(post.height, ExtentHeight(figures.loaded[1]));
    }
    EXPECT_EQ(plan.copies, static_cast<double>(posts.size() + copies.size()));

    // Where the posts must stand, and which way.
    struct Expected {
      RowPoint at;
      double in;   // the direction arriving (the row's at an end)
      double out;  // the direction leaving
    };
    std::vector<Expected> expected;
    if (row.source != kPaths) {
      const std::vector<RowPoint>& q = row.points;
      const bool closed =
          row.points.size() > 3 && SamePoint(q.front().x, q.front().y, q.back().x, q.back().y);
      const auto dir = [&](std::size_t i) {
        return std::atan2(q[i + 1].y - q[i].y, q[i + 1].x - q[i].x);
      };
      const std::size_t segments = q.size() - 1;
      for (std::size_t i = 0; i < q.size(); ++i) {
        if (closed && i == q.size() - 1) break;
        const double out = i < segments ? dir(i) : dir(i - 1);
        const double in = i > 0 ? dir(i - 1) : closed ? dir(segments - 1) : out;
        expected.push_back({q[i], in, out});
      }
    } else if (const std::vector<RowPath> paths = PathsOf(plan.course); !paths.front().closed) {
      for (const RowPath& path : paths) {
        const double length = PathLength(path);
        const double a0 = PathStationAt(path, 0, 0).angle;
        const double a1 = PathStationAt(path, length, 0).angle;
        expected.push_back({path.pieces.front().start, a0, a0});
        expected.push_back({path.pieces.back().end, a1, a1});
      }
    }
    ASSERT_EQ(posts.size(), expected.size());
    for (const Expected& e : expected) {
      const auto found = std::find_if(posts.begin(), posts.end(), [&](const PlannedCopy& post) {
        return std::hypot(post.centre.x - e.at.x, post.centre.y - e.at.y) < 1e-9;
      });
      ASSERT_NE(found, posts.end()) << e.at.x << " " << e.at.y;
      const double turn = found->angle;
      if (p.orientation == kOrientationUnturned) {
        EXPECT_EQ(found->angle, 0.0);
      } else if (p.orientation == kOrientationAlong) {
        // As far from the direction arriving as from the one leaving, within
        // a quarter turn of both.
        const double from_in = Wrapped(turn - e.in);
        const double from_out = Wrapped(e.out - turn);
        EXPECT_NEAR(from_in, from_out, 1e-9);
        EXPECT_LE(std::fabs(from_in), kPi / 2 + 1e-9);
      }
    }

    // No copy on a post: on straight rows as turned rectangles, on curved
    // paths as distances along the path. Unturned copies and posts keep
    // their widths along the row as turned ones do, and may stand across
    // a diagonal row as they stand across each other.
    const double eps = 1e-6;
    if (p.orientation == kOrientationUnturned) continue;
    if (row.source != kPaths || std::string(row.kind) == "chained lines") {
      for (const PlannedCopy& copy : copies) {
        for (const PlannedCopy& post : posts) EXPECT_FALSE(CopiesOverlap(copy, post, eps));
      }
    } else if (const std::vector<RowPath> paths = PathsOf(plan.course); !paths.front().closed) {
      const RowPath& path = paths.front();
      const double length = PathLength(path);
      const double half = posts.front().width / 2;
      const Pattern run = PatternOfRun(plan.pattern, plan.posts, 0);
      ForEachPathCopy(
          run, path, ComputePathRowLayout(run, path), [] { return true; },
          [&](const PathCopy& copy) {
            EXPECT_GE(copy.along - plan.pattern.width / 2, half - eps);
            EXPECT_LE(copy.along + plan.pattern.width / 2, length - half + eps);
          });
    }
    if (flush && row.source == kTwo && !copies.empty()) {
      const RowPoint a = row.points[0];
      const RowPoint b = row.points[1];
      const double length = std::hypot(b.x - a.x, b.y - a.y);
      const RowPoint u{(b.x - a.x) / length, (b.y - a.y) / length};
      const PlannedCopy& first = copies.front();
      const double along = (first.centre.x - a.x) * u.x + (first.centre.y - a.y) * u.y;
      EXPECT_NEAR(along, posts.front().width / 2 + first.width / 2, 1e-9 * length);
    }
  }
}

// Each parallel row is the whole row again, its posts included: they stand
// at the ends and corners of that row's own course, the picked points'
// lines moved across by the row's side offset, a corner where the moved
// lines meet. No copy of a row overlaps a post of that row or another copy
// of it (inside a corner the moved sides are shorter).
TEST(RowPosts, StandOnTheCourseOfEveryParallelRow) {
  const Figures figures(200, 40, 30, 30);
  const struct {
    const char* name;
    std::vector<RowPoint> points;
    int rows;
    double row_distance;
    double side_offset;
  } cases[] = {
      {"L to the inside", {{0, 0}, {1200, 0}, {1200, 700}}, 2, 200, 0},
      {"L to the outside, moved", {{0, 0}, {1200, 0}, {1200, 700}}, 3, -90, 25},
      {"closed rectangle", {{0, 0}, {1500, 0}, {1500, 900}, {0, 900}, {0, 0}}, 2, 150, 0},
      {"sharp and wide turns", {{0, 0}, {900, 100}, {200, 600}, {-400, 650}}, 2, -120, -30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Row row{kPoints, {}, c.name, c.points};
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      row.lines.push_back("hp" + std::to_string(i + 1) + " " + Generated::Text(c.points[i]));
    }
    Pattern p = MakePattern(200, 40, kLayoutGivenSpacing, 20, 1);
    p.posts = 2;
    p.rows = c.rows;
    p.row_distance = c.row_distance;
    p.side_offset = c.side_offset;
    const RowFigures others{KindFigure{kFigureJws, figures.by_kind[1]}, {}};
    const PlanOutcome planned = PlanOf(row, p, figures, others);
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    std::vector<PlannedCopy> all;
    ForEachPlannedCopy(planned.plan, [&](const PlannedCopy& copy) { all.push_back(copy); });
    EXPECT_EQ(planned.plan.copies, static_cast<double>(all.size()));

    const std::vector<RowPoint>& q = c.points;
    const bool closed = SamePoint(q.front().x, q.front().y, q.back().x, q.back().y);
    const std::size_t sides = q.size() - 1;
    for (int k = 0; k < c.rows; ++k) {
      SCOPED_TRACE("row " + std::to_string(k));
      const double s = c.side_offset + k * c.row_distance;
      // Side i moved across: a point on it and its direction.
      const auto moved = [&](std::size_t i, RowPoint& at, RowPoint& u) {
        const double length = std::hypot(q[i + 1].x - q[i].x, q[i + 1].y - q[i].y);
        u = {(q[i + 1].x - q[i].x) / length, (q[i + 1].y - q[i].y) / length};
        at = {q[i].x - s * u.y, q[i].y + s * u.x};
      };
      const auto meet = [&](std::size_t i, std::size_t j) {
        RowPoint a, u, b, v;
        moved(i, a, u);
        moved(j, b, v);
        const double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / (u.x * v.y - u.y * v.x);
        return RowPoint{a.x + t * u.x, a.y + t * u.y};
      };
      std::vector<RowPoint> expected;
      RowPoint at, u;
      if (!closed) {
        moved(0, at, u);
        expected.push_back(at);
      }
      for (std::size_t i = 1; i < sides; ++i) expected.push_back(meet(i - 1, i));
      if (closed) {
        expected.push_back(meet(sides - 1, 0));
      } else {
        moved(sides - 1, at, u);
        expected.push_back({q.back().x - s * u.y, q.back().y + s * u.x});
      }
      std::vector<PlannedCopy> posts;
      std::vector<PlannedCopy> copies;
      for (const PlannedCopy& copy : all) {
        if (copy.row == k) (copy.post ? posts : copies).push_back(copy);
      }
      ASSERT_EQ(posts.size(), expected.size());
      EXPECT_FALSE(copies.empty());
      for (const RowPoint& e : expected) {
        const auto found = std::find_if(posts.begin(), posts.end(), [&](const PlannedCopy& post) {
          return std::hypot(post.centre.x - e.x, post.centre.y - e.y) < 1e-9 * 2000;
        });
        EXPECT_NE(found, posts.end()) << e.x << " " << e.y;
      }
      for (std::size_t i = 0; i < copies.size(); ++i) {
        for (const PlannedCopy& post : posts)
          EXPECT_FALSE(CopiesOverlap(copies[i], post, 1e-6)) << i;
        for (std::size_t j = i + 1; j < copies.size(); ++j) {
          EXPECT_FALSE(CopiesOverlap(copies[i], copies[j], 1e-6)) << i << " " << j;
        }
      }
    }
  }
}

// One run of a sequence's row: its copies as the sequence's own walk gives
// them, checked to be the plan's, in the plan's order.
struct SequenceRun {
  double length = 0.0;
  bool closed = false;
  std::vector<SequenceCopy> copies;
  std::function<RowPoint(double along, double offset)> at;
};

std::vector<SequenceRun> SequenceRunsOf(const RowPlan& plan) {
  std::vector<SequenceRun> runs;
  const Pattern& p = plan.pattern;
  const auto segment = [&](RowPoint a, RowPoint b) {
    SequenceRun run;
    run.length = std::hypot(b.x - a.x, b.y - a.y);
    const RowPoint u{(b.x - a.x) / run.length, (b.y - a.y) / run.length};
    run.at = [=](double along, double offset) {
      return RowPoint{a.x + along * u.x - offset * u.y, a.y + along * u.y + offset * u.x};
    };
    ForEachSegmentSequenceCopy(
        p, plan.sequence, a, b, [] { return true; },
        [&](const SequenceCopy& copy) { run.copies.push_back(copy); });
    runs.push_back(run);
  };
  for (const CourseRow& course_row : plan.course.rows) {
    if (!course_row.is_path) {
      segment(course_row.segment.segment.from, course_row.segment.segment.to);
      continue;
    }
    const RowPath& path = course_row.path;
    if (IsStraightOpenPath(path)) {
      segment(path.pieces.front().start, path.pieces.front().end);
      continue;
    }
    SequenceRun run;
    run.length = PathLength(path);
    run.closed = path.closed;
    run.at = [&path](double along, double offset) {
      return PathStationAt(path, along, offset).point;
    };
    ForEachPathSequenceCopy(
        p, plan.sequence, path, [] { return true; },
        [&](const SequenceCopy& copy) { run.copies.push_back(copy); });
    runs.push_back(run);
  }
  const std::vector<PlannedCopy> planned = CopiesOf(plan, false);
  std::size_t k = 0;
  for (const SequenceRun& run : runs) {
    for (const SequenceCopy& copy : run.copies) {
      EXPECT_LT(k, planned.size());
      if (k >= planned.size()) return runs;
      EXPECT_EQ(planned[k].centre.x, copy.centre.x);
      EXPECT_EQ(planned[k].centre.y, copy.centre.y);
      EXPECT_EQ(planned[k].angle, copy.angle);
      EXPECT_EQ(planned[k].figure_kind, copy.figure->kind);
      EXPECT_EQ(planned[k].width, copy.figure->width);
      ++k;
    }
  }
  EXPECT_EQ(k, planned.size());
  EXPECT_EQ(static_cast<double>(k), plan.copies);
  return runs;
}

// A sequence's copies take its patterns' figures in turn, each at its own
// width and height: copy i of every run is figure i of the cycle, its
// centre at its distance along the run and where the reference puts it in
// the band of the tallest figure; the layout counts the widths actually
// placed (given spacing from the start, with a gap or a centre pitch; even
// distribution; a count; the largest gap; round closed paths evenly).
TEST(RowSequence, CopiesTakeTheFiguresInTurnWithTheirOwnWidths) {
  Generated g(34);
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Row row = g.NextRow();
    const Figures figures(g.Uniform(2, 50), g.Uniform(1, 30), g.Uniform(2, 50), g.Uniform(1, 30));
    std::array<Pattern, kPatternCount> patterns{};
    patterns[1].figure_kind = kFigureJws;
    const int variant = c % 6;
    const int layouts[] = {kLayoutGivenSpacing, kLayoutGivenSpacing, kLayoutEven,
                           kLayoutCount,        kLayoutLargestGap,   kLayoutCountEndsOpen};
    Pattern p = MakePattern(10, 10, layouts[variant], g.Uniform(0, 30), g.Pick(0, 2));
    p.justify = kJustifyStart;
    p.side_offset = c % 5 == 0 ? g.Uniform(-30, 30) : 0.0;
    if (variant == 1) p.pitch = kPitchCentre, p.spacing += 50;
    if (p.layout == kLayoutCount || p.layout == kLayoutCountEndsOpen) p.spacing = g.Pick(1, 9);
    if (p.layout == kLayoutLargestGap) p.spacing = g.Uniform(1, 60);
    const int cycle = g.Pick(2, 4);
    for (int i = 0; i < cycle; ++i) p.sequence.push_back(i == 0 ? 1 : g.Pick(1, 2));
    SCOPED_TRACE(std::string(row.kind) + " " + row.lines.front() + " case " + std::to_string(c));
    ASSERT_EQ(OtherFigureKindsOf(patterns, p).refusal, RowRefusal::kNone);
    const PlanOutcome planned =
        PlanOf(row, p, figures, OtherFiguresOf(patterns, p, figures.by_kind));
    if (planned.refusal == RowRefusal::kPathTooShort) continue;
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    const RowPlan& plan = planned.plan;
    const auto width_of = [&](std::size_t i) {
      const int kind = p.sequence[i % p.sequence.size()] == 1 ? 0 : 1;
      return ExtentWidth(figures.loaded[static_cast<std::size_t>(kind)]);
    };
    const auto height_of = [&](std::size_t i) {
      const int kind = p.sequence[i % p.sequence.size()] == 1 ? 0 : 1;
      return ExtentHeight(figures.loaded[static_cast<std::size_t>(kind)]);
    };
    const double tallest =
        std::max(ExtentHeight(figures.loaded[0]),
                 cycle > 1 && std::count(p.sequence.begin(), p.sequence.end(), 2) > 0
                     ? ExtentHeight(figures.loaded[1])
                     : 0.0);
    const double k = p.reference == 0 ? 1.0 : p.reference == 1 ? 0.5 : 0.0;
    for (const SequenceRun& run : SequenceRunsOf(plan)) {
      const std::vector<SequenceCopy>& cs = run.copies;
      const double eps = 1e-7 * std::max(1.0, run.length);
      std::vector<double> start;
      std::vector<double> end;
      for (std::size_t i = 0; i < cs.size(); ++i) {
        EXPECT_EQ(cs[i].figure->kind, p.sequence[i % p.sequence.size()] == 1 ? 0 : 1) << i;
        EXPECT_EQ(cs[i].figure->width, width_of(i)) << i;
        // Within the band of the tallest: its top, middle or bottom.
        const double offset =
            p.side_offset - k * tallest + k * tallest + (1 - 2 * k) * height_of(i) / 2;
        const RowPoint expected = run.at(cs[i].along, offset);
        EXPECT_NEAR(cs[i].centre.x, expected.x, eps) << i;
        EXPECT_NEAR(cs[i].centre.y, expected.y, eps) << i;
        start.push_back(cs[i].along - width_of(i) / 2);
        end.push_back(cs[i].along + width_of(i) / 2);
      }
      if (cs.empty()) continue;
      const std::size_t n = cs.size();
      const double length = run.length;
      if (run.closed) {
        if (p.layout == kLayoutEven || p.layout == kLayoutCount) {
          const double wrap = start[0] + length - end[n - 1];
          for (std::size_t i = 1; i < n; ++i) {
            EXPECT_NEAR(std::fmod(start[i] - end[i - 1] + length, length), wrap, eps) << i;
          }
        }
        continue;
      }
      switch (variant) {
        case 0:  // given spacing from the start: every gap the spacing, one more would not fit
          EXPECT_NEAR(start[0], 0.0, eps);
          for (std::size_t i = 1; i < n; ++i) EXPECT_NEAR(start[i] - end[i - 1], p.spacing, eps);
          EXPECT_GT(end[n - 1] + p.spacing + width_of(n), length - eps);
          break;
        case 1:  // a centre pitch
          EXPECT_NEAR(start[0], 0.0, eps);
          for (std::size_t i = 1; i < n; ++i) {
            EXPECT_NEAR(cs[i].along - cs[i - 1].along, p.spacing, eps);
          }
          EXPECT_GT(cs[n - 1].along + p.spacing + width_of(n) / 2, length - eps);
          break;
        case 3:  // a count
          EXPECT_EQ(n, static_cast<std::size_t>(p.spacing));
          [[fallthrough]];
        case 2:  // even
        case 4:  // largest gap
          if (n == 1) {
            EXPECT_NEAR(start[0], length - end[0], eps);
            break;
          }
          EXPECT_NEAR(start[0], 0.0, eps);
          EXPECT_NEAR(end[n - 1], length, eps);
          for (std::size_t i = 2; i < n; ++i) {
            EXPECT_NEAR(start[i] - end[i - 1], start[1] - end[0], eps) << i;
          }
          if (variant == 4) {
            EXPECT_LE(start[1] - end[0], p.spacing + eps);
            if (n > 2) {
              double fewer = 0.0;
              for (std::size_t i = 0; i + 1 < n; ++i) fewer += width_of(i);
              EXPECT_GT((length - fewer) / static_cast<double>(n - 2), p.spacing - eps);
            }
          }
          break;
        default:  // a count with open ends: N + 1 equal gaps when they fit
          EXPECT_EQ(n, static_cast<std::size_t>(p.spacing));
          if (start[0] > 0.0) {
            for (std::size_t i = 1; i < n; ++i) EXPECT_NEAR(start[i] - end[i - 1], start[0], eps);
            EXPECT_NEAR(length - end[n - 1], start[0], eps);
          }
          break;
      }
    }
  }
}

// Staggered rows of a sequence: every second row's copies shift along by
// half the first pitch of the row before (from its first copy's centre to
// its second's), take the figures in the same turn, and stay within the
// row, the last ones left out where the shift would push them past the end;
// round a closed path every copy moves on and none is left out.
TEST(RowSequence, StaggeredRowsShiftHalfTheFirstPitch) {
  const Figures figures(200, 40, 30, 30);
  std::array<Pattern, kPatternCount> patterns{};
  patterns[1].figure_kind = kFigureJws;
  const struct {
    const char* name;
    int layout;
    double spacing;
    int justify;
    int pitch;
  } cases[] = {
      {"given spacing from the start", kLayoutGivenSpacing, 20, kJustifyStart, kPitchGap},
      {"given spacing centred", kLayoutGivenSpacing, 35, kJustifyCentre, kPitchGap},
      {"centre pitch", kLayoutGivenSpacing, 260, kJustifyStart, kPitchCentre},
      {"even", kLayoutEven, 0, kJustifyCentre, kPitchGap},
      {"count", kLayoutCount, 7, kJustifyCentre, kPitchGap},
      {"largest gap", kLayoutLargestGap, 60, kJustifyCentre, kPitchGap},
  };
  const Row straight{kTwo, {"hp1 -100 50", "hp2 1200 -200"}, "two points", {}};
  const Row circle{kPaths, {"ci 0 0 400"}, "circle", {}};
  for (const auto& c : cases) {
    for (const Row* row : {&straight, &circle}) {
      SCOPED_TRACE(std::string(c.name) + " along " + row->kind);
      Pattern p = MakePattern(200, 40, c.layout, c.spacing, 1);
      p.justify = c.justify;
      p.pitch = c.pitch;
      p.sequence = {1, 2, 2};
      p.rows = 2;
      p.row_distance = 90;
      p.stagger = 1;
      const PlanOutcome planned =
          PlanOf(*row, p, figures, OtherFiguresOf(patterns, p, figures.by_kind));
      ASSERT_EQ(planned.refusal, RowRefusal::kNone);
      std::array<std::vector<PlannedCopy>, 2> rows;
      ForEachPlannedCopy(planned.plan, [&](const PlannedCopy& copy) {
        rows[static_cast<std::size_t>(copy.row)].push_back(copy);
      });
      EXPECT_EQ(planned.plan.copies, static_cast<double>(rows[0].size() + rows[1].size()));
      ASSERT_GE(rows[0].size(), 2u);
      // Distances along the row: on the line, or round the circle from its
      // start (angle 0) anticlockwise.
      const RowPoint a{-100, 50};
      const RowPoint b{1200, -200};
      const double length = row == &straight ? std::hypot(b.x - a.x, b.y - a.y) : 2 * kPi * 400;
      const auto along = [&](const PlannedCopy& copy) {
        if (row == &straight) {
          return ((copy.centre.x - a.x) * (b.x - a.x) + (copy.centre.y - a.y) * (b.y - a.y)) /
                 length;
        }
        double angle = std::atan2(copy.centre.y, copy.centre.x);
        if (angle < -1e-9) angle += 2 * kPi;
        return angle * 400;
      };
      const double shift = (along(rows[0][1]) - along(rows[0][0])) / 2;
      const double eps = 1e-7 * length;
      if (row == &straight) {
        // The copies left out are those the shift pushes past the end.
        ASSERT_LE(rows[1].size(), rows[0].size());
        if (rows[1].size() < rows[0].size()) {
          const PlannedCopy& next = rows[0][rows[1].size()];
          EXPECT_GT(along(next) + shift + next.width / 2, length + eps);
        }
      } else {
        ASSERT_EQ(rows[1].size(), rows[0].size());
      }
      for (std::size_t i = 0; i < rows[1].size(); ++i) {
        const PlannedCopy& copy = rows[1][i];
        EXPECT_EQ(copy.figure_kind, rows[0][i].figure_kind) << i;
        EXPECT_NEAR(along(copy), std::fmod(along(rows[0][i]) + shift, length), eps) << i;
      }
      if (row == &straight) {
        const PlannedCopy& last = rows[1].back();
        EXPECT_LE(along(last) + last.width / 2, length + eps);
      }
    }
  }
}

// Posts or a sequence naming a pattern outside 1..12, or one of neither
// figure kind, are refused by the option's name, the posts first; the
// kinds that valid ones take are the files the run loads.
TEST(RowFigures, PatternsOutsideTheTwelveOrWithoutAFigureAreRefusedByName) {
  std::array<Pattern, kPatternCount> patterns{};
  patterns[1].figure_kind = kFigureJws;
  patterns[2].figure_kind = 7;
  const struct {
    const char* name;
    int posts;
    std::vector<int> sequence;
    RowRefusal refusal;
    bool selected;
    bool jws;
  } cases[] = {
      {"none", 0, {}, RowRefusal::kNone, false, false},
      {"posts of JWS", 2, {}, RowRefusal::kNone, false, true},
      {"both kinds", 2, {1, 1, 2}, RowRefusal::kNone, true, true},
      {"posts 13", 13, {}, RowRefusal::kPostsNotAPattern, false, false},
      {"posts -1", -1, {1}, RowRefusal::kPostsNotAPattern, false, false},
      {"posts of kind 7", 3, {}, RowRefusal::kPostsWithoutFigure, false, false},
      {"sequence 0", 0, {1, 0}, RowRefusal::kSequenceNotAPattern, false, false},
      {"sequence 13", 1, {13}, RowRefusal::kSequenceNotAPattern, false, false},
      {"sequence of kind 7", 2, {2, 3}, RowRefusal::kSequenceWithoutFigure, false, false},
      {"both wrong", 14, {3}, RowRefusal::kPostsNotAPattern, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern p;
    p.posts = c.posts;
    p.sequence = c.sequence;
    const OtherFigureKinds kinds = OtherFigureKindsOf(patterns, p);
    EXPECT_EQ(kinds.refusal, c.refusal);
    if (c.refusal != RowRefusal::kNone) continue;
    EXPECT_EQ(kinds.needed[0], c.selected);
    EXPECT_EQ(kinds.needed[1], c.jws);
  }
  // A missing file of a kind both take is the posts' to name.
  Pattern p;
  p.posts = 2;
  p.sequence = {1, 2};
  EXPECT_EQ(MissingFigureRefusal(patterns, p, kFigureJws), RowRefusal::kPostsWithoutFigure);
  EXPECT_EQ(MissingFigureRefusal(patterns, p, kFigureSelected), RowRefusal::kSequenceWithoutFigure);
}

// The row's bounds count its posts as copies, and their figures' lines as
// work: a row just within them without posts is refused with them.
TEST(RowPosts, CountInTheRowsBounds) {
  const Figures figures(10, 10, 4, 4);
  const Row row{kPoints, {"hp1 0 0", "hp2 100 0", "hp3 100 100"}, "polyline", {}};
  Pattern p = MakePattern(10, 10, kLayoutGivenSpacing, 0, 1);
  const PlanOutcome without = PlanOf(row, p, figures, {});
  ASSERT_EQ(without.refusal, RowRefusal::kNone);
  p.posts = 2;
  const RowFigures others{KindFigure{kFigureJws, figures.by_kind[1]}, {}};
  const PlanOutcome with = PlanOf(row, p, figures, others);
  ASSERT_EQ(with.refusal, RowRefusal::kNone);
  // 9 copies a side between posts 4 wide, and 3 posts.
  EXPECT_EQ(without.plan.copies, 20);
  EXPECT_EQ(with.plan.copies, 18 + 3);
  RowBounds bounds;
  bounds.max_lines = 20;
  EXPECT_EQ(PlanOf(row, p, figures, others, bounds).refusal, RowRefusal::kTooManyCopies);
  bounds = {};
  bounds.max_figure_lines_visited = 20;  // one line a copy: 18 copies and 3 posts
  EXPECT_EQ(PlanOf(row, p, figures, others, bounds).refusal, RowRefusal::kTooManyCopies);
  bounds.max_figure_lines_visited = 21;
  EXPECT_EQ(PlanOf(row, p, figures, others, bounds).refusal, RowRefusal::kNone);
}

}  // namespace
