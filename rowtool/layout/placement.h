// Placement: laying out figure rows along the picked points (run modes 1
// and 2). Each straight segment between two picked points gets as many
// copies of the current pattern's figure as fit, spread at the ends (given
// spacing) or over the gaps (even distribution), and the pattern's upper,
// middle and lower lines, in the gaps or over the full length; full-length
// lines of a polyline are joined at its corners.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/geometry.h"
#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/patterns.h"

// Most copies that one segment's layout counts. A row is bounded by what it
// writes as a whole (see drawing_run.h), far below this; a segment that would
// hold more (a count of 1e300, a point figure along an infinite line) is
// marked too_many without its copies being counted one by one, and the run
// refuses it. The placement itself draws no copies and no gap lines for it.
inline constexpr std::int32_t kMaxCopiesCounted = std::int32_t{1} << 30;

// Line values of a pattern's upper, middle and lower line.
inline constexpr int kLineInGaps = 1;
inline constexpr int kLineFullLength = 2;

// One of the three row lines with its height above the base line.
struct RowLine {
  int value = 0;
  double level = 0.0;
};

// The upper, middle and lower line, in the order they are drawn.
std::array<RowLine, 3> RowLines(const Pattern& pattern);

// The writing attributes that every row line is drawn with, written again
// after each copy (the figure's entities may have changed them).
void EmitWritingAttributes(ExchangeWriter& out, const WritingAttributes& writing);

struct RowPoint {
  double x = 0.0;
  double y = 0.0;
};

// The layout of one segment from A to B.
struct RowLayout {
  double angle = 0.0;  // phi, radians
  RowPoint u;          // along the row
  RowPoint v;          // towards up
  double length = 0.0;
  double k = 0.0;          // share of the height below the picked line
  double spacing = 0.0;    // D as used (never negative)
  std::int32_t count = 0;  // n
  bool too_many = false;   // more than kMaxCopiesCounted copies would fit
  double spare = 0.0;
  double lead = 0.0;
  double gap = 0.0;
  RowPoint a0;  // base line start
  RowPoint b0;  // base line end
};

// With copies by count (kLayoutCount) the layout holds that many copies:
// the first starts at A0 and the last ends at B0 (one copy is centred), the
// gap between them negative when they overlap; when the segment is shorter
// than one copy, all are centred. Spacing is then 0.
RowLayout ComputeRowLayout(const Pattern& pattern, RowPoint a, RowPoint b);

// The number of copies a pattern of copies by count asks for: the whole part
// of its spacing value, at least 1 (as a double: it may lie beyond any
// bound).
double CopiesByCount(const Pattern& pattern);

// The turn a copy is stamped with where the row runs at row_angle
// (radians): the row's own with kOrientationAlong (and any value outside the
// list), turned half round where the row points left with
// kOrientationUpright, none with kOrientationUnturned.
double CopyAngle(int orientation, double row_angle);

// The copies a segment of this layout gets: none when too many would fit.
inline std::int32_t CopiesOf(const RowLayout& layout) {
  return !layout.too_many && layout.count > 0 ? layout.count : 0;
}

// Whether the pattern's copies follow each other at some distance: its width
// and height finite and not negative and, in the spacing layouts, the width
// and the spacing together above 1e-8 (a count spreads its copies over the
// length, so it always has one). A figure without height or width (a line,
// a tick, a point) makes a row like any other. A drawing run whose row has
// no pitch is refused before anything is drawn; the placement itself leaves
// such a segment empty.
bool RowHasPitch(const Pattern& pattern);

// A straight piece of a row from `from` to `to`.
struct RowSegment {
  RowPoint from;
  RowPoint to;
};

// The segments before and after a segment of a polyline, where their
// full-length lines meet the segment's own at the corners.
struct SegmentNeighbours {
  std::optional<RowSegment> previous;
  std::optional<RowSegment> next;
};

// Draws one straight segment from a to b: copies, gap lines and full-length
// lines, whose ends meet the same lines of the given neighbours.
void PlaceSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                     const WritingAttributes& writing, RowPoint a, RowPoint b,
                     const SegmentNeighbours& neighbours);

// Draws segment j (picked point j to j + 1 of the input) of a polyline of
// point_count points with the given pattern.
void PlaceRow(ExchangeWriter& out, const ExchangeData& input, StampRun& stamp,
              const Pattern& pattern, const WritingAttributes& writing, int j, int point_count);

// Number of picked points a drawing run uses: 2 in run mode 1 when both
// are set (else 0); in run mode 2 the set slots from 1 upwards up to the
// first unset one.
int CountRunPoints(const ExchangeData& input, int mode);

// The segments a drawing run draws, in order, as visit(j, a, b) for the
// segment j from picked point j (a) to j + 1 (b): in run mode 1 segment 1; in
// run mode 2 every segment of the point_count points that has a length (a
// point picked twice makes a segment of none, which is never drawn). Both
// the drawing and the count of its copies walk the segments through this.
template <typename Visit>
void ForEachRunSegment(const ExchangeData& input, int mode, int point_count, Visit visit) {
  const auto picked = [&](int number) {
    const PickedPoint& p = input.picked[static_cast<std::size_t>(number)];
    return RowPoint{p.x, p.y};
  };
  if (mode == 1) {
    visit(1, picked(1), picked(2));
    return;
  }
  for (int j = 1; j <= point_count - 1 && j + 1 <= kMaxPickedPoint; ++j) {
    const RowPoint a = picked(j);
    const RowPoint b = picked(j + 1);
    if (SamePoint(a.x, a.y, b.x, b.y)) continue;
    visit(j, a, b);
  }
}
