// Reading JWC_TEMP.TXT into ExchangeData: the reader that jww_gaibu.h
// declares (the header keeps the name of Jw_cad's external-transform
// interface, gaibu henkei).
//
// Every line is split once and handed to a dispatch whose tests run in a
// fixed order: a key whose field count does not fit goes on to the later
// tests, so that "hn 1 2 3" (four fields) ends up as a line segment exactly
// as Jw_cad's own readers treat it.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/numtext.h"
#include "exchange/exchange_entities.h"
#include "exchange/jww_gaibu.h"

namespace {

// Points of a "sl" solid coincide within this distance in each coordinate.
constexpr double kSolidPointTolerance = 1e-10;

using Fields = ExchangeFields;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

double Real(const Fields& f, int i) {
  return FieldToReal(f[i]);
}
std::int32_t Int(const Fields& f, int i) {
  return TextToInt(f[i]);
}

std::string CutText(std::string_view text) {
  return std::string(CutToWholeChars(text, kMaxExchangeTextBytes));
}

// The one character after a two-byte key as a hexadecimal digit; anything
// else (a missing character included) gives 0.
std::int32_t HexDigitAfterKey(std::string_view key) {
  if (key.size() < 3) return 0;
  const char c = key[2];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

EntityHeader HeaderFromState(const AttributeState& s) {
  return EntityHeader{s.entity_number, s.layer_group, s.layer, s.colour,
                      s.line_type,     s.line_width,  s.marks};
}

template <typename Record>
void Store(ExchangeData& data, std::vector<Record>& table, EntityKind kind, Record record) {
  if (!data.keep_entities) return;
  data.order_list.push_back(OrderEntry{kind, static_cast<std::int32_t>(table.size())});
  table.push_back(std::move(record));
}

// Calls f with the member pointer of every entity table and of the order
// list.
template <typename F>
void ForEachEntityTable(F f) {
  f(&ExchangeData::lines);
  f(&ExchangeData::circles);
  f(&ExchangeData::arcs);
  f(&ExchangeData::texts);
  f(&ExchangeData::points);
  f(&ExchangeData::coded_points);
  f(&ExchangeData::dimensions);
  f(&ExchangeData::block_references);
  f(&ExchangeData::solids2);
  f(&ExchangeData::solids3);
  f(&ExchangeData::solids4);
  f(&ExchangeData::solids_sc);
  f(&ExchangeData::solids_se);
  f(&ExchangeData::solids_so);
  f(&ExchangeData::solids_sg);
  f(&ExchangeData::order_list);
}

// Per-entity values live until the next stored entity; a group ("pl") and a
// pending dimension end at any entity other than a line.
void AfterEntity(AttributeState& s, bool was_line) {
  s.entity_number = 0;
  s.marks = 0;
  if (!was_line) {
    s.in_polyline = false;
    s.dimension_pending = false;
  }
}

TextRecord MakeText(const ExchangeData& data, const Fields& f, int key_code) {
  const AttributeState& s = data.state;
  TextRecord t;
  t.header = HeaderFromState(s);
  t.key_code = key_code;
  t.reference = s.text_reference;
  t.text_kind = s.text_kind;
  const TextSize size = (s.text_kind >= 1 && s.text_kind <= kTextKindCount)
                            ? data.text_kind_table[static_cast<std::size_t>(s.text_kind)]
                            : s.free_text;
  t.char_width = size.width;
  t.char_height = size.height;
  t.spacing = size.spacing;
  t.header.colour = size.colour;
  t.x = Real(f, 1);
  t.y = Real(f, 2);
  t.dx = Real(f, 3);
  t.dy = Real(f, 4);
  t.font_spec = s.font_spec;
  t.text = CutText(f[5]);
  return t;
}

int TextKeyCode(std::string_view key) {
  for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
    if (kTextKeys[i] == key) return static_cast<int>(i);
  }
  return -1;
}

// ---- Drawing values ----

bool ParseDrawingValue(ExchangeData& data, std::string_view key, const Fields& f) {
  const int c = f.count;
  const auto store_ten = [&](auto member) {
    for (int k = 1; k <= kTextKindCount; ++k) {
      data.text_kind_table[static_cast<std::size_t>(k)].*member = Real(f, k);
    }
  };
  if (key == "hk" && c >= 2) {
    data.hk = Real(f, 1);
  } else if (key == "hs" && c >= 17) {
    for (int i = 0; i < kLayerGroupCount; ++i) {
      data.layer_group_scales[static_cast<std::size_t>(i)] = Real(f, i + 1);
    }
  } else if (key == "hzs" && c >= 3) {
    data.paper_width = Real(f, 1);
    data.paper_height = Real(f, 2);
  } else if (key == "hcw" && c >= 11) {
    store_ten(&TextSize::width);
  } else if (key == "hch" && c >= 11) {
    store_ten(&TextSize::height);
  } else if (key == "hcd" && c >= 11) {
    store_ten(&TextSize::spacing);
  } else if (key == "hcc" && c >= 11) {
    for (int k = 1; k <= kTextKindCount; ++k) {
      data.text_kind_table[static_cast<std::size_t>(k)].colour = Int(f, k);
    }
  } else if (key == "bz") {
    data.paper_size = true;
  } else if (key == "hn" && c >= 5) {
    for (int i = 0; i < 4; ++i) data.hn[static_cast<std::size_t>(i)] = Real(f, i + 1);
  } else if (key == "hrgb" && c >= 9) {
    // Room for 356 values, as many as Jw_cad writes; further values (a line
    // can carry up to 399) are ignored.
    const int n = std::min(c - 1, kHrgbSlots);
    for (int i = 0; i < n; ++i) data.hrgb[static_cast<std::size_t>(i)] = Int(f, i + 1);
    data.hrgb_count = n;
  } else {
    return false;
  }
  return true;
}

// "lgn" and "lyn" names: the first field after its key, then every further
// field after one space.
std::string JoinName(const Fields& f) {
  std::string name(f[0].substr(3));
  for (int i = 1; i < f.count; ++i) {
    name += ' ';
    name += f[i];
  }
  return CutText(name);
}

// ---- Attribute commands ----

bool ParseAttribute(ExchangeData& data, std::string_view key, const Fields& f) {
  AttributeState& s = data.state;
  InitialAttributes& init = data.initial;
  const int c = f.count;
  if (StartsWith(key, "lgn")) {
    data.layer_group_names[static_cast<std::size_t>(s.layer_group)] = JoinName(f);
    return true;
  }
  if (StartsWith(key, "lyn")) {
    data.layer_names[static_cast<std::size_t>(s.layer_group * kLayerCount + s.layer)] = JoinName(f);
    return true;
  }

  const auto take_first = [](bool& first, std::int32_t& initial_value, std::int32_t value) {
    if (first) {
      initial_value = value;
      first = false;
    }
  };
  const std::int32_t rest = TextToInt(key.substr(std::min<std::size_t>(2, key.size())));

  if (StartsWith(key, "lg")) {
    const std::int32_t group = HexDigitAfterKey(key);
    s.layer_group = group;
    take_first(init.first_layer_group, init.layer_group, group);
    if (c >= 2) data.layer_group_numbers[static_cast<std::size_t>(group)] = Int(f, 1);
  } else if (StartsWith(key, "ly")) {
    const std::int32_t layer = HexDigitAfterKey(key);
    s.layer = layer;
    take_first(init.first_layer, init.layer, layer);
    if (c >= 2) {
      data.layer_numbers[static_cast<std::size_t>(s.layer_group * kLayerCount + layer)] = Int(f, 1);
    }
  } else if (StartsWith(key, "lc")) {
    s.colour = rest;
    take_first(init.first_colour, init.colour, rest);
    if (rest == 10 && c >= 2) s.extended_colour = Int(f, 1);
  } else if (StartsWith(key, "lt")) {
    s.line_type = rest;
    take_first(init.first_line_type, init.line_type, rest);
  } else if (StartsWith(key, "lw")) {
    s.line_width = rest;
    take_first(init.first_line_width, init.line_width, rest);
    init.line_width_seen = true;
  } else if (StartsWith(key, "cn$")) {
    s.font_spec = CutText(key.substr(3));
    if (init.font_spec.empty()) init.font_spec = s.font_spec;
  } else if (StartsWith(key, "cn")) {
    const bool first = init.first_text_kind;
    s.text_kind = rest;
    take_first(init.first_text_kind, init.text_kind, rest);
    if (rest == 0 && c >= 5) {
      s.free_text = TextSize{Real(f, 1), Real(f, 2), Real(f, 3), Int(f, 4)};
      if (first) init.free_text = s.free_text;
    }
  } else if (StartsWith(key, "cc")) {
    const std::int32_t ref = TextToInt(key.substr(2, 1));
    s.text_reference = (ref >= 0 && ref <= 8) ? ref : 0;
  } else {
    return false;
  }
  s.in_polyline = false;
  return true;
}

// ---- Marks, groups and picked points ----

bool ParseMarkOrGroup(ExchangeData& data, std::string_view key) {
  AttributeState& s = data.state;
  static constexpr std::string_view kMarkKeys[] = {"z1", "z2", "z3", "z4", "z5"};
  for (int i = 0; i < 5; ++i) {
    if (key == kMarkKeys[i]) {
      s.marks |= 1 << i;
      return true;
    }
  }
  if (StartsWith(key, "pn")) {
    s.point_colour = TextToInt(key.substr(2));
    s.in_polyline = false;
  } else if (key == "pl") {
    ++s.polyline_counter;
    s.in_polyline = true;
    s.dimension_pending = false;
  } else if (key == "msg") {
    s.dimension_pending = true;
    s.in_polyline = false;
  } else if (key == "#") {
    s.in_polyline = false;
    s.dimension_pending = false;
  } else {
    return false;
  }
  return true;
}

// "hp3- x y": slot 3 with suffix "-". The number ends at the last suffix
// found, tested in the order "-", "ln", "ci", "ch".
void ParsePickedPoint(ExchangeData& data, std::string_view key, const Fields& f) {
  std::string_view number = key.substr(2);
  PickedSuffix suffix = PickedSuffix::kNone;
  static constexpr std::pair<std::string_view, PickedSuffix> kSuffixes[] = {
      {"-", PickedSuffix::kDash},
      {"ln", PickedSuffix::kLn},
      {"ci", PickedSuffix::kCi},
      {"ch", PickedSuffix::kCh}};
  for (const auto& [text, code] : kSuffixes) {
    const std::size_t pos = key.find(text, 2);
    if (pos != std::string_view::npos) {
      number = key.substr(2, pos - 2);
      suffix = code;
    }
  }
  const std::int32_t n = TextToInt(number);
  if (n < 1 || n > kMaxPickedPoint) return;
  PickedPoint& p = data.picked[static_cast<std::size_t>(n)];
  p.set = true;
  p.x = Real(f, 1);
  p.y = Real(f, 2);
  p.suffix = suffix;
  ++data.picked_count;
}

void ParsePerEntityNumber(ExchangeData& data, std::string_view key) {
  std::string_view number = key.substr(3);
  for (std::string_view stop : {"ln", "ci", "ch"}) {
    const std::size_t pos = key.find(stop, 3);
    if (pos != std::string_view::npos) number = key.substr(3, pos - 3);
  }
  data.state.entity_number = TextToInt(number);
}

// ---- Entities ----

void StoreLine(ExchangeData& data, const Fields& f) {
  AttributeState& s = data.state;
  LineRecord line;
  line.header = HeaderFromState(s);
  line.x1 = Real(f, 0);
  line.y1 = Real(f, 1);
  line.x2 = Real(f, 2);
  line.y2 = Real(f, 3);
  if (s.dimension_pending) {
    // The line of a dimension waits for its "cs" text.
    line.polyline = 0;
    data.dimension_line = line;
  } else {
    line.polyline = s.in_polyline ? s.polyline_counter : 0;
    Store(data, data.lines, EntityKind::kLine, line);
  }
  AfterEntity(s, /*was_line=*/true);
}

void StoreText(ExchangeData& data, const Fields& f, int key_code) {
  AttributeState& s = data.state;
  if (key_code == kTextKeyCs && s.dimension_pending) {
    DimensionRecord dim;
    dim.header = HeaderFromState(s);
    dim.line = data.dimension_line;
    dim.text = MakeText(data, f, key_code);
    Store(data, data.dimensions, EntityKind::kDimension, std::move(dim));
  } else {
    Store(data, data.texts, EntityKind::kText, MakeText(data, f, key_code));
  }
  AfterEntity(s, false);
}

bool SamePointOfSolid(double x1, double y1, double x2, double y2) {
  return std::fabs(x2 - x1) <= kSolidPointTolerance && std::fabs(y2 - y1) <= kSolidPointTolerance;
}

struct Pt {
  double x, y;
};

void StoreSolid2(ExchangeData& data, Pt a, Pt b) {
  Solid2Record r;
  r.header = HeaderFromState(data.state);
  r.extended_colour = data.state.extended_colour;
  r.x1 = a.x, r.y1 = a.y, r.x2 = b.x, r.y2 = b.y;
  Store(data, data.solids2, EntityKind::kSolid2, r);
}

void StoreSolid3(ExchangeData& data, Pt a, Pt b, Pt c) {
  Solid3Record r;
  r.header = HeaderFromState(data.state);
  r.extended_colour = data.state.extended_colour;
  r.x1 = a.x, r.y1 = a.y, r.x2 = b.x, r.y2 = b.y, r.x3 = c.x, r.y3 = c.y;
  Store(data, data.solids3, EntityKind::kSolid3, r);
}

// "sl" solids whose points coincide are stored with fewer points.
void StoreSlSolid(ExchangeData& data, const Fields& f) {
  const auto point = [&](int i) { return Pt{Real(f, 2 * i - 1), Real(f, 2 * i)}; };
  const auto same = [](Pt a, Pt b) { return SamePointOfSolid(a.x, a.y, b.x, b.y); };
  const int c = f.count;
  if (c == 5) {
    StoreSolid2(data, point(1), point(2));
  } else if (c == 7) {
    const Pt p1 = point(1), p2 = point(2), p3 = point(3);
    if (same(p1, p2)) {
      StoreSolid2(data, p1, p3);
    } else if (same(p2, p3)) {
      StoreSolid2(data, p1, p2);
    } else {
      StoreSolid3(data, p1, p2, p3);
    }
  } else {
    const Pt p1 = point(1), p2 = point(2), p3 = point(3), p4 = point(4);
    if (same(p1, p2) && same(p1, p3)) {
      StoreSolid2(data, p1, p4);
    } else if (same(p2, p3) && same(p2, p4)) {
      StoreSolid2(data, p1, p2);
    } else if (same(p1, p2) && same(p3, p4)) {
      StoreSolid2(data, p1, p3);
    } else if (same(p4, p1) || same(p4, p2) || same(p4, p3)) {
      StoreSolid3(data, p1, p2, p3);
    } else if (same(p3, p1) || same(p3, p2)) {
      StoreSolid3(data, p1, p2, p4);
    } else if (same(p2, p1)) {
      StoreSolid3(data, p1, p3, p4);
    } else {
      Solid4Record r;
      r.header = HeaderFromState(data.state);
      r.extended_colour = data.state.extended_colour;
      r.x1 = p1.x, r.y1 = p1.y, r.x2 = p2.x, r.y2 = p2.y;
      r.x3 = p3.x, r.y3 = p3.y, r.x4 = p4.x, r.y4 = p4.y;
      Store(data, data.solids4, EntityKind::kSolid4, r);
    }
  }
}

template <typename Record>
Record CurvedSolid(const ExchangeData& data, const Fields& f) {
  Record r;
  r.header = HeaderFromState(data.state);
  r.extended_colour = data.state.extended_colour;
  r.x = Real(f, 1);
  r.y = Real(f, 2);
  r.r = Real(f, 3);
  r.flatness = Real(f, 4);
  r.tilt = Real(f, 5);
  r.start = Real(f, 6);
  r.sweep = Real(f, 7);
  return r;
}

// Entity lines with a key. False when none matches.
bool ParseKeyedEntity(ExchangeData& data, std::string_view key, const Fields& f) {
  AttributeState& s = data.state;
  const int c = f.count;
  if (key == "ci" && c == 4) {
    Store(data, data.circles, EntityKind::kCircle,
          CircleRecord{HeaderFromState(s), Real(f, 1), Real(f, 2), Real(f, 3)});
  } else if (key == "ci" && c >= 8) {
    Store(data, data.arcs, EntityKind::kArc,
          ArcRecord{HeaderFromState(s), Real(f, 1), Real(f, 2), Real(f, 3), Real(f, 4), Real(f, 5),
                    Real(f, 6), Real(f, 7)});
  } else if (const int code = TextKeyCode(key); code >= 0 && c >= 6) {
    StoreText(data, f, code);
    return true;  // StoreText has ended the entity itself
  } else if (key == "pt" && c == 3) {
    PointRecord p{HeaderFromState(s), Real(f, 1), Real(f, 2)};
    p.header.colour = s.point_colour;
    Store(data, data.points, EntityKind::kPoint, p);
  } else if (key == "pt" && c >= 6) {
    CodedPointRecord p{HeaderFromState(s), Real(f, 1), Real(f, 2),
                       Real(f, 3),         Real(f, 4), Int(f, 5)};
    p.header.colour = s.point_colour;
    Store(data, data.coded_points, EntityKind::kCodedPoint, p);
  } else if (key == "BL" && c >= 4) {
    Store(data, data.block_references, EntityKind::kBlockReference,
          BlockReferenceRecord{HeaderFromState(s), Real(f, 1), Real(f, 2), CutText(f[3])});
  } else if (key == "sl" && (c == 5 || c == 7 || c >= 9)) {
    StoreSlSolid(data, f);
  } else if ((key == "sc" || key == "se") && c >= 9) {
    auto r = CurvedSolid<EllipticSolidRecord>(data, f);
    r.type = Int(f, 8);
    if (key == "sc") {
      Store(data, data.solids_sc, EntityKind::kSolidSc, r);
    } else {
      Store(data, data.solids_se, EntityKind::kSolidSe, r);
    }
  } else if ((key == "so" || key == "sg") && c >= 9) {
    auto r = CurvedSolid<RingSolidRecord>(data, f);
    r.r2 = Real(f, 8);
    if (key == "so") {
      Store(data, data.solids_so, EntityKind::kSolidSo, r);
    } else {
      Store(data, data.solids_sg, EntityKind::kSolidSg, r);
    }
  } else {
    return false;
  }
  AfterEntity(s, false);
  return true;
}

// The tests a key can pass, by its first byte. Each group of tests knows
// only keys of a few first bytes, so a key goes only to the groups that can
// claim it, in the order of the full chain (drawing values, attributes,
// marks and groups, picked points, per-entity numbers, keyed entities);
// skipping a group that could never claim the key leaves the outcome as it
// was, and the key still goes on to the later tests when its field count
// does not fit.
bool DispatchKey(ExchangeData& data, std::string_view key, const Fields& f) {
  const int c = f.count;
  switch (key[0]) {
    case 'h':  // hk hs hzs hcw hch hcd hcc hn hrgb, hp..., hhp...
      if (ParseDrawingValue(data, key, f)) return true;
      if (StartsWith(key, "hp") && c >= 3) {
        ParsePickedPoint(data, key, f);
        return true;
      }
      if (StartsWith(key, "hhp")) {
        ParsePerEntityNumber(data, key);
        return true;
      }
      return false;
    case 'b':  // bz
      return ParseDrawingValue(data, key, f);
    case 'l':  // lgn lyn lg ly lc lt lw
      return ParseAttribute(data, key, f);
    case 'c':  // cn$ cn cc, then ci and the text keys
      return ParseAttribute(data, key, f) || ParseKeyedEntity(data, key, f);
    case 'z':  // z1..z5
    case 'm':  // msg
    case '#':
      return ParseMarkOrGroup(data, key);
    case 'p':  // pn pl, then pt
      return ParseMarkOrGroup(data, key) || ParseKeyedEntity(data, key, f);
    case 'B':  // BL
    case 's':  // sl sc se so sg
      return ParseKeyedEntity(data, key, f);
    default:
      return false;
  }
}

void Dispatch(ExchangeData& data, const Fields& f) {
  const std::string_view key = f[0];
  const int c = f.count;
  // An equals sign ends the splitting, so a key that holds "file=" is
  // always the only field: the search is only needed on such lines.
  if (c == 1 && key.find("file=") != std::string_view::npos) {
    data.file_name = CutText(key.substr(5));
    return;
  }
  if (key.empty()) {
    if (c == 4) StoreLine(data, f);
    return;
  }
  // Every key is a word (or "#"): a line that starts with a number is a
  // line segment or nothing, whatever the tests below would look at.
  if ((key[0] >= '0' && key[0] <= '9') || key[0] == '-' || key[0] == '+' || key[0] == '.') {
    if (c == 4) StoreLine(data, f);
    return;
  }
  if (DispatchKey(data, key, f)) return;
  if (c == 4) StoreLine(data, f);
}

}  // namespace

