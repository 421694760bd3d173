// The course of a row: what it runs along, taken from the run's input. The
// straight segments between picked points, each with the segments before
// and after it where full-length lines meet at the corners, or the paths
// chained from the selected lines, arcs and ellipses. Each is a row of its
// own, drawn in the course's order.
#pragma once

#include <vector>

#include "exchange/jww_gaibu.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/layout/placement.h"
#include "rowtool/plan/row_refusal.h"

// Where a row's course comes from.
enum class CourseSource {
  kTwoPoints,     // picked points 1 and 2
  kPickedPoints,  // picked points 1, 2, 3, ... up to the first one not picked
  kSelectedPaths  // the selected lines, arcs and ellipses, chained into paths
};

// Segment `number` of the picked points, from point number to number + 1
// (0: a line of a selected path between two of its corners).
struct CourseSegment {
  int number = 1;
  RowSegment segment;
  SegmentNeighbours neighbours;
};

// One row of a course: a straight segment, or a path laid out along its
// length.
struct CourseRow {
  bool is_path = false;
  CourseSegment segment;  // of a segment
  RowPath path;           // of a path
};

struct RowCourse {
  CourseSource source = CourseSource::kTwoPoints;
  int point_count = 0;  // the picked points used; 0 for paths
  // The rows in the order they are drawn: the segments with a length (a
  // point picked twice makes a segment of none, which has no direction and
  // is never drawn), or the paths. Where one row ends at the point where
  // the next starts, the course turns a corner there.
  std::vector<CourseRow> rows;
};

CourseRow SegmentRow(const CourseSegment& segment);
CourseRow PathRow(RowPath path);

// Takes the course of the input: kTooFewPoints when two picked points apart
// are missing (one point, one point picked twice, none), kNoPath when
// nothing is selected to draw along, else kNone.
RowRefusal TakeCourse(CourseSource source, const ExchangeData& input, RowCourse& course);
