#include "common/mathfn.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/mathfn_reference.h"

// Everything below uses only +, -, *, / and sqrt-free double arithmetic, which
// IEEE 754 defines to the bit; the build turns off floating-point contraction
// (-ffp-contract=off) so no multiply-add is fused on one platform and not on
// another.

namespace {

// ---- Double-double arithmetic ----------------------------------------------
// A value hi + lo with |lo| <= ulp(hi) / 2 carries about 106 bits.

struct Dd {
  double hi;
  double lo;
};

// a + b exactly as s + e (Knuth).
constexpr Dd TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  const double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b exactly as s + e, for |a| >= |b| or a == 0 (Dekker).
constexpr Dd QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// Splits a into two halves of 26 bits each, hi + lo == a (Veltkamp).
constexpr void Split(double a, double& hi, double& lo) {
  const double t = 134217729.0 * a;  // 2^27 + 1
  hi = t - (t - a);
  lo = a - hi;
}

// a * b exactly as p + e (Dekker), for products far from overflow and underflow.
constexpr Dd TwoProd(double a, double b) {
  const double p = a * b;
  double ah = 0.0, al = 0.0, bh = 0.0, bl = 0.0;
  Split(a, ah, al);
  Split(b, bh, bl);
  const double e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
  return {p, e};
}

constexpr Dd Add(Dd a, Dd b) {
  Dd s = TwoSum(a.hi, b.hi);
  const Dd t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

constexpr Dd Add(Dd a, double b) {
  Dd s = TwoSum(a.hi, b);
  s.lo += a.lo;
  return QuickTwoSum(s.hi, s.lo);
}

constexpr Dd Neg(Dd a) {
  return {-a.hi, -a.lo};
}

constexpr Dd Sub(Dd a, Dd b) {
  return Add(a, Neg(b));
}

constexpr Dd Mul(Dd a, Dd b) {
  Dd p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

constexpr Dd Mul(Dd a, double b) {
  Dd p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

// a / b by two correction steps of long division.
constexpr Dd Div(Dd a, Dd b) {
  const double q1 = a.hi / b.hi;
  Dd r = Sub(a, Mul(b, q1));
  const double q2 = r.hi / b.hi;
  r = Sub(r, Mul(b, q2));
  const double q3 = r.hi / b.hi;
  return Add(QuickTwoSum(q1, q2), q3);
}

// 1 / n to double-double precision for an integer n that a double holds exactly.
constexpr Dd Reciprocal(double n) {
  const double hi = 1.0 / n;
  const Dd p = TwoProd(hi, n);
  return {hi, ((1.0 - p.hi) - p.lo) / n};
}

constexpr Dd Negated(Dd a) {
  return Neg(a);
}

// ---- Constants -----------------------------------------------------------
// Hex digits produced with 2000-bit arithmetic (common/tests/mathfn_constants.py).

// pi and pi/2 to 106 bits (the geometry's kPi is the double nearest pi).
constexpr Dd kPiDd = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Dd kHalfPiDd = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// pi/2 in four parts: three of 33 bits, so k * part is exact for |k| < 2^20,
// and the rest rounded to 53 bits; 152 bits in all (Cody and Waite).
constexpr double kHalfPi1 = 0x1.921fb54400000p+0;
constexpr double kHalfPi2 = 0x1.0b4611a600000p-34;
constexpr double kHalfPi3 = 0x1.3198a2e000000p-69;
constexpr double kHalfPi4 = 0x1.b839a252049c1p-104;

// Arguments below this go through the Cody-Waite reduction.
constexpr double kMediumLimit = 0x1p20;

// Bits of 2/pi after the binary point, 32 to a word (1280 bits: enough for
// the largest double, whose reduction needs bits up to about 1170).
constexpr std::uint32_t kTwoOverPiBits[] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB, 0xDEBBC561,
    0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E, 0xE88235F5, 0x2EBB4484,
    0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B, 0xBDF9283B, 0x1FF897FF, 0xDE05980F,
    0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7, 0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B,
    0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1, 0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D,
};
constexpr int kTwoOverPiBitCount = static_cast<int>(sizeof(kTwoOverPiBits) * 8);

// atan(j / 32) for j = 0..32.
constexpr Dd kAtanTable[] = {
    {0x0.0p+0, 0x0.0p+0},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// Rounds a double of magnitude below 2^51 to the nearest integer (ties to even)
// by pushing its fraction bits out of a 2^52 * 1.5 sum.
double RoundToInteger(double x) {
  constexpr double kShifter = 0x1.8p52;
  return (x + kShifter) - kShifter;
}

// ---- Argument reduction ------------------------------------------------------

// x = quadrant * pi/2 + r (modulo 2 pi), quadrant in 0..3, |r| <= pi/4 + a
// rounding error.
struct Reduced {
  int quadrant;
  Dd r;
};

// Cody-Waite reduction for |x| < kMediumLimit. Every product k * part of the
// first three parts is exact and the first difference cancels exactly, so r
// keeps well over 70 correct bits even right next to a multiple of pi/2.
Reduced ReduceMedium(double x) {
  const double k = RoundToInteger(x * kTwoOverPi);
  const double t = x - k * kHalfPi1;  // exact
  Dd r = TwoSum(t, -(k * kHalfPi2));
  r = Add(r, -(k * kHalfPi3));
  r = Add(r, -(k * kHalfPi4));
  const auto n = static_cast<std::int64_t>(k);
  return {static_cast<int>(n & 3), r};
}

// 32 bits of 2/pi starting with bit number `first` (bit 1 is the first after
// the binary point; bits before it, and beyond the table, count as zero).
std::uint64_t TwoOverPiWord(int first) {
  std::uint64_t w = 0;
  for (int i = 0; i < 32; ++i) {
    const int bit = first + i;  // 1-based
    std::uint64_t b = 0;
    if (bit >= 1 && bit <= kTwoOverPiBitCount) {
      const int index = bit - 1;
      b = (kTwoOverPiBits[index / 32] >> (31 - index % 32)) & 1u;
    }
    w = (w << 1) | b;
  }
  return w;
}

// Payne-Hanek reduction for large finite ax > 0: multiplies the 53-bit
// significand by a 192-bit window of 2/pi in integer arithmetic, keeping only
// the bits that matter modulo 4 quadrants.
Reduced ReduceLarge(double ax) {
  const auto bits = std::bit_cast<std::uint64_t>(ax);
  const int e = static_cast<int>(bits >> 52) - 1075;  // ax = m * 2^e
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);

  // x * 2/pi = sum of m * b_i * 2^(e - i). Terms with e - i >= 2 are multiples
  // of 4 and drop out, so the window starts at bit e - 1; the product of m and
  // the window W (bits e-1 .. e+190) is then P * 2^-190. The bits left out
  // weigh less than m * 2^-190 < 2^-137 quadrants.
  std::uint64_t window[6];  // little-endian 32-bit limbs
  for (int j = 0; j < 6; ++j) window[5 - j] = TwoOverPiWord(e - 1 + 32 * j);
  const std::uint64_t mlimb[2] = {m & 0xFFFFFFFFu, m >> 32};
  std::uint64_t p[8] = {};
  for (int i = 0; i < 6; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 2; ++j) {
      const std::uint64_t cur = p[i + j] + window[i] * mlimb[j] + carry;
      // window[i] * mlimb[j] < 2^64 - 2^33 + 1, and p and carry stay below
      // 2^32, so cur cannot wrap.
      p[i + j] = cur & 0xFFFFFFFFu;
      carry = cur >> 32;
    }
    for (int k = i + 2; carry != 0 && k < 8; ++k) {
      const std::uint64_t cur = p[k] + carry;
      p[k] = cur & 0xFFFFFFFFu;
      carry = cur >> 32;
    }
  }
  // Bit 190 of P is the units bit: limb 5 holds bits 160..191.
  int quadrant = static_cast<int>((p[5] >> 30) & 3);
  // The fraction, bits 0..189, as three 64-bit words (high first).
  std::uint64_t f[3] = {((p[5] & 0x3FFFFFFFu) << 32) | p[4], (p[3] << 32) | p[2],
                        (p[1] << 32) | p[0]};
  bool negative = false;
  if ((f[0] >> 61) & 1) {  // fraction >= 1/2: round the quadrant up
    quadrant = (quadrant + 1) & 3;
    negative = true;
    // f = 2^190 - f: negate in 192 bits (giving 2^192 - f = 3 * 2^190 +
    // (2^190 - f), the last term below 2^189) and clear bits 190 and 191.
    std::uint64_t carry = 1;
    for (int i = 2; i >= 0; --i) {
      f[i] = ~f[i] + carry;
      carry = (carry != 0 && f[i] == 0) ? 1 : 0;
    }
    f[0] &= (std::uint64_t{1} << 62) - 1;
  }
  // Normalise so that the leading 1 sits at bit 191, then take 53 + 63 bits.
  int shift = 0;
  if (f[0] == 0 && f[1] == 0 && f[2] == 0) return {quadrant, {0.0, 0.0}};
  while (f[0] == 0) {
    f[0] = f[1];
    f[1] = f[2];
    f[2] = 0;
    shift += 64;
  }
  const int lead = std::countl_zero(f[0]);
  if (lead > 0) {
    f[0] = (f[0] << lead) | (f[1] >> (64 - lead));
    f[1] = (f[1] << lead) | (f[2] >> (64 - lead));
    f[2] <<= lead;
    shift += lead;
  }
  // Value = N * 2^(-190 - shift), N the normalised 192-bit integer.
  const auto hiBits = static_cast<double>(f[0] >> 11);
  const auto loBits = static_cast<double>(((f[0] & 0x7FFu) << 52) | (f[1] >> 12));
  const double hi = std::ldexp(hiBits, 139 - 190 - shift);
  const double lo = std::ldexp(loBits, 76 - 190 - shift);
  Dd r = Mul(QuickTwoSum(hi, lo), kHalfPiDd);
  if (negative) r = Neg(r);
  return {quadrant, r};
}

Reduced Reduce(double x) {
  const double ax = std::fabs(x);
  Reduced red = ax < kMediumLimit ? ReduceMedium(ax) : ReduceLarge(ax);
  // For x < 0 the quadrant turns the other way and r changes sign, without a
  // branch on the sign (times -1 is exact, as negation is).
  const int negative = x < 0 ? 1 : 0;
  const double sign = negative != 0 ? -1.0 : 1.0;
  red.quadrant = ((red.quadrant ^ -negative) + negative) & 3;
  red.r = {red.r.hi * sign, red.r.lo * sign};
  return red;
}

// ---- Kernels on |r| <= pi/4 ----------------------------------------------------
// Taylor series: the first terms in double-double, the small tail (below
// 2^-24 relative) in double.

constexpr Dd kInvFact3 = Negated(Reciprocal(6.0));
constexpr Dd kInvFact5 = Reciprocal(120.0);
constexpr Dd kInvFact7 = Negated(Reciprocal(5040.0));
constexpr Dd kInvFact9 = Reciprocal(362880.0);
constexpr Dd kInvFact2 = {-0.5, 0.0};
constexpr Dd kInvFact4 = Reciprocal(24.0);
constexpr Dd kInvFact6 = Negated(Reciprocal(720.0));
constexpr Dd kInvFact8 = Reciprocal(40320.0);

// Signed 1 / n! for n = first, first + 2, ... (as doubles), tail coefficients.
struct Tail {
  double c[8];
};
constexpr Tail MakeTail(int first, double startValue) {
  Tail t{};
  double v = startValue;
  for (int k = 0; k < 8; ++k) {
    t.c[k] = v;
    const int n = first + 2 * k;
    v = -v / (static_cast<double>(n + 1) * static_cast<double>(n + 2));
  }
  return t;
}
constexpr Tail kSinTail = MakeTail(11, -1.0 / 39916800.0);  // -1/11!, 1/13!, ...
constexpr Tail kCosTail = MakeTail(10, -1.0 / 3628800.0);   // -1/10!, 1/12!, ...

constexpr double TailSum(const Tail& t, double z) {
  double s = t.c[7];
  for (int k = 6; k >= 0; --k) s = t.c[k] + z * s;
  return s;
}

// sin r = r + r z (-1/3! + z (1/5! - z (1/7! + ...))), z = r^2.
constexpr Dd SinKernel(Dd r) {
  const Dd z = Mul(r, r);
  Dd p = {TailSum(kSinTail, z.hi), 0.0};
  p = Add(Mul(z, p), kInvFact9);
  p = Add(Mul(z, p), kInvFact7);
  p = Add(Mul(z, p), kInvFact5);
  p = Add(Mul(z, p), kInvFact3);
  return Add(r, Mul(Mul(r, z), p));
}

// cos r = 1 + z (-1/2! + z (1/4! - z (1/6! + ...))).
constexpr Dd CosKernel(Dd r) {
  const Dd z = Mul(r, r);
  Dd p = {TailSum(kCosTail, z.hi), 0.0};
  p = Add(Mul(z, p), kInvFact8);
  p = Add(Mul(z, p), kInvFact6);
  p = Add(Mul(z, p), kInvFact4);
  p = Add(Mul(z, p), kInvFact2);
  return Add(Mul(z, p), 1.0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// sin x = x - x^3/6 rounds to x below this.
constexpr double kSinTiny = 0x1p-27;

// ---- Arc tangent -------------------------------------------------------------

constexpr Dd kInvThird = Negated(Reciprocal(3.0));
constexpr Dd kInvFifth = Reciprocal(5.0);

// atan q for 0 <= q <= 1: atan q = atan c + atan((q - c) / (1 + q c)) with
// c = j/32 nearest to q, so the second argument is below 2^-6 and its series
// t - t^3/3 + t^5/5 - ... is done after t^15.
Dd AtanUnit(Dd q) {
  const double j = RoundToInteger(q.hi * 32.0);
  const double c = j / 32.0;
  const Dd t = Div(Add(q, -c), Add(Mul(q, c), 1.0));
  const Dd z = Mul(t, t);
  const double zh = z.hi;
  const double tail =
      -1.0 / 7 + zh * (1.0 / 9 + zh * (-1.0 / 11 + zh * (1.0 / 13 + zh * (-1.0 / 15))));
  Dd p = {tail, 0.0};
  p = Add(Mul(z, p), kInvFifth);
  p = Add(Mul(z, p), kInvThird);
  const Dd at = Add(t, Mul(Mul(t, z), p));
  return Add(kAtanTable[static_cast<int>(j)], at);
}

// atan x = x - x^3/3 rounds to x below this; pi/2 - 1/x rounds to pi/2 above
// the other.
constexpr double kAtanTiny = 0x1p-27;
constexpr double kAtanHuge = 0x1p60;

// a / b in double-double for positive normal a <= b whose quotient is at least
// 2^-60, after scaling both near 1 so no product overflows or underflows.
Dd Quotient(double a, double b) {
  const int e = std::ilogb(b);
  const double as = std::ldexp(a, -e);
  const double bs = std::ldexp(b, -e);
  return Div({as, 0.0}, {bs, 0.0});
}

// sin(quadrant * pi/2 + r) in double-double, rounded once: the reference
// result. sin(r + pi/2) = cos r, sin(r + pi) = -sin r, sin(r + 3 pi/2) = -cos r.
double SinOfQuadrant(int quadrant, Dd r) {
  Dd v{};
  switch (quadrant) {
    case 0:
      v = SinKernel(r);
      break;
    case 1:
      v = CosKernel(r);
      break;
    case 2:
      v = Neg(SinKernel(r));
      break;
    default:
      v = Neg(CosKernel(r));
      break;
  }
  return v.hi + v.lo;
}

// ---- Fast path for sine and cosine -----------------------------------------
//
// The double-double kernels cost about a thousand instructions. Most results
// are decided long before 106 bits: the fast path below evaluates the same
// function to about 2^-67 relative in mostly plain double arithmetic, and
// returns its rounding only when every value within the error bound rounds to
// the same double (Ziv's test). The reference result then rounds to that
// double too, so both paths give the same bits; the rare close call goes to
// the reference.
//
// Reduction (|x| < kMediumLimit). k and t = x - k H1 as in ReduceMedium, so
// with A = t - k H2 (exact as a TwoSum) the reference has r_ref = A - k H3 -
// k H4 to double-double rounding, within 2^-102 |r|. The fast reduction takes
// r = A.hi + (A.lo - k H34), H34 = H3 + H4 rounded: the rounding of H34
// (2^-122), of k H34 (|k| 2^-121.4) and of the low difference (2^-106 |r| +
// |k| 2^-121.4) give |r - r_ref| <= |k| 2^-120 + 2^-101.9 |r|. It is used only
// when |A.hi| >= |k| 2^-38 (else the reference reduces), so |r - r_ref| <=
// 2^-81.9 |r| <= 2^-81.7 |value| (|value| >= 0.9 |r|: |r| <= pi/4 + 2^-30).
// A QuickTwoSum renormalises r (|r.lo| <= 2^-53 |r.hi|) as the kernel needs.
//
// Kernel. With the sign of r folded out (sine odd, cosine even) and |r| = a +
// d, a = j/256 the nearest table point, d = dh + dl, dh = |r.hi| - a exact,
// |dh| <= 2^-9, |dl| <= 2^-53 |r|:
//   value = +-(P cos d + Q sin d) = +-(P + P cm + Q dh + Q sm),
// (P, Q) = (sin a, cos a) in the even quadrants and (cos a, -sin a) in the odd
// ones, cm = cos d - 1, sm = sin d - dh. Against |V| = |value|: |P| <= 2.3 |V|
// (a <= 2 |r| when j != 0, P = 0 exactly when j == 0) and |Q d| <= 1.42 |V|.
//  - table: the reference kernels on an exact a, within 2^-76 |P|, 2^-76 |Q|:
//    2^-74 |V|;
//  - cm: |cm| <= 2^-19, cut after d^6 (rest 2^-87), dl only in dh dl, four
//    roundings: 2^-70 |P|, and P.hi cm rounded, P.lo cm dropped: 2^-71.5 |P|;
//    together 2^-68.4 |V|;
//  - sm: |sm| <= 2^-20.6 |d|, cut after d^7 (rest 2^-90 |d|), dh^2 dl / 2
//    dropped (2^-72 |r|), four roundings (2^-70.5 |d|): 2^-69.5 |V|;
//  - Q dh: Q.hi split ahead in the table (head 26 bits) and dh split here, so
//    head * dh's head is exact; head * dh's tail + tail * dh (each below
//    2^-25 |Q dh|) rounded twice: 2^-77 |V|;
//  - the low sum: six terms, the last two below 2^-19 |P| and 2^-20.5 |Q d|,
//    the first four below 2^-24 |V|; five roundings: 2^-69.8 |V|.
// Together below 2^-67.3 |V|; with the reduction's 2^-81.7 and the
// reference's 2^-76 the test allows 2^-64 |value|, a ninefold margin.
// For |x| >= kMediumLimit the kernel runs on the reference's own r.

// Up to pi/4 and the rounding past it: j = 0..201, one to spare.
constexpr int kSinCosSteps = 256;
constexpr int kSinCosTableSize = 203;

// A double-double whose high part is also held split for an exact product.
struct SplitValue {
  double hi;
  double lo;
  double head;  // 26 bits; head + tail == hi
  double tail;
};

constexpr SplitValue MakeSplitValue(Dd v) {
  SplitValue s{v.hi, v.lo, 0.0, 0.0};
  Split(v.hi, s.head, s.tail);
  return s;
}

// sin a, cos a, -sin a: (P, Q) is values[0], values[1] in even quadrants and
// values[1], values[2] in odd ones, picked by index rather than by branches
// (the quadrant is as good as random, and a mispredicted branch costs more).
struct SinCosEntry {
  SplitValue values[3];
};

constexpr std::array<SinCosEntry, kSinCosTableSize> MakeSinCosTable() {
  std::array<SinCosEntry, kSinCosTableSize> table{};
  for (int j = 0; j < kSinCosTableSize; ++j) {
    const Dd a = {static_cast<double>(j) / kSinCosSteps, 0.0};
    // P == 0 exactly at j == 0, as the bound above needs.
    const Dd sin = j == 0 ? Dd{0.0, 0.0} : SinKernel(a);
    table[static_cast<std::size_t>(j)] = {
        {MakeSplitValue(sin), MakeSplitValue(CosKernel(a)), MakeSplitValue(Neg(sin))}};
  }
  return table;
}

// Computed by the compiler with the same IEEE operations the program would
// run, so every build holds the same bits.
constexpr std::array<SinCosEntry, kSinCosTableSize> kSinCosTable = MakeSinCosTable();

constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;

// The last two parts of pi/2 as one double, for the fast reduction.
constexpr double kHalfPi34 = kHalfPi3 + kHalfPi4;

// x = quadrant * pi/2 + r for |x| < kMediumLimit, to the bound above; false
// when r is too close to zero for that bound.
bool FastReduce(double x, int& quadrant, Dd& r) {
  const double k = RoundToInteger(x * kTwoOverPi);
  const double t = x - k * kHalfPi1;  // exact
  const Dd a = TwoSum(t, -(k * kHalfPi2));
  if (std::fabs(a.hi) < std::fabs(k) * 0x1p-38) return false;
  r = QuickTwoSum(a.hi, a.lo - k * kHalfPi34);
  quadrant = static_cast<int>(static_cast<std::int64_t>(k) & 3);
  return true;
}

// The fast form of SinOfQuadrant: true with the result in out when the
// result's rounding is certain, false when only the reference can tell.
bool FastSinOfQuadrant(int quadrant, Dd r, double& out) {
  // sin(q pi/2 - s) is -sin(q pi/2 + s) in even quadrants and cos(q pi/2 +
  // s) in odd ones: work on |r| and put the sign back at the end. Signs are
  // sign bits flipped (exact, and the test below is symmetric), not
  // branches: the quadrant and the sign of r are as good as random, and a
  // mispredicted branch costs more than the whole kernel's arithmetic.
  const std::uint64_t rSign = std::bit_cast<std::uint64_t>(r.hi) & kSignBit;
  const double rh = std::bit_cast<double>(std::bit_cast<std::uint64_t>(r.hi) ^ rSign);
  const double dl = std::bit_cast<double>(std::bit_cast<std::uint64_t>(r.lo) ^ rSign);
  const double j = RoundToInteger(rh * kSinCosSteps);
  const double dh = rh - j / kSinCosSteps;  // exact: rh and a within a factor of 2
  const auto index = static_cast<std::size_t>(static_cast<int>(j));
  if (index >= kSinCosTable.size()) return false;
  const int odd = quadrant & 1;
  const SplitValue& p = kSinCosTable[index].values[odd];
  const SplitValue& q = kSinCosTable[index].values[odd + 1];
  const double z = dh * dh;
  const double cm = z * (-0.5 + z * (1.0 / 24 - z * (1.0 / 720))) - dh * dl;
  const double sm = dl + dh * z * (-1.0 / 6 + z * (1.0 / 120 - z * (1.0 / 5040)));
  double dhHead = 0.0, dhTail = 0.0;
  Split(dh, dhHead, dhTail);
  const double m = q.head * dhHead;  // exact: 26 bits by 26 bits
  const double mRest = q.head * dhTail + q.tail * dh;
  const Dd s = TwoSum(p.hi, m);
  const double low = s.lo + mRest + p.lo + q.lo * dh + p.hi * cm + q.hi * sm;
  const Dd v = TwoSum(s.hi, low);
  const double margin = std::fabs(v.hi) * 0x1p-64;
  if (v.hi + (v.lo + margin) != v.hi || v.hi + (v.lo - margin) != v.hi) return false;
  const auto oddBit = static_cast<std::uint64_t>(odd);
  const std::uint64_t sign =
      (static_cast<std::uint64_t>(quadrant & 2) << 62) ^ (rSign & (oddBit - 1));
  out = std::bit_cast<double>(std::bit_cast<std::uint64_t>(v.hi) ^ sign);
  return true;
}

// sin(x + quarterTurns * pi/2) by the fast path, or false.
bool FastSin(double x, int quarterTurns, double& out) {
  if (std::fabs(x) < kMediumLimit) {
    int quadrant = 0;
    Dd r{};
    return FastReduce(x, quadrant, r) && FastSinOfQuadrant((quadrant + quarterTurns) & 3, r, out);
  }
  const Reduced red = Reduce(x);
  return FastSinOfQuadrant((red.quadrant + quarterTurns) & 3, red.r, out);
}

// ---- Fast path for the arc tangent ---------------------------------------
//
// The same plan as for sine and cosine: the reference's steps in plain double
// arithmetic where the size of the terms allows it, and the rounding returned
// only when it is certain. For q = num / den in [0, 1]:
//   atan q = atan c + atan t, c = j/32 nearest q, t = (q - c) / (1 + q c),
// q and t as double-double values (exact remainders, error 2^-100 relative),
// |t| <= 2^-6, and atan t = t + t z (-1/3 + z (1/5 - ...)) to t^13 (cut below
// 2^-84 |t|) in double: five roundings on a term below 2^-13.5 |t| give
// 2^-64.3 |t|, and |t| is at most the angle (j <= 1) or far below it. The
// steep and x-negative turns subtract from pi/2 and pi in double-double
// (angles from pi/4 up, errors below 2^-100). The reference is within 2^-95;
// the test allows 2^-62 of the value, a fourfold margin.

// q = a / b as a double-double for positive normal a <= b with a / b >= 2^-60.
Dd FastQuotient(double a, double b) {
  // TwoProd needs b and the quotient far from overflow and underflow.
  if (b > 0x1p500 || b < 0x1p-500) return Quotient(a, b);
  const double qh = a / b;
  const Dd p = TwoProd(qh, b);
  const double ql = ((a - p.hi) - p.lo) / b;  // a - p.hi exact: the two are close
  return {qh, ql};
}

bool FastAngle(double num, double den, bool steep, bool xNegative, double& out) {
  if (num * kAtanHuge < den) return false;  // rare and cheap in the reference
  const Dd q = FastQuotient(num, den);
  const double j = RoundToInteger(q.hi * 32.0);
  const double c = j / 32.0;
  // t = (q - c) / (1 + q c): q.hi - c is exact (within a factor of 2, or c 0).
  const double nh = q.hi - c;
  const Dd qc = TwoProd(q.hi, c);
  const Dd dd = QuickTwoSum(1.0, qc.hi);
  const double dh = dd.hi;
  const double dl = dd.lo + (qc.lo + q.lo * c);
  const double th = nh / dh;
  const Dd tp = TwoProd(th, dh);
  const double tl = (((nh - tp.hi) - tp.lo) + q.lo - th * dl) / dh;
  const double z = th * th;
  const double poly =
      th * z *
      (-1.0 / 3 +
       z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11 + z * (1.0 / 13))))));
  const Dd& table = kAtanTable[static_cast<int>(j)];
  const Dd s = TwoSum(table.hi, th);
  Dd a = QuickTwoSum(s.hi, s.lo + table.lo + tl + poly);
  if (steep) a = Sub(kHalfPiDd, a);
  if (xNegative) a = Sub(kPiDd, a);
  const Dd v = QuickTwoSum(a.hi, a.lo);
  const double margin = std::fabs(v.hi) * 0x1p-62;
  if (v.hi + (v.lo + margin) != v.hi || v.hi + (v.lo - margin) != v.hi) return false;
  out = v.hi;
  return true;
}

}  // namespace

