// Rows whose copies take the figures of a sequence in turn: each copy keeps
// its own figure's width and height, the layout spreads them by their widths
// (sequence_spread.h), and every copy stands by the pattern's reference
// within the band of the tallest figure. Gap lines run between the copies
// as they are placed; the band's lines lie at the tallest figure's height.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "exchange/exchange_writer.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/layout/path_row.h"
#include "rowtool/layout/placement.h"
#include "rowtool/layout/sequence_spread.h"
#include "rowtool/patterns.h"

// One figure of a sequence: which file it is (kFigureSelected, kFigureJws)
// and its size in the run's units.
struct SequenceFigure {
  int kind = kFigureSelected;
  double width = 0.0;
  double height = 0.0;
};

// The figures in the order the copies take them. Empty: the row repeats its
// own figure.
struct RowSequence {
  std::vector<SequenceFigure> figures;
  SequenceWidths widths;  // the figures' widths, for the layouts
  double tallest = 0.0;
};

RowSequence MakeRowSequence(std::vector<SequenceFigure> figures);

// The pattern a sequence's row is laid out with: the tallest figure's
// height, the widest figure's width (so that the checks of a pitch and of a
// spacing hold for every figure).
Pattern SequenceBandPattern(const Pattern& pattern, const RowSequence& sequence);

// One copy of a sequence's row.
struct SequenceCopy {
  std::int64_t index = 0;  // from 0, along the run
  RowPoint centre;
  double angle = 0.0;  // radians
  double along = 0.0;  // of its centre from the run's start
  const SequenceFigure* figure = nullptr;
};

// The copies of one run, the pattern being the band pattern: a segment
// from a to b, or a path; staggered, shifted along as StaggeredSpread
// says.
SequenceSpread SpreadSegmentSequence(const Pattern& pattern, const RowSequence& sequence,
                                     RowPoint a, RowPoint b, bool staggered = false);
SequenceSpread SpreadPathSequence(const Pattern& pattern, const RowSequence& sequence,
                                  const RowPath& path, bool staggered = false);
void ForEachSegmentSequenceCopy(const Pattern& pattern, const RowSequence& sequence, RowPoint a,
                                RowPoint b, const std::function<bool()>& keep_going,
                                const std::function<void(const SequenceCopy&)>& visit,
                                bool staggered = false);
void ForEachPathSequenceCopy(const Pattern& pattern, const RowSequence& sequence,
                             const RowPath& path, const std::function<bool()>& keep_going,
                             const std::function<void(const SequenceCopy&)>& visit,
                             bool staggered = false);

// Draws one run of a sequence's row: its copies, each from the figure of
// its kind in `figures` (none: not drawn), gap lines and full-length lines.
void PlaceSegmentSequenceRow(ExchangeWriter& out, StampRun& stamp,
                             const std::array<const LoadedFigure*, 2>& figures,
                             const Pattern& pattern, const RowSequence& sequence,
                             const WritingAttributes& writing, RowPoint a, RowPoint b,
                             const SegmentNeighbours& neighbours, bool staggered = false);
void PlacePathSequenceRow(ExchangeWriter& out, StampRun& stamp,
                          const std::array<const LoadedFigure*, 2>& figures, const Pattern& pattern,
                          const RowSequence& sequence, const WritingAttributes& writing,
                          const RowPath& path, bool staggered = false);
