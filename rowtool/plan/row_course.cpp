#include "rowtool/plan/row_course.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "common/geometry.h"

namespace {

RowPoint Picked(const ExchangeData& input, int number) {
  if (number < 1 || number > kMaxPickedPoint) return {};
  const PickedPoint& p = input.picked[static_cast<std::size_t>(number)];
  return {p.x, p.y};
}

// The picked points the course uses: 1 and 2 when both are picked; else
// the picked slots from 1 upwards up to the first one not picked.
int CountPoints(const ExchangeData& input, CourseSource source) {
  if (source == CourseSource::kTwoPoints) {
    return input.picked[1].set && input.picked[2].set ? 2 : 0;
  }
  int n = 0;
  while (n < kMaxPickedPoint && input.picked[static_cast<std::size_t>(n + 1)].set) ++n;
  return n;
}

// The nearest segment before (step -1) or after (step +1) segment j that has
// a length, going round a closed polyline: a point picked twice makes a
// segment of no length, which is never drawn and has no direction to join
// with. Empty when there is none. Segment i runs from point i to i + 1; going
// backwards round a closed polyline, the last segment ends at point 1.
std::optional<RowSegment> NeighbourSegment(const ExchangeData& input, int j, int point_count,
                                           bool closed, int step) {
  int i = j;
  for (int tried = 0; tried < point_count; ++tried) {
    i += step;
    bool wrapped = false;
    if (i < 1 || i > point_count - 1) {
      if (!closed) return std::nullopt;
      i = i < 1 ? point_count - 1 : 1;
      wrapped = true;
    }
    if (i == j) return std::nullopt;
    const RowPoint p = Picked(input, i);
    const RowPoint q = wrapped && step < 0 ? Picked(input, 1) : Picked(input, i + 1);
    if (!SamePoint(p.x, p.y, q.x, q.y)) return RowSegment{p, q};
  }
  return std::nullopt;
}

// The segments of the picked points that have a length; a polyline's have
// their neighbours, round its closing point when its last point is its
// first.
std::vector<CourseRow> PickedSegments(const ExchangeData& input, int point_count) {
  std::vector<CourseRow> segments;
  const RowPoint first = Picked(input, 1);
  const RowPoint last = Picked(input, point_count);
  const bool closed = SamePoint(first.x, first.y, last.x, last.y);
  for (int j = 1; j <= point_count - 1 && j + 1 <= kMaxPickedPoint; ++j) {
    const RowPoint a = Picked(input, j);
    const RowPoint b = Picked(input, j + 1);
    if (SamePoint(a.x, a.y, b.x, b.y)) continue;
    CourseSegment segment{j, {a, b}, {}};
    if (point_count != 2) {
      segment.neighbours.previous = NeighbourSegment(input, j, point_count, closed, -1);
      segment.neighbours.next = NeighbourSegment(input, j, point_count, closed, +1);
    }
    segments.push_back(SegmentRow(segment));
  }
  return segments;
}

}  // namespace

CourseRow SegmentRow(const CourseSegment& segment) {
  CourseRow row;
  row.segment = segment;
  return row;
}

CourseRow PathRow(RowPath path) {
  CourseRow row;
  row.is_path = true;
  row.path = std::move(path);
  return row;
}

RowRefusal TakeCourse(CourseSource source, const ExchangeData& input, RowCourse& course) {
  course = RowCourse{};
  course.source = source;
  if (source == CourseSource::kSelectedPaths) {
    const std::vector<PathPiece> pieces = SelectedPathPieces(input);
    if (pieces.empty()) return RowRefusal::kNoPath;
    std::optional<RowPoint> start_near;
    if (input.picked[1].set) start_near = RowPoint{input.picked[1].x, input.picked[1].y};
    for (RowPath& path : ChainPaths(pieces, start_near)) {
      course.rows.push_back(PathRow(std::move(path)));
    }
    return RowRefusal::kNone;
  }
  course.point_count = CountPoints(input, source);
  if (course.point_count < 2) return RowRefusal::kTooFewPoints;
  course.rows = PickedSegments(input, course.point_count);
  return course.rows.empty() ? RowRefusal::kTooFewPoints : RowRefusal::kNone;
}
