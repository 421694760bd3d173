// Module JwwGaibu: the Jw_cad exchange file JWC_TEMP.TXT.
//
// Jw_cad writes the picked points, its current attributes and the selected
// entities into JWC_TEMP.TXT before it starts an external program, and draws
// whatever the file holds once the program has ended. The reader turns the
// file into one ExchangeData record, what Jw_cad gave; the answer is written
// by an ExchangeWriter of its own (exchange_writer.h). The reader is
// implemented in exchange_reader.cpp; the entities it stores are walked with
// VisitEntities (exchange_entities.h).
//
// Texts are Shift-JIS byte strings. Every operation works on an explicit
// ExchangeData; nothing here keeps global state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "exchange/exchange_tokenizer.h"

inline constexpr std::string_view kExchangeFileName = "JWC_TEMP.TXT";

// "<ＭＳ ゴシック>": the font spec that Jw_cad uses when none is given.
inline constexpr std::string_view kDefaultFontSpec =
    "<\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e>";

// Texts, names, font specs and writer lines hold at most this many bytes; a
// longer one is cut at the last whole character within the limit.
inline constexpr std::size_t kMaxExchangeTextBytes = 255;

inline constexpr int kLayerGroupCount = 16;
inline constexpr int kLayerCount = 16;         // layers per layer group
inline constexpr int kTextKindCount = 10;      // text kinds 1 to 10
inline constexpr int kPickedPointSlots = 100;  // slots 0 to 99; slot 0 is never filled
inline constexpr int kMaxPickedPoint = 99;
inline constexpr int kHrgbSlots = 356;  // "hrgb" values kept; further ones are ignored

// The ten text commands; the index is the TextKeyCode.
inline constexpr std::array<std::string_view, 10> kTextKeys = {"ch", "cv", "cs", "cr", "co",
                                                               "cp", "ct", "ck", "cz", "c2"};
inline constexpr int kTextKeyCh = 0;
inline constexpr int kTextKeyCs = 2;  // the key of a dimension's text

enum class EntityKind : std::int32_t {
  kLine = 1,
  kCircle = 2,
  kArc = 3,
  kText = 4,
  kPoint = 5,
  kCodedPoint = 6,
  kDimension = 7,
  kBlockReference = 8,
  kSolid2 = 9,   // two-point "sl"
  kSolid3 = 10,  // three-point "sl"
  kSolid4 = 11,  // four-point "sl"
  kSolidSc = 12,
  kSolidSe = 13,
  kSolidSo = 14,
  kSolidSg = 15,
};

// Suffix of a "hp" line's number: "hp1-", "hp1ln", "hp1ci", "hp1ch".
enum class PickedSuffix : std::int32_t { kNone = 0, kDash = 1, kLn = 2, kCi = 3, kCh = 4 };

// Entity marks: "z1".."z5" set these bits for the next entity.
inline constexpr std::int32_t kMarkZ1 = 1;
inline constexpr std::int32_t kMarkZ2 = 2;
inline constexpr std::int32_t kMarkZ3 = 4;
inline constexpr std::int32_t kMarkZ4 = 8;
inline constexpr std::int32_t kMarkZ5 = 16;

// Width, height, spacing and colour of one text kind, or the free text size
// of text kind 0.
struct TextSize {
  double width = 3.0;
  double height = 3.0;
  double spacing = 0.0;
  std::int32_t colour = 2;
};

inline constexpr TextSize kDefaultFreeTextSize{2.0, 2.0, 0.0, 1};

// The attributes current at the point of the file being read. The writer
// (exchange_writer.h) keeps the attribute fields as its memory of what it
// last wrote.
struct AttributeState {
  std::int32_t layer_group = 0;
  std::int32_t layer = 0;
  std::int32_t colour = 1;
  std::int32_t line_type = 1;
  std::int32_t line_width = 0;
  std::int32_t text_kind = 1;
  TextSize free_text = kDefaultFreeTextSize;
  std::int32_t text_reference = 0;
  std::string font_spec{kDefaultFontSpec};
  std::int32_t point_colour = 1;
  std::int32_t extended_colour = 0;
  // Reader only: values that live until the next stored entity or group end.
  std::int32_t entity_number = 0;
  std::int32_t marks = 0;
  std::int32_t polyline_counter = 0;
  bool in_polyline = false;
  bool dimension_pending = false;
};

// The first value the file gives for each attribute: the attributes current
// in Jw_cad, which the drawing run starts with.
struct InitialAttributes {
  std::int32_t layer_group = 0;
  std::int32_t layer = 0;
  std::int32_t colour = 1;
  std::int32_t line_type = 1;
  std::int32_t line_width = 0;
  std::int32_t text_kind = 1;
  TextSize free_text = kDefaultFreeTextSize;
  std::string font_spec;  // empty until the first "cn$" line
  // True while the first value of the attribute is still to come.
  bool first_layer_group = true;
  bool first_layer = true;
  bool first_colour = true;
  bool first_line_type = true;
  bool first_line_width = true;
  bool first_text_kind = true;
  // Any "lw" line was read; without one the writer writes no line width.
  bool line_width_seen = false;
};

