#include "exchange/exchange_tokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "common/numtext.h"

namespace {

// What a byte does on its own (a lead byte takes the next byte along).
enum ByteClass : std::uint8_t {
  kCopy,    // kept as it is
  kLead,    // first byte of a double-byte character
  kSpace,   // splits fields; kept inside a text
  kTab,     // splits fields; dropped inside a text
  kQuote,   // ends the splitting and is dropped; kept inside a text
  kEquals,  // ends the splitting and is kept
  kDrop,    // control characters, 0xFE and 0xFF
};

constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    std::uint8_t c = kCopy;
    if (IsLeadByte(static_cast<unsigned char>(b))) {
      c = kLead;
    } else if (b == ' ') {
      c = kSpace;
    } else if (b == '\t') {
      c = kTab;
    } else if (b == '"') {
      c = kQuote;
    } else if (b == '=') {
      c = kEquals;
    } else if (b < 0x20 || b > 0xFD) {
      c = kDrop;
    }
    classes[static_cast<std::size_t>(b)] = c;
  }
  return classes;
}();

// A line of keys and numbers only, the most of every file: every field is a
// run of bytes between blanks, and its view points into the line. False,
// with nothing decided, for a line that holds any other byte than a blank or
// a byte kept as it is (besides one CR at its end, which would be dropped).
bool SplitPlainLine(std::string_view line, ExchangeFields& fields) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const char* p = line.data();
  const char* const end = p + line.size();
  const auto kind = [](char b) { return kByteClasses[static_cast<unsigned char>(b)]; };
  std::size_t current = 0;
  while (true) {
    while (p < end && (kind(*p) == kSpace || kind(*p) == kTab)) ++p;  // runs count once
    const char* const begin = p;
    while (p < end && kind(*p) == kCopy) ++p;
    if (p < end && kind(*p) != kSpace && kind(*p) != kTab) return false;
    fields.views[current] = std::string_view(begin, static_cast<std::size_t>(p - begin));
    // A blank after a field opens the next one, even at the end of the line.
    if (p == end) break;
    if (current + 1 == static_cast<std::size_t>(kMaxExchangeFields)) break;  // the rest is dropped
    ++current;
    ++p;
  }
  fields.count = static_cast<int>(current) + 1;
  return true;
}

// Any line, its fields rebuilt in the byte buffer.
void SplitLineWithSpecialBytes(std::string_view line, ExchangeFields& fields) {
  // The fields never hold more bytes than the line: write them through a
  // pointer into a buffer of at least that size.
  // The buffer only ever grows (resizing it down and up again for every
  // line cleared it each time); the fields end at starts[count], and what
  // lies beyond is left over from longer lines.
  std::string& out = fields.bytes;
  if (out.size() < line.size()) out.resize(line.size());
  char* const base = out.data();
  char* w = base;
  std::array<std::size_t, kMaxExchangeFields + 1> starts;  // field i is starts[i]..starts[i+1]
  std::size_t current = 0;                                 // index into starts
  starts[0] = 0;
  const char* p = line.data();
  const char* const end = p + line.size();

  // Fields, up to a double quote or an equals sign.
  while (p < end) {
    const std::uint8_t c = kByteClasses[static_cast<unsigned char>(*p)];
    if (c == kCopy) {
      *w++ = *p++;
    } else if (c == kSpace || c == kTab) {
      ++p;
      const auto size = static_cast<std::size_t>(w - base);
      if (size == starts[current]) continue;  // runs of blanks count once
      if (current + 1 == static_cast<std::size_t>(kMaxExchangeFields)) {
        p = end;  // the rest of the line is dropped
        break;
      }
      ++current;
      starts[current] = size;
    } else if (c == kLead) {
      // A double-byte character travels whole; a lead byte left alone at the
      // end of the line is dropped.
      if (p + 1 >= end) {
        p = end;
        break;
      }
      *w++ = p[0];
      *w++ = p[1];
      p += 2;
    } else if (c == kQuote) {
      ++p;  // the quote itself is not part of any field
      break;
    } else if (c == kEquals) {
      *w++ = *p++;  // "file=..." keeps its path, blanks included
      break;
    } else {
      ++p;  // control characters, 0xFE and 0xFF are dropped
    }
  }
  // The rest of the line is the last field, blanks included.
  while (p < end) {
    const std::uint8_t c = kByteClasses[static_cast<unsigned char>(*p)];
    if (c == kLead) {
      if (p + 1 >= end) break;
      *w++ = p[0];
      *w++ = p[1];
      p += 2;
    } else {
      if (c != kTab && c != kDrop) *w++ = *p;  // a tab inside a text is dropped
      ++p;
    }
  }
  starts[current + 1] = static_cast<std::size_t>(w - base);
  for (std::size_t i = 0; i <= current; ++i) {
    fields.views[i] = std::string_view(base + starts[i], starts[i + 1] - starts[i]);
  }
  fields.count = static_cast<int>(current) + 1;
}

}  // namespace

void SplitExchangeLine(std::string_view line, ExchangeFields& fields) {
  if (!SplitPlainLine(line, fields)) SplitLineWithSpecialBytes(line, fields);
}

double FieldToReal(std::string_view field) {
  // [sign] digits [. digits], at most 19 digits in all, at most 22 of them
  // after the point, their value m at most 2^53: the number is m / 10^k,
  // where m and 10^k are both exact doubles, so the one division rounds it
  // correctly, just as from_chars (inside TextToReal) does. Anything else,
  // exponents and the texts that read as 0 included, goes to TextToReal.
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMaxDigits = 19;  // fits 64 bits
  const char* p = field.data();
  const char* const end = p + field.size();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  std::uint64_t m = 0;
  int digits = 0;
  const auto take_digits = [&] {
    const char* const first = p;
    for (; p < end && static_cast<unsigned>(*p - '0') <= 9; ++p) {
      m = m * 10 + static_cast<unsigned>(*p - '0');
      ++digits;
    }
    return static_cast<int>(p - first);
  };
  if (take_digits() == 0) return TextToReal(field);
  int decimals = 0;
  if (p < end && *p == '.') {
    ++p;
    decimals = take_digits();
    if (decimals == 0) return TextToReal(field);
  }
  if (p != end || digits > kMaxDigits || decimals >= static_cast<int>(std::size(kPow10)) ||
      m > (std::uint64_t{1} << 53)) {
    return TextToReal(field);
  }
  const double v = static_cast<double>(m) / kPow10[decimals];
  return negative ? -v : v;
}
