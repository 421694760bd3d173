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
RowRefusal MeasureFigure(const RowFigure& figure, double& w, double& h) {
  // A file without its extent line measures nothing: lines without a copy
  // would look like success.
  if (!figure.loaded->has_extent) return RowRefusal::kFigureNotRead;
  w = ExtentWidth(*figure.loaded);
  h = ExtentHeight(*figure.loaded);
  if (!std::isfinite(w) || !std::isfinite(h)) return RowRefusal::kNotANumber;
  // Scales that make a figure of some size one of none (a damaged scale
  // line of 1e-308) would stamp every copy onto one point.
  const bool had_size = figure.unscaled_width > kNoSize || figure.unscaled_height > kNoSize;
  if (had_size && !(w > kNoSize) && !(h > kNoSize)) return RowRefusal::kFigureVanishes;
  return RowRefusal::kNone;
}

RowRefusal TakeFigureSize(const RowFigure& figure, Pattern& pattern) {
  if (figure.loaded == nullptr) return RowRefusal::kNone;
  double w = 0.0;
  double h = 0.0;
  if (const RowRefusal refusal = MeasureFigure(figure, w, h); refusal != RowRefusal::kNone) {
    return refusal;
  }
  pattern.width = w;
  pattern.height = h;
  return RowRefusal::kNone;
}

// The sequence's figures and the posts' with their measured sizes; a
// sequence lays the row out in the band of its tallest figure.
RowRefusal TakeOtherFigures(const RowFigures& others, RowPlan& plan) {
  double w = 0.0;
  double h = 0.0;
  if (!others.sequence.empty()) {
    std::vector<SequenceFigure> figures;
    for (const KindFigure& member : others.sequence) {
      if (member.figure.loaded == nullptr) return RowRefusal::kSequenceWithoutFigure;
      if (const RowRefusal r = MeasureFigure(member.figure, w, h); r != RowRefusal::kNone) return r;
      figures.push_back({member.kind, w, h});
    }
    plan.sequence = MakeRowSequence(std::move(figures));
    plan.pattern = SequenceBandPattern(plan.pattern, plan.sequence);
  }
  if (others.post) {
    if (others.post->figure.loaded == nullptr) return RowRefusal::kPostsWithoutFigure;
    if (const RowRefusal r = MeasureFigure(others.post->figure, w, h); r != RowRefusal::kNone) {
      return r;
    }
    plan.posts = PlanPosts(plan.course, plan.pattern, {others.post->kind, w, h});
  }
  return RowRefusal::kNone;
}

double LinesOf(const RowFigure& figure) {
  return figure.loaded ? static_cast<double>(figure.loaded->lines.size()) : 0.0;
}

// The figure lines that n copies of one run of the sequence visit: whole
// cycles and a part of one.
double SequenceLinesOf(const RowFigures& others, std::int32_t n) {
  const std::size_t k = others.sequence.size();
  double cycle = 0.0;
  double part = 0.0;
  const auto rest = static_cast<std::size_t>(n) % k;
  for (std::size_t i = 0; i < k; ++i) {
    const double lines = LinesOf(others.sequence[i].figure);
    cycle += lines;
    if (i < rest) part += lines;
  }
  return std::floor(static_cast<double>(n) / static_cast<double>(k)) * cycle + part;
}

// One row of the plan, the first or a parallel one, as it is laid out: its
// pattern (the parallel row's band moved across) and whether it is
// staggered.
struct RowLayingOut {
  const Pattern& pattern;
  bool staggered = false;
  const RowPosts& posts;
};

// What laying out the rows found.
struct LayOutCounts {
  bool finite = true;
  bool too_many = false;
  bool any_fits = false;
  double sequence_lines = 0.0;
};

