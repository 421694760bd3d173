// Why a row cannot be drawn: the reasons a row plan gives instead of a row.
// The shell of a drawing run answers each with the text of its own table
// (RowRefusalText, run_reply.h); the plan itself never sees a text.
#pragma once

enum class RowRefusal {
  kNone,            // the row can be drawn
  kTooFewPoints,    // fewer than two picked points apart
  kNoPath,          // no line, arc or ellipse selected
  kFigureNotRead,   // the figure has no extent to measure
  kNotANumber,      // a size, length or coordinate Jw_cad could not read back
  kFigureVanishes,  // the figure's scales shrink it to nothing
  kRowHasNoPitch,   // no width and no spacing: every copy in one place
  // A largest gap of 0 or less, or a centre pitch shorter than the figure:
  // copies that could never keep apart.
  kSpacingTooSmall,
  kPathTooShort,   // no path takes a single copy
  kTooManyCopies,  // the copies alone pass what an answer may hold
  kTooManyLines,   // the copies are few, the row lines too many
  // Options of a hand-edited settings file that cannot be drawn, each named
  // in its answer.
  kRowsOutOfRange,          // rows outside 1..100
  kStaggerNotSwitch,        // stagger neither 0 nor 1
  kNumberNotSwitch,         // number neither 0 nor 1
  kNumberDigitsOutOfRange,  // number_digits outside 0..9
  kNumberHeightNegative,    // number_height below 0
  kNumberTooLong,           // a number text longer than a text line takes
  // The posts or the sequence name a pattern outside 1..12, or one without
  // a figure (of neither figure kind, its file missing or unreadable).
  kPostsNotAPattern,
  kPostsWithoutFigure,
  kSequenceNotAPattern,
  kSequenceWithoutFigure,
};
