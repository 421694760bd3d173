#include "tools/preview/figure_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "common/figure_list_reader.h"
#include "common/geometry.h"
#include "common/sjis.h"

namespace {

// Field counts a record needs (kind and common attributes included). A point
// needs its position only, a solid its corners (its colour reads as 0 when
// missing).
constexpr std::size_t kLineFields = line_field::kCount;
constexpr std::size_t kArcFields = arc_field::kCount;
constexpr std::size_t kPointFields = point_field::kY + 1;
constexpr std::size_t kTextFields = text_field::kCount;
constexpr std::size_t kSolidFields = solid_field::kY4 + 1;

constexpr std::size_t kPenColourField = record_field::kPenColor;
constexpr std::size_t kPenStyleField = record_field::kPenStyle;
constexpr std::size_t kPenWidthField = record_field::kPenWidth;
constexpr std::size_t kFlagsField = record_field::kFlags;

Stroke MakeStroke(const FigureListReader& r) {
  Stroke s;
  s.colour = PenColour(r.Int(kPenColourField));
  s.line_type = r.Int(kPenStyleField);
  s.width_px = LineWidthPx(r.Int(kPenWidthField));
  return s;
}

void AddLine(Scene& scene, const FigureListReader& r) {
  Stroke s = MakeStroke(r);
  namespace lf = line_field;
  s.points = {{r.Real(lf::kX1), r.Real(lf::kY1)}, {r.Real(lf::kX2), r.Real(lf::kY2)}};
  scene.strokes.push_back(std::move(s));
}

void AddArc(Scene& scene, const FigureListReader& r) {
  namespace af = arc_field;
  Stroke s = MakeStroke(r);
  double sweep = r.Real(af::kSweep);
  const bool full = r.Int(af::kFullEllipse) != 0 || std::fabs(sweep) < 1e-8;
  if (full) sweep = 2.0 * std::numbers::pi;
  AppendEllipseArc(s.points, r.Real(af::kCentreX), r.Real(af::kCentreY), r.Real(af::kRadius),
                   r.Real(af::kFlatness), r.Real(af::kTilt), r.Real(af::kStart), sweep);
  s.closed = full;
  scene.strokes.push_back(std::move(s));
}

void AddPoint(Scene& scene, const FigureListReader& r) {
  namespace pf = point_field;
  const bool special = r.Int(kPenStyleField) == pen_style::kSpecialPoint;
  const std::int32_t code = r.Int(pf::kCode);
  scene.dots.push_back(Dot{{r.Real(pf::kX), r.Real(pf::kY)},
                           PenColour(r.Int(kPenColourField)),
                           special ? (code == 0 ? -3 : code) : 0});
}

// A text record holds its box's lower-left corner (start) and lower-right
// corner (end); the box height is the character height, or the character
// width for a vertical text.
void AddText(Scene& scene, const FigureListReader& r) {
  namespace tf = text_field;
  Label label;
  label.x = r.Real(tf::kX1);
  label.y = r.Real(tf::kY1);
  const double dx = r.Real(tf::kX2) - label.x;
  const double dy = r.Real(tf::kY2) - label.y;
  const std::string_view text = r.Text(tf::kText);
  const double char_width = r.Real(tf::kCharWidth);
  const bool vertical = IsVerticalTextKey(TextKeyCodeFromFlags(r.Int(kFlagsField)));
  label.length = PointDistance(0.0, 0.0, dx, dy);
  if (label.length <= 1e-8) label.length = TextWidthMixed(text, char_width, r.Real(tf::kSpacing));
  label.angle_deg = VectorAngleDeg(dx, dy);
  label.height = vertical ? char_width : r.Real(tf::kCharHeight);
  label.colour = PenColour(r.Int(kPenColourField));
  label.utf8 = SjisToUtf8(text);
  scene.labels.push_back(std::move(label));
}

void AddSolid(Scene& scene, const FigureListReader& r) {
  const int style = r.Int(kPenStyleField);
  const Rgb colour = r.Int(kPenColourField) == kPenColorRgb
                         ? ExtendedColour(r.Int(solid_field::kColor))
                         : PenColour(r.Int(kPenColourField));
  if (style <= pen_style::kLastCornerSolid) {
    std::vector<PlanePoint> corners;
    for (std::size_t i = solid_field::kX1; i <= solid_field::kX4; i += 2) {
      const PlanePoint p{r.Real(i), r.Real(i + 1)};
      if (corners.empty() || !SamePoint(p.x, p.y, corners.back().x, corners.back().y)) {
        corners.push_back(p);
      }
    }
    if (corners.size() == 2) {  // two corners: a thick line
      scene.strokes.push_back(Stroke{std::move(corners), false, colour, 1, 3.0, false});
    } else {
      scene.fills.push_back(Fill{{std::move(corners)}, colour});
    }
    return;
  }
  namespace sf = arc_solid_field;
  const double cx = r.Real(sf::kCentreX), cy = r.Real(sf::kCentreY);
  const double radius = r.Real(sf::kRadius), flatness = r.Real(sf::kFlatness);
  const double tilt = r.Real(sf::kTilt), start = r.Real(sf::kStart);
  const double sweep = r.Real(sf::kSweep), last = r.Real(sf::kLast);
  switch (style) {
    case pen_style::kSolidSc:
    case pen_style::kSolidSe:
      AddEllipticSolid(scene, style == pen_style::kSolidSe, static_cast<int>(std::lround(last)), cx,
                       cy, radius, flatness, tilt, start, sweep, colour);
      break;
    default:  // "so"; any other arc solid keeps its width like "sg"
      AddRingSolid(scene, style != pen_style::kSolidSo, cx, cy, radius, flatness, tilt, start,
                   sweep, last, colour);
      break;
  }
}

}  // namespace