std::string_view CutToWholeChars(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t width = IsLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
    if (end + width > max_bytes) break;
    end += width;
  }
  return text.substr(0, end);
}

ExchangeData::ExchangeData() {
  layer_group_scales.fill(1.0);
  text_kind_table.fill(TextSize{});
  // The line a dimension gets when its "cs" text follows "msg" without one.
  dimension_line.header.colour = 1;
  dimension_line.header.line_type = 1;
  dimension_line.x2 = 1.0;
}

void ResetExchange(ExchangeData& data) {
  // The tables are emptied but keep their memory (ReleaseExchange frees
  // it): a file read again into the same record then fills pages it already
  // has, where a fresh table of many megabytes would fault in every page
  // anew.
  ExchangeData fresh;
  ForEachEntityTable([&](auto table) {
    (data.*table).clear();
    (fresh.*table).swap(data.*table);
  });
  data = std::move(fresh);
}

void ReleaseExchange(ExchangeData& data) {
  data = ExchangeData();
}

void ParseExchangeLine(ExchangeData& data, std::string_view line, ExchangeFields& scratch) {
  SplitExchangeLine(line, scratch);
  if (scratch.count == 1 && scratch[0].empty()) return;
  Dispatch(data, scratch);
}

void ParseExchangeLine(ExchangeData& data, std::string_view line) {
  ExchangeFields scratch;
  ParseExchangeLine(data, line, scratch);
}

