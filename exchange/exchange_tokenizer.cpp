#include "exchange/exchange_tokenizer.h"

#include <cstddef>

#include "common/numtext.h"

void SplitExchangeLine(std::string_view line, ExchangeFields& fields) {
  std::string& out = fields.bytes;
  out.clear();
  out.reserve(line.size());
  int current = 0;
  fields.starts[0] = 0;
  bool splitting = true;
  const auto field_empty = [&] { return out.size() == fields.starts[current]; };

  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(byte)) {
      // A double-byte character travels whole; a lead byte left alone at the
      // end of the line is dropped.
      if (i + 1 >= line.size()) break;
      out.push_back(line[i]);
      out.push_back(line[i + 1]);
      ++i;
      continue;
    }
    if (splitting) {
      if (byte == '"') {
        splitting = false;  // the quote itself is not part of any field
        continue;
      }
      if (byte == '=') {
        out.push_back('=');  // "file=..." keeps its path, blanks included
        splitting = false;
        continue;
      }
      if (byte == ' ' || byte == '\t') {
        if (field_empty()) continue;                   // runs of blanks count once
        if (current + 1 == kMaxExchangeFields) break;  // the rest of the line is dropped
        ++current;
        fields.starts[current] = out.size();
        continue;
      }
    }
    if (byte >= 0x20 && byte <= 0xFD) out.push_back(line[i]);
    // Control characters, a tab inside a text, 0xFE and 0xFF are dropped.
  }
  fields.count = current + 1;
  fields.starts[fields.count] = out.size();
}
