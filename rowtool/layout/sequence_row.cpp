/*
 * Lays out and draws rows whose copies cycle through a list of figures of different sizes, along a
 * straight segment or a path of pieces. The geometry comes first, as a RowLayout or a PathFrame; a
 * spread is then worked out over its usable length, and WalkSpread turns that spread into copies
 * and gaps in row order. The visiting and drawing functions share these steps, so a copy visited
 * without drawing has the position and turn it is stamped with. Distances in a spread count from
 * the usable start, and are shifted to the segment or path only when a point is needed.
 */
#include "rowtool/layout/sequence_row.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/geometry.h"

// The widths are gathered in the order of the figures, so that one index means the same figure in
// both lists. They are read before the figures are moved into the sequence.
RowSequence MakeRowSequence(std::vector<SequenceFigure> figures) {
  RowSequence sequence;
  std::vector<double> widths;
  for (const SequenceFigure& f : figures) {
    widths.push_back(f.width);
    sequence.tallest = std::max(sequence.tallest, f.height);
  }
  sequence.figures = std::move(figures);
  sequence.widths = MakeSequenceWidths(std::move(widths));
  return sequence;
}

// Gives a pattern whose single figure is the box that holds every figure of the sequence: the
// widest width with the tallest height. The copies' heights below are reckoned from
// sequence.tallest while the layout comes from the pattern, so the two agree only when the pattern
// carries this height.
Pattern SequenceBandPattern(const Pattern& pattern, const RowSequence& sequence) {
  Pattern band = pattern;
  band.height = sequence.tallest;
  band.width = 0.0;
  for (const SequenceFigure& f : sequence.figures) band.width = std::max(band.width, f.width);
  return band;
}

