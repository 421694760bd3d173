// Placement: laying out figure rows along straight segments. Each segment
// between two points gets as many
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
#include "rowtool/layout/row_point.h"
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
  double lead = 0.0;  // from a1 to the first slot
  double gap = 0.0;
  double trail = 0.0;  // from the last slot to b1; lead unless justified to one end
  RowPoint a0;         // base line start
  RowPoint b0;         // base line end
  // The part of the base line that copies and gap lines take: a0 and b0
  // moved in by the pattern's start and end offsets.
  RowPoint a1;
  RowPoint b1;
};

// With copies by count (kLayoutCount) the layout holds that many copies:
// the first starts at A0 and the last ends at B0 (one copy is centred), the
// gap between them negative when they overlap; when the segment is shorter
// than one copy, all are centred. Spacing is then 0.
//
// The pattern's options, each away from its default, change the layout:
// the band moves sideways by side_offset; the copies keep start_offset and
// end_offset from the ends; given spacing puts its leftover where justify
// says; pitch centre makes the spacing value of given spacing and largest
// gap a distance between centres. Largest gap (kLayoutLargestGap) takes the
// fewest copies whose equal gaps are at or below the value, the first and
// last flush with the ends (one copy centred when only one fits); count
// with open ends (kLayoutCountEndsOpen) gives N copies N + 1 equal gaps,
// and runs from end to end as copies by count when they do not fit. A
// pattern whose options are all at their defaults is laid out by the same
// formulas, in the same order, as before options existed.
RowLayout ComputeRowLayout(const Pattern& pattern, RowPoint a, RowPoint b);

// Whether any option that changes where copies and lines go differs from
// its default (turn only turns the copies).
bool HasLayoutOptions(const Pattern& pattern);

// The start and end offsets as the layout takes them: 0 unless finite and
// above 0.
double StartOffsetOf(const Pattern& pattern);
double EndOffsetOf(const Pattern& pattern);

// The gap between copies that the spacing value gives in given spacing and
// largest gap: the value itself, or with pitch centre the value less the
// width. Never negative in given spacing (a spacing below 0 is taken as 0).
double GapOfSpacing(const Pattern& pattern);

// Whether the spacing value leaves room between the copies where the
// layout asks for it: a largest gap above 0, and a centre pitch no shorter
// than the figure in given spacing (longer in largest gap). A row that
// fails is refused with that reason; the placement leaves it empty.
bool RowSpacingFits(const Pattern& pattern);

// The number of copies a pattern of copies by count asks for: the whole part
// of its spacing value, at least 1 (as a double: it may lie beyond any
// bound).
double CopiesByCount(const Pattern& pattern);

// The turn a copy is stamped with where the row runs at row_angle
// (radians): the row's own with kOrientationAlong (and any value outside the
// list), turned half round where the row points left with
// kOrientationUpright, none with kOrientationUnturned.
double CopyAngle(int orientation, double row_angle);

// A copy's turn with the pattern's options: CopyAngle, then the pattern's
// turn (degrees) added.
double CopyTurn(const Pattern& pattern, double row_angle);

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
// such a segment empty, as it does a row whose spacing does not fit
// (RowSpacingFits).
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

// One copy's slot along a segment: where it starts, its centre, where it
// ends and where the next one starts.
struct SegmentSlot {
  std::int32_t number = 1;  // from 1
  RowPoint start;
  RowPoint centre;
  RowPoint end;
  RowPoint next;
};

// Visits the copies' slots of a segment laid out as r, in order, while
// keep_going() holds. Each slot starts one step after the one before, added
// up copy by copy rather than computed as start + i * step: the written
// coordinates keep the bits of this order of additions.
template <typename KeepGoing, typename Visit>
void ForEachSegmentSlot(const Pattern& pattern, const RowLayout& r, KeepGoing keep_going,
                        Visit visit) {
  const std::int32_t copies = CopiesOf(r);
  const double w = pattern.width;
  const double h = pattern.height;
  RowPoint slot{r.a1.x + r.lead * r.u.x, r.a1.y + r.lead * r.u.y};
  const double step = w + r.gap;
  for (std::int32_t i = 1; i <= copies && keep_going(); ++i) {
    SegmentSlot s;
    s.number = i;
    s.start = slot;
    // Half the width along, half the height up, added in this order.
    s.centre = {slot.x + (w / 2) * r.u.x + (h / 2) * r.v.x,
                slot.y + (w / 2) * r.u.y + (h / 2) * r.v.y};
    s.end = {slot.x + w * r.u.x, slot.y + w * r.u.y};
    s.next = {slot.x + step * r.u.x, slot.y + step * r.u.y};
    visit(s);
    slot = s.next;
  }
}

// Draws one straight segment from a to b: copies, gap lines and full-length
// lines, whose ends meet the same lines of the given neighbours.
void PlaceSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                     const WritingAttributes& writing, RowPoint a, RowPoint b,
                     const SegmentNeighbours& neighbours);
// The same from the segment's layout as ComputeRowLayout gave it, or as a
// row of several moved it along.
void PlaceLaidOutSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                            const WritingAttributes& writing, const RowLayout& r,
                            const SegmentNeighbours& neighbours);

// The gap lines between `from` and `to` on the base line, one per line in
// the gaps, each at its level along v.
void EmitGapLines(ExchangeWriter& out, const std::array<RowLine, 3>& lines, RowPoint from,
                  RowPoint to, RowPoint v);

// The full-length lines of a segment laid out as r, their ends meeting the
// same lines of the given neighbours.
void EmitFullLengthLines(ExchangeWriter& out, const Pattern& pattern, const RowLayout& r,
                         const SegmentNeighbours& neighbours);
