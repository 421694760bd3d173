#include "rowtool/layout/path_ellipse.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "rowtool/layout/ellipse_length.h"

namespace {

// The length of (x, y), by sqrt rather than the C library's hypot, whose
// last bits differ between platforms.
double Length(double x, double y) {
  return std::sqrt(x * x + y * y);
}

double SemiAxisB(const PathPiece& piece) {
  return piece.radius * piece.ratio;
}

double Speed(const PathPiece& piece, double t) {
  return EllipseSpeed(piece.radius, piece.ratio, t);
}

// The length of the ellipse between parameters t0 and t1 (t1 >= t0).
double LengthBetween(const PathPiece& piece, double t0, double t1) {
  return EllipseLengthBetween(piece.radius, piece.ratio, t0, t1);
}

double TableStep(const PathPiece& piece) {
  return piece.sweep / static_cast<double>(piece.lengths->size() - 1);
}

double TurnAngle(double angle) {
  double a = std::fmod(angle, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a >= 2 * kPi ? 0.0 : a;
}

// Distance from p to the line through a and b.
double DistanceToLine(RowPoint p, RowPoint a, RowPoint b) {
  const double len = Length(b.x - a.x, b.y - a.y);
  if (!(len > 0)) return Length(p.x - a.x, p.y - a.y);
  return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / len;
}

struct OffsetCurve {
  const PathPiece& piece;
  double offset;
  double tolerance;

  RowPoint At(double t) const {
    const RowPoint p = EllipsePointAt(piece, t);
    const double dir = EllipseDirectionAt(piece, t);
    return {p.x - offset * Sin(dir), p.y + offset * Cos(dir)};
  }

  // Splits [t0, t1] until each line is within the tolerance of the curve at
  // its middle and spans at most pi / 16 of the parameter (so no turn of the
  // curve hides between the points tested), or the depth is reached.
  void Subdivide(double t0, RowPoint q0, double t1, RowPoint q1, int depth,
                 std::vector<RowPoint>& out) const {
    const double tm = (t0 + t1) / 2;
    const RowPoint qm = At(tm);
    const bool wide = std::fabs(t1 - t0) > kPi / 16;
    if (depth > 0 && (wide || DistanceToLine(qm, q0, q1) > tolerance)) {
      Subdivide(t0, q0, tm, qm, depth - 1, out);
      Subdivide(tm, qm, t1, q1, depth - 1, out);
      return;
    }
    out.push_back(q1);
  }
};

}  // namespace

PathPiece EllipsePiece(RowPoint centre, double radius, double ratio, double tilt, double start,
                       double sweep) {
  PathPiece piece;
  piece.is_ellipse = true;
  piece.centre = centre;
  piece.radius = radius;
  piece.ratio = ratio;
  piece.tilt = tilt;
  piece.start_angle = start;
  piece.sweep = sweep;
  const int steps =
      static_cast<int>(std::clamp(std::ceil(kEllipseTableSteps * std::fabs(sweep) / (2 * kPi)), 1.0,
                                  static_cast<double>(kEllipseTableSteps)));
  auto lengths = std::make_shared<std::vector<double>>();
  lengths->reserve(static_cast<std::size_t>(steps) + 1);
  lengths->push_back(0.0);
  const double step = sweep / steps;
  for (int i = 0; i < steps; ++i) {
    // The speed is the same whichever way the parameter runs.
    const double a = start + i * step;
    const double b = start + (i + 1) * step;
    lengths->push_back(lengths->back() + LengthBetween(piece, std::min(a, b), std::max(a, b)));
  }
  piece.lengths = std::move(lengths);
  piece.length = piece.lengths->back();
  piece.start = EllipsePointAt(piece, start);
  piece.end = EllipsePointAt(piece, start + sweep);
  return piece;
}

RowPoint EllipsePointAt(const PathPiece& piece, double t) {
  double x = 0.0;
  double y = 0.0;
  EllipsePoint(piece.centre.x, piece.centre.y, piece.radius, piece.ratio, piece.tilt, t, x, y);
  return {x, y};
}

double EllipseParameterAt(const PathPiece& piece, double along) {
  const std::vector<double>& lengths = *piece.lengths;
  const double s = std::clamp(along, 0.0, piece.length);
  const auto it = std::upper_bound(lengths.begin(), lengths.end(), s);
  const std::size_t i =
      std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - lengths.begin() - 1, 0)),
               lengths.size() - 2);
  const double step = TableStep(piece);
  const double t_i = piece.start_angle + static_cast<double>(i) * step;
  const double target = s - lengths[i];
  const double sign = piece.sweep < 0 ? -1.0 : 1.0;
  // Newton's method on the length from t_i, started from the straight-line
  // share of the step and kept inside it.
  const double share = lengths[i + 1] > lengths[i] ? target / (lengths[i + 1] - lengths[i]) : 0.0;
  double u = std::clamp(share, 0.0, 1.0) * std::fabs(step);  // parameter from t_i
  for (int iteration = 0; iteration < 20; ++iteration) {
    const double t = t_i + sign * u;
    const double error = LengthBetween(piece, std::min(t_i, t), std::max(t_i, t)) - target;
    const double speed = Speed(piece, t);
    if (std::fabs(error) <= kEllipseLengthTolerance * std::max(piece.length, 1e-300) ||
        !(speed > 0)) {
      break;
    }
    u = std::clamp(u - error / speed, 0.0, std::fabs(step));
  }
  return t_i + sign * u;
}

double EllipseDirectionAt(const PathPiece& piece, double t) {
  const double sign = piece.sweep < 0 ? -1.0 : 1.0;
  const double dx = -piece.radius * Sin(t) * sign;
  const double dy = SemiAxisB(piece) * Cos(t) * sign;
  return TurnAngle(Atan2(dy, dx) + piece.tilt);
}

std::vector<RowPoint> EllipseOffsetPoints(const PathPiece& piece, double t0, double t1,
                                          double offset) {
  const double size = piece.radius * std::max(1.0, piece.ratio);
  const OffsetCurve curve{piece, offset,
                          std::min(kEllipseChordError, kEllipseChordErrorShare * size)};
  const double p0 = EllipseParameterAt(piece, t0);
  const double p1 = EllipseParameterAt(piece, t1);
  std::vector<RowPoint> points{curve.At(p0)};
  // 2^12 = kMaxEllipseOffsetLines lines at most.
  curve.Subdivide(p0, points.front(), p1, curve.At(p1), 12, points);
  return points;
}
