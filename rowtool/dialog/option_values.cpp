/*
 * Converts between the fields of a Pattern and what the option controls show, and words the
 * warnings when a value or a named pattern cannot be used. An OptionControl drives the typed
 * options: its kind picks the conversion, and its member pointers say which field of the pattern
 * to read or write. Text goes out through OptionBoxText and comes back through TakeOptionText,
 * whose result, when not kOk, OptionCheckMessage turns into a warning. CheckNamedFigures and
 * NamedFigureMessage pair up the same way for patterns that refer to other patterns. Nothing here
 * keeps state between calls.
 */
#include "rowtool/dialog/option_values.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/numtext.h"
#include "rowtool/dialog/typed_number.h"

namespace oc = option_controls;
using oc::OptionKind;

namespace {

// Makes a std::string of a view, since the two cannot be joined with + before C++26.
std::string Str(std::string_view text) {
  return std::string(text);
}

// A whole number as typed, within int and [min, max].
OptionCheck ReadWhole(std::string_view typed, int min, int max, int& value) {
  const TypedNumber number = ReadTypedNumber(typed);
  if (!number.value) return OptionCheck::kNotANumber;
  const double v = *number.value;
  // A value such as 2.5 differs from its floor and stops here, while 3.0 passes as 3.
  if (std::floor(v) != v) return OptionCheck::kNotWhole;
  // The range is compared as double, before the cast: converting a double that int cannot hold is
  // undefined. value is written only after every check, so callers can pass a field of the pattern
  // directly.
  if (v < min || v > max) return OptionCheck::kOutOfRange;
  value = static_cast<int>(v);
  return OptionCheck::kOk;
}

// The commas a Japanese input gives, full-width "，" and "、", as ",".
std::string HalfWidthCommas(std::string_view sjis) {
  std::string out;
  // Walks the Shift_JIS text character by character, taking two bytes at a lead byte. Comparing
  // bytes without this pairing would go wrong where a trail byte is itself 0x81: in 83 81 43 the
  // first two bytes are one character and 43 is the letter C, not the end of a comma. A lead byte
  // that ends the text is copied alone.
  for (std::size_t i = 0; i < sjis.size(); ++i) {
    const auto byte = static_cast<unsigned char>(sjis[i]);
    const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    if (lead && i + 1 < sjis.size()) {
      const auto trail = static_cast<unsigned char>(sjis[i + 1]);
      if (byte == 0x81 && (trail == 0x43 || trail == 0x41)) {
        out += ',';
      } else {
        out.append(sjis.substr(i, 2));
      }
      ++i;
      continue;
    }
    out += sjis[i];
  }
  return out;
}

// Splits the text at its commas and reads each part with ReadWhole. The numbers gather in a local
// vector that replaces sequence only at the end, so "1,2,x" leaves the old sequence whole. Order
// and repeats are kept.
OptionCheck ReadSequence(std::string_view typed, int min, int max, std::vector<int>& sequence) {
  const std::string text = HalfWidthCommas(typed);
  std::vector<int> numbers;
  if (ReadTypedNumber(text).blank) {
    sequence.clear();
    return OptionCheck::kOk;
  }
  std::string_view rest = text;
  while (true) {
    // At the last part find gives npos, so substr takes all that is left and the loop ends after
    // reading it. For "3,12" the parts are "3" and then "12"; after a trailing comma an empty part
    // is still read.
    const std::size_t comma = rest.find(',');
    int number = 0;
    const OptionCheck check = ReadWhole(rest.substr(0, comma), min, max, number);
    // A part that is no number is reported as not whole, so the warning speaks of whole numbers
    // for the entire list.
    if (check == OptionCheck::kNotANumber) return OptionCheck::kNotWhole;
    if (check != OptionCheck::kOk) return check;
    numbers.push_back(number);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  sequence = std::move(numbers);
  return OptionCheck::kOk;
}

}  // namespace

std::string OptionBoxText(const oc::OptionControl& option, const Pattern& pattern) {
  switch (option.kind) {
    case OptionKind::kWhole:
      return std::to_string(pattern.*option.whole);
    case OptionKind::kLength:
    case OptionKind::kAngle:
      return RealToGeneralText(pattern.*option.real);
    case OptionKind::kText:
      return pattern.*option.text;
    case OptionKind::kSequence: {
      std::string text;
      for (std::size_t i = 0; i < pattern.sequence.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(pattern.sequence[i]);
      }
      return text;
    }
    case OptionKind::kRowDistance:
      // An unset distance shows as an empty box, which TakeOptionText turns back into unset; a
      // distance of 0 shows as a number and stays distinct.
      return pattern.row_distance ? RealToGeneralText(*pattern.row_distance) : std::string();
    case OptionKind::kList:
    case OptionKind::kCheck:
      break;
  }
  return {};
}

// Gives -1 when the option has no whole-number field; SetOptionChoice then changes nothing.
int OptionChoice(const oc::OptionControl& option, const Pattern& pattern) {
  return option.whole != nullptr ? pattern.*option.whole : -1;
}

void SetOptionChoice(const oc::OptionControl& option, int choice, Pattern& pattern) {
  if (option.whole != nullptr) pattern.*option.whole = choice;
}

OptionCheck TakeOptionText(const oc::OptionControl& option, std::string_view typed,
                           Pattern& pattern) {
  switch (option.kind) {
    case OptionKind::kWhole:
      return ReadWhole(typed, option.min, option.max, pattern.*option.whole);
    case OptionKind::kLength:
    case OptionKind::kAngle:
    case OptionKind::kRowDistance: {
      const TypedNumber number = ReadTypedNumber(typed);
      if (number.blank) {
        if (option.kind == OptionKind::kRowDistance) {
          pattern.row_distance.reset();
        } else {
          pattern.*option.real = 0.0;
        }
        return OptionCheck::kOk;
      }
      if (!number.value) return OptionCheck::kNotANumber;
      // Tested before anything is stored, so a refused -5 leaves the pattern's old value. Lengths,
      // angles and row distances are not held to min and max, only to this sign rule.
      if (option.not_negative && *number.value < 0.0) return OptionCheck::kOutOfRange;
      if (option.kind == OptionKind::kRowDistance) {
        pattern.row_distance = *number.value;
      } else {
        pattern.*option.real = *number.value;
      }
      return OptionCheck::kOk;
    }
    case OptionKind::kText:
      pattern.*option.text = std::string(typed);
      return OptionCheck::kOk;
    case OptionKind::kSequence:
      return ReadSequence(typed, option.min, option.max, pattern.sequence);
    case OptionKind::kList:
    case OptionKind::kCheck:
      break;
  }
  return OptionCheck::kOk;
}

std::string OptionCheckMessage(int pattern_number, const oc::OptionControl& option,
                               std::string_view typed, OptionCheck check) {
  std::vector<std::string> lines;
  lines.push_back(Str(oc::kCheckPattern) + std::to_string(pattern_number) + Str(oc::kCheckOf));
  // The label on a line of its own, which the longest one fills.
  lines.push_back(Str(oc::kCheckLabelOpen) + Str(option.label) + Str(oc::kCheckLabelClose));
  // A list without a selection has no typed text to quote and no range to explain, so its warning
  // ends after the request to choose.
  if (check == OptionCheck::kNoChoice) {
    lines.push_back(Str(oc::kCheckChoose));
  } else {
    lines.push_back(Str(oc::kCheckLabelOpen) + std::string(typed) + Str(oc::kCheckTypedClose));
    lines.push_back(Str(check == OptionCheck::kNotANumber ? oc::kCheckNotANumber
                        : check == OptionCheck::kNotWhole ? oc::kCheckNotWhole
                                                          : oc::kCheckOutOfRange));
    lines.emplace_back();
    const std::string range =
        std::to_string(option.min) + Str(oc::kCheckRangeTo) + std::to_string(option.max);
    switch (option.kind) {
      case OptionKind::kWhole:
        // A min of the lowest int marks an option without a lower limit; the warning then asks for
        // a whole number without printing a range.
        lines.push_back(option.min == std::numeric_limits<int>::min()
                            ? Str(oc::kCheckWhole)
                            : range + Str(oc::kCheckRangeWhole));
        break;
      case OptionKind::kSequence:
        lines.push_back(range + Str(oc::kCheckOf));
        lines.push_back(Str(oc::kCheckSequence));
        lines.push_back(Str(oc::kCheckSequenceApart));
        break;
      default:
        lines.push_back(Str(option.not_negative ? oc::kCheckNotNegative : oc::kCheckNumber));
        break;
    }
    lines.push_back(Str(oc::kCheckEnter));
  }
  std::string message;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) message += "\r\n";
    message += lines[i];
  }
  return message;
}

