#include "rowtool/figure/stamping.h"

#include <cmath>
#include <exception>

#include "common/figure_list.h"
#include "common/geometry.h"
#include "common/mathfn.h"

namespace {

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

  std::int32_t Int(std::size_t i) const { return At(i).integer; }
  double Real(std::size_t i) const { return At(i).real; }
  std::string_view Text(std::size_t i) const {
    const FigureField& f = At(i);
    return std::string_view(figure_.text).substr(f.text_start, f.text_size);
  }

 private:
  const FigureField& At(std::size_t i) const {
    if (i >= count_) throw CutShort{};
    return first_[i];
  }
  const LoadedFigure& figure_;
  const FigureField* first_;
  std::uint32_t count_;
};

// One copy being drawn: where the figure goes and the attribute rule.
struct Stamper {
  ExchangeWriter& out;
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
    EmitColour(out, Flags().writing_colour ? Writing().colour : f.Int(record_field::kPenColor));
    EmitLineType(out,
                 Flags().writing_line_type ? Writing().line_type : f.Int(record_field::kPenStyle));
    EmitLineWidth(out, f.Int(record_field::kPenWidth));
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

void Stamper::Record() {
  const LineView f = NextLine();
  const DrawFlags& flags = Flags();
  EmitLayerGroup(out, flags.writing_layer_group || flags.writing_layer
                          ? Writing().layer_group
                          : f.Int(record_field::kLayerGroup));
  EmitLayer(out, flags.writing_layer ? Writing().layer : f.Int(record_field::kLayer));
  const std::int32_t entity_flags = f.Int(record_field::kFlags);
  const std::string_view kind = f.Text(record_field::kKind);
  if (kind == "L") {
    Line(f, entity_flags);
  } else if (kind == "E") {
    Arc(f, entity_flags);
  } else if (kind == "T") {
    std::int32_t code = 0;
    PointAttributes(f, code);
    EmitMarks(out, MarksFromFlags(FlagEntity::kPoint, entity_flags));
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
  namespace lf = line_field;
  EmitLineAttributes(f);
  EmitMarks(out, MarksFromFlags(FlagEntity::kLine, flags));
  double x1, y1, x2, y2;
  Place(f.Real(lf::kX1), f.Real(lf::kY1), x1, y1);
  Place(f.Real(lf::kX2), f.Real(lf::kY2), x2, y2);
  EmitLine(out, x1, y1, x2, y2);
}

void Stamper::Arc(const LineView& f, std::int32_t flags) {
  namespace af = arc_field;
  EmitLineAttributes(f);
  EmitMarks(out, MarksFromFlags(FlagEntity::kArc, flags));
  double cx, cy;
  Place(f.Real(af::kCentreX), f.Real(af::kCentreY), cx, cy);
  const double r = f.Real(af::kRadius);
  const double flatness = f.Real(af::kFlatness);
  const double start = f.Real(af::kStart) * 180 / kPi;
  const double sweep = f.Real(af::kSweep) * 180 / kPi;
  const double tilt = f.Real(af::kTilt) * 180 / kPi;
  const std::int32_t full = f.Int(af::kFullEllipse);
  if (NearlyEqual(flatness, 1) &&
      (full > 0 || NearlyEqual(std::fabs(sweep), 0) || NearlyEqual(std::fabs(sweep), 360))) {
    EmitCircle(out, cx, cy, r);
    return;
  }
  // Start and end are angles in the ellipse's own frame: only the tilt takes
  // the row angle.
  const double tilt_placed = NormalizeDeg(theta_deg + tilt);
  double s = NormalizeDeg(start);
  double e = NormalizeDeg(start + sweep);
  if (sweep < 0) SwapDoubles(s, e);
  EmitArc(out, cx, cy, r, s, e, flatness, tilt_placed);
}

void Stamper::PointAttributes(const LineView& f, std::int32_t& code) {
  EmitPointColour(out, Flags().writing_colour ? Writing().colour : f.Int(record_field::kPenColor));
  code = f.Int(record_field::kPenStyle);
  EmitLineWidth(out, f.Int(record_field::kPenWidth));
}

void Stamper::PointEntity(const LineView& f, std::int32_t code) {
  namespace pf = point_field;
  double qx, qy;
  Place(f.Real(pf::kX), f.Real(pf::kY), qx, qy);
  if (code == pen_style::kSpecialPoint) {
    // A special point keeps its own angle on top of the row angle.
    const double angle = NormalizeDeg(theta_deg + f.Real(pf::kAngle) * 180 / kPi);
    EmitCodedPoint(out, f.Int(pf::kCode), qx, qy, f.Real(pf::kScale), angle);
  } else {
    EmitPoint(out, qx, qy);
  }
}

// Text kind of a text record or a dimension's text line.
void Stamper::EmitTextKindOf(const LineView& f) {
  namespace tf = text_field;
  const std::int32_t k = f.Int(tf::kTextType);
  const double w = f.Real(tf::kCharWidth);
  const double h = f.Real(tf::kCharHeight);
  const double spacing = f.Real(tf::kSpacing);
  if (Flags().writing_colour) {
    EmitTextKind(out, 0, Writing().colour, w, h, spacing);
  } else {
    // The remainder keeps the sign of k.
    EmitTextKind(out, k % 100, f.Int(record_field::kPenColor), w, h, spacing);
  }
}

// Font spec of a text record or a dimension's text line. The text type
// carries two style flags on top of the kind: kTextTypeSlash "/" and
// kTextTypeBang "!", both together "/!".
void Stamper::EmitFontOf(const LineView& f) {
  const std::int32_t k = f.Int(text_field::kTextType);
  // clear and push_back rather than assign("<"): g++ 12 at -O2 warns falsely
  // (-Wrestrict) about the overlap of the assigned literal.
  font.clear();
  font.push_back('<');
  font.append(f.Text(text_field::kFontName));
  font.append(">");
  // Compared as a whole: a type of 20000 and more holds "!", whatever the
  // remainder.
  constexpr std::int32_t kSlash = kTextTypeSlash;
  constexpr std::int32_t kBang = kTextTypeBang;
  if (k >= kSlash + kBang) {
    font.append("/!");
  } else if (k >= kBang) {
    font.append("!");
  } else if (k >= kSlash) {
    font.append("/");
  }
  EmitFont(out, font);
}

void Stamper::Text(const LineView& f, std::int32_t flags) {
  namespace tf = text_field;
  EmitTextKindOf(f);
  const std::int32_t reference = f.Int(record_field::kPenStyle) - pen_style::kTextReferenceBase;
  EmitTextReference(out, reference);
  EmitFontOf(f);

  EmitMarks(out, MarksFromFlags(FlagEntity::kText, flags));
  const std::int32_t t = TextKeyCodeFromFlags(flags);

  // A vertical text is as thick as its character width.
  const double box_height = IsVerticalTextKey(t) ? f.Real(tf::kCharWidth) : f.Real(tf::kCharHeight);
  const double x1 = f.Real(tf::kX1);
  const double y1 = f.Real(tf::kY1);
  const double x2 = f.Real(tf::kX2);
  const double y2 = f.Real(tf::kY2);
  const double length = PointDistance(x1, y1, x2, y2);
  const double a = VectorAngle(x2 - x1, y2 - y1);
  double sx, sy;
  Place(x1, y1, sx, sy);
  double rx, ry;
  MoveBoxReference(0, reference, sx, sy, length, box_height, (a + theta) * 180 / kPi, rx, ry);
  EmitText(out, t, f.Text(tf::kText), rx, ry, 10 * Cos(a + theta), 10 * Sin(a + theta));
}

void Stamper::Dimension(const LineView& header, bool extended) {
  namespace lf = line_field;
  namespace tf = text_field;
  // The dimension line.
  const LineView line = NextLine();
  EmitLineAttributes(line);
  double ax, ay, bx, by;
  Place(line.Real(lf::kX1), line.Real(lf::kY1), ax, ay);
  Place(line.Real(lf::kX2), line.Real(lf::kY2), bx, by);

  // The dimension text: kind and font as for a text, no reference, no marks.
  const LineView text = NextLine();
  EmitTextKindOf(text);
  EmitFontOf(text);
  const double tx1 = text.Real(tf::kX1);
  const double ty1 = text.Real(tf::kY1);
  const double a = VectorAngle(text.Real(tf::kX2) - tx1, text.Real(tf::kY2) - ty1);
  double sx, sy;
  Place(tx1, ty1, sx, sy);
  EmitDimension(out, text.Text(tf::kText), ax, ay, bx, by, sx, sy, 10 * Cos(a + theta),
                10 * Sin(a + theta));
  if (!extended) return;

  // Two auxiliary lines, without marks.
  for (int i = 0; i < 2; ++i) {
    const LineView aux = NextLine();
    EmitLineAttributes(aux);
    double x1, y1, x2, y2;
    Place(aux.Real(lf::kX1), aux.Real(lf::kY1), x1, y1);
    Place(aux.Real(lf::kX2), aux.Real(lf::kY2), x2, y2);
    EmitLine(out, x1, y1, x2, y2);
  }
  // Two points, marked from the header's flags as points are.
  const std::int32_t marks = MarksFromFlags(FlagEntity::kPoint, header.Int(record_field::kFlags));
  for (int i = 0; i < 2; ++i) {
    const LineView point = NextLine();
    std::int32_t code = 0;
    PointAttributes(point, code);
    EmitMarks(out, marks);
    PointEntity(point, code);
  }
}

void Stamper::Solid(const LineView& f, std::int32_t flags) {
  namespace sf = solid_field;
  if (Flags().writing_colour) {
    EmitColour(out, Writing().colour);
  } else if (f.Int(record_field::kPenColor) == kPenColorRgb) {
    EmitExtendedColour(out, f.Int(sf::kColor));
  } else {
    EmitColour(out, f.Int(record_field::kPenColor));
  }
  const std::int32_t code = f.Int(record_field::kPenStyle);
  EmitLineWidth(out, f.Int(record_field::kPenWidth));
  EmitMarks(out, MarksFromFlags(FlagEntity::kSolid, flags));

  // Both forms are read as the corners' eight fields first, so a record cut
  // short ends at the same field whichever form it has.
  const double x1 = f.Real(sf::kX1), y1 = f.Real(sf::kY1);
  const double x2 = f.Real(sf::kX2), y2 = f.Real(sf::kY2);
  const double x3 = f.Real(sf::kX3), y3 = f.Real(sf::kY3);
  const double x4 = f.Real(sf::kX4), y4 = f.Real(sf::kY4);
  if (code <= pen_style::kLastCornerSolid) {
    // Two- and three-corner solids are stored with the last corner repeated.
    double p1x, p1y, p2x, p2y, p3x, p3y;
    Place(x1, y1, p1x, p1y);
    Place(x2, y2, p2x, p2y);
    if (SamePoint(x2, y2, x3, y3) && SamePoint(x3, y3, x4, y4)) {
      EmitSolid2(out, p1x, p1y, p2x, p2y);
      return;
    }
    Place(x3, y3, p3x, p3y);
    if (SamePoint(x3, y3, x4, y4)) {
      EmitSolid3(out, p1x, p1y, p2x, p2y, p3x, p3y);
      return;
    }
    double p4x, p4y;
    Place(x4, y4, p4x, p4y);
    EmitSolid4(out, p1x, p1y, p2x, p2y, p3x, p3y, p4x, p4y);
    return;
  }
  // An arc solid: the same eight fields with other meanings. Radius,
  // flatness, start and sweep as stored; the tilt takes the row angle.
  namespace af = arc_solid_field;
  static_assert(af::kCentreX == sf::kX1 && af::kCentreY == sf::kY1 && af::kRadius == sf::kX2 &&
                af::kFlatness == sf::kY2 && af::kTilt == sf::kX3 && af::kStart == sf::kY3 &&
                af::kSweep == sf::kX4 && af::kLast == sf::kY4);
  double cx, cy;
  Place(x1, y1, cx, cy);
  const double radius = x2;
  const double flatness = y2;
  const double tilt = NormalizeDeg((x3 + theta) * 180 / kPi) / 180 * kPi;
  const double start = y3;
  const double sweep = x4;
  if (code == pen_style::kSolidSc || code == pen_style::kSolidSe) {
    EmitEllipticSolid(out, code == pen_style::kSolidSc ? "sc" : "se", f.Int(af::kLast), cx, cy,
                      radius, flatness, tilt, start, sweep);
  } else {
    // The last field is the second radius; any other arc solid is drawn as
    // "sg".
    EmitRingSolid(out, code == pen_style::kSolidSo ? "so" : "sg", cx, cy, radius, flatness, tilt,
                  start, sweep, y4);
  }
}

}  // namespace

namespace {

// The fields of each line of a record that hold coordinates or lengths, by
// the record's kind (for solids, by its form); the lines of a dimension in
// their order after the header.
struct ScaledFields {
  std::size_t first = line_field::kX1;
  std::size_t last = line_field::kY2;
  bool also_last_of_arc_solid = false;  // a ring solid's second radius
};

// Start and end (a line, a text's baseline), both ends of an "L" line.
constexpr ScaledFields kEnds{line_field::kX1, line_field::kY2};
static_assert(text_field::kX1 == line_field::kX1 && text_field::kY2 == line_field::kY2);
constexpr ScaledFields kPosition{point_field::kX, point_field::kY};
constexpr ScaledFields kCircle{arc_field::kCentreX, arc_field::kRadius};  // centre and radius
constexpr ScaledFields kCorners{solid_field::kX1, solid_field::kY4};
constexpr ScaledFields kArcSolid{arc_solid_field::kCentreX, arc_solid_field::kRadius};

void ScaleLine(LoadedFigure& figure, const FigureLine& line, ScaledFields which, double factor) {
  FigureField* fields = figure.fields.data() + line.first_field;
  for (std::size_t i = which.first; i <= which.last && i < line.field_count; ++i) {
    fields[i].real *= factor;
  }
  constexpr std::size_t kLast = arc_solid_field::kLast;
  if (which.also_last_of_arc_solid && line.field_count > kLast) fields[kLast].real *= factor;
}

ScaledFields SolidFields(const FigureField* header, std::uint32_t field_count) {
  const std::int32_t code =
      field_count > record_field::kPenStyle ? header[record_field::kPenStyle].integer : 0;
  if (code <= pen_style::kLastCornerSolid) return kCorners;
  // "sc" and "se" keep a kind value in their last field, the others a radius.
  ScaledFields arc = kArcSolid;
  arc.also_last_of_arc_solid = code != pen_style::kSolidSc && code != pen_style::kSolidSe;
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
    if (header.field_count <= record_field::kLayerGroup) break;
    const FigureField& kind_field = fields[record_field::kKind];
    const std::string_view kind =
        std::string_view(figure.text).substr(kind_field.text_start, kind_field.text_size);
    const double factor = ScaleFactor(scaling, fields[record_field::kLayerGroup].integer);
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
      const int count = RecordSubLines(kind);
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

void StampLoadedFigure(ExchangeWriter& out, const LoadedFigure& figure,
                       const StampAttributes& attributes, double x, double y, double angle) {
  if (!figure.drawable) return;
  Stamper stamper{out,        figure,     attributes, x, y, angle, angle * 180 / kPi,
                  Cos(angle), Sin(angle), 0,          {}};
  try {
    for (std::int32_t i = 0; i < figure.record_count; ++i) stamper.Record();
  } catch (const CutShort&) {
    // The rest of this copy is skipped; what was drawn stays. The record cut
    // short draws no entity, so marks asked for it go too.
    DropPendingMarks(out);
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

void StampFigure(ExchangeWriter& out, StampRun& run, double x, double y, double angle) {
  StampFigureOf(out, run, run.figure, x, y, angle);
}

void StampFigureOf(ExchangeWriter& out, StampRun& run, const LoadedFigure& figure, double x,
                   double y, double angle) {
  if (!figure.drawable || !WriterTakesLines(out)) return;
  if (run.lines_visited >= run.max_lines_visited) {
    run.work_exceeded = true;
    return;
  }
  const std::size_t before = out.buffer.bytes.size();
  const std::uint64_t lines_before = out.buffer.line_count;
  const std::uint64_t bytes_before = WrittenBytes(out.buffer);
  StampLoadedFigure(out, figure, run.attributes, x, y, angle);
  run.lines_visited += figure.lines.size();
  ++run.copies_stamped;
  run.copy_lines += out.buffer.line_count - lines_before;
  run.copy_bytes += WrittenBytes(out.buffer) - bytes_before;
  // A streaming writer holds one block at a time: nothing to reserve.
  if (run.copies_to_reserve > 1 && out.buffer.stream == nullptr) {
    ReserveForCopies(out.buffer.bytes, out.buffer.bytes.size() - before, run.copies_to_reserve - 1);
    run.copies_to_reserve = 0;
  }
}
