// Parallel and staggered rows over generated patterns along every shape of
// course: each row's copies lie row_distance further to the left of the
// course than the row before's, at the same distances along it, or half a
// pitch further along in every second row when staggered, and never past
// the end of an open course. The copies are read from the plan's layouts
// and checked against the course's own geometry.
#include "rowtool/plan/parallel_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "common/mathfn.h"
#include "rowtool/tests/row_course_table.h"

namespace {

// One copy of a row: its distance along its segment or path, and its centre.
struct AlongCopy {
  double along = 0.0;
  RowPoint centre;
};

// The copies of one parallel row along one segment or path of the course,
// and the point at a distance along that piece and an offset to its left.
struct PieceRow {
  double length = 0.0;
  bool closed = false;
  std::function<RowPoint(double along, double offset)> at;
  std::vector<AlongCopy> copies;
};

struct RowView {
  const Pattern& pattern;
  bool staggered;
  const std::vector<RowLayout>& segments;
  const std::vector<PathRowLayout>& paths;
};

RowView ViewOfRow(const RowPlan& plan, int row) {
  if (row == 0) return {plan.pattern, false, plan.segment_layouts, plan.path_layouts};
  const ParallelRow& r = plan.more_rows[static_cast<std::size_t>(row - 1)];
  return {r.pattern, r.staggered, r.segment_layouts, r.path_layouts};
}

// The copies of a segment from `from` laid out as layout.
PieceRow SegmentPiece(const Pattern& pattern, RowPoint from, const RowLayout& layout) {
  PieceRow piece;
  piece.length = layout.length;
  const RowPoint u = layout.u;
  const RowPoint v = layout.v;
  piece.at = [=](double along, double offset) {
    return RowPoint{from.x + along * u.x + offset * v.x, from.y + along * u.y + offset * v.y};
  };
  ForEachSegmentSlot(
      pattern, layout, [] { return true; },
      [&](const SegmentSlot& slot) {
        const double along = (slot.centre.x - from.x) * u.x + (slot.centre.y - from.y) * u.y;
        piece.copies.push_back({along, slot.centre});
      });
  return piece;
}

std::vector<PieceRow> PiecesOfRow(const RowPlan& plan, int row) {
  const RowView view = ViewOfRow(plan, row);
  std::vector<PieceRow> pieces;
  std::size_t segments = 0;
  std::size_t paths = 0;
  for (const CourseRow& course_row : plan.course.rows) {
    if (!course_row.is_path) {
      pieces.push_back(
          SegmentPiece(view.pattern, course_row.segment.segment.from, view.segments[segments++]));
      continue;
    }
    const std::size_t j = paths++;
    const RowPath& path = course_row.path;
    if (IsStraightOpenPath(path)) {
      // A selected line is drawn as the segment between its ends.
      const PathPiece& line = path.pieces.front();
      const RowLayout layout = ComputeRowLayout(view.pattern, line.start, line.end);
      pieces.push_back(
          SegmentPiece(view.pattern, line.start,
                       view.staggered ? StaggeredLayout(view.pattern, layout) : layout));
      continue;
    }
    PieceRow piece;
    piece.length = view.paths[j].length;
    piece.closed = path.closed;
    piece.at = [&path](double along, double offset) {
      return PathStationAt(path, along, offset).point;
    };
    ForEachPathCopy(
        view.pattern, path, view.paths[j], [] { return true; },
        [&](const PathCopy& copy) {
          piece.copies.push_back({copy.along, copy.centre});
        });
    pieces.push_back(piece);
  }
  return pieces;
}

// How far a copy's centre lies to the left of the course in the first row.
double CentreOffset(const Pattern& p) {
  const double k = p.reference == 0 ? 1.0 : p.reference == 1 ? 0.5 : 0.0;
  return p.height / 2 - k * p.height + p.side_offset;
}

// A pattern of a random size, layout, spacing, reference and side offset.
Pattern RandomPattern(std::mt19937& random) {
  const auto uniform = [&](double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random);
  };
  const auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  const int layout = pick(0, 4);
  const bool count = layout == kLayoutCount || layout == kLayoutCountEndsOpen;
  const double spacing = count                         ? pick(1, 9)
                         : layout == kLayoutLargestGap ? uniform(5, 40)
                                                       : uniform(0, 25);
  Pattern p = MakePattern(uniform(4, 60), uniform(1, 30), layout, spacing, pick(0, 2));
  if (pick(0, 1) == 1) p.side_offset = uniform(-40, 40);
  p.rows = pick(2, 4);
  if (pick(0, 3) > 0) p.row_distance = uniform(-90, 90);
  return p;
}

// Every planned copy, row after row, in the order of the pieces' copies.
void ExpectPlannedInRowOrder(const RowPlan& plan, const std::vector<std::vector<PieceRow>>& rows) {
  std::vector<PlannedCopy> planned;
  ForEachPlannedCopy(plan, [&](const PlannedCopy& copy) { planned.push_back(copy); });
  std::size_t k = 0;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (const PieceRow& piece : rows[row]) {
      for (const AlongCopy& copy : piece.copies) {
        ASSERT_LT(k, planned.size());
        EXPECT_EQ(planned[k].centre.x, copy.centre.x);
        EXPECT_EQ(planned[k].centre.y, copy.centre.y);
        EXPECT_EQ(planned[k].index, static_cast<std::int64_t>(k));
        EXPECT_EQ(planned[k].row, static_cast<int>(row));
        ++k;
      }
    }
  }
  EXPECT_EQ(k, planned.size());
  EXPECT_EQ(static_cast<double>(k), plan.copies);
}

