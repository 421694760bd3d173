#include "common/geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kUntouched = 777.0;

TEST(GeometryTest, SwapAndDistance) {
  double a = 1.5;
  double b = -2.0;
  SwapDoubles(a, b);
  EXPECT_EQ(a, -2.0);
  EXPECT_EQ(b, 1.5);
  EXPECT_EQ(PointDistance(1, 1, 4, 5), 5.0);
  EXPECT_EQ(PointDistance(4, 5, 1, 1), 5.0);
  EXPECT_EQ(PointDistance(2, 2, 2, 2), 0.0);
}

TEST(GeometryTest, RoundFineRoundsHalfAwayFromZeroOnTheGrid) {
  // The grid value is the whole count times 1e-10, not the count divided by
  // 1e10: the two differ in the last bit, and callers compare texts.
  EXPECT_EQ(RoundFine(1.23456789012345), 12345678901.0 * 1e-10);
  EXPECT_EQ(RoundFine(-1.23456789016), -(12345678902.0 * 1e-10));
  EXPECT_DOUBLE_EQ(RoundFine(1.23456789012345), 1.2345678901);
  EXPECT_DOUBLE_EQ(RoundFine(-1.23456789016), -1.2345678902);
  EXPECT_EQ(RoundFine(0.5e-10), 1e-10);
  EXPECT_EQ(RoundFine(-0.5e-10), -1e-10);
  EXPECT_EQ(RoundFine(0.4e-10), 0.0);
  EXPECT_EQ(RoundFine(0.0), 0.0);
  EXPECT_EQ(RoundFine(250.0), 2500000000000.0 * 1e-10);
}

TEST(GeometryTest, VectorAngle) {
  struct Case {
    double dx, dy, expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {5e-11, -5e-11, 0},   // shorter than 1e-10 in both: no direction
      {0, 1e-10, kPi / 2},  // 1e-10 itself is a direction
      {1, 0, 0},
      {1, 1, kPi / 4},
      {0, 1, kPi / 2},
      {-1, 0, kPi},
      {0, -1, 3 * kPi / 2},  // negative atan2 results move up by 2 pi
      {1, -1, 7 * kPi / 4},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(VectorAngle(c.dx, c.dy), c.expected) << c.dx << "," << c.dy;
    double a = VectorAngle(c.dx, c.dy);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, 2 * kPi);
  }
}

TEST(GeometryTest, VectorAngleDeg) {
  EXPECT_EQ(VectorAngleDeg(1, 0), 0.0);
  EXPECT_EQ(VectorAngleDeg(0, 1), RoundFine(90.0));
  EXPECT_DOUBLE_EQ(VectorAngleDeg(-1, -1), 225.0);
  // A direction a hair below the +x axis rounds up to 360, not to 0.
  EXPECT_EQ(VectorAngleDeg(1, -1e-13), 360.0);
  // ...while one clearly below stays below.
  EXPECT_LT(VectorAngleDeg(1, -1e-6), 360.0);
}

TEST(GeometryTest, NormalizeDeg) {
  struct Case {
    double in, expected;
  };
  const Case cases[] = {
      {0, 0},          {45, 45},        {-90, 270},           {360, 0},   {720, 0},  {-360, 0},
      {-0.5, 359.5},   {-720.5, 359.5}, {359.99999999995, 0}, {1e-11, 0}, {400, 40}, {-400, 320},
      {1080.25, 0.25},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(NormalizeDeg(c.in), c.expected) << c.in;
    double r = NormalizeDeg(c.in);
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 360.0);
  }
  // Just outside the snapping band the value is kept.
  EXPECT_LT(NormalizeDeg(359.9999999), 360.0);
  EXPECT_GT(NormalizeDeg(359.9999999), 359.0);
}

