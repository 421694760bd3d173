// Writing drawing commands for Jw_cad into the writer's line buffer, and the
// buffer into JWC_TEMP.TXT (see exchange_writer.h).
#include "exchange/exchange_writer.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/geometry.h"
#include "common/numtext.h"

namespace {

// Two values are equal when they differ by less than this; a length or a
// radius counts as zero when it is at most this.
constexpr double kTolerance = 1e-8;
constexpr std::int32_t kMaxLineWidth = 30000;
constexpr std::int32_t kMaxExtendedColour = 16777215;  // 0xFFFFFF

// Strictly less than the tolerance apart (geometry's NearlyEqual includes
// the bound): the writer's own test, kept as it decides which entities are
// written.
bool DiffersByLessThanTolerance(double a, double b) {
  return std::fabs(a - b) < kTolerance;
}
bool SamePt(double x1, double y1, double x2, double y2) {
  return DiffersByLessThanTolerance(x1, x2) && DiffersByLessThanTolerance(y1, y2);
}
bool ZeroLength(double r) {
  return r <= kTolerance;
}

// Called after every finished line: a streaming writer hands on a full
// buffer. Only whole lines go, so the next line starts on an empty buffer.
void HandOnFullBlock(WriterBuffer& buffer) {
  if (buffer.bytes.size() < kWriterBlockBytes) return;
  if (buffer.stream != nullptr) {
    buffer.stream->Append(buffer.bytes);  // a failure shows when the run finishes
  } else if (!buffer.count_only) {
    return;
  }
  buffer.handed_on += buffer.bytes.size();
  buffer.bytes.clear();
}

// Ends the line that starts at line_start; every line of the buffer ends
// here. A line ending in a double quote (the key line of a text) gets no
// line end: the text that follows is the rest of the same output line and
// ends it. Jw_cad reads a text only in this form, and the byte-exact output
// depends on both kinds of line taking this one path.
// A line that the writer no longer takes, or that would take it past its
// bounds, is removed again.
void EndLine(ExchangeWriter& out, std::size_t line_start) {
  WriterBuffer& buffer = out.buffer;
  if (!WriterTakesLines(out)) {
    buffer.bytes.resize(line_start);
    return;
  }
  ++buffer.line_count;
  if (buffer.join_next) {
    // The text of the previous key line shares its output line.
    buffer.bytes += "\r\n";
    buffer.join_next = false;
  } else if (buffer.bytes.size() > line_start && buffer.bytes.back() == '"') {
    buffer.join_next = true;
  } else {
    buffer.bytes += "\r\n";
  }
  if (buffer.line_count > out.max_lines || WrittenBytes(buffer) > out.max_bytes) {
    buffer.bytes.resize(line_start);
    --buffer.line_count;
    out.fault = WriterFault::kTooLarge;
    return;
  }
  HandOnFullBlock(buffer);
}

// Builds one command line, fields separated by one space, in place at the
// end of the line buffer: a drawing run writes millions of these, so they
// are neither built in a string of their own nor copied byte by byte. Keys
// and numbers are plain ASCII, so the line needs none of AppendLine's
// filtering; End() finishes it through EndLine, as AppendLine does.
class LineBuilder {
 public:
  LineBuilder(ExchangeWriter& out, std::string_view key)
      : out_(out), start_(out.buffer.bytes.size()) {
    out.buffer.bytes += key;
  }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  std::string& bytes() { return out_.buffer.bytes; }
  LineBuilder& Real(double v) {
    if (!IsWritableReal(v) && WriterTakesLines(out_)) out_.fault = WriterFault::kNotANumber;
    Separate();
    AppendRealToGeneralText(bytes(), v);
    return *this;
  }
  LineBuilder& Int(std::int64_t v) {
    Separate();
    AppendInt(bytes(), v);
    return *this;
  }
  LineBuilder& Reals(std::initializer_list<double> values) {
    for (double v : values) Real(v);
    return *this;
  }
  void End() {
    WriterBuffer& buffer = out_.buffer;
    if (WriterTakesLines(out_) && buffer.bytes.size() - start_ > kMaxExchangeTextBytes) {
      // Too long for one line: AppendLine cuts it.
      const std::string line = buffer.bytes.substr(start_);
      buffer.bytes.resize(start_);
      AppendLine(out_, line);
      return;
    }
    EndLine(out_, start_);
  }

