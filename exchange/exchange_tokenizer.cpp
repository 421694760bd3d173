#include "exchange/exchange_tokenizer.h"

#include <cstddef>

#include "common/numtext.h"

void SplitExchangeLine(std::string_view line, ExchangeFields& fields) {
  // The fields never hold more bytes than the line: write them through a
  // pointer into a buffer of that size, then cut it to what was written.
  std::string& out = fields.bytes;
  out.resize(line.size());
  char* const base = out.data();
  char* w = base;
  int current = 0;
  fields.starts[0] = 0;
  bool splitting = true;
  const char* p = line.data();
  const char* const end = p + line.size();

  for (; p < end; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (IsLeadByte(byte)) {
      // A double-byte character travels whole; a lead byte left alone at the
      // end of the line is dropped.
      if (p + 1 >= end) break;
      *w++ = p[0];
      *w++ = p[1];
      ++p;
      continue;
    }
    if (splitting) {
      if (byte == '"') {
        splitting = false;  // the quote itself is not part of any field
        continue;
      }
      if (byte == '=') {
        *w++ = '=';  // "file=..." keeps its path, blanks included
        splitting = false;
        continue;
      }
      if (byte == ' ' || byte == '\t') {
        const auto size = static_cast<std::size_t>(w - base);
        if (size == fields.starts[current]) continue;  // runs of blanks count once
        if (current + 1 == kMaxExchangeFields) break;  // the rest of the line is dropped
        ++current;
        fields.starts[current] = size;
        continue;
      }
    }
    if (byte >= 0x20 && byte <= 0xFD) *w++ = *p;
    // Control characters, a tab inside a text, 0xFE and 0xFF are dropped.
  }
  out.resize(static_cast<std::size_t>(w - base));
  fields.count = current + 1;
  fields.starts[fields.count] = out.size();
}
