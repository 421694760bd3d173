// The record layout of the figure list file, declared once for its writers
// (common/figure_list.cpp for the converter and the registration) and its
// readers (k318's stamping, the preview): the number of every field, the pen
// styles that choose a record's form, and the flags that stand for Jw_cad's
// entity marks and text key codes.
//
// Field numbers count from 0: a structural line's first value, a record's
// kind; every entity record and dimension header holds the kind and the
// seven common attributes first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// ---- Structural lines ----------------------------------------------------------

// The extent line (line 1): four reals, no kind field.
namespace extent_field {
inline constexpr std::size_t kX1 = 0;  // the writers write the minimum x here
inline constexpr std::size_t kY1 = 1;
inline constexpr std::size_t kX2 = 2;  // and the maximum x here
inline constexpr std::size_t kY2 = 3;
inline constexpr std::size_t kCount = 4;
}  // namespace extent_field

// The scale line (line 2): field g holds the scale of layer group g, no kind
// field.
namespace scale_field {
inline constexpr std::size_t kCount = 16;
}  // namespace scale_field

// The count line (line 3): "N,n", n the number of top-level records.
namespace count_field {
inline constexpr std::size_t kKind = 0;
inline constexpr std::size_t kRecordCount = 1;
inline constexpr std::size_t kCount = 2;
}  // namespace count_field

inline constexpr std::string_view kCountLineKind = "N";

// ---- Field numbers ------------------------------------------------------------

// Every entity record and dimension header.
namespace record_field {
inline constexpr std::size_t kKind = 0;
inline constexpr std::size_t kGroup = 1;
inline constexpr std::size_t kLayerGroup = 2;
inline constexpr std::size_t kLayer = 3;
inline constexpr std::size_t kPenColor = 4;
inline constexpr std::size_t kPenStyle = 5;
inline constexpr std::size_t kPenWidth = 6;
inline constexpr std::size_t kFlags = 7;
// The kind and the seven common attributes.
inline constexpr std::size_t kHeaderCount = 8;
}  // namespace record_field

// "L": start and end.
namespace line_field {
inline constexpr std::size_t kX1 = 8;
inline constexpr std::size_t kY1 = 9;
inline constexpr std::size_t kX2 = 10;
inline constexpr std::size_t kY2 = 11;
inline constexpr std::size_t kCount = 12;
}  // namespace line_field

// "E": arc, circle or ellipse.
namespace arc_field {
inline constexpr std::size_t kCentreX = 8;
inline constexpr std::size_t kCentreY = 9;
inline constexpr std::size_t kRadius = 10;
inline constexpr std::size_t kFlatness = 11;
inline constexpr std::size_t kStart = 12;
inline constexpr std::size_t kSweep = 13;
inline constexpr std::size_t kTilt = 14;
inline constexpr std::size_t kFullEllipse = 15;
inline constexpr std::size_t kCount = 16;
}  // namespace arc_field

// "T": point; code, angle and scale matter for a special point only.
namespace point_field {
inline constexpr std::size_t kX = 8;
inline constexpr std::size_t kY = 9;
inline constexpr std::size_t kTemporary = 10;
inline constexpr std::size_t kCode = 11;
inline constexpr std::size_t kAngle = 12;
inline constexpr std::size_t kScale = 13;
inline constexpr std::size_t kCount = 14;
}  // namespace point_field

// "M": text, also the text line of a dimension.
namespace text_field {
inline constexpr std::size_t kX1 = 8;
inline constexpr std::size_t kY1 = 9;
inline constexpr std::size_t kX2 = 10;
inline constexpr std::size_t kY2 = 11;
inline constexpr std::size_t kTextType = 12;
inline constexpr std::size_t kCharWidth = 13;
inline constexpr std::size_t kCharHeight = 14;
inline constexpr std::size_t kSpacing = 15;
inline constexpr std::size_t kFontName = 16;
inline constexpr std::size_t kText = 17;
inline constexpr std::size_t kCount = 18;
}  // namespace text_field

// "S" in its four-corner form (pen style kLastCornerSolid or less).
namespace solid_field {
inline constexpr std::size_t kX1 = 8;
inline constexpr std::size_t kY1 = 9;
inline constexpr std::size_t kX2 = 10;
inline constexpr std::size_t kY2 = 11;
inline constexpr std::size_t kX3 = 12;
inline constexpr std::size_t kY3 = 13;
inline constexpr std::size_t kX4 = 14;
inline constexpr std::size_t kY4 = 15;
inline constexpr std::size_t kColor = 16;  // RGB, read when the pen colour is kPenColorRgb
inline constexpr std::size_t kCount = 17;
}  // namespace solid_field

// "S" in its arc form (pen style above kLastCornerSolid): the same fields as
// the four-corner form, other meanings.
namespace arc_solid_field {
inline constexpr std::size_t kCentreX = 8;
inline constexpr std::size_t kCentreY = 9;
inline constexpr std::size_t kRadius = 10;
inline constexpr std::size_t kFlatness = 11;
inline constexpr std::size_t kTilt = 12;
inline constexpr std::size_t kStart = 13;
inline constexpr std::size_t kSweep = 14;
// Pen styles kSolidSc and kSolidSe: the arc-solid kind value; the others:
// the second radius.
inline constexpr std::size_t kLast = 15;
inline constexpr std::size_t kColor = 16;
inline constexpr std::size_t kCount = 17;
}  // namespace arc_solid_field

// "B": block reference.
namespace block_field {
inline constexpr std::size_t kX = 8;
inline constexpr std::size_t kY = 9;
inline constexpr std::size_t kScaleX = 10;
inline constexpr std::size_t kScaleY = 11;
inline constexpr std::size_t kAngle = 12;
inline constexpr std::size_t kBlockNumber = 13;
inline constexpr std::size_t kCount = 14;
}  // namespace block_field

