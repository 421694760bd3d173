#include "common/numtext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The first 18 significant decimal digits of a double, correctly rounded from
// its exact binary value, as the digit string d1 d2 ... d18 and the exponent e
// such that |value| = 0.d1d2... x 10^e. Every further rounding works on these
// digits, never with floating arithmetic, so the result does not depend on
// the platform's floating-point unit.
struct Digits18 {
  std::array<char, 18> d{};  // '0'..'9'
  int e = 0;
  bool negative = false;
  bool zero = true;
};

Digits18 DecimalDigits(double value) {
  Digits18 r;
  if (!std::isfinite(value) || value == 0.0) return r;  // non-finite reads as 0
  // "-d.ddddddddddddddddde+XXX": at most 1 + 1 + 1 + 17 + 2 + 3 = 25 chars.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
  const char* p = buf;
  if (*p == '-') {
    r.negative = true;
    ++p;
  }
  r.d[0] = *p++;
  ++p;  // '.'
  for (int i = 1; i < 18; ++i) r.d[static_cast<size_t>(i)] = *p++;
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exponent);
  r.e = exponent + 1;
  r.zero = false;
  return r;
}

// Keeps the first `keep` digits (keep < 18) and rounds half up in magnitude
// on the first dropped digit. Returns the number of digits left (a carry out
// of the first digit leaves the single digit "1" and raises e).
int RoundDigits(Digits18& g, int keep) {
  if (keep < 0) return 0;  // the first dropped digit is an implied 0
  bool up = g.d[static_cast<size_t>(keep)] >= '5';
  if (!up) return keep;
  int i = keep - 1;
  while (i >= 0 && g.d[static_cast<size_t>(i)] == '9') {
    g.d[static_cast<size_t>(i)] = '0';
    --i;
  }
  if (i >= 0) {
    ++g.d[static_cast<size_t>(i)];
    return keep;
  }
  // 0.999.. x 10^e rounds to 0.1 x 10^(e+1); also 0.0005 to three places.
  g.d[0] = '1';
  g.e += 1;
  return 1;
}

bool AllZero(const Digits18& g, int count) {
  for (int i = 0; i < count; ++i)
    if (g.d[static_cast<size_t>(i)] != '0') return false;
  return true;
}

int TrimTrailingZeroDigits(const Digits18& g, int count) {
  while (count > 0 && g.d[static_cast<size_t>(count - 1)] == '0') --count;
  return count;
}

// d1 [ "." d2..dn ] "E" (e-1): 1E-5, 1.5E20, -1.23456789012346E17.
void AppendExponentForm(std::string& out, const Digits18& g, int count) {
  if (g.negative) out += '-';
  out += g.d[0];
  if (count > 1) {
    out += '.';
    out.append(g.d.data() + 1, static_cast<size_t>(count - 1));
  }
  out += 'E';
  AppendInt(out, g.e - 1);
}

// Appends a fixed-point text of n decimals from buf; with trim, without the
// trailing zero decimals and without a point that no digit follows.
void AppendFixedText(std::string& out, const char* buf, size_t len, int n, bool trim) {
  if (trim && n > 0) {
    while (buf[len - 1] == '0') --len;  // the point stops the walk
    if (buf[len - 1] == '.') --len;
  }
  out.append(buf, len);
}

// Fixed-point digits of up to 18 significant digits with exactly n decimals,
// from digits already rounded to `count` digits (count <= 18, e <= 18).
void AppendFixedDigits(std::string& out, int n, Digits18& g, int count, bool trim) {
  char buf[48];
  char* p = buf;
  if (g.zero || AllZero(g, count)) {
    count = 0;  // written without a sign
    g.e = 0;
  } else if (g.negative) {
    *p++ = '-';
  }
  // Digits at positions 0.. (from the first significant digit) are g.d up to
  // count, then '0'; positions before the first digit are '0' too.
  const char* d = g.d.data();
  if (g.e > 0) {
    const int copied = std::min(g.e, count);
    std::memcpy(p, d, static_cast<size_t>(copied));
    std::memset(p + copied, '0', static_cast<size_t>(g.e - copied));
    p += g.e;
  } else {
    *p++ = '0';
  }
  if (n > 0) {
    *p++ = '.';
    const int leading = std::clamp(-g.e, 0, n);  // zeros before the first digit
    std::memset(p, '0', static_cast<size_t>(leading));
    const int from = std::max(g.e, 0);
    const int copied = std::clamp(std::min(count, g.e + n) - from, 0, n - leading);
    std::memcpy(p + leading, d + from, static_cast<size_t>(copied));
    std::memset(p + leading + copied, '0', static_cast<size_t>(n - leading - copied));
    p += n;
  }
  AppendFixedText(out, buf, static_cast<size_t>(p - buf), n, trim);
}

