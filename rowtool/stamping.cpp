#include "rowtool/stamping.h"

#include <cmath>
#include <exception>
#include <numbers>

#include "common/figure_list.h"
#include "common/file_io.h"
#include "common/geometry.h"
#include "common/mathfn.h"
#include "common/numtext.h"

namespace {

constexpr double kPi = std::numbers::pi;

void AppendFields(const FigureLineFields& split, LoadedFigure& figure) {
  FigureLine line;
  line.first_field = static_cast<std::uint32_t>(figure.fields.size());
  line.field_count = static_cast<std::uint32_t>(split.fields.size());
  for (std::string_view text : split.fields) {
    FigureField field;
    field.text_start = static_cast<std::uint32_t>(figure.text.size());
    field.text_size = static_cast<std::uint32_t>(text.size());
    field.integer = TextToInt(text);
    field.real = TextToReal(text);
    figure.text.append(text);
    figure.fields.push_back(field);
  }
  figure.lines.push_back(line);
}

// The kind and the seven common attributes: a record's header line needs
// them all before its kind is looked at.
constexpr std::size_t kHeaderFields = 8;

// The kinds that draw an entity; any other record is skipped when drawn.
bool DrawsSomething(std::string_view kind) {
  return kind == "L" || kind == "E" || kind == "T" || kind == "M" || kind == "D" || kind == "X" ||
         kind == "S";
}

// Ends the copy being drawn: a line is missing, or a line has fewer fields
// than its record needs. Everything handed to the writer before stays.
struct CutShort {};

// Fields of one stored line. A field is looked at only when the drawing
// needs it, in the order the drawing needs it, so a record cut short stops
// exactly where reading the file would have stopped.
class LineView {
 public:
  LineView(const LoadedFigure& figure, const FigureLine& line)
      : figure_(figure),
        first_(figure.fields.data() + line.first_field),
        count_(line.field_count) {}

  std::int32_t Int(std::uint32_t i) const { return At(i).integer; }
  double Real(std::uint32_t i) const { return At(i).real; }
  std::string_view Text(std::uint32_t i) const {
    const FigureField& f = At(i);
    return std::string_view(figure_.text).substr(f.text_start, f.text_size);
  }

 private:
  const FigureField& At(std::uint32_t i) const {
    if (i >= count_) throw CutShort{};
    return first_[i];
  }
  const LoadedFigure& figure_;
  const FigureField* first_;
  std::uint32_t count_;
};

// One copy being drawn: where the figure goes and the attribute rule.
struct Stamper {
  ExchangeData& data;
  const LoadedFigure& figure;
  const StampAttributes& attributes;
  double px;
  double py;
  double theta;
  double theta_deg;
  // Cos and Sin of theta, once per copy rather than once per point.
  double cos_theta;
  double sin_theta;
  std::size_t next_line = 0;
  std::string font;  // reused for every text's font spec

  LineView NextLine() {
    if (next_line >= figure.lines.size()) throw CutShort{};
    return LineView(figure, figure.lines[next_line++]);
  }

  // The placement map: the figure's centre goes to P, then the figure turns
  // by theta about P.
  // RotatePoint's arithmetic, step for step, with the Cos and Sin of theta
  // computed once, so every coordinate keeps its bits.
  void Place(double x, double y, double& xo, double& yo) const {
    const double qx = x - figure.centre_x + px;
    const double qy = y - figure.centre_y + py;
    xo = px + cos_theta * (qx - px) - sin_theta * (qy - py);
    yo = py + sin_theta * (qx - px) + cos_theta * (qy - py);
  }

  const DrawFlags& Flags() const { return attributes.flags; }
  const WritingAttributes& Writing() const { return attributes.writing; }

  void EmitLineAttributes(const LineView& f) {
    EmitColour(data, Flags().writing_colour ? Writing().colour : f.Int(4));
    EmitLineType(data, Flags().writing_line_type ? Writing().line_type : f.Int(5));
    EmitLineWidth(data, f.Int(6));
  }

