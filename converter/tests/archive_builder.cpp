/*
 * Appends archive data to one growing byte string and makes the sample records that tests feed
 * into it. Wider values are built from single bytes, bodies from those values, and every writer
 * returns the builder so that calls chain in file order. A test writes a head, an entity count,
 * the tagged entities, then a definition count and the definitions. The version decides which
 * optional fields a body holds. Class tags depend on the class map and the running counter, so
 * tags must be written in the order in which they will be read.
 */
#include "archive_builder.h"

#include <cstring>

ArchiveBuilder& ArchiveBuilder::U8(std::uint8_t v) {
  bytes += static_cast<char>(v);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v & 0xFF));
  return U8(static_cast<std::uint8_t>(v >> 8));
}

ArchiveBuilder& ArchiveBuilder::U32(std::uint32_t v) {
  U16(static_cast<std::uint16_t>(v & 0xFFFF));
  return U16(static_cast<std::uint16_t>(v >> 16));
}

ArchiveBuilder& ArchiveBuilder::F64(double v) {
  std::uint64_t bits;
  // The bit pattern is copied unchanged, so a reader must give back exactly the same double and
  // tests can compare with ==.
  std::memcpy(&bits, &v, sizeof bits);
  U32(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  return U32(static_cast<std::uint32_t>(bits >> 32));
}

ArchiveBuilder& ArchiveBuilder::Raw(std::string_view raw) {
  bytes += raw;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::String(std::string_view text) {
  // A length of exactly 255 also takes the long form, because the byte 255 is the marker for it.
  if (text.size() < 255) {
    U8(static_cast<std::uint8_t>(text.size()));
  } else {
    U8(255).U16(static_cast<std::uint16_t>(text.size()));
  }
  return Raw(text);
}

ArchiveBuilder& ArchiveBuilder::Count(std::uint32_t n) {
  if (n < 0xFFFF) return U16(static_cast<std::uint16_t>(n));
  return U16(0xFFFF).U32(n);
}

ArchiveBuilder& ArchiveBuilder::JwsHead(double ref_x, double ref_y, double scale) {
  Raw("JwsData").Raw(std::string(193, '.'));
  I32(version_).F64(ref_x).F64(ref_y);
  for (int i = 0; i < 16; ++i) F64(scale);
  for (int i = 0; i < 6; ++i) I32(i + 1);
  for (int i = 0; i < 10; ++i) F64(i * 0.5);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::ClipboardHead(double ref_x, double ref_y, double scale) {
  // 144 bytes with no magic and no version: a reader has to take the version from the schema
  // number of the first new class.
  F64(ref_x).F64(ref_y);
  for (int i = 0; i < 16; ++i) F64(scale);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::NewClassTag(std::string_view class_name, std::uint16_t schema) {
  U16(0xFFFF).U16(schema).U16(static_cast<std::uint16_t>(class_name.size())).Raw(class_name);
  // Only the class is numbered here. A test that calls this directly must also call CountObject
  // for the object, or later indexes are one too low.
  classes_[std::string(class_name)] = counter_++;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Tag(std::string_view class_name) {
  const auto it = classes_.find(std::string(class_name));
  if (it == classes_.end()) {
    NewClassTag(class_name, schema_);
  } else if (it->second < 0x7FFF) {
    U16(static_cast<std::uint16_t>(0x8000 | it->second));
  } else {
    // An index that does not fit beside the tag's top bit: the big tag and
    // the index with its top bit set, as the archive writer does.
    U16(0x7FFF).U32(0x80000000u | it->second);
  }
  // With a new class the counter moves twice: the first line makes class 1 and object 2, so a
  // point after it makes class 3 and object 4.
  ++counter_;
  return *this;
}

ArchiveBuilder& ArchiveBuilder::Header(const JwEntityHeader& h) {
  I32(h.group).U8(h.pen_style).U16(h.pen_color);
  if (version_ >= 351) U16(h.pen_width);
  return U16(h.layer).U16(h.layer_group).U16(h.flags);
}

ArchiveBuilder& ArchiveBuilder::LineBody(const TEntJwwLine& e) {
  return Header(e.header).F64(e.start_x).F64(e.start_y).F64(e.end_x).F64(e.end_y);
}

ArchiveBuilder& ArchiveBuilder::ArcBody(const TEntJwwArc& e) {
  Header(e.header).F64(e.center_x).F64(e.center_y).F64(e.radius);
  F64(e.start_angle).F64(e.arc_angle).F64(e.tilt_angle).F64(e.flatness);
  return U32(e.full_ellipse);
}

ArchiveBuilder& ArchiveBuilder::PointBody(const TEntJwwPoint& e) {
  Header(e.header).F64(e.x).F64(e.y).U32(e.temporary);
  if (e.header.pen_style == 100) I32(e.code).F64(e.angle).F64(e.scale);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::TextBody(const TEntJwwMoji2& e) {
  Header(e.header).F64(e.start_x).F64(e.start_y).F64(e.end_x).F64(e.end_y);
  U32(e.text_type).F64(e.char_width).F64(e.char_height).F64(e.char_spacing).F64(e.angle);
  return String(e.font_name).String(e.text);
}

ArchiveBuilder& ArchiveBuilder::DimensionBody(const TEntJwwSunpo2& e) {
  // The nested line and text have headers of their own but no tags, so the whole dimension counts
  // as one object.
  Header(e.header).LineBody(e.line).TextBody(e.text);
  if (version_ >= 420) {
    U16(e.extended).LineBody(e.aux_line1).LineBody(e.aux_line2);
    for (const TEntJwwPoint& p : e.points) PointBody(p);
  }
  return *this;
}

ArchiveBuilder& ArchiveBuilder::SolidBody(const TEntJwwSolid& e) {
  Header(e.header);
  for (double v : e.values) F64(v);
  // The colour exists in the bytes only for pen colour 10; for other solids e.color is dropped.
  if (e.header.pen_color == 10) U32(e.color);
  return *this;
}

ArchiveBuilder& ArchiveBuilder::BlockRefBody(const TEntJwwBlockRef& e) {
  Header(e.header).F64(e.x).F64(e.y).F64(e.scale_x).F64(e.scale_y).F64(e.angle);
  return U32(e.block_number);
}

ArchiveBuilder& ArchiveBuilder::BlockDefinition(std::uint32_t block_number, std::string_view name,
                                                std::uint32_t entity_count, bool long_time,
                                                const JwEntityHeader& header) {
  // Definitions share the class map and counter with the entities, so they shift the indexes of
  // classes introduced after them.
  Tag("CDataList");
  Header(header).U32(block_number).U32(77);
  if (long_time) {
    U32(0x80000000u).U32(0x11111111u).U32(0x22222222u);
  } else {
    U32(12345);
  }
  // The count is written as given; the caller must add that many entities next.
  return String(name).Count(entity_count);
}

JwEntityHeader SampleHeader(int seed) {
  JwEntityHeader h;
  h.group = -1000 - seed;
  h.pen_style = static_cast<std::uint8_t>(1 + seed % 9);
  // Seed 8 gives pen colour 10, which makes SolidBody write a colour as well.
  h.pen_color = static_cast<std::uint16_t>(2 + seed);
  h.pen_width = static_cast<std::uint16_t>(300 + seed);
  h.layer = static_cast<std::uint16_t>(seed % 16);
  h.layer_group = static_cast<std::uint16_t>((seed + 3) % 16);
  h.flags = static_cast<std::uint16_t>(0x4000 + seed);
  return h;
}

TEntJwwPoint SamplePoint(int seed, bool special, double plain_scale) {
  TEntJwwPoint p;
  p.header = SampleHeader(seed);
  p.header.pen_style = special ? 100 : 3;
  p.x = 11.5 + seed;
  p.y = -12.5 - seed;
  p.temporary = 1;
  if (special) {
    p.code = -7 - seed;
    p.angle = 0.75;
    p.scale = 2.5;
  } else {
    // PointBody does not write this scale for a plain point; it is the value the reader is
    // expected to fill in, 1 in the figure's own list and 0 inside a definition or dimension.
    p.scale = plain_scale;
  }
  return p;
}

TEntJwwMoji2 SampleText(int seed, std::string text) {
  TEntJwwMoji2 t;
  t.header = SampleHeader(seed);
  t.start_x = 1 + seed;
  t.start_y = 2 + seed;
  t.end_x = 3 + seed;
  t.end_y = 4 + seed;
  t.text_type = 20005;
  t.char_width = 2.5;
  t.char_height = 3.5;
  t.char_spacing = 0.25;
  t.angle = 45;
  t.font_name = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック
  t.text = std::move(text);
  return t;
}