 private:
  void Separate() {
    if (bytes().size() > start_) bytes() += ' ';
  }
  ExchangeWriter& out_;
  std::size_t start_;
};

void AppendKeyWithInt(ExchangeWriter& out, std::string_view key, std::int32_t value) {
  LineBuilder line(out, key);
  AppendInt(line.bytes(), value);
  line.End();
}

// Layer groups and layers are one upper-case hexadecimal digit ("lgA").
void AppendKeyWithHex(ExchangeWriter& out, std::string_view key, std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(value);
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = kDigits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  LineBuilder line(out, key);
  while (n > 0) line.bytes() += buffer[--n];
  line.End();
}

// How an attribute's number follows its key.
enum class NumberForm { kDecimal, kHex };

// The rule every attribute of one number follows: its line is written while
// the attribute's first-emit flag is up or when the value differs from the
// one last written, and the value is then remembered. True when the line
// was written.
bool EmitWhenChanged(ExchangeWriter& out, bool& first, std::int32_t& last, std::string_view key,
                     std::int32_t value, NumberForm form = NumberForm::kDecimal) {
  if (!first && value == last) return false;
  if (form == NumberForm::kHex) {
    AppendKeyWithHex(out, key, value);
  } else {
    AppendKeyWithInt(out, key, value);
  }
  last = value;
  first = false;
  return true;
}

std::string_view TextKeyOf(std::int32_t key_code) {
  if (key_code >= 1 && key_code < static_cast<std::int32_t>(kTextKeys.size())) {
    return kTextKeys[static_cast<std::size_t>(key_code)];
  }
  return kTextKeys[kTextKeyCh];
}

// The key line of a text ends in a double quote: the text follows on the
// same output line and keeps its blanks.
void AppendTextLines(ExchangeWriter& out, std::string_view key, double x, double y, double dx,
                     double dy, std::string_view text) {
  LineBuilder line(out, key);
  line.Reals({x, y, dx, dy});
  line.bytes() += " \"";
  line.End();
  AppendLine(out, text);
}

bool NoText(std::string_view text) {
  return RemoveBlanks(text).empty();
}

// An entity is written: the marks asked for it go first.
void WritePendingMarks(ExchangeWriter& out) {
  for (const char digit : out.pending_marks) {
    const char line[] = {'z', digit};
    AppendLine(out, std::string_view(line, sizeof line));
  }
  out.pending_marks.clear();
}

// An entity is dropped: its marks go with it.
void DropEntity(ExchangeWriter& out) {
  DropPendingMarks(out);
}

}  // namespace

// ---- Buffer and file ----

bool IsWritableReal(double value) {
  // The largest magnitude whose 15-digit text still reads back as a double;
  // false for infinities and NaN as well.
  constexpr double kLargestWritable = 1.797693134862315e308;
  return std::fabs(value) < kLargestWritable;
}

void AppendLine(ExchangeWriter& out, std::string_view text) {
  if (!WriterTakesLines(out)) return;
  WriterBuffer& buffer = out.buffer;
  const std::size_t start = buffer.bytes.size();
  // A line break inside a text would end the command early and turn the rest
  // of the text into a command line of its own, so CR and LF are left out
  // (with the lead byte they would otherwise pair with).
  const std::string_view cut = CutToWholeChars(text, kMaxExchangeTextBytes);
  // The part before the first byte that needs a look goes in one piece.
  std::size_t plain = 0;
  while (plain < cut.size()) {
    const auto byte = static_cast<unsigned char>(cut[plain]);
    if (IsLeadByte(byte) || byte == '\r' || byte == '\n') break;
    ++plain;
  }
  buffer.bytes.append(cut.data(), plain);
  for (std::size_t i = plain; i < cut.size(); ++i) {
    const char byte = cut[i];
    if (IsLeadByte(static_cast<unsigned char>(byte)) && i + 1 < cut.size()) {
      const char trail = cut[i + 1];
      if (trail != '\r' && trail != '\n') {
        buffer.bytes += byte;
        buffer.bytes += trail;
      }
      ++i;
      continue;
    }
    // A lead byte with no second byte is no character: before the line
    // break it would take the CR as its second byte.
    if (byte != '\r' && byte != '\n' && !IsLeadByte(static_cast<unsigned char>(byte))) {
      buffer.bytes += byte;
    }
  }
  EndLine(out, start);
}

