#include "exchange/exchange_tokenizer.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// ---- Eight bytes at a time ----
//
// A line of keys and numbers is split eight bytes at a time: each test
// below sets the top bit of every byte of a word that passes it, so one
// word answers for eight bytes, and the lowest set bit names the first
// byte in line order (the word is loaded little-endian).

constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kTops = 0x8080808080808080;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

// Eight bytes from p, the first one lowest.
std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
    word = swapped;
  }
  return word;
}

// The top bit of every byte that is 0, and of no other (no carry crosses
// from one byte into the next).
constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & kLows) + kLows) | word | kLows);
}

constexpr std::uint64_t BytesEqualTo(std::uint64_t word, unsigned char b) {
  return ZeroBytes(word ^ (kOnes * b));
}

// Bytes that a plain line cannot hold: below 0x20 (tab and CR included),
// 0x7F and up (lead bytes, the one-byte kana and the dropped 0xFE, 0xFF
// among them), the double quote and the equals sign. A line with any of
// them takes the general way, which handles every byte; the plain way only
// has to be right for the lines it keeps.
constexpr std::uint64_t NotPlainBytes(std::uint64_t word) {
  const std::uint64_t low7 = word & kLows;
  const std::uint64_t at_least_20 = (low7 + kOnes * (0x80 - 0x20)) & kTops;
  const std::uint64_t is_7f = (low7 + kOnes) & kTops;
  return (word & kTops) | (~at_least_20 & kTops) | is_7f | BytesEqualTo(word, '"') |
         BytesEqualTo(word, '=');
}

// Where the next field starts and which field that is, while the blanks of
// a plain line are met in order.
struct PlainFieldCursor {
  const char* begin;
  std::size_t current = 0;
};

// A blank at `blank`: it ends the field begun before it, or is one more of
// a run (or of the blanks before the first field). False once the 400th
// field is reached, when the rest of the line is dropped.
bool MeetBlank(const char* blank, PlainFieldCursor& cursor, ExchangeFields& fields) {
  if (blank != cursor.begin) {
    fields.views[cursor.current] =
        std::string_view(cursor.begin, static_cast<std::size_t>(blank - cursor.begin));
    if (cursor.current + 1 == static_cast<std::size_t>(kMaxExchangeFields)) return false;
    ++cursor.current;
  }
  cursor.begin = blank + 1;
  return true;
}

// A line of keys and numbers only, the most of every file: every field is a
// run of bytes between spaces, and its view points into the line. False,
// with nothing decided, for a line that holds any byte NotPlainBytes names
// (besides one CR at its end, which would be dropped).
bool SplitPlainLine(std::string_view line, ExchangeFields& fields) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const char* p = line.data();
  const char* const end = p + line.size();
  PlainFieldCursor cursor{p};
  // The blanks of eight bytes at a time; the last word of a line of eight
  // bytes or more is the line's last eight bytes, with the bytes already
  // seen shifted out.
  while (p < end) {
    std::uint64_t word;
    std::size_t taken = 8;
    if (end - p >= 8) {
      word = Load8(p);
    } else if (line.size() >= 8) {
      taken = static_cast<std::size_t>(end - p);
      word = Load8(end - 8) >> (8 * (8 - taken));
    } else {
      break;  // a short line: byte by byte below
    }
    std::uint64_t not_plain = NotPlainBytes(word);
    if (taken < 8) not_plain &= (std::uint64_t{1} << (8 * taken)) - 1;  // the shifted-in zeros
    if (not_plain != 0) return false;
    for (std::uint64_t blanks = BytesEqualTo(word, ' '); blanks != 0; blanks &= blanks - 1) {
      const char* const blank = p + std::countr_zero(blanks) / 8;
      if (!MeetBlank(blank, cursor, fields)) {
        fields.count = kMaxExchangeFields;
        return true;
      }
    }
    p += taken;
  }
  for (; p < end; ++p) {
    const std::uint8_t c = kByteClasses[static_cast<unsigned char>(*p)];
    if (c == kSpace || c == kTab) {
      if (!MeetBlank(p, cursor, fields)) {
        fields.count = kMaxExchangeFields;
        return true;
      }
    } else if (c != kCopy) {
      return false;
    }
  }
  // A blank after a field opens the next one, even at the end of the line.
  fields.views[cursor.current] =
      std::string_view(cursor.begin, static_cast<std::size_t>(end - cursor.begin));
  fields.count = static_cast<int>(cursor.current) + 1;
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
