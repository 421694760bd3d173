// Splitting one line of JWC_TEMP.TXT into fields.
//
// Fields are separated by runs of spaces and tabs. A double quote or an
// equals sign ends the splitting, so that the rest of the line, blanks
// included, stays in one field: that is how a text keeps its blanks
// ("ch 0 0 1 0 \"a b c" gives the fields ch, 0, 0, 1, 0 and "a b c").
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// A line never yields more than this many fields. The longest line Jw_cad
// writes, "hrgb" with its 356 values, has 357.
inline constexpr int kMaxExchangeFields = 400;

// Fields of one line, as views into one reusable byte buffer, so splitting a
// line allocates nothing once the buffer has grown to the longest line.
struct ExchangeFields {
  std::string bytes;  // the fields' bytes up to starts[count], then leftovers
  std::array<std::size_t, kMaxExchangeFields + 1> starts{};  // field i is starts[i]..starts[i+1]
  int count = 0;  // c: the number of the last field reached, 1 or more

  std::string_view operator[](int i) const {
    if (i < 0 || i >= count) return {};
    const auto k = static_cast<std::size_t>(i);
    return std::string_view(bytes).substr(starts[k], starts[k + 1] - starts[k]);
  }
};

// Splits line into fields. c counts up to the last field reached, so a blank
// after the last field opens an empty field that counts ("ci 0 0 5 " has
// c = 5). Once the 400th field is reached, further blanks no longer open
// fields and the rest of the line is dropped.
void SplitExchangeLine(std::string_view line, ExchangeFields& fields);
