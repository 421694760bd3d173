/*
 * Turns a copy's index into its number, the number into text, and the text into a place and output
 * lines. The options and the longest text are checked before anything is written. When writing,
 * EmitNumberTextAttributes comes once before the EmitNumber calls, and the NumberTextSize it
 * writes must be the one given to PlaceNumber, or the texts would not be centred.
 */
#include "rowtool/plan/row_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "rowtool/figure/figure_scale.h"

std::int64_t CopyNumber(const Pattern& pattern, std::int64_t index) {
  // Widened to 64 bits before multiplying, so a large index times the step does not overflow an
  // int. Start 1 and step 5 give index 3 the number 16.
  return std::int64_t{pattern.number_start} + index * std::int64_t{pattern.number_step};
}

std::string NumberText(const Pattern& pattern, std::int64_t number) {
  // The magnitude unsigned: the minus goes before the zeros.
  const std::uint64_t magnitude =
      number < 0 ? ~static_cast<std::uint64_t>(number) + 1 : static_cast<std::uint64_t>(number);
  const std::string digits = std::to_string(magnitude);
  // Clamped because a negative count would become a huge size and an endless run of zeros.
  const auto wanted = static_cast<std::size_t>(std::clamp(pattern.number_digits, 0, 9));
  std::string text = pattern.number_prefix;
  if (number < 0) text += '-';
  // Only digits count towards the width, not the minus: with three digits wanted, -7 becomes -007
  // and 1234 stays whole. The test also keeps the unsigned subtraction from wrapping.
  if (digits.size() < wanted) text.append(wanted - digits.size(), '0');
  text += digits;
  text += pattern.number_suffix;
  return text;
}

RowRefusal NumberOptionRefusal(const Pattern& pattern) {
  if (pattern.number != 0 && pattern.number != 1) return RowRefusal::kNumberNotSwitch;
  if (pattern.number_digits < 0 || pattern.number_digits > 9) {
    return RowRefusal::kNumberDigitsOutOfRange;
  }
  // Written as a negated comparison so that NaN is refused too.
  if (!(pattern.number_height >= 0.0)) return RowRefusal::kNumberHeightNegative;
  return RowRefusal::kNone;
}

RowRefusal NumberLengthRefusal(const Pattern& pattern, double copies) {
  // A count below 1 or NaN has no last copy and must not reach the cast.
  if (pattern.number != 1 || !(copies >= 1.0)) return RowRefusal::kNone;
  const auto last = static_cast<std::int64_t>(copies) - 1;
  const std::size_t longest = std::max(NumberText(pattern, CopyNumber(pattern, 0)).size(),
                                       NumberText(pattern, CopyNumber(pattern, last)).size());
  return longest > kMaxExchangeTextBytes ? RowRefusal::kNumberTooLong : RowRefusal::kNone;
}

NumberTextSize NumberTextSizeOf(const Pattern& pattern, const ExchangeData& input) {
  NumberTextSize result;
  const std::int32_t kind = input.initial.text_kind;
  if (kind == 0) {
    result.kind = 0;
    result.size = input.initial.free_text;
  } else {
    // A kind outside the list is written as the first kind, as Jw_cad has it.
    result.kind = kind >= 1 && kind <= kTextKindCount ? kind : 1;
    result.size = input.text_kind_table[static_cast<std::size_t>(result.kind)];
  }
  if (pattern.number_height > 0.0) {
    result.kind = 0;
    // Set after the kind's own size is known, because the colour is carried over from it.
    result.size = {pattern.number_height, pattern.number_height, 0.0, result.size.colour};
  }
  if (!input.paper_size) {
    const std::int32_t group = input.initial.layer_group;
    // A group outside the table leaves units_per_mm at 1.
    if (group >= 0 && group < kLayerGroupCount) {
      result.units_per_mm = UsableScale(input.layer_group_scales[static_cast<std::size_t>(group)]);
    }
  }
  return result;
}

NumberPlace PlaceNumber(const Pattern& pattern, const NumberTextSize& size, RowPoint copy_centre,
                        double angle, std::string_view text) {
  const RowPoint u{Cos(angle), Sin(angle)};
  // The copy's upward axis: u turned a quarter to the left.
  const RowPoint v{-u.y, u.x};
  const double half_width =
      TextWidthMixed(text, size.size.width, size.size.spacing) * size.units_per_mm / 2;
  const double half_height = size.size.height * size.units_per_mm / 2;
  // With number_dx 0, number_dy 20 and a text 10 wide and 4 high in run units, along is -5 and
  // across 18; at angle 0 the text starts 5 left of the copy's centre and 18 above it.
  const double along = pattern.number_dx - half_width;
  const double across = pattern.number_dy - half_height;
  return {{copy_centre.x + along * u.x + across * v.x, copy_centre.y + along * u.y + across * v.y},
          u};
}

// Call this after the copies are written: the font choice reads what earlier output left in the
// writer, and a font written later would go unnoticed.
void EmitNumberTextAttributes(ExchangeWriter& out, const NumberTextSize& size) {
  const TextSize& s = size.size;
  EmitTextKind(out, size.kind, s.colour, s.width, s.height, s.spacing);
  EmitTextReference(out, 0);
  // The font Jw_cad gave; without one, Jw_cad's own default, but only once
  // a figure's text wrote a font of its own.
  if (!out.initial.font_spec.empty()) {
    EmitFont(out, out.initial.font_spec);
  } else if (!out.first_emit.font) {
    EmitFont(out, kDefaultFontSpec);
  }
}

void EmitNumber(ExchangeWriter& out, const NumberPlace& place, std::string_view text) {
  EmitText(out, kTextKeyCh, text, place.start.x, place.start.y, place.direction.x,
           place.direction.y);
}
