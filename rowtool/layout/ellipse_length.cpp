#include "rowtool/layout/ellipse_length.h"

#include <algorithm>
#include <cmath>

#include "common/mathfn.h"

namespace {

std::uint64_t evaluations = 0;

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kNodes[5] = {-0.906179845938663992797627, -0.538469310105683091036314, 0.0,
                              0.538469310105683091036314, 0.906179845938663992797627};
constexpr double kWeights[5] = {0.236926885056189087514264, 0.478628670499366468041292,
                                0.568888888888888888888889, 0.478628670499366468041292,
                                0.236926885056189087514264};

// Sub-steps of the integration between two parameters: a flat ellipse turns
// sharply at the ends of its long axis, within about b / a of the
// parameter, and those few sub-steps keep the error of the rule small there.
int SubSteps(double ratio) {
  const double flat = std::min(ratio, 1.0 / ratio);
  return static_cast<int>(std::clamp(std::ceil(0.25 / flat), 1.0, 256.0));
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
  const int sub_steps = SubSteps(ratio);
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

std::uint64_t EllipseLengthEvaluations() {
  return evaluations;
}
