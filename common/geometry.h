// Plane geometry of a Jw_cad drawing (module MyFunc, and the converter's
// measuring helpers).
//
// Pure functions, no state, no errors. Coordinates are millimetres; angles are
// radians unless the name ends in Deg. Results go to output references in the
// argument order that the callers are written against. Every formula is
// evaluated with the same operations in the same order as documented beside
// it, because callers compare results (and the texts made from them) byte for
// byte.
#pragma once

#include <cstdint>
#include <numbers>
#include <string_view>

// pi as the nearest double, the one value every angle conversion of the
// programs uses. The order of operations around it is part of each result
// (deg / 180 * kPi and deg * kPi / 180 differ in the last bit), so every
// conversion keeps its own formula, named by it where it is a function.
inline constexpr double kPi = std::numbers::pi;

// ---- General set (figure-row tool) -----------------------------------------

void SwapDoubles(double& a, double& b);

// Rounds half away from zero to a grid of 1e-10.
double RoundFine(double x);

double PointDistance(double x1, double y1, double x2, double y2);

// Direction of (dx, dy) in [0, 2*pi); 0 for a vector shorter than 1e-10 in
// both coordinates.
double VectorAngle(double dx, double dy);
// VectorAngle in degrees on the RoundFine grid, so in [0, 360].
double VectorAngleDeg(double dx, double dy);
// Degrees into [0, 360), snapping values within 1e-10 of 0 or 360 to 0.
double NormalizeDeg(double angle);

// Turns (x, y) about (cx, cy) counter-clockwise by theta.
void RotatePoint(double x, double y, double cx, double cy, double theta, double& xo, double& yo);
// The same turn given Cos(theta) and Sin(theta): many points turned by one
// angle take its sine and cosine once, with bit-identical results.
void RotatePointByCosSin(double x, double y, double cx, double cy, double cos_theta,
                         double sin_theta, double& xo, double& yo);
void RotatePointDeg(double x, double y, double cx, double cy, double theta, double& xo, double& yo);

// Point of parameter t on the ellipse of centre (cx, cy), semi-axis r along its
// own x axis, other semi-axis r * ratio, own x axis turned by tilt.
void EllipsePoint(double cx, double cy, double r, double ratio, double tilt, double t, double& xo,
                  double& yo);
void EllipsePointDeg(double cx, double cy, double r, double ratio, double tilt, double t,
                     double& xo, double& yo);

// |a - b| <= 1e-8, the bound included (the exchange writer's
// DiffersByLessThanTolerance leaves it out; values at exactly 1e-8 apart
// are rare but are treated differently by the two).
bool NearlyEqual(double a, double b);
bool SamePoint(double x1, double y1, double x2, double y2);

// Reference kinds 0..8 name the nine reference points of a w x h box (0 lower
// left, 1 lower centre, 2 lower right, 3 middle left, 4 centre, 5 middle
// right, 6 upper left, 7 upper centre, 8 upper right); any other value acts
// as 0.
//
// Lower-left corner of the box whose reference point of `kind` is (x, y),
// the box turned by angle (degrees) about that point.
void BoxOrigin(int kind, double x, double y, double w, double h, double angle, double& ox,
               double& oy);
// The reference point of toKind of the same box. Equal kinds give (x, y).
void MoveBoxReference(int fromKind, int toKind, double x, double y, double w, double h,
                      double angle, double& xo, double& yo);

// Intersection of the lines through segment A (x1, y1)-(x2, y2) and segment B
// (x3, y3)-(x4, y4), tolerance 1e-8. Returns 0 when the lines are parallel
// (px, py untouched), 1 when the crossing lies on both segments, 2 when it
// lies outside one of them (px, py hold the crossing of the lines).
int SegmentIntersection(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                        double y4, double& px, double& py);

// Length of a Shift-JIS text: half-width characters count char_width / 2 and
// half the spacing, double-byte characters char_width and the whole spacing.
double TextWidthMixed(std::string_view text, double char_width, double spacing);
// Every character counts char_width: n * char_width + (n - 1) * spacing.
double TextWidthUniform(std::string_view text, double char_width, double spacing);

// Key code 1 ("cv") writes a vertical text: its characters stand one after
// the other along the text, each taking a whole character height, and the
// text is as thick as its character width.
inline constexpr std::int32_t kVerticalTextKeyCode = 1;
constexpr bool IsVerticalTextKey(std::int32_t key_code) {
  return key_code == kVerticalTextKeyCode;
}

// ---- Converter set ----------------------------------------------------------

// The x and y of RotatePoint, one each.
double RotatedX(double x, double y, double cx, double cy, double theta);
double RotatedY(double x, double y, double cx, double cy, double theta);

// Equality of points within 1e-14.
bool SamePointFine(double x1, double y1, double x2, double y2);
// SegmentIntersection with tolerance 1e-12.
int SegmentIntersectionFine(double x1, double y1, double x2, double y2, double x3, double y3,
                            double x4, double y4, double& px, double& py);

// Extent box of a figure, held by the caller and updated in place.
struct ExtentBox {
  double min_x = 0.0;
  double min_y = 0.0;
  double max_x = 0.0;
  double max_y = 0.0;
};

// Extent operations divide the point by divisor (never 0) and then limit the
// box: min_x/min_y are raised to -1e8, max_x/max_y lowered to 1e8, nothing else.
void ExtentStart(ExtentBox& box, double x, double y, double divisor);
void ExtentAdd(ExtentBox& box, double x, double y, double divisor);
// Grows the box by (a*x + b*y + tx, c*x + d*y + ty).
void ExtentAddTransformed(ExtentBox& box, double x, double y, double tx, double ty, double a,
                          double b, double c, double d, double divisor);

// Start point, end point and the guide point (where the tangents at both ends
// meet; the centre when they are parallel) of the arc of the ellipse
// (cx, cy, r, ratio, tilt) from start over sweep, all radians.
void ArcGuidePoints(double cx, double cy, double r, double ratio, double start, double sweep,
                    double tilt, double& startX, double& startY, double& endX, double& endY,
                    double& guideX, double& guideY);
