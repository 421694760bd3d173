// Every entity of the exchange file read, written back through the writer
// and read again: the second reading holds the same entities, field by
// field, with the attributes each was read with (exchange_echo.h lists what
// cannot come back).
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "exchange/tests/exchange_echo.h"
#include "exchange/tests/exchange_test_util.h"

namespace {

using exchange_test::ReadFromBytes;

// One entity of every kind, each with attributes of its own, numbers of up
// to 15 significant digits (what the writer keeps) and every mark.
constexpr std::string_view kEveryEntity =
    "lw0\r\n"
    "lg1\r\nly2\r\nlc3\r\nlt4\r\nlw5\r\nz1\r\n"
    "1.5 -2.25 1234.56789012345 -0.000123456789012345\r\n"
    "lg2\r\nly3\r\nlc4\r\nlt5\r\nlw6\r\nz2\r\n"
    "ci 10 20 5.5\r\n"
    "lgF\r\nlyE\r\nlc9\r\nlt9\r\nlw30000\r\nz3\r\n"
    "ci -10 20 3 30 300.5 0.5 15\r\n"
    "lg0\r\nly0\r\npn7\r\nz4\r\n"
    "pt 1 2\r\n"
    "pn8\r\nz5\r\n"
    "pt 1 2 1.5 45 -7\r\n"
    "lc5\r\ncn0 2.5 3.5 0.25 6\r\ncc8\r\ncn\"$<A  B>/!\r\nz1\r\nz2\r\n"
    "ch 1 2 0.5 0.5 \"  two  blanks \x95\x5c, and a \"quote\r\n"
    "cn3\r\ncc4\r\ncn\"$<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>\r\nz3\r\n"
    "cv 5 6 0 1 \"vertical\r\n"
    "lg4\r\nly5\r\nlc6\r\ncn0 4 5 0.5 2\r\ncc1\r\nz3\r\n"
    "msg\r\n0 0 0 7\r\ncs 0 3.5 0 1 \"7 mm\r\n"
    "BL 3 4 block\r\n"
    "lc10 123456\r\nz1\r\n"
    "sl 0 0 10 0\r\n"
    "lc10 65280\r\nz2\r\n"
    "sl 0 0 10 0 10 10\r\n"
    "lc1\r\nz4\r\n"
    "sl 0 0 10 0 10 10 0 10\r\n"
    "lc10 255\r\nz1\r\nz3\r\n"
    "sc 1 2 3 0.5 0.1 0.2 3.1 5\r\n"
    "lc2\r\n"
    "se 1 2 3 0.5 0.1 0.2 -3.1 100\r\n"
    "so 1 2 3 1 0 0.25 3 2\r\n"
    "sg -1 -2 3 0.75 0.5 0.25 6 1.5\r\n";

// Every field of a record, for comparing two records of a kind at once.
auto Fields(const EntityHeader& h) {
  return std::make_tuple(h.entity_number, h.layer_group, h.layer, h.colour, h.line_type,
                         h.line_width, h.marks);
}
auto Fields(const LineRecord& l) {
  return std::tuple_cat(Fields(l.header), std::make_tuple(l.polyline, l.x1, l.y1, l.x2, l.y2));
}
auto Fields(const CircleRecord& c) {
  return std::tuple_cat(Fields(c.header), std::make_tuple(c.x, c.y, c.r));
}
auto Fields(const ArcRecord& a) {
  return std::tuple_cat(Fields(a.header),
                        std::make_tuple(a.x, a.y, a.r, a.start, a.end, a.flatness, a.tilt));
}
auto Fields(const TextRecord& t) {
  return std::tuple_cat(
      Fields(t.header),
      std::make_tuple(t.key_code, t.reference, t.text_kind, t.char_width, t.char_height, t.spacing,
                      t.x, t.y, t.dx, t.dy, t.font_spec, t.text));
}
auto Fields(const PointRecord& p) {
  return std::tuple_cat(Fields(p.header), std::make_tuple(p.x, p.y));
}
auto Fields(const CodedPointRecord& p) {
  return std::tuple_cat(Fields(p.header), std::make_tuple(p.x, p.y, p.scale, p.angle, p.code));
}
auto Fields(const DimensionRecord& d) {
  return std::tuple_cat(Fields(d.header), Fields(d.line), Fields(d.text));
}
auto Fields(const Solid2Record& s) {
  return std::tuple_cat(Fields(s.header),
                        std::make_tuple(s.extended_colour, s.x1, s.y1, s.x2, s.y2));
}
auto Fields(const Solid3Record& s) {
  return std::tuple_cat(Fields(s.header),
                        std::make_tuple(s.extended_colour, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3));
}
auto Fields(const Solid4Record& s) {
  return std::tuple_cat(Fields(s.header), std::make_tuple(s.extended_colour, s.x1, s.y1, s.x2, s.y2,
                                                          s.x3, s.y3, s.x4, s.y4));
}
auto Fields(const EllipticSolidRecord& s) {
  return std::tuple_cat(Fields(s.header),
                        std::make_tuple(s.extended_colour, s.x, s.y, s.r, s.flatness, s.tilt,
                                        s.start, s.sweep, s.type));
}
auto Fields(const RingSolidRecord& s) {
  return std::tuple_cat(Fields(s.header),
                        std::make_tuple(s.extended_colour, s.x, s.y, s.r, s.flatness, s.tilt,
                                        s.start, s.sweep, s.r2));
}

template <typename Record>
void ExpectSame(const std::vector<Record>& a_table, std::size_t i,
                const std::vector<Record>& b_table, std::size_t j) {
  EXPECT_EQ(Fields(a_table.at(i)), Fields(b_table.at(j)));
}

// The entity of entry in a and in b, compared field by field.
void ExpectSameEntity(const ExchangeData& a, const OrderEntry& in_a, const ExchangeData& b,
                      const OrderEntry& in_b) {
  ASSERT_EQ(static_cast<int>(in_a.kind), static_cast<int>(in_b.kind));
  const auto i = static_cast<std::size_t>(in_a.index);
  const auto j = static_cast<std::size_t>(in_b.index);
  switch (in_a.kind) {
    case EntityKind::kLine:
      return ExpectSame(a.lines, i, b.lines, j);
    case EntityKind::kCircle:
      return ExpectSame(a.circles, i, b.circles, j);
    case EntityKind::kArc:
      return ExpectSame(a.arcs, i, b.arcs, j);
    case EntityKind::kText:
      return ExpectSame(a.texts, i, b.texts, j);
    case EntityKind::kPoint:
      return ExpectSame(a.points, i, b.points, j);
    case EntityKind::kCodedPoint:
      return ExpectSame(a.coded_points, i, b.coded_points, j);
    case EntityKind::kDimension:
      return ExpectSame(a.dimensions, i, b.dimensions, j);
    case EntityKind::kBlockReference:
      FAIL() << "a block reference cannot be written back";
    case EntityKind::kSolid2:
      return ExpectSame(a.solids2, i, b.solids2, j);
    case EntityKind::kSolid3:
      return ExpectSame(a.solids3, i, b.solids3, j);
    case EntityKind::kSolid4:
      return ExpectSame(a.solids4, i, b.solids4, j);
    case EntityKind::kSolidSc:
      return ExpectSame(a.solids_sc, i, b.solids_sc, j);
    case EntityKind::kSolidSe:
      return ExpectSame(a.solids_se, i, b.solids_se, j);
    case EntityKind::kSolidSo:
      return ExpectSame(a.solids_so, i, b.solids_so, j);
    case EntityKind::kSolidSg:
      return ExpectSame(a.solids_sg, i, b.solids_sg, j);
  }
}

// Writes every entity of data back and reads the file again.
ExchangeData WrittenBack(const ExchangeData& data) {
  ExchangeWriter out(data.initial);
  for (const OrderEntry& entry : data.order_list) exchange_echo::EchoEntity(out, data, entry);
  EXPECT_EQ(out.fault, WriterFault::kNone);
  return ReadFromBytes(ExchangeFileBytes(out));
}

TEST(ExchangeRoundTrip, EveryEntityComesBackFieldByField) {
  const ExchangeData first = ReadFromBytes(kEveryEntity);
  // The fixture holds each of the fifteen kinds, texts twice (of the free
  // size and of a text kind).
  ASSERT_EQ(first.order_list.size(), 16u);
  for (std::size_t kind = 1; kind <= 15; ++kind) {
    EXPECT_EQ(EntityCount(first, static_cast<EntityKind>(kind)),
              kind == static_cast<std::size_t>(EntityKind::kText) ? 2u : 1u)
        << kind;
  }
  const ExchangeData back = WrittenBack(first);
  // All but the block reference, in the same order.
  ASSERT_EQ(back.order_list.size(), 15u);
  std::size_t k = 0;
  for (const OrderEntry& entry : first.order_list) {
    if (entry.kind == EntityKind::kBlockReference) continue;
    SCOPED_TRACE(static_cast<int>(entry.kind));
    ExpectSameEntity(first, entry, back, back.order_list.at(k++));
  }
}

// What the echo reports written is what the reading finds: an entity the
// writer drops takes no place in the second reading.
TEST(ExchangeRoundTrip, DroppedEntitiesAreTheOnesReportedUnwritten) {
  const ExchangeData first = ReadFromBytes(
      "1 1 1 1\r\n"             // no length
      "0 0 1 1\r\n"             //
      "ci 0 0 0\r\n"            // no radius
      "ch 0 0 0 0 \"x\r\n"      // no direction
      "ch 0 0 1 0 \"  \r\n"     // blanks only
      "sc 0 0 1 1 0 0 1 7\r\n"  // no such type
      "BL 0 0 b\r\n"
      "sl 0 0 1 0 1 1 1e-9 1e-9\r\n"  // two corners close
      "pt 3 4\r\n");
  ASSERT_EQ(first.order_list.size(), 9u);
  ExchangeWriter out(first.initial);
  std::vector<bool> written;
  for (const OrderEntry& entry : first.order_list) {
    written.push_back(exchange_echo::EchoEntity(out, first, entry));
  }
  EXPECT_EQ(written,
            (std::vector<bool>{false, true, false, false, false, false, false, true, true}));
  const ExchangeData back = ReadFromBytes(ExchangeFileBytes(out));
  ASSERT_EQ(back.order_list.size(), 3u);
  EXPECT_EQ(back.order_list[0].kind, EntityKind::kLine);
  EXPECT_EQ(back.order_list[1].kind, EntityKind::kSolid3);  // one corner fewer
  EXPECT_EQ(back.order_list[2].kind, EntityKind::kPoint);
}

}  // namespace
