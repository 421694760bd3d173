// Writing back what the exchange reader read: every stored entity through
// the writer's operations, with the attributes it was read with, so that a
// test (and the exchange fuzz target) can read the written file again and
// compare.
//
// What does not come back, by what the writer can write:
// - block references ("BL"): the writer has no operation for them;
// - polyline numbers ("pl") and entity numbers ("hhp"): the writer writes
//   neither, every line comes back outside a group and every entity with
//   number 0;
// - entities the writer drops as Jw_cad could not draw them: lines, "sl"
//   solids and dimension lines whose points lie within 1e-8 of each other,
//   circles and arcs of a radius up to 1e-8 (negative ones too), arcs and
//   curved solids of a flatness within 1e-8 of 0, texts and dimensions
//   without a direction, texts of blanks only, "sc" and "se" solids of a
//   type they cannot have, "so" and "sg" rings whose inner radius is not
//   below the outer one;
// - a four-corner solid with two corners within 1e-8 comes back with three,
//   and since every number is written with 15 significant digits, corners
//   that differ only beyond that come back as one: a solid never gains
//   corners, but may come back with fewer;
// - every entity after a value Jw_cad could not read back (not finite, or
//   beyond the largest double in 15 digits): the writer stops there;
// - values the writer puts right: a coded point's code outside -7..11
//   becomes -3 and a scale within 1e-8 of 0 becomes 1, a line width outside
//   0..30000 becomes 0 (and no width is written when the input had no "lw"),
//   a text reference outside 0..8 becomes 0, a text kind outside 0..10 the
//   initial one, an extended colour outside 0..0xFFFFFF 0, an empty or "<>"
//   font spec the initial one, a blank dimension text the measured length;
// - attributes that only the drawing values carry: the sizes and colour of
//   text kinds 1 to 10 ("hcw", "hch", "hcd", "hcc") are not written, so
//   such a text comes back with the sizes of the reading side's table;
// - the extended colour of a solid whose colour is not 10 (the reader
//   keeps the last "lc10" value for every solid);
// - a dimension comes back with the attributes of its line: whatever
//   changed between the line and its text (marks, colour, layer) is lost;
// - marks "z4" and "z5" together come back as "z5" alone, and the marks of
//   an entity the writer drops are still written, so they come back on the
//   next entity.
#pragma once

#include <cstddef>
#include <cstdint>

#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"

