#include "converter/archive_objects.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/numtext.h"
#include "converter/block_tree.h"

namespace {

constexpr std::int32_t kVersionWithPenWidth = 351;
constexpr std::int32_t kVersionWithExtendedDimension = 420;
constexpr std::uint8_t kSpecialPointStyle = 100;
constexpr std::uint16_t kSolidColorPen = 10;

// Fewest bytes an entity can take in a list (a 2-byte tag and the 33-byte
// point body of old archives), and a block definition (tag, 13-byte header,
// three 32-bit values, an empty name and an empty list). A count read from
// the file reserves no more entries than the bytes left could hold.
constexpr std::size_t kMinEntityBytes = 2 + 33;
constexpr std::size_t kMinBlockDefinitionBytes = 2 + 13 + 12 + 1 + 2;

constexpr std::string_view kClassNames[8] = {
    "", "CDataSen", "CDataEnko", "CDataTen", "CDataMoji", "CDataSunpou", "CDataSolid", "CDataBlock",
};

std::size_t AffordableCount(std::uint32_t claimed, const ArchiveCursor& cursor,
                            std::size_t min_bytes) {
  return std::min<std::size_t>(claimed, Remaining(cursor) / min_bytes);
}

// A new class: schema number, name length and name. The class takes the next
// class map index; the first class of clipboard data gives the version.
std::string ReadNewClass(ArchiveReadContext& context) {
  const std::uint16_t schema = ReadU16(context.cursor);
  const std::uint16_t length = ReadU16(context.cursor);
  if (length > kMaxClassNameLength) throw ArchiveReadError("class name too long");
  std::string name = ReadBytes(context.cursor, length);
  if (context.version_from_first_class && context.version == 0) context.version = schema;
  return name;
}

// Reads an object's tag and gives the entity kind it stands for. An object
// of any other class (or a reference to an earlier object) ends the reading:
// the archive does not say how long its body is, and taking its bytes as
// further tags would turn them into made-up entities.
JwEntityKind ReadEntityTag(ArchiveReadContext& context) {
  ArchiveClassMap& classes = context.classes;
  const std::uint16_t tag = ReadU16(context.cursor);
  std::uint32_t index = 0;
  if (tag == 0xFFFF) {
    const std::string name = ReadNewClass(context);
    index = classes.counter++;
    for (int kind = kJwLine; kind <= kJwBlockRef; ++kind) {
      if (name == kClassNames[kind]) classes.kind_class_index[kind] = index;
    }
  } else if (tag == 0x7FFF) {
    index = ReadU32(context.cursor) & 0x7FFFFFFFu;
  } else if (tag >= 0x8000) {
    index = tag - 0x8000u;
  }
  if (index != 0) {
    for (int kind = kJwLine; kind <= kJwBlockRef; ++kind) {
      if (classes.kind_class_index[kind] == index) return static_cast<JwEntityKind>(kind);
    }
  }
  throw ArchiveReadError("object of an unknown class");
}

// The tag of a block definition: its class is not checked, but a new class
// still takes a class map index.
void ReadBlockDefinitionTag(ArchiveReadContext& context) {
  const std::uint16_t tag = ReadU16(context.cursor);
  if (tag == 0xFFFF) {
    ReadNewClass(context);
    ++context.classes.counter;
  } else if (tag == 0x7FFF) {
    ReadU32(context.cursor);
  }
}

TEntJwwLine ReadLineBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwLine line;
  line.header = ReadEntityHeader(c, version);
  line.start_x = ReadDouble(c);
  line.start_y = ReadDouble(c);
  line.end_x = ReadDouble(c);
  line.end_y = ReadDouble(c);
  return line;
}

TEntJwwArc ReadArcBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwArc arc;
  arc.header = ReadEntityHeader(c, version);
  arc.center_x = ReadDouble(c);
  arc.center_y = ReadDouble(c);
  arc.radius = ReadDouble(c);
  arc.start_angle = ReadDouble(c);
  arc.arc_angle = ReadDouble(c);
  arc.tilt_angle = ReadDouble(c);
  arc.flatness = ReadDouble(c);
  arc.full_ellipse = ReadU32(c);
  return arc;
}

