#include "rowtool/plan/row_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rowtool/plan/parallel_rows.h"
#include "rowtool/plan/row_corners.h"

namespace {

// Sizes at or below this (millimetres) are none.
constexpr double kNoSize = 1e-8;

// A copy takes the size of the figure as the run loaded it: in the run's
// units, at its true size. The sizes the settings file keeps were measured
// when the figure was chosen, perhaps in a paper-size run, perhaps of a JWS
// file changed since, perhaps damaged by hand; the window shows them, the
// row never trusts them.
RowRefusal TakeFigureSize(const RowFigure& figure, Pattern& pattern) {
  if (figure.loaded == nullptr) return RowRefusal::kNone;
  // A file without its extent line measures nothing: lines without a copy
  // would look like success.
  if (!figure.loaded->has_extent) return RowRefusal::kFigureNotRead;
  const double w = ExtentWidth(*figure.loaded);
  const double h = ExtentHeight(*figure.loaded);
  if (!std::isfinite(w) || !std::isfinite(h)) return RowRefusal::kNotANumber;
  // Scales that make a figure of some size one of none (a damaged scale
  // line of 1e-308) would stamp every copy onto one point.
  const bool had_size = figure.unscaled_width > kNoSize || figure.unscaled_height > kNoSize;
  if (had_size && !(w > kNoSize) && !(h > kNoSize)) return RowRefusal::kFigureVanishes;
  pattern.width = w;
  pattern.height = h;
  return RowRefusal::kNone;
}

// Lays out the parallel rows after the first and adds their copies; true
// when one holds more than can be counted.
bool LayOutParallelRows(RowPlan& plan) {
  bool too_many = false;
  for (int row = 1; row < plan.pattern.rows; ++row) {
    ParallelRow& parallel = plan.more_rows.emplace_back();
    parallel.pattern = PatternOfParallelRow(plan.pattern, row);
    parallel.staggered = IsStaggeredRow(plan.pattern, row);
    const Pattern& pattern = parallel.pattern;
    for (const CourseRow& course_row : plan.course.rows) {
      if (!course_row.is_path) {
        const RowSegment& s = course_row.segment.segment;
        RowLayout layout = ComputeRowLayout(pattern, s.from, s.to);
        if (parallel.staggered) layout = StaggeredLayout(pattern, layout);
        too_many = too_many || layout.too_many;
        plan.copies += CopiesOf(layout);
        parallel.segment_layouts.push_back(layout);
        continue;
      }
      PathRowLayout layout = ComputePathRowLayout(pattern, course_row.path);
      if (parallel.staggered) layout = StaggeredLayout(pattern, course_row.path, layout);
      too_many = too_many || layout.too_many;
      if (!layout.too_many) plan.copies += layout.count;
      parallel.path_layouts.push_back(layout);
    }
  }
  return too_many;
}

// Lays out every segment and path of the plan's course and counts its
// copies, without stepping through them. Refuses a length that is no
// number, a course of paths none of which takes a copy, and copies beyond
// the bounds.
RowRefusal LayOut(RowPlan& plan, const RowFigure& figure, const RowBounds& bounds) {
  bool finite = true;
  bool too_many = false;
  bool any_fits = false;
  for (const CourseRow& row : plan.course.rows) {
    if (!row.is_path) {
      const RowSegment& s = row.segment.segment;
      const RowLayout layout = ComputeRowLayout(plan.pattern, s.from, s.to);
      finite = finite && std::isfinite(layout.length);
      too_many = too_many || layout.too_many;
      // A segment that takes no copy is still drawn as one gap.
      any_fits = true;
      plan.copies += CopiesOf(layout);
      plan.segment_layouts.push_back(layout);
      continue;
    }
    const PathRowLayout layout = ComputePathRowLayout(plan.pattern, row.path);
    finite = finite && std::isfinite(layout.length);
    too_many = too_many || layout.too_many;
    any_fits = any_fits || layout.too_many || layout.count > 0;
    if (!layout.too_many) plan.copies += layout.count;
    plan.path_layouts.push_back(layout);
  }
  if (!finite) return RowRefusal::kNotANumber;
  if (!any_fits) return RowRefusal::kPathTooShort;
  if (!too_many) too_many = LayOutParallelRows(plan);
  if (too_many) {
    // More than can be counted: the count asked for, when it is one.
    plan.copies = std::max(plan.copies, double{kMaxCopiesCounted});
    if (plan.pattern.layout == kLayoutCount || plan.pattern.layout == kLayoutCountEndsOpen) {
      plan.copies = std::max(plan.copies, CopiesByCount(plan.pattern));
    }
    return RowRefusal::kTooManyCopies;
  }
  // Every copy costs its figure's lines, written or not, and a copy that
  // writes nothing is no copy Jw_cad shows: copies beyond the answer's
  // lines are too many before any is written.
  const double figure_lines =
      figure.loaded ? static_cast<double>(figure.loaded->lines.size()) : 0.0;
  // A number adds its text's key line and text line.
  const double lines_per_copy = plan.pattern.number == 1 ? 3.0 : 1.0;
  if (plan.copies * lines_per_copy > static_cast<double>(bounds.max_lines) ||
      plan.copies * figure_lines > static_cast<double>(bounds.max_figure_lines_visited)) {
    return RowRefusal::kTooManyCopies;
  }
  return RowRefusal::kNone;
}

}  // namespace

