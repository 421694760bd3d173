// The writer of JWC_TEMP.TXT: drawing commands for Jw_cad.
//
// The reader's ExchangeData is what Jw_cad gave; the writer is what a run
// answers, with a state of its own: the lines written, the attributes last
// written, and Jw_cad's current attributes (a copy of the input's), which
// stand in for attributes a figure leaves open. It keeps its lines in memory
// or, once streamed to a file, one block of them at a time.
//
// Attribute commands are written only when the attribute changes, so a long
// row of figures in one layer and colour costs one set of attribute lines.
// Entities that Jw_cad could not draw (zero length, zero radius, no
// direction, collapsed solids) are dropped, and the marks asked for them with
// them: marks wait in the writer until the next entity and are written just
// before its first line, so they never land on another entity. A number that Jw_cad could not
// read back as a number (not finite, or beyond the largest double once
// written with 15 digits) is never written: its line is dropped and the
// writer remembers it, so that the run answers with an error instead of
// drawing at the wrong place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "exchange/jww_gaibu.h"

// The writer's line buffer. Lines are kept as the bytes of the file they will
// become: a line ending in a double quote is joined to the next one (its
// text), every other line ends in CR LF.
// While `stream` is set, every line that fills the buffer to a block or more
// hands the buffer on to that file and empties it, so a drawing run holds one
// block of its output instead of all of it.
struct WriterBuffer {
  std::string bytes;
  std::size_t line_count = 0;
  bool join_next = false;  // the last line ended in a double quote
  StreamedFile* stream = nullptr;
  std::uint64_t handed_on = 0;  // bytes already given to stream, or dropped
  // A buffer that only counts: every full block is dropped instead of handed
  // on, so what a long row writes is measured without being held.
  bool count_only = false;
};

// The block a streaming writer hands on at a time.
inline constexpr std::size_t kWriterBlockBytes = std::size_t{1} << 20;

// Ten flags, one per written attribute; while a flag is true the next call
// for that attribute writes its line whatever the value.
struct FirstEmitFlags {
  bool layer_group = true;
  bool layer = true;
  bool colour = true;
  bool line_type = true;
  bool line_width = true;
  bool text_kind = true;
  bool text_reference = true;
  bool font = true;
  bool point_colour = true;
  bool extended_colour = true;
};

// Why a writer stopped taking lines.
enum class WriterFault {
  kNone,
  kNotANumber,  // a value Jw_cad could not read back was asked for
  kTooLarge,    // the lines reached max_lines or the bytes max_bytes
};

struct ExchangeWriter {
  ExchangeWriter() = default;
  // A writer that starts from Jw_cad's current attributes.
  explicit ExchangeWriter(const InitialAttributes& jw_current) : initial(jw_current) {}

  InitialAttributes initial;  // Jw_cad's current attributes
  AttributeState last;        // the attributes last written
  FirstEmitFlags first_emit;
  WriterBuffer buffer;
  // Bounds on what one answer may hold; a line past either is dropped, with
  // every line after it, and fault says so.
  std::uint64_t max_lines = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max();
  // The first fault; lines are only taken while it is kNone.
  WriterFault fault = WriterFault::kNone;
  // The mark lines asked for since the last entity, as the digits of "z1".."z5"
  // in the order they are to be written.
  std::string pending_marks;
};

// Whether value can be written: finite, and still finite when read back
// from its 15-digit text (1.797693134862316E308 would be written as
// 1.79769313486232E308, beyond the largest double).
bool IsWritableReal(double value);

// True while the writer takes lines.
inline bool WriterTakesLines(const ExchangeWriter& out) {
  return out.fault == WriterFault::kNone;
}

// Adds text, cut to 255 bytes, as the next line of the buffer.
void AppendLine(ExchangeWriter& out, std::string_view text);
// Writes the buffer ("hq" alone when it is empty) over path. On failure no
// file is left at path and false is returned.
bool WriteExchangeFile(const ExchangeWriter& out, const std::filesystem::path& path);
// The exact bytes WriteExchangeFile writes.
std::string ExchangeFileBytes(const ExchangeWriter& out);

// From now on the writer hands every full block of its buffer to file, which
// must stay open until FinishStreamedExchangeFile.
void StreamWriterTo(ExchangeWriter& out, StreamedFile& file);
// The bytes written so far: handed on to the stream and still in the buffer.
std::uint64_t WrittenBytes(const WriterBuffer& buffer);
// Ends streaming: the rest of the buffer ("hq" alone when no line was written
// at all) goes to the file, which then replaces its target; the same bytes as
// WriteExchangeFile. False when any write failed; the target then stays as
// it was and the temporary file is removed.
bool FinishStreamedExchangeFile(ExchangeWriter& out);

// Attribute operations: each writes at most one line. EmitMarks keeps one
// line per bit for the next entity: written before it, dropped with it.
void EmitLayerGroup(ExchangeWriter& out, std::int32_t layer_group);
void EmitLayer(ExchangeWriter& out, std::int32_t layer);
void EmitColour(ExchangeWriter& out, std::int32_t colour);
void EmitLineType(ExchangeWriter& out, std::int32_t line_type);
// -1 stands for the initial line width.
void EmitLineWidth(ExchangeWriter& out, std::int32_t width);
void EmitTextKind(ExchangeWriter& out, std::int32_t kind, std::int32_t colour, double width,
                  double height, double spacing);
void EmitTextReference(ExchangeWriter& out, std::int32_t reference);
void EmitFont(ExchangeWriter& out, std::string_view font_spec);
void EmitPointColour(ExchangeWriter& out, std::int32_t colour);
void EmitExtendedColour(ExchangeWriter& out, std::int32_t value);
void EmitMarks(ExchangeWriter& out, std::int32_t marks);
// Drops the marks waiting for an entity that will not come (its record was
// cut short), so that they do not land on the next entity written.
void DropPendingMarks(ExchangeWriter& out);

// Entity operations; degenerate entities are dropped silently, with the
// marks waiting for them.
void EmitLine(ExchangeWriter& out, double x1, double y1, double x2, double y2);
void EmitPoint(ExchangeWriter& out, double x, double y);
void EmitCodedPoint(ExchangeWriter& out, std::int32_t code, double x, double y, double scale,
                    double angle_deg);
void EmitCircle(ExchangeWriter& out, double x, double y, double r);
void EmitArc(ExchangeWriter& out, double x, double y, double r, double start_deg, double end_deg,
             double flatness, double tilt_deg);
void EmitText(ExchangeWriter& out, std::int32_t key_code, std::string_view text, double x, double y,
              double dx, double dy);
void EmitDimension(ExchangeWriter& out, std::string_view text, double x1, double y1, double x2,
                   double y2, double x, double y, double dx, double dy);
void EmitSolid2(ExchangeWriter& out, double x1, double y1, double x2, double y2);
void EmitSolid3(ExchangeWriter& out, double x1, double y1, double x2, double y2, double x3,
                double y3);
void EmitSolid4(ExchangeWriter& out, double x1, double y1, double x2, double y2, double x3,
                double y3, double x4, double y4);
// key "sc" or "se"; angles in radians.
void EmitEllipticSolid(ExchangeWriter& out, std::string_view key, std::int32_t type, double x,
                       double y, double r, double flatness, double tilt, double start,
                       double sweep);
// key "so" or "sg"; angles in radians.
void EmitRingSolid(ExchangeWriter& out, std::string_view key, double x, double y, double r,
                   double flatness, double tilt, double start, double sweep, double r2);
