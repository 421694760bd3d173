// Writing drawing commands for Jw_cad into the line buffer of ExchangeData,
// and the buffer into JWC_TEMP.TXT.
//
// Attribute commands are written only when the attribute changes, so a long
// row of figures in one layer and colour costs one set of attribute lines.
// Entities that Jw_cad could not draw (zero length, zero radius, no
// direction, collapsed solids) are dropped here.
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "common/geometry.h"
#include "common/numtext.h"
#include "exchange/jww_gaibu.h"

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
  if (buffer.stream == nullptr || buffer.bytes.size() < kWriterBlockBytes) return;
  buffer.stream->Append(buffer.bytes);  // a failure shows when the run finishes
  buffer.handed_on += buffer.bytes.size();
  buffer.bytes.clear();
}

// Ends the line that starts at line_start; every line of the buffer ends
// here. A line ending in a double quote (the key line of a text) gets no
// line end: the text that follows is the rest of the same output line and
// ends it. Jw_cad reads a text only in this form, and the byte-exact output
// depends on both kinds of line taking this one path.
void EndLine(WriterBuffer& buffer, std::size_t line_start) {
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
  HandOnFullBlock(buffer);
}

// Builds one command line, fields separated by one space, in place at the
// end of the line buffer: a drawing run writes millions of these, so they
// are neither built in a string of their own nor copied byte by byte. Keys
// and numbers are plain ASCII, so the line needs none of AppendLine's
// filtering; End() finishes it through EndLine, as AppendLine does.
class LineBuilder {
 public:
  LineBuilder(ExchangeData& data, std::string_view key)
      : data_(data), start_(data.writer.bytes.size()) {
    data.writer.bytes += key;
  }
  LineBuilder(const LineBuilder&) = delete;
  LineBuilder& operator=(const LineBuilder&) = delete;

  std::string& bytes() { return data_.writer.bytes; }
  LineBuilder& Real(double v) {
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
    WriterBuffer& buffer = data_.writer;
    if (buffer.bytes.size() - start_ > kMaxExchangeTextBytes) {
      // Too long for one line: AppendLine cuts it.
      const std::string line = buffer.bytes.substr(start_);
      buffer.bytes.resize(start_);
      AppendLine(data_, line);
      return;
    }
    EndLine(buffer, start_);
  }

 private:
  void Separate() {
    if (bytes().size() > start_) bytes() += ' ';
  }
  ExchangeData& data_;
  std::size_t start_;
};

void AppendKeyWithInt(ExchangeData& data, std::string_view key, std::int32_t value) {
  LineBuilder line(data, key);
  AppendInt(line.bytes(), value);
  line.End();
}

// Layer groups and layers are one upper-case hexadecimal digit ("lgA").
void AppendKeyWithHex(ExchangeData& data, std::string_view key, std::int32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(value);
  char buffer[8];
  int n = 0;
  do {
    buffer[n++] = kDigits[bits & 0xF];
    bits >>= 4;
  } while (bits != 0);
  LineBuilder line(data, key);
  while (n > 0) line.bytes() += buffer[--n];
  line.End();
}

std::string_view TextKeyOf(std::int32_t key_code) {
  if (key_code >= 1 && key_code < static_cast<std::int32_t>(kTextKeys.size())) {
    return kTextKeys[static_cast<std::size_t>(key_code)];
  }
  return kTextKeys[kTextKeyCh];
}

// The key line of a text ends in a double quote: the text follows on the
// same output line and keeps its blanks.
void AppendTextLines(ExchangeData& data, std::string_view key, double x, double y, double dx,
                     double dy, std::string_view text) {
  LineBuilder line(data, key);
  line.Reals({x, y, dx, dy});
  line.bytes() += " \"";
  line.End();
  AppendLine(data, text);
}

bool NoText(std::string_view text) {
  return RemoveBlanks(text).empty();
}

}  // namespace

// ---- Buffer and file ----

void ResetWriter(ExchangeData& data) {
  data.first_emit = FirstEmitFlags{};
  const AttributeState defaults;
  AttributeState& s = data.state;
  s.layer_group = defaults.layer_group;
  s.layer = defaults.layer;
  s.colour = defaults.colour;
  s.line_type = defaults.line_type;
  s.line_width = defaults.line_width;
  s.text_kind = defaults.text_kind;
  s.free_text = defaults.free_text;
  s.text_reference = defaults.text_reference;
  s.font_spec = defaults.font_spec;
  s.point_colour = defaults.point_colour;
  s.extended_colour = defaults.extended_colour;
}