// Lays out one row of the plan along every row of the course and counts
// its copies into the plan; the layouts go to segment_layouts and
// path_layouts. A sequence counts its copies from its spread, staggered by
// half its first pitch.
void LayOutRow(RowPlan& plan, const RowFigures& others, const RowLayingOut& row,
               std::vector<RowLayout>& segment_layouts, std::vector<PathRowLayout>& path_layouts,
               LayOutCounts& counts) {
  const bool sequence = !plan.sequence.figures.empty();
  const auto add_spread = [&](const SequenceSpread& spread) {
    counts.finite = counts.finite && std::isfinite(spread.length);
    counts.too_many = counts.too_many || spread.too_many;
    if (spread.too_many) return;
    plan.copies += spread.count;
    counts.sequence_lines += SequenceLinesOf(others, spread.count);
  };
  std::size_t run = 0;
  for (const CourseRow& course_row : plan.course.rows) {
    const Pattern pattern = PatternOfRun(row.pattern, row.posts, run++);
    if (!course_row.is_path) {
      const RowSegment& s = course_row.segment.segment;
      RowLayout layout = ComputeRowLayout(pattern, s.from, s.to);
      if (row.staggered && !sequence) layout = StaggeredLayout(pattern, layout);
      counts.finite = counts.finite && std::isfinite(layout.length);
      // A segment that takes no copy is still drawn as one gap.
      counts.any_fits = true;
      if (sequence) {
        add_spread(SpreadSegmentSequence(pattern, plan.sequence, s.from, s.to, row.staggered));
      } else {
        counts.too_many = counts.too_many || layout.too_many;
        plan.copies += CopiesOf(layout);
      }
      segment_layouts.push_back(layout);
      continue;
    }
    const RowPath& path = course_row.path;
    PathRowLayout layout = ComputePathRowLayout(pattern, path);
    if (row.staggered && !sequence) layout = StaggeredLayout(pattern, path, layout);
    counts.finite = counts.finite && std::isfinite(layout.length);
    if (sequence) {
      const SequenceSpread spread = SpreadPathSequence(pattern, plan.sequence, path, row.staggered);
      counts.any_fits = counts.any_fits || spread.too_many || spread.count > 0;
      add_spread(spread);
    } else {
      counts.too_many = counts.too_many || layout.too_many;
      counts.any_fits = counts.any_fits || layout.too_many || layout.count > 0;
      if (!layout.too_many) plan.copies += layout.count;
    }
    path_layouts.push_back(layout);
  }
}

// Lays out every row of the plan (the first, then each parallel one) and
// counts its copies, without stepping through them. Refuses a length that
// is no number, a course of paths none of which takes a copy, and copies
// beyond the bounds.
RowRefusal LayOut(RowPlan& plan, const RowFigure& figure, const RowFigures& others,
                  const RowBounds& bounds) {
  LayOutCounts counts;
  LayOutRow(plan, others, {plan.pattern, false, plan.posts}, plan.segment_layouts,
            plan.path_layouts, counts);
  if (!counts.finite) return RowRefusal::kNotANumber;
  if (!counts.any_fits) return RowRefusal::kPathTooShort;
  double posts = static_cast<double>(plan.posts.posts.size());
  for (int k = 1; k < plan.pattern.rows && !counts.too_many; ++k) {
    ParallelRow& parallel = plan.more_rows.emplace_back();
    parallel.pattern = PatternOfParallelRow(plan.pattern, k);
    parallel.staggered = IsStaggeredRow(plan.pattern, k);
    if (plan.posts.on) {
      parallel.posts = PlanPosts(plan.course, parallel.pattern, plan.posts.figure);
      posts += static_cast<double>(parallel.posts.posts.size());
    }
    LayOutRow(plan, others, {parallel.pattern, parallel.staggered, parallel.posts},
              parallel.segment_layouts, parallel.path_layouts, counts);
  }
  plan.copies += posts;
  if (!counts.finite) return RowRefusal::kNotANumber;
  if (counts.too_many) {
    // More than can be counted: the count asked for, when it is one.
    plan.copies = std::max(plan.copies, double{kMaxCopiesCounted});
    if (plan.pattern.layout == kLayoutCount || plan.pattern.layout == kLayoutCountEndsOpen) {
      plan.copies = std::max(plan.copies, CopiesByCount(plan.pattern));
    }
    return RowRefusal::kTooManyCopies;
  }
  // Every copy costs its figure's lines, written or not, and a copy that
  // writes nothing is no copy Jw_cad shows: copies beyond the answer's
  // lines are too many before any is written. A number adds its text's key
  // line and text line to every copy but the posts, which take none.
  const bool sequence = !plan.sequence.figures.empty();
  double lines_visited = sequence ? counts.sequence_lines : (plan.copies - posts) * LinesOf(figure);
  if (others.post) lines_visited += posts * LinesOf(others.post->figure);
  const double number_lines = plan.pattern.number == 1 ? 2.0 * (plan.copies - posts) : 0.0;
  if (plan.copies + number_lines > static_cast<double>(bounds.max_lines) ||
      lines_visited > static_cast<double>(bounds.max_figure_lines_visited)) {
    return RowRefusal::kTooManyCopies;
  }
  return RowRefusal::kNone;
}

}  // namespace

