/*
 * Turns exchange data into shapes for a picture, after ParseWrittenLines has filled that data from
 * text. AddWrittenEntities picks a drawing step by record type and appends to the caller's list,
 * so later entities come after earlier ones. Curves are worked out in drawing millimetres, and
 * PictureView rounds each finished point to pixels. Arc records hold degrees and the curved solids
 * radians; AddCurve takes radians, so AddArc converts and the solids pass their angles on
 * unchanged.
 */
#include "rowtool/dialog/written_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "common/geometry.h"
#include "common/pen_colours.h"
#include "exchange/exchange_entities.h"
#include "exchange/exchange_tokenizer.h"

namespace {

// A colour of the shared table as the form library takes it, 0x00BBGGRR.
TColor ToTColor(PenRgb c) {
  // Red takes the lowest byte: r 255, g 128, b 0 gives 0x000080FF.
  return static_cast<TColor>(c.r) | static_cast<TColor>(c.g) << 8 | static_cast<TColor>(c.b) << 16;
}

// Pen 10 on a solid means that its colour stands in the extended field; with another pen that
// field is ignored.
TColor SolidColor(const EntityHeader& h, std::int32_t extended) {
  if (h.colour != 10) return PenColor(h.colour);
  return ToTColor(ExtendedColourRgb(extended));
}

// The curve as a polyline, or as a polygon when fill is set. Angles are in radians, and a negative
// sweep runs the points the other way round.
void AddCurve(std::vector<TShape>& out, const PictureView& view, TColor color, double cx, double cy,
              double r, double flatness, double tilt, double start, double sweep, bool fill) {
  // One chord for every 5 degrees begun: 92 degrees take 19. At least 2 keep a tiny arc bent, and
  // 72 are enough for a full turn.
  const int steps =
      std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / (5 * kPi / 180))), 2, 72);
  std::vector<TPoint> points;
  points.reserve(static_cast<std::size_t>(steps) + 2);
  // A filled part of a turn starts at the centre, so that the polygon closes as a sector. A full
  // turn leaves the centre out, which would otherwise add an edge from the rim inwards.
  if (fill && std::fabs(std::fabs(sweep) - 2 * kPi) > 1e-8) points.push_back(view(cx, cy));
  // Runs to steps inclusive, since a curve of n chords has n + 1 points.
  for (int i = 0; i <= steps; ++i) {
    double x = 0.0, y = 0.0;
    EllipsePoint(cx, cy, r, flatness, tilt, start + sweep * i / steps, x, y);
    points.push_back(view(x, y));
  }
  out.push_back(fill ? PolygonShape(color, std::move(points))
                     : LinesShape(color, std::move(points)));
}

void AddArc(std::vector<TShape>& out, const PictureView& view, const ArcRecord& a) {
  const TColor color = PenColor(a.header.colour);
  double sweep = a.end - a.start;
  // An arc from 350 to 10 degrees has the difference -340 and so sweeps 20.
  if (sweep <= 0.0) sweep += 360.0;  // equal angles: the whole ellipse
  // GDI draws ellipses whose axes lie along x and y, and measures an arc's
  // ends by their direction from the centre, where Jw_cad's angles are the
  // ellipse's parameter: circles, and whole ellipses along x and y, go to
  // GDI; any other curve is drawn as a polyline.
  const bool whole = sweep >= 360.0;
  // A tilt of 180 degrees maps an ellipse onto itself, so it passes here as 0 does. One of 90
  // swaps the axes and goes to the polyline.
  if (a.flatness == 1.0 || (whole && std::fmod(std::fabs(a.tilt), 180.0) < 1e-9)) {
    out.push_back(EllipseShape(color, view(a.x, a.y), view.Length(a.r),
                               view.Length(a.r * a.flatness), a.start + a.tilt, sweep));
    return;
  }
  AddCurve(out, view, color, a.x, a.y, a.r, a.flatness, a.tilt * kPi / 180, a.start * kPi / 180,
           sweep * kPi / 180, false);
}

// Places the text by its reference point: BoxOrigin needs the text's length, height and direction
// to get from that point to the box's origin. The direction serves only this step, as TextShape is
// given no angle.
void AddText(std::vector<TShape>& out, const PictureView& view, const TextRecord& t,
             int reference) {
  const double length = TextWidthMixed(t.text, t.char_width, t.spacing);
  double x = 0.0, y = 0.0;
  BoxOrigin(reference, t.x, t.y, length, t.char_height, VectorAngleDeg(t.dx, t.dy), x, y);
  // Zoomed far out, the height would round to 0 pixels; the text keeps at least 1.
  const int font = std::max(1, view.Length(t.char_height));
  TPoint at = view(x, y);
  // Pane y grows downwards, so subtracting the height moves the anchor up by one text height.
  at.y -= font;
  out.push_back(TextShape(PenColor(t.header.colour), at, t.text, font));
}

}  // namespace