void AppendLine(ExchangeData& data, std::string_view text) {
  WriterBuffer& buffer = data.writer;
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
  EndLine(buffer, start);
}

std::string ExchangeFileBytes(const ExchangeData& data) {
  if (data.writer.line_count == 0) return "hq\r\n";
  return data.writer.bytes;
}

// The bytes go to a temporary file beside the target, which is then renamed
// over it; when anything fails, neither the temporary file nor an older
// JWC_TEMP.TXT is left, so Jw_cad never draws stale or partial commands.
bool WriteExchangeFile(const ExchangeData& data, const std::filesystem::path& path) {
  // The buffer itself, not a copy of it: it may be the size of the drawing.
  const std::string_view bytes = data.writer.line_count == 0 ? std::string_view("hq\r\n")
                                                             : std::string_view(data.writer.bytes);
  return WriteWholeFile(path, bytes, OnWriteFailure::kDeleteTarget);
}

void StreamWriterTo(ExchangeData& data, StreamedFile& file) {
  WriterBuffer& buffer = data.writer;
  buffer.stream = &file;
  HandOnFullBlock(buffer);
  // A block and the longest line: the buffer never grows past this.
  buffer.bytes.reserve(kWriterBlockBytes + 4096);
}

std::uint64_t WrittenBytes(const WriterBuffer& buffer) {
  return buffer.handed_on + buffer.bytes.size();
}

bool FinishStreamedExchangeFile(ExchangeData& data) {
  WriterBuffer& buffer = data.writer;
  StreamedFile* file = buffer.stream;
  buffer.stream = nullptr;
  if (file == nullptr) return false;
  file->Append(buffer.line_count == 0 ? std::string_view("hq\r\n")
                                      : std::string_view(buffer.bytes));
  return file->Commit();
}

// ---- Attribute operations ----

void EmitLayerGroup(ExchangeData& data, std::int32_t layer_group) {
  FirstEmitFlags& first = data.first_emit;
  if (!first.layer_group && layer_group == data.state.layer_group) return;
  AppendKeyWithHex(data, "lg", layer_group);
  data.state.layer_group = layer_group;
  first.layer_group = false;
  // Jw_cad takes a layer relative to its group: the next layer is always sent.
  first.layer = true;
}

void EmitLayer(ExchangeData& data, std::int32_t layer) {
  FirstEmitFlags& first = data.first_emit;
  if (!first.layer && layer == data.state.layer) return;
  AppendKeyWithHex(data, "ly", layer);
  data.state.layer = layer;
  first.layer = false;
}

void EmitColour(ExchangeData& data, std::int32_t colour) {
  FirstEmitFlags& first = data.first_emit;
  if (!first.colour && colour == data.state.colour) return;
  AppendKeyWithInt(data, "lc", colour);
  data.state.colour = colour;
  first.colour = false;
  first.extended_colour = false;
}

void EmitLineType(ExchangeData& data, std::int32_t line_type) {
  FirstEmitFlags& first = data.first_emit;
  if (!first.line_type && line_type == data.state.line_type) return;
  AppendKeyWithInt(data, "lt", line_type);
  data.state.line_type = line_type;
  first.line_type = false;
}

void EmitLineWidth(ExchangeData& data, std::int32_t width) {
  // Without an "lw" line in the input Jw_cad did not ask for widths.
  if (!data.initial.line_width_seen) return;
  if (width == -1) width = data.initial.line_width;
  if (width < 0 || width > kMaxLineWidth) width = 0;
  FirstEmitFlags& first = data.first_emit;
  if (!first.line_width && width == data.state.line_width) return;
  AppendKeyWithInt(data, "lw", width);
  data.state.line_width = width;
  first.line_width = false;
}

void EmitTextKind(ExchangeData& data, std::int32_t kind, std::int32_t colour, double width,
                  double height, double spacing) {
  if (kind < 0 || kind > kTextKindCount) {
    kind = data.initial.text_kind;
    if (kind == 0) {
      const TextSize& size = data.initial.free_text;
      width = size.width;
      height = size.height;
      spacing = size.spacing;
      colour = size.colour;
    }
  }
  FirstEmitFlags& first = data.first_emit;
  AttributeState& s = data.state;
  const TextSize& last = s.free_text;
  const bool free_size_changed = kind == 0 && (width != last.width || height != last.height ||
                                               spacing != last.spacing || colour != last.colour);
  if (!first.text_kind && kind == s.text_kind && !free_size_changed) return;
  if (kind == 0) {
    LineBuilder(data, "cn0").Reals({width, height, spacing}).Int(colour).End();
    s.free_text = TextSize{width, height, spacing, colour};
  } else {
    AppendKeyWithInt(data, "cn", kind);
  }
  s.text_kind = kind;
  first.text_kind = false;
}

