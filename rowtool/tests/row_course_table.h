// Courses of every shape a row runs along, for the tests of rows of more
// than one copy: two picked points, a polyline, a selected line, an arc,
// an elliptic arc, a circle and a whole ellipse, and the plan of a pattern
// along one of them with a point figure of the pattern's size.
#pragma once

#include <string>
#include <vector>

#include "common/figure_list_reader.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/tests/draw_test_support.h"

struct TableCourse {
  CourseSource source;
  std::vector<std::string> lines;
  const char* kind;
};

inline const std::vector<TableCourse>& CourseTable() {
  static const std::vector<TableCourse> courses = {
      {CourseSource::kTwoPoints, {"hp1 -300 40", "hp2 500 -120"}, "two points"},
      {CourseSource::kPickedPoints, {"hp1 0 0", "hp2 400 0", "hp3 400 300"}, "polyline"},
      {CourseSource::kSelectedPaths, {"-200 -50 300 100"}, "a selected line"},
      {CourseSource::kSelectedPaths, {"ci 10 -20 400 20 250 1 0"}, "arc"},
      {CourseSource::kSelectedPaths, {"ci 0 0 400 10 200 0.5 30"}, "elliptic arc"},
      {CourseSource::kSelectedPaths, {"ci 5 5 300"}, "circle"},
      {CourseSource::kSelectedPaths, {"ci 0 0 400 0 360 0.4 20"}, "ellipse"},
  };
  return courses;
}

struct TablePlan {
  ExchangeData input;
  LoadedFigure figure;
  PlanOutcome outcome;
};

inline TablePlan PlanAlong(const TableCourse& course, const Pattern& pattern,
                           const RowBounds& bounds = {}) {
  TablePlan planned;
  ResetExchange(planned.input);
  for (const std::string& line : course.lines) ParseExchangeLine(planned.input, line);
  planned.figure = ParseFigureList(PointFigure(pattern.width, pattern.height));
  const RowFigure figure{&planned.figure, pattern.width, pattern.height};
  planned.outcome = PlanRowFrom(course.source, planned.input, pattern, figure, bounds);
  return planned;
}
