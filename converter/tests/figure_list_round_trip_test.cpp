// A figure with one record of every kind, written by the converter and read
// back by the reader k318 uses: every field comes back under its number, in
// its declared form (integers as given, reals to their declared decimals,
// positions less the reference point, texts without control characters).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/figure_list.h"
#include "common/figure_list_reader.h"
#include "common/figure_record_layout.h"
#include "converter/figure_list_writer.h"
#include "converter/jw_records.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr int kPos = kFigurePositionDecimals;
constexpr int kAngle = kFigureAngleDecimals;

// One expected field: a text, an integer or a real at its decimals.
struct Field {
  enum class Form { kText, kInt, kReal } form = Form::kText;
  std::string text;
  std::int64_t integer = 0;
  double real = 0.0;
  int decimals = 0;
};
using Line = std::vector<Field>;

Field T(std::string text) {
  return Field{Field::Form::kText, std::move(text), 0, 0.0, 0};
}
Field I(std::int64_t value) {
  return Field{Field::Form::kInt, {}, value, 0.0, 0};
}
Field R(double value, int decimals) {
  return Field{Field::Form::kReal, {}, 0, value, decimals};
}

// The figure's reference point, subtracted from every position.
constexpr double kRefX = 1000.125;
constexpr double kRefY = -2000.0625;
Field X(double x) {
  return R(x - kRefX, kPos);
}
Field Y(double y) {
  return R(y - kRefY, kPos);
}

JwEntityHeader Header(std::int32_t group, std::uint8_t pen_style, std::uint16_t seed) {
  JwEntityHeader h;
  h.group = group;
  h.pen_style = pen_style;
  h.pen_color = static_cast<std::uint16_t>(seed % 10);
  h.pen_width = static_cast<std::uint16_t>(seed * 3);
  h.layer = static_cast<std::uint16_t>(seed % 16);
  h.layer_group = static_cast<std::uint16_t>((seed + 5) % 16);
  h.flags = static_cast<std::uint16_t>(0x8000 | seed);
  return h;
}

Line Start(std::string kind, const JwEntityHeader& h) {
  return {T(std::move(kind)), I(h.group),     I(h.layer_group), I(h.layer),
          I(h.pen_color),     I(h.pen_style), I(h.pen_width),   I(h.flags)};
}

Line Append(Line line, const Line& more) {
  line.insert(line.end(), more.begin(), more.end());
  return line;
}

// The lines each record kind gives, from the record itself.
Line Expected(const TEntJwwLine& e) {
  return Append(Start("L", e.header), {X(e.start_x), Y(e.start_y), X(e.end_x), Y(e.end_y)});
}
Line Expected(const TEntJwwArc& e) {
  return Append(Start("E", e.header),
                {X(e.center_x), Y(e.center_y), R(e.radius, kPos), R(e.flatness, kAngle),
                 R(e.start_angle, kAngle), R(e.arc_angle, kAngle), R(e.tilt_angle, kAngle),
                 I(e.full_ellipse)});
}
Line Expected(const TEntJwwPoint& e) {
  return Append(Start("T", e.header),
                {X(e.x), Y(e.y), I(e.temporary), I(e.code), R(e.angle, kAngle), R(e.scale, kPos)});
}
Line Expected(const TEntJwwMoji2& e, std::string font, std::string text) {
  return Append(
      Start("M", e.header),
      {X(e.start_x), Y(e.start_y), X(e.end_x), Y(e.end_y), I(e.text_type), R(e.char_width, kPos),
       R(e.char_height, kPos), R(e.char_spacing, kPos), T(std::move(font)), T(std::move(text))});
}
Line Expected(const TEntJwwSolid& e) {
  const double* v = e.values;
  if (e.header.pen_style <= pen_style::kLastCornerSolid) {
    return Append(Start("S", e.header), {X(v[0]), Y(v[1]), X(v[2]), Y(v[3]), X(v[4]), Y(v[5]),
                                         X(v[6]), Y(v[7]), I(e.color)});
  }
  // The converter writes an arc solid's flatness and angles with the
  // decimals of positions.
  return Append(Start("S", e.header),
                {X(v[0]), Y(v[1]), R(v[2], kPos), R(v[3], kPos), R(v[4], kPos), R(v[5], kPos),
                 R(v[6], kPos), R(v[7], kPos), I(e.color)});
}
Line Expected(const TEntJwwBlockRef& e) {
  return Append(Start("B", e.header), {X(e.x), Y(e.y), R(e.scale_x, kPos), R(e.scale_y, kPos),
                                       R(e.angle, kAngle), I(e.block_number)});
}