constexpr int kPatternsPerCourse = 60;

TEST(ParallelRows, LieRowDistanceApartAtTheSamePlacesAlong) {
  std::mt19937 random(33);
  for (const TableCourse& course : CourseTable()) {
    for (int c = 0; c < kPatternsPerCourse; ++c) {
      const Pattern p = RandomPattern(random);
      SCOPED_TRACE(std::string(course.kind) + " case " + std::to_string(c));
      const TablePlan planned = PlanAlong(course, p);
      ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
      const RowPlan& plan = planned.outcome.plan;
      ASSERT_EQ(plan.more_rows.size(), static_cast<std::size_t>(p.rows - 1));
      const double distance = p.row_distance.value_or(p.height);
      std::vector<std::vector<PieceRow>> rows;
      for (int row = 0; row < p.rows; ++row) rows.push_back(PiecesOfRow(plan, row));
      for (int row = 0; row < p.rows; ++row) {
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
          const PieceRow& first = rows[0][j];
          const PieceRow& piece = rows[static_cast<std::size_t>(row)][j];
          ASSERT_EQ(piece.copies.size(), first.copies.size()) << "row " << row;
          const double eps = 1e-7 * std::max(1.0, piece.length);
          for (std::size_t i = 0; i < piece.copies.size(); ++i) {
            EXPECT_NEAR(piece.copies[i].along, first.copies[i].along, eps);
            const RowPoint expected =
                piece.at(first.copies[i].along, CentreOffset(p) + row * distance);
            EXPECT_NEAR(piece.copies[i].centre.x, expected.x, eps) << row << " " << i;
            EXPECT_NEAR(piece.copies[i].centre.y, expected.y, eps) << row << " " << i;
          }
        }
      }
      ExpectPlannedInRowOrder(plan, rows);
    }
  }
}

TEST(ParallelRows, StaggeredRowsShiftHalfAPitchWithinTheRow) {
  std::mt19937 random(34);
  for (const TableCourse& course : CourseTable()) {
    for (int c = 0; c < kPatternsPerCourse; ++c) {
      Pattern p = RandomPattern(random);
      p.stagger = 1;
      SCOPED_TRACE(std::string(course.kind) + " case " + std::to_string(c));
      const TablePlan planned = PlanAlong(course, p);
      ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
      const RowPlan& plan = planned.outcome.plan;
      const double distance = p.row_distance.value_or(p.height);
      std::vector<std::vector<PieceRow>> rows;
      for (int row = 0; row < p.rows; ++row) rows.push_back(PiecesOfRow(plan, row));
      for (int row = 1; row < p.rows; ++row) {
        const bool shifted = row % 2 == 1;
        for (std::size_t j = 0; j < rows[0].size(); ++j) {
          const PieceRow& first = rows[0][j];
          const PieceRow& piece = rows[static_cast<std::size_t>(row)][j];
          const double eps = 1e-7 * std::max(1.0, piece.length);
          if (!shifted) {
            ASSERT_EQ(piece.copies.size(), first.copies.size());
            for (std::size_t i = 0; i < piece.copies.size(); ++i) {
              EXPECT_NEAR(piece.copies[i].along, first.copies[i].along, eps);
            }
            continue;
          }
          // The pitch the first row keeps between its copies.
          if (first.copies.size() < 2) continue;
          const double pitch = first.copies[1].along - first.copies[0].along;
          const std::size_t n = first.copies.size();
          const std::size_t fewer = piece.closed ? n : n - 1;
          ASSERT_TRUE(piece.copies.size() == n || piece.copies.size() == fewer)
              << piece.copies.size() << " of " << n;
          for (std::size_t i = 0; i < piece.copies.size(); ++i) {
            double along = first.copies[i].along + pitch / 2;
            if (piece.closed) {
              // The same place round a closed path, at its end or its start.
              const double apart =
                  std::fmod(std::fabs(piece.copies[i].along - along), piece.length);
              EXPECT_LT(std::min(apart, piece.length - apart), eps) << i;
            } else {
              EXPECT_NEAR(piece.copies[i].along, along, eps) << i;
            }
            const RowPoint expected = piece.at(along, CentreOffset(p) + row * distance);
            EXPECT_NEAR(piece.copies[i].centre.x, expected.x, eps) << i;
            EXPECT_NEAR(piece.copies[i].centre.y, expected.y, eps) << i;
          }
          if (piece.closed || piece.copies.empty()) continue;
          // Within the row: the last copy ends before the row's end, and the
          // dropped one would not have.
          const double end = piece.length - EndOffsetOf(p);
          EXPECT_LE(piece.copies.back().along + p.width / 2, end + eps);
          if (piece.copies.size() < n) {
            EXPECT_GT(first.copies.back().along + pitch / 2 + p.width / 2, end - eps);
          } else {
            EXPECT_LE(first.copies.back().along + pitch / 2 + p.width / 2, end + eps);
          }
        }
      }
      ExpectPlannedInRowOrder(plan, rows);
    }
  }
}

}  // namespace
