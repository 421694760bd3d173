#include "rowtool/plan/row_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
  if (plan.copies > static_cast<double>(bounds.max_lines) ||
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
  return PlanRow(std::move(course), input.paper_size, pattern, figure, bounds);
}

void WriteRowPlan(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                  const WritingAttributes& writing) {
  if (plan.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, writing);
  for (const CourseRow& row : plan.course.rows) {
    if (!WriterTakesLines(out)) return;
    if (row.is_path) {
      PlacePathRow(out, stamp, plan.pattern, writing, row.path);
    } else {
      const CourseSegment& s = row.segment;
      PlaceSegmentRow(out, stamp, plan.pattern, writing, s.segment.from, s.segment.to,
                      s.neighbours);
    }
  }
}

void ForEachPlannedCopy(const RowPlan& plan, const std::function<void(const PlannedCopy&)>& visit) {
  const Pattern& pattern = plan.pattern;
  const auto along_segment = [&](const RowLayout& layout) {
    const double turn = CopyTurn(pattern, layout.angle);
    ForEachSegmentSlot(
        pattern, layout, [] { return true; },
        [&](const SegmentSlot& slot) {
          visit({slot.centre, turn});
        });
  };
  std::size_t segments = 0;
  std::size_t paths = 0;
  for (const CourseRow& row : plan.course.rows) {
    if (!row.is_path) {
      along_segment(plan.segment_layouts[segments++]);
      continue;
    }
    const PathRowLayout& layout = plan.path_layouts[paths++];
    const RowPath& path = row.path;
    if (IsStraightOpenPath(path)) {
      const PathPiece& line = path.pieces.front();
      along_segment(ComputeRowLayout(pattern, line.start, line.end));
      continue;
    }
    ForEachPathCopy(
        pattern, path, layout, [] { return true; },
        [&](const PathCopy& copy) {
          visit({copy.centre, copy.angle});
        });
  }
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
