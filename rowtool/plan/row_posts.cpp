#include "rowtool/plan/row_posts.h"

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "rowtool/layout/path_row.h"
#include "rowtool/layout/placement.h"

std::vector<RunEnds> RunEndsOf(const RowCourse& course) {
  std::vector<RunEnds> runs;
  runs.reserve(course.rows.size());
  for (const CourseRow& row : course.rows) {
    if (!row.is_path) {
      const RowPoint a = row.segment.segment.from;
      const RowPoint b = row.segment.segment.to;
      const double angle = VectorAngle(b.x - a.x, b.y - a.y);
      runs.push_back({a, angle, b, angle, false});
      continue;
    }
    const RowPath& path = row.path;
    RunEnds ends;
    ends.closed = path.closed || path.pieces.empty();
    if (!path.pieces.empty()) {
      const std::vector<double> starts = PieceStarts(path);
      ends.start = path.pieces.front().start;
      ends.end = path.pieces.back().end;
      ends.start_angle = PathStationMeasured(path, starts, 0.0, 0.0).angle;
      ends.end_angle = PathStationMeasured(path, starts, PathLength(path), 0.0).angle;
    }
    runs.push_back(ends);
  }
  return runs;
}

namespace {

bool Meet(const RunEnds& first, const RunEnds& second) {
  return !first.closed && !second.closed &&
         std::hypot(first.end.x - second.start.x, first.end.y - second.start.y) <=
             kPathJoinTolerance;
}

// The direction halfway between two directions of travel; across the first
// where they run opposite ways.
double Bisector(double first, double second) {
  const double x = Cos(first) + Cos(second);
  const double y = Sin(first) + Sin(second);
  if (std::hypot(x, y) < 1e-9) return first + kPi / 2;
  return VectorAngle(x, y);
}

// Half the extent of a post turned by post_angle, measured along a run in
// direction run_angle.
double HalfExtentAlong(const PostFigure& figure, double post_angle, double run_angle) {
  const double turn = post_angle - run_angle;
  return std::fabs(Cos(turn)) * figure.width / 2 + std::fabs(Sin(turn)) * figure.height / 2;
}

// A point of the course moved `side` to the left of the direction of
// travel there: where the row's course, moved across by its side offset,
// passes.
RowPoint MovedAcross(RowPoint p, double direction, double side) {
  return {p.x - side * Sin(direction), p.y + side * Cos(direction)};
}

// A corner of the course with both its runs moved `side` to the left: the
// point where the moved runs meet, and how much shorter each moved run is
// there (negative: longer, round the outside of the corner). Runs that turn
// back on themselves have no such point; the corner moves across the run
// arriving.
struct MovedCorner {
  RowPoint at;
  double inward = 0.0;
};

MovedCorner MoveCorner(RowPoint p, double arriving, double leaving, double side) {
  const double turn = std::remainder(leaving - arriving, 2 * kPi);
  const double half_cos = 1.0 + Cos(turn);
  if (half_cos < 1e-9) return {MovedAcross(p, arriving, side), 0.0};
  const double nx = -Sin(arriving) - Sin(leaving);
  const double ny = Cos(arriving) + Cos(leaving);
  return {{p.x + side * nx / half_cos, p.y + side * ny / half_cos}, side * Sin(turn) / half_cos};
}

}  // namespace

RowPosts PlanPosts(const RowCourse& course, const Pattern& pattern, const PostFigure& figure) {
  RowPosts posts;
  posts.on = true;
  posts.figure = figure;
  const std::vector<RunEnds> runs = RunEndsOf(course);
  const std::size_t n = runs.size();
  posts.start_room.assign(n, 0.0);
  posts.end_room.assign(n, 0.0);
  const double side = std::isfinite(pattern.side_offset) ? pattern.side_offset : 0.0;
  const auto turned = [&](double direction) { return CopyAngle(pattern.orientation, direction); };
  const auto next_of = [&](std::size_t i) -> const RunEnds* {
    if (i + 1 < n) return &runs[i + 1];
    return n >= 2 ? &runs[0] : nullptr;  // round a closed polyline
  };
  // Whether run i's start is a corner with the run before it: its post is
  // the one at that run's end.
  const auto starts_at_corner = [&](std::size_t i) {
    if (i > 0) return Meet(runs[i - 1], runs[i]);
    return n >= 2 && Meet(runs[n - 1], runs[0]);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const RunEnds& run = runs[i];
    if (run.closed) continue;
    if (!starts_at_corner(i)) {
      const double angle = turned(run.start_angle);
      posts.posts.push_back({MovedAcross(run.start, run.start_angle, side), angle});
      posts.start_room[i] = HalfExtentAlong(figure, angle, run.start_angle);
    }
    const RunEnds* next = next_of(i);
    if (next != nullptr && Meet(run, *next)) {
      const double angle = turned(Bisector(run.end_angle, next->start_angle));
      const MovedCorner corner = MoveCorner(run.end, run.end_angle, next->start_angle, side);
      // The corner of the last run and the first is placed at the last
      // run's end, after every other post.
      posts.posts.push_back({corner.at, angle});
      posts.end_room[i] =
          std::max(HalfExtentAlong(figure, angle, run.end_angle) + corner.inward, 0.0);
      const std::size_t j = i + 1 < n ? i + 1 : 0;
      posts.start_room[j] =
          std::max(HalfExtentAlong(figure, angle, next->start_angle) + corner.inward, 0.0);
    } else {
      const double angle = turned(run.end_angle);
      posts.posts.push_back({MovedAcross(run.end, run.end_angle, side), angle});
      posts.end_room[i] = HalfExtentAlong(figure, angle, run.end_angle);
    }
  }
  return posts;
}

Pattern PatternOfRun(const Pattern& pattern, const RowPosts& posts, std::size_t run) {
  if (!posts.on || run >= posts.start_room.size()) return pattern;
  Pattern p = pattern;
  p.start_offset = StartOffsetOf(pattern) + posts.start_room[run];
  p.end_offset = EndOffsetOf(pattern) + posts.end_room[run];
  return p;
}