  void Record();
  void Line(const LineView& f, std::int32_t flags);
  void Arc(const LineView& f, std::int32_t flags);
  void PointAttributes(const LineView& f, std::int32_t& code);
  void PointEntity(const LineView& f, std::int32_t code);
  void Text(const LineView& f, std::int32_t flags);
  void EmitTextKindOf(const LineView& f);
  void EmitFontOf(const LineView& f);
  void Dimension(const LineView& header, bool extended);
  void Solid(const LineView& f, std::int32_t flags);
};

// Marks of lines and solids share z1..z3; z4 and z5 differ (see Line, Solid).
std::int32_t ArcPointMarks(std::int32_t flags) {
  std::int32_t m = 0;
  if (flags & 0x0020) m |= kMarkZ1;
  if (flags & 0x0010) m |= kMarkZ2;
  if (flags & 0x0040) m |= kMarkZ3;
  if (flags & 0x0080) m |= kMarkZ4;
  return m;
}

void Stamper::Record() {
  const LineView f = NextLine();
  const DrawFlags& flags = Flags();
  EmitLayerGroup(
      data, flags.writing_layer_group || flags.writing_layer ? Writing().layer_group : f.Int(2));
  EmitLayer(data, flags.writing_layer ? Writing().layer : f.Int(3));
  const std::int32_t entity_flags = f.Int(7);
  const std::string_view kind = f.Text(0);
  if (kind == "L") {
    Line(f, entity_flags);
  } else if (kind == "E") {
    Arc(f, entity_flags);
  } else if (kind == "T") {
    std::int32_t code = 0;
    PointAttributes(f, code);
    EmitMarks(data, ArcPointMarks(entity_flags));
    PointEntity(f, code);
  } else if (kind == "M") {
    Text(f, entity_flags);
  } else if (kind == "D") {
    Dimension(f, false);
  } else if (kind == "X") {
    Dimension(f, true);
  } else if (kind == "S") {
    Solid(f, entity_flags);
  }
  // Any other kind ("B" included) is skipped: its one line is consumed.
}

void Stamper::Line(const LineView& f, std::int32_t flags) {
  EmitLineAttributes(f);
  std::int32_t m = 0;
  if (flags & 0x0020) m |= kMarkZ1;
  if (flags & 0x0800) m |= kMarkZ2;
  if (flags & 0x2000) m |= kMarkZ3;
  if (flags & 0x8000) m |= kMarkZ4;
  if (flags & 0x1000) m |= kMarkZ5;
  EmitMarks(data, m);
  double x1, y1, x2, y2;
  Place(f.Real(8), f.Real(9), x1, y1);
  Place(f.Real(10), f.Real(11), x2, y2);
  EmitLine(data, x1, y1, x2, y2);
}

void Stamper::Arc(const LineView& f, std::int32_t flags) {
  EmitLineAttributes(f);
  EmitMarks(data, ArcPointMarks(flags));
  double cx, cy;
  Place(f.Real(8), f.Real(9), cx, cy);
  const double r = f.Real(10);
  const double flatness = f.Real(11);
  const double start = f.Real(12) * 180 / kPi;
  const double sweep = f.Real(13) * 180 / kPi;
  const double tilt = f.Real(14) * 180 / kPi;
  const std::int32_t full = f.Int(15);
  if (NearlyEqual(flatness, 1) &&
      (full > 0 || NearlyEqual(std::fabs(sweep), 0) || NearlyEqual(std::fabs(sweep), 360))) {
    EmitCircle(data, cx, cy, r);
    return;
  }
  // Start and end are angles in the ellipse's own frame: only the tilt takes
  // the row angle.
  const double tilt_placed = NormalizeDeg(theta_deg + tilt);
  double s = NormalizeDeg(start);
  double e = NormalizeDeg(start + sweep);
  if (sweep < 0) SwapDoubles(s, e);
  EmitArc(data, cx, cy, r, s, e, flatness, tilt_placed);
}

void Stamper::PointAttributes(const LineView& f, std::int32_t& code) {
  EmitPointColour(data, Flags().writing_colour ? Writing().colour : f.Int(4));
  code = f.Int(5);
  EmitLineWidth(data, f.Int(6));
}

void Stamper::PointEntity(const LineView& f, std::int32_t code) {
  double qx, qy;
  Place(f.Real(8), f.Real(9), qx, qy);
  if (code == 100) {
    // A special point keeps its own angle on top of the row angle.
    const double angle = NormalizeDeg(theta_deg + f.Real(12) * 180 / kPi);
    EmitCodedPoint(data, f.Int(11), qx, qy, f.Real(13), angle);
  } else {
    EmitPoint(data, qx, qy);
  }
}

// Text kind of a text record or a dimension's text line.
void Stamper::EmitTextKindOf(const LineView& f) {
  const std::int32_t k = f.Int(12);
  const double w = f.Real(13);
  const double h = f.Real(14);
  const double spacing = f.Real(15);
  if (Flags().writing_colour) {
    EmitTextKind(data, 0, Writing().colour, w, h, spacing);
  } else {
    // The remainder keeps the sign of k.
    EmitTextKind(data, k % 100, f.Int(4), w, h, spacing);
  }
}

// Font spec of a text record or a dimension's text line. The text type
// carries two style flags on top of the kind: 10000 "/" and 20000 "!", both
// together 30000.
void Stamper::EmitFontOf(const LineView& f) {
  const std::int32_t k = f.Int(12);
  // clear and push_back rather than assign("<"): g++ 12 at -O2 warns falsely
  // (-Wrestrict) about the overlap of the assigned literal.
  font.clear();
  font.push_back('<');
  font.append(f.Text(16));
  font.append(">");
  if (k >= 30000) {
    font.append("/!");
  } else if (k >= 20000) {
    font.append("!");
  } else if (k >= 10000) {
    font.append("/");
  }
  EmitFont(data, font);
}

void Stamper::Text(const LineView& f, std::int32_t flags) {
  EmitTextKindOf(f);
  // The reference kind is stored as kind + 1.
  const std::int32_t reference = f.Int(5) - 1;
  EmitTextReference(data, reference);
  EmitFontOf(f);

  // Each later flag overrides the key code.
  std::int32_t t = 0;
  std::int32_t m = 0;
  if (flags & 0x0020) t = 1;
  if (flags & 0x0800) m |= kMarkZ2;
  if (flags & (0x0010 | 0x4000)) {
    m |= kMarkZ3;
    t = 2;
  }
  if (flags & 0x2000) m |= kMarkZ4;
  EmitMarks(data, m);
  if (flags & 0x0100) t = 3;
  if (flags & 0x0200) t = 4;
  if (flags & 0x0400) t = 5;
  if (flags & 0x1000) t = 6;
  if (flags & 0x0040) t = 7;
  if (flags & 0x0080) t = 8;
  if (flags & 0x8000) t = 9;

  // A vertical text is as thick as its character width.
  const double box_height = t == 1 ? f.Real(13) : f.Real(14);
  const double x1 = f.Real(8);
  const double y1 = f.Real(9);
  const double x2 = f.Real(10);
  const double y2 = f.Real(11);
  const double length = PointDistance(x1, y1, x2, y2);
  const double a = VectorAngle(x2 - x1, y2 - y1);
  double sx, sy;
  Place(x1, y1, sx, sy);
  double rx, ry;
  MoveBoxReference(0, reference, sx, sy, length, box_height, (a + theta) * 180 / kPi, rx, ry);
  EmitText(data, t, f.Text(17), rx, ry, 10 * Cos(a + theta), 10 * Sin(a + theta));
}

void Stamper::Dimension(const LineView& header, bool extended) {
  // The dimension line.
  const LineView line = NextLine();
  EmitLineAttributes(line);
  double ax, ay, bx, by;
  Place(line.Real(8), line.Real(9), ax, ay);
  Place(line.Real(10), line.Real(11), bx, by);

  // The dimension text: kind and font as for a text, no reference, no marks.
  const LineView text = NextLine();
  EmitTextKindOf(text);
  EmitFontOf(text);
  const double tx1 = text.Real(8);
  const double ty1 = text.Real(9);
  const double a = VectorAngle(text.Real(10) - tx1, text.Real(11) - ty1);
  double sx, sy;
  Place(tx1, ty1, sx, sy);
  EmitDimension(data, text.Text(17), ax, ay, bx, by, sx, sy, 10 * Cos(a + theta),
                10 * Sin(a + theta));
  if (!extended) return;

  // Two auxiliary lines, without marks.
  for (int i = 0; i < 2; ++i) {
    const LineView aux = NextLine();
    EmitLineAttributes(aux);
    double x1, y1, x2, y2;
    Place(aux.Real(8), aux.Real(9), x1, y1);
    Place(aux.Real(10), aux.Real(11), x2, y2);
    EmitLine(data, x1, y1, x2, y2);
  }
  // Two points, marked from the header's flags.
  const std::int32_t marks = ArcPointMarks(header.Int(7));
  for (int i = 0; i < 2; ++i) {
    const LineView point = NextLine();
    std::int32_t code = 0;
    PointAttributes(point, code);
    EmitMarks(data, marks);
    PointEntity(point, code);
  }
}

void Stamper::Solid(const LineView& f, std::int32_t flags) {
  if (Flags().writing_colour) {
    EmitColour(data, Writing().colour);
  } else if (f.Int(4) == 10) {
    EmitExtendedColour(data, f.Int(16));
  } else {
    EmitColour(data, f.Int(4));
  }
  const std::int32_t code = f.Int(5);
  EmitLineWidth(data, f.Int(6));
  std::int32_t m = 0;
  if (flags & 0x0020) m |= kMarkZ1;
  if (flags & 0x0800) m |= kMarkZ2;
  if (flags & 0x2000) m |= kMarkZ3;
  if (flags & 0x1000) m |= kMarkZ4;
  EmitMarks(data, m);

  const double x1 = f.Real(8), y1 = f.Real(9);
  const double x2 = f.Real(10), y2 = f.Real(11);
  const double x3 = f.Real(12), y3 = f.Real(13);
  const double x4 = f.Real(14), y4 = f.Real(15);
  if (code <= 100) {
    // Two- and three-corner solids are stored with the last corner repeated.
    double p1x, p1y, p2x, p2y, p3x, p3y;
    Place(x1, y1, p1x, p1y);
    Place(x2, y2, p2x, p2y);
    if (SamePoint(x2, y2, x3, y3) && SamePoint(x3, y3, x4, y4)) {
      EmitSolid2(data, p1x, p1y, p2x, p2y);
      return;
    }
    Place(x3, y3, p3x, p3y);
    if (SamePoint(x3, y3, x4, y4)) {
      EmitSolid3(data, p1x, p1y, p2x, p2y, p3x, p3y);
      return;
    }
    double p4x, p4y;
    Place(x4, y4, p4x, p4y);
    EmitSolid4(data, p1x, p1y, p2x, p2y, p3x, p3y, p4x, p4y);
    return;
  }
  // An arc solid: radius, flatness, start and sweep as stored; the tilt
  // takes the row angle.
  double cx, cy;
  Place(x1, y1, cx, cy);
  const double radius = x2;
  const double flatness = y2;
  const double tilt = NormalizeDeg((x3 + theta) * 180 / kPi) / 180 * kPi;
  const double start = y3;
  const double sweep = x4;
  if (code == 101 || code == 111) {
    EmitEllipticSolid(data, code == 101 ? "sc" : "se", f.Int(15), cx, cy, radius, flatness, tilt,
                      start, sweep);
  } else {
    EmitRingSolid(data, code == 105 ? "so" : "sg", cx, cy, radius, flatness, tilt, start, sweep,
                  y4);
  }
}

}  // namespace