struct PickedPoint {
  bool set = false;
  double x = 0.0;
  double y = 0.0;
  PickedSuffix suffix = PickedSuffix::kNone;
};

// Copied from AttributeState when an entity line is read.
struct EntityHeader {
  std::int32_t entity_number = 0;
  std::int32_t layer_group = 0;
  std::int32_t layer = 0;
  std::int32_t colour = 0;
  std::int32_t line_type = 0;
  std::int32_t line_width = 0;
  std::int32_t marks = 0;
};

struct LineRecord {
  EntityHeader header;
  std::int32_t polyline = 0;  // 0 outside a "pl" group
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct CircleRecord {
  EntityHeader header;
  double x = 0.0, y = 0.0, r = 0.0;
};

struct ArcRecord {
  EntityHeader header;
  double x = 0.0, y = 0.0, r = 0.0;
  double start = 0.0, end = 0.0;  // degrees
  double flatness = 0.0;
  double tilt = 0.0;  // degrees
};

struct TextRecord {
  EntityHeader header;        // colour: the colour of the text kind
  std::int32_t key_code = 0;  // TextKeyCode
  std::int32_t reference = 0;
  std::int32_t text_kind = 0;
  double char_width = 0.0, char_height = 0.0, spacing = 0.0;
  double x = 0.0, y = 0.0, dx = 0.0, dy = 0.0;
  std::string font_spec;
  std::string text;
};

struct PointRecord {
  EntityHeader header;  // colour: the point colour
  double x = 0.0, y = 0.0;
};

struct CodedPointRecord {
  EntityHeader header;  // colour: the point colour
  double x = 0.0, y = 0.0;
  double scale = 0.0;
  double angle = 0.0;  // degrees
  std::int32_t code = 0;
};

struct DimensionRecord {
  EntityHeader header;
  LineRecord line;
  TextRecord text;
};

struct BlockReferenceRecord {
  EntityHeader header;
  double x = 0.0, y = 0.0;
  std::string name;
};

struct Solid2Record {
  EntityHeader header;  // colour: the line colour
  std::int32_t extended_colour = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct Solid3Record {
  EntityHeader header;
  std::int32_t extended_colour = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0;
};

struct Solid4Record {
  EntityHeader header;
  std::int32_t extended_colour = 0;
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0, x3 = 0.0, y3 = 0.0, x4 = 0.0, y4 = 0.0;
};

// "sc" and "se" solids; angles in radians.
struct EllipticSolidRecord {
  EntityHeader header;
  std::int32_t extended_colour = 0;
  double x = 0.0, y = 0.0, r = 0.0, flatness = 0.0, tilt = 0.0, start = 0.0, sweep = 0.0;
  std::int32_t type = 0;
};

// "so" and "sg" solids; angles in radians.
struct RingSolidRecord {
  EntityHeader header;
  std::int32_t extended_colour = 0;
  double x = 0.0, y = 0.0, r = 0.0, flatness = 0.0, tilt = 0.0, start = 0.0, sweep = 0.0;
  double r2 = 0.0;
};

// One stored entity in file order: its kind and its 0-based index in the
// kind's table.
struct OrderEntry {
  EntityKind kind = EntityKind::kLine;
  std::int32_t index = 0;
};
using OrderList = std::vector<OrderEntry>;

struct ExchangeData {
  // Drawing values.
  std::string file_name;
  double hk = 0.0;
  std::array<double, kLayerGroupCount> layer_group_scales{};  // 1.0 after reset
  double paper_width = 1189.0;
  double paper_height = 841.0;
  // Text kinds 1 to 10 at indices 1 to 10; index 0 is unused.
  std::array<TextSize, kTextKindCount + 1> text_kind_table{};
  bool paper_size = false;  // "bz": lengths are paper-size millimetres
  std::array<double, 4> hn{};
  std::array<std::int32_t, kHrgbSlots> hrgb{};
  std::int32_t hrgb_count = 0;  // values stored from the last "hrgb" line
  std::array<std::int32_t, kLayerGroupCount> layer_group_numbers{};
  std::array<std::string, kLayerGroupCount> layer_group_names;
  // Indexed by layer group * 16 + layer.
  std::array<std::int32_t, kLayerGroupCount * kLayerCount> layer_numbers{};
  std::array<std::string, kLayerGroupCount * kLayerCount> layer_names;

  AttributeState state;
  InitialAttributes initial;

  std::array<PickedPoint, kPickedPointSlots> picked{};
  std::int32_t picked_count = 0;  // "hp" lines accepted