TEST(GeometryTest, RotationsAgree) {
  double x = 0;
  double y = 0;
  RotatePoint(3, 1, 1, 1, kPi / 2, x, y);
  EXPECT_NEAR(x, 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(y, 3.0);
  RotatePoint(3, 1, 1, 1, kPi, x, y);
  EXPECT_DOUBLE_EQ(x, -1.0);
  EXPECT_NEAR(y, 1.0, 1e-15);
  // The input and output may be the same variables.
  double px = 2;
  double py = 0;
  RotatePoint(px, py, 0, 0, kPi / 2, px, py);
  EXPECT_NEAR(px, 0.0, 1e-15);
  EXPECT_DOUBLE_EQ(py, 2.0);

  // Degrees are converted as deg / 180 * pi: 90 degrees is exactly pi / 2.
  double dx = 0;
  double dy = 0;
  RotatePoint(7.5, -2.25, 1.5, 3.0, 30.0 / 180 * kPi, x, y);
  RotatePointDeg(7.5, -2.25, 1.5, 3.0, 30.0, dx, dy);
  EXPECT_EQ(x, dx);
  EXPECT_EQ(y, dy);
  EXPECT_EQ(RotatedX(7.5, -2.25, 1.5, 3.0, 0.7), (RotatePoint(7.5, -2.25, 1.5, 3.0, 0.7, x, y), x));
  EXPECT_EQ(RotatedY(7.5, -2.25, 1.5, 3.0, 0.7), y);
}

TEST(GeometryTest, EllipsePoints) {
  double x = 0;
  double y = 0;
  EllipsePoint(10, 20, 4, 0.5, 0, kPi / 2, x, y);
  EXPECT_NEAR(x, 10.0, 1e-15);
  EXPECT_DOUBLE_EQ(y, 22.0);
  // Tilt turns the ellipse's own axes: its x axis now points along +y.
  EllipsePoint(10, 20, 4, 0.5, kPi / 2, 0, x, y);
  EXPECT_NEAR(x, 10.0, 1e-15);
  EXPECT_DOUBLE_EQ(y, 24.0);
  EllipsePoint(10, 20, 4, 0.5, kPi / 2, kPi / 2, x, y);
  EXPECT_DOUBLE_EQ(x, 8.0);
  EXPECT_NEAR(y, 20.0, 1e-14);
  double dx = 0;
  double dy = 0;
  EllipsePointDeg(10, 20, 4, 0.5, 30, 45, dx, dy);
  EllipsePoint(10, 20, 4, 0.5, 30.0 / 180 * kPi, 45.0 / 180 * kPi, x, y);
  EXPECT_EQ(x, dx);
  EXPECT_EQ(y, dy);
}

TEST(GeometryTest, EqualityTolerances) {
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 0.5e-8));
  EXPECT_TRUE(NearlyEqual(0.0, -1e-8));
  EXPECT_FALSE(NearlyEqual(0.0, 1.1e-8));
  EXPECT_TRUE(SamePoint(1, 2, 1 + 0.9e-8, 2 - 0.9e-8));
  EXPECT_FALSE(SamePoint(1, 2, 1, 2 + 2e-8));
  EXPECT_FALSE(SamePoint(1, 2, 1 + 2e-8, 2));
  EXPECT_TRUE(SamePointFine(0, 0, 1e-14, -1e-14));
  EXPECT_FALSE(SamePointFine(0, 0, 2e-14, 0));
  EXPECT_FALSE(SamePointFine(0, 0, 0, 1e-9));
}

TEST(GeometryTest, BoxOriginAndMoveBoxReference) {
  double x = 0;
  double y = 0;
  // Unrotated: every kind's offset from the lower-left corner (w 4, h 2).
  struct Case {
    int kind;
    double ox, oy;
  };
  const Case cases[] = {
      {0, 10, 20}, {1, 8, 20}, {2, 6, 20}, {3, 10, 19}, {4, 8, 19},   {5, 6, 19},
      {6, 10, 18}, {7, 8, 18}, {8, 6, 18}, {9, 10, 20}, {-1, 10, 20},  // unknown kinds act as lower
                                                                       // left
  };
  for (const Case& c : cases) {
    BoxOrigin(c.kind, 10, 20, 4, 2, 0, x, y);
    EXPECT_EQ(x, c.ox) << c.kind;
    EXPECT_EQ(y, c.oy) << c.kind;
  }
  // Turned by 90 degrees about the upper right corner.
  BoxOrigin(8, 10, 20, 4, 2, 90, x, y);
  EXPECT_DOUBLE_EQ(x, 12.0);
  EXPECT_DOUBLE_EQ(y, 16.0);

  // Equal kinds return the point untouched, whatever the angle and kind.
  MoveBoxReference(4, 4, 10.1, 20.2, 4, 2, 33.3, x, y);
  EXPECT_EQ(x, 10.1);
  EXPECT_EQ(y, 20.2);
  MoveBoxReference(12, 12, 10.1, 20.2, 4, 2, 33.3, x, y);
  EXPECT_EQ(x, 10.1);
  EXPECT_EQ(y, 20.2);

  MoveBoxReference(0, 8, 10, 20, 4, 2, 90, x, y);
  EXPECT_DOUBLE_EQ(x, 10.0 - 2);
  EXPECT_DOUBLE_EQ(y, 20.0 + 4);
  MoveBoxReference(4, 0, 10, 20, 4, 2, 0, x, y);
  EXPECT_EQ(x, 8.0);
  EXPECT_EQ(y, 19.0);
  // Different but equivalent kinds still compute (and land on the same point).
  MoveBoxReference(9, 0, 10, 20, 4, 2, 45, x, y);
  EXPECT_DOUBLE_EQ(x, 10.0);
  EXPECT_DOUBLE_EQ(y, 20.0);
  // There and back again.
  double bx = 0;
  double by = 0;
  MoveBoxReference(2, 7, 3, 4, 6, 1.5, 123, x, y);
  MoveBoxReference(7, 2, x, y, 6, 1.5, 123, bx, by);
  EXPECT_NEAR(bx, 3.0, 1e-14);
  EXPECT_NEAR(by, 4.0, 1e-14);
}

