#include "exchange/exchange_tokenizer.h"

#include <array>
#include <cstddef>
#include <cstdint>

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

}  // namespace

void SplitExchangeLine(std::string_view line, ExchangeFields& fields) {
  // The fields never hold more bytes than the line: write them through a
  // pointer into a buffer of at least that size.
  // The buffer only ever grows (resizing it down and up again for every
  // line cleared it each time); the fields end at starts[count], and what
  // lies beyond is left over from longer lines.
  std::string& out = fields.bytes;
  if (out.size() < line.size()) out.resize(line.size());
  char* const base = out.data();
  char* w = base;
  std::size_t current = 0;  // index into fields.starts
  fields.starts[0] = 0;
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
      if (size == fields.starts[current]) continue;  // runs of blanks count once
      if (current + 1 == static_cast<std::size_t>(kMaxExchangeFields)) {
        p = end;  // the rest of the line is dropped
        break;
      }
      ++current;
      fields.starts[current] = size;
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
  fields.count = static_cast<int>(current) + 1;
  fields.starts[current + 1] = static_cast<std::size_t>(w - base);
}