TEntJwwMoji2 Text(const JwEntityHeader& h, std::string font, std::string text) {
  TEntJwwMoji2 t;
  t.header = h;
  t.start_x = kRefX + 1.0 / 3;
  t.start_y = kRefY - 2.0 / 7;
  t.end_x = kRefX + 41.123456789012;
  t.end_y = kRefY + 0.00000000004;  // below the decimals: 0
  t.text_type = 30005;
  t.char_width = 2.5;
  t.char_height = 3.14159265358979;
  t.char_spacing = 0.0000123456789;
  t.font_name = std::move(font);
  t.text = std::move(text);
  return t;
}

void Add(JwEntityLists& lists, JwEntityKind kind, std::size_t size) {
  lists.order.push_back(JwOrderEntry{kind, static_cast<std::int32_t>(size - 1)});
}

// One record of every kind: both dimension forms, the four-corner solid and
// the arc solids of every pen style the file gives a meaning (kind value or
// second radius), a special point, a block reference and a block group.
// expected receives the lines after the count line, in file order.
JwFigure EveryRecordKind(std::vector<Line>& expected) {
  JwFigure figure;
  figure.version = 600;
  figure.ref_x = kRefX;
  figure.ref_y = kRefY;
  figure.layer_groups.resize(16);
  for (std::size_t g = 0; g < 16; ++g) {
    figure.layer_groups[g].scale = 1.0 / (static_cast<double>(g) + 3.0);
  }
  JwEntityLists& top = figure.entities;

  top.lines.push_back(TEntJwwLine{Header(-7, 2, 1), kRefX - 10.000000000049, kRefY + 1.0 / 3,
                                  kRefX + 123456.789, kRefY - 0.1});
  Add(top, kJwLine, top.lines.size());
  expected.push_back(Expected(top.lines.back()));

  TEntJwwArc arc;
  arc.header = Header(0, 1, 2);
  arc.center_x = kRefX + 5.5;
  arc.center_y = kRefY - 7.25;
  arc.radius = 12.3456789012345;
  arc.start_angle = kPi / 3;
  arc.arc_angle = -kPi / 7;
  arc.tilt_angle = 2 * kPi / 9;
  arc.flatness = 1.0 / 3;
  arc.full_ellipse = 4294967295u;
  top.arcs.push_back(arc);
  Add(top, kJwArc, top.arcs.size());
  expected.push_back(Expected(arc));

  // Temporary, code, angle and scale in the order of the record.
  const TEntJwwPoint special{
      Header(3, pen_style::kSpecialPoint, 3), kRefX + 1, kRefY + 2, 1, -7, kPi / 11, 1.0 / 7};
  top.points.push_back(special);
  Add(top, kJwPoint, top.points.size());
  expected.push_back(Expected(special));

  // A quote, a comma, blanks and a control character, which the file leaves
  // out; a two-byte character whose second byte is a backslash.
  const std::string font = "\x82\x6C\x82\x72 \"Mincho\"";
  top.texts.push_back(Text(Header(4, 1, 4), font, "a\"b, c \x95\x5c\x01!"));
  Add(top, kJwText, top.texts.size());
  expected.push_back(Expected(top.texts.back(), font, "a\"b, c \x95\x5c!"));

  for (const std::uint16_t extended : {std::uint16_t{0}, std::uint16_t{1}}) {
    TEntJwwSunpo2 d;
    d.header = Header(5, 1, static_cast<std::uint16_t>(5 + extended));
    d.extended = extended;
    d.line = TEntJwwLine{Header(0, 1, 6), kRefX, kRefY, kRefX + 50.0000000001, kRefY};
    d.text = Text(Header(0, 1, 7), font, extended ? "X dim" : "50");
    d.aux_line1 = TEntJwwLine{Header(0, 1, 8), kRefX, kRefY - 5, kRefX, kRefY + 1};
    d.aux_line2 = TEntJwwLine{Header(0, 1, 9), kRefX + 50, kRefY - 5, kRefX + 50, kRefY + 1};
    d.points[0] = TEntJwwPoint{Header(0, 1, 10), kRefX, kRefY, 0, 0, 0, 0};
    d.points[1] = TEntJwwPoint{Header(0, 1, 11), kRefX + 50, kRefY, 0, 0, 0, 0};
    top.dimensions.push_back(d);
    Add(top, kJwDimension, top.dimensions.size());
    Line header = Start(extended ? "X" : "D", d.header);
    expected.push_back(header);
    expected.push_back(Expected(d.line));
    expected.push_back(Expected(d.text, font, d.text.text));
    if (extended) {
      expected.push_back(Expected(d.aux_line1));
      expected.push_back(Expected(d.aux_line2));
      expected.push_back(Expected(d.points[0]));
      expected.push_back(Expected(d.points[1]));
    }
  }

  // The four-corner solid with its RGB colour, then the arc solids: 101
  // and 111 carry the arc-solid kind value last, 105 and 106 a second radius.
  TEntJwwSolid corners;
  corners.header = Header(6, 1, 12);
  corners.header.pen_color = static_cast<std::uint16_t>(kPenColorRgb);
  const double corner_values[8] = {kRefX,     kRefY,     kRefX + 1.0 / 3, kRefY,
                                   kRefX + 1, kRefY + 1, kRefX,           kRefY + 1.23456789012};
  std::copy(std::begin(corner_values), std::end(corner_values), corners.values);
  corners.color = 0xFFFFFF;
  top.solids.push_back(corners);
  Add(top, kJwSolid, top.solids.size());
  expected.push_back(Expected(corners));
  const std::pair<int, double> arc_solids[] = {{pen_style::kSolidSc, -1},
                                               {pen_style::kSolidSe, 100},
                                               {pen_style::kSolidSo, 2.71828182845905},
                                               {pen_style::kSolidSg, 0.5}};
  for (const auto& [style, last] : arc_solids) {
    TEntJwwSolid s;
    s.header = Header(7, static_cast<std::uint8_t>(style), 13);
    const double values[8] = {kRefX + 3, kRefY - 4, 5.123456789012, 0.75,
                              kPi / 5,   kPi / 6,   -kPi / 2,       last};
    std::copy(std::begin(values), std::end(values), s.values);
    top.solids.push_back(s);
    Add(top, kJwSolid, top.solids.size());
    expected.push_back(Expected(s));
  }

  TEntJwwBlockRef ref;
  ref.header = Header(8, 1, 14);
  ref.x = kRefX + 20;
  ref.y = kRefY + 30;
  ref.scale_x = 0.5;
  ref.scale_y = -2.0000000001;
  ref.angle = kPi / 4;
  ref.block_number = 4000000000u;
  top.block_refs.push_back(ref);
  Add(top, kJwBlockRef, top.block_refs.size());
  expected.push_back(Expected(ref));

  const std::size_t top_records = top.order.size();
  expected.insert(expected.begin(), Line{T("N"), I(static_cast<std::int64_t>(top_records))});

  // The block section: one definition in use, with one line of its own.
  TEntJwwBlockDef2 def;
  def.block_number = 4000000000u;
  def.name = "door, left";
  def.used = true;
  def.entities.lines.push_back(TEntJwwLine{Header(0, 1, 15), 1, 2, 3, 4});
  Add(def.entities, kJwLine, def.entities.lines.size());
  figure.block_definitions.push_back(def);
  figure.used_definition_count = 1;
  expected.push_back(Line{T("BD"), I(1)});
  expected.push_back(Line{T("BN"), I(1), I(def.block_number), T(def.name)});
  expected.push_back(Expected(def.entities.lines.back()));
  return figure;
}