bool LooksLikeFigureList(std::string_view bytes) {
  FigureListReader r(bytes);
  FigureExtent extent;
  FigureScales scales;
  std::int32_t n = 0;
  // The extent line as the writers write it, its four fields between three
  // commas: k318's reading would find four fields in an exchange file's
  // blank-separated line too.
  constexpr auto kExtentCommas = static_cast<std::ptrdiff_t>(extent_field::kCount - 1);
  if (!ReadExtentLine(r, extent) || r.Count() != extent_field::kCount ||
      std::count(r.Line().begin(), r.Line().end(), ',') != kExtentCommas) {
    return false;
  }
  return ReadScaleLine(r, scales) && ReadCountLine(r, n) &&
         r.Text(count_field::kKind) == kCountLineKind;
}

bool AddFigureList(Scene& scene, std::string_view bytes, std::string& problem) {
  FigureListReader r(bytes);
  const auto cutShort = [&](std::string_view what) {
    problem = "line " + std::to_string(r.LineNumber()) + ": " + std::string(what);
    return false;
  };
  FigureExtent extent;
  if (!ReadExtentLine(r, extent)) return cutShort("no extent line");
  const double min_x = extent.x1, min_y = extent.y1, max_x = extent.x2, max_y = extent.y2;
  Stroke box;
  box.points = {{min_x, min_y}, {max_x, min_y}, {max_x, max_y}, {min_x, max_y}};
  box.closed = true;
  box.colour = Rgb{160, 160, 160};
  box.line_type = 2;
  box.guide = true;
  scene.strokes.push_back(std::move(box));
  scene.picks.push_back(PickMark{{0.0, 0.0}, 0});

  // The scales are k318's business: the preview draws the figure as stored.
  FigureScales scales;
  if (!ReadScaleLine(r, scales)) return cutShort("no scale line");
  // n is read whatever the line's first field holds, as k318 reads it.
  std::int32_t n = 0;
  if (!ReadCountLine(r, n)) return cutShort("no count line");
  for (std::int32_t i = 0; i < n; ++i) {
    if (!r.Next()) return cutShort("fewer records than the count line says");
    const std::string kind(r.Text(record_field::kKind));
    if (kind == "L") {
      if (r.Count() < kLineFields) return cutShort("short L record");
      AddLine(scene, r);
    } else if (kind == "E") {
      if (r.Count() < kArcFields) return cutShort("short E record");
      AddArc(scene, r);
    } else if (kind == "T") {
      if (r.Count() < kPointFields) return cutShort("short T record");
      AddPoint(scene, r);
    } else if (kind == "M") {
      if (r.Count() < kTextFields) return cutShort("short M record");
      AddText(scene, r);
    } else if (kind == "D" || kind == "X") {
      // The header is followed by the dimension line and its text; "X" adds
      // two auxiliary lines and two points.
      const int subLines = RecordSubLines(kind);
      for (int k = 0; k < subLines; ++k) {
        if (!r.Next()) return cutShort("dimension cut short");
        const std::string_view sub = r.Text(record_field::kKind);
        if (sub == "L" && r.Count() >= kLineFields) {
          AddLine(scene, r);
        } else if (sub == "M" && r.Count() >= kTextFields) {
          AddText(scene, r);
        } else if (sub == "T" && r.Count() >= kPointFields) {
          AddPoint(scene, r);
        } else {
          return cutShort("bad dimension sub-line");
        }
      }
    } else if (kind == "S") {
      if (r.Count() < kSolidFields) return cutShort("short S record");
      AddSolid(scene, r);
    } else if (kind == "B") {
      ++scene.skipped_blocks;
    }
    // Any other kind is skipped, as k318 skips it.
  }
  return true;
}