std::string ExchangeFileBytes(const ExchangeWriter& out) {
  if (out.buffer.line_count == 0) return "hq\r\n";
  return out.buffer.bytes;
}

// The bytes go to a temporary file beside the target, which is then renamed
// over it; when anything fails, neither the temporary file nor an older
// JWC_TEMP.TXT is left, so Jw_cad never draws stale or partial commands.
bool WriteExchangeFile(const ExchangeWriter& out, const std::filesystem::path& path) {
  // The buffer itself, not a copy of it: it may be the size of the drawing.
  const std::string_view bytes =
      out.buffer.line_count == 0 ? std::string_view("hq\r\n") : std::string_view(out.buffer.bytes);
  return WriteWholeFile(path, bytes, OnWriteFailure::kDeleteTarget);
}

void StreamWriterTo(ExchangeWriter& out, StreamedFile& file) {
  WriterBuffer& buffer = out.buffer;
  buffer.stream = &file;
  HandOnFullBlock(buffer);
  // A block and the longest line: the buffer never grows past this.
  buffer.bytes.reserve(kWriterBlockBytes + 4096);
}

std::uint64_t WrittenBytes(const WriterBuffer& buffer) {
  return buffer.handed_on + buffer.bytes.size();
}

bool FinishStreamedExchangeFile(ExchangeWriter& out) {
  WriterBuffer& buffer = out.buffer;
  StreamedFile* file = buffer.stream;
  buffer.stream = nullptr;
  if (file == nullptr) return false;
  file->Append(buffer.line_count == 0 ? std::string_view("hq\r\n")
                                      : std::string_view(buffer.bytes));
  return file->Commit();
}

// ---- Attribute operations ----

void EmitLayerGroup(ExchangeWriter& out, std::int32_t layer_group) {
  FirstEmitFlags& first = out.first_emit;
  if (EmitWhenChanged(out, first.layer_group, out.last.layer_group, "lg", layer_group,
                      NumberForm::kHex)) {
    // Jw_cad takes a layer relative to its group: the next layer is always sent.
    first.layer = true;
  }
}

void EmitLayer(ExchangeWriter& out, std::int32_t layer) {
  EmitWhenChanged(out, out.first_emit.layer, out.last.layer, "ly", layer, NumberForm::kHex);
}

void EmitColour(ExchangeWriter& out, std::int32_t colour) {
  FirstEmitFlags& first = out.first_emit;
  if (EmitWhenChanged(out, first.colour, out.last.colour, "lc", colour)) {
    first.extended_colour = false;
  }
}

void EmitLineType(ExchangeWriter& out, std::int32_t line_type) {
  EmitWhenChanged(out, out.first_emit.line_type, out.last.line_type, "lt", line_type);
}

void EmitLineWidth(ExchangeWriter& out, std::int32_t width) {
  // Without an "lw" line in the input Jw_cad did not ask for widths.
  if (!out.initial.line_width_seen) return;
  if (width == -1) width = out.initial.line_width;
  if (width < 0 || width > kMaxLineWidth) width = 0;
  EmitWhenChanged(out, out.first_emit.line_width, out.last.line_width, "lw", width);
}

void EmitTextKind(ExchangeWriter& out, std::int32_t kind, std::int32_t colour, double width,
                  double height, double spacing) {
  if (kind < 0 || kind > kTextKindCount) {
    kind = out.initial.text_kind;
    if (kind == 0) {
      const TextSize& size = out.initial.free_text;
      width = size.width;
      height = size.height;
      spacing = size.spacing;
      colour = size.colour;
    }
  }
  FirstEmitFlags& first = out.first_emit;
  AttributeState& s = out.last;
  const TextSize& last = s.free_text;
  const bool free_size_changed = kind == 0 && (width != last.width || height != last.height ||
                                               spacing != last.spacing || colour != last.colour);
  if (!first.text_kind && kind == s.text_kind && !free_size_changed) return;
  if (kind == 0) {
    LineBuilder(out, "cn0").Reals({width, height, spacing}).Int(colour).End();
    s.free_text = TextSize{width, height, spacing, colour};
  } else {
    AppendKeyWithInt(out, "cn", kind);
  }
  s.text_kind = kind;
  first.text_kind = false;
}

void EmitTextReference(ExchangeWriter& out, std::int32_t reference) {
  if (reference < 0 || reference > 8) reference = 0;
  EmitWhenChanged(out, out.first_emit.text_reference, out.last.text_reference, "cc", reference);
}