// plain_scale: the scale a point that is not a special point gets.
TEntJwwPoint ReadPointBody(ArchiveCursor& c, std::int32_t version, double plain_scale) {
  TEntJwwPoint point;
  point.header = ReadEntityHeader(c, version);
  point.x = ReadDouble(c);
  point.y = ReadDouble(c);
  point.temporary = ReadU32(c);
  if (point.header.pen_style == kSpecialPointStyle) {
    point.code = ReadI32(c);
    point.angle = ReadDouble(c);
    point.scale = ReadDouble(c);
  } else {
    point.scale = plain_scale;
  }
  return point;
}

TEntJwwMoji2 ReadTextBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwMoji2 text;
  text.header = ReadEntityHeader(c, version);
  text.start_x = ReadDouble(c);
  text.start_y = ReadDouble(c);
  text.end_x = ReadDouble(c);
  text.end_y = ReadDouble(c);
  text.text_type = ReadU32(c);
  text.char_width = ReadDouble(c);
  text.char_height = ReadDouble(c);
  text.char_spacing = ReadDouble(c);
  text.angle = ReadDouble(c);
  text.font_name = ReadArchiveString(c);
  text.text = ReadArchiveString(c);
  return text;
}

TEntJwwSunpo2 ReadDimensionBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwSunpo2 dim;
  dim.header = ReadEntityHeader(c, version);
  dim.line = ReadLineBody(c, version);
  dim.text = ReadTextBody(c, version);
  if (version >= kVersionWithExtendedDimension) {
    dim.extended = ReadU16(c);
    dim.aux_line1 = ReadLineBody(c, version);
    dim.aux_line2 = ReadLineBody(c, version);
    for (TEntJwwPoint& point : dim.points) point = ReadPointBody(c, version, 0.0);
  } else {
    // Older archives have no extended parts: they carry the dimension's
    // attributes, zero coordinates and points without style or scale.
    CopyEntityHeader(dim.header, dim.aux_line1.header);
    CopyEntityHeader(dim.header, dim.aux_line2.header);
    for (TEntJwwPoint& point : dim.points) {
      CopyEntityHeader(dim.header, point.header);
      point.header.pen_style = 0;
    }
  }
  return dim;
}

TEntJwwSolid ReadSolidBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwSolid solid;
  solid.header = ReadEntityHeader(c, version);
  for (double& value : solid.values) value = ReadDouble(c);
  if (solid.header.pen_color == kSolidColorPen) solid.color = ReadU32(c);
  return solid;
}

TEntJwwBlockRef ReadBlockRefBody(ArchiveCursor& c, std::int32_t version) {
  TEntJwwBlockRef ref;
  ref.header = ReadEntityHeader(c, version);
  ref.x = ReadDouble(c);
  ref.y = ReadDouble(c);
  ref.scale_x = ReadDouble(c);
  ref.scale_y = ReadDouble(c);
  ref.angle = ReadDouble(c);
  ref.block_number = ReadU32(c);
  return ref;
}

// ---- Counting a list ahead of reading it: every array of the list is then
// sized once. Growing them while reading copied each array about twice and
// wrote every page of it more than once, a third of a large conversion.

std::size_t HeaderBytes(std::int32_t version) {
  return version >= kVersionWithPenWidth ? 15 : 13;
}

void SkipArchiveString(ArchiveCursor& c) {
  std::size_t length = ReadU8(c);
  if (length == 255) length = ReadU16(c);
  SkipBytes(c, length);
}

// Bytes of each body after the common attributes (jw_records.h).
constexpr std::size_t kLineFieldBytes = 4 * 8;
constexpr std::size_t kArcFieldBytes = 7 * 8 + 4;
constexpr std::size_t kPointFieldBytes = 2 * 8 + 4;
constexpr std::size_t kSpecialPointBytes = 4 + 2 * 8;
constexpr std::size_t kTextFieldBytes = 4 * 8 + 4 + 4 * 8;
constexpr std::size_t kSolidFieldBytes = 8 * 8;
constexpr std::size_t kBlockRefFieldBytes = 5 * 8 + 4;

void SkipLineBody(ArchiveCursor& c, std::int32_t version) {
  SkipBytes(c, HeaderBytes(version) + kLineFieldBytes);
}

void SkipPointBody(ArchiveCursor& c, std::int32_t version) {
  const JwEntityHeader header = ReadEntityHeader(c, version);
  SkipBytes(c, kPointFieldBytes);
  if (header.pen_style == kSpecialPointStyle) SkipBytes(c, kSpecialPointBytes);
}