namespace {

// The share of the band below the course: 1 for the top reference, a half
// for the middle, 0 for the bottom (and any other value).
double BandShare(const Pattern& pattern) {
  return pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
}

// How far a copy's centre lies above the band's base line: at the top of
// the band, its middle or its bottom, by the reference.
double CentreAboveBase(const Pattern& pattern, double band_height, double height) {
  // With a band of 10 and a figure of 4, the centre lies at 8 for the top reference (flush with
  // the band's top), at 5 for the middle and at 2 for the bottom. A figure as tall as the band
  // gets 5 in all three cases.
  const double k = BandShare(pattern);
  return k * band_height + (1 - 2 * k) * height / 2;
}

// Overlapping copies give a negative length and touching ones may leave a rounding remainder;
// neither gets a gap line.
bool IsGap(double length) {
  return length > 0.0 && !NearlyEqual(length, 0.0);
}

// The usable part of a segment laid out as r.
double UsableLength(const Pattern& pattern, const RowLayout& r) {
  // Without options the length is passed on untouched, so no subtraction can alter its bits. With
  // them the result may be zero or negative, when the offsets take up the whole segment.
  if (!HasLayoutOptions(pattern)) return r.length;
  return r.length - StartOffsetOf(pattern) - EndOffsetOf(pattern);
}

// What a path's copies and gaps have in common, worked out once per row: the distances at which
// the pieces start, and the stretch that the spread fills.
struct PathFrame {
  PathRowLayout layout;
  std::vector<double> starts;
  double origin = 0.0;  // where the usable part starts
  double usable = 0.0;
};

PathFrame FrameOf(const Pattern& pattern, const RowPath& path) {
  PathFrame frame;
  frame.layout = ComputePathRowLayout(pattern, path);
  frame.starts = PieceStarts(path);
  // A closed path has no ends to keep clear of, so its whole length is usable and the origin stays
  // 0.
  if (path.closed) {
    frame.usable = frame.layout.length;
  } else {
    frame.origin = frame.layout.start_room;
    frame.usable = frame.layout.length - frame.layout.start_room - frame.layout.end_room;
  }
  return frame;
}

// Visits the copies of a spread with their starts, and the gaps between
// them (and before the first and after the last) as distances from the
// usable start; a closed row's last gap runs round to the first copy.
template <typename Copy, typename Gap>
void WalkSpread(const Pattern& pattern, const SequenceSpread& spread, const SequenceWidths& widths,
                bool closed, const std::function<bool()>& keep_going, Copy copy, Gap gap) {
  // A spread with too many copies yields neither copies nor gaps.
  if (spread.too_many) return;
  if (spread.count == 0) {
    // An open row in given spacing that holds no copy still gets its gap lines, as one gap over
    // the whole usable length. The other layouts and closed rows get nothing here.
    if (pattern.layout == kLayoutGivenSpacing && !closed && spread.length > 0.0) {
      gap(0.0, spread.length);
    }
    return;
  }
  // For example, a usable length of 15 with a lead of 1, widths 4 and 6 and a gap of 2 gives the
  // gap 0 to 1, a copy from 1 to 5, the gap 5 to 7, a copy from 7 to 13 and the trailing gap 13 to
  // 15.
  if (!closed && IsGap(spread.lead)) gap(0.0, spread.lead);
  double last_end = 0.0;
  double first_start = spread.lead;
  ForEachSequenceSlot(spread, widths, keep_going, [&](std::int32_t i, double start, double w) {
    if (i > 0 && IsGap(start - last_end)) gap(last_end, start);
    copy(i, start, w);
    last_end = start + w;
  });
  if (closed) {
    // The end is the first copy's start one lap later, so it can exceed the length: with a length
    // of 20, a last end of 18 and a first start of 1, the gap runs from 18 to 21.
    if (IsGap(spread.trail)) gap(last_end, spread.length + first_start);
  } else if (IsGap(spread.trail)) {
    gap(last_end, spread.length);
  }
}

// Copy i of a segment laid out as r, starting `start` after the usable
// start a1, which lies `before` after the segment's start.
SequenceCopy SegmentSequenceCopy(const Pattern& pattern, const RowSequence& sequence,
                                 const RowLayout& r, double before, std::int32_t i, double start,
                                 double w) {
  // Copies take the figures in turn: with three figures, copies 0, 3 and 6 show the first. The
  // list must not be empty, since its size is the divisor. The copy returned points into the
  // sequence, which has to outlive it.
  const SequenceFigure& figure =
      sequence.figures[static_cast<std::size_t>(i) % sequence.figures.size()];
  // Measured from a1, as the centre needs it; the distance returned adds `before`, and so counts
  // from the segment's start.
  const double along = start + w / 2;
  const double up = CentreAboveBase(pattern, sequence.tallest, figure.height);
  const RowPoint centre{r.a1.x + along * r.u.x + up * r.v.x, r.a1.y + along * r.u.y + up * r.v.y};
  return {i, centre, CopyTurn(pattern, r.angle), before + along, &figure};
}

// Copy i of a path, starting `start` after the usable start.
SequenceCopy PathSequenceCopy(const Pattern& pattern, const RowSequence& sequence,
                              const RowPath& path, const PathFrame& frame, std::int32_t i,
                              double start, double w) {
  const SequenceFigure& figure =
      sequence.figures[static_cast<std::size_t>(i) % sequence.figures.size()];
  double along = frame.origin + start + w / 2;
  // A copy that straddles the start of a closed path may have its centre past the end: with a
  // length of 100, a start at 97 and a width of 10, the centre at 102 becomes 2.
  if (path.closed && along > frame.layout.length) along -= frame.layout.length;
  const double offset =
      frame.layout.base_offset + CentreAboveBase(pattern, sequence.tallest, figure.height);
  // The station is taken at the copy's centre, so on a bend the copy turns with the path's
  // direction there, not at its edges.
  const PathStation station = PathStationMeasured(path, frame.starts, along, offset);
  return {i, station.point, CopyTurn(pattern, station.angle), along, &figure};
}

SequenceSpread SegmentSpread(const Pattern& pattern, const RowSequence& sequence,
                             const RowLayout& r, bool staggered) {
  const SequenceSpread spread =
      SpreadSequence(pattern, sequence.widths, UsableLength(pattern, r), false);
  return staggered ? StaggeredSpread(spread, sequence.widths, false) : spread;
}

SequenceSpread PathSpread(const Pattern& pattern, const RowSequence& sequence, const RowPath& path,
                          const PathFrame& frame, bool staggered) {
  const SequenceSpread spread = SpreadSequence(pattern, sequence.widths, frame.usable, path.closed);
  return staggered ? StaggeredSpread(spread, sequence.widths, path.closed) : spread;
}

// Must follow the same condition as UsableLength, so that the distances reported for copies match
// the stretch they were spread over.
double StartRoom(const Pattern& pattern) {
  return HasLayoutOptions(pattern) ? StartOffsetOf(pattern) : 0.0;
}

}  // namespace

