#include "common/elliptic_integrals.h"

#include <algorithm>
#include <cmath>

namespace {

// The steps stop when the arguments lie within a share r^(1/6) of their
// mean, r = 1e-16 (Carlson's bound on the truncated series' error): the
// largest distance from the mean, times the factor below, falls under the
// mean. The bound on the steps only guards against arguments outside the
// domain (NaN among them).
constexpr double kRfSpread = 386.0;  // (3 r)^(-1/6)
constexpr double kRdSpread = 585.0;  // (r / 4)^(-1/6)
constexpr int kMostSteps = 80;

double LargestDistance(double mean, double x, double y, double z) {
  return std::max({std::fabs(mean - x), std::fabs(mean - y), std::fabs(mean - z)});
}

}  // namespace

double CarlsonRF(double x, double y, double z) {
  const double mean0 = (x + y + z) / 3;
  const double spread = kRfSpread * LargestDistance(mean0, x, y, z);
  const double x0 = x;
  const double y0 = y;
  double mean = mean0;
  double scale = 1.0;  // 4^-n after n steps
  for (int n = 0; n < kMostSteps && scale * spread >= mean; ++n) {
    const double sx = std::sqrt(x);
    const double sy = std::sqrt(y);
    const double sz = std::sqrt(z);
    const double lambda = sx * sy + sy * sz + sz * sx;
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    mean = (mean + lambda) / 4;
    scale /= 4;
  }
  // The arguments' distances from their mean, as shares of it, from the
  // first ones: a step shrinks every distance by exactly four.
  const double dx = (mean0 - x0) * scale / mean;
  const double dy = (mean0 - y0) * scale / mean;
  const double dz = -dx - dy;
  const double e2 = dx * dy - dz * dz;
  const double e3 = dx * dy * dz;
  return (1 - e2 / 10 + e3 / 14 + e2 * e2 / 24 - 3 * e2 * e3 / 44) / std::sqrt(mean);
}

double CarlsonRD(double x, double y, double z) {
  const double mean0 = (x + y + 3 * z) / 5;
  const double spread = kRdSpread * LargestDistance(mean0, x, y, z);
  const double x0 = x;
  const double y0 = y;
  double mean = mean0;
  double scale = 1.0;
  double sum = 0.0;
  for (int n = 0; n < kMostSteps && scale * spread >= mean; ++n) {
    const double sx = std::sqrt(x);
    const double sy = std::sqrt(y);
    const double sz = std::sqrt(z);
    const double lambda = sx * sy + sy * sz + sz * sx;
    sum += scale / (sz * (z + lambda));
    x = (x + lambda) / 4;
    y = (y + lambda) / 4;
    z = (z + lambda) / 4;
    mean = (mean + lambda) / 4;
    scale /= 4;
  }
  const double dx = (mean0 - x0) * scale / mean;
  const double dy = (mean0 - y0) * scale / mean;
  const double dz = -(dx + dy) / 3;
  const double xy = dx * dy;
  const double e2 = xy - 6 * dz * dz;
  const double e3 = (3 * xy - 8 * dz * dz) * dz;
  const double e4 = 3 * (xy - dz * dz) * dz * dz;
  const double e5 = xy * dz * dz * dz;
  const double series =
      1 - 3 * e2 / 14 + e3 / 6 + 9 * e2 * e2 / 88 - 3 * e4 / 22 - 9 * e2 * e3 / 52 + 3 * e5 / 26;
  return scale / (mean * std::sqrt(mean)) * series + 3 * sum;
}
