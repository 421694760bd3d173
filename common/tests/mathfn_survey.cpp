// Accuracy survey of common/mathfn against the C library and quad precision
// (libquadmath, rounded to double): millions of seeded arguments over the
// ranges the programs meet. Prints, per range, how often each agrees, and how
// many results differ from the double-double reference (SinReference and the
// others), which must be none: the fast paths may only ever return the
// reference's bits. Usage: mathfn_survey [arguments per range]
#include <quadmath.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "common/mathfn.h"
#include "common/mathfn_reference.h"
// Maps each double to an integer that rises with its value, so the difference counts the
// representable steps between the two. The early returns make +0 equal to -0 and one NaN equal to
// another, whatever their bits.
static int64_t Ulps(double a, double b) {
  if (a == b) return 0;
  if (std::isnan(a) && std::isnan(b)) return 0;
  auto key = [](double d) {
    int64_t i = std::bit_cast<int64_t>(d);
    // Negative doubles have bit patterns that grow away from zero, so they are mirrored: -0.0
    // becomes 0 and the smallest negative denormal -1, which puts it 2 steps from the smallest
    // positive one.
    return i < 0 ? INT64_MIN - i : i;
  };
  int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}
// Tallies for one function over one range. worst is the argument behind max_ulp_glibc, not the one
// behind max_ulp_ref.
struct Stat {
  long n = 0, eq_glibc = 0, eq_ref = 0, glibc_eq_ref = 0, off_reference = 0;
  int64_t max_ulp_glibc = 0, max_ulp_ref = 0;
  double worst = 0;
};
static void Report(const char* name, const Stat& s) {
  std::printf(
      "%-34s n=%9ld  eq_glibc=%.6f%%  eq_ref=%.6f%%  glibc_eq_ref=%.6f%%  maxulp(glibc)=%lld "
      "maxulp(ref)=%lld worst=%a  off_reference=%ld\n",
      name, s.n, 100.0 * s.eq_glibc / s.n, 100.0 * s.eq_ref / s.n, 100.0 * s.glibc_eq_ref / s.n,
      (long long)s.max_ulp_glibc, (long long)s.max_ulp_ref, s.worst, s.off_reference);
}
// The reference is compared by bits but lib and ref through Ulps, so a zero of the wrong sign
// counts in off_reference while still counting as equal to the other two.
static void One(Stat& s, double mine, double lib, double ref, double arg, double reference) {
  s.n++;
  if (std::bit_cast<uint64_t>(mine) != std::bit_cast<uint64_t>(reference)) {
    // The counter goes up for each mismatch, but only the first five per Stat are printed.
    if (s.off_reference++ < 5)
      std::printf("  off reference: %a gives %a, reference %a\n", arg, mine, reference);
  }
  if (Ulps(mine, lib) == 0) s.eq_glibc++;
  if (Ulps(mine, ref) == 0) s.eq_ref++;
  if (Ulps(lib, ref) == 0) s.glibc_eq_ref++;
  auto u = Ulps(mine, lib);
  // Strictly greater, so worst keeps the first argument that reached the maximum.
  if (u > s.max_ulp_glibc) {
    s.max_ulp_glibc = u;
    s.worst = arg;
  }
  auto v = Ulps(mine, ref);
  if (v > s.max_ulp_ref) s.max_ulp_ref = v;
}
int main(int argc, char** argv) {
  long N = argc > 1 ? atol(argv[1]) : 1000000;
  // One generator feeds all ranges in turn, so changing the argument count, or adding or
  // reordering a range, changes what the later ranges draw.
  std::mt19937_64 g(12345);
  auto U = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
  using Gen = std::function<double()>;
  struct R {
    const char* name;
    Gen gen;
  };
  R ranges[] = {
      {"0..2pi", [&] { return U(0, 2 * std::numbers::pi); }},
      {"-2pi..2pi", [&] { return U(-2 * std::numbers::pi, 2 * std::numbers::pi); }},
      {"near k*pi/2 (k<=1000)",
       [&] {
         // The subtraction wraps in unsigned arithmetic and the conversion to long brings it back:
         // a remainder of 0 gives -1000, 2000 gives 1000.
         long k = g() % 2001 - 1000;
         double x = k * (std::numbers::pi / 2);
         // For nonzero k, adding to the bit pattern moves x by up to 1000 neighbouring doubles
         // either way. There the sine or cosine is close to zero and the argument reduction
         // cancels most leading bits.
         int64_t b = std::bit_cast<int64_t>(x) + (int64_t)(g() % 2001) - 1000;
         return std::bit_cast<double>(b);
       }},
      {"near k*pi/4",
       [&] {
         long k = g() % 2001 - 1000;
         double x = k * (std::numbers::pi / 4);
         int64_t b = std::bit_cast<int64_t>(x) + (int64_t)(g() % 201) - 100;
         return std::bit_cast<double>(b);
       }},
      {"deg k*d/180*pi",
       [&] {
         // Thousandths of a degree from -360 to 360: a remainder of 450000 gives 90.0, which the
         // next line turns into pi/2.
         double d = (double)(int64_t)(g() % 720001 - 360000) / 1000.0;
         return d / 180.0 * std::numbers::pi;
       }},
      {"-1e6..1e6", [&] { return U(-1e6, 1e6); }},
      {"1e6..1e300 log",
       [&] { return std::exp(U(std::log(1e6), std::log(1e300))) * ((g() & 1) ? 1 : -1); }},
      {"tiny 1e-30..1e-3 log",
       [&] { return std::exp(U(std::log(1e-30), std::log(1e-3))) * ((g() & 1) ? 1 : -1); }},
      {"random bits",
       [&] {
         double d;
         // Draws again on infinities and NaNs, which share the all-ones exponent.
         do {
           d = std::bit_cast<double>(g());
         } while (!std::isfinite(d));
         return d;
       }},
  };
  for (auto& r : ranges) {
    Stat ss, sc;
    for (long i = 0; i < N; i++) {
      double x = r.gen();
      // The double widens to quad exactly, so the only narrowing is the final cast of the result.
      One(ss, Sin(x), std::sin(x), (double)sinq((__float128)x), x, SinReference(x));
      One(sc, Cos(x), std::cos(x), (double)cosq((__float128)x), x, CosReference(x));
    }
    Report((std::string("Sin ") + r.name).c_str(), ss);
    Report((std::string("Cos ") + r.name).c_str(), sc);
  }
  // atan / atan2
  struct A {
    const char* name;
    std::function<void(double&, double&)> gen;
  };
  A aranges[] = {
      {"unit square",
       [&](double& y, double& x) {
         y = U(-1, 1);
         x = U(-1, 1);
       }},
      {"coords -1e4..1e4",
       [&](double& y, double& x) {
         y = U(-1e4, 1e4);
         x = U(-1e4, 1e4);
       }},
      {"integer coords",
       [&](double& y, double& x) {
         y = (double)(int)(g() % 2001) - 1000;
         x = (double)(int)(g() % 2001) - 1000;
       }},
      {"axis-near",
       [&](double& y, double& x) {
         y = U(-1e-8, 1e-8);
         x = U(-100, 100);
         // Half of the points are swapped, so the rays hug the y axis as well as the x axis.
         if (g() & 1) std::swap(x, y);
       }},
      {"random bits",
       [&](double& y, double& x) {
         do {
           y = std::bit_cast<double>(g());
           x = std::bit_cast<double>(g());
         } while (!std::isfinite(x) || !std::isfinite(y));
       }},
  };
  for (auto& r : aranges) {
    Stat s, sa;
    for (long i = 0; i < N; i++) {
      double y, x;
      r.gen(y, x);
      // Only y is passed on as the argument, so the printed arguments for Atan2 lack their x.
      One(s, Atan2(y, x), std::atan2(y, x), (double)atan2q((__float128)y, (__float128)x), y,
          Atan2Reference(y, x));
      // With x zero the quotient is infinite, or NaN when y is zero too, so Atan also meets those
      // here.
      double q = y / x;
      One(sa, Atan(q), std::atan(q), (double)atanq((__float128)q), q, AtanReference(q));
    }
    Report((std::string("Atan2 ") + r.name).c_str(), s);
    Report((std::string("Atan ") + r.name).c_str(), sa);
  }
}
