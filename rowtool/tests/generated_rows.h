// Helpers of the property tests that generate rows: the seeded random
// draws their courses and patterns are made of, and the overlap of two
// planned copies.
#pragma once

#include <array>
#include <cmath>
#include <random>

#include "rowtool/plan/row_plan.h"

// Uniform reals and whole numbers from one seed, so that every run
// generates the same rows.
class RandomDraws {
 public:
  explicit RandomDraws(unsigned seed) : random_(seed) {}
  double Uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random_);
  }
  int Pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

 private:
  std::mt19937 random_;
};

// Whether two planned copies, as rectangles of their width and height
// turned by their angles, overlap by more than eps (separating axes).
inline bool CopiesOverlap(const PlannedCopy& a, const PlannedCopy& b, double eps) {
  const auto axes = [](const PlannedCopy& c) {
    return std::array<RowPoint, 2>{
        {{std::cos(c.angle), std::sin(c.angle)}, {-std::sin(c.angle), std::cos(c.angle)}}};
  };
  const auto half_along = [&](const PlannedCopy& c, RowPoint axis) {
    const std::array<RowPoint, 2> own = axes(c);
    return std::fabs(own[0].x * axis.x + own[0].y * axis.y) * c.width / 2 +
           std::fabs(own[1].x * axis.x + own[1].y * axis.y) * c.height / 2;
  };
  for (const PlannedCopy* c : {&a, &b}) {
    for (const RowPoint axis : axes(*c)) {
      const double apart =
          std::fabs((b.centre.x - a.centre.x) * axis.x + (b.centre.y - a.centre.y) * axis.y);
      if (apart >= half_along(a, axis) + half_along(b, axis) - eps) return false;
    }
  }
  return true;
}