// The reference way: 18 digits from the exact binary value, rounded again.
void AppendFixedFromExactDigits(std::string& out, int n, double value, bool trim) {
  Digits18 g = DecimalDigits(value);
  int count = 18;
  if (!g.zero) {
    if (g.e > 18) {
      // Integer part of more than 18 digits: exponent form, 18 digits at most.
      AppendExponentForm(out, g, TrimTrailingZeroDigits(g, 18));
      return;
    }
    int keep = g.e + n;
    if (keep < 18) count = RoundDigits(g, keep);
  }
  AppendFixedDigits(out, n, g, count, trim);
}

// ---- Fast paths ----
//
// Getting 18 digits of the exact value costs much more than getting the
// shortest digits S that read back as the same double (std::to_chars). When
// the value is rounded to at most 15 significant digits, S gives the same
// result as the 18 exact digits, except when the digits dropped from S are
// exactly "5": the exact value lies within half a unit in the last place of
// S, and any shorter decimal closer to the exact value than that would have
// been chosen as S itself. Those ties, and roundings to 16 or more digits,
// take the exact-digit route or the exact integer arithmetic below.

// S as digits 0.d1d2...dk x 10^e, padded with '0' to 18 digits. Returns k.
int ShortestDigits(double value, Digits18& g) {
  // "-d.ddde-XX" or "de+XX"
  char buf[32];
  const char* end = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific).ptr;
  const char* p = buf;
  g.zero = false;
  g.negative = *p == '-';
  p += g.negative ? 1 : 0;
  const char* e = end - 3;  // at least two exponent digits
  while (*e != 'e') --e;
  int exponent = 0;
  for (const char* q = e + 2; q < end; ++q) exponent = exponent * 10 + (*q - '0');
  g.e = (e[1] == '-' ? -exponent : exponent) + 1;
  std::memset(g.d.data(), '0', g.d.size());
  g.d[0] = p[0];
  if (e == p + 1) return 1;
  const auto fraction = static_cast<size_t>(e - (p + 2));
  std::memcpy(g.d.data() + 1, p + 2, fraction);
  return static_cast<int>(fraction) + 1;
}

// Rounds S (k digits) to `keep` digits as the 18 exact digits would round,
// for normal (not subnormal) values, whose S is within 1.2 units of the 16th
// digit of the exact value.
// False on a tie, which only the exact digits can decide.
bool RoundShortest(Digits18& g, int k, int keep, int& count) {
  if (k <= keep) {
    count = k;
    return true;
  }
  if (keep >= 0 && k == keep + 1 && g.d[static_cast<size_t>(keep)] == '5') return false;
  count = RoundDigits(g, keep);
  return true;
}

constexpr std::uint64_t kPow10[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000,
                                    1000000000000000000};

// Fixed text of a value whose rounding needs 16 to 18 significant digits
// (keep = digits before the point + n), computed exactly in integers: the
// value is m x 2^-s, so value x 10^n = m x 10^n / 2^s with remainder. The 18
// digits are that quotient rounded to nearest at 18 - keep decimals, then
// rounded half up to the integer. False when the value is out of the range
// of this arithmetic or the 18-digit rounding is an exact tie.
bool AppendFixedExactInteger(std::string& out, int n, double value, bool trim) {
#if defined(__SIZEOF_INT128__)
  __extension__ typedef unsigned __int128 U128;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0 || biased == 0x7FF) return false;
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int s = 1075 - biased;  // value = m x 2^-s
  if (s <= 0 || s >= 64) return false;
  const U128 scaled = static_cast<U128>(m) * kPow10[n];  // below 2^113
  const U128 integer = scaled >> s;
  const U128 remainder = scaled & ((static_cast<U128>(1) << s) - 1);
  if (integer >= kPow10[18]) return false;  // more than 18 digits before the rounding
  const auto whole = static_cast<std::uint64_t>(integer);
  int keep = 0;
  while (keep < 19 && kPow10[keep] <= whole) ++keep;
  if (keep < 16) return false;
  const int j = 18 - keep;  // decimals of the 18-digit rounding
  const U128 fraction = remainder * kPow10[j];
  const U128 half = static_cast<U128>(1) << (s - 1);
  const U128 lower = fraction & ((static_cast<U128>(1) << s) - 1);
  if (lower == half) return false;  // a tie: rounding rule of the exact digits
  std::uint64_t digits18 = whole * kPow10[j] + static_cast<std::uint64_t>(fraction >> s);
  if (lower > half) ++digits18;
  std::uint64_t result = digits18;
  if (j > 0) {
    result = digits18 / kPow10[j];
    if (digits18 % kPow10[j] >= 5 * kPow10[j - 1]) ++result;
  }
  char buf[48];
  size_t len = 0;
  if (result != 0 && std::signbit(value)) buf[len++] = '-';
  const auto res = std::to_chars(buf + len, buf + sizeof buf, result / kPow10[n]);
  len = static_cast<size_t>(res.ptr - buf);
  if (n > 0) {
    buf[len++] = '.';
    std::uint64_t decimals = result % kPow10[n];
    for (int k = n - 1; k >= 0; --k) {
      buf[len + static_cast<size_t>(k)] = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    len += static_cast<size_t>(n);
  }
  AppendFixedText(out, buf, len, n, trim);
  return true;
#else
  (void)out, (void)n, (void)value, (void)trim;
  return false;
#endif
}