void EmitFont(ExchangeWriter& out, std::string_view font_spec) {
  if (font_spec.empty() || font_spec == "<>") font_spec = out.initial.font_spec;
  FirstEmitFlags& first = out.first_emit;
  if (!first.font && font_spec == out.last.font_spec) return;
  // The quote keeps blanks in the font name: Jw_cad reads "cn$<ＭＳ ゴシック>".
  // The spec is cut before the key goes in front, and never ends the line
  // in a double quote: AppendLine would write the next line (the text's key
  // and position) on the same line, where it is read as part of the font.
  constexpr std::string_view kFontKey = "cn\"$";
  std::string_view spec = CutToWholeChars(font_spec, kMaxExchangeTextBytes - kFontKey.size());
  while (!spec.empty() && spec.back() == '"') spec.remove_suffix(1);
  std::string line(kFontKey);
  line += spec;
  out.last.font_spec = font_spec;  // before AppendLine: font_spec may view into the state
  AppendLine(out, line);
  first.font = false;
}

void EmitPointColour(ExchangeWriter& out, std::int32_t colour) {
  EmitWhenChanged(out, out.first_emit.point_colour, out.last.point_colour, "pn", colour);
}

void EmitExtendedColour(ExchangeWriter& out, std::int32_t value) {
  if (value < 0 || value > kMaxExtendedColour) value = 0;
  FirstEmitFlags& first = out.first_emit;
  AttributeState& s = out.last;
  if (!first.colour && s.colour == 10 && !first.extended_colour && value == s.extended_colour) {
    return;
  }
  LineBuilder(out, "lc10").Int(value).End();
  s.colour = 10;
  s.extended_colour = value;
  first.colour = false;
  first.extended_colour = false;
}

// Bits 8 and 16 together give "z5" alone, never both lines: drawn rows are
// compared byte for byte with output made this way. The reader keeps both
// bits, so a line read with both (figure list flags 0x8000 and 0x1000)
// comes out of a row with "z5" only, a loss taken on purpose.
void EmitMarks(ExchangeWriter& out, std::int32_t marks) {
  std::string& pending = out.pending_marks;
  if (marks & kMarkZ1) pending += '1';
  if (marks & kMarkZ2) pending += '2';
  if (marks & kMarkZ3) pending += '3';
  if ((marks & kMarkZ4) && !(marks & kMarkZ5)) pending += '4';
  if (marks & kMarkZ5) pending += '5';
}

void DropPendingMarks(ExchangeWriter& out) {
  out.pending_marks.clear();
}

// ---- Entity operations ----

void EmitLine(ExchangeWriter& out, double x1, double y1, double x2, double y2) {
  if (SamePt(x1, y1, x2, y2)) return DropEntity(out);
  WritePendingMarks(out);
  LineBuilder(out, "").Reals({x1, y1, x2, y2}).End();
}

void EmitPoint(ExchangeWriter& out, double x, double y) {
  WritePendingMarks(out);
  LineBuilder(out, "pt").Reals({x, y}).End();
}

void EmitCodedPoint(ExchangeWriter& out, std::int32_t code, double x, double y, double scale,
                    double angle_deg) {
  // Point codes run from -7 to 11. Another code (from a damaged or hand-made
  // figure list) becomes -3, one of them, so that the point still reaches
  // Jw_cad as a coded point rather than a line it cannot read; the choice of
  // -3 is fixed by the byte-exact output.
  if (code < -7 || code > 11) code = -3;
  if (std::fabs(scale) <= kTolerance) scale = 1.0;
  WritePendingMarks(out);
  LineBuilder(out, "pt").Reals({x, y, scale, angle_deg}).Int(code).End();
}

void EmitCircle(ExchangeWriter& out, double x, double y, double r) {
  if (ZeroLength(r)) return DropEntity(out);
  WritePendingMarks(out);
  LineBuilder(out, "ci").Reals({x, y, r}).End();
}

void EmitArc(ExchangeWriter& out, double x, double y, double r, double start_deg, double end_deg,
             double flatness, double tilt_deg) {
  if (ZeroLength(r) || DiffersByLessThanTolerance(flatness, 0.0)) return DropEntity(out);
  WritePendingMarks(out);
  LineBuilder(out, "ci").Reals({x, y, r, start_deg, end_deg, flatness, tilt_deg}).End();
}

