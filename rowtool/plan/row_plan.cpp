#include "rowtool/plan/row_plan.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// Lays out every segment and path of the plan's course and counts its
// copies, without stepping through them. Refuses a length that is no
// number, a course of paths none of which takes a copy, and copies beyond
// the bounds.
RowRefusal LayOut(RowPlan& plan, const RowFigure& figure, const RowFigures& others,
                  const RowBounds& bounds) {
  bool finite = true;
  bool too_many = false;
  bool any_fits = false;
  const bool sequence = !plan.sequence.figures.empty();
  double sequence_lines = 0.0;
  // A sequence's runs count their copies from its spread.
  const auto add_spread = [&](const SequenceSpread& spread) {
    finite = finite && std::isfinite(spread.length);
    too_many = too_many || spread.too_many;
    if (spread.too_many) return;
    plan.copies += spread.count;
    sequence_lines += SequenceLinesOf(others, spread.count);
  };
  std::size_t run = 0;
  for (const CourseSegment& s : plan.course.segments) {
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    const RowLayout layout = ComputeRowLayout(pattern, s.segment.from, s.segment.to);
    finite = finite && std::isfinite(layout.length);
    // A segment that takes no copy is still drawn as one gap.
    any_fits = true;
    if (sequence) {
      add_spread(SpreadSegmentSequence(pattern, plan.sequence, s.segment.from, s.segment.to));
    } else {
      too_many = too_many || layout.too_many;
      plan.copies += CopiesOf(layout);
    }
    plan.segment_layouts.push_back(layout);
  }
  for (const RowPath& path : plan.course.paths) {
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    const PathRowLayout layout = ComputePathRowLayout(pattern, path);
    finite = finite && std::isfinite(layout.length);
    if (sequence) {
      const SequenceSpread spread = SpreadPathSequence(pattern, plan.sequence, path);
      any_fits = any_fits || spread.too_many || spread.count > 0;
      add_spread(spread);
    } else {
      too_many = too_many || layout.too_many;
      any_fits = any_fits || layout.too_many || layout.count > 0;
      if (!layout.too_many) plan.copies += layout.count;
    }
    plan.path_layouts.push_back(layout);
  }
  const double posts = static_cast<double>(plan.posts.posts.size());
  plan.copies += posts;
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
  double lines_visited = sequence ? sequence_lines : (plan.copies - posts) * LinesOf(figure);
  if (others.post) lines_visited += posts * LinesOf(others.post->figure);
  if (plan.copies > static_cast<double>(bounds.max_lines) ||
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
  plan.course = std::move(course);
  plan.pattern = pattern;
  plan.paper_size = paper_size;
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
  return PlanRow(std::move(course), input.paper_size, pattern, figure, bounds, others);
}

void WriteRowPlan(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                  const WritingAttributes& writing) {
  if (plan.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, writing);
  const bool sequence = !plan.sequence.figures.empty();
  std::size_t run = 0;
  for (const CourseSegment& s : plan.course.segments) {
    if (!WriterTakesLines(out)) return;
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    if (sequence) {
      PlaceSegmentSequenceRow(out, stamp, stamp.figures_by_kind, pattern, plan.sequence, writing,
                              s.segment.from, s.segment.to, s.neighbours);
    } else {
      PlaceSegmentRow(out, stamp, pattern, writing, s.segment.from, s.segment.to, s.neighbours);
    }
  }
  for (const RowPath& path : plan.course.paths) {
    if (!WriterTakesLines(out)) return;
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    if (sequence) {
      PlacePathSequenceRow(out, stamp, stamp.figures_by_kind, pattern, plan.sequence, writing,
                           path);
    } else {
      PlacePathRow(out, stamp, pattern, writing, path);
    }
  }
  if (!plan.posts.on) return;
  const int kind = plan.posts.figure.kind;
  const LoadedFigure* post = kind == kFigureSelected || kind == kFigureJws
                                 ? stamp.figures_by_kind[static_cast<std::size_t>(kind)]
                                 : nullptr;
  for (const PlannedPost& p : plan.posts.posts) {
    if (!WriterTakesLines(out)) return;
    if (post != nullptr) StampFigureOf(out, stamp, *post, p.centre.x, p.centre.y, p.angle);
    // The figure's entities may have changed the attributes.
    EmitWritingAttributes(out, writing);
  }
}

void ForEachPlannedCopy(const RowPlan& plan, const std::function<void(const PlannedCopy&)>& visit) {
  const bool sequence = !plan.sequence.figures.empty();
  const auto of_sequence = [&](const SequenceCopy& copy) {
    visit({copy.centre, copy.angle, false, copy.figure->kind, copy.figure->width,
           copy.figure->height});
  };
  const auto along_segment = [&](const Pattern& pattern, const RowLayout& layout, RowPoint a,
                                 RowPoint b) {
    if (sequence) {
      ForEachSegmentSequenceCopy(
          pattern, plan.sequence, a, b, [] { return true; }, of_sequence);
      return;
    }
    const double turn = CopyTurn(pattern, layout.angle);
    ForEachSegmentSlot(
        pattern, layout, [] { return true; },
        [&](const SegmentSlot& slot) {
          visit({slot.centre, turn, false, pattern.figure_kind, pattern.width, pattern.height});
        });
  };
  std::size_t run = 0;
  for (std::size_t i = 0; i < plan.segment_layouts.size(); ++i) {
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    const RowSegment& s = plan.course.segments[i].segment;
    along_segment(pattern, plan.segment_layouts[i], s.from, s.to);
  }
  for (std::size_t i = 0; i < plan.course.paths.size(); ++i) {
    const Pattern pattern = PatternOfRun(plan.pattern, plan.posts, run++);
    const RowPath& path = plan.course.paths[i];
    if (IsStraightOpenPath(path)) {
      const PathPiece& line = path.pieces.front();
      along_segment(pattern, ComputeRowLayout(pattern, line.start, line.end), line.start, line.end);
      continue;
    }
    if (sequence) {
      ForEachPathSequenceCopy(
          pattern, plan.sequence, path, [] { return true; }, of_sequence);
      continue;
    }
    ForEachPathCopy(
        pattern, path, plan.path_layouts[i], [] { return true; },
        [&](const PathCopy& copy) {
          visit(
              {copy.centre, copy.angle, false, pattern.figure_kind, pattern.width, pattern.height});
        });
  }
  const PostFigure& post = plan.posts.figure;
  for (const PlannedPost& p : plan.posts.posts) {
    visit({p.centre, p.angle, true, post.kind, post.width, post.height});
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