// Fixed-point digits of up to 18 significant digits with exactly n decimals;
// with trim, trailing zero decimals removed.
void AppendFixed(std::string& out, int n, double value, bool trim) {
  if (!std::isfinite(value) || value == 0.0) {
    Digits18 g;
    AppendFixedDigits(out, n, g, 0, trim);
    return;
  }
  if (std::fabs(value) < std::numeric_limits<double>::min()) {
    AppendFixedFromExactDigits(out, n, value, trim);  // subnormal: fewer digits than a double's
    return;
  }
  // 16 or more digits before the rounding place need exact digits: try the
  // integer arithmetic first when the magnitude says so.
  if (n > 15 || std::fabs(value) >= static_cast<double>(kPow10[15 - n])) {
    if (AppendFixedExactInteger(out, n, value, trim)) return;
  }
  Digits18 g;
  const int k = ShortestDigits(value, g);
  const int keep = g.e + n;
  int count = 0;
  if (keep <= 15 && RoundShortest(g, k, keep, count)) {
    AppendFixedDigits(out, n, g, count, trim);
    return;
  }
  AppendFixedFromExactDigits(out, n, value, trim);
}

}  // namespace

bool TextToBool(std::string_view text) {
  std::string t = RemoveBlanks(text);
  // Upper-case single-byte letters only: a second byte of a double-byte
  // character stays as it is ("Ｑ" must not turn into "１").
  for (size_t i = 0; i < t.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      t[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  static constexpr std::string_view kTrue[] = {
      "T",        "TR", "TRU", "TRUE", "1",
      "\x82\x50",  // １ (full-width one)
      "\x81\x9B",  // ○
      "ON",
      "\x90\x5E",  // 真
      "\x90\xB3",  // 正
  };
  for (std::string_view v : kTrue)
    if (t == v) return true;
  return false;
}

std::string BoolToText(bool value) {
  return value ? "1" : "0";
}

std::int32_t TextToInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  if (i >= text.size()) return 0;  // no digit
  std::uint64_t v = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return 0;
    }
    v = v * (hex ? 16 : 10) + d;
    if (v > 0xFFFFFFFFull) return 0;  // out of range in either base
  }
  if (hex) {
    // A 32-bit pattern: "$FFFFFFFF" is -1.
    std::uint32_t bits = static_cast<std::uint32_t>(v);
    if (negative) bits = 0u - bits;
    return static_cast<std::int32_t>(bits);
  }
  if (negative) {
    if (v > 2147483648ull) return 0;
    return static_cast<std::int32_t>(-static_cast<std::int64_t>(v));
  }
  if (v > 2147483647ull) return 0;
  return static_cast<std::int32_t>(v);
}

