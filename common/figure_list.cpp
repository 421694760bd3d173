/*
 * Turns figure data into comma-separated text lines at the end of a writer's byte buffer, and
 * splits such lines back into fields. The structural line functions append straight to the buffer,
 * while the entity record functions go through a short-lived RecordOut, which writes the kind and
 * common attributes in its constructor, then the fields in layout order, then the line end.
 * Nothing is sorted or checked against a count here, so the caller must append lines in file
 * order. On the reading side SplitFigureLine fills a reusable FigureLineFields, and the Field
 * functions look values up in it by number.
 */
#include "common/figure_list.h"

#include <array>
#include <cassert>

#include "common/numtext.h"

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The comma goes before the value, so a field can follow a kind or another field without knowing
// whether more will come.
void Real(std::string& out, int decimals, double value) {
  out += ',';
  AppendRealToShortText(out, decimals, value);
}

// Taking 64 bits lets signed and unsigned 32-bit fields share one path: a std::uint32_t of
// 4294967295 arrives as that number, not as -1.
void Integer(std::string& out, std::int64_t value) {
  out += ',';
  AppendInt(out, value);
}

// One record being written. Every field is appended under its number in the
// record layout (figure_record_layout.h); a build with assertions checks
// that the numbers follow each other, so that the writer and the readers,
// which take fields by those numbers, cannot disagree.
class RecordOut {
 public:
  // The kind and the seven common attributes, each in its declared width.
  RecordOut(FigureListWriter& w, std::string_view kind, const CommonAttributes& a) : w_(w) {
    // The kind is field 0 and has no comma before it, so it bypasses Next, and next_field_ starts
    // one past it.
    w_.bytes += kind;
    Int(record_field::kGroup, a.group);
    Int(record_field::kLayerGroup, a.layer_group);
    Int(record_field::kLayer, a.layer);
    Int(record_field::kPenColor, a.pen_color);
    Int(record_field::kPenStyle, a.pen_style);
    Int(record_field::kPenWidth, a.pen_width);
    Int(record_field::kFlags, a.flags);
  }

  // Positions are written minus the reference point.
  void X(std::size_t field, double x) { Real(field, kFigurePositionDecimals, x - w_.reference_x); }
  // With reference_y at 1000, a y of 1250 is written as 250. The reference must be set before the
  // first position is appended, as bytes already written are not shifted later.
  void Y(std::size_t field, double y) { Real(field, kFigurePositionDecimals, y - w_.reference_y); }
  // This member hides the free function of the same name, hence the :: in the call below.
  void Real(std::size_t field, int decimals, double value) {
    Next(field);
    ::Real(w_.bytes, decimals, value);
  }
  void Int(std::size_t field, std::int64_t value) {
    Next(field);
    Integer(w_.bytes, value);
  }
  void Text(std::size_t field, std::string_view text) {
    Next(field);
    w_.bytes += ',';
    AppendQuotedText(w_.bytes, text);
  }
  // k318's dimension header ends in one more, empty, field.
  void EmptyField() { w_.bytes += ','; }
  // No destructor does this: a record left without End would run into the next line.
  void End() { w_.bytes += kLineEnd; }

 private:
  // With NDEBUG the assert vanishes and the parameter goes unused, which the attribute keeps from
  // raising a warning.
  void Next([[maybe_unused]] std::size_t field) {
    assert(field == next_field_);
    ++next_field_;
  }
  FigureListWriter& w_;
  std::size_t next_field_ = record_field::kKind + 1;
};

// The parameter must be unsigned: as a signed char, bytes from 0x80 up would be negative and pass
// as blanks, breaking double-byte text.
bool IsBlankOrControl(unsigned char c) {
  return c <= 0x20;
}

// Reads a quoted field starting at line[i] == '"'. Returns the index after
// the closing quote (or the line's end when the quote is never closed). Quotes
// are found byte by byte, as the writer doubles them byte by byte, so every
// written text reads back unchanged.
std::size_t ReadQuoted(std::string_view line, std::size_t i, FigureLineFields& out) {
  const std::size_t begin = i + 1;
  std::size_t j = begin;
  bool doubled = false;
  // For "a""b",5 the scan starts at index 1, steps over the pair at 2 and 3, and stops at the
  // quote at 5. The raw text is a""b, the field becomes a"b, and the returned index 6 is that of
  // the comma.
  while (j < line.size()) {
    if (line[j] == '"') {
      if (j + 1 < line.size() && line[j + 1] == '"') {
        doubled = true;
        j += 2;
        continue;
      }
      break;
    }
    ++j;
  }
  std::string_view raw = line.substr(begin, j - begin);
  if (!doubled) {
    // Without doubled quotes the raw bytes are already the field, so the view points into the line
    // and nothing is copied.
    out.fields.push_back(raw);
  } else {
    // `unquoted` was reserved for the whole line, so it never reallocates
    // and earlier views into it stay valid.
    const std::size_t start = out.unquoted.size();
    for (std::size_t k = 0; k < raw.size(); ++k) {
      out.unquoted += raw[k];
      if (raw[k] == '"') ++k;  // the second quote of a pair
    }
    out.fields.emplace_back(out.unquoted.data() + start, out.unquoted.size() - start);
  }
  return j < line.size() ? j + 1 : j;
}

