// Elliptic arcs as pieces of run mode 4's paths. An ellipse has no length
// in closed form: each piece keeps a table of the length from its start at
// even steps of the ellipse's parameter, and a distance along it is turned
// back into a parameter by a search of the table and Newton steps inside
// one step of it. Its offset curves are no ellipses: they are drawn as short
// lines.
#pragma once

#include <vector>

#include "rowtool/path_chain.h"

// Most table steps of one piece (a full ellipse takes all of them).
inline constexpr int kEllipseTableSteps = 64;
// A distance along an elliptic piece is found to within this share of the
// piece's length (the table's own error is below it: see the tests).
inline constexpr double kEllipseLengthTolerance = 1e-11;
// The short lines of an offset curve stray from it by at most the smaller of
// these (millimetres, and a share of the ellipse's larger semi-axis)...
inline constexpr double kEllipseChordError = 0.01;
inline constexpr double kEllipseChordErrorShare = 1e-4;
// ...within this many lines for a part of the curve; beyond it the lines
// stay at this count.
inline constexpr int kMaxEllipseOffsetLines = 4096;

// The point of the ellipse at parameter t.
RowPoint EllipsePointAt(const PathPiece& piece, double t);
// The parameter at distance `along` from the piece's start (within its
// length).
double EllipseParameterAt(const PathPiece& piece, double along);
// The direction of travel at parameter t (radians, [0, 2 pi)).
double EllipseDirectionAt(const PathPiece& piece, double t);
// The curve at `offset` to the left of the direction of travel between
// distances t0 and t1 from the piece's start, as the points of short lines
// from its first point to its last.
std::vector<RowPoint> EllipseOffsetPoints(const PathPiece& piece, double t0, double t1,
                                          double offset);