void ExpectFields(const FigureListReader& reader, const Line& expected) {
  SCOPED_TRACE(testing::Message() << "line " << reader.LineNumber() << ": " << reader.Line());
  ASSERT_EQ(reader.Count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Field& f = expected[i];
    SCOPED_TRACE(testing::Message() << "field " << i);
    switch (f.form) {
      case Field::Form::kText:
        EXPECT_EQ(reader.Text(i), f.text);
        break;
      case Field::Form::kInt:
        EXPECT_EQ(reader.Text(i), std::to_string(f.integer));
        break;
      case Field::Form::kReal: {
        // Rounded to the declared decimals, and no coarser.
        const double half_step = 0.5 * std::pow(10.0, -f.decimals);
        EXPECT_NEAR(reader.Real(i), f.real, half_step + 1e-15 * std::fabs(f.real));
        break;
      }
    }
  }
}

TEST(FigureListRoundTrip, EveryRecordKindReadsBackFieldByField) {
  std::vector<Line> records;
  JwFigure figure = EveryRecordKind(records);
  const std::string bytes = FigureListBytes(figure);

  FigureListReader reader(bytes);
  FigureExtent extent;
  ASSERT_TRUE(ReadExtentLine(reader, extent));
  ExpectFields(reader, {X(figure.extent.min_x), Y(figure.extent.min_y), X(figure.extent.max_x),
                        Y(figure.extent.max_y)});
  FigureScales scales{};
  ASSERT_TRUE(ReadScaleLine(reader, scales));
  Line scale_line;
  for (const TEntJwwLayerGroup& g : figure.layer_groups) {
    scale_line.push_back(R(g.scale, kFigureScaleDecimals));
  }
  ExpectFields(reader, scale_line);
  for (const Line& line : records) {
    ASSERT_TRUE(reader.Next());
    ExpectFields(reader, line);
  }
  EXPECT_FALSE(reader.Next());

  // k318's reading of it: every top-level record with its sub-lines.
  const LoadedFigure loaded = ParseFigureList(bytes);
  EXPECT_TRUE(loaded.drawable);
  EXPECT_EQ(loaded.record_count, static_cast<std::int32_t>(figure.entities.order.size()));
  EXPECT_EQ(loaded.lines.size(), records.size() - 4);  // not the count line nor the blocks
}

}  // namespace