// Each pass takes one field and then at most one comma. A comma is not required between fields: a
// blank ends an unquoted field too, so 1 2 gives two fields, as does a quoted field with text
// right behind its closing quote.
void SplitFields(std::string_view line, FigureLineFields& out) {
  const std::size_t n = line.size();
  auto skipBlanks = [&](std::size_t i) {
    while (i < n && IsBlankOrControl(static_cast<unsigned char>(line[i]))) ++i;
    return i;
  };
  std::size_t i = skipBlanks(0);
  while (i < n) {
    if (line[i] == '"') {
      i = ReadQuoted(line, i, out);
    } else {
      const std::size_t begin = i;
      while (i < n && line[i] != ',') {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (IsBlankOrControl(c)) break;
        // The bound keeps a lead byte that ends the line from carrying i past n.
        i += IsLeadByte(c) && i + 1 < n ? 2u : 1u;  // a double-byte character stays whole
      }
      // The text may be empty: in a,,b the second pass starts on a comma, adds an empty field and
      // moves on, so later fields keep their numbers.
      out.fields.push_back(line.substr(begin, i - begin));
    }
    i = skipBlanks(i);
    if (i < n && line[i] == ',') {
      i = skipBlanks(i + 1);
      // The loop ends at n, so without this the empty field after a final comma would be lost.
      if (i >= n) out.fields.emplace_back();  // a line ending in a comma
    }
  }
}

}  // namespace

void AppendExtentLine(FigureListWriter& w, const ExtentBox& box) {
  namespace ef = extent_field;
  // Filled by field number and written by index, so the order in the file follows extent_field,
  // not the order of these assignments.
  std::array<double, ef::kCount> fields{};
  fields[ef::kX1] = box.min_x - w.reference_x;
  fields[ef::kY1] = box.min_y - w.reference_y;
  fields[ef::kX2] = box.max_x - w.reference_x;
  fields[ef::kY2] = box.max_y - w.reference_y;
  std::string& out = w.bytes;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    AppendRealToShortText(out, kFigurePositionDecimals, fields[i]);
  }
  out += kLineEnd;
}

void AppendScaleLine(FigureListWriter& w, std::span<const double, scale_field::kCount> scales) {
  std::string& out = w.bytes;
  for (std::size_t i = 0; i < scales.size(); ++i) {
    if (i > 0) out += ',';
    AppendRealToShortText(out, kFigureScaleDecimals, scales[i]);
  }
  out += kLineEnd;
}

void AppendCountLine(FigureListWriter& w, std::int64_t n) {
  static_assert(count_field::kKind == 0 && count_field::kRecordCount == 1);
  // Integer supplies the comma, so 12 records give N,12; the assertion ties this fixed order to
  // the field numbers the reader uses.
  w.bytes += kCountLineKind;
  Integer(w.bytes, n);
  w.bytes += kLineEnd;
}

void AppendBlockCountLine(FigureListWriter& w, std::int64_t m) {
  w.bytes += "BD";
  Integer(w.bytes, m);
  w.bytes += kLineEnd;
}

void AppendBlockGroupLine(FigureListWriter& w, std::int64_t k, std::uint32_t blockNumber,
                          std::string_view name) {
  std::string& out = w.bytes;
  out += "BN";
  Integer(out, k);
  Integer(out, blockNumber);
  out += ",\"";
  out += name;
  out += '"';
  out += kLineEnd;
}

void AppendLineRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                      double x2, double y2) {
  namespace f = line_field;
  RecordOut r(w, "L", a);
  r.X(f::kX1, x1);
  r.Y(f::kY1, y1);
  r.X(f::kX2, x2);
  r.Y(f::kY2, y2);
  r.End();
}

void AppendArcRecord(FigureListWriter& w, const CommonAttributes& a, double cx, double cy,
                     double radius, double flatness, double start, double sweep, double tilt,
                     std::uint32_t full_ellipse) {
  namespace f = arc_field;
  RecordOut r(w, "E", a);
  r.X(f::kCentreX, cx);
  r.Y(f::kCentreY, cy);
  r.Real(f::kRadius, kFigurePositionDecimals, radius);
  r.Real(f::kFlatness, kFigureAngleDecimals, flatness);
  r.Real(f::kStart, kFigureAngleDecimals, start);
  r.Real(f::kSweep, kFigureAngleDecimals, sweep);
  r.Real(f::kTilt, kFigureAngleDecimals, tilt);
  r.Int(f::kFullEllipse, full_ellipse);
  r.End();
}

void AppendPointRecord(FigureListWriter& w, const CommonAttributes& a, double x, double y,
                       std::uint32_t temporary, std::int32_t code, double angle, double scale) {
  namespace f = point_field;
  RecordOut r(w, "T", a);
  r.X(f::kX, x);
  r.Y(f::kY, y);
  r.Int(f::kTemporary, temporary);
  r.Int(f::kCode, code);
  r.Real(f::kAngle, kFigureAngleDecimals, angle);
  r.Real(f::kScale, kFigurePositionDecimals, scale);
  r.End();
}

void AppendTextRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                      double x2, double y2, std::uint32_t text_type, double char_width,
                      double char_height, double spacing, std::string_view font_name,
                      std::string_view text) {
  namespace f = text_field;
  RecordOut r(w, "M", a);
  r.X(f::kX1, x1);
  r.Y(f::kY1, y1);
  r.X(f::kX2, x2);
  r.Y(f::kY2, y2);
  r.Int(f::kTextType, text_type);
  r.Real(f::kCharWidth, kFigurePositionDecimals, char_width);
  r.Real(f::kCharHeight, kFigurePositionDecimals, char_height);
  r.Real(f::kSpacing, kFigurePositionDecimals, spacing);
  r.Text(f::kFontName, font_name);
  r.Text(f::kText, text);
  r.End();
}

void AppendDimensionHeader(FigureListWriter& w, DimensionKind kind, const CommonAttributes& a,
                           DimensionHeaderEnd end) {
  RecordOut r(w, kind == DimensionKind::kExtended ? "X" : "D", a);
  // Written outside the numbering, so no numbered field may follow it.
  if (end == DimensionHeaderEnd::kEmptyField) r.EmptyField();
  r.End();
}

// Shares the kind S with AppendArcSolidRecord. Readers tell the two forms apart by pen style,
// which neither function checks, so the caller must pass attributes that suit the form.
void AppendSolidRecord(FigureListWriter& w, const CommonAttributes& a, double x1, double y1,
                       double x2, double y2, double x3, double y3, double x4, double y4,
                       std::uint32_t color) {
  namespace f = solid_field;
  RecordOut r(w, "S", a);
  r.X(f::kX1, x1);
  r.Y(f::kY1, y1);
  r.X(f::kX2, x2);
  r.Y(f::kY2, y2);
  r.X(f::kX3, x3);
  r.Y(f::kY3, y3);
  r.X(f::kX4, x4);
  r.Y(f::kY4, y4);
  r.Int(f::kColor, color);
  r.End();
}

// Tilt comes before start and sweep here but after them in AppendArcRecord; all are doubles, so
// the compiler won't notice swapped arguments.
void AppendArcSolidRecord(FigureListWriter& w, const CommonAttributes& a, double cx, double cy,
                          double radius, double flatness, double tilt, double start, double sweep,
                          double last, std::uint32_t color, int flatness_angle_decimals) {
  namespace f = arc_solid_field;
  RecordOut r(w, "S", a);
  r.X(f::kCentreX, cx);
  r.Y(f::kCentreY, cy);
  r.Real(f::kRadius, kFigurePositionDecimals, radius);
  r.Real(f::kFlatness, flatness_angle_decimals, flatness);
  r.Real(f::kTilt, flatness_angle_decimals, tilt);
  r.Real(f::kStart, flatness_angle_decimals, start);
  r.Real(f::kSweep, flatness_angle_decimals, sweep);
  r.Real(f::kLast, kFigurePositionDecimals, last);
  r.Int(f::kColor, color);
  r.End();
}

void AppendBlockRecord(FigureListWriter& w, const CommonAttributes& a, double x, double y,
                       double scaleX, double scaleY, double angle, std::uint32_t blockNumber) {
  namespace f = block_field;
  RecordOut r(w, "B", a);
  r.X(f::kX, x);
  r.Y(f::kY, y);
  r.Real(f::kScaleX, kFigurePositionDecimals, scaleX);
  r.Real(f::kScaleY, kFigurePositionDecimals, scaleY);
  r.Real(f::kAngle, kFigureAngleDecimals, angle);
  r.Int(f::kBlockNumber, blockNumber);
  r.End();
}

void AppendQuotedText(std::string& out, std::string_view text) {
  out += '"';
  // Control characters go first, so a line break inside a text cannot split the record. The text
  // 5" pipe is written as "5"" pipe".
  out += DoubleQuotes(RemoveControlChars(text));
  out += '"';
}

void SplitFigureLine(std::string_view line, FigureLineFields& out) {
  out.fields.clear();
  out.unquoted.clear();
  // The line's length is enough for all its fields together, since collapsing quotes only shortens
  // text. The views made in ReadQuoted depend on this reservation.
  out.unquoted.reserve(line.size());
  SplitFields(line, out);
}

// The bounds check lets callers ask for fields a short line lacks; FieldInt and FieldReal rely on
// it.
std::string_view FieldAt(const FigureLineFields& f, std::size_t i) {
  return i < f.fields.size() ? f.fields[i] : std::string_view();
}

std::int32_t FieldInt(const FigureLineFields& f, std::size_t i) {
  return TextToInt(FieldAt(f, i));
}

double FieldReal(const FigureLineFields& f, std::size_t i) {
  return TextToReal(FieldAt(f, i));
}
