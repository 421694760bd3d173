// The values of a pattern's options as the details window shows and takes
// them: the text of a box, the choice of a list or check box, and the check
// that OK makes of what was typed. Free of any window.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/pattern_picture.h"
#include "rowtool/patterns.h"

// What a box shows for the pattern's value of a typed option.
std::string OptionBoxText(const option_controls::OptionControl& option, const Pattern& pattern);

// The index a list selects, or 0/1 for a check box.
int OptionChoice(const option_controls::OptionControl& option, const Pattern& pattern);
void SetOptionChoice(const option_controls::OptionControl& option, int choice, Pattern& pattern);

enum class OptionCheck {
  kOk,
  kNoChoice,    // a list without a selection (a value outside it, from the file)
  kNotANumber,  // no number at all
  kNotWhole,    // a number, but not a whole one (or a sequence's part that is none)
  kOutOfRange,  // a number the option cannot take
};

// Reads what a box holds, as typed (full-width digits, signs and blanks
// count as half-width ones), into the pattern; the pattern is left as it
// was unless the check is kOk. A blank length or angle is 0, a blank row
// distance the band's height, a blank sequence none.
OptionCheck TakeOptionText(const option_controls::OptionControl& option, std::string_view typed,
                           Pattern& pattern);

// The warning for a value OK cannot take: which pattern and option, the
// text as typed, why, and what the option takes; CR LF between the lines.
std::string OptionCheckMessage(int pattern_number, const option_controls::OptionControl& option,
                               std::string_view typed, OptionCheck check);

// Why a pattern that the posts or the sequence name cannot give its figure,
// as far as the window knows: no figure kind, or its kind's file missing or
// unreadable.
enum class NamedFigureLack { kNone, kNoFigureKind, kMissing, kUnreadable };

struct NamedFigureCheck {
  NamedFigureLack lack = NamedFigureLack::kNone;
  std::string_view option;  // "posts" or "sequence"
  int pattern = 0;          // the pattern named
  int kind = kFigureSelected;
};

// The first pattern the posts, then the sequence, name whose figure is
// lacking; numbers outside 1..12 are the boxes' own checks. figures_by_kind
// are the window's picture figures, by kind.
NamedFigureCheck CheckNamedFigures(const Pattern& pattern,
                                   const std::array<Pattern, kPatternCount>& patterns,
                                   const std::array<PictureFigure, 2>& figures_by_kind);

// The warning for a named pattern without a figure: which pattern and
// option, the pattern named and why; CR LF between the lines.
std::string NamedFigureMessage(int pattern_number, const option_controls::OptionControl& option,
                               const NamedFigureCheck& check);