double SinReference(double x) {
  if (std::isnan(x) || std::isinf(x)) return kNaN;
  if (std::fabs(x) < kSinTiny) return x;
  const Reduced red = Reduce(x);
  return SinOfQuadrant(red.quadrant, red.r);
}

double CosReference(double x) {
  if (std::isnan(x) || std::isinf(x)) return kNaN;
  if (std::fabs(x) < kSinTiny) return 1.0;
  const Reduced red = Reduce(x);
  return SinOfQuadrant((red.quadrant + 1) & 3, red.r);
}

double Sin(double x) {
  if (std::isnan(x) || std::isinf(x)) return kNaN;
  if (std::fabs(x) < kSinTiny) return x;
  double v = 0.0;
  if (FastSin(x, 0, v)) return v;
  const Reduced red = Reduce(x);
  return SinOfQuadrant(red.quadrant, red.r);
}

// cos x = sin(x + pi/2): one quadrant further.
double Cos(double x) {
  if (std::isnan(x) || std::isinf(x)) return kNaN;
  if (std::fabs(x) < kSinTiny) return 1.0;
  double v = 0.0;
  if (FastSin(x, 1, v)) return v;
  const Reduced red = Reduce(x);
  return SinOfQuadrant((red.quadrant + 1) & 3, red.r);
}