double TextToReal(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // The text must be digits [ "." digits ] [ "E" [sign] digits ] with at least
  // one digit before the exponent, and nothing else: "", "-", ".", "E5", "5E",
  // "1,5" and "1.5 " are all invalid. std::from_chars reads exactly that
  // pattern once the first character is a digit or the point (it would also
  // take "inf", "nan" and a second sign), and the whole text must be read.
  if (i >= n || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0.0;
  double v = 0.0;
  const char* const last = text.data() + n;
  const auto res = std::from_chars(text.data() + i, last, v, std::chars_format::general);
  if (res.ptr != last) return 0.0;  // anything else anywhere makes the text invalid
  // A value beyond the range of a double would be infinite: it reads as 0,
  // so that no infinity ever reaches a file that the programs write.
  if (res.ec != std::errc() || !std::isfinite(v)) v = 0.0;
  return negative ? -v : v;
}

std::string RealToFixedText(int n, double value) {
  std::string out;
  AppendFixed(out, n < 0 ? 0 : (n > 18 ? 18 : n), value, /*trim=*/false);
  return out;
}

std::string TrimZeros(std::string_view text) {
  size_t expPos = text.find('E');
  std::string_view mantissa = text.substr(0, expPos);
  std::string_view exponent =
      expPos == std::string_view::npos ? std::string_view() : text.substr(expPos);
  if (mantissa.find('.') == std::string_view::npos) return std::string(text);
  while (!mantissa.empty() && mantissa.back() == '0') mantissa.remove_suffix(1);
  if (!mantissa.empty() && mantissa.back() == '.') mantissa.remove_suffix(1);
  std::string out(mantissa);
  out += exponent;
  return out;
}

void AppendRealToShortText(std::string& out, int n, double value) {
  // The exponent form carries no trailing zeros to remove.
  AppendFixed(out, n < 0 ? 0 : (n > 18 ? 18 : n), value, /*trim=*/true);
}

std::string RealToShortText(int n, double value) {
  std::string out;
  AppendRealToShortText(out, n, value);
  return out;
}

namespace {

// 15 digits of g (count of them significant) as the shortest general text.
void AppendGeneralDigits(std::string& out, const Digits18& g, int count) {
  if (count == 0) {
    out += '0';  // zero, -0.0, non-finite values
    return;
  }
  if (g.e > 15 || g.e < -3) {
    AppendExponentForm(out, g, count);
    return;
  }
  char buf[48];
  char* p = buf;
  const char* d = g.d.data();
  if (g.negative) *p++ = '-';
  if (g.e <= 0) {
    // 0.000ddd: e is -3 at least.
    std::memcpy(p, "0.000", static_cast<size_t>(2 - g.e));
    p += 2 - g.e;
    std::memcpy(p, d, static_cast<size_t>(count));
    p += count;
  } else if (count <= g.e) {
    std::memcpy(p, d, static_cast<size_t>(count));
    std::memset(p + count, '0', static_cast<size_t>(g.e - count));
    p += g.e;
  } else {
    std::memcpy(p, d, static_cast<size_t>(g.e));
    p += g.e;
    *p++ = '.';
    std::memcpy(p, d + g.e, static_cast<size_t>(count - g.e));
    p += count - g.e;
  }
  out.append(buf, static_cast<size_t>(p - buf));
}

}  // namespace

namespace {

// ---- Fifteen digits straight from the value ----
//
// The general text is the 18 exact digits rounded half up to 15 and trimmed
// (for a value whose shortest digits S are 15 or fewer that is S itself: S
// lies within half an ulp of the value, far closer than any rounding
// boundary of 15 digits). For the magnitudes a drawing holds, those 15 digits
// come straight from a = |value| x 10^p, p = 15 - e, computed exactly as the
// sum of two doubles, because 10^|p| is an exact double for |p| <= 22:
// the digits are the integer part of a, one up when the fraction is 0.4995 or
// more (the 18 digits then end in 500 or above, or round up to it); e.g.
// 0.1 gives a = 100000000000000.0055..., so "100000000000000", trimmed to "1".
// An exact fraction of 0.4995 cannot occur (its denominator has a factor 5^3
// that neither m 2^k 10^p nor an even m 2^k / 10^p can have); a fraction
// within the rounding of its own sum of 0.4995 goes to the digit-string route.

// a * b exactly as p + e (Dekker), far from overflow and underflow.
void ExactProduct(double a, double b, double& p, double& e) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  p = a * b;
  const double ta = kSplitter * a;
  const double ah = ta - (ta - a);
  const double al = a - ah;
  const double tb = kSplitter * b;
  const double bh = tb - (tb - b);
  const double bl = b - bh;
  e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

constexpr double kExactPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// |value| x 10^p as hi + lo, exactly for p >= 0 and to far better than the
// fraction test needs for p < 0 (the remainder of the division is exact).
void ScaledByPow10(double a, int p, double& hi, double& lo) {
  if (p >= 0) {
    ExactProduct(a, kExactPow10[p], hi, lo);
    return;
  }
  const double d = kExactPow10[-p];
  hi = a / d;
  double ph = 0.0, pl = 0.0;
  ExactProduct(hi, d, ph, pl);
  lo = ((a - ph) - pl) / d;  // a - ph exact: the two are within a factor of 2
}

// The 15 digits of a positive normal a as an integer n in [10^14, 10^15) and
// the exponent e with a ~ 0.d1d2... x 10^e. False outside the magnitudes of
// the exact scaling and for the near-0.4995 fractions.
bool FifteenDigits(double a, std::uint64_t& n, int& e) {
  // 10^|p| stays exact (|p| <= 22) for every e these magnitudes can give.
  if (!(a >= 1e-7 && a < 1e36)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int binary = static_cast<int>(bits >> 52) - 1023;  // 2^binary <= a < 2^(binary + 1)
  // floor(log10 a) + 1 is this or one more (78913 / 2^18 ~ log10 2).
  e = ((binary * 78913) >> 18) + 1;
  double hi = 0.0, lo = 0.0;
  ScaledByPow10(a, 15 - e, hi, lo);
  if (hi >= 1e15) {
    ++e;
    ScaledByPow10(a, 15 - e, hi, lo);
    if (hi >= 1e15) return false;
  }
  double whole = std::floor(hi);
  double fraction = (hi - whole) + lo;  // hi - whole is exact
  if (fraction < 0.0) {
    whole -= 1.0;
    fraction += 1.0;
  }
  if (std::fabs(fraction - 0.4995) < 0x1p-40) return false;
  n = static_cast<std::uint64_t>(whole) + (fraction >= 0.4995 ? 1 : 0);
  if (n >= kPow10[15]) {  // 999999999999999.5 and up: one digit more
    n /= 10;
    ++e;
  }
  return n >= kPow10[14];
}

constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The 15 digits of n (10^14 <= n < 10^15) into d[0..14].
void WriteFifteenDigits(std::uint64_t n, char* d) {
  auto high = static_cast<std::uint32_t>(n / 100000000);  // 7 digits
  auto low = static_cast<std::uint32_t>(n % 100000000);   // 8 digits
  for (int i = 14; i >= 7; i -= 2) {
    std::memcpy(d + i - 1, kTwoDigits + 2 * (low % 100), 2);
    low /= 100;
  }
  for (int i = 6; i >= 1; i -= 2) {
    std::memcpy(d + i - 1, kTwoDigits + 2 * (high % 100), 2);
    high /= 100;
  }
  d[0] = static_cast<char>('0' + high);
}

}  // namespace

void AppendRealToGeneralText(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0.0) {
    out += '0';
    return;
  }
  Digits18 g;
  std::uint64_t fifteen = 0;
  if (FifteenDigits(std::fabs(value), fifteen, g.e)) {
    g.negative = std::signbit(value);
    g.zero = false;
    WriteFifteenDigits(fifteen, g.d.data());
    AppendGeneralDigits(out, g, TrimTrailingZeroDigits(g, 15));
    return;
  }
  int count = 0;
  // A subnormal value holds fewer digits than S assumes: exact digits only.
  if (std::fabs(value) < std::numeric_limits<double>::min() ||
      !RoundShortest(g, ShortestDigits(value, g), 15, count)) {
    g = DecimalDigits(value);
    count = RoundDigits(g, 15);
  }
  AppendGeneralDigits(out, g, TrimTrailingZeroDigits(g, count));
}

std::string RealToGeneralText(double value) {
  std::string out;
  AppendRealToGeneralText(out, value);
  return out;
}

void AppendInt(std::string& out, std::int64_t value) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, res.ptr);
}

