// Parallel rows: the whole row (its copies and its lines) again beside
// itself, each row's course moved row_distance further to the left of the
// direction of travel (negative: right), and with stagger every second row
// shifted half a pitch along. A row is moved across through the pattern's
// side offset, so its lines follow arcs and ellipses as concentric curves
// and meet at a polyline's corners as the first row's do.
#pragma once

#include <vector>

#include "rowtool/layout/path_row.h"
#include "rowtool/layout/placement.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_refusal.h"

inline constexpr int kMaxParallelRows = 100;

// Why the pattern's row options cannot be drawn: rows outside
// 1..kMaxParallelRows, stagger neither 0 nor 1. kNone otherwise.
RowRefusal ParallelRowOptionRefusal(const Pattern& pattern);

// From one row's course to the next: row_distance, or without one the
// band's height (the figure's height as the row takes it).
double RowDistance(const Pattern& pattern);

// The pattern of row `row` (0 the first): its side offset row times the
// row distance further.
Pattern PatternOfParallelRow(const Pattern& pattern, int row);

// Whether row `row` is shifted along: every second one with stagger.
bool IsStaggeredRow(const Pattern& pattern, int row);

// A segment's layout shifted half a pitch (the copy's width and the
// layout's gap) along: the copies keep within the segment, one fewer
// where the shift would push the last past the end. Gap lines follow the
// copies; full-length lines stay.
RowLayout StaggeredLayout(const Pattern& pattern, RowLayout layout);

// The same along a path. Round a closed path every copy moves on by half a
// pitch and none is dropped: the path has no end.
PathRowLayout StaggeredLayout(const Pattern& pattern, const RowPath& path, PathRowLayout layout);
