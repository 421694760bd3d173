// Where the copies of a row of figures taken in turn go: each copy keeps its
// own figure's width, and the pattern's layout spreads them by those widths
// along one run of a row (a segment or a path).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rowtool/patterns.h"

// The widths of the figures in the order the copies take them; copy i takes
// widths[i % widths.size()]. Sums over any number of copies are had from
// whole cycles and one part of a cycle, never by stepping through them.
struct SequenceWidths {
  std::vector<double> widths;
  std::vector<double> prefix;  // prefix[i]: the first i widths added up, i = 0..size
  double cycle = 0.0;          // all of them added up

  double Width(std::int64_t copy) const {
    return widths[static_cast<std::size_t>(copy % static_cast<std::int64_t>(widths.size()))];
  }
  // The widths of copies 0..n-1 added up (n as a double: it may lie beyond
  // any integer while a layout is sought).
  double Sum(double n) const;
};

SequenceWidths MakeSequenceWidths(std::vector<double> widths);

// The copies of one run, as distances from the start of its usable part
// (the run less its start and end offsets; a closed path's whole length).
struct SequenceSpread {
  double length = 0.0;  // the usable length
  std::int32_t count = 0;
  bool too_many = false;  // more than kMaxCopiesCounted copies would fit
  double lead = 0.0;      // from the usable start to copy 0's start
  // From one copy's end to the next one's start; with by_centre, the
  // distance from one copy's centre to the next one's instead.
  double gap = 0.0;
  bool by_centre = false;
  double pitch = 0.0;
  double trail = 0.0;  // from the last copy's end to the usable end (round to copy 0 when closed)
};

// The spread of the pattern's layout over the sequence's widths along a
// usable length; closed rows have as many gaps as copies. Given spacing
// takes as many copies as fit in the cycle's order, its leftover where
// justify says (round the start of a closed row); even distribution, a
// count, a count with open ends and the largest gap take their gaps from
// the widths actually placed; pitch centre measures given spacing and the
// largest gap from centre to centre.
SequenceSpread SpreadSequence(const Pattern& pattern, const SequenceWidths& sequence, double length,
                              bool closed);

// The spread of a staggered row: every copy shifted along by half the
// first pitch (from copy 0's centre to copy 1's, as the spread places
// them), so that the copies stand between those of the row beside it. The
// copies keep within the usable length, the last ones left out where the
// shift would push them past its end; round a closed row every copy moves
// on and none is left out.
SequenceSpread StaggeredSpread(SequenceSpread spread, const SequenceWidths& sequence, bool closed);

// Visits each copy's start (distance from the usable start) and width, in
// order, while keep_going() holds.
template <typename KeepGoing, typename Visit>
void ForEachSequenceSlot(const SequenceSpread& spread, const SequenceWidths& sequence,
                         KeepGoing keep_going, Visit visit) {
  if (spread.too_many) return;
  double start = spread.lead;
  for (std::int32_t i = 0; i < spread.count && keep_going(); ++i) {
    const double w = sequence.Width(i);
    visit(i, start, w);
    if (spread.by_centre) {
      start += w / 2 + spread.pitch - sequence.Width(i + 1) / 2;
    } else {
      start += w + spread.gap;
    }
  }
}