LoadedFigure ParseFigureList(std::string_view bytes) {
  LoadedFigure figure;
  std::string_view rest = bytes;
  std::string_view line;
  FigureLineFields split;

  // Extent line: its middle is the figure's centre.
  if (!NextFigureLine(rest, line)) return figure;
  SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, split);
  if (split.fields.size() < 4) return figure;
  figure.has_extent = true;
  figure.extent_x1 = TextToReal(split.fields[0]);
  figure.extent_y1 = TextToReal(split.fields[1]);
  figure.extent_x2 = TextToReal(split.fields[2]);
  figure.extent_y2 = TextToReal(split.fields[3]);
  figure.centre_x = (figure.extent_x1 + figure.extent_x2) / 2;
  figure.centre_y = (figure.extent_y1 + figure.extent_y2) / 2;

  // The scale line: used only to scale a converted figure.
  if (!NextFigureLine(rest, line)) return figure;
  SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, split);
  for (std::size_t g = 0; g < figure.scales.size() && g < split.fields.size(); ++g) {
    figure.scales[g] = TextToReal(split.fields[g]);
  }
  // Count line "N,n".
  if (!NextFigureLine(rest, line)) return figure;
  SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, split);
  if (split.fields.size() < 2) return figure;
  figure.record_count = TextToInt(split.fields[1]);
  if (figure.record_count <= 0) return figure;
  figure.drawable = true;

  // The lines that n records can reach: a header line each, and the
  // sub-lines of dimensions. The block section beyond is never read.
  //
  // A record of a kind that draws nothing only hands its layer group and
  // layer to the writer. When the single-line record before it had the same
  // two, the writer already holds them and the record writes nothing in any
  // copy: it is left out here, once, rather than visited in every copy.
  std::int32_t dropped = 0;
  // The layer group and layer the writer holds after the last record kept,
  // when a single-line record with a whole header set them.
  bool layer_known = false;
  std::int32_t held_group = 0;
  std::int32_t held_layer = 0;
  for (std::int32_t record = 0; record < figure.record_count; ++record) {
    if (!NextFigureLine(rest, line)) break;
    SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, split);
    const std::string_view kind = split.fields.empty() ? std::string_view() : split.fields[0];
    const int sub_lines = kind == "D" ? 2 : kind == "X" ? 6 : 0;
    const bool single_line = split.fields.size() >= kHeaderFields && sub_lines == 0;
    const std::int32_t group = single_line ? TextToInt(split.fields[2]) : 0;
    const std::int32_t layer = single_line ? TextToInt(split.fields[3]) : 0;
    if (single_line && layer_known && !DrawsSomething(kind) && group == held_group &&
        layer == held_layer) {
      ++dropped;
      continue;
    }
    layer_known = single_line;
    held_group = group;
    held_layer = layer;
    AppendFields(split, figure);
    for (int i = 0; i < sub_lines && NextFigureLine(rest, line); ++i) {
      SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, split);
      AppendFields(split, figure);
    }
  }
  figure.record_count -= dropped;
  return figure;
}