namespace exchange_echo {

// The attributes every entity carries but its colour.
inline void EchoPlaceAndLine(ExchangeWriter& out, const EntityHeader& h) {
  EmitLayerGroup(out, h.layer_group);
  EmitLayer(out, h.layer);
  EmitLineType(out, h.line_type);
  EmitLineWidth(out, h.line_width);
}

inline void EchoLineAttributes(ExchangeWriter& out, const EntityHeader& h) {
  EchoPlaceAndLine(out, h);
  EmitColour(out, h.colour);
}

inline void EchoSolidAttributes(ExchangeWriter& out, const EntityHeader& h,
                                std::int32_t extended_colour) {
  EchoPlaceAndLine(out, h);
  if (h.colour == 10) {
    EmitExtendedColour(out, extended_colour);
  } else {
    EmitColour(out, h.colour);
  }
}

inline void EchoPointAttributes(ExchangeWriter& out, const EntityHeader& h) {
  EchoPlaceAndLine(out, h);
  EmitPointColour(out, h.colour);
}

// A text's header colour is the colour of its text kind.
inline void EchoTextAttributes(ExchangeWriter& out, const TextRecord& t) {
  EmitTextKind(out, t.text_kind, t.header.colour, t.char_width, t.char_height, t.spacing);
  EmitTextReference(out, t.reference);
  EmitFont(out, t.font_spec);
}

// Writes the entity of entry with its attributes and marks. True when its
// lines were all written and the writer still takes lines, so that reading
// the file back finds it; false when the writer dropped it (or stopped).
inline bool EchoEntity(ExchangeWriter& out, const ExchangeData& data, const OrderEntry& entry) {
  const auto i = static_cast<std::size_t>(entry.index);
  // The lines of the entity itself are counted after its attribute and
  // mark lines.
  std::uint64_t before = 0;
  const auto marks = [&](const EntityHeader& h) {
    EmitMarks(out, h.marks);
    before = out.buffer.line_count;
  };
  const auto line_kind = [&](const EntityHeader& h) {
    EchoLineAttributes(out, h);
    marks(h);
  };
  const auto point_kind = [&](const EntityHeader& h) {
    EchoPointAttributes(out, h);
    marks(h);
  };
  const auto solid_kind = [&](const EntityHeader& h, std::int32_t extended_colour) {
    EchoSolidAttributes(out, h, extended_colour);
    marks(h);
  };
  switch (entry.kind) {
    case EntityKind::kLine: {
      const LineRecord& l = data.lines.at(i);
      line_kind(l.header);
      EmitLine(out, l.x1, l.y1, l.x2, l.y2);
      break;
    }
    case EntityKind::kCircle: {
      const CircleRecord& c = data.circles.at(i);
      line_kind(c.header);
      EmitCircle(out, c.x, c.y, c.r);
      break;
    }
    case EntityKind::kArc: {
      const ArcRecord& a = data.arcs.at(i);
      line_kind(a.header);
      EmitArc(out, a.x, a.y, a.r, a.start, a.end, a.flatness, a.tilt);
      break;
    }
    case EntityKind::kText: {
      const TextRecord& t = data.texts.at(i);
      EchoPlaceAndLine(out, t.header);
      EchoTextAttributes(out, t);
      marks(t.header);
      EmitText(out, t.key_code, t.text, t.x, t.y, t.dx, t.dy);
      break;
    }
    case EntityKind::kPoint: {
      const PointRecord& p = data.points.at(i);
      point_kind(p.header);
      EmitPoint(out, p.x, p.y);
      break;
    }
    case EntityKind::kCodedPoint: {
      const CodedPointRecord& p = data.coded_points.at(i);
      point_kind(p.header);
      EmitCodedPoint(out, p.code, p.x, p.y, p.scale, p.angle);
      break;
    }
    case EntityKind::kDimension: {
      const DimensionRecord& d = data.dimensions.at(i);
      EchoTextAttributes(out, d.text);
      line_kind(d.line.header);
      EmitDimension(out, d.text.text, d.line.x1, d.line.y1, d.line.x2, d.line.y2, d.text.x,
                    d.text.y, d.text.dx, d.text.dy);
      break;
    }
    case EntityKind::kBlockReference:
      return false;  // no operation writes one
    case EntityKind::kSolid2: {
      const Solid2Record& s = data.solids2.at(i);
      solid_kind(s.header, s.extended_colour);
      EmitSolid2(out, s.x1, s.y1, s.x2, s.y2);
      break;
    }
    case EntityKind::kSolid3: {
      const Solid3Record& s = data.solids3.at(i);
      solid_kind(s.header, s.extended_colour);
      EmitSolid3(out, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
      break;
    }
    case EntityKind::kSolid4: {
      const Solid4Record& s = data.solids4.at(i);
      solid_kind(s.header, s.extended_colour);
      EmitSolid4(out, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4);
      break;
    }
    case EntityKind::kSolidSc:
    case EntityKind::kSolidSe: {
      const bool sc = entry.kind == EntityKind::kSolidSc;
      const EllipticSolidRecord& s = (sc ? data.solids_sc : data.solids_se).at(i);
      solid_kind(s.header, s.extended_colour);
      EmitEllipticSolid(out, sc ? "sc" : "se", s.type, s.x, s.y, s.r, s.flatness, s.tilt, s.start,
                        s.sweep);
      break;
    }
    case EntityKind::kSolidSo:
    case EntityKind::kSolidSg: {
      const bool so = entry.kind == EntityKind::kSolidSo;
      const RingSolidRecord& s = (so ? data.solids_so : data.solids_sg).at(i);
      solid_kind(s.header, s.extended_colour);
      EmitRingSolid(out, so ? "so" : "sg", s.x, s.y, s.r, s.flatness, s.tilt, s.start, s.sweep,
                    s.r2);
      break;
    }
  }
  return WriterTakesLines(out) && out.buffer.line_count > before;
}

}  // namespace exchange_echo
