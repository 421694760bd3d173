#include "common/numtext.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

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

// Fixed-point digits of up to 18 significant digits with exactly n decimals.
void AppendFixed(std::string& out, int n, double value) {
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
  if (g.zero || AllZero(g, count)) {
    count = 0;  // written without a sign
    g.e = 0;
  } else if (g.negative) {
    out += '-';
  }
  // Digit at position p (0-based from the first significant digit), or '0'.
  auto digit = [&](int p) { return p >= 0 && p < count ? g.d[static_cast<size_t>(p)] : '0'; };
  if (g.e > 0) {
    for (int p = 0; p < g.e; ++p) out += digit(p);
  } else {
    out += '0';
  }
  if (n > 0) {
    out += '.';
    for (int k = 0; k < n; ++k) out += digit(g.e + k);
  }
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
  const size_t start = i;
  size_t mantissaDigits = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0.0;  // "", "-", ".", "E5"
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) ++i;
    size_t expDigits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return 0.0;  // "5E"
  }
  if (i != n) return 0.0;  // anything else anywhere makes the text invalid
  double v = 0.0;
  auto res = std::from_chars(text.data() + start, text.data() + n, v, std::chars_format::general);
  // A value beyond the range of a double would be infinite: it reads as 0,
  // so that no infinity ever reaches a file that the programs write.
  if (res.ec != std::errc() || !std::isfinite(v)) v = 0.0;
  return negative ? -v : v;
}

std::string RealToFixedText(int n, double value) {
  std::string out;
  AppendFixed(out, n < 0 ? 0 : (n > 18 ? 18 : n), value);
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
  const size_t begin = out.size();
  AppendFixed(out, n < 0 ? 0 : (n > 18 ? 18 : n), value);
  // Trim in place: the exponent form carries no trailing zeros to remove.
  std::string_view written(out.data() + begin, out.size() - begin);
  if (written.find('E') != std::string_view::npos) return;
  if (written.find('.') == std::string_view::npos) return;
  size_t len = written.size();
  while (len > 0 && written[len - 1] == '0') --len;
  if (len > 0 && written[len - 1] == '.') --len;
  out.resize(begin + len);
}

std::string RealToShortText(int n, double value) {
  std::string out;
  AppendRealToShortText(out, n, value);
  return out;
}

void AppendRealToGeneralText(std::string& out, double value) {
  Digits18 g = DecimalDigits(value);
  int count = g.zero ? 0 : RoundDigits(g, 15);
  count = TrimTrailingZeroDigits(g, count);
  if (count == 0) {
    out += '0';  // zero, -0.0, non-finite values
    return;
  }
  if (g.e > 15 || g.e < -3) {
    AppendExponentForm(out, g, count);
    return;
  }
  if (g.negative) out += '-';
  if (g.e <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-g.e), '0');
    out.append(g.d.data(), static_cast<size_t>(count));
    return;
  }
  for (int p = 0; p < g.e; ++p) out += p < count ? g.d[static_cast<size_t>(p)] : '0';
  if (count > g.e) {
    out += '.';
    out.append(g.d.data() + g.e, static_cast<size_t>(count - g.e));
  }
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

std::string RemoveBlanks(std::string_view text) {
  return FilterChars(
      text, [](unsigned char c) { return c > 0x20; },
      [](unsigned char c1, unsigned char c2) { return !(c1 == 0x81 && c2 == 0x40); });
}

std::string RemoveControlChars(std::string_view text) {
  return FilterChars(
      text, [](unsigned char c) { return c >= 0x20; },
      [](unsigned char, unsigned char) { return true; });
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