namespace {

// The fields of each line of a record that hold coordinates or lengths, by
// the record's kind (for solids, by its form); the lines of a dimension in
// their order after the header.
struct ScaledFields {
  std::uint32_t first = 8;
  std::uint32_t last = 11;
  bool also_15 = false;  // a ring solid's second radius
};

constexpr ScaledFields kEnds{8, 11};      // start and end, or two corners
constexpr ScaledFields kPosition{8, 9};   // a point
constexpr ScaledFields kCircle{8, 10};    // centre and radius
constexpr ScaledFields kCorners{8, 15};   // four corners
constexpr ScaledFields kArcSolid{8, 10};  // centre and radius

void ScaleLine(LoadedFigure& figure, const FigureLine& line, ScaledFields which, double factor) {
  FigureField* fields = figure.fields.data() + line.first_field;
  for (std::uint32_t i = which.first; i <= which.last && i < line.field_count; ++i) {
    fields[i].real *= factor;
  }
  if (which.also_15 && line.field_count > 15) fields[15].real *= factor;
}

ScaledFields SolidFields(const FigureField* header, std::uint32_t field_count) {
  const std::int32_t code = field_count > 5 ? header[5].integer : 0;
  if (code <= 100) return kCorners;
  // Codes 101 and 111 keep a kind value in field 15, the others a radius.
  ScaledFields arc = kArcSolid;
  arc.also_15 = code != 101 && code != 111;
  return arc;
}

// [low, high] of a stored box side a..b at the given factor, merged into
// [low, high].
void Widen(double a, double b, double factor, double& low, double& high) {
  for (double v : {a * factor, b * factor}) {
    if (v < low) low = v;
    if (v > high) high = v;
  }
}

}  // namespace