PlanOutcome PlanRow(RowCourse course, bool paper_size, const Pattern& pattern,
                    const RowFigure& figure, const RowBounds& bounds, const RowFigures& others) {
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
  outcome.refusal = TakeOtherFigures(others, plan);
  if (outcome.refusal != RowRefusal::kNone) return outcome;
  if (!RowSpacingFits(plan.pattern)) {
    outcome.refusal = RowRefusal::kSpacingTooSmall;
    return outcome;
  }
  if (!RowHasPitch(plan.pattern)) {
    outcome.refusal = RowRefusal::kRowHasNoPitch;
    return outcome;
  }
  outcome.refusal = LayOut(plan, figure, others, bounds);
  if (outcome.refusal == RowRefusal::kNone) {
    outcome.refusal = NumberLengthRefusal(plan.pattern, plan.copies);
  }
  return outcome;
}

PlanOutcome PlanRowFrom(CourseSource source, const ExchangeData& input, const Pattern& pattern,
                        const RowFigure& figure, const RowBounds& bounds,
                        const RowFigures& others) {
  RowCourse course;
  if (const RowRefusal refusal = TakeCourse(source, input, course); refusal != RowRefusal::kNone) {
    PlanOutcome outcome;
    outcome.refusal = refusal;
    outcome.plan.course = std::move(course);
    return outcome;
  }
  PlanOutcome outcome =
      PlanRow(std::move(course), input.paper_size, pattern, figure, bounds, others);
  outcome.plan.number_size = NumberTextSizeOf(pattern, input);
  return outcome;
}

namespace {

// One of the plan's rows: the first (the plan's own pattern and layouts)
// or a parallel one.
struct RowOfPlan {
  const Pattern& pattern;
  bool staggered;
  const RowPosts& posts;
  const std::vector<RowLayout>& segment_layouts;
  const std::vector<PathRowLayout>& path_layouts;
};

template <typename Visit>
void ForEachRowOfPlan(const RowPlan& plan, Visit visit) {
  visit(RowOfPlan{plan.pattern, false, plan.posts, plan.segment_layouts, plan.path_layouts});
  for (const ParallelRow& row : plan.more_rows) {
    visit(RowOfPlan{row.pattern, row.staggered, row.posts, row.segment_layouts, row.path_layouts});
  }
}

// The layout of a path of one straight line, drawn as a segment, with the
// pattern of its run.
RowLayout StraightPathLayout(const RowOfPlan& row, const Pattern& pattern, const RowPath& path) {
  const PathPiece& line = path.pieces.front();
  const RowLayout layout = ComputeRowLayout(pattern, line.start, line.end);
  return row.staggered ? StaggeredLayout(pattern, layout) : layout;
}

void WriteRowOfPlan(ExchangeWriter& out, const RowPlan& plan, const RowOfPlan& row, StampRun& stamp,
                    const WritingAttributes& writing) {
  const bool sequence = !plan.sequence.figures.empty();
  std::size_t run = 0;
  std::size_t segments = 0;
  std::size_t paths = 0;
  for (const CourseRow& course_row : plan.course.rows) {
    if (!WriterTakesLines(out)) return;
    const Pattern pattern = PatternOfRun(row.pattern, row.posts, run++);
    if (!course_row.is_path) {
      const CourseSegment& s = course_row.segment;
      const RowLayout& layout = row.segment_layouts[segments++];
      if (sequence) {
        PlaceSegmentSequenceRow(out, stamp, stamp.figures_by_kind, pattern, plan.sequence, writing,
                                s.segment.from, s.segment.to, s.neighbours, row.staggered);
      } else {
        PlaceLaidOutSegmentRow(out, stamp, pattern, writing, layout, s.neighbours);
      }
      continue;
    }
    const RowPath& path = course_row.path;
    const PathRowLayout& layout = row.path_layouts[paths++];
    if (sequence) {
      PlacePathSequenceRow(out, stamp, stamp.figures_by_kind, pattern, plan.sequence, writing, path,
                           row.staggered);
      continue;
    }
    if (!RowHasPitch(pattern) || path.pieces.empty()) continue;
    if (IsStraightOpenPath(path)) {
      PlaceLaidOutSegmentRow(out, stamp, pattern, writing, StraightPathLayout(row, pattern, path),
                             SegmentNeighbours{});
    } else {
      PlaceLaidOutPathRow(out, stamp, pattern, writing, path, layout);
    }
  }
}

void WritePosts(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                const WritingAttributes& writing) {
  if (!plan.posts.on) return;
  const int kind = plan.posts.figure.kind;
  const LoadedFigure* post = kind == kFigureSelected || kind == kFigureJws
                                 ? stamp.figures_by_kind[static_cast<std::size_t>(kind)]
                                 : nullptr;
  ForEachRowOfPlan(plan, [&](const RowOfPlan& row) {
    for (const PlannedPost& p : row.posts.posts) {
      if (!WriterTakesLines(out)) return;
      if (post != nullptr) StampFigureOf(out, stamp, *post, p.centre.x, p.centre.y, p.angle);
      // The figure's entities may have changed the attributes.
      EmitWritingAttributes(out, writing);
    }
  });
}

}  // namespace

