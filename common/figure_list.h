// The figure list file: the comma-separated text through which one figure
// passes from the converter (m4k) and from the registration of a selection
// (k318, sel.txt) to the stamping of k318.
//
// Layout: extent line, scale line, count line "N,n", n entity records (a
// dimension takes a header and its sub-lines and counts once), then the block
// section: "BD,m" and block groups ("BN,k,number,"name"" and k records).
// Shift-JIS, every line ended by CR LF, "." as decimal point.
//
// Writing: a FigureListWriter collects the bytes in memory; every position
// (never a radius, size, scale or angle) is written minus the figure's
// reference point held in the writer. Reals are written with
// AppendRealToShortText at the decimals each field needs; integers in the
// width their field declares, so unsigned fields are never negative.
//
// Reading: SplitFigureLine splits one line into fields by the quoting rule;
// figure_list_reader.h reads a whole file with it.
//
// The number of every field, the pen styles and the mark flags are declared
// in figure_record_layout.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/figure_record_layout.h"
#include "common/geometry.h"
#include "common/text_lines.h"

// Decimals of the real fields.
inline constexpr int kFigurePositionDecimals = 10;  // positions, lengths, sizes, scales of points
inline constexpr int kFigureScaleDecimals = 8;      // the scale line
inline constexpr int kFigureAngleDecimals = 12;     // angles (radians) and flatness

// The seven integers after the kind of every entity record and dimension
// header, in file order.
struct CommonAttributes {
  std::int32_t group = 0;
  std::uint16_t layer_group = 0;  // 0..15, index into the scale line
  std::uint16_t layer = 0;
  std::uint16_t pen_color = 0;  // solids: 10 = the record's colour field holds the colour
  std::uint8_t pen_style = 0;   // line type; 100 special point; >100 arc solid; text: reference + 1
  std::uint16_t pen_width = 0;
  std::uint16_t flags = 0;
};

struct FigureListWriter {
  std::string bytes;         // the file so far
  double reference_x = 0.0;  // subtracted from every x position
  double reference_y = 0.0;  // subtracted from every y position
};

// ---- Structural lines -------------------------------------------------------

// min_x, min_y, max_x, max_y, each minus the reference point; 10 decimals.
void AppendExtentLine(FigureListWriter& w, const ExtentBox& box);
// The scales of layer groups 0..15; 8 decimals.
void AppendScaleLine(FigureListWriter& w, std::span<const double, scale_field::kCount> scales);
// "N,n": the number of top-level records that follow.
void AppendCountLine(FigureListWriter& w, std::int64_t n);
// "BD,m": the number of block definitions in use.
void AppendBlockCountLine(FigureListWriter& w, std::int64_t m);
// "BN,k,number,"name"": the name is written as stored (quotes not doubled).
void AppendBlockGroupLine(FigureListWriter& w, std::int64_t k, std::uint32_t blockNumber,
                          std::string_view name);

// ---- Entity records (fields in file order) -----------------------------------

// "L": start and end, positions.
void AppendLineRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                      double x2, double y2);

// "E": centre (position), radius; flatness, start, sweep, tilt with 12
// decimals; full_ellipse nonzero for a whole circle or ellipse.
void AppendArcRecord(FigureListWriter& w, const CommonAttributes& a, double cx, double cy,
                     double radius, double flatness, double start, double sweep, double tilt,
                     std::uint32_t full_ellipse);

// "T": position, temporary flag, special point code, angle (12 decimals),
// scale (10 decimals).
void AppendPointRecord(FigureListWriter& w, const CommonAttributes& a, double x, double y,
                       std::uint32_t temporary, std::int32_t code, double angle, double scale);

// "M": start and end (positions), text type (kind + 10000/20000 style flags),
// character width, height, spacing, font name, text. Font name and text lose
// their control characters and are quoted (see AppendQuotedText).
void AppendTextRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                      double x2, double y2, std::uint32_t text_type, double char_width,
                      double char_height, double spacing, std::string_view font_name,
                      std::string_view text);

enum class DimensionKind {
  kPlain,     // "D": followed by an "L" and an "M" line
  kExtended,  // "X": followed by "L", "M", "L", "L", "T", "T"
};
enum class DimensionHeaderEnd {
  kAfterAttributes,  // the converter's form
  kEmptyField,       // k318's form: one more comma, an empty eighth field
};
// "D" or "X" and the common attributes; the caller appends the sub-lines.
void AppendDimensionHeader(FigureListWriter& w, DimensionKind kind, const CommonAttributes& a,
                           DimensionHeaderEnd end);

// "S", four-corner form (pen style 100 or less): corners are positions;
// color is the RGB value (0 unless the pen colour is 10).
void AppendSolidRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                       double x2, double y2, double x3, double y3, double x4, double y4,
                       std::uint32_t color);

// "S", arc form (pen style above 100): only the centre is a position. radius
// and `last` (arc-solid kind value for pen styles 101/111, else the second
// radius) take 10 decimals; flatness, tilt, start and sweep take
// flatness_angle_decimals: the converter writes 10 (kFigurePositionDecimals),
// k318 writes 12 (kFigureAngleDecimals). An integer kind value passed as a
// double is written as that integer.
void AppendArcSolidRecord(FigureListWriter& w, const CommonAttributes& a, double cx, double cy,
                          double radius, double flatness, double tilt, double start, double sweep,
                          double last, std::uint32_t color, int flatness_angle_decimals);

// "B": insertion point (position), scales along x and y, rotation angle (12
// decimals), number of the referenced block definition.
void AppendBlockRecord(FigureListWriter& w, const CommonAttributes& a, double x, double y,
                       double scaleX, double scaleY, double angle, std::uint32_t blockNumber);

// Appends a text field: the text without control characters
// (RemoveControlChars), between double quotes, every quote inside doubled.
void AppendQuotedText(std::string& out, std::string_view text);

// ---- Reading ----------------------------------------------------------------

// Takes the next line off the front of `rest` (the unread part of a file) and
// drops its line break (CR LF, LF or CR). False when nothing is left.
inline bool NextFigureLine(std::string_view& rest, std::string_view& line) {
  return NextTextLine(rest, line);
}

// Fields of one line. The views point into the line itself or, for quoted
// fields whose doubled quotes were collapsed, into `unquoted`: they stay
// valid while the line's bytes live and until the next split into this
// object. Reusing one object for every line avoids allocations.
struct FigureLineFields {
  std::vector<std::string_view> fields;
  std::string unquoted;
};

// Splits one line the way k318 reads it. A field beginning with a double
// quote runs to the next quote that is not doubled, each doubled quote
// standing for one; an unterminated quoted field runs to the end of the
// line. Any other field runs to the next comma, blank or control character:
// blanks and control characters around fields are skipped, and a
// double-byte character is never taken apart. A line that ends in a comma
// (blanks after it ignored) has an empty last field; a blank line has no
// field.
void SplitFigureLine(std::string_view line, FigureLineFields& out);

// Field i, or an empty text when the line has fewer fields.
std::string_view FieldAt(const FigureLineFields& f, std::size_t i);
// Field i read with TextToInt / TextToReal (0 when absent or not a number).
std::int32_t FieldInt(const FigureLineFields& f, std::size_t i);
double FieldReal(const FigureLineFields& f, std::size_t i);
