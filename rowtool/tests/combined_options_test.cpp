// The options of a row together, over generated rows: posts, figures in
// turn, numbers, parallel and staggered rows, corners, layouts, offsets and
// turns in any mix, along picked points, polylines, selected rectangles and
// curves. Every copy the plan counts is visited once and written once, the
// answer is refused exactly when it would pass the row's bounds, and on
// straight rows no copy stands on a post of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/numtext.h"
#include "rowtool/plan/row_figures.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/tests/draw_test_support.h"
#include "rowtool/tests/generated_rows.h"

namespace {

constexpr CourseSource kTwo = CourseSource::kTwoPoints;
constexpr CourseSource kPoints = CourseSource::kPickedPoints;
constexpr CourseSource kPaths = CourseSource::kSelectedPaths;

struct Course {
  CourseSource source;
  std::vector<std::string> lines;
  const char* kind;
  bool straight;  // every row of it straight when it breaks at its corners
};

const std::vector<Course>& Courses() {
  static const std::vector<Course> courses = {
      {kTwo, {"hp1 -300 40", "hp2 900 -120"}, "two points", true},
      {kPoints, {"hp1 0 0", "hp2 1200 0", "hp3 1200 700"}, "polyline", true},
      {kPoints,
       {"hp1 0 0", "hp2 1500 0", "hp3 1500 900", "hp4 0 900", "hp5 0 0"},
       "closed rectangle",
       true},
      {kPaths,
       {"hp1 0 0", "0 0 1500 0", "1500 0 1500 900", "1500 900 0 900", "0 900 0 0"},
       "selected rectangle",
       true},
      {kPaths, {"ci 10 -20 700 20 250 1 0"}, "arc", false},
      {kPaths, {"ci 0 0 600 10 200 0.5 30"}, "elliptic arc", false},
      {kPaths, {"ci 5 5 500"}, "circle", false},
  };
  return courses;
}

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

class Generated : public RandomDraws {
 public:
  using RandomDraws::RandomDraws;

  bool OneIn(int n) { return Pick(1, n) == 1; }

  // A pattern of the selected figure (pattern 1) with any mix of the
  // options; pattern 2 is the JWS figure.
  Pattern NextPattern() {
    const int layout = Pick(0, 4);
    const bool count = layout == kLayoutCount || layout == kLayoutCountEndsOpen;
    const double spacing = count                         ? Pick(1, 9)
                           : layout == kLayoutLargestGap ? Uniform(20, 120)
                                                         : Uniform(0, 60);
    Pattern p = MakePattern(10, 10, layout, spacing, Pick(0, 2));
    p.orientation = Pick(0, 2);
    p.justify = Pick(0, 2);
    if (OneIn(3)) p.pitch = kPitchCentre, p.spacing += 220;  // wider than any figure
    if (OneIn(3)) p.start_offset = Uniform(0, 40), p.end_offset = Uniform(0, 40);
    if (OneIn(3)) p.side_offset = Uniform(-50, 50);
    if (OneIn(4)) p.turn = Uniform(-90, 90);
    p.corners = Pick(0, 2);
    if (!OneIn(3)) p.posts = 2;
    if (OneIn(2)) p.sequence = OneIn(2) ? std::vector<int>{1, 2} : std::vector<int>{2, 1, 1};
    if (OneIn(2)) {
      p.number = 1;
      p.number_start = Pick(-5, 20);
      p.number_step = Pick(-3, 5);
      p.number_digits = Pick(0, 3);
      p.number_height = Uniform(2, 8);
    }
    p.rows = Pick(1, 3);
    if (OneIn(2)) p.row_distance = Uniform(-150, 150);
    p.stagger = Pick(0, 1);
    return p;
  }
};

struct Written {
  std::uint64_t lines = 0;
  std::int64_t copies_stamped = 0;
  std::int64_t texts = 0;
  bool fault = false;
};

// Writes the plan as a drawing run does, within max_lines.
Written Write(const RowPlan& plan, const Figures& figures, int own_kind, std::uint64_t max_lines) {
  ExchangeWriter out;
  out.max_lines = max_lines;
  StampRun stamp;
  stamp.figure = figures.loaded[static_cast<std::size_t>(own_kind)];
  for (std::size_t k = 0; k < 2; ++k) {
    stamp.figures_by_kind[k] = static_cast<int>(k) == own_kind ? &stamp.figure : &figures.loaded[k];
  }
  WriteRowPlan(out, plan, stamp, WritingAttributes{});
  Written written;
  written.lines = out.buffer.line_count;
  written.copies_stamped = stamp.copies_stamped;
  written.fault = !WriterTakesLines(out) || stamp.work_exceeded;
  const std::string bytes = ExchangeFileBytes(out);
  for (std::size_t at = 0; (at = bytes.find("\nch ", at)) != std::string::npos; ++at) {
    ++written.texts;
  }
  return written;
}

constexpr int kRowsGenerated = 400;

TEST(CombinedOptions, EveryCopyCountedIsVisitedWrittenAndBoundedOnce) {
  Generated g(318);
  std::array<Pattern, kPatternCount> patterns{};
  patterns[1].figure_kind = kFigureJws;
  int overlaps_checked = 0;
  for (int c = 0; c < kRowsGenerated; ++c) {
    const Course& course = Courses()[static_cast<std::size_t>(c) % Courses().size()];
    const Figures figures(g.Uniform(20, 200), g.Uniform(5, 40), g.Uniform(10, 40),
                          g.Uniform(10, 40));
    const Pattern p = g.NextPattern();
    SCOPED_TRACE(std::string(course.kind) + " case " + std::to_string(c) + " layout " +
                 std::to_string(p.layout) + " posts " + std::to_string(p.posts) + " sequence " +
                 std::to_string(p.sequence.size()) + " rows " + std::to_string(p.rows) +
                 " stagger " + std::to_string(p.stagger) + " corners " + std::to_string(p.corners) +
                 " number " + std::to_string(p.number) + " turn " + std::to_string(p.turn));
    ASSERT_EQ(OtherFigureKindsOf(patterns, p).refusal, RowRefusal::kNone);
    const RowFigures others = OtherFiguresOf(patterns, p, figures.by_kind);
    ExchangeData input;
    ResetExchange(input);
    for (const std::string& line : course.lines) ParseExchangeLine(input, line);
    const auto plan_within = [&](const RowBounds& bounds) {
      return PlanRowFrom(course.source, input, p, figures.by_kind[0], bounds, others);
    };
    const PlanOutcome planned = plan_within({});
    if (planned.refusal == RowRefusal::kPathTooShort) continue;
    ASSERT_EQ(planned.refusal, RowRefusal::kNone);
    const RowPlan& plan = planned.plan;

    // Visited once each, in order, the posts after every copy; the numbers
    // run along the copies and skip the posts.
    std::vector<PlannedCopy> visited;
    ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) { visited.push_back(copy); });
    ASSERT_EQ(static_cast<double>(visited.size()), plan.copies);
    std::int64_t numbered = 0;
    for (std::size_t i = 0; i < visited.size(); ++i) {
      const PlannedCopy& copy = visited[i];
      EXPECT_EQ(copy.index, static_cast<std::int64_t>(i));
      EXPECT_GE(copy.row, 0);
      EXPECT_LT(copy.row, p.rows);
      if (i > 0) {
        EXPECT_TRUE(copy.post || !visited[i - 1].post) << i;
      }
      if (copy.post || p.number != 1) {
        EXPECT_EQ(PlannedNumberText(plan, copy), "") << i;
        continue;
      }
      EXPECT_EQ(PlannedNumberText(plan, copy),
                NumberText(p, p.number_start + p.number_step * numbered))
          << i;
      ++numbered;
    }