void ScaleLoadedFigure(LoadedFigure& figure, const FigureScaling& scaling) {
  std::vector<double> factors_used;
  std::size_t i = 0;
  for (std::int32_t record = 0; record < figure.record_count && i < figure.lines.size(); ++record) {
    const FigureLine& header = figure.lines[i++];
    const FigureField* fields = figure.fields.data() + header.first_field;
    // A header without its layer group ends every copy there (and its kind
    // decided how many sub-lines were read with it).
    if (header.field_count < 3) break;
    const std::string_view kind =
        std::string_view(figure.text).substr(fields[0].text_start, fields[0].text_size);
    const double factor = ScaleFactor(scaling, fields[2].integer);
    bool known = false;
    for (double f : factors_used) known = known || f == factor;
    if (!known) factors_used.push_back(factor);

    if (kind == "L" || kind == "M") {
      ScaleLine(figure, header, kEnds, factor);
    } else if (kind == "E") {
      ScaleLine(figure, header, kCircle, factor);
    } else if (kind == "T") {
      ScaleLine(figure, header, kPosition, factor);
    } else if (kind == "S") {
      ScaleLine(figure, header, SolidFields(fields, header.field_count), factor);
    } else if (kind == "D" || kind == "X") {
      // Dimension line and text; for "X" two auxiliary lines and two points.
      const ScaledFields sub_lines[6] = {kEnds, kEnds, kEnds, kEnds, kPosition, kPosition};
      const int count = kind == "D" ? 2 : 6;
      for (int s = 0; s < count && i < figure.lines.size(); ++s) {
        ScaleLine(figure, figure.lines[i++], sub_lines[s], factor);
      }
    }
    // Any other kind is skipped when drawn; its layer group still counts
    // for the extent, which covers it.
  }
  if (factors_used.empty()) factors_used.push_back(scaling.unknown);

  double low_x = figure.extent_x1 * factors_used[0];
  double high_x = low_x;
  double low_y = figure.extent_y1 * factors_used[0];
  double high_y = low_y;
  for (double f : factors_used) {
    Widen(figure.extent_x1, figure.extent_x2, f, low_x, high_x);
    Widen(figure.extent_y1, figure.extent_y2, f, low_y, high_y);
  }
  figure.extent_x1 = low_x;
  figure.extent_y1 = low_y;
  figure.extent_x2 = high_x;
  figure.extent_y2 = high_y;
  figure.centre_x = (low_x + high_x) / 2;
  figure.centre_y = (low_y + high_y) / 2;
}

