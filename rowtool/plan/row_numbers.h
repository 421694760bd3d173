// The running numbers beside a row's copies: the number and text of each
// copy, the size the texts are written in, where each text starts so that
// its centre stands where the pattern asks, and the texts as Jw_cad text
// entities. A number is this system's own text, never the figure's: it is
// written with the current writing attributes and the current text size
// (or the pattern's height).
#pragma once

#include <cstdint>
#include <string>

#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/layout/row_point.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_refusal.h"

// The number of the copy at index (0 the first copy of the whole row, in
// the order along the row and row after row): number_start, then a step
// of number_step from one copy to the next.
std::int64_t CopyNumber(const Pattern& pattern, std::int64_t index);

// The text of a number: at least number_digits digits with zeros in front
// (a negative number keeps its minus before the zeros), between
// number_prefix and number_suffix, Shift-JIS bytes as the settings hold
// them.
std::string NumberText(const Pattern& pattern, std::int64_t number);

// Why the pattern's number options cannot be drawn: number neither 0 nor
// 1, number_digits outside 0..9, number_height below 0. kNone otherwise.
RowRefusal NumberOptionRefusal(const Pattern& pattern);

// kNumberTooLong when a row of `copies` numbered copies has a number text
// longer than one text line of the exchange file takes, else kNone. The
// longest text is the first or the last number's: the numbers run
// straight from one to the other.
RowRefusal NumberLengthRefusal(const Pattern& pattern, double copies);

// The size the number texts are written in: Jw_cad's text kind and its
// size in paper millimetres, and how many of the run's units a paper
// millimetre is (the writing layer group's scale in a real-size run, 1 in
// a paper-size run): Jw_cad keeps text sizes in paper millimetres.
struct NumberTextSize {
  std::int32_t kind = 1;  // 0: the free size below; 1 to 10: the text kinds
  TextSize size;          // character width, height, spacing and colour of that kind
  double units_per_mm = 1.0;
};

// The pattern's number_height as a free text size (width and height alike,
// the current kind's colour), or with number_height 0 the current text
// kind as the input gave it, with that kind's size.
NumberTextSize NumberTextSizeOf(const Pattern& pattern, const ExchangeData& input);

// Where a number text starts and which way it runs.
struct NumberPlace {
  RowPoint start;
  RowPoint direction;  // unit vector along the text
};

// The place of a copy's number text: its centre at (number_dx, number_dy)
// from the copy's centre in the copy's frame (turned by angle, radians),
// the text turned with the copy. Jw_cad places a text by the start of its
// base line, so the start lies half the text's width back along it and
// half its height down across it; the width is that Jw_cad lays a text
// out with (TextWidthMixed): the character width for a full-width
// character and half of it for a half-width one, with the spacing (half
// of it after a half-width character) between them.
NumberPlace PlaceNumber(const Pattern& pattern, const NumberTextSize& size, RowPoint copy_centre,
                        double angle, std::string_view text);

// The text attributes every number is written with: the text kind and its
// size, the first reference kind (placed by the start of the base line),
// and the font Jw_cad gave (or Jw_cad's default once a figure wrote its
// own). Written once before the numbers.
void EmitNumberTextAttributes(ExchangeWriter& out, const NumberTextSize& size);

// One number text at its place.
void EmitNumber(ExchangeWriter& out, const NumberPlace& place, std::string_view text);