// ---- Values of the common attributes -----------------------------------------

// The pen colour of a solid whose colour field holds the colour itself.
inline constexpr int kPenColorRgb = 10;

// Pen styles that choose a record's form or say what it is.
namespace pen_style {
// A "T" record with this pen style is a special point.
inline constexpr int kSpecialPoint = 100;
// An "S" record up to this pen style is a four-corner solid, above it an arc
// solid.
inline constexpr int kLastCornerSolid = 100;
// The four-corner solids k318 registers (two- and three-corner ones with the
// last corner repeated).
inline constexpr int kCornerSolid = 1;
// The arc solids of the exchange file's "sc", "se", "so" and "sg".
inline constexpr int kSolidSc = 101;
inline constexpr int kSolidSe = 111;
inline constexpr int kSolidSo = 105;
inline constexpr int kSolidSg = 106;
// A text record's pen style is its reference kind (0..8) plus this.
inline constexpr int kTextReferenceBase = 1;
}  // namespace pen_style

// Style flags added to a text record's text type; their sum (30000) is both.
// They stand for the "/" and "!" after a font spec's name.
inline constexpr std::uint32_t kTextTypeSlash = 10000;
inline constexpr std::uint32_t kTextTypeBang = 20000;

// ---- Entity marks and text key codes ------------------------------------------

// The entity kinds whose marks are kept in the flags field.
enum class FlagEntity { kLine, kArc, kPoint, kText, kDimension, kSolid };

// The flags that stand for the marks "z1".."z5" (bits 1, 2, 4, 8, 16 of the
// exchange data's marks) per entity kind. A writer sets every flag of a mark;
// a reader takes the mark when any of them is set. 0: the mark has no flag,
// and the file loses it.
using MarkFlagRow = std::array<std::uint16_t, 5>;

inline constexpr MarkFlagRow kLineMarkFlags = {0x0020, 0x0800, 0x2000, 0x8000, 0x1000};
inline constexpr MarkFlagRow kArcPointMarkFlags = {0x0020, 0x0010, 0x0040, 0x0080, 0};
// z3 shares its flags with the key codes "cs".."ct" (see kTextKeyFlags): a
// text marked z3 reads back as "cs", and one of those key codes reads back
// marked z3.
inline constexpr MarkFlagRow kTextMarkFlags = {0, 0x0800, 0x4010, 0x2000, 0};
// Written into a dimension's header; k318 draws a dimension without marks.
inline constexpr MarkFlagRow kDimensionMarkFlags = {0, 0, 0x2000, 0, 0};
inline constexpr MarkFlagRow kSolidMarkFlags = {0x0020, 0x0800, 0x2000, 0x1000, 0};

constexpr const MarkFlagRow& MarkFlags(FlagEntity entity) {
  switch (entity) {
    case FlagEntity::kArc:
    case FlagEntity::kPoint:
      return kArcPointMarkFlags;
    case FlagEntity::kText:
      return kTextMarkFlags;
    case FlagEntity::kDimension:
      return kDimensionMarkFlags;
    case FlagEntity::kSolid:
      return kSolidMarkFlags;
    case FlagEntity::kLine:
      break;
  }
  return kLineMarkFlags;
}

// A text's key code (TextKeyCode 0 "ch" .. 9 "c2") in the flags field: the
// flags it adds when written, and the one flag by which a reader recognises
// it. Key codes 3..6 add the flags of 2 ("cs") with one of their own; a
// reader takes the highest key code whose flag is set.
struct TextKeyFlags {
  std::uint16_t written = 0;
  std::uint16_t recognised = 0;
};

inline constexpr std::array<TextKeyFlags, 10> kTextKeyFlags = {{
    {0, 0},
    {0x0020, 0x0020},
    {0x4010, 0x4010},
    {0x4110, 0x0100},
    {0x4210, 0x0200},
    {0x4410, 0x0400},
    {0x5010, 0x1000},
    {0x0040, 0x0040},
    {0x0080, 0x0080},
    {0x8000, 0x8000},
}};

// The flags field from the marks and, for texts, the key code (a code outside
// 0..9 adds nothing).
constexpr std::int32_t FlagsFromMarks(FlagEntity entity, std::int32_t marks,
                                      std::int32_t key_code = 0) {
  const MarkFlagRow& row = MarkFlags(entity);
  std::int32_t flags = 0;
  for (std::size_t bit = 0; bit < row.size(); ++bit) {
    if (marks & (1 << bit)) flags |= row[bit];
  }
  if (entity == FlagEntity::kText && key_code >= 0 && key_code < 10) {
    flags |= kTextKeyFlags[static_cast<std::size_t>(key_code)].written;
  }
  return flags;
}

// The marks that a flags field stands for.
constexpr std::int32_t MarksFromFlags(FlagEntity entity, std::int32_t flags) {
  const MarkFlagRow& row = MarkFlags(entity);
  std::int32_t marks = 0;
  for (std::size_t bit = 0; bit < row.size(); ++bit) {
    if (flags & row[bit]) marks |= 1 << bit;
  }
  return marks;
}

// The key code of a text record's flags; 0 ("ch") when none is recognised.
constexpr std::int32_t TextKeyCodeFromFlags(std::int32_t flags) {
  std::int32_t key_code = 0;
  for (std::size_t k = 1; k < kTextKeyFlags.size(); ++k) {
    if (flags & kTextKeyFlags[k].recognised) key_code = static_cast<std::int32_t>(k);
  }
  return key_code;
}