double ExtentWidth(const LoadedFigure& figure) {
  return std::fabs(figure.extent_x2 - figure.extent_x1);
}

double ExtentHeight(const LoadedFigure& figure) {
  return std::fabs(figure.extent_y2 - figure.extent_y1);
}

void StampLoadedFigure(ExchangeData& data, const LoadedFigure& figure,
                       const StampAttributes& attributes, double x, double y, double angle) {
  if (!figure.drawable) return;
  Stamper stamper{data,       figure,     attributes, x, y, angle, angle * 180 / kPi,
                  Cos(angle), Sin(angle), 0,          {}};
  try {
    for (std::int32_t i = 0; i < figure.record_count; ++i) stamper.Record();
  } catch (const CutShort&) {
    // The rest of this copy is skipped; what was drawn stays.
  }
}

namespace {

// Room for `copies` more copies of `per_copy` bytes, with an eighth to spare
// for gap lines and longer numbers. Only what is written is ever touched, so
// the spare costs address space, not memory. A reservation beyond 4 GiB, or
// one the system refuses, is left to the buffer's own growth.
void ReserveForCopies(std::string& bytes, std::size_t per_copy, std::int64_t copies) {
  constexpr double kLimit = 4.0 * 1024 * 1024 * 1024;
  const double wanted = static_cast<double>(bytes.size()) +
                        static_cast<double>(per_copy) * static_cast<double>(copies) * 1.125 + 65536;
  if (wanted > kLimit) return;
  try {
    bytes.reserve(static_cast<std::size_t>(wanted));
  } catch (const std::exception&) {
    // Not reserved: the buffer grows as it goes.
  }
}

}  // namespace

void StampFigure(ExchangeData& data, StampRun& run, int figure_kind, double x, double y,
                 double angle) {
  if (figure_kind != 0 && figure_kind != 1) return;
  if (WrittenBytes(data.writer) >= run.max_output_bytes) return;
  if (run.lines_visited >= run.max_lines_visited) return;
  std::optional<LoadedFigure>& loaded = run.loaded[static_cast<std::size_t>(figure_kind)];
  if (!loaded) {
    // Read once per run: the file does not change while the row is drawn.
    std::string bytes;
    const std::filesystem::path& path = figure_kind == 0 ? run.selected_figure : run.jws_figure;
    loaded = ReadWholeFile(path, bytes) ? ParseFigureList(bytes) : LoadedFigure{};
    // A converted figure holds paper millimetres of its own layer groups.
    if (figure_kind == 1) {
      ScaleLoadedFigure(*loaded, MakeFigureScaling(loaded->scales, run.output_scale));
    }
  }
  const std::size_t before = data.writer.bytes.size();
  StampLoadedFigure(data, *loaded, run.attributes, x, y, angle);
  run.lines_visited += loaded->lines.size();
  // A streaming writer holds one block at a time: nothing to reserve.
  if (run.copies_to_reserve > 1 && data.writer.stream == nullptr) {
    ReserveForCopies(data.writer.bytes, data.writer.bytes.size() - before,
                     run.copies_to_reserve - 1);
    run.copies_to_reserve = 0;
  }
}