void WriteRowPlan(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                  const WritingAttributes& writing) {
  if (plan.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, writing);
  ForEachRowOfPlan(plan,
                   [&](const RowOfPlan& row) { WriteRowOfPlan(out, plan, row, stamp, writing); });
  WritePosts(out, plan, stamp, writing);
  if (plan.pattern.number != 1 || !WriterTakesLines(out)) return;
  // The numbers after every copy, in the copies' order, in one set of text
  // attributes; posts take none.
  EmitWritingAttributes(out, writing);
  EmitNumberTextAttributes(out, plan.number_size);
  ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) {
    if (copy.post || !WriterTakesLines(out)) return;
    const std::string text = PlannedNumberText(plan, copy);
    EmitNumber(out, PlaceNumber(plan.pattern, plan.number_size, copy.centre, copy.angle, text),
               text);
  });
}

void ForEachPlannedCopy(const RowPlan& plan, const std::function<void(const PlannedCopy&)>& visit) {
  const bool sequence = !plan.sequence.figures.empty();
  std::int64_t index = 0;
  int row_number = 0;
  const auto visit_next = [&](RowPoint centre, double angle, int kind, double width,
                              double height) {
    visit({centre, angle, index++, row_number, false, kind, width, height});
  };
  const auto of_sequence = [&](const SequenceCopy& copy) {
    visit_next(copy.centre, copy.angle, copy.figure->kind, copy.figure->width, copy.figure->height);
  };
  ForEachRowOfPlan(plan, [&](const RowOfPlan& row) {
    const auto along_segment = [&](const Pattern& pattern, const RowLayout& layout, RowPoint a,
                                   RowPoint b) {
      if (sequence) {
        ForEachSegmentSequenceCopy(
            pattern, plan.sequence, a, b, [] { return true; }, of_sequence, row.staggered);
        return;
      }
      const double turn = CopyTurn(pattern, layout.angle);
      ForEachSegmentSlot(
          pattern, layout, [] { return true; },
          [&](const SegmentSlot& slot) {
            visit_next(slot.centre, turn, pattern.figure_kind, pattern.width, pattern.height);
          });
    };
    std::size_t run = 0;
    std::size_t segments = 0;
    std::size_t paths = 0;
    for (const CourseRow& course_row : plan.course.rows) {
      const Pattern pattern = PatternOfRun(row.pattern, row.posts, run++);
      if (!course_row.is_path) {
        const RowSegment& s = course_row.segment.segment;
        along_segment(pattern, row.segment_layouts[segments++], s.from, s.to);
        continue;
      }
      const RowPath& path = course_row.path;
      const PathRowLayout& layout = row.path_layouts[paths++];
      if (IsStraightOpenPath(path)) {
        const PathPiece& line = path.pieces.front();
        along_segment(pattern, StraightPathLayout(row, pattern, path), line.start, line.end);
        continue;
      }
      if (sequence) {
        ForEachPathSequenceCopy(
            pattern, plan.sequence, path, [] { return true; }, of_sequence, row.staggered);
        continue;
      }
      ForEachPathCopy(
          pattern, path, layout, [] { return true; },
          [&](const PathCopy& copy) {
            visit_next(copy.centre, copy.angle, pattern.figure_kind, pattern.width, pattern.height);
          });
    }
    ++row_number;
  });
  const PostFigure& post = plan.posts.figure;
  row_number = 0;
  ForEachRowOfPlan(plan, [&](const RowOfPlan& row) {
    for (const PlannedPost& p : row.posts.posts) {
      visit({p.centre, p.angle, index++, row_number, true, post.kind, post.width, post.height});
    }
    ++row_number;
  });
}

std::string PlannedNumberText(const RowPlan& plan, const PlannedCopy& copy) {
  if (plan.pattern.number != 1 || copy.post) return {};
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