PlanOutcome PlanRow(RowCourse course, bool paper_size, const Pattern& pattern,
                    const RowFigure& figure, const RowBounds& bounds) {
  PlanOutcome outcome;
  RowPlan& plan = outcome.plan;
  plan.course = CourseAtCorners(std::move(course), pattern.corners);
  plan.pattern = pattern;
  plan.paper_size = paper_size;
  outcome.refusal = ParallelRowOptionRefusal(pattern);
  if (outcome.refusal == RowRefusal::kNone) outcome.refusal = NumberOptionRefusal(pattern);
  if (outcome.refusal != RowRefusal::kNone) return outcome;
  outcome.refusal = TakeFigureSize(figure, plan.pattern);
  if (outcome.refusal != RowRefusal::kNone) return outcome;
  if (!RowSpacingFits(plan.pattern)) {
    outcome.refusal = RowRefusal::kSpacingTooSmall;
    return outcome;
  }
  if (!RowHasPitch(plan.pattern)) {
    outcome.refusal = RowRefusal::kRowHasNoPitch;
    return outcome;
  }
  outcome.refusal = LayOut(plan, figure, bounds);
  if (outcome.refusal == RowRefusal::kNone) {
    outcome.refusal = NumberLengthRefusal(plan.pattern, plan.copies);
  }
  return outcome;
}

PlanOutcome PlanRowFrom(CourseSource source, const ExchangeData& input, const Pattern& pattern,
                        const RowFigure& figure, const RowBounds& bounds) {
  RowCourse course;
  if (const RowRefusal refusal = TakeCourse(source, input, course); refusal != RowRefusal::kNone) {
    PlanOutcome outcome;
    outcome.refusal = refusal;
    outcome.plan.course = std::move(course);
    return outcome;
  }
  PlanOutcome outcome = PlanRow(std::move(course), input.paper_size, pattern, figure, bounds);
  outcome.plan.number_size = NumberTextSizeOf(pattern, input);
  return outcome;
}