namespace {

// Room in the two tables every drawing fills, the order list and the line
// segments, for the entities a file of this size holds in the usual case (a
// line segment of four coordinates takes some 40 to 60 bytes): the tables
// then do not copy themselves (and fault in fresh pages) while they grow,
// which doubled the reading time. Together the room stays below twice the
// file (8 bytes an entry per 32 bytes, a line record per 48), so a file
// that holds no entities at all cannot make the reader commit much more
// memory than the file's own size (committed memory on Windows); tables of
// a file that holds more grow as they fill.
void ReserveForFileSize(ExchangeData& data, const std::filesystem::path& path) {
  if (!data.keep_entities) return;
  std::error_code ec;
  const std::uintmax_t size = std::min(std::filesystem::file_size(path, ec), kMaxDrawingFileBytes);
  if (ec) return;
  try {
    data.order_list.reserve(data.order_list.size() + static_cast<std::size_t>(size / 32));
    data.lines.reserve(data.lines.size() + static_cast<std::size_t>(size / 48));
  } catch (const std::exception&) {
    // Not reserved: the tables grow as they fill.
  }
}

}  // namespace

namespace {

// Hands every line of the open file from where it stands, without its LF,
// to on_line, reading block_size bytes at a time, so that a large drawing
// is never held in memory as bytes; on_block sees every block first. No
// more is read than kMaxDrawingFileBytes.
template <typename OnLine, typename OnBlock>
bool ReadLinesOf(FileHandle& file, std::size_t block_size, OnLine on_line, OnBlock on_block) {
  // A block of no bytes would read nothing and pass for an empty file.
  std::vector<char> block(std::max<std::size_t>(block_size, 1));
  std::string cut_line;  // the start of a line that the block's end cut
  // A CR before the LF is a control character, which the tokenizer drops.
  std::uintmax_t total = 0;
  while (true) {
    const std::ptrdiff_t got = ReadSome(file, block.data(), block.size());
    // A read error keeps the lines parsed so far (see the header).
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::uintmax_t>(got);
    if (total > kMaxDrawingFileBytes) return false;
    const std::string_view bytes(block.data(), static_cast<std::size_t>(got));
    on_block(bytes);
    std::size_t start = 0;
    if (!cut_line.empty()) {
      const std::size_t end = bytes.find('\n');
      if (end == std::string_view::npos) {
        cut_line.append(bytes);
        continue;
      }
      cut_line.append(bytes.substr(0, end));
      on_line(std::string_view(cut_line));
      cut_line.clear();
      start = end + 1;
    }
    while (start < bytes.size()) {
      const std::size_t end = bytes.find('\n', start);
      if (end == std::string_view::npos) {
        cut_line.assign(bytes.substr(start));
        break;
      }
      on_line(bytes.substr(start, end - start));
      start = end + 1;
    }
  }
  if (!cut_line.empty()) on_line(std::string_view(cut_line));
  return true;
}

// The lines of the file at path. Only a regular file is read: a FIFO or
// device in its place would block or never end.
template <typename OnLine>
bool ReadExchangeLines(const std::filesystem::path& path, std::size_t block_size, OnLine on_line) {
  FileHandle file = OpenRegularFileForReading(path);
  if (!file.IsOpen()) return false;
  return ReadLinesOf(file, block_size, on_line, [](std::string_view) {});
}

// A 64-bit fingerprint of a stream of bytes, taken eight bytes at a time
// (the round of xxHash64): the same bytes give the same value however the
// reads cut them, at a few times the speed of a byte at a time.
class StreamFingerprint {
 public:
  void Add(std::string_view bytes) {
    bytes_ += bytes.size();
    std::size_t i = 0;
    while (pending_bytes_ != 0 && i < bytes.size()) TakeByte(bytes[i++]);
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      Mix(word);
    }
    while (i < bytes.size()) TakeByte(bytes[i++]);
  }
  ExchangeFileFingerprint Result() const {
    StreamFingerprint last = *this;
    last.Mix(pending_ ^ (std::uint64_t{pending_bytes_} << 59));
    last.Mix(bytes_);
    return {.bytes = bytes_, .hash = last.hash_};
  }

