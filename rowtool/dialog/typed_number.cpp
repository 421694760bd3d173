/*
 * Each reader here runs the same chain: narrow the full-width characters, trim the blanks, parse
 * what is left as one number, then test its range. ReadCount and ReadLargestGap build on
 * ReadSpacing, and ReadLayoutSpacing picks among the three by layout. The caller's output is
 * written only together with kOk, so a refused entry leaves the old value in place.
 */
#include "rowtool/dialog/typed_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "rowtool/patterns.h"

namespace {

// The bytes 0xA0 to 0xDF between the two ranges stand alone (half-width katakana), so they must
// not take the next byte with them.
bool IsSjisLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The half-width form of a full-width character given by its two bytes, or
// 0 when it has none here.
char HalfWidthOf(unsigned char lead, unsigned char trail) {
  // The ten digits lie in order from 0x4F: trail 0x52 gives '0' + 3, "3".
  if (lead == 0x82 && trail >= 0x4F && trail <= 0x58) return static_cast<char>('0' + trail - 0x4F);
  if (lead == 0x82 && trail == 0x64) return 'E';  // Ｅ
  if (lead == 0x82 && trail == 0x85) return 'e';  // ｅ
  if (lead != 0x81) return 0;
  switch (trail) {
    case 0x40:  // the full-width space
      return ' ';
    case 0x44:  // ．
      return '.';
    case 0x7B:  // ＋
      return '+';
    case 0x7C:  // － (U+FF0D; code page 932 gives U+2212 "−" the same bytes)
      return '-';
    default:
      return 0;
  }
}

}  // namespace

std::string HalfWidthNumberText(std::string_view sjis) {
  std::string out;
  out.reserve(sjis.size());
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto lead = static_cast<unsigned char>(sjis[i]);
    // A lead byte at the very end has no partner and is copied alone, so sjis[i + 1] stays inside
    // the text.
    if (!IsSjisLeadByte(lead) || i + 1 == sjis.size()) {
      out += sjis[i];
      continue;
    }
    const auto trail = static_cast<unsigned char>(sjis[i + 1]);
    const char half = HalfWidthOf(lead, trail);
    if (half != 0) {
      out += half;
    } else {
      out += sjis.substr(i, 2);
    }
    // Steps over the trail byte, which would otherwise be read as a character of its own.
    ++i;
  }
  return out;
}

TypedNumber ReadTypedNumber(std::string_view sjis) {
  const std::string half_width = HalfWidthNumberText(sjis);
  std::string_view text = half_width;
  TypedNumber typed;
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    typed.blank = true;
    return typed;
  }
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // from_chars refuses a leading "+", which a user may well type.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+') {
    // "+-5" and "++5" keep their plus and are refused below; stripped of it, "+-5" would pass as
    // -5.
    text.remove_prefix(1);
  }
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops after the 12 of "12mm" without an error, hence the test of end; it also
  // accepts "inf" and "nan", hence isfinite.
  if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value)) {
    typed.value = value;
  }
  return typed;
}

SpacingCheck ReadSpacing(std::string_view typed, double& spacing) {
  const TypedNumber number = ReadTypedNumber(typed);
  if (number.blank) {
    spacing = 0.0;
    return SpacingCheck::kOk;
  }
  if (!number.value) return SpacingCheck::kNotANumber;
  if (*number.value < 0.0) return SpacingCheck::kNegative;
  spacing = *number.value;
  return SpacingCheck::kOk;
}

SpacingCheck ReadCount(std::string_view text, double& count) {
  double value = 0.0;
  const SpacingCheck check = ReadSpacing(text, value);
  if (check != SpacingCheck::kOk) return check;
  // An empty box arrives as 0 and fails the first test; 2.5 fails the second, as its floor is 2.
  if (value < 1.0 || std::floor(value) != value) return SpacingCheck::kNotACount;
  count = value;
  return SpacingCheck::kOk;
}

SpacingCheck ReadLargestGap(std::string_view text, double& gap) {
  double value = 0.0;
  const SpacingCheck check = ReadSpacing(text, value);
  if (check != SpacingCheck::kOk) return check;
  if (value <= 0.0) return SpacingCheck::kNotPositive;
  gap = value;
  return SpacingCheck::kOk;
}

SpacingCheck ReadLayoutSpacing(int layout, std::string_view text, double& spacing) {
  if (layout == kLayoutCount || layout == kLayoutCountEndsOpen) return ReadCount(text, spacing);
  if (layout == kLayoutLargestGap) return ReadLargestGap(text, spacing);
  return ReadSpacing(text, spacing);
}