namespace {

// One of the plan's rows: the first (the plan's own pattern and layouts)
// or a parallel one.
struct RowOfPlan {
  const Pattern& pattern;
  bool staggered;
  const std::vector<RowLayout>& segment_layouts;
  const std::vector<PathRowLayout>& path_layouts;
};

template <typename Visit>
void ForEachRowOfPlan(const RowPlan& plan, Visit visit) {
  visit(RowOfPlan{plan.pattern, false, plan.segment_layouts, plan.path_layouts});
  for (const ParallelRow& row : plan.more_rows) {
    visit(RowOfPlan{row.pattern, row.staggered, row.segment_layouts, row.path_layouts});
  }
}

// The layout of a path of one straight line, drawn as a segment.
RowLayout StraightPathLayout(const RowOfPlan& row, const RowPath& path) {
  const PathPiece& line = path.pieces.front();
  const RowLayout layout = ComputeRowLayout(row.pattern, line.start, line.end);
  return row.staggered ? StaggeredLayout(row.pattern, layout) : layout;
}

void WriteRowOfPlan(ExchangeWriter& out, const RowPlan& plan, const RowOfPlan& row, StampRun& stamp,
                    const WritingAttributes& writing) {
  std::size_t segments = 0;
  std::size_t paths = 0;
  for (const CourseRow& course_row : plan.course.rows) {
    if (!WriterTakesLines(out)) return;
    if (!course_row.is_path) {
      PlaceLaidOutSegmentRow(out, stamp, row.pattern, writing, row.segment_layouts[segments++],
                             course_row.segment.neighbours);
      continue;
    }
    const RowPath& path = course_row.path;
    const PathRowLayout& layout = row.path_layouts[paths++];
    if (!RowHasPitch(row.pattern) || path.pieces.empty()) continue;
    if (IsStraightOpenPath(path)) {
      PlaceLaidOutSegmentRow(out, stamp, row.pattern, writing, StraightPathLayout(row, path),
                             SegmentNeighbours{});
    } else {
      PlaceLaidOutPathRow(out, stamp, row.pattern, writing, path, layout);
    }
  }
}

}  // namespace

void WriteRowPlan(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                  const WritingAttributes& writing) {
  if (plan.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, writing);
  ForEachRowOfPlan(plan,
                   [&](const RowOfPlan& row) { WriteRowOfPlan(out, plan, row, stamp, writing); });
  if (plan.pattern.number != 1 || !WriterTakesLines(out)) return;
  // The numbers after every copy, in the copies' order, in one set of text
  // attributes.
  EmitWritingAttributes(out, writing);
  EmitNumberTextAttributes(out, plan.number_size);
  ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) {
    if (!WriterTakesLines(out)) return;
    const std::string text = PlannedNumberText(plan, copy);
    EmitNumber(out, PlaceNumber(plan.pattern, plan.number_size, copy.centre, copy.angle, text),
               text);
  });
}

void ForEachPlannedCopy(const RowPlan& plan, const std::function<void(const PlannedCopy&)>& visit) {
  std::int64_t index = 0;
  int row_number = 0;
  const auto visit_next = [&](RowPoint centre, double angle) {
    visit({centre, angle, index++, row_number});
  };
  ForEachRowOfPlan(plan, [&](const RowOfPlan& row) {
    const Pattern& pattern = row.pattern;
    const auto along_segment = [&](const RowLayout& layout) {
      const double turn = CopyTurn(pattern, layout.angle);
      ForEachSegmentSlot(
          pattern, layout, [] { return true; },
          [&](const SegmentSlot& slot) { visit_next(slot.centre, turn); });
    };
    std::size_t segments = 0;
    std::size_t paths = 0;
    for (const CourseRow& course_row : plan.course.rows) {
      if (!course_row.is_path) {
        along_segment(row.segment_layouts[segments++]);
        continue;
      }
      const RowPath& path = course_row.path;
      const PathRowLayout& layout = row.path_layouts[paths++];
      if (IsStraightOpenPath(path)) {
        along_segment(StraightPathLayout(row, path));
        continue;
      }
      ForEachPathCopy(
          pattern, path, layout, [] { return true; },
          [&](const PathCopy& copy) { visit_next(copy.centre, copy.angle); });
    }
    ++row_number;
  });
}

std::string PlannedNumberText(const RowPlan& plan, const PlannedCopy& copy) {
  if (plan.pattern.number != 1) return {};
  return NumberText(plan.pattern, CopyNumber(plan.pattern, copy.index));
}

RowRefusal TooLargeRefusal(const RowPlan& plan, const StampRun& stamp, const RowBounds& bounds) {
  if (stamp.copies_stamped > 0) {
    const double share = plan.copies / static_cast<double>(stamp.copies_stamped);
    if (static_cast<double>(stamp.copy_lines) * share > static_cast<double>(bounds.max_lines) ||
        static_cast<double>(stamp.copy_bytes) * share > static_cast<double>(bounds.max_bytes)) {
      return RowRefusal::kTooManyCopies;
    }
  }
  return RowRefusal::kTooManyLines;
}
