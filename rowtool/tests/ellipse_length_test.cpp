// Lengths along ellipses, round to very flat, and the positions found by
// length: against an independent integration, and what they cost as the
// ellipse flattens.
#include "rowtool/layout/ellipse_length.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/geometry.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/layout/path_ellipse.h"

namespace {

// The length of the ellipse of semi-axes a (along its x axis) and b between
// parameters t0 and t1, in long double by five-point Gauss-Legendre on
// steps graded to the ellipse: the speed has its singularities off the real
// axis at the ends of the long axis, atanh(short / long) away, and every
// step is at most a fiftieth of its distance from the nearest one, so the
// rule is exact to the last digits whatever the flatness.
long double ReferenceLength(long double a, long double b, long double t0, long double t1) {
  static constexpr long double kNodes[5] = {
      -0.906179845938663992797627L, -0.538469310105683091036314L, 0.0L, 0.538469310105683091036314L,
      0.906179845938663992797627L};
  static constexpr long double kWeights[5] = {
      0.236926885056189087514264L, 0.478628670499366468041292L, 0.568888888888888888888889L,
      0.478628670499366468041292L, 0.236926885056189087514264L};
  const long double pi = 3.141592653589793238462643383279502884L;
  const long double tip = a >= b ? 0.0L : pi / 2;
  const long double off_axis = std::atanh(std::min(a, b) / std::max(a, b));
  const auto speed = [&](long double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
  long double sum = 0.0L;
  for (long double t = t0; t < t1;) {
    long double from_tip = std::fmod(t - tip, pi);
    if (from_tip < 0) from_tip += pi;
    from_tip = std::min(from_tip, pi - from_tip);
    const long double h = std::min(std::hypot(from_tip, off_axis) / 50, t1 - t);
    long double part = 0.0L;
    for (int i = 0; i < 5; ++i) part += kWeights[i] * speed(t + h / 2 + kNodes[i] * h / 2);
    sum += part * h / 2;
    t += h;
  }
  return sum;
}

constexpr double kRatios[] = {0.999, 0.5, 0.3, 0.25, 0.2, 0.1, 0.02, 1e-3, 1e-6, 1e-8, 4.0, 1e5};

// Between any two parameters (a whole turn, one table step from the end of
// the long axis, a few millionths of a turn round it, a billionth of one far
// from it, spans over several quarters and far from zero), the length is
// within 1e-13 of itself: well inside what a position by length is found to
// (kEllipseLengthTolerance).
TEST(EllipseLength, AgreesWithAGradedIntegrationAtAnyFlatness) {
  struct Span {
    double t0, t1;
  };
  const Span spans[] = {{0.4, 0.4 + 2 * kPi},
                        {0.0, 2 * kPi / 64},
                        {-3e-7, 1e-7},
                        {2e-9, 5e-9},
                        {kPi / 2 - 0.05, kPi / 2 + 0.05},
                        {0.8, 0.8 + 1e-9},
                        {-2.0, 5.5},
                        {100.3, 101.1}};
  for (const double ratio : kRatios) {
    for (const Span& span : spans) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + " from " + std::to_string(span.t0) + " to " +
                   std::to_string(span.t1));
      const double radius = 40.0;
      const auto expected = static_cast<double>(
          ReferenceLength(radius, static_cast<long double>(radius) * ratio, span.t0, span.t1));
      EXPECT_NEAR(EllipseLengthBetween(radius, ratio, span.t0, span.t1), expected,
                  1e-13 * expected);
    }
  }
}

// A whole ellipse, the positions of 1,000 copies round it and the lines of
// 100 gaps beside it: the work grows no more than twice over from a round
// ellipse to the flattest one that Jw_cad draws, whether it lies or stands.
TEST(EllipseLength, CostDoesNotGrowAsTheEllipseFlattens) {
  const auto work = [](double ratio) {
    const std::uint64_t before = EllipseLengthEvaluations();
    const PathPiece piece = EllipsePiece({1, 2}, 100, ratio, 0.3, 0.0, 2 * kPi);
    for (int i = 0; i < 1000; ++i) {
      EXPECT_GE(EllipseParameterAt(piece, piece.length * i / 1000.0), 0.0);
    }
    for (int i = 0; i < 100; ++i) {
      const double from = piece.length * i / 100.0;
      EXPECT_GE(EllipseOffsetPoints(piece, from, from + piece.length / 200, 3.0).size(), 2u);
    }
    return EllipseLengthEvaluations() - before;
  };
  const std::uint64_t round = work(0.5);
  for (const double ratio : {0.2, 0.1, 0.02, 1e-3, 1e-6, 1e-8, 1e3, 1e8}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    EXPECT_LE(work(ratio), 2 * round);
  }
}

