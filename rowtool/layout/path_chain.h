// Paths of run mode 4: the selected lines, arcs, circles and ellipses of
// JWC_TEMP.TXT, chained end to start into paths along which a row is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "exchange/jww_gaibu.h"
#include "rowtool/layout/row_point.h"

// Ends closer than this (millimetres) are taken as one point of a path.
inline constexpr double kPathJoinTolerance = 1e-6;

// One line, circular arc or elliptic arc of a path, in the direction of
// travel.
struct PathPiece {
  bool is_arc = false;      // a circular arc
  bool is_ellipse = false;  // an elliptic arc (is_arc false): see path_ellipse.h
  RowPoint start;
  RowPoint end;
  // Arcs only: the point at angle a is centre + radius * (cos a, sin a).
  RowPoint centre;
  double radius = 0.0;
  double start_angle = 0.0;  // radians, the direction of `start` from the centre
  double sweep = 0.0;        // radians; positive counter-clockwise, negative clockwise
  double length = 0.0;
  // Ellipses only: the point at parameter t is centre + radius * (cos t,
  // ratio * sin t) turned by tilt (radians); start_angle and sweep are of
  // the parameter. lengths holds the length from the start at even steps of
  // the parameter over the sweep, shared by the copies of the piece.
  double ratio = 1.0;
  double tilt = 0.0;
  std::shared_ptr<const std::vector<double>> lengths;
};

struct RowPath {
  std::vector<PathPiece> pieces;
  bool closed = false;
};

PathPiece LinePiece(RowPoint from, RowPoint to);
// An arc from start_angle over sweep (radians, signed); a sweep of 2 pi is a
// full circle.
PathPiece ArcPiece(RowPoint centre, double radius, double start_angle, double sweep);
// An elliptic arc from parameter start over sweep (radians, signed); a sweep
// of 2 pi is a whole ellipse.
PathPiece EllipsePiece(RowPoint centre, double radius, double ratio, double tilt, double start,
                       double sweep);
// The same piece travelled the other way.
PathPiece ReversedPiece(const PathPiece& piece);
// A full circle or a whole ellipse.
bool IsFullCircle(const PathPiece& piece);

// The selected lines, circular and elliptic arcs, full circles and whole
// ellipses in file order. Other entities and pieces of no length are left
// out.
std::vector<PathPiece> SelectedPathPieces(const ExchangeData& data);

// Chains the pieces (file order) into paths. A piece that repeats an earlier
// one (the same ends, either way round, and for arcs the same centre, radius
// and sweep, all within kPathJoinTolerance) is left out. A path grows from the first
// unused piece, in that piece's direction, at its end and then at its start,
// with the first piece in file order whose end meets (either way round; the
// piece is reversed as needed). A path whose end meets its start is closed; a
// full circle is a closed path of its own. When start_near is given, an open
// path starts at its end nearest to it, and a closed path at its corner (or,
// for a circle, its point) nearest to it.
std::vector<RowPath> ChainPaths(const std::vector<PathPiece>& pieces,
                                const std::optional<RowPoint>& start_near);
// Which pieces ChainPaths leaves out as repeats: those that repeat an
// earlier piece that is not left out itself. With `comparisons`, adds to it
// the number of pairs of pieces compared.
std::vector<bool> RepeatedPieces(const std::vector<PathPiece>& pieces,
                                 std::uint64_t* comparisons = nullptr);

double PathLength(const RowPath& path);
