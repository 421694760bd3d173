#include "rowtool/plan/row_corners.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "rowtool/layout/path_row.h"
#include "rowtool/patterns.h"

namespace {

// The direction of travel at the start or at the end of a piece.
double DirectionAt(const PathPiece& piece, bool at_end) {
  const RowPath alone{{piece}, false};
  return PathStationAt(alone, at_end ? piece.length : 0.0, 0.0).angle;
}

bool TurnsAtCorner(const PathPiece& arriving, const PathPiece& leaving) {
  const double turn =
      std::remainder(DirectionAt(leaving, false) - DirectionAt(arriving, true), 2 * kPi);
  return std::fabs(turn) > kCornerTurn;
}

// The picked points' segments as one path of lines.
RowCourse ThroughPickedPoints(RowCourse course) {
  if (course.rows.size() < 2) return course;
  RowPath path;
  path.pieces.reserve(course.rows.size());
  for (const CourseRow& row : course.rows) {
    path.pieces.push_back(LinePiece(row.segment.segment.from, row.segment.segment.to));
  }
  const RowPoint first = path.pieces.front().start;
  const RowPoint last = path.pieces.back().end;
  // Closed as the chain of the same lines would be.
  path.closed = PointDistance(first.x, first.y, last.x, last.y) <= kPathJoinTolerance;
  course.rows.clear();
  course.rows.push_back(PathRow(std::move(path)));
  return course;
}

bool IsSingleLine(const RowPath& path) {
  return path.pieces.size() == 1 && !path.pieces.front().is_arc && !path.pieces.front().is_ellipse;
}

// Appends the rows of one path cut at its corners.
void BreakPath(RowPath path, std::vector<CourseRow>& rows) {
  const std::size_t n = path.pieces.size();
  // corner[i]: whether piece i starts at a corner (for piece 0, only round
  // a closed path).
  std::vector<bool> corner(n, false);
  bool any = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (i == 0 && !path.closed) continue;
    corner[i] = TurnsAtCorner(path.pieces[i == 0 ? n - 1 : i - 1], path.pieces[i]);
    any = any || corner[i];
  }
  if (!any) {
    rows.push_back(PathRow(std::move(path)));
    return;
  }
  const bool closed = path.closed;
  if (closed) {
    // Round a closed path the rows start at its first corner.
    const auto first =
        static_cast<std::ptrdiff_t>(std::find(corner.begin(), corner.end(), true) - corner.begin());
    std::rotate(path.pieces.begin(), path.pieces.begin() + first, path.pieces.end());
    std::rotate(corner.begin(), corner.begin() + first, corner.end());
  }
  const std::size_t first_row = rows.size();
  for (std::size_t i = 0; i < n;) {
    RowPath side;
    std::size_t j = i;
    do {
      side.pieces.push_back(std::move(path.pieces[j]));
      ++j;
    } while (j < n && !corner[j]);
    i = j;
    if (IsSingleLine(side)) {
      rows.push_back(SegmentRow({0, {side.pieces.front().start, side.pieces.front().end}, {}}));
    } else {
      rows.push_back(PathRow(std::move(side)));
    }
  }
  // Lines that meet at a corner join their full-length lines there, as the
  // segments of picked points do.
  const std::size_t count = rows.size() - first_row;
  for (std::size_t k = 0; k < count; ++k) {
    CourseRow& row = rows[first_row + k];
    if (row.is_path) continue;
    const bool has_previous = k > 0 || closed;
    const bool has_next = k + 1 < count || closed;
    const CourseRow& previous = rows[first_row + (k + count - 1) % count];
    const CourseRow& next = rows[first_row + (k + 1) % count];
    if (count > 1 && has_previous && !previous.is_path) {
      row.segment.neighbours.previous = previous.segment.segment;
    }
    if (count > 1 && has_next && !next.is_path) {
      row.segment.neighbours.next = next.segment.segment;
    }
  }
}

RowCourse BreakSelectedPaths(RowCourse course) {
  std::vector<CourseRow> rows;
  rows.reserve(course.rows.size());
  for (CourseRow& row : course.rows) {
    if (row.is_path) {
      BreakPath(std::move(row.path), rows);
    } else {
      rows.push_back(std::move(row));
    }
  }
  course.rows = std::move(rows);
  return course;
}

}  // namespace

RowCourse CourseAtCorners(RowCourse course, int corners) {
  if (corners == kCornersThrough && course.source == CourseSource::kPickedPoints) {
    return ThroughPickedPoints(std::move(course));
  }
  if (corners == kCornersBreak && course.source == CourseSource::kSelectedPaths) {
    return BreakSelectedPaths(std::move(course));
  }
  return course;
}