struct IntersectionCase {
  const char* name;
  double x1, y1, x2, y2, x3, y3, x4, y4;
  int code;
  double px, py;  // kUntouched: the outputs must keep their old values
};

TEST(GeometryTest, SegmentIntersection) {
  const IntersectionCase cases[] = {
      {"both vertical", 0, 0, 0, 1, 1, 0, 1, 1, 0, kUntouched, kUntouched},
      {"collinear", 0, 0, 1, 1, 2, 2, 3, 3, 0, kUntouched, kUntouched},
      {"parallel within tolerance", 0, 0, 1, 1, 0, 1, 1, 2 + 0.4e-8, 0, kUntouched, kUntouched},
      {"crossing", 0, 0, 2, 2, 0, 2, 2, 0, 1, 1, 1},
      {"A vertical", 1, -5, 1, 5, 0, 0, 2, 2, 1, 1, 1},
      {"B vertical", 0, 0, 2, 2, 1, -5, 1, 5, 1, 1, 1},
      {"beyond the end by 2e-8", 0, 0, 1, 0, 1.00000002, -1, 1.00000002, 1, 2, 1.00000002, 0},
      {"within 1e-8 of the end", 0, 0, 1, 0, 1.000000005, -1, 1.000000005, 1, 1, 1.000000005, 0},
      {"lines cross far away", 0, 0, 1, 0, 5, 1, 6, 2, 2, 4, 0},
      // x1 - x2 = -1.2e-8 counts as zero: A is vertical and px is x1.
      {"one-sided vertical test, negative", 0, 0, 1.2e-8, 1, -1, 0.5, 1, 0.5, 1, 0, 0.5},
  };
  for (const IntersectionCase& c : cases) {
    double px = kUntouched;
    double py = kUntouched;
    EXPECT_EQ(SegmentIntersection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4, px, py), c.code)
        << c.name;
    EXPECT_DOUBLE_EQ(px, c.px) << c.name;
    EXPECT_DOUBLE_EQ(py, c.py) << c.name;
  }
  // x1 - x2 = +1.2e-8 does not count as zero: A has a (steep) slope, and the
  // crossing with y = 0.5 lies half way along it, not at x1.
  double px = kUntouched;
  double py = kUntouched;
  EXPECT_EQ(SegmentIntersection(1.2e-8, 0, 0, 1, -1, 0.5, 1, 0.5, px, py), 1);
  EXPECT_NEAR(px, 0.6e-8, 1e-15);
  EXPECT_NE(px, 1.2e-8);
  EXPECT_DOUBLE_EQ(py, 0.5);
}

TEST(GeometryTest, SegmentIntersectionFineUsesItsOwnTolerance) {
  double px = kUntouched;
  double py = kUntouched;
  // Within 1e-8 but not within 1e-12 of the end.
  EXPECT_EQ(SegmentIntersection(0, 0, 1, 0, 1.000000005, -1, 1.000000005, 1, px, py), 1);
  EXPECT_EQ(SegmentIntersectionFine(0, 0, 1, 0, 1.000000005, -1, 1.000000005, 1, px, py), 2);
  // The one-sided vertical test on the 1e-12 grid.
  px = py = kUntouched;
  EXPECT_EQ(SegmentIntersectionFine(0, 0, 1.2e-12, 1, -1, 0.5, 1, 0.5, px, py), 1);
  EXPECT_EQ(px, 0.0);
  EXPECT_EQ(SegmentIntersectionFine(1.2e-12, 0, 0, 1, -1, 0.5, 1, 0.5, px, py), 1);
  EXPECT_NE(px, 0.0);
  // Vertical for the coarse test, sloped for the fine one.
  px = py = kUntouched;
  EXPECT_EQ(SegmentIntersection(0, 0, 0, 1, 0.3e-8, 0, 0.1e-8, 1, px, py), 0);
  EXPECT_EQ(px, kUntouched);
  EXPECT_NE(SegmentIntersectionFine(0, 0, 0, 1, 0.3e-8, 0, 0.1e-8, 1, px, py), 0);
}

