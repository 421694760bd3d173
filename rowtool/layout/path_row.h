// Run mode 4: figure rows along a selected path of lines, arcs and
// ellipses. The copies are laid out along the path's length with the
// current pattern as along a straight segment (width and spacing measured along the path), each
// centred on the path at the reference offset and turned to the path's direction there; gap and
// full-length lines follow the path, as concentric arcs along its arcs and short lines along an
// ellipse's offset curves.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "exchange/exchange_writer.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/layout/placement.h"
#include "rowtool/patterns.h"

// Where the copies of one path go, as distances along the path.
struct PathRowLayout {
  double length = 0.0;
  std::int32_t count = 0;
  bool too_many = false;     // more than kMaxCopiesCounted copies would fit
  double first_start = 0.0;  // where slot 1 begins
  double gap = 0.0;          // between consecutive slots
  double end_gap = 0.0;      // after the last slot: to the path's end, or round to slot 1
  // An open path's start and end offsets: the part of the path that copies
  // and gap lines take runs from start_room to length - end_room.
  double start_room = 0.0;
  double end_room = 0.0;
  double lead = 0.0;  // of an open path: from start_room to slot 1
  // Of the base line (the lower line) to the left of the direction of travel:
  // the pattern's reference puts the path at the top, middle or bottom of the
  // band of the figures.
  double base_offset = 0.0;
  double centre_offset = 0.0;  // of a copy's centre
};

// An open path takes the pattern's options as a straight segment of its
// length does. A closed path has no ends: the start and end offsets and
// justify do not apply round it (its leftover goes into the gap round the
// path's start, as before); largest gap takes the fewest copies whose equal
// gaps round the path are at or below the value, and count with open ends
// is copies by count, N copies with N equal gaps. Side offset, pitch and
// turn apply to either.
PathRowLayout ComputePathRowLayout(const Pattern& pattern, const RowPath& path);

// A point of the path and the direction of travel there (radians, [0, 2 pi)).
struct PathStation {
  RowPoint point;
  double angle = 0.0;
};

// The point at distance `along` from the path's start (within [0, length]),
// moved by `offset` to the left of the direction of travel.
PathStation PathStationAt(const RowPath& path, double along, double offset);

// The distance along the path at which each piece starts, measured once for
// the stations and offset parts of a row.
std::vector<double> PieceStarts(const RowPath& path);
// PathStationAt with the pieces' start distances measured once.
PathStation PathStationMeasured(const RowPath& path, const std::vector<double>& starts,
                                double along, double offset);

// One copy: its centre and its turn (the pattern's orientation applied).
struct PathCopy {
  double along = 0.0;  // distance of the centre's foot along the path
  RowPoint centre;
  double angle = 0.0;
};

std::vector<PathCopy> PathCopies(const Pattern& pattern, const RowPath& path,
                                 const PathRowLayout& layout);

// The same one copy at a time, while keep_going() holds: a row may hold
// millions.
void ForEachPathCopy(const Pattern& pattern, const RowPath& path, const PathRowLayout& layout,
                     const std::function<bool()>& keep_going,
                     const std::function<void(const PathCopy&)>& visit);

// A path of one line: drawn as the segment between its ends (PlaceSegmentRow),
// the same row as between two picked points there.
bool IsStraightOpenPath(const RowPath& path);

// A part of a row line beside the path: a line, an arc concentric with an
// arc of the path (counter-clockwise from start_deg to end_deg; a full circle
// when full_circle), the path's own elliptic arc (degrees of its parameter;
// a whole ellipse when full_circle), or short lines along an elliptic arc's
// offset curve.
struct OffsetPiece {
  bool is_arc = false;
  bool is_ellipse_arc = false;
  const PathPiece* ellipse = nullptr;  // of is_ellipse_arc: the path's piece
  std::vector<RowPoint> points;        // the offset curve's short lines, in order
  RowPoint from;                       // lines (and the offset curve's ends)
  RowPoint to;
  RowPoint centre;  // arcs
  double radius = 0.0;
  double start_deg = 0.0;
  double end_deg = 0.0;
  bool full_circle = false;
  std::size_t path_piece = 0;  // the piece of the path it follows

  bool IsLine() const { return !is_arc && !is_ellipse_arc && points.empty(); }
};

// The row line at `offset` to the left of the path between distances from
// and to (round a closed path, to, or from and to, may run past the end,
// round to its start).
// Consecutive straight parts meet at their corners; where an arc's offset
// radius would be zero or less, that part is left out.
std::vector<OffsetPiece> OffsetAlong(const RowPath& path, double from, double to, double offset);
// OffsetAlong with the pieces' start distances and the path's length
// computed once by the caller; only the pieces that the range covers are
// visited, so a long path with many copies costs no more per gap than a short
// one.
std::vector<OffsetPiece> OffsetAlongMeasured(const RowPath& path, const std::vector<double>& starts,
                                             double length, double from, double to, double offset);
// Draws the parts as lines, arcs, circles and elliptic arcs.
void EmitOffsetPieces(ExchangeWriter& out, const std::vector<OffsetPiece>& parts);
// The row line at `offset` along the whole path; on a closed path the last
// and the first straight part meet as well.
std::vector<OffsetPiece> OffsetAround(const RowPath& path, double offset);

// Draws the row of one path: copies, gap lines, full-length lines.
void PlacePathRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                  const WritingAttributes& writing, const RowPath& path);
// The same from the path's layout (a path that is not one straight line):
// as ComputePathRowLayout gave it, or as a row of several moved it along.
void PlaceLaidOutPathRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                         const WritingAttributes& writing, const RowPath& path,
                         const PathRowLayout& layout);
