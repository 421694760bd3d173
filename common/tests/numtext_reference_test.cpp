// The formatting helpers take fast paths (shortest digits, 128-bit integer
// rounding). This test holds them to the plain definition: 18 correctly
// rounded significant digits, then every further rounding on the digit
// string, over many kinds of doubles.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/numtext.h"

namespace {

struct RefDigits {
  std::string d;  // 18 digits
  int e = 0;      // |v| = 0.d x 10^e
  bool negative = false;
};

RefDigits Digits18(double v) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  std::string s(buf, res.ptr);
  RefDigits r;
  size_t p = 0;
  if (s[p] == '-') r.negative = true, ++p;
  r.d += s[p];
  r.d += s.substr(p + 2, 17);
  r.e = std::stoi(s.substr(s.find('e') + 1)) + 1;
  return r;
}

// Keeps `keep` digits, rounding half up in magnitude; may raise e.
void Round(RefDigits& g, int keep) {
  if (keep >= static_cast<int>(g.d.size())) return;
  if (keep < 0) {
    g.d.clear();
    return;
  }
  const bool up = g.d[static_cast<size_t>(keep)] >= '5';
  g.d.resize(static_cast<size_t>(keep));
  if (!up) return;
  int i = keep - 1;
  while (i >= 0 && g.d[static_cast<size_t>(i)] == '9') g.d[static_cast<size_t>(i--)] = '0';
  if (i >= 0) {
    ++g.d[static_cast<size_t>(i)];
  } else {
    g.d = "1" + g.d;
    g.d.pop_back();
    if (g.d.empty()) g.d = "1";
    g.e += 1;
  }
}

bool AllZero(const std::string& d) {
  return d.find_first_not_of('0') == std::string::npos;
}

std::string Exponent(const RefDigits& g, std::string d) {
  while (!d.empty() && d.back() == '0') d.pop_back();
  std::string out = g.negative ? "-" : "";
  out += d[0];
  if (d.size() > 1) out += "." + d.substr(1);
  return out + "E" + std::to_string(g.e - 1);
}

std::string RefFixed(int n, double v) {
  if (v == 0.0) v = 0.0;
  RefDigits g = Digits18(v);
  if (v != 0.0 && g.e > 18) return Exponent(g, g.d);
  if (v != 0.0) Round(g, g.e + n);
  if (v == 0.0 || AllZero(g.d)) g = RefDigits{"", 0, false};
  auto digit = [&](int p) {
    return p >= 0 && p < static_cast<int>(g.d.size()) ? g.d[static_cast<size_t>(p)] : '0';
  };
  std::string out = g.negative ? "-" : "";
  if (g.e > 0) {
    for (int p = 0; p < g.e; ++p) out += digit(p);
  } else {
    out += '0';
  }
  if (n > 0) {
    out += '.';
    for (int k = 0; k < n; ++k) out += digit(g.e + k);
  }
  return out;
}

std::string RefGeneral(double v) {
  if (v == 0.0) return "0";
  RefDigits g = Digits18(v);
  Round(g, 15);
  while (!g.d.empty() && g.d.back() == '0') g.d.pop_back();
  if (g.d.empty()) return "0";
  if (g.e > 15 || g.e < -3) return Exponent(g, g.d);
  std::string out = g.negative ? "-" : "";
  if (g.e <= 0) return out + "0." + std::string(static_cast<size_t>(-g.e), '0') + g.d;
  for (int p = 0; p < g.e; ++p)
    out += p < static_cast<int>(g.d.size()) ? g.d[static_cast<size_t>(p)] : '0';
  if (static_cast<int>(g.d.size()) > g.e) out += "." + g.d.substr(static_cast<size_t>(g.e));
  return out;
}

std::vector<double> VariedDoubles() {
  std::vector<double> values;
  std::mt19937_64 rng(318);
  // Random bit patterns: every exponent, subnormals included.
  for (int i = 0; i < 5000; ++i) {
    std::uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
  }
  // Values a drawing holds: millimetres with a few decimals, and exact ties
  // at the rounding places (k / 2^m), where half-up rounding decides.
  std::uniform_int_distribution<int> small(-2000000, 2000000);
  std::uniform_int_distribution<int> scale(0, 12);
  for (int i = 0; i < 5000; ++i) values.push_back(small(rng) / std::pow(10.0, scale(rng)));
  for (int i = 0; i < 5000; ++i) values.push_back(std::ldexp(small(rng), -scale(rng) * 2));
  for (double v : {0.5, 2.5, 0.125, 0.005, 2.675, 1e17, 1e18, 9.5e17, 999999999999999.5,
                   0.9999999999999999, 123456789012345678.0})
    values.push_back(v);
  // Powers of ten and their neighbours across the magnitudes where the
  // number of digits before the point changes, and 15 random digits followed
  // by digits next to the rounding point (4995, 49949, 5000...) at every
  // such magnitude.
  std::uniform_int_distribution<std::uint64_t> fifteen(100000000000000, 999999999999999);
  for (int k = -10; k <= 40; ++k) {
    const double p = std::pow(10.0, k);
    values.push_back(p);
    values.push_back(std::nextafter(p, 0.0));
    values.push_back(std::nextafter(p, 1e300));
    for (const char* tail : {"4995", "49949", "49951", "5", "4999", "5001", "0000"}) {
      const std::string text = std::to_string(fifteen(rng)) + tail + "e" + std::to_string(k - 15);
      double v = 0.0;
      std::from_chars(text.data(), text.data() + text.size(), v);
      values.push_back(v);
      values.push_back(-v);
    }
  }
  return values;
}

TEST(NumberTextReference, FastPathsWriteWhatTheDigitDefinitionGives) {
  int failures = 0;
  for (double v : VariedDoubles()) {
    ASSERT_EQ(RealToGeneralText(v), RefGeneral(v)) << v;
    for (int n = 0; n <= 18; ++n) {
      const std::string expected = RefFixed(n, v);
      if (RealToFixedText(n, v) != expected && ++failures < 10)
        ADD_FAILURE() << "RealToFixedText(" << n << ", " << v << ") = " << RealToFixedText(n, v)
                      << ", expected " << expected;
      if (RealToShortText(n, v) != TrimZeros(expected) && ++failures < 10)
        ADD_FAILURE() << "RealToShortText(" << n << ", " << v << ")";
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
