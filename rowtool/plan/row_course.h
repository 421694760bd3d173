// The course of a row: what it runs along, taken from the run's input. The
// straight segments between picked points, each with the segments before
// and after it where full-length lines meet at the corners, or the paths
// chained from the selected lines, arcs and ellipses.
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

// Segment `number` of the picked points, from point number to number + 1.
struct CourseSegment {
  int number = 1;
  RowSegment segment;
  SegmentNeighbours neighbours;
};

struct RowCourse {
  CourseSource source = CourseSource::kTwoPoints;
  int point_count = 0;  // the picked points used; 0 for paths
  // The segments with a length, in order: a point picked twice makes a
  // segment of none, which has no direction and is never drawn.
  std::vector<CourseSegment> segments;
  std::vector<RowPath> paths;
};

// Takes the course of the input: kTooFewPoints when two picked points apart
// are missing (one point, one point picked twice, none), kNoPath when
// nothing is selected to draw along, else kNone.
RowRefusal TakeCourse(CourseSource source, const ExchangeData& input, RowCourse& course);