void EmitTextReference(ExchangeData& data, std::int32_t reference) {
  if (reference < 0 || reference > 8) reference = 0;
  FirstEmitFlags& first = data.first_emit;
  if (!first.text_reference && reference == data.state.text_reference) return;
  AppendKeyWithInt(data, "cc", reference);
  data.state.text_reference = reference;
  first.text_reference = false;
}

void EmitFont(ExchangeData& data, std::string_view font_spec) {
  if (font_spec.empty() || font_spec == "<>") font_spec = data.initial.font_spec;
  FirstEmitFlags& first = data.first_emit;
  if (!first.font && font_spec == data.state.font_spec) return;
  // The quote keeps blanks in the font name: Jw_cad reads "cn$<ＭＳ ゴシック>".
  // The spec is cut before the key goes in front, and never ends the line
  // in a double quote: AppendLine would write the next line (the text's key
  // and position) on the same line, where it is read as part of the font.
  constexpr std::string_view kFontKey = "cn\"$";
  std::string_view spec = CutToWholeChars(font_spec, kMaxExchangeTextBytes - kFontKey.size());
  while (!spec.empty() && spec.back() == '"') spec.remove_suffix(1);
  std::string line(kFontKey);
  line += spec;
  data.state.font_spec = font_spec;  // before AppendLine: font_spec may view into the state
  AppendLine(data, line);
  first.font = false;
}

void EmitPointColour(ExchangeData& data, std::int32_t colour) {
  FirstEmitFlags& first = data.first_emit;
  if (!first.point_colour && colour == data.state.point_colour) return;
  AppendKeyWithInt(data, "pn", colour);
  data.state.point_colour = colour;
  first.point_colour = false;
}

void EmitExtendedColour(ExchangeData& data, std::int32_t value) {
  if (value < 0 || value > kMaxExtendedColour) value = 0;
  FirstEmitFlags& first = data.first_emit;
  AttributeState& s = data.state;
  if (!first.colour && s.colour == 10 && !first.extended_colour && value == s.extended_colour) {
    return;
  }
  LineBuilder(data, "lc10").Int(value).End();
  s.colour = 10;
  s.extended_colour = value;
  first.colour = false;
  first.extended_colour = false;
}

// Bits 8 and 16 together give "z5" alone, never both lines: drawn rows are
// compared byte for byte with output made this way. The reader keeps both
// bits, so a line read with both (figure list flags 0x8000 and 0x1000)
// comes out of a row with "z5" only, a loss taken on purpose.
void EmitMarks(ExchangeData& data, std::int32_t marks) {
  if (marks & kMarkZ1) AppendLine(data, "z1");
  if (marks & kMarkZ2) AppendLine(data, "z2");
  if (marks & kMarkZ3) AppendLine(data, "z3");
  if ((marks & kMarkZ4) && !(marks & kMarkZ5)) AppendLine(data, "z4");
  if (marks & kMarkZ5) AppendLine(data, "z5");
}

// ---- Entity operations ----

void EmitLine(ExchangeData& data, double x1, double y1, double x2, double y2) {
  if (SamePt(x1, y1, x2, y2)) return;
  LineBuilder(data, "").Reals({x1, y1, x2, y2}).End();
}

void EmitPoint(ExchangeData& data, double x, double y) {
  LineBuilder(data, "pt").Reals({x, y}).End();
}

void EmitCodedPoint(ExchangeData& data, std::int32_t code, double x, double y, double scale,
                    double angle_deg) {
  // Point codes run from -7 to 11. Another code (from a damaged or hand-made
  // figure list) becomes -3, one of them, so that the point still reaches
  // Jw_cad as a coded point rather than a line it cannot read; the choice of
  // -3 is fixed by the byte-exact output.
  if (code < -7 || code > 11) code = -3;
  if (std::fabs(scale) <= kTolerance) scale = 1.0;
  LineBuilder(data, "pt").Reals({x, y, scale, angle_deg}).Int(code).End();
}