// Goes through the same layout and spread as drawing does, so its count and gaps are those of the
// drawn row.
SequenceSpread SpreadSegmentSequence(const Pattern& pattern, const RowSequence& sequence,
                                     RowPoint a, RowPoint b, bool staggered) {
  return SegmentSpread(pattern, sequence, ComputeRowLayout(pattern, a, b), staggered);
}

SequenceSpread SpreadPathSequence(const Pattern& pattern, const RowSequence& sequence,
                                  const RowPath& path, bool staggered) {
  return PathSpread(pattern, sequence, path, FrameOf(pattern, path), staggered);
}

void ForEachSegmentSequenceCopy(const Pattern& pattern, const RowSequence& sequence, RowPoint a,
                                RowPoint b, const std::function<bool()>& keep_going,
                                const std::function<void(const SequenceCopy&)>& visit,
                                bool staggered) {
  const RowLayout r = ComputeRowLayout(pattern, a, b);
  const SequenceSpread spread = SegmentSpread(pattern, sequence, r, staggered);
  // Only the copies are wanted here, so the gaps go to an empty callback.
  WalkSpread(
      pattern, spread, sequence.widths, false, keep_going,
      [&](std::int32_t i, double start, double w) {
        visit(SegmentSequenceCopy(pattern, sequence, r, StartRoom(pattern), i, start, w));
      },
      [](double, double) {});
}

void ForEachPathSequenceCopy(const Pattern& pattern, const RowSequence& sequence,
                             const RowPath& path, const std::function<bool()>& keep_going,
                             const std::function<void(const SequenceCopy&)>& visit,
                             bool staggered) {
  if (path.pieces.empty()) return;
  const PathFrame frame = FrameOf(pattern, path);
  const SequenceSpread spread = PathSpread(pattern, sequence, path, frame, staggered);
  WalkSpread(
      pattern, spread, sequence.widths, path.closed, keep_going,
      [&](std::int32_t i, double start, double w) {
        visit(PathSequenceCopy(pattern, sequence, path, frame, i, start, w));
      },
      [](double, double) {});
}

namespace {

void StampSequenceCopy(ExchangeWriter& out, StampRun& stamp,
                       const std::array<const LoadedFigure*, 2>& figures,
                       const WritingAttributes& writing, const SequenceCopy& copy) {
  // The two kinds double as indexes into `figures`, so their constants must stay 0 and 1. Any
  // other kind, or a figure that is null, stamps nothing but keeps its slot in the row.
  const int kind = copy.figure->kind;
  if (kind == kFigureSelected || kind == kFigureJws) {
    const LoadedFigure* figure = figures[static_cast<std::size_t>(kind)];
    if (figure != nullptr) {
      StampFigureOf(out, stamp, *figure, copy.centre.x, copy.centre.y, copy.angle);
    }
  }
  // The figure's entities may have changed the attributes.
  EmitWritingAttributes(out, writing);
}

}  // namespace