 private:
  static constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ull;
  static constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Full;

  void Mix(std::uint64_t word) {
    hash_ += word * kPrime2;
    hash_ = (hash_ << 31 | hash_ >> 33) * kPrime1;
  }
  void TakeByte(char c) {
    pending_ |= std::uint64_t{static_cast<unsigned char>(c)} << (8 * pending_bytes_);
    if (++pending_bytes_ == 8) {
      Mix(pending_);
      pending_ = 0;
      pending_bytes_ = 0;
    }
  }

  std::uint64_t hash_ = kPrime1;
  std::uint64_t bytes_ = 0;
  std::uint64_t pending_ = 0;  // the bytes after the last whole eight
  unsigned pending_bytes_ = 0;
};

// Empties the entity tables and the order list, keeping their room.
void ClearEntities(ExchangeData& data) {
  ForEachEntityTable([&](auto table) { (data.*table).clear(); });
}

}  // namespace

bool ReadExchangeFile(ExchangeData& data, const std::filesystem::path& path,
                      std::size_t block_size) {
  ExchangeFields scratch;
  ReserveForFileSize(data, path);  // nothing for a missing file or no regular file
  return ReadExchangeLines(path, block_size,
                           [&](std::string_view line) { ParseExchangeLine(data, line, scratch); });
}