// An arc swept round many times (a hand-made file can hold any angles) is
// as many half turns and the rest, at the cost of half a turn at most.
TEST(EllipseLength, ManyTurnsCostNoMoreThanHalfATurn) {
  for (const double ratio : {0.5, 0.1, 1e-6, 5.0}) {
    SCOPED_TRACE("ratio " + std::to_string(ratio));
    const double half_turn = EllipseLengthBetween(40, ratio, 0.0, kPi);
    const std::uint64_t before = EllipseLengthEvaluations();
    const double many = EllipseLengthBetween(40, ratio, 0.25, 0.25 + 1000 * kPi + 1.0);
    const double absurd = EllipseLengthBetween(40, ratio, 1.0, 1e300);
    EXPECT_LE(EllipseLengthEvaluations() - before, 400u);
    const double rest = EllipseLengthBetween(40, ratio, 0.25 + 1000 * kPi, 0.25 + 1000 * kPi + 1.0);
    EXPECT_NEAR(many, 1000 * half_turn + rest, 1e-12 * many);
    EXPECT_NEAR(absurd, 1e300 / kPi * half_turn, 1e-9 * absurd);
  }
}

// Positions by length on flat ellipses, on both sides of the ends of the
// long axis where the ellipse turns within a millionth of its parameter:
// the length from the piece's start to each lies within the tolerance of the
// distance asked for, either way round.
TEST(PathEllipse, PositionsByLengthOnFlatEllipses) {
  for (const double ratio : {1e-3, 1e-6, 1e-8, 1e6}) {
    for (const double sweep : {2 * kPi, 0.7, -2.5}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + " sweep " + std::to_string(sweep));
      const double radius = 50.0;
      const double start = ratio > 1 ? kPi / 2 - 0.3 : -0.3;  // 0.3 before an end of the long axis
      const PathPiece piece = EllipsePiece({0, 0}, radius, ratio, 0.0, start, sweep);
      const long double b = static_cast<long double>(radius) * ratio;
      const auto from_start = [&](double t) {
        return static_cast<double>(sweep < 0 ? ReferenceLength(radius, b, t, start)
                                             : ReferenceLength(radius, b, start, t));
      };
      const double full = static_cast<double>(ReferenceLength(
          radius, b, std::min(start, start + sweep), std::max(start, start + sweep)));
      EXPECT_NEAR(piece.length, full, 1e-12 * full);
      std::vector<double> shares{0.0, 0.5, 1.0};
      // Just before, at and after the end of the long axis.
      const double tip = static_cast<double>(from_start(ratio > 1 ? kPi / 2 : 0.0));
      for (const double around : {-1e-6, -1e-9, 0.0, 1e-9, 1e-6, 1e-3}) {
        shares.push_back(std::clamp((tip + around * full) / full, 0.0, 1.0));
      }
      for (const double share : shares) {
        const double t = EllipseParameterAt(piece, share * piece.length);
        EXPECT_NEAR(from_start(t), share * piece.length, kEllipseLengthTolerance * piece.length)
            << share;
      }
      const PathPiece back = ReversedPiece(piece);
      const double t_back = EllipseParameterAt(back, 0.3 * piece.length);
      EXPECT_NEAR(from_start(t_back), 0.7 * piece.length, kEllipseLengthTolerance * piece.length);
    }
  }
}

// The short lines beside a flat ellipse stay within their count, and their
// ends lie on the offset curve, where the offset is far beyond the
// ellipse's own half-width as well as inside it.
TEST(PathEllipse, OffsetLinesOfAFlatEllipseStayWithinTheirCount) {
  for (const double ratio : {1e-3, 1e-6, 1e-8}) {
    for (const double offset : {-3.0, 1e-7, 3.0}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + " offset " + std::to_string(offset));
      const PathPiece piece = EllipsePiece({0, 0}, 1000, ratio, 0.2, 0.0, 2 * kPi);
      const std::uint64_t before = EllipseLengthEvaluations();
      const std::vector<RowPoint> points =
          EllipseOffsetPoints(piece, 0.2 * piece.length, 0.3 * piece.length, offset);
      EXPECT_LE(EllipseLengthEvaluations() - before, 200u);
      ASSERT_GE(points.size(), 2u);
      EXPECT_LE(points.size(), static_cast<std::size_t>(kMaxEllipseOffsetLines) + 1);
      for (const double share : {0.2, 0.3}) {
        const double t = EllipseParameterAt(piece, share * piece.length);
        const RowPoint p = EllipsePointAt(piece, t);
        const double dir = EllipseDirectionAt(piece, t);
        const RowPoint expected{p.x - offset * std::sin(dir), p.y + offset * std::cos(dir)};
        const RowPoint got = share == 0.2 ? points.front() : points.back();
        EXPECT_LT(std::hypot(got.x - expected.x, got.y - expected.y), 1e-9);
      }
    }
  }
}

}  // namespace