  // Entity tables, one per EntityKind.
  std::vector<LineRecord> lines;
  std::vector<CircleRecord> circles;
  std::vector<ArcRecord> arcs;
  std::vector<TextRecord> texts;
  std::vector<PointRecord> points;
  std::vector<CodedPointRecord> coded_points;
  std::vector<DimensionRecord> dimensions;
  std::vector<BlockReferenceRecord> block_references;
  std::vector<Solid2Record> solids2;
  std::vector<Solid3Record> solids3;
  std::vector<Solid4Record> solids4;
  std::vector<EllipticSolidRecord> solids_sc;
  std::vector<EllipticSolidRecord> solids_se;
  std::vector<RingSolidRecord> solids_so;
  std::vector<RingSolidRecord> solids_sg;
  OrderList order_list;
  // False for a drawing run, which uses the attributes and picked points
  // only: entity lines then move the state as always, but their records are
  // not kept, so a large selection costs no memory.
  bool keep_entities = true;

  // Held between "msg" and the dimension's text line.
  LineRecord dimension_line;

  ExchangeData();  // the state ResetExchange gives
};

// ---- Reader ----

// Every field at its default, all tables and the order list empty (their
// memory kept for the next reading), all first-seen flags true.
void ResetExchange(ExchangeData& data);
// The size of the blocks ReadExchangeFile reads the file in.
inline constexpr std::size_t kExchangeReadBlockSize = std::size_t{1} << 20;

// Reads the file line by line (LF or CR LF) into data, block_size bytes at a
// time (below 1 counts as 1); the result does not depend on the block size.
// False without touching data when the file is missing, is no regular file or
// cannot be opened. False too when a read fails part-way or the file grows
// beyond kMaxDrawingFileBytes: data is not restored then, it holds every line
// that was whole before the failing block (a line cut by it is dropped), so
// a caller that must not act on half a file discards data.
bool ReadExchangeFile(ExchangeData& data, const std::filesystem::path& path,
                      std::size_t block_size = kExchangeReadBlockSize);
// Reads the bytes of an exchange file already in memory into data, line by
// line as ReadExchangeFile reads the file: the same bytes give the same
// data. False, with nothing read, when they are more than
// kMaxDrawingFileBytes.
bool ReadExchangeBytes(ExchangeData& data, std::string_view bytes);
// A part of the selection: the entity tables and order list of up to a
// batch's worth of entities, with the state of the file up to their end.
using ExchangeBatchConsumer = std::function<void(const ExchangeData&)>;

// Reads the file as ReadExchangeFile does, but holds at most batch_entities
// entities (below 1 counts as 1) at a time: whenever the order list reaches
// that many, consume sees data and the entity tables and order list are
// emptied. A last call follows the file's end, also when no entity is left
// for it, so that consume sees the final drawing values. keep_entities is set.
// The result is that of ReadExchangeFile: false when the file could not be
// opened or not read whole, and consume has then seen only the entities
// before the failure (the last call comes in every case).
bool ReadExchangeFileInBatches(ExchangeData& data, const std::filesystem::path& path,
                               std::size_t batch_entities, const ExchangeBatchConsumer& consume,
                               std::size_t block_size = kExchangeReadBlockSize);
// What one reading of an open exchange file took in: the number of its
// bytes and a 64-bit fingerprint of them. Two readings of one open
// file that differ saw different bytes: it was written to in between.
struct ExchangeFileFingerprint {
  std::uint64_t bytes = 0;
  std::uint64_t hash = 0;
  bool operator==(const ExchangeFileFingerprint&) const = default;
};
// ReadExchangeFileInBatches of a file already open (OpenRegularFileForReading),
// read from its start whatever was read of it before: every reading reads
// the one file that was opened, also after another file was renamed over
// its name. fingerprint gets what this reading took in.
bool ReadOpenExchangeFileInBatches(ExchangeData& data, FileHandle& file, std::size_t batch_entities,
                                   const ExchangeBatchConsumer& consume,
                                   ExchangeFileFingerprint& fingerprint,
                                   std::size_t block_size = kExchangeReadBlockSize);
// One line without its line end.
void ParseExchangeLine(ExchangeData& data, std::string_view line);
// The same with caller-owned scratch space, so that reading a large file
// splits every line without allocating.
void ParseExchangeLine(ExchangeData& data, std::string_view line, ExchangeFields& scratch);
// Frees the tables, the names and the order list.
void ReleaseExchange(ExchangeData& data);

// The table size of a kind (0 for a value that is not an EntityKind).
std::size_t EntityCount(const ExchangeData& data, EntityKind kind);

// Cuts text to at most max_bytes without splitting a double-byte character.
std::string_view CutToWholeChars(std::string_view text, std::size_t max_bytes);
