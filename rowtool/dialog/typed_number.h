// Numbers as a user types them into a box of the settings dialog. Japanese
// input often gives full-width characters ("１２．５"); the number boxes take
// them as their half-width forms.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Shift-JIS text with every full-width digit, decimal point (．), sign
// (＋, －; "−" arrives as the same bytes), exponent letter (Ｅ, ｅ) and blank
// (the full-width space) replaced by its half-width form. The text is walked
// character by character, so a trail byte that looks like the lead byte of a
// full-width digit ("モ" ends in 0x82) is never read as one. Every other
// character stays as it was: the number reader then refuses it.
std::string HalfWidthNumberText(std::string_view sjis);

// What a number box holds. Blanks around the number (full-width ones too)
// are no part of it; a leading "+" is taken.
struct TypedNumber {
  bool blank = false;  // nothing but blanks
  // The finite number that the whole text is, else none (a blank text too).
  std::optional<double> value;
};
TypedNumber ReadTypedNumber(std::string_view sjis);

// Spacing as typed: nothing is 0; otherwise the whole text, blanks around
// it aside, must be a finite number (ReadTypedNumber), and one of 0 or
// more.
enum class SpacingCheck { kOk, kNotANumber, kNegative, kNotACount, kNotPositive };
SpacingCheck ReadSpacing(std::string_view typed, double& spacing);

// A row laid out by count takes the number of copies in its spacing box:
// a whole number of 1 or more (an empty box, 0, would draw nothing).
SpacingCheck ReadCount(std::string_view text, double& count);

// The largest gap allowed between copies: above 0 (no gap at all would
// take copies without end).
SpacingCheck ReadLargestGap(std::string_view text, double& gap);

// The spacing box of a row of this layout: a count for the count layouts,
// a largest gap for kLayoutLargestGap, else a spacing.
SpacingCheck ReadLayoutSpacing(int layout, std::string_view text, double& spacing);