void SkipTextBody(ArchiveCursor& c, std::int32_t version) {
  SkipBytes(c, HeaderBytes(version) + kTextFieldBytes);
  SkipArchiveString(c);
  SkipArchiveString(c);
}

void SkipBody(ArchiveCursor& c, std::int32_t version, JwEntityKind kind) {
  switch (kind) {
    case kJwLine:
      return SkipLineBody(c, version);
    case kJwArc:
      return SkipBytes(c, HeaderBytes(version) + kArcFieldBytes);
    case kJwPoint:
      return SkipPointBody(c, version);
    case kJwText:
      return SkipTextBody(c, version);
    case kJwDimension:
      SkipBytes(c, HeaderBytes(version));
      SkipLineBody(c, version);
      SkipTextBody(c, version);
      if (version >= kVersionWithExtendedDimension) {
        SkipBytes(c, 2);
        SkipLineBody(c, version);
        SkipLineBody(c, version);
        for (int i = 0; i < 4; ++i) SkipPointBody(c, version);
      }
      return;
    case kJwSolid: {
      const JwEntityHeader header = ReadEntityHeader(c, version);
      SkipBytes(c, kSolidFieldBytes);
      if (header.pen_color == kSolidColorPen) SkipBytes(c, 4);
      return;
    }
    case kJwBlockRef:
      return SkipBytes(c, HeaderBytes(version) + kBlockRefFieldBytes);
    case kJwNone:
      return;
  }
}

// How many entities of each kind the next `count` objects hold, up to the
// first fault, read from a copy of the context: the reading itself starts
// where this one did.
std::array<std::size_t, 8> CountKinds(ArchiveReadContext context, std::uint32_t count) {
  std::array<std::size_t, 8> counts{};
  try {
    for (std::uint32_t taken = 0; taken < count; ++taken) {
      const JwEntityKind kind = ReadEntityTag(context);
      SkipBody(context.cursor, context.version, kind);
      ++counts[static_cast<std::size_t>(kind)];
      ++context.classes.counter;
    }
  } catch (const ArchiveReadError&) {
    // The reading will stop at the same fault.
  }
  return counts;
}

void ReserveKinds(JwEntityLists& lists, const std::array<std::size_t, 8>& counts) {
  lists.lines.reserve(counts[kJwLine]);
  lists.arcs.reserve(counts[kJwArc]);
  lists.points.reserve(counts[kJwPoint]);
  lists.texts.reserve(counts[kJwText]);
  lists.dimensions.reserve(counts[kJwDimension]);
  lists.solids.reserve(counts[kJwSolid]);
  lists.block_refs.reserve(counts[kJwBlockRef]);
}

template <typename Record>
void Append(JwEntityLists& lists, std::vector<Record>& records, JwEntityKind kind,
            Record&& record) {
  records.push_back(std::move(record));
  lists.order.push_back({kind, static_cast<std::int32_t>(records.size() - 1)});
}

// Reads `count` entities. A body is appended only once it was read whole.
void ReadEntityList(ArchiveReadContext& context, std::uint32_t count, bool in_block_definition,
                    JwEntityLists& lists) {
  ArchiveCursor& c = context.cursor;
  lists.order.reserve(AffordableCount(count, c, kMinEntityBytes));
  ReserveKinds(lists, CountKinds(context, count));
  for (std::uint32_t taken = 0; taken < count; ++taken) {
    const JwEntityKind kind = ReadEntityTag(context);
    const std::int32_t version = context.version;
    switch (kind) {
      case kJwLine:
        Append(lists, lists.lines, kind, ReadLineBody(c, version));
        break;
      case kJwArc:
        Append(lists, lists.arcs, kind, ReadArcBody(c, version));
        break;
      case kJwPoint:
        Append(lists, lists.points, kind,
               ReadPointBody(c, version, in_block_definition ? 0.0 : 1.0));
        break;
      case kJwText:
        Append(lists, lists.texts, kind, ReadTextBody(c, version));
        break;
      case kJwDimension:
        Append(lists, lists.dimensions, kind, ReadDimensionBody(c, version));
        break;
      case kJwSolid:
        Append(lists, lists.solids, kind, ReadSolidBody(c, version));
        break;
      case kJwBlockRef:
        Append(lists, lists.block_refs, kind, ReadBlockRefBody(c, version));
        break;
      case kJwNone:
        break;
    }
    ++context.classes.counter;
  }
}

