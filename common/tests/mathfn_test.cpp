// Sin, Cos, Atan and Atan2 must give the same bits in the native and the
// Windows build. The exact tables below (literal doubles, correctly rounded)
// are what proves the Windows build, where there is no reference library to
// compare with; natively the C library serves as a second check.
#include "common/mathfn.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/mathfn_reference.h"

namespace {

#include "common/tests/mathfn_golden.inc"

constexpr double kPi = std::numbers::pi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same value and same sign of zero (EXPECT_EQ takes -0.0 == 0.0).
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

std::string Hex(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%a", d);
  return buf;
}

struct Case {
  const char* what;
  double got;
  double expected;
};

TEST(MathFn, KeyAnglesGiveTheCorrectlyRoundedValues) {
  const Case cases[] = {
      {"Cos(pi/2)", Cos(kPi / 2), 0x1.1a62633145c07p-54},  // 6.123233995736766e-17
      {"Cos(0 + pi/2)", Cos(0.0 + kPi / 2), 6.123233995736766e-17},
      {"Sin(pi)", Sin(kPi), 0x1.1a62633145c07p-53},  // 1.2246467991473532e-16
      {"Sin(2 pi)", Sin(2 * kPi), -0x1.1a62633145c07p-52},
      {"Cos(3 pi/2)", Cos(3 * kPi / 2), -0x1.a79394c9e8a0ap-53},
      {"Cos(pi)", Cos(kPi), -1.0},
      {"Sin(pi/2)", Sin(kPi / 2), 1.0},
      {"Sin(pi/6)", Sin(kPi / 6), 0x1.fffffffffffffp-2},  // 0.49999999999999994
      {"Cos(pi/3)", Cos(kPi / 3), 0x1.0000000000001p-1},  // 0.5000000000000001
      {"Sin(pi/4)", Sin(kPi / 4), 0x1.6a09e667f3bccp-1},
      {"Cos(pi/4)", Cos(kPi / 4), 0x1.6a09e667f3bcdp-1},
      {"Sin(30 deg)", Sin(30 / 180.0 * kPi), 0x1.fffffffffffffp-2},
      {"Cos(60 deg)", Cos(60 / 180.0 * kPi), 0x1.0000000000001p-1},
      {"Cos(90 deg)", Cos(90 / 180.0 * kPi), 0x1.1a62633145c07p-54},
      {"Sin(180 deg)", Sin(180 / 180.0 * kPi), 0x1.1a62633145c07p-53},
      {"Cos(270 deg)", Cos(270 / 180.0 * kPi), -0x1.a79394c9e8a0ap-53},
      {"Sin(1)", Sin(1.0), 0x1.aed548f090ceep-1},
      {"Atan2(0, -1)", Atan2(0.0, -1.0), 0x1.921fb54442d18p+1},
      {"Atan2(1, 0)", Atan2(1.0, 0.0), 0x1.921fb54442d18p+0},
      {"Atan2(1, 1)", Atan2(1.0, 1.0), 0x1.921fb54442d18p-1},
      {"Atan2(1, -1)", Atan2(1.0, -1.0), 0x1.2d97c7f3321d2p+1},
      {"Atan2(-1, -1)", Atan2(-1.0, -1.0), -0x1.2d97c7f3321d2p+1},
      {"Atan2(1, 2)", Atan2(1.0, 2.0), 0x1.dac670561bb4fp-2},
      {"Atan2(3, 4)", Atan2(3.0, 4.0), 0x1.4978fa3269ee1p-1},
      {"Atan(1)", Atan(1.0), 0x1.921fb54442d18p-1},
      {"Atan(-0.5)", Atan(-0.5), -0x1.dac670561bb4fp-2},
      {"Atan(1e10)", Atan(1e10), 0x1.921fb543d4de0p+0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(c.got, c.expected))
        << c.what << " gave " << Hex(c.got) << ", expected " << Hex(c.expected);
  }
}

TEST(MathFn, SpecialValuesFollowTheCLibrary) {
  const Case cases[] = {
      {"Sin(+0)", Sin(0.0), 0.0},
      {"Sin(-0)", Sin(-0.0), -0.0},
      {"Cos(-0)", Cos(-0.0), 1.0},
      {"Sin(tiny)", Sin(-0x1p-30), -0x1p-30},
      {"Sin(denormal)", Sin(0x1p-1074), 0x1p-1074},
      {"Cos(tiny)", Cos(0x1p-30), 1.0},
      {"Atan(-0)", Atan(-0.0), -0.0},
      {"Atan(+inf)", Atan(kInf), 0x1.921fb54442d18p+0},
      {"Atan(-inf)", Atan(-kInf), -0x1.921fb54442d18p+0},
      {"Atan2(+0, +0)", Atan2(0.0, 0.0), 0.0},
      {"Atan2(-0, +0)", Atan2(-0.0, 0.0), -0.0},
      {"Atan2(+0, -0)", Atan2(0.0, -0.0), kPi},
      {"Atan2(-0, -0)", Atan2(-0.0, -0.0), -kPi},
      {"Atan2(-0, -1)", Atan2(-0.0, -1.0), -kPi},
      {"Atan2(-0, 1)", Atan2(-0.0, 1.0), -0.0},
      {"Atan2(-1, -0)", Atan2(-1.0, -0.0), -kPi / 2},
      {"Atan2(inf, inf)", Atan2(kInf, kInf), kPi / 4},
      {"Atan2(inf, -inf)", Atan2(kInf, -kInf), 0x1.2d97c7f3321d2p+1},
      {"Atan2(-inf, 5)", Atan2(-kInf, 5.0), -kPi / 2},
      {"Atan2(5, -inf)", Atan2(5.0, -kInf), kPi},
      {"Atan2(-5, inf)", Atan2(-5.0, kInf), -0.0},
      {"Atan2(tiny, huge)", Atan2(1e-300, 1e300), 0.0},
      {"Atan2(denormal, 3)", Atan2(1e-310, 3.0), 1e-310 / 3.0},
      {"Atan2(huge, tiny)", Atan2(1e300, -1e-300), kPi / 2},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SameBits(c.got, c.expected))
        << c.what << " gave " << Hex(c.got) << ", expected " << Hex(c.expected);
  }
  for (double bad : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(Sin(bad))) << bad;
    EXPECT_TRUE(std::isnan(Cos(bad))) << bad;
  }
  EXPECT_TRUE(std::isnan(Atan(kNaN)));
  EXPECT_TRUE(std::isnan(Atan2(kNaN, 1.0)));
  EXPECT_TRUE(std::isnan(Atan2(1.0, kNaN)));
}