namespace {

NamedFigureLack LackOf(const Pattern& named, const std::array<PictureFigure, 2>& figures_by_kind) {
  // Must come before the lookup below, which uses the kind as an index into an array of two.
  if (named.figure_kind != kFigureSelected && named.figure_kind != kFigureJws) {
    return NamedFigureLack::kNoFigureKind;
  }
  switch (figures_by_kind[static_cast<std::size_t>(named.figure_kind)].state) {
    case PictureFigure::State::kMissing:
      return NamedFigureLack::kMissing;
    case PictureFigure::State::kUnreadable:
      return NamedFigureLack::kUnreadable;
    // Every other state counts as no lack, so only a figure known to be missing or unreadable is
    // reported.
    default:
      return NamedFigureLack::kNone;
  }
}

}  // namespace

// Tries the posts first and then the sequence in order, and stops at the first lack; later ones
// show up only on another call.
NamedFigureCheck CheckNamedFigures(const Pattern& pattern,
                                   const std::array<Pattern, kPatternCount>& patterns,
                                   const std::array<PictureFigure, 2>& figures_by_kind) {
  const auto check = [&](std::string_view option, int number) {
    NamedFigureCheck out;
    // Keeps the index below within the array: 5 reads patterns[4], while 0 or 13 returns the
    // default result, which reports no lack.
    if (number < 1 || number > kPatternCount) return out;
    const Pattern& named = patterns[static_cast<std::size_t>(number - 1)];
    out.lack = LackOf(named, figures_by_kind);
    out.option = option;
    out.pattern = number;
    out.kind = named.figure_kind;
    return out;
  };
  if (const NamedFigureCheck posts = check("posts", pattern.posts);
      posts.lack != NamedFigureLack::kNone) {
    return posts;
  }
  for (const int number : pattern.sequence) {
    if (const NamedFigureCheck member = check("sequence", number);
        member.lack != NamedFigureLack::kNone) {
      return member;
    }
  }
  return {};
}