void EmitCircle(ExchangeData& data, double x, double y, double r) {
  if (ZeroLength(r)) return;
  LineBuilder(data, "ci").Reals({x, y, r}).End();
}

void EmitArc(ExchangeData& data, double x, double y, double r, double start_deg, double end_deg,
             double flatness, double tilt_deg) {
  if (ZeroLength(r) || DiffersByLessThanTolerance(flatness, 0.0)) return;
  LineBuilder(data, "ci").Reals({x, y, r, start_deg, end_deg, flatness, tilt_deg}).End();
}

void EmitText(ExchangeData& data, std::int32_t key_code, std::string_view text, double x, double y,
              double dx, double dy) {
  if (SamePt(dx, dy, 0.0, 0.0) || NoText(text)) return;
  AppendTextLines(data, TextKeyOf(key_code), x, y, dx, dy, text);
}

void EmitDimension(ExchangeData& data, std::string_view text, double x1, double y1, double x2,
                   double y2, double x, double y, double dx, double dy) {
  if (SamePt(x1, y1, x2, y2) || SamePt(dx, dy, 0.0, 0.0)) return;
  std::string length_text;
  if (NoText(text)) {
    // The measured length on a grid of 1e-8, halves up: 99.999999996 gives "100".
    const double length = std::floor(PointDistance(x1, y1, x2, y2) * 1e8 + 0.5) / 1e8;
    length_text = RealToGeneralText(length);
    text = length_text;
  }
  AppendLine(data, "msg");
  EmitLine(data, x1, y1, x2, y2);
  AppendTextLines(data, kTextKeys[kTextKeyCs], x, y, dx, dy, text);
}

void EmitSolid2(ExchangeData& data, double x1, double y1, double x2, double y2) {
  if (SamePt(x1, y1, x2, y2)) return;
  LineBuilder(data, "sl").Reals({x1, y1, x2, y2}).End();
}

void EmitSolid3(ExchangeData& data, double x1, double y1, double x2, double y2, double x3,
                double y3) {
  if (SamePt(x1, y1, x2, y2) || SamePt(x1, y1, x3, y3) || SamePt(x2, y2, x3, y3)) return;
  LineBuilder(data, "sl").Reals({x1, y1, x2, y2, x3, y3}).End();
}

void EmitSolid4(ExchangeData& data, double x1, double y1, double x2, double y2, double x3,
                double y3, double x4, double y4) {
  if (SamePt(x1, y1, x2, y2)) return EmitSolid3(data, x1, y1, x3, y3, x4, y4);
  if (SamePt(x3, y3, x1, y1)) return;
  if (SamePt(x4, y4, x1, y1)) return EmitSolid3(data, x1, y1, x2, y2, x3, y3);
  if (SamePt(x3, y3, x2, y2)) return EmitSolid3(data, x1, y1, x2, y2, x4, y4);
  if (SamePt(x4, y4, x2, y2)) return;
  if (SamePt(x4, y4, x3, y3)) return EmitSolid3(data, x1, y1, x2, y2, x3, y3);
  LineBuilder(data, "sl").Reals({x1, y1, x2, y2, x3, y3, x4, y4}).End();
}

void EmitEllipticSolid(ExchangeData& data, std::string_view key, std::int32_t type, double x,
                       double y, double r, double flatness, double tilt, double start,
                       double sweep) {
  if (ZeroLength(r) || DiffersByLessThanTolerance(flatness, 0.0)) return;
  // The types a "sc" and a "se" solid can have; a figure list record with
  // another type (hand-made or damaged) draws nothing rather than a solid
  // line that Jw_cad would read as something else or not at all.
  bool allowed = false;
  if (key == "sc") allowed = type == 0 || type == 5 || type == 100 || type == -1;
  if (key == "se") allowed = type == 0 || type == 100;
  if (!allowed) return;
  LineBuilder(data, key).Reals({x, y, r, flatness, tilt, start, sweep}).Int(type).End();
}

void EmitRingSolid(ExchangeData& data, std::string_view key, double x, double y, double r,
                   double flatness, double tilt, double start, double sweep, double r2) {
  if (key != "so" && key != "sg") return;
  if (ZeroLength(r) || ZeroLength(r2) || r2 >= r - kTolerance ||
      DiffersByLessThanTolerance(flatness, 0.0))
    return;
  LineBuilder(data, key).Reals({x, y, r, flatness, tilt, start, sweep, r2}).End();
}