bool ReadExchangeBytes(ExchangeData& data, std::string_view bytes) {
  if (bytes.size() > kMaxDrawingFileBytes) return false;
  ExchangeFields scratch;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    ParseExchangeLine(data, bytes.substr(start, end - start), scratch);
    start = end + 1;
  }
  return true;
}

namespace {

// Reads the lines that read_lines hands over in batches of entities.
template <typename ReadLines>
bool ReadInBatches(ExchangeData& data, std::size_t batch_entities,
                   const ExchangeBatchConsumer& consume, ReadLines read_lines) {
  const std::size_t batch = std::max<std::size_t>(batch_entities, 1);
  ExchangeFields scratch;
  data.keep_entities = true;
  const bool whole = read_lines([&](std::string_view line) {
    ParseExchangeLine(data, line, scratch);
    if (data.order_list.size() >= batch) {
      consume(data);
      ClearEntities(data);
    }
  });
  // The last batch, even an empty one: it shows the state at the file's end.
  consume(data);
  ClearEntities(data);
  return whole;
}

}  // namespace

bool ReadExchangeFileInBatches(ExchangeData& data, const std::filesystem::path& path,
                               std::size_t batch_entities, const ExchangeBatchConsumer& consume,
                               std::size_t block_size) {
  return ReadInBatches(data, batch_entities, consume, [&](const auto& on_line) {
    return ReadExchangeLines(path, block_size, on_line);
  });
}

bool ReadOpenExchangeFileInBatches(ExchangeData& data, FileHandle& file, std::size_t batch_entities,
                                   const ExchangeBatchConsumer& consume,
                                   ExchangeFileFingerprint& fingerprint, std::size_t block_size) {
  StreamFingerprint seen;
  const bool whole = ReadInBatches(data, batch_entities, consume, [&](const auto& on_line) {
    return SeekToStart(file) && ReadLinesOf(file, block_size, on_line,
                                            [&seen](std::string_view bytes) { seen.Add(bytes); });
  });
  fingerprint = seen.Result();
  return whole;
}

std::size_t EntityCount(const ExchangeData& data, EntityKind kind) {
  std::size_t count = 0;
  WithEntityTable(data, kind, [&](const auto& table) { count = table.size(); });
  return count;
}