void EmitText(ExchangeWriter& out, std::int32_t key_code, std::string_view text, double x, double y,
              double dx, double dy) {
  if (SamePt(dx, dy, 0.0, 0.0) || NoText(text)) return DropEntity(out);
  WritePendingMarks(out);
  AppendTextLines(out, TextKeyOf(key_code), x, y, dx, dy, text);
}

void EmitDimension(ExchangeWriter& out, std::string_view text, double x1, double y1, double x2,
                   double y2, double x, double y, double dx, double dy) {
  if (SamePt(x1, y1, x2, y2) || SamePt(dx, dy, 0.0, 0.0)) return DropEntity(out);
  std::string length_text;
  if (NoText(text)) {
    // The measured length on a grid of 1e-8, halves up: 99.999999996 gives "100".
    const double length = std::floor(PointDistance(x1, y1, x2, y2) * 1e8 + 0.5) / 1e8;
    length_text = RealToGeneralText(length);
    text = length_text;
  }
  WritePendingMarks(out);
  AppendLine(out, "msg");
  EmitLine(out, x1, y1, x2, y2);
  AppendTextLines(out, kTextKeys[kTextKeyCs], x, y, dx, dy, text);
}

void EmitSolid2(ExchangeWriter& out, double x1, double y1, double x2, double y2) {
  if (SamePt(x1, y1, x2, y2)) return DropEntity(out);
  WritePendingMarks(out);
  LineBuilder(out, "sl").Reals({x1, y1, x2, y2}).End();
}

void EmitSolid3(ExchangeWriter& out, double x1, double y1, double x2, double y2, double x3,
                double y3) {
  if (SamePt(x1, y1, x2, y2) || SamePt(x1, y1, x3, y3) || SamePt(x2, y2, x3, y3)) {
    return DropEntity(out);
  }
  WritePendingMarks(out);
  LineBuilder(out, "sl").Reals({x1, y1, x2, y2, x3, y3}).End();
}

void EmitSolid4(ExchangeWriter& out, double x1, double y1, double x2, double y2, double x3,
                double y3, double x4, double y4) {
  if (SamePt(x1, y1, x2, y2)) return EmitSolid3(out, x1, y1, x3, y3, x4, y4);
  if (SamePt(x3, y3, x1, y1)) return DropEntity(out);
  if (SamePt(x4, y4, x1, y1)) return EmitSolid3(out, x1, y1, x2, y2, x3, y3);
  if (SamePt(x3, y3, x2, y2)) return EmitSolid3(out, x1, y1, x2, y2, x4, y4);
  if (SamePt(x4, y4, x2, y2)) return DropEntity(out);
  if (SamePt(x4, y4, x3, y3)) return EmitSolid3(out, x1, y1, x2, y2, x3, y3);
  WritePendingMarks(out);
  LineBuilder(out, "sl").Reals({x1, y1, x2, y2, x3, y3, x4, y4}).End();
}

void EmitEllipticSolid(ExchangeWriter& out, std::string_view key, std::int32_t type, double x,
                       double y, double r, double flatness, double tilt, double start,
                       double sweep) {
  if (ZeroLength(r) || DiffersByLessThanTolerance(flatness, 0.0)) return DropEntity(out);
  // The types a "sc" and a "se" solid can have; a figure list record with
  // another type (hand-made or damaged) draws nothing rather than a solid
  // line that Jw_cad would read as something else or not at all.
  bool allowed = false;
  if (key == "sc") allowed = type == 0 || type == 5 || type == 100 || type == -1;
  if (key == "se") allowed = type == 0 || type == 100;
  if (!allowed) return DropEntity(out);
  WritePendingMarks(out);
  LineBuilder(out, key).Reals({x, y, r, flatness, tilt, start, sweep}).Int(type).End();
}

void EmitRingSolid(ExchangeWriter& out, std::string_view key, double x, double y, double r,
                   double flatness, double tilt, double start, double sweep, double r2) {
  if (key != "so" && key != "sg") return DropEntity(out);
  if (ZeroLength(r) || ZeroLength(r2) || r2 >= r - kTolerance ||
      DiffersByLessThanTolerance(flatness, 0.0)) {
    return DropEntity(out);
  }
  WritePendingMarks(out);
  LineBuilder(out, key).Reals({x, y, r, flatness, tilt, start, sweep, r2}).End();
}
