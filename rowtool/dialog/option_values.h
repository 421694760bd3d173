// The values of a pattern's options as the details window shows and takes
// them: the text of a box, the choice of a list or check box, and the check
// that OK makes of what was typed. Free of any window.
#pragma once

#include <string>
#include <string_view>

#include "rowtool/dialog/option_controls.h"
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
