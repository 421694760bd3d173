/*
 * Turns the entities of a read exchange file into a Scene's drawing parts: strokes, fills, labels,
 * dots and pick marks. AddExchangeData visits the entities and chooses a branch by record type;
 * the small helpers above it build the parts that several branches share. Positions go into the
 * scene in drawing units, while stroke widths are in pixels.
 */
#include "tools/preview/exchange_scene.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "common/geometry.h"
#include "common/sjis.h"
#include "exchange/exchange_entities.h"

namespace {

constexpr double kDegToRad = std::numbers::pi / 180.0;

Rgb HeaderColour(const EntityHeader& h) {
  return PenColour(h.colour);
}

// Pen colour 10 means the solid carries its own colour in the extended value; with any other pen
// that value is ignored.
Rgb SolidColour(const EntityHeader& h, std::int32_t extended) {
  return h.colour == 10 ? ExtendedColour(extended) : PenColour(h.colour);
}

// Leaves the points empty: the caller fills them before pushing the stroke.
Stroke MakeStroke(const EntityHeader& h) {
  Stroke s;
  s.colour = HeaderColour(h);
  s.line_type = h.line_type;
  s.width_px = LineWidthPx(h.line_width);
  return s;
}

void AddLine(Scene& scene, const LineRecord& l) {
  Stroke s = MakeStroke(l.header);
  s.points = {{l.x1, l.y1}, {l.x2, l.y2}};
  scene.strokes.push_back(std::move(s));
}

// The text box as Jw_cad lays it out: (x, y) is the reference point of the
// text's reference kind; a vertical text ("cv") is as thick as its character
// width and each of its characters takes a full character height.
void AddText(Scene& scene, const TextRecord& t, int reference) {
  // Length runs along the text's direction and height across it, so a vertical text swaps the two
  // character sizes: at width 2 and height 3 it is 2 thick and its length is measured with 3.
  const bool vertical = IsVerticalTextKey(t.key_code);
  const double length = vertical ? TextWidthUniform(t.text, t.char_height, t.spacing)
                                 : TextWidthMixed(t.text, t.char_width, t.spacing);
  const double height = vertical ? t.char_width : t.char_height;
  const double angle = VectorAngleDeg(t.dx, t.dy);
  Label label;
  // Needs the finished length, height and angle, since it works back from the reference point to
  // the label's own origin.
  BoxOrigin(reference, t.x, t.y, length, height, angle, label.x, label.y);
  label.utf8 = SjisToUtf8(t.text);
  label.angle_deg = angle;
  label.length = length;
  label.height = height;
  label.colour = HeaderColour(t.header);
  scene.labels.push_back(std::move(label));
}

void AddSolidPolygon(Scene& scene, std::vector<PlanePoint> corners, Rgb colour) {
  scene.fills.push_back(Fill{{std::move(corners)}, colour});
}

}  // namespace

// Only appends, so a scene that already holds parts keeps them. Each kind of part has its own
// list, so the file's order survives within a list but not between lists.
void AddExchangeData(Scene& scene, const ExchangeData& data) {
  VisitEntities(
      data,
      Overloaded{
          [&](EntityKind, const LineRecord& l) { AddLine(scene, l); },
          [&](EntityKind, const CircleRecord& c) {
            Stroke s = MakeStroke(c.header);
            AppendEllipseArc(s.points, c.x, c.y, c.r, 1.0, 0.0, 0.0, 2.0 * std::numbers::pi);
            s.closed = true;
            scene.strokes.push_back(std::move(s));
          },
          [&](EntityKind, const ArcRecord& a) {
            double sweep = a.end - a.start;
            // An arc across zero degrees gets its turn back: start 350, end 10 gives -340, then
            // 20.
            if (sweep <= 0.0) sweep += 360.0;  // equal angles: the whole ellipse
            Stroke s = MakeStroke(a.header);
            AppendEllipseArc(s.points, a.x, a.y, a.r, a.flatness, a.tilt * kDegToRad,
                             a.start * kDegToRad, sweep * kDegToRad);
            scene.strokes.push_back(std::move(s));
          },
          [&](EntityKind, const TextRecord& t) { AddText(scene, t, t.reference); },
          [&](EntityKind, const PointRecord& p) {
            scene.dots.push_back(Dot{{p.x, p.y}, HeaderColour(p.header), 0});
          },
          [&](EntityKind, const CodedPointRecord& p) {
            // Code 0 is passed as -3, because a Dot with 0 is already the plain point of the
            // branch above.
            scene.dots.push_back(
                Dot{{p.x, p.y}, HeaderColour(p.header), p.code == 0 ? -3 : p.code});
          },
          [&](EntityKind, const DimensionRecord& d) {
            AddLine(scene, d.line);
            AddText(scene, d.text, 0);  // a dimension's value sits by its lower-left corner
          },
          [&](EntityKind, const BlockReferenceRecord&) { ++scene.skipped_blocks; },
          [&](EntityKind, const Solid2Record& s) {
            Stroke line = MakeStroke(s.header);
            // Replaces the plain pen colour set by MakeStroke, so that pen 10 works here too.
            line.colour = SolidColour(s.header, s.extended_colour);
            line.line_type = 1;
            line.width_px = 3.0;  // a two-point solid is a thick line
            line.points = {{s.x1, s.y1}, {s.x2, s.y2}};
            scene.strokes.push_back(std::move(line));
          },
          [&](EntityKind, const Solid3Record& s) {
            AddSolidPolygon(scene, {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}},
                            SolidColour(s.header, s.extended_colour));
          },
          [&](EntityKind, const Solid4Record& s) {
            AddSolidPolygon(scene, {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}, {s.x4, s.y4}},
                            SolidColour(s.header, s.extended_colour));
          },
          [&](EntityKind kind, const EllipticSolidRecord& s) {
            // Several solid kinds share this record, so the kind must be passed on as a flag. The
            // angles go on unconverted, unlike the arc's.
            AddEllipticSolid(scene, kind == EntityKind::kSolidSe, s.type, s.x, s.y, s.r, s.flatness,
                             s.tilt, s.start, s.sweep, SolidColour(s.header, s.extended_colour));
          },
          [&](EntityKind kind, const RingSolidRecord& s) {
            AddRingSolid(scene, kind == EntityKind::kSolidSg, s.x, s.y, s.r, s.flatness, s.tilt,
                         s.start, s.sweep, s.r2, SolidColour(s.header, s.extended_colour));
          },
      });
  // Picked points count from 1 up to and including the maximum. Unset ones are skipped without
  // renumbering: with 1 and 3 set, the marks still read 1 and 3.
  for (int n = 1; n <= kMaxPickedPoint; ++n) {
    const PickedPoint& p = data.picked[static_cast<std::size_t>(n)];
    if (p.set) scene.picks.push_back(PickMark{{p.x, p.y}, n});
  }
}
