// Carlson's elliptic integrals: the values of Carlson's own table, and the
// complete integrals of the first and second kind against the arithmetic-
// geometric mean, over moduli from a circle's to a line's.
#include "common/elliptic_integrals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(EllipticIntegrals, CarlsonsTableValues) {
  struct Case {
    double x, y, z;
    double rf, rd;  // 0 where the table gives none
  };
  // B. C. Carlson, Numerical Algorithms 10 (1995), table of test values.
  const Case cases[] = {
      {1, 2, 0, 1.3110287771461, 0},
      {2, 3, 4, 0.58408284167715, 0.16510527294261},
      {0, 2, 1, 0, 1.7972103521034},
  };
  for (const Case& c : cases) {
    if (c.rf != 0) {
      EXPECT_NEAR(CarlsonRF(c.x, c.y, c.z), c.rf, 1e-13);
    }
    if (c.rd != 0) {
      EXPECT_NEAR(CarlsonRD(c.x, c.y, c.z), c.rd, 1e-13);
    }
  }
  // Symmetric in all three arguments (R_F) and in the first two (R_D).
  EXPECT_DOUBLE_EQ(CarlsonRF(0, 1, 2), CarlsonRF(2, 0, 1));
  EXPECT_DOUBLE_EQ(CarlsonRD(3, 2, 4), CarlsonRD(2, 3, 4));
  // Homogeneous: R_F(l x, l y, l z) = R_F(x, y, z) / sqrt(l), R_D by l^(3/2).
  EXPECT_NEAR(CarlsonRF(2e100, 3e100, 4e100) * 1e50, 0.58408284167715, 1e-13);
  EXPECT_NEAR(CarlsonRD(2e-100, 3e-100, 4e-100) * 1e-150, 0.16510527294261, 1e-13);
}

// K(m) = R_F(0, 1 - m, 1) and, in a form of positive terms only that holds
// its digits as m nears 1 (a quarter of a very flat ellipse),
// E(m) = (1 - m) (R_F(0, 1, 1 - m) + m / 3 R_D(0, 1, 1 - m)), against
// K = pi / (2 AGM(1, sqrt(1 - m))) and Legendre's sum for E, in long double.
TEST(EllipticIntegrals, CompleteIntegralsAgreeWithTheArithmeticGeometricMean) {
  for (const double complement : {1.0, 0.5, 1e-2, 1e-6, 1e-12, 1e-30, 1e-100, 1e-200}) {
    SCOPED_TRACE("1 - m = " + std::to_string(complement));
    const long double m = 1.0L - complement;
    long double a = 1.0L;
    long double g = std::sqrt(static_cast<long double>(complement));
    long double c2 = m;  // c_n^2, c_0^2 = m
    long double sum = c2 / 2;
    long double power = 0.5L;
    while (std::fabs(a - g) > 1e-19L * a) {
      const long double next_a = (a + g) / 2;
      const long double c = (a - g) / 2;
      g = std::sqrt(a * g);
      a = next_a;
      power *= 2;
      sum += power * c * c;
    }
    const long double pi = 3.141592653589793238462643383279502884L;
    const long double k = pi / (2 * a);
    const long double e = k * (1 - sum);
    EXPECT_NEAR(CarlsonRF(0, complement, 1), static_cast<double>(k),
                4e-16 * static_cast<double>(k));
    const double e_carlson = complement * (CarlsonRF(0, 1, complement) +
                                           (1 - complement) / 3 * CarlsonRD(0, 1, complement));
    EXPECT_NEAR(e_carlson, static_cast<double>(e), 4e-16 * static_cast<double>(e));
  }
}

}  // namespace
