#include "rowtool/layout/ellipse_length.h"

#include <algorithm>
#include <cmath>

#include "common/elliptic_integrals.h"
#include "common/geometry.h"
#include "common/mathfn.h"

namespace {

std::uint64_t evaluations = 0;

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[5] = {-0.906179845938663992797627, -0.538469310105683091036314, 0.0,
                              0.538469310105683091036314, 0.906179845938663992797627};
constexpr double kWeights[5] = {0.236926885056189087514264, 0.478628670499366468041292,
                                0.568888888888888888888889, 0.478628670499366468041292,
                                0.236926885056189087514264};

// The rule integrates the speed over [t0, t1] in sub_steps equal parts.
double GaussLegendre(double radius, double ratio, double t0, double t1, int sub_steps) {
  const double h = (t1 - t0) / sub_steps;
  double sum = 0.0;
  for (int k = 0; k < sub_steps; ++k) {
    const double mid = t0 + (k + 0.5) * h;
    double part = 0.0;
    for (int i = 0; i < 5; ++i) {
      part += kWeights[i] * EllipseSpeed(radius, ratio, mid + kNodes[i] * h / 2);
    }
    sum += part * h / 2;
  }
  return sum;
}

// ---- Round ellipses: the rule on steps of the parameter ----

// The speed of an ellipse has its singularities off the real axis at the
// ends of the long axis, about short / long away: the nearer they come, the
// shorter the steps the rule needs. From this flatness on, one rule on each
// step of a piece's table (a 64th of a turn) is exact to about the last
// printed digit; flatter ellipses are measured by elliptic integrals.
constexpr double kRoundEnough = 0.3;
constexpr double kLongestRoundStep = 2 * kPi / 64 * (1 + 1e-9);

// A span of a step or less (all that the pieces' tables and searches ask
// for) is one rule, as the tables have always been measured; a longer one
// is cut into as many steps. Beyond half a turn the speed repeats itself:
// whole half turns are a half turn's length each, so that even an arc
// swept round a thousand times costs no more than half a turn.
double RoundLengthBetween(double radius, double ratio, double t0, double t1) {
  const auto by_steps = [&](double from, double to) {
    const double steps = std::ceil((to - from) / kLongestRoundStep);
    return GaussLegendre(radius, ratio, from, to, steps > 1 ? static_cast<int>(steps) : 1);
  };
  const double half_turns = std::floor((t1 - t0) / kPi);
  if (!(half_turns >= 1)) return by_steps(t0, t1);
  const double rest = std::clamp(t1 - t0 - half_turns * kPi, 0.0, kPi);
  return half_turns * by_steps(0.0, kPi) + by_steps(t1 - rest, t1);
}

// ---- Flat ellipses: elliptic integrals ----

// An ellipse measured from an end of its long axis: the long semi-axis, the
// short one's share of it (flatness) and the parameter of that end. With
// the parameter w from there, the speed is sqrt(q^2 sin^2 w + (q flat)^2
// cos^2 w) in both ellipses that lie (ratio below 1) and that stand.
struct FromLongAxis {
  double q = 0.0;
  double flat = 1.0;
  double end = 0.0;
};

// Flatter than this is measured as this flat: the lengths differ by far
// less than a double shows, and its square stays a normal number.
constexpr double kFlattest = 1e-100;

FromLongAxis MeasuredFromLongAxis(double radius, double ratio) {
  if (ratio <= 1) return {radius, std::max(ratio, kFlattest), 0.0};
  return {radius * ratio, std::max(1 / ratio, kFlattest), kPi / 2};
}

// The length from the end of the long axis to w, 0 <= w <= pi / 2: the
// integral of q sqrt(sin^2 + f^2 cos^2), f the flatness, which is
// q f E(w | 1 - 1 / f^2) in Legendre's terms (a parameter far below zero for
// a flat ellipse). In Carlson's form, the arguments scaled by f^2 so that
// none overflows:
//
//   q f^2 s (R_F(x, y, f^2) + (1 - f^2) s^2 / 3 R_D(x, y, f^2)),
//   s = sin w, c = cos w, x = f^2 c^2, y = x + s^2.
//
// Every term is positive, so the result holds its digits at any flatness and
// any w: there is no difference of two near values, as in the usual form
// with a modulus below 1 measured from the end of the short axis.
double FromEnd(const FromLongAxis& e, double w) {
  evaluations += 2;
  const double s = Sin(w);
  const double c = Cos(w);
  const double f2 = e.flat * e.flat;
  const double x = f2 * c * c;
  const double y = x + s * s;
  return e.q * f2 * s * (CarlsonRF(x, y, f2) + (1 - f2) * (s * s / 3) * CarlsonRD(x, y, f2));
}

// A span of w whose half-width is at most this share of its distance from
// the nearest singularity is taken by one rule: the rule is then exact to
// the last digits. Wider spans are a difference of two lengths from the end,
// which then differ enough that their difference holds its digits too.
constexpr double kRuleReach = 1.0 / 12;

// The length between parameters t0 <= t1 within one quarter of the
// ellipse, whose end of the long axis lies at `end`: before the span when
// `rising` (the speed rises away from it), after it otherwise.
double QuarterPart(double radius, double ratio, const FromLongAxis& e, double end, bool rising,
                   double t0, double t1) {
  double w0 = rising ? t0 - end : end - t1;
  double w1 = rising ? t1 - end : end - t0;
  w0 = std::clamp(w0, 0.0, kPi / 2);
  w1 = std::clamp(w1, w0, kPi / 2);
  const double half = (w1 - w0) / 2;
  const double mid = (w0 + w1) / 2;
  if (half <= kRuleReach * std::sqrt(mid * mid + e.flat * e.flat)) {
    return GaussLegendre(radius, ratio, t0, t1, 1);
  }
  return FromEnd(e, w1) - FromEnd(e, w0);
}

// The quarters run between the ends of the axes, at whole multiples of
// pi / 2 from the end of the long axis: over each the speed only rises or
// only falls. A span is cut at them; whole quarters inside it are a
// quarter's length each.
double FlatLengthBetween(double radius, double ratio, double t0, double t1) {
  const FromLongAxis e = MeasuredFromLongAxis(radius, ratio);
  const double quarter = kPi / 2;
  const double first = std::floor((t0 - e.end) / quarter);
  const double last = std::floor((t1 - e.end) / quarter);
  const auto part = [&](double q, double from, double to) {
    if (!(to > from)) return 0.0;
    const bool even = std::fmod(q, 2.0) == 0.0;
    const double start = e.end + q * quarter;
    return QuarterPart(radius, ratio, e, even ? start : start + quarter, even, from, to);
  };
  if (!(last > first)) return part(first, t0, t1);
  double length = part(first, t0, e.end + (first + 1) * quarter);
  if (last - first > 1) length += (last - first - 1) * FromEnd(e, quarter);
  return length + part(last, e.end + last * quarter, t1);
}

}  // namespace

// The length of (x, y) by sqrt, Sin and Cos in place of the C library's
// hypot, sin and cos, whose last bits differ between platforms: the rows
// along ellipses are the same bytes from k318 and k318.exe.
double EllipseSpeed(double radius, double ratio, double t) {
  ++evaluations;
  const double x = radius * Sin(t);
  const double y = radius * ratio * Cos(t);
  return std::sqrt(x * x + y * y);
}

double EllipseLengthBetween(double radius, double ratio, double t0, double t1) {
  if (std::min(ratio, 1.0 / ratio) >= kRoundEnough) {
    return RoundLengthBetween(radius, ratio, t0, t1);
  }
  return FlatLengthBetween(radius, ratio, t0, t1);
}

std::uint64_t EllipseLengthEvaluations() {
  return evaluations;
}