TEST(GeometryTest, TextWidths) {
  const double w = 2.0;
  const double s = 1.0;
  struct Case {
    const char* name;
    std::string_view text;
    double mixed, uniform;
  };
  const Case cases[] = {
      {"empty", "", 0.0, -s},
      {"two half-width", "ab", w + s / 2, 2 * w + s},
      {"two double-byte", "\x95\x5C\x90\xFC", 2 * w + s, 2 * w + s},  // 表線
      {"half then double", "a\x90\xFC", w / 2 + s / 2 + w, 2 * w + s},
      {"double then half",
       "\x90\xFC"
       "a",
       w + s + w / 2, 2 * w + s},
      {"lone lead byte at the end", std::string_view("a\x95", 2), w / 2 + s / 2 + w, 2 * w + s},
      {"control byte has no width",
       "\x01"
       "a",
       s / 2 + w / 2, 2 * w + s},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TextWidthMixed(c.text, w, s), c.mixed) << c.name;
    EXPECT_DOUBLE_EQ(TextWidthUniform(c.text, w, s), c.uniform) << c.name;
  }
}

TEST(GeometryTest, ExtentOperations) {
  ExtentBox box;
  ExtentStart(box, 2e8, -3e8, 1);
  EXPECT_EQ(box.min_x, 2e8);  // only the maximum is lowered
  EXPECT_EQ(box.max_x, 1e8);
  EXPECT_EQ(box.min_y, -1e8);  // only the minimum is raised
  EXPECT_EQ(box.max_y, -3e8);

  ExtentStart(box, 4, 6, 2);
  EXPECT_EQ(box.min_x, 2.0);
  EXPECT_EQ(box.min_y, 3.0);
  EXPECT_EQ(box.max_x, 2.0);
  EXPECT_EQ(box.max_y, 3.0);
  ExtentAdd(box, -2, 10, 2);
  ExtentAdd(box, 8, 8, 2);
  EXPECT_EQ(box.min_x, -1.0);
  EXPECT_EQ(box.min_y, 3.0);
  EXPECT_EQ(box.max_x, 4.0);
  EXPECT_EQ(box.max_y, 5.0);
  ExtentAdd(box, 5e8, -5e8, 1);
  EXPECT_EQ(box.max_x, 1e8);
  EXPECT_EQ(box.min_y, -1e8);

  // A quarter turn (a b c d = 0 -1 1 0) and a shift.
  ExtentStart(box, 0, 0, 1);
  ExtentAddTransformed(box, 1, 0, 10, 20, 0, -1, 1, 0, 1);
  EXPECT_EQ(box.max_x, 10.0);
  EXPECT_EQ(box.max_y, 21.0);
  ExtentAddTransformed(box, 0, 3, 0, 0, 0, -1, 1, 0, 1);
  EXPECT_EQ(box.min_x, -3.0);
}

TEST(GeometryTest, ArcGuidePoints) {
  double sx = 0, sy = 0, ex = 0, ey = 0, gx = 0, gy = 0;
  // Quarter circle: the tangents at (11, 20) and (10, 21) meet at (11, 21).
  ArcGuidePoints(10, 20, 1, 1, 0, kPi / 2, 0, sx, sy, ex, ey, gx, gy);
  EXPECT_DOUBLE_EQ(sx, 11.0);
  EXPECT_DOUBLE_EQ(sy, 20.0);
  EXPECT_NEAR(ex, 10.0, 1e-14);
  EXPECT_DOUBLE_EQ(ey, 21.0);
  EXPECT_DOUBLE_EQ(gx, 11.0);
  EXPECT_DOUBLE_EQ(gy, 21.0);
  // Quarter ellipse turned by 90 degrees: the corner (2, 0.5) turns to (-0.5, 2).
  ArcGuidePoints(10, 20, 2, 0.25, 0, kPi / 2, kPi / 2, sx, sy, ex, ey, gx, gy);
  EXPECT_DOUBLE_EQ(gx, 9.5);
  EXPECT_DOUBLE_EQ(gy, 22.0);
  EXPECT_NEAR(sx, 10.0, 1e-14);
  EXPECT_DOUBLE_EQ(sy, 22.0);

  // Half ellipses have parallel tangents: the guide point is the centre,
  // both when the tangents are vertical and when they are sloped.
  const double starts[] = {0.0, kPi / 4, 1.0, -2.0};
  for (double start : starts) {
    ArcGuidePoints(10, 20, 2, 0.5, start, kPi, 0.3, sx, sy, ex, ey, gx, gy);
    EXPECT_EQ(gx, 10.0) << start;
    EXPECT_EQ(gy, 20.0) << start;
    // Start and end are opposite on the ellipse.
    EXPECT_NEAR((sx + ex) / 2, 10.0, 1e-14) << start;
    EXPECT_NEAR((sy + ey) / 2, 20.0, 1e-14) << start;
  }
}

}  // namespace