namespace {

// Walks a Shift-JIS text one character at a time and keeps what `keep` says;
// a lead byte that stands last, with no second byte, is always dropped.
template <typename KeepSingle, typename KeepDouble>
std::string FilterChars(std::string_view text, KeepSingle keepSingle, KeepDouble keepDouble) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(c)) {
      if (i + 1 >= text.size()) break;
      unsigned char c2 = static_cast<unsigned char>(text[i + 1]);
      if (keepDouble(c, c2)) out.append(text.data() + i, 2);
      ++i;
    } else if (keepSingle(c)) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

std::string LowerAsciiLetters(std::string_view text) {
  std::string t(text);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      t[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return t;
}

std::string RemoveBlanks(std::string_view text) {
  return FilterChars(
      text, [](unsigned char c) { return c > 0x20; },
      [](unsigned char c1, unsigned char c2) { return !(c1 == 0x81 && c2 == 0x40); });
}

std::string RemoveControlChars(std::string_view text) {
  // A lead byte before a control character is no character: both go, or a
  // line break would stay inside the text together with its lead byte.
  return FilterChars(
      text, [](unsigned char c) { return c >= 0x20; },
      [](unsigned char, unsigned char c2) { return c2 >= 0x20; });
}

int CharCount(std::string_view text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(text[i]))) ++i;
    ++count;
  }
  return count;
}

std::string DoubleQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}