void AddWrittenEntities(std::vector<TShape>& out, const PictureView& view,
                        const ExchangeData& data) {
  const auto line = [&](const LineRecord& l) {
    out.push_back(LinesShape(PenColor(l.header.colour), {view(l.x1, l.y1), view(l.x2, l.y2)}));
  };
  const auto point = [&](double x, double y, const EntityHeader& h) {
    const TPoint p = view(x, y);
    // A point has no size of its own, so it becomes a short dash measured in pixels, the same at
    // every zoom.
    out.push_back(LinesShape(PenColor(h.colour), {{p.x - 1, p.y}, {p.x + 2, p.y}}));
  };
  VisitEntities(
      data,
      Overloaded{
          [&](EntityKind, const LineRecord& l) { line(l); },
          [&](EntityKind, const CircleRecord& c) {
            const int r = view.Length(c.r);
            out.push_back(EllipseShape(PenColor(c.header.colour), view(c.x, c.y), r, r));
          },
          [&](EntityKind, const ArcRecord& a) { AddArc(out, view, a); },
          [&](EntityKind, const TextRecord& t) { AddText(out, view, t, t.reference); },
          [&](EntityKind, const PointRecord& p) { point(p.x, p.y, p.header); },
          [&](EntityKind, const CodedPointRecord& p) { point(p.x, p.y, p.header); },
          [&](EntityKind, const DimensionRecord& d) {
            line(d.line);
            // A dimension's text is placed with reference 0, where a plain text brings its own.
            AddText(out, view, d.text, 0);
          },
          // A figure list file holds no block references to draw.
          [](EntityKind, const BlockReferenceRecord&) {},
          [&](EntityKind, const Solid2Record& s) {
            // Two points enclose no area, so this solid is drawn as a line and not as a polygon.
            out.push_back(LinesShape(SolidColor(s.header, s.extended_colour),
                                     {view(s.x1, s.y1), view(s.x2, s.y2)}, 3));
          },
          [&](EntityKind, const Solid3Record& s) {
            out.push_back(PolygonShape(SolidColor(s.header, s.extended_colour),
                                       {view(s.x1, s.y1), view(s.x2, s.y2), view(s.x3, s.y3)}));
          },
          [&](EntityKind, const Solid4Record& s) {
            out.push_back(PolygonShape(
                SolidColor(s.header, s.extended_colour),
                {view(s.x1, s.y1), view(s.x2, s.y2), view(s.x3, s.y3), view(s.x4, s.y4)}));
          },
          [&](EntityKind kind, const EllipticSolidRecord& s) {
            // Filled sector (or the arc of an "se"); the picture does not
            // tell a sector from a segment.
            const bool se = kind == EntityKind::kSolidSe;
            // Type 100 is a full turn whatever its sweep field holds. A sweep of 0 also counts as
            // one; taken literally, it would put all points of the curve in the same place.
            const double sweep = s.type == 100 || std::fabs(s.sweep) < 1e-8 ? 2 * kPi : s.sweep;
            AddCurve(out, view, SolidColor(s.header, s.extended_colour), s.x, s.y, s.r, s.flatness,
                     s.tilt, s.start, sweep, !se);
          },
          [&](EntityKind, const RingSolidRecord& s) {
            // A ring shows as its outer outline filled.
            const double sweep = std::fabs(s.sweep) < 1e-8 ? 2 * kPi : s.sweep;
            // A ring over part of a turn is filled right down to the centre, as a sector.
            AddCurve(out, view, SolidColor(s.header, s.extended_colour), s.x, s.y, s.r, s.flatness,
                     s.tilt, s.start, sweep, true);
          },
      });
}

TColor PenColor(int pen) {
  return ToTColor(PenColourRgb(pen));
}

void ParseWrittenLines(ExchangeData& data, std::string_view bytes) {
  ExchangeFields scratch;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    // A last line without a line end is still read: end becomes the size, and start then passes it
    // and ends the loop.
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ParseExchangeLine(data, line, scratch);
    start = end + 1;
  }
}