namespace {

// The angle of (den, num) in [0, pi] for finite positive num <= den, from
// the ratio num / den, turned by the steep and x-negative rules of Atan2.
double AngleReference(double num, double den, bool steep, bool xNegative) {
  Dd a{};
  if (num * kAtanHuge < den) {
    a = {num / den, 0.0};  // atan q rounds to q
  } else {
    a = AtanUnit(Quotient(num, den));
  }
  if (steep) a = Sub(kHalfPiDd, a);
  if (xNegative) a = Sub(kPiDd, a);
  return a.hi + a.lo;
}

double AtanImpl(double x, bool fast) {
  if (std::isnan(x)) return x;
  const double ax = std::fabs(x);
  if (ax < kAtanTiny) return x;
  if (ax > kAtanHuge) return std::copysign(kHalfPiDd.hi, x);
  double v = 0.0;
  const bool steep = ax > 1.0;
  if (!fast || !FastAngle(steep ? 1.0 : ax, steep ? ax : 1.0, steep, false, v)) {
    Dd a{};
    if (ax <= 1.0) {
      a = AtanUnit({ax, 0.0});
    } else {
      a = Sub(kHalfPiDd, AtanUnit(Div({1.0, 0.0}, {ax, 0.0})));
    }
    v = a.hi + a.lo;
  }
  return x < 0 ? -v : v;
}

double Atan2Impl(double y, double x, bool fast) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  const bool yNegative = std::signbit(y);
  const bool xNegative = std::signbit(x);
  const double ay = std::fabs(y);
  const double ax = std::fabs(x);
  double v = 0.0;  // the angle for |y|, before the sign of y
  if (ay == 0.0) {
    v = xNegative ? kPiDd.hi : 0.0;
  } else if (ax == 0.0) {
    v = kHalfPiDd.hi;
  } else if (std::isinf(ay) || std::isinf(ax)) {
    if (std::isinf(ay) && std::isinf(ax)) {
      v = xNegative ? 0x1.2d97c7f3321d2p+1 : 0x1.921fb54442d18p-1;  // 3 pi/4, pi/4
    } else if (std::isinf(ay)) {
      v = kHalfPiDd.hi;
    } else {
      v = xNegative ? kPiDd.hi : 0.0;
    }
  } else {
    // The angle of (ax, ay) in [0, pi/2], from whichever ratio is at most 1.
    const bool steep = ay > ax;
    const double num = steep ? ax : ay;
    const double den = steep ? ay : ax;
    if (!fast || !FastAngle(num, den, steep, xNegative, v)) {
      v = AngleReference(num, den, steep, xNegative);
    }
  }
  return yNegative ? -v : v;
}

}  // namespace

double Atan(double x) {
  return AtanImpl(x, true);
}

double AtanReference(double x) {
  return AtanImpl(x, false);
}

double Atan2(double y, double x) {
  return Atan2Impl(y, x, true);
}

double Atan2Reference(double y, double x) {
  return Atan2Impl(y, x, false);
}
