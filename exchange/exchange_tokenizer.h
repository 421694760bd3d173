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

// Fields of one line, as views into the line itself or, for a line whose
// fields lose or keep bytes that the line holds apart (control characters,
// double-byte characters, a quoted text), into one reusable byte buffer. The
// views stay valid while the line's bytes live and until the next split into
// this object; splitting allocates nothing once the buffer has grown to the
// longest such line.
struct ExchangeFields {
  std::string bytes;  // the rebuilt fields of the last line that needed them
  std::array<std::string_view, kMaxExchangeFields> views{};
  int count = 0;  // c: the number of the last field reached, 1 or more

  std::string_view operator[](int i) const {
    if (i < 0 || i >= count || i >= kMaxExchangeFields) return {};
    return views[static_cast<std::size_t>(i)];
  }
};

// Splits line into fields. c counts up to the last field reached, so a blank
// after the last field opens an empty field that counts ("ci 0 0 5 " has
// c = 5). Once the 400th field is reached, further blanks no longer open
// fields and the rest of the line is dropped.
void SplitExchangeLine(std::string_view line, ExchangeFields& fields);

// The number of a field, exactly as TextToReal reads it, with a short way
// for the plain decimals that make up nearly every number of the file.
double FieldToReal(std::string_view field);