// Whole degrees, multiples of pi/2, pi/4 and pi/6 and their neighbours, plain
// ranges up to 1e300 and tiny angles, each against its correctly rounded value.
TEST(MathFn, SinAndCosMatchTheGoldenTableBitForBit) {
  int mismatches = 0;
  for (const auto& row : kGoldenSinCos) {
    const double s = Sin(row[0]);
    const double c = Cos(row[0]);
    if (!SameBits(s, row[1]) && ++mismatches <= 10) {
      ADD_FAILURE() << "Sin(" << Hex(row[0]) << ") = " << Hex(s) << ", expected " << Hex(row[1]);
    }
    if (!SameBits(c, row[2]) && ++mismatches <= 10) {
      ADD_FAILURE() << "Cos(" << Hex(row[0]) << ") = " << Hex(c) << ", expected " << Hex(row[2]);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << 2 * std::size(kGoldenSinCos) << " values";
}

TEST(MathFn, Atan2MatchesTheGoldenTableBitForBit) {
  int mismatches = 0;
  for (const auto& row : kGoldenAtan2) {
    const double a = Atan2(row[0], row[1]);
    if (!SameBits(a, row[2]) && ++mismatches <= 10) {
      ADD_FAILURE() << "Atan2(" << Hex(row[0]) << ", " << Hex(row[1]) << ") = " << Hex(a)
                    << ", expected " << Hex(row[2]);
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << std::size(kGoldenAtan2) << " values";
}

// A seeded generator whose sequence is the same on every platform.
struct SplitMix64 {
  std::uint64_t state;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // Uniform in [lo, hi).
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(Next() >> 11) * 0x1p-53);
  }
};

// Identities that hold exactly for a correctly rounded function: odd and even
// symmetry, the period of a quadrant turn on the reduced argument, atan2's
// mirror rules; and sin^2 + cos^2 within rounding of 1.
TEST(MathFn, SeededPropertiesHoldAcrossRanges) {
  SplitMix64 rng{318};
  for (int i = 0; i < 20000; ++i) {
    const double range = i % 3 == 0 ? 2 * kPi : (i % 3 == 1 ? 1e3 : 1e6);
    const double x = rng.Uniform(-range, range);
    const double s = Sin(x);
    const double c = Cos(x);
    ASSERT_TRUE(SameBits(Sin(-x), -s)) << Hex(x);
    ASSERT_TRUE(SameBits(Cos(-x), c)) << Hex(x);
    ASSERT_LE(std::fabs(s), 1.0) << Hex(x);
    ASSERT_LE(std::fabs(c), 1.0) << Hex(x);
    ASSERT_NEAR(s * s + c * c, 1.0, 4e-16) << Hex(x);

    const double y = rng.Uniform(-1e4, 1e4);
    const double a = Atan2(y, x);
    ASSERT_TRUE(SameBits(Atan2(-y, x), -a)) << Hex(y) << ", " << Hex(x);
    ASSERT_LE(std::fabs(a), kPi) << Hex(y) << ", " << Hex(x);
    // The point lies on the ray of its angle: the cross product vanishes.
    const double r = std::hypot(x, y);
    ASSERT_NEAR((Cos(a) * y - Sin(a) * x) / r, 0.0, 2e-15) << Hex(y) << ", " << Hex(x);
    if (x > 0) {
      ASSERT_TRUE(SameBits(Atan(y / x), Atan2(y / x, 1.0))) << Hex(y) << ", " << Hex(x);
    }
  }
}

// The fast path must give the reference's bits for every argument: ranges the
// programs meet, the points where the fast path changes table entry (j/256
// and the halfway points between, where r's rounding picks the entry) and
// their neighbours, near multiples of pi/2 and huge arguments.
TEST(MathFn, SinAndCosGiveTheReferenceBitsEverywhere) {
  SplitMix64 rng{4};
  auto neighbour = [&](double x, int spread) {
    const auto offset =
        static_cast<std::int64_t>(rng.Next() % static_cast<std::uint64_t>(2 * spread + 1)) - spread;
    return std::bit_cast<double>(std::bit_cast<std::int64_t>(x) + offset);
  };
  std::vector<double> arguments;
  for (int i = 0; i < 40000; ++i) {
    const double quadrantTurn =
        static_cast<double>(static_cast<int>(rng.Next() % 64) - 32) * kPi / 2;
    switch (i % 6) {
      case 0:
        arguments.push_back(rng.Uniform(-2 * kPi, 2 * kPi));
        break;
      case 1:  // a table point or a halfway point between two, one quadrant on
        arguments.push_back(
            neighbour(quadrantTurn + static_cast<double>(rng.Next() % 404) / 512 - 0.39453125, 3));
        break;
      case 2:
        arguments.push_back(neighbour(quadrantTurn, 1000));
        break;
      case 3:
        arguments.push_back(rng.Uniform(-1e6, 1e6));
        break;
      case 4:  // tiny to 1e300, both signs
        arguments.push_back(
            std::ldexp(rng.Uniform(-1, 1), static_cast<int>(rng.Next() % 1050) - 40));
        break;
      default:
        arguments.push_back(static_cast<double>(static_cast<int>(rng.Next() % 720001) - 360000) /
                            1000 / 180 * kPi);
        break;
    }
  }
  // Close calls: sines and cosines within 2^-73 of halfway between two
  // doubles (found with quad precision), which only the reference can round.
  for (double x :
       {-0x1.26718d7c40184p+3, -0x1.193d952a1c5a9p+3, 0x1.9e8f76b57cfb4p+1, 0x1.46aca3a8882ap+1,
        -0x1.4ff202cd5a604p+1, 0x1.1f8de7133e678p+3, -0x1.378b3cfc0559ep+3, -0x1.8233e118d4d66p+2,
        0x1.44beb5fd6aba8p+1, 0x1.d154eefa0a25p+2, 0x1.46366d0d79ebcp+1, -0x1.e675116ead8d9p+2}) {
    arguments.push_back(x);
  }
  int mismatches = 0;
  for (const double x : arguments) {
    const double s = Sin(x);
    const double c = Cos(x);
    if (!SameBits(s, SinReference(x)) && ++mismatches <= 10) {
      ADD_FAILURE() << "Sin(" << Hex(x) << ") = " << Hex(s) << ", reference "
                    << Hex(SinReference(x));
    }
    if (!SameBits(c, CosReference(x)) && ++mismatches <= 10) {
      ADD_FAILURE() << "Cos(" << Hex(x) << ") = " << Hex(c) << ", reference "
                    << Hex(CosReference(x));
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << 2 * arguments.size() << " values";
}

// The same for the arc tangent: points of a drawing, steep and flat rays in
// every quadrant, the points where the fast path changes table entry, and
// close calls within 2^-72 of halfway between two doubles.
TEST(MathFn, AtanAndAtan2GiveTheReferenceBitsEverywhere) {
  SplitMix64 rng{15};
  std::vector<std::array<double, 2>> points = {
      {0x1.6cac5d4438f48p+0, 0x1.54639c02871dp+1},
      {-0x1.d1d3b6a26c35p+0, 0x1.42a97ab6fe2bcp+2},
      {0x1.b6f209755c1e8p+2, -0x1.ba21ff2fc6ec8p+1},
      {-0x1.1edf476bdd028p+3, -0x1.dbbff1f5c8862p+2},
      {0x1.c3ced05552ddp+0, 0x1.0da9c0dfce55p+3},
      {-0x1.edba5c8ed2bfep+1, 0x1.50d63bd5eddbcp+1},
      {-0x1.309266bfa3f36p+3, -0x1.67d7f67d5ff68p+1},
      {0x1.db83d1b9fffa8p+0, -0x1.4741957bdcbcp-1},
  };
  for (int i = 0; i < 40000; ++i) {
    switch (i % 4) {
      case 0:
        points.push_back({rng.Uniform(-1e4, 1e4), rng.Uniform(-1e4, 1e4)});
        break;
      case 1:  // a table point j/32 or halfway between two, as y / x
        points.push_back({static_cast<double>(rng.Next() % 65) / 64 * 1000, 1000.0});
        break;
      case 2:  // very flat or very steep
        points.push_back({rng.Uniform(-1e-9, 1e-9), rng.Uniform(-1e3, 1e3)});
        std::swap(points.back()[0], points.back()[1 - static_cast<int>(rng.Next() % 2)]);
        break;
      default:
        points.push_back(
            {std::ldexp(rng.Uniform(-1, 1), static_cast<int>(rng.Next() % 2000) - 1000),
             std::ldexp(rng.Uniform(-1, 1), static_cast<int>(rng.Next() % 2000) - 1000)});
        break;
    }
  }
  int mismatches = 0;
  for (const auto& [y, x] : points) {
    const double a = Atan2(y, x);
    if (!SameBits(a, Atan2Reference(y, x)) && ++mismatches <= 10) {
      ADD_FAILURE() << "Atan2(" << Hex(y) << ", " << Hex(x) << ") = " << Hex(a) << ", reference "
                    << Hex(Atan2Reference(y, x));
    }
    const double q = y / x;
    if (!SameBits(Atan(q), AtanReference(q)) && ++mismatches <= 10) {
      ADD_FAILURE() << "Atan(" << Hex(q) << ") = " << Hex(Atan(q)) << ", reference "
                    << Hex(AtanReference(q));
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << 2 * points.size() << " values";
}

#ifndef _WIN32
// Distance in units in the last place between two finite doubles.
std::int64_t UlpDistance(double a, double b) {
  auto key = [](double d) {
    const auto i = std::bit_cast<std::int64_t>(d);
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  const std::int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

// glibc is close to correctly rounded but not always (about one result in a
// thousand differs by one ulp), so the check is: never more than 1 ulp apart
// and almost always equal.
TEST(MathFn, NativeLibraryAgreesWithinOneUlp) {
  SplitMix64 rng{2024};
  int n = 0, equal = 0;
  std::int64_t worst = 0;
  auto check = [&](double mine, double lib) {
    ++n;
    const std::int64_t d = UlpDistance(mine, lib);
    if (d == 0) ++equal;
    if (d > worst) worst = d;
  };
  for (int i = 0; i < 100000; ++i) {
    const double range = i % 2 == 0 ? 2 * kPi : 1e6;
    const double x = rng.Uniform(-range, range);
    check(Sin(x), std::sin(x));
    check(Cos(x), std::cos(x));
    const double y = rng.Uniform(-1e3, 1e3);
    check(Atan2(y, x), std::atan2(y, x));
    check(Atan(y / x), std::atan(y / x));
  }
  EXPECT_LE(worst, 1);
  EXPECT_GE(static_cast<double>(equal) / n, 0.995) << equal << " of " << n;
}
#endif

}  // namespace
