// The plan of a row: its course, the pattern with the size its copies take,
// the layout of every segment or path, and its copies, counted from the
// layouts. A plan is made with no file and no writer; writing it into a
// writer is a second step (WriteRowPlan), and every copy's place and turn
// can be had without writing (ForEachPlannedCopy).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "exchange/exchange_writer.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/layout/path_row.h"
#include "rowtool/layout/placement.h"
#include "rowtool/layout/sequence_row.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_course.h"
#include "rowtool/plan/row_numbers.h"
#include "rowtool/plan/row_posts.h"
#include "rowtool/plan/row_refusal.h"

// Most lines one answer may hold. Jw_cad 7.11 takes about 270 bytes of its
// memory (2 GB at most) for every line it loads: 6.5 million lines loaded,
// 8 million left it stuck under empty message boxes. A row beyond this is
// refused.
inline constexpr std::uint64_t kMaxRowLines = 5'000'000;
// Most bytes one answer may hold.
inline constexpr std::uint64_t kMaxRowBytes = std::uint64_t{1} << 30;  // 1 GiB
// A row above this many lines is asked for first: a million lines took
// Jw_cad 47 s to load under emulation, long enough to look like a hang.
inline constexpr std::uint64_t kAskRowLines = 1'000'000;

// The bounds a row keeps (the constants above); tests lower them.
struct RowBounds {
  std::uint64_t ask_lines = kAskRowLines;
  std::uint64_t max_lines = kMaxRowLines;
  std::uint64_t max_bytes = kMaxRowBytes;
  std::uint64_t max_figure_lines_visited = kMaxRunLinesVisited;
};

// What a row writes: its copies, and its lines and bytes as written.
struct RowSize {
  std::int64_t copies = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

// The figure a row stamps, as the run loaded it: a converted figure scaled
// to its true size in the run's units. No figure: a pattern of neither
// figure kind (a hand-edited settings file) draws its lines without one.
struct RowFigure {
  const LoadedFigure* loaded = nullptr;
  // The extent before any scale was applied: a figure of some size that its
  // scales shrink to nothing is refused.
  double unscaled_width = 0.0;
  double unscaled_height = 0.0;
};

// A figure of another pattern of the row, with the kind of file it is.
struct KindFigure {
  int kind = kFigureSelected;
  RowFigure figure;
};

// The figures of the row's posts and of its sequence; neither by default.
struct RowFigures {
  std::optional<KindFigure> post;
  std::vector<KindFigure> sequence;
};

// A row after the first of a pattern with parallel rows: the same course,
// its band moved across (parallel_rows.h).
struct ParallelRow {
  Pattern pattern;  // the plan's, its side offset moved
  bool staggered = false;
  // The posts on this row's own course, when the plan has posts.
  RowPosts posts;
  // As the plan's own, every second row's shifted along when staggered.
  std::vector<RowLayout> segment_layouts;
  std::vector<PathRowLayout> path_layouts;
};

struct RowPlan {
  RowCourse course;
  // The current pattern; a figure's copies take its measured width and
  // height, never the sizes the settings file stored.
  Pattern pattern;
  bool paper_size = false;  // "bz": the answer starts with it
  // One layout per segment row and one per path row of the course, each in
  // the course's order.
  std::vector<RowLayout> segment_layouts;
  std::vector<PathRowLayout> path_layouts;
  // The rows after the first when the pattern asks for parallel rows.
  std::vector<ParallelRow> more_rows;
  // The first row's posts at the runs' ends and corners (posts.on false:
  // none; each parallel row has its own), and the
  // figures the copies take in turn (empty: the row's own). With a
  // sequence, `pattern` is its band pattern (SequenceBandPattern).
  RowPosts posts;
  RowSequence sequence;
  // The copies of the whole row, every parallel row's and its posts
  // included; a double, as a count asked for may lie beyond any integer
  // (shown so in the answer that refuses it).
  double copies = 0.0;
  // The size the copies' numbers are written in (the run takes it from
  // its input: NumberTextSizeOf).
  NumberTextSize number_size;
};

struct PlanOutcome {
  RowRefusal refusal = RowRefusal::kNone;
  RowPlan plan;
};

// The plan of a row along the course with the pattern and figure, or why
// there is none, in this order: the figure's size (no extent, no number,
// shrunk to nothing), the posts' and the sequence's figures (none loaded,
// then their sizes as the row's own), the row's pitch, a length that is no
// number, no path long enough for a copy, copies beyond the bounds (counted
// without stepping through them: a count of 1e300 is refused at once), a
// number text too long. The options of numbers and parallel rows that
// cannot be drawn are refused first.
PlanOutcome PlanRow(RowCourse course, bool paper_size, const Pattern& pattern,
                    const RowFigure& figure, const RowBounds& bounds,
                    const RowFigures& others = {});

// The same from the run's input: its course first (too few points, no
// path).
PlanOutcome PlanRowFrom(CourseSource source, const ExchangeData& input, const Pattern& pattern,
                        const RowFigure& figure, const RowBounds& bounds,
                        const RowFigures& others = {});

// Writes the planned row: "bz" in a paper-size run, the writing attributes,
// then the course row by row, copies stamped through stamp (a sequence's
// and the posts' from stamp.figures_by_kind), then each parallel row the
// same way, then the posts of every row, then the copies' numbers when the pattern asks
// for them. The writer's bounds and faults are the caller's to set and read;
// writing stops once the writer takes no more lines.
void WriteRowPlan(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                  const WritingAttributes& writing);

// One copy of a plan: its centre and its turn (radians), whether it is a
// post, and its figure: the kind of file and its size.
struct PlannedCopy {
  RowPoint centre;
  double angle = 0.0;
  std::int64_t index = 0;  // from 0, in the order along the row and row after row
  int row = 0;             // the parallel row, from 0
  bool post = false;
  int figure_kind = kFigureSelected;
  double width = 0.0;
  double height = 0.0;
};

// Every copy of the plan in the order they are written, every parallel
// row's included, then the posts, row after row.
void ForEachPlannedCopy(const RowPlan& plan, const std::function<void(const PlannedCopy&)>& visit);

// The number text beside a planned copy; empty when the pattern numbers
// none.
std::string PlannedNumberText(const RowPlan& plan, const PlannedCopy& copy);

// Why a row whose writer passed its bounds was too large: its copies when
// the copies alone, at what they wrote so far, would pass them; else its
// row lines.
RowRefusal TooLargeRefusal(const RowPlan& plan, const StampRun& stamp, const RowBounds& bounds);