    // Written once each, a number beside every copy but the posts.
    const Written written = Write(plan, figures, p.figure_kind, kMaxRowLines);
    ASSERT_FALSE(written.fault);
    EXPECT_EQ(static_cast<double>(written.copies_stamped), plan.copies);
    EXPECT_EQ(written.texts, numbered);

    // Bounds of exactly the lines written take the row; one line fewer
    // refuses it, before writing or while writing.
    RowBounds exact;
    exact.max_lines = written.lines;
    const PlanOutcome within = plan_within(exact);
    EXPECT_EQ(within.refusal, RowRefusal::kNone);
    if (within.refusal == RowRefusal::kNone) {
      EXPECT_FALSE(Write(within.plan, figures, p.figure_kind, exact.max_lines).fault);
    }
    RowBounds short_of;
    short_of.max_lines = written.lines - 1;
    const PlanOutcome beyond = plan_within(short_of);
    if (beyond.refusal == RowRefusal::kNone) {
      EXPECT_TRUE(Write(beyond.plan, figures, p.figure_kind, short_of.max_lines).fault);
    } else {
      EXPECT_EQ(beyond.refusal, RowRefusal::kTooManyCopies);
    }

    // No copy on a post of its row, where the rows are straight and the
    // copies turned to the row: a count overlaps copies on purpose, and a
    // further turn may reach a copy across its neighbours and posts alike
    // (the row keeps the copies' widths along it).
    const bool straight = course.straight && !(course.source == kPoints && p.corners == 2) &&
                          !(course.source == kPaths && p.corners != 1);
    if (!straight || p.orientation == kOrientationUnturned || p.turn != 0.0 ||
        p.layout == kLayoutCount || p.layout == kLayoutCountEndsOpen) {
      continue;
    }
    for (const PlannedCopy& post : visited) {
      if (!post.post) continue;
      for (const PlannedCopy& copy : visited) {
        if (copy.post || copy.row != post.row) continue;
        EXPECT_FALSE(CopiesOverlap(copy, post, 1e-6)) << copy.index << " on post " << post.index;
        ++overlaps_checked;
      }
    }
  }
  EXPECT_GT(overlaps_checked, 0);
}

}  // namespace
