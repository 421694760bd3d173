/*
 * Turns points, measures texts and boxes, intersects lines and tracks extents, all by value with
 * results going to reference outputs. The turning functions end in RotatePointByCosSin, so one
 * formula serves ellipse points, box corners and guide points alike. Both intersection functions
 * share IntersectLines and differ in tolerance only. Nothing is kept between calls except the
 * ExtentBox its caller holds, which has to be started before it is grown.
 */
#include "common/geometry.h"

#include <cmath>

#include "common/mathfn.h"
#include "common/numtext.h"

namespace {

// Degrees to radians, dividing first: deg / 180 * pi. The rounding differs
// in the last bit from deg * pi / 180 (registration's conversion), and the
// digits written from the result depend on it, so neither order may change.
double DegOver180TimesPi(double deg) {
  return deg / 180.0 * kPi;
}

// Offset of a reference point from the lower-left corner of a w x h box.
void ReferenceOffset(int kind, double w, double h, double& dx, double& dy) {
  switch (kind) {
    case 1:
      dx = w / 2;
      dy = 0.0;
      break;
    case 2:
      dx = w;
      dy = 0.0;
      break;
    case 3:
      dx = 0.0;
      dy = h / 2;
      break;
    case 4:
      dx = w / 2;
      dy = h / 2;
      break;
    case 5:
      dx = w;
      dy = h / 2;
      break;
    case 6:
      dx = 0.0;
      dy = h;
      break;
    case 7:
      dx = w / 2;
      dy = h;
      break;
    case 8:
      dx = w;
      dy = h;
      break;
    default:
      dx = 0.0;
      dy = 0.0;
      break;
  }
}

// A difference counts as zero when it vanishes on the grid of eps, rounding
// half up: -1.5 eps < d < 0.5 eps. The test is deliberately one-sided.
bool CountsAsZero(double d, double eps) {
  return std::trunc(d / eps + 0.5) * eps == 0.0;
}

// The ends may come in either order. The range is widened by eps on both sides, so a crossing that
// rounding pushed just past an end still counts as on the segment.
bool WithinRange(double p, double a, double b, double eps) {
  double lo = a < b ? a : b;
  double hi = a < b ? b : a;
  return lo - eps <= p && p <= hi + eps;
}

// Works with slopes and intercepts, so a vertical line, whose slope would divide by almost zero,
// takes its own branch. For (0,0)-(2,2) and (0,2)-(2,0) the slopes are 1 and -1 and the intercepts
// 0 and 2, so x = 2 / 2 = 1, y = 1 and the result is 1.
int IntersectLines(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                   double y4, double eps, double& px, double& py) {
  // The order of a segment's ends matters here: with eps 1e-8 a difference of -1.2e-8 counts as
  // vertical, but +1.2e-8 does not.
  const bool aVertical = CountsAsZero(x1 - x2, eps);
  const bool bVertical = CountsAsZero(x3 - x4, eps);
  double x = 0.0;
  double y = 0.0;
  if (aVertical && bVertical) return 0;
  if (aVertical) {
    double mB = (y4 - y3) / (x4 - x3);
    x = x1;
    y = (x1 - x3) * mB + y3;
  } else if (bVertical) {
    double mA = (y2 - y1) / (x2 - x1);
    x = x3;
    y = (x3 - x1) * mA + y1;
  } else {
    double mA = (y2 - y1) / (x2 - x1);
    double mB = (y4 - y3) / (x4 - x3);
    double bA = y1 - mA * x1;
    double bB = y3 - mB * x3;
    // Slopes are compared, not angles. Two segments on the same line also end here, even when they
    // overlap.
    if (CountsAsZero(mA - mB, eps)) return 0;
    x = (bB - bA) / (mA - mB);
    y = mA * x + bA;
  }
  px = x;
  py = y;
  // The crossing already lies on both lines, so testing it against each segment's bounding box is
  // enough.
  const bool onA = WithinRange(x, x1, x2, eps) && WithinRange(y, y1, y2, eps);
  const bool onB = WithinRange(x, x3, x4, eps) && WithinRange(y, y3, y4, eps);
  return onA && onB ? 1 : 2;
}

void LimitExtent(ExtentBox& box) {
  if (box.min_x < -1e8) box.min_x = -1e8;
  if (box.min_y < -1e8) box.min_y = -1e8;
  if (box.max_x > 1e8) box.max_x = 1e8;
  if (box.max_y > 1e8) box.max_y = 1e8;
}

}  // namespace

void SwapDoubles(double& a, double& b) {
  double t = a;
  a = b;
  b = t;
}

double RoundFine(double x) {
  // Rounding the magnitude and restoring the sign afterwards keeps the result symmetric: 2.5 grid
  // steps become 3, and -2.5 become -3.
  double r = std::trunc(std::fabs(x) / 1e-10 + 0.5) * 1e-10;
  return x >= 0 ? r : -r;
}

double PointDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
}

double VectorAngle(double dx, double dy) {
  if (std::fabs(dx) < 1e-10 && std::fabs(dy) < 1e-10) return 0.0;
  double a = Atan2(dy, dx);
  if (a < 0) return a + 2 * kPi;
  return a;
}

double VectorAngleDeg(double dx, double dy) {
  // Multiplies before dividing, unlike DegOver180TimesPi. A direction a hair below the positive x
  // axis can round to 360, which is not folded back to 0 here.
  return RoundFine(VectorAngle(dx, dy) * 180.0 / kPi);
}

double NormalizeDeg(double angle) {
  // Reduces the magnitude first and applies the sign later: -370 becomes 370, 10, -10 and finally
  // 350.
  double t = std::fabs(angle);
  if (t >= 360) t = t - std::trunc(t / 360) * 360;
  // Snapping must come before the sign is applied, or -5e-11 would end up just under 360 instead
  // of at 0.
  if (std::fabs(t) <= 1e-10) t = 0.0;
  if (std::fabs(t - 360) <= 1e-10) t = 0.0;
  if (angle < 0) t = -t;
  if (t < 0) t = t + 360;
  if (t >= 360) t = t - 360;
  return t;
}

void RotatePoint(double x, double y, double cx, double cy, double theta, double& xo, double& yo) {
  RotatePointByCosSin(x, y, cx, cy, Cos(theta), Sin(theta), xo, yo);
}

void RotatePointByCosSin(double x, double y, double cx, double cy, double c, double s, double& xo,
                         double& yo) {
  // With c = 0 and s = 1 the point (1, 0) turns about the origin to (0, 1).
  const double nx = cx + c * (x - cx) - s * (y - cy);
  const double ny = cy + s * (x - cx) + c * (y - cy);
  xo = nx;
  yo = ny;
}

void RotatePointDeg(double x, double y, double cx, double cy, double theta, double& xo,
                    double& yo) {
  RotatePoint(x, y, cx, cy, DegOver180TimesPi(theta), xo, yo);
}

void EllipsePoint(double cx, double cy, double r, double ratio, double tilt, double t, double& xo,
                  double& yo) {
  double rx = 0.0;
  double ry = 0.0;
  // The parameter t is not the direction seen from the centre: with r = 10, ratio = 0.5 and t =
  // pi/4 the untilted point is about (7.07, 3.54), at 26.6 degrees. The centre is added only after
  // the tilt.
  RotatePoint(r * Cos(t), r * ratio * Sin(t), 0.0, 0.0, tilt, rx, ry);
  xo = rx + cx;
  yo = ry + cy;
}

void EllipsePointDeg(double cx, double cy, double r, double ratio, double tilt, double t,
                     double& xo, double& yo) {
  EllipsePoint(cx, cy, r, ratio, DegOver180TimesPi(tilt), DegOver180TimesPi(t), xo, yo);
}

bool NearlyEqual(double a, double b) {
  return std::fabs(b - a) <= 1e-8;
}

bool SamePoint(double x1, double y1, double x2, double y2) {
  // Each coordinate is tested by itself, so points 0.9e-8 apart in both x and y are the same
  // although their distance is about 1.27e-8.
  return std::fabs(x2 - x1) <= 1e-8 && std::fabs(y2 - y1) <= 1e-8;
}

void BoxOrigin(int kind, double x, double y, double w, double h, double angle, double& ox,
               double& oy) {
  double dx = 0.0;
  double dy = 0.0;
  ReferenceOffset(kind, w, h, dx, dy);
  // Takes the corner of the unturned box and turns it about the reference point. For kind 4 at (0,
  // 0), w = 10, h = 4 and 90 degrees, (-5, -2) goes to (2, -5).
  RotatePointDeg(x - dx, y - dy, x, y, angle, ox, oy);
}

void MoveBoxReference(int fromKind, int toKind, double x, double y, double w, double h,
                      double angle, double& xo, double& yo) {
  // Returning early hands back the exact input, free of the rounding that the way through the
  // corner would add.
  if (fromKind == toKind) {
    xo = x;
    yo = y;
    return;
  }
  double ox = 0.0;
  double oy = 0.0;
  BoxOrigin(fromKind, x, y, w, h, angle, ox, oy);
  double dx = 0.0;
  double dy = 0.0;
  ReferenceOffset(toKind, w, h, dx, dy);
  double rx = 0.0;
  double ry = 0.0;
  // The offset is a vector from the corner, so it turns about the origin. Going on from the
  // example in BoxOrigin to kind 8, (10, 4) becomes (-4, 10), and the corner (2, -5) plus that
  // gives (-2, 5).
  RotatePointDeg(dx, dy, 0.0, 0.0, angle, rx, ry);
  xo = ox + rx;
  yo = oy + ry;
}

int SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double& px, double& py) {
  // The one tolerance also decides parallelism: slopes 1e-9 apart are parallel here but cross in
  // SegmentIntersectionFine.
  return IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, 1e-8, px, py);
}

double TextWidthMixed(std::string_view text, double char_width, double spacing) {
  double width = 0.0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // Spacing follows the character before the gap and is left out after the last one. With width
    // 10 and spacing 2, a double-byte character and then a half-width one give 10 + 2 + 5 = 17. A
    // lead byte ending the text counts as a whole character, and the loop stops without reading
    // past it.
    if (IsLeadByte(c)) {
      width = width + char_width;
      i += 2;
      if (i < n) width = width + spacing;
    } else {
      // Control bytes have no width but still add half the spacing when more text follows.
      if (c >= 0x20) width = width + char_width / 2;
      i += 1;
      if (i < n) width = width + spacing / 2;
    }
  }
  return width;
}

double TextWidthUniform(std::string_view text, double char_width, double spacing) {
  const double n = CharCount(text);
  return n * char_width + (n - 1) * spacing;
}

double RotatedX(double x, double y, double cx, double cy, double theta) {
  double xo = 0.0;
  double yo = 0.0;
  RotatePoint(x, y, cx, cy, theta, xo, yo);
  return xo;
}

double RotatedY(double x, double y, double cx, double cy, double theta) {
  double xo = 0.0;
  double yo = 0.0;
  RotatePoint(x, y, cx, cy, theta, xo, yo);
  return yo;
}

bool SamePointFine(double x1, double y1, double x2, double y2) {
  return std::fabs(x2 - x1) <= 1e-14 && std::fabs(y2 - y1) <= 1e-14;
}

int SegmentIntersectionFine(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double& px, double& py) {
  return IntersectLines(x1, y1, x2, y2, x3, y3, x4, y4, 1e-12, px, py);
}

void ExtentStart(ExtentBox& box, double x, double y, double divisor) {
  // Sets the box to this single point. A default ExtentBox holds zeros, so growing it without this
  // call would take the origin into the extent.
  box.min_x = box.max_x = x / divisor;
  box.min_y = box.max_y = y / divisor;
  LimitExtent(box);
}

void ExtentAdd(ExtentBox& box, double x, double y, double divisor) {
  const double px = x / divisor;
  const double py = y / divisor;
  if (px < box.min_x) box.min_x = px;
  if (py < box.min_y) box.min_y = py;
  if (px > box.max_x) box.max_x = px;
  if (py > box.max_y) box.max_y = py;
  LimitExtent(box);
}

void ExtentAddTransformed(ExtentBox& box, double x, double y, double tx, double ty, double a,
                          double b, double c, double d, double divisor) {
  // The translation is divided along with the point: tx = 50 with divisor 10 shifts the result by
  // 5.
  ExtentAdd(box, a * x + b * y + tx, c * x + d * y + ty, divisor);
}

void ArcGuidePoints(double cx, double cy, double r, double ratio, double start, double sweep,
                    double tilt, double& startX, double& startY, double& endX, double& endY,
                    double& guideX, double& guideY) {
  const double e = start + sweep;
  EllipsePoint(cx, cy, r, ratio, tilt, start, startX, startY);
  EllipsePoint(cx, cy, r, ratio, tilt, e, endX, endY);
  // Tangents at both ends in the ellipse's own frame.
  const double sx = r * Cos(start);
  const double sy = r * ratio * Sin(start);
  const double qx = r * Cos(e);
  const double qy = r * ratio * Sin(e);
  // A quarter turn added to the parameter gives the derivative of the ellipse point, hence the
  // tangent. The end's tangent is taken backwards, towards the arc.
  const double sdx = r * Cos(start + kPi / 2);
  const double sdy = r * ratio * Sin(start + kPi / 2);
  const double qdx = r * Cos(e - kPi / 2);
  const double qdy = r * ratio * Sin(e - kPi / 2);
  double gx = 0.0;
  double gy = 0.0;
  // Only 0 needs the fallback; 2 is a valid guide point too, since a circular arc of 120 degrees
  // has its tangents meet 1.73 r away, beyond these segments of length r. For a quarter circle
  // with r = 10 from angle 0 they meet at (10, 10).
  if (SegmentIntersectionFine(sx, sy, sx + sdx, sy + sdy, qx, qy, qx + qdx, qy + qdy, gx, gy) ==
      0) {
    gx = 0.0;  // parallel tangents (half ellipse): the centre guides
    gy = 0.0;
  }
  double rx = 0.0;
  double ry = 0.0;
  RotatePoint(gx, gy, 0.0, 0.0, tilt, rx, ry);
  guideX = cx + rx;
  guideY = cy + ry;
}