void ReadBlockDefinitions(ArchiveReadContext& context, JwFigure& figure) {
  ArchiveCursor& c = context.cursor;
  const std::uint32_t count = ReadObjectCount(c);
  figure.block_definition_count = static_cast<std::int32_t>(count);
  figure.block_definitions.reserve(AffordableCount(count, c, kMinBlockDefinitionBytes));
  for (std::uint32_t i = 0; i < count; ++i) {
    ReadBlockDefinitionTag(context);
    TEntJwwBlockDef2 def;
    def.header = ReadEntityHeader(c, context.version);
    def.block_number = ReadU32(c);
    def.kept_value = ReadU32(c);
    def.time_value = ReadU32(c);
    if (def.time_value & 0x80000000u) {
      SkipBytes(c, 8);
      def.time_value = i + 1;
    }
    def.name = ReadArchiveString(c);
    const std::uint32_t entity_count = ReadObjectCount(c);
    def.entity_count = static_cast<std::int32_t>(entity_count);
    ++context.classes.counter;
    // The definition stays once its own fields are read, with the entities
    // that were complete when a fault ends the reading.
    figure.block_definitions.push_back(std::move(def));
    ReadEntityList(context, entity_count, true, figure.block_definitions.back().entities);
  }
}

void TrimLists(JwEntityLists& lists) {
  lists.order.shrink_to_fit();
  lists.lines.shrink_to_fit();
  lists.arcs.shrink_to_fit();
  lists.points.shrink_to_fit();
  lists.texts.shrink_to_fit();
  lists.dimensions.shrink_to_fit();
  lists.solids.shrink_to_fit();
  lists.block_refs.shrink_to_fit();
}

}  // namespace

std::string ReadArchiveString(ArchiveCursor& cursor) {
  std::size_t length = ReadU8(cursor);
  if (length == 255) {
    length = ReadU16(cursor);
    if (length == 0xFFFF) throw ArchiveReadError("32-bit string length");
  }
  return RemoveControlChars(ReadView(cursor, length));
}

JwEntityHeader ReadEntityHeader(ArchiveCursor& cursor, std::int32_t version) {
  JwEntityHeader header;
  header.group = ReadI32(cursor);
  header.pen_style = ReadU8(cursor);
  header.pen_color = ReadU16(cursor);
  if (version >= kVersionWithPenWidth) header.pen_width = ReadU16(cursor);
  header.layer = ReadU16(cursor);
  header.layer_group = ReadU16(cursor);
  header.flags = ReadU16(cursor);
  return header;
}

void CopyEntityHeader(const JwEntityHeader& from, JwEntityHeader& to) {
  to = from;
}

std::uint32_t ReadObjectCount(ArchiveCursor& cursor) {
  const std::uint16_t count = ReadU16(cursor);
  return count == 0xFFFF ? ReadU32(cursor) : count;
}

void ReadFigureLists(ArchiveReadContext& context, JwFigure& figure) {
  const std::uint32_t count = ReadObjectCount(context.cursor);
  figure.entity_count = static_cast<std::int32_t>(count);
  context.classes = ArchiveClassMap{};
  ReadEntityList(context, count, false, figure.entities);
  ReadBlockDefinitions(context, figure);
}

void TrimFigureLists(JwFigure& figure) {
  TrimLists(figure.entities);
  for (TEntJwwBlockDef2& def : figure.block_definitions) TrimLists(def.entities);
  figure.block_definitions.shrink_to_fit();
}

void ReadReferenceAndScales(ArchiveCursor& cursor, JwFigure& figure) {
  figure.ref_x = ReadDouble(cursor);
  figure.ref_y = ReadDouble(cursor);
  for (TEntJwwLayerGroup& group : figure.layer_groups) group.scale = ReadDouble(cursor);
}

bool LoadArchive(std::string_view bytes, JwFigure& figure,
                 const std::function<void(ArchiveReadContext&)>& prelude) {
  ArchiveReadContext context;
  context.cursor.bytes = bytes;
  bool ok = true;
  try {
    figure.layer_groups.resize(16);
    prelude(context);
    ReadFigureLists(context, figure);
  } catch (const ArchiveReadError&) {
    ok = false;
  }
  figure.version = context.version;
  figure.bytes_read = context.cursor.pos;
  TrimFigureLists(figure);
  BuildBlockTree(figure);
  return ok;
}