void PlaceSegmentSequenceRow(ExchangeWriter& out, StampRun& stamp,
                             const std::array<const LoadedFigure*, 2>& figures,
                             const Pattern& pattern, const RowSequence& sequence,
                             const WritingAttributes& writing, RowPoint a, RowPoint b,
                             const SegmentNeighbours& neighbours, bool staggered) {
  if (!RowHasPitch(pattern) || sequence.figures.empty()) return;
  const RowLayout r = ComputeRowLayout(pattern, a, b);
  const SequenceSpread spread = SegmentSpread(pattern, sequence, r, staggered);
  const std::array<RowLine, 3> lines = RowLines(pattern);
  // Turns a distance from the usable start into a point on the base line; EmitGapLines then raises
  // it to each line's level.
  const auto at = [&](double along) {
    return RowPoint{r.a1.x + along * r.u.x, r.a1.y + along * r.u.y};
  };
  EmitWritingAttributes(out, writing);
  // A writer that stopped taking lines (the row passed its bounds) ends the
  // copies: the run refuses the row.
  WalkSpread(
      pattern, spread, sequence.widths, false, [&] { return WriterTakesLines(out); },
      [&](std::int32_t i, double start, double w) {
        StampSequenceCopy(
            out, stamp, figures, writing,
            SegmentSequenceCopy(pattern, sequence, r, StartRoom(pattern), i, start, w));
      },
      [&](double from, double to) { EmitGapLines(out, lines, at(from), at(to), r.v); });
  // Drawn after the walk and from the layout alone, so these lines appear even when the spread has
  // no copies or too many.
  EmitFullLengthLines(out, pattern, r, neighbours);
}

void PlacePathSequenceRow(ExchangeWriter& out, StampRun& stamp,
                          const std::array<const LoadedFigure*, 2>& figures, const Pattern& pattern,
                          const RowSequence& sequence, const WritingAttributes& writing,
                          const RowPath& path, bool staggered) {
  if (!RowHasPitch(pattern) || sequence.figures.empty() || path.pieces.empty()) return;
  // A straight open path is drawn as a plain segment. It has no neighbours, so its full-length
  // lines meet no others at the ends.
  if (IsStraightOpenPath(path)) {
    PlaceSegmentSequenceRow(out, stamp, figures, pattern, sequence, writing,
                            path.pieces.front().start, path.pieces.front().end, SegmentNeighbours{},
                            staggered);
    return;
  }
  const PathFrame frame = FrameOf(pattern, path);
  const SequenceSpread spread = PathSpread(pattern, sequence, path, frame, staggered);
  const std::array<RowLine, 3> lines = RowLines(pattern);
  const double length = frame.layout.length;
  EmitWritingAttributes(out, writing);
  WalkSpread(
      pattern, spread, sequence.widths, path.closed, [&] { return WriterTakesLines(out); },
      [&](std::int32_t i, double start, double w) {
        StampSequenceCopy(out, stamp, figures, writing,
                          PathSequenceCopy(pattern, sequence, path, frame, i, start, w));
      },
      [&](double from, double to) {
        // Gap distances count from the usable start, hence the origin added to both ends; line
        // levels count from the base line, hence the base offset. In a closed row the second
        // distance may lie beyond the length.
        for (const RowLine& line : lines) {
          if (line.value != kLineInGaps) continue;
          EmitOffsetPieces(
              out, OffsetAlongMeasured(path, frame.starts, length, frame.origin + from,
                                       frame.origin + to, line.level + frame.layout.base_offset));
        }
      });
  // These follow the whole path, without the origin or the usable length, so start and end offsets
  // do not shorten them.
  for (const RowLine& line : lines) {
    if (line.value != kLineFullLength) continue;
    EmitOffsetPieces(out, OffsetAround(path, line.level + frame.layout.base_offset));
  }
}
