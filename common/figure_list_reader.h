// Reading a figure list file (figure_list.h) the one way k318 reads it, for
// the stamping, for measuring a figure and for the preview, so that all of
// them see the same fields: every line split with SplitFigureLine, fields
// taken by their number (figure_record_layout.h), a field that is not a
// number read as 0.
//
// FigureListReader walks the lines. A file opens with its structural lines,
// read in order with ReadExtentLine, ReadScaleLine and ReadCountLine; n
// records follow, a dimension's header with its sub-lines
// (RecordSubLines). ParseFigureList reads a whole file into a LoadedFigure,
// the form in which a drawing run stamps it again and again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/figure_list.h"

inline constexpr int kFigureLayerGroups = static_cast<int>(scale_field::kCount);

// The scale line of a figure list file, layer groups 0 to 15.
using FigureScales = std::array<double, scale_field::kCount>;

// The extent box as the file gives it (minimum before maximum or not).
struct FigureExtent {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;
};

class FigureListReader {
 public:
  explicit FigureListReader(std::string_view bytes) : rest_(bytes) {}

  // Takes the next line and splits it. False when no line is left.
  bool Next();

  // The line last taken, without its line break, and its number from 1.
  std::string_view Line() const { return line_; }
  int LineNumber() const { return line_number_; }

  // Fields of the line last taken. The views stay valid until the next line
  // is taken.
  const FigureLineFields& Fields() const { return fields_; }
  std::size_t Count() const { return fields_.fields.size(); }
  // Field i; an empty text, or 0, when the line has fewer fields.
  std::string_view Text(std::size_t i) const { return FieldAt(fields_, i); }
  std::int32_t Int(std::size_t i) const { return FieldInt(fields_, i); }
  double Real(std::size_t i) const { return FieldReal(fields_, i); }

 private:
  std::string_view rest_;
  std::string_view line_;
  FigureLineFields fields_;
  int line_number_ = 0;
};

// The structural lines, each taking the next line of the reader.
//
// The extent line: false when it is missing or holds fewer than
// extent_field::kCount fields.
bool ReadExtentLine(FigureListReader& reader, FigureExtent& extent);
// The scale line: a missing field reads as 0. False when the line is missing.
bool ReadScaleLine(FigureListReader& reader, FigureScales& scales);
// The count line "N,n": n, whatever the first field holds. False when the
// line is missing or holds fewer than two fields.
bool ReadCountLine(FigureListReader& reader, std::int32_t& n);

// How many lines follow the header line of a record of this kind and belong
// to it: the sub-lines of a dimension ("D" 2, "X" 6), else 0.
int RecordSubLines(std::string_view kind);

// One field of a figure list line, converted both ways once.
struct FigureField {
  std::uint32_t text_start = 0;  // into LoadedFigure::text
  std::uint32_t text_size = 0;
  std::int32_t integer = 0;  // TextToInt of the text
  double real = 0.0;         // TextToReal of the text
};

struct FigureLine {
  std::uint32_t first_field = 0;  // into LoadedFigure::fields
  std::uint32_t field_count = 0;
};

// A figure list file as the stamping needs it.
struct LoadedFigure {
  bool has_extent = false;  // the extent line holds four fields
  bool drawable = false;    // extent and count lines read, count above 0
  // The extent box as the file gives it (minimum before maximum or not).
  double extent_x1 = 0.0;
  double extent_y1 = 0.0;
  double extent_x2 = 0.0;
  double extent_y2 = 0.0;
  double centre_x = 0.0;  // middle of the extent box
  double centre_y = 0.0;
  FigureScales scales{};  // the scale line; a missing field reads as 0
  // The count line's n, less the records left out because they would write
  // nothing in any copy (see ParseFigureList).
  std::int32_t record_count = 0;
  // The lines after the count line, as far as n records can reach, without
  // those of the records left out.
  std::vector<FigureLine> lines;
  std::vector<FigureField> fields;
  std::string text;  // the field texts, unquoted, one after the other
};

// Parses the bytes of a figure list file with FigureListReader. A record of
// a kind that draws nothing, whose layer group and layer equal those of the
// single-line record before it, is left out: it would write nothing in any
// copy.
LoadedFigure ParseFigureList(std::string_view bytes);

// Width and height of the extent box.
double ExtentWidth(const LoadedFigure& figure);
double ExtentHeight(const LoadedFigure& figure);
