// Whether a row runs round the corners of its course or starts anew at each
// (the pattern's corners option). By the run mode, picked points give one
// row per segment and selected paths one row per path; either may be asked
// for the other way. The course is changed before it is laid out, so that
// the layout of segments and paths stays the one they always had.
#pragma once

#include "common/geometry.h"
#include "rowtool/plan/row_course.h"

// A vertex where the direction of travel turns by more than this (radians)
// is a corner; a smooth join, such as a line tangent to an arc, never is.
inline constexpr double kCornerTurn = kPi / 180;

// The course as the corners value asks for (kCornersOfRunMode, anything
// outside the list too, leaves it as it is):
// - kCornersThrough on picked points: their segments become one path of
//   lines, laid out by length round the corners exactly as the same lines
//   selected and chained; closed when its last point meets its first.
// - kCornersBreak on selected paths: each path is cut at its corners into
//   rows from corner to corner, a closed path into open rows (one per side)
//   starting at its first corner; a path without a corner stays whole. A
//   row that is a single line becomes a segment whose full-length lines
//   meet those of the lines beside it, as between picked points.
// Consecutive rows that share an end point meet at a corner.
RowCourse CourseAtCorners(RowCourse course, int corners);