// Expects a check whose lack is not kNone, as the last two texts are the fallback for every other
// value. The figure kind matters only there, to tell which figure is missing.
std::string NamedFigureMessage(int pattern_number, const oc::OptionControl& option,
                               const NamedFigureCheck& check) {
  const std::string_view why = check.lack == NamedFigureLack::kNoFigureKind ? oc::kCheckNoFigureKind
                               : check.lack == NamedFigureLack::kUnreadable
                                   ? oc::kCheckFigureNotRead
                               : check.kind == kFigureJws ? oc::kCheckNoJwsFigure
                                                          : oc::kCheckNoSelectedFigure;
  const std::string lines[] = {
      Str(oc::kCheckPattern) + std::to_string(pattern_number) + Str(oc::kCheckOf),
      Str(oc::kCheckLabelOpen) + Str(option.label) + Str(oc::kCheckLabelClose),
      Str(oc::kCheckNamedPattern) + std::to_string(check.pattern) + Str(oc::kCheckNamedHas),
      Str(why),
      std::string(),
      Str(oc::kCheckFigurePattern),
      Str(oc::kCheckChooseIt),
  };
  std::string message;
  for (const std::string& line : lines) {
    // The first line holds the pattern number and so is never empty, which makes an empty message
    // a sure sign of the first pass. The empty string among the lines still gets its CR LF and
    // shows as a blank line.
    if (!message.empty()) message += "\r\n";
    message += line;
  }
  return message;
}
