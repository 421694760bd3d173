// Posts: a figure standing centred on the row's course (the course moved
// across by the row's side offset) at both ends of every run of a row and
// at every corner where the row breaks, turned to the row at an end and to
// the bisector of the two directions at a corner. A run is one segment or
// one path of the course; consecutive runs that share an end point meet at
// a corner (the last and the first too, round a closed polyline), which
// takes one post. A closed path has no ends and takes none. The copies of a
// run keep clear of its posts: its layout starts and ends that far further
// in, on top of the pattern's own offsets.
#pragma once

#include <cstddef>
#include <vector>

#include "rowtool/layout/row_point.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_course.h"

// The posts' figure: which file (kFigureSelected, kFigureJws) and its size
// in the run's units.
struct PostFigure {
  int kind = kFigureSelected;
  double width = 0.0;
  double height = 0.0;
};

// One post: its centre on the course and its turn (radians).
struct PlannedPost {
  RowPoint centre;
  double angle = 0.0;
};

// Where one run of the course starts and ends, and its direction there.
struct RunEnds {
  RowPoint start;
  double start_angle = 0.0;
  RowPoint end;
  double end_angle = 0.0;
  bool closed = false;
};

// The runs of the course in the order they are written, one per row of the
// course.
std::vector<RunEnds> RunEndsOf(const RowCourse& course);

struct RowPosts {
  bool on = false;
  PostFigure figure;
  std::vector<PlannedPost> posts;  // in the order they are written
  // Per run: how far its copies keep from its start and from its end for
  // the posts there (0 at a closed path).
  std::vector<double> start_room;
  std::vector<double> end_room;
};

// The posts of the course moved across by the pattern's side offset (a
// corner where the moved runs meet); the row pattern's orientation turns
// them as it turns the copies. A run keeps from each post the post's half
// extent along the run (half the post's width where it stands turned to the
// run), and inside a corner the length its moved course is shorter there.
RowPosts PlanPosts(const RowCourse& course, const Pattern& pattern, const PostFigure& figure);

// The pattern that run `run` is laid out with: the row's pattern with its
// start and end offsets grown by the posts' rooms; the row's pattern itself
// without posts.
Pattern PatternOfRun(const Pattern& pattern, const RowPosts& posts, std::size_t run);
