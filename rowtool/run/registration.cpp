#include "rowtool/run/registration.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

#include "common/figure_list.h"
#include "common/file_io.h"
#include "common/geometry.h"
#include "common/numtext.h"
#include "exchange/exchange_entities.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/run/run_reply.h"

namespace {

// Degrees to radians, multiplying first: deg * pi / 180. The rounding differs
// in the last bit from deg / 180 * pi (the geometry's conversion), and the
// registered figure list's digits depend on it, so neither order may change.
double DegTimesPiOver180(double deg) {
  return deg * kPi / 180;
}

// The four corners (lower left, lower right, upper left, upper right) of the
// box a text covers. A vertical text ("cv") runs its characters whole along
// the text and is as thick as its character width.
struct TextBox {
  std::array<double, 4> x{};
  std::array<double, 4> y{};
};

TextBox TextBoxOf(const TextRecord& text, int reference) {
  double length, height;
  if (IsVerticalTextKey(text.key_code)) {
    length = TextWidthUniform(text.text, text.char_height, text.spacing);
    height = text.char_width;
  } else {
    length = TextWidthMixed(text.text, text.char_width, text.spacing);
    height = text.char_height;
  }
  const double angle = VectorAngleDeg(text.dx, text.dy);
  TextBox box;
  constexpr std::array<int, 4> kCorners = {0, 2, 6, 8};
  for (std::size_t i = 0; i < kCorners.size(); ++i) {
    MoveBoxReference(reference, kCorners[i], text.x, text.y, length, height, angle, box.x[i],
                     box.y[i]);
  }
  return box;
}

// Sweep of an arc in degrees, and whether it is a whole ellipse: a sweep
// within 1e-8 of 0 or 360 is the whole ellipse (an arc from 30 to 30 degrees).
struct ArcSweep {
  double sweep = 0.0;
  bool full = false;
};

ArcSweep SweepOf(const ArcRecord& arc) {
  ArcSweep s;
  s.sweep = arc.end - arc.start;
  if (s.sweep < 0) s.sweep += 360;
  if (NearlyEqual(std::abs(s.sweep), 0) || NearlyEqual(std::abs(s.sweep), 360)) {
    s.sweep = 360;
    s.full = true;
  }
  return s;
}

// Font name and style of a font spec: "<name>" with an optional "/"
// (kTextTypeSlash), "!" (kTextTypeBang) or both after it.
struct FontParts {
  std::string name;
  std::uint32_t style = 0;
};

FontParts FontPartsOf(std::string_view spec) {
  FontParts parts;
  std::string s = RemoveControlChars(spec);
  if (s.find(">/!") != std::string::npos || s.find(">!/") != std::string::npos) {
    parts.style = kTextTypeSlash + kTextTypeBang;
  } else if (s.find(">/") != std::string::npos) {
    parts.style = kTextTypeSlash;
  } else if (s.find(">!") != std::string::npos) {
    parts.style = kTextTypeBang;
  }
  if (!s.empty() && s.front() == '<') s.erase(0, 1);
  const std::size_t close = s.find('>');
  if (close != std::string::npos) s.erase(close);
  parts.name = std::move(s);
  return parts;
}

CommonAttributes AttributesOf(const EntityHeader& h, std::int32_t group, int pen_style,
                              std::int32_t flags) {
  CommonAttributes a;
  a.group = group;
  a.layer_group = static_cast<std::uint16_t>(h.layer_group);
  a.layer = static_cast<std::uint16_t>(h.layer);
  a.pen_color = static_cast<std::uint16_t>(h.colour);
  a.pen_style = static_cast<std::uint8_t>(pen_style);
  a.pen_width = static_cast<std::uint16_t>(h.line_width);
  a.flags = static_cast<std::uint16_t>(flags);
  return a;
}

void GrowByEllipse(SelectionExtent& extent, double x, double y, double r, double flatness,
                   double tilt, double start, double sweep, bool degrees) {
  for (int i = 0; i <= 72; ++i) {
    double px, py;
    if (degrees) {
      EllipsePointDeg(x, y, r, flatness, tilt, start + i * sweep / 72, px, py);
    } else {
      EllipsePoint(x, y, r, flatness, tilt, start + i * sweep / 72, px, py);
    }
    GrowExtent(extent, px, py);
  }
}

void GrowByText(SelectionExtent& extent, const TextRecord& text, int reference) {
  const TextBox box = TextBoxOf(text, reference);
  for (std::size_t i = 0; i < 4; ++i) GrowExtent(extent, box.x[i], box.y[i]);
}

// First pass: widens e by everything of data that is written.
void GrowBySelection(SelectionExtent& e, const ExchangeData& data) {
  VisitEntities(data,
                Overloaded{
                    [&](EntityKind, const LineRecord& l) {
                      GrowExtent(e, l.x1, l.y1);
                      GrowExtent(e, l.x2, l.y2);
                    },
                    [&](EntityKind, const CircleRecord& c) {
                      GrowExtent(e, c.x - c.r, c.y - c.r);
                      GrowExtent(e, c.x + c.r, c.y + c.r);
                    },
                    [&](EntityKind, const ArcRecord& a) {
                      GrowByEllipse(e, a.x, a.y, a.r, a.flatness, a.tilt, a.start, SweepOf(a).sweep,
                                    true);
                    },
                    [&](EntityKind, const TextRecord& t) { GrowByText(e, t, t.reference); },
                    [&](EntityKind, const PointRecord& p) { GrowExtent(e, p.x, p.y); },
                    [&](EntityKind, const CodedPointRecord& p) { GrowExtent(e, p.x, p.y); },
                    [&](EntityKind, const DimensionRecord& d) {
                      GrowExtent(e, d.line.x1, d.line.y1);
                      GrowExtent(e, d.line.x2, d.line.y2);
                      GrowByText(e, d.text, 0);
                    },
                    [](EntityKind, const BlockReferenceRecord&) {},  // not part of the figure
                    [&](EntityKind, const Solid2Record& s) {
                      GrowExtent(e, s.x1, s.y1);
                      GrowExtent(e, s.x2, s.y2);
                    },
                    [&](EntityKind, const Solid3Record& s) {
                      GrowExtent(e, s.x1, s.y1);
                      GrowExtent(e, s.x2, s.y2);
                      GrowExtent(e, s.x3, s.y3);
                    },
                    [&](EntityKind, const Solid4Record& s) {
                      GrowExtent(e, s.x1, s.y1);
                      GrowExtent(e, s.x2, s.y2);
                      GrowExtent(e, s.x3, s.y3);
                      GrowExtent(e, s.x4, s.y4);
                    },
                    [&](EntityKind, const EllipticSolidRecord& s) {
                      GrowByEllipse(e, s.x, s.y, s.r, s.flatness, s.tilt, s.start, s.sweep, false);
                    },
                    [&](EntityKind, const RingSolidRecord& s) {
                      GrowByEllipse(e, s.x, s.y, s.r, s.flatness, s.tilt, s.start, s.sweep, false);
                    },
                });
}

// A text record: its start and end are the lower corners of its box.
void AppendText(FigureListWriter& w, const TextRecord& t, int reference) {
  const TextBox box = TextBoxOf(t, reference);
  const FontParts font = FontPartsOf(t.font_spec);
  const std::int32_t flags = FlagsFromMarks(FlagEntity::kText, t.header.marks, t.key_code);
  AppendTextRecord(w, AttributesOf(t.header, 0, reference + pen_style::kTextReferenceBase, flags),
                   box.x[0], box.y[0], box.x[1], box.y[1],
                   static_cast<std::uint32_t>(t.text_kind) + font.style, t.char_width,
                   t.char_height, t.spacing, font.name, t.text);
}

// Second pass: one record per entity, in the order of the order list.
void AppendRecords(FigureListWriter& w, const ExchangeData& data) {
  VisitEntities(
      data,
      Overloaded{
          [&](EntityKind, const LineRecord& l) {
            const auto flags = FlagsFromMarks(FlagEntity::kLine, l.header.marks);
            AppendLineRecord(w, AttributesOf(l.header, l.polyline, l.header.line_type, flags), l.x1,
                             l.y1, l.x2, l.y2);
          },
          [&](EntityKind, const CircleRecord& c) {
            const auto flags = FlagsFromMarks(FlagEntity::kArc, c.header.marks);
            AppendArcRecord(w, AttributesOf(c.header, 0, c.header.line_type, flags), c.x, c.y, c.r,
                            1.0, 0.0, 2 * kPi, 0.0, 1);
          },
          [&](EntityKind, const ArcRecord& a) {
            const ArcSweep s = SweepOf(a);
            const auto flags = FlagsFromMarks(FlagEntity::kArc, a.header.marks);
            AppendArcRecord(w, AttributesOf(a.header, 0, a.header.line_type, flags), a.x, a.y, a.r,
                            a.flatness, DegTimesPiOver180(a.start), DegTimesPiOver180(s.sweep),
                            DegTimesPiOver180(a.tilt), s.full ? 1 : 0);
          },
          [&](EntityKind, const TextRecord& t) { AppendText(w, t, t.reference); },
          [&](EntityKind, const PointRecord& p) {
            const auto flags = FlagsFromMarks(FlagEntity::kPoint, p.header.marks);
            AppendPointRecord(w, AttributesOf(p.header, 0, p.header.line_type, flags), p.x, p.y, 0,
                              0, 0.0, 1.0);
          },
          [&](EntityKind, const CodedPointRecord& p) {
            const auto flags = FlagsFromMarks(FlagEntity::kPoint, p.header.marks);
            AppendPointRecord(w, AttributesOf(p.header, 0, pen_style::kSpecialPoint, flags), p.x,
                              p.y, 0, p.code, DegTimesPiOver180(p.angle), p.scale);
          },
          [&](EntityKind, const DimensionRecord& d) {
            const auto flags = FlagsFromMarks(FlagEntity::kDimension, d.header.marks);
            AppendDimensionHeader(w, DimensionKind::kPlain,
                                  AttributesOf(d.header, 0, d.header.line_type, flags),
                                  DimensionHeaderEnd::kEmptyField);
            const LineRecord& l = d.line;
            const auto line_flags = FlagsFromMarks(FlagEntity::kLine, l.header.marks);
            AppendLineRecord(w, AttributesOf(l.header, 0, l.header.line_type, line_flags), l.x1,
                             l.y1, l.x2, l.y2);
            // A dimension's text is always placed by its lower-left corner.
            AppendText(w, d.text, 0);
          },
          [](EntityKind, const BlockReferenceRecord&) {},  // block references cannot be registered
          [&](EntityKind, const Solid2Record& s) {
            const auto flags = FlagsFromMarks(FlagEntity::kSolid, s.header.marks);
            AppendSolidRecord(w, AttributesOf(s.header, 0, pen_style::kCornerSolid, flags), s.x1,
                              s.y1, s.x2, s.y2, s.x2, s.y2, s.x2, s.y2,
                              static_cast<std::uint32_t>(s.extended_colour));
          },
          [&](EntityKind, const Solid3Record& s) {
            const auto flags = FlagsFromMarks(FlagEntity::kSolid, s.header.marks);
            AppendSolidRecord(w, AttributesOf(s.header, 0, pen_style::kCornerSolid, flags), s.x1,
                              s.y1, s.x2, s.y2, s.x3, s.y3, s.x3, s.y3,
                              static_cast<std::uint32_t>(s.extended_colour));
          },
          [&](EntityKind, const Solid4Record& s) {
            const auto flags = FlagsFromMarks(FlagEntity::kSolid, s.header.marks);
            AppendSolidRecord(w, AttributesOf(s.header, 0, pen_style::kCornerSolid, flags), s.x1,
                              s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4,
                              static_cast<std::uint32_t>(s.extended_colour));
          },
          [&](EntityKind kind, const EllipticSolidRecord& s) {
            const bool sc = kind == EntityKind::kSolidSc;
            const auto flags = FlagsFromMarks(FlagEntity::kSolid, s.header.marks);
            AppendArcSolidRecord(
                w, AttributesOf(s.header, 0, sc ? pen_style::kSolidSc : pen_style::kSolidSe, flags),
                s.x, s.y, s.r, s.flatness, s.tilt, s.start, s.sweep, static_cast<double>(s.type),
                static_cast<std::uint32_t>(s.extended_colour), kFigureAngleDecimals);
          },
          [&](EntityKind kind, const RingSolidRecord& s) {
            const bool so = kind == EntityKind::kSolidSo;
            const auto flags = FlagsFromMarks(FlagEntity::kSolid, s.header.marks);
            AppendArcSolidRecord(
                w, AttributesOf(s.header, 0, so ? pen_style::kSolidSo : pen_style::kSolidSg, flags),
                s.x, s.y, s.r, s.flatness, s.tilt, s.start, s.sweep, s.r2,
                static_cast<std::uint32_t>(s.extended_colour), kFigureAngleDecimals);
          },
      });
}

std::int64_t WrittenRecordCount(const ExchangeData& data) {
  std::int64_t n = 0;
  for (const OrderEntry& entry : data.order_list) {
    if (entry.kind != EntityKind::kBlockReference) ++n;
  }
  return n;
}

// What the first reading of the selection finds: the records the figure
// list gets, their extent, and the layer group scales at the file's end.
struct SelectionSummary {
  SelectionExtent extent;
  std::int64_t records = 0;
  std::array<double, kLayerGroupCount> scales{};
};

SelectionReading Summarize(const SelectionReplay& selection, SelectionSummary& summary) {
  summary = {};
  return selection([&summary](const ExchangeData& part) {
    GrowBySelection(summary.extent, part);
    summary.records += WrittenRecordCount(part);
    summary.scales = part.layer_group_scales;
  });
}

// The figure list is handed on in pieces of about this size.
constexpr std::size_t kFigurePieceBytes = std::size_t{1} << 20;

// The figure list's writer, every position relative to the centre of the
// extent, holding its first line, the extent.
FigureListWriter StartSelectionFigure(const SelectionSummary& summary) {
  const ExtentBox& b = summary.extent.box;
  FigureListWriter w;
  w.reference_x = (b.min_x + b.max_x) / 2;
  w.reference_y = (b.min_y + b.max_y) / 2;
  AppendExtentLine(w, b);
  return w;
}

// How the second reading, which writes the figure list, went.
enum class FigureEmitted {
  kWhole,
  kNotRead,     // the selection could not be read again
  kChanged,     // it read differently than the first time
  kNotWritten,  // emit failed
};

// Second reading: the figure list of the summarised selection, handed to
// emit piece by piece. A reading that finds other records than the summary
// is a selection that changed in between too.
FigureEmitted EmitSelectionFigure(const SelectionReplay& selection, const SelectionSummary& summary,
                                  const std::function<bool(std::string_view)>& emit) {
  FigureListWriter w = StartSelectionFigure(summary);
  AppendScaleLine(w, summary.scales);
  AppendCountLine(w, summary.records);
  std::int64_t records = 0;
  bool emitted = true;
  const SelectionReading read = selection([&](const ExchangeData& part) {
    records += WrittenRecordCount(part);
    AppendRecords(w, part);
    if (w.bytes.size() >= kFigurePieceBytes && emitted) {
      emitted = emit(w.bytes);
      w.bytes.clear();
    }
  });
  AppendBlockCountLine(w, 0);
  if (read == SelectionReading::kNotRead) return FigureEmitted::kNotRead;
  if (read == SelectionReading::kChanged || records != summary.records) {
    return FigureEmitted::kChanged;
  }
  return emitted && emit(w.bytes) ? FigureEmitted::kWhole : FigureEmitted::kNotWritten;
}

// The selection's size, as the written figure list will be measured.
FigureSize SelectionSize(const SelectionSummary& summary) {
  return MeasureExtentLine(StartSelectionFigure(summary).bytes);
}

// False when the extent's size or centre is beyond the range of a double:
// every coordinate Jw_cad wrote is finite, but points near the range's ends
// give an infinite width (1e308 to -1e308) or centre ((1.7e308 + 1.7e308)
// / 2). Such a figure could only be stored as 0 by 0 and drawn nowhere.
// With a finite width, height and centre every position relative to the
// centre is finite too.
bool SelectionIsMeasurable(const SelectionSummary& summary) {
  const ExtentBox& b = summary.extent.box;
  const FigureSize size = SelectionSize(summary);
  return std::isfinite(b.max_x - b.min_x) && std::isfinite(b.max_y - b.min_y) &&
         std::isfinite((b.min_x + b.max_x) / 2) && std::isfinite((b.min_y + b.max_y) / 2) &&
         std::isfinite(size.width) && std::isfinite(size.height);
}

}  // namespace

void GrowExtent(SelectionExtent& extent, double x, double y) {
  ExtentBox& b = extent.box;
  if (!extent.started) {
    extent.started = true;
    b = {x, y, x, y};
    return;
  }
  if (x < b.min_x) b.min_x = x;
  if (y < b.min_y) b.min_y = y;
  if (x > b.max_x) b.max_x = x;
  if (y > b.max_y) b.max_y = y;
}

SelectionReplay SelectionInMemory(const ExchangeData& data) {
  return [&data](const ExchangeBatchConsumer& consume) {
    consume(data);
    return SelectionReading::kWhole;
  };
}

SelectionReplay SelectionOfExchangeFile(const std::filesystem::path& path) {
  // The one open file of every reading, and what the first reading took in.
  struct OpenExchangeFile {
    std::filesystem::path path;
    bool opened = false;
    FileHandle file;
    bool read_once = false;
    ExchangeFileFingerprint first;
  };
  auto open = std::make_shared<OpenExchangeFile>();
  open->path = path;
  return [open](const ExchangeBatchConsumer& consume) {
    if (!open->opened) {
      open->opened = true;
      open->file = OpenRegularFileForReading(open->path);
    }
    ExchangeData data;
    if (!open->file.IsOpen()) {
      consume(data);  // the defaults, as a reading of no file gives them
      return SelectionReading::kNotRead;
    }
    ExchangeFileFingerprint seen;
    if (!ReadOpenExchangeFileInBatches(data, open->file, kSelectionBatchEntities, consume, seen)) {
      return SelectionReading::kNotRead;
    }
    if (open->read_once) {
      return seen == open->first ? SelectionReading::kWhole : SelectionReading::kChanged;
    }
    open->read_once = true;
    open->first = seen;
    return SelectionReading::kWhole;
  };
}

std::string SelectionFigureText(const ExchangeData& data) {
  const SelectionReplay selection = SelectionInMemory(data);
  SelectionSummary summary;
  Summarize(selection, summary);
  std::string bytes;
  EmitSelectionFigure(selection, summary, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

bool RegisterSelection(const ExchangeData& data, const std::filesystem::path& path) {
  return WriteWholeFile(path, SelectionFigureText(data), OnWriteFailure::kDeleteTarget);
}

bool SelectionIsEmpty(const ExchangeData& data) {
  return WrittenRecordCount(data) == 0;
}

namespace {

// How reading the selection into the figure's temporary file went.
enum class SelectionTaken {
  kTaken,
  kNothingSelected,  // nothing to register, or not even read once
  kTooLarge,         // an extent of no finite size or centre
  kChanged,          // the second reading differed from the first
  kNotReadAgain,     // the second reading failed
  kNotWritten,       // the temporary file could not be written
};

// Both readings of the selection: its summary, then the figure list into
// figure (opened here; abandoned by the caller on failure).
SelectionTaken TakeSelection(const SelectionReplay& selection, SelectionSummary& summary,
                             StreamedFile& figure, const ToolPaths& paths) {
  // A selection that cannot be read whole is not registered in part.
  if (Summarize(selection, summary) != SelectionReading::kWhole || summary.records == 0) {
    return SelectionTaken::kNothingSelected;
  }
  if (!SelectionIsMeasurable(summary)) return SelectionTaken::kTooLarge;
  if (!figure.Open(paths.selected_figure)) return SelectionTaken::kNotWritten;
  switch (EmitSelectionFigure(selection, summary,
                              [&figure](std::string_view piece) { return figure.Append(piece); })) {
    case FigureEmitted::kWhole:
      return SelectionTaken::kTaken;
    case FigureEmitted::kNotRead:
      return SelectionTaken::kNotReadAgain;
    case FigureEmitted::kChanged:
      return SelectionTaken::kChanged;
    case FigureEmitted::kNotWritten:
      break;
  }
  return SelectionTaken::kNotWritten;
}

std::string_view WhySelectionNotTaken(SelectionTaken taken) {
  namespace rt = reply_texts;
  switch (taken) {
    case SelectionTaken::kNothingSelected:
      return rt::kNothingSelected;
    case SelectionTaken::kTooLarge:
      return rt::kSelectionTooLarge;
    case SelectionTaken::kChanged:
      return rt::kSelectionChanged;
    case SelectionTaken::kNotReadAgain:
      return rt::kSelectionNotReadAgain;
    case SelectionTaken::kTaken:
    case SelectionTaken::kNotWritten:
      break;
  }
  return rt::kFigureNotWritten;
}

}  // namespace

// Each failure keeps the figure and sizes the user registered before: a
// row drawn afterwards still matches them. The figure is written to a
// temporary file first and takes sel.txt's place only once the settings
// hold its size, so the old figure never has to be kept in memory.
bool RegistrationRun(SelectionReplay selection, PatternSettings& settings, const ToolPaths& paths) {
  namespace rt = reply_texts;
  // sel.txt and the sizes in the settings are replaced together: a drawing
  // run reads both or neither of them new. Without the lock (something at
  // its name that is no lock file) a drawing run would read them unlocked.
  const FileLock lock = LockToolFiles(paths, LockMode::kExclusive);
  if (lock.state() != LockState::kHeld) {
    WriteReply(paths.exchange_file, ReplyKind::kError,
               lock.busy() ? rt::kFilesInUse : rt::kFilesNotLockable);
    return false;
  }
  if (!LoadSettings(paths.settings_file, settings)) {
    // Saving now would replace the user's twelve patterns with defaults.
    WriteReply(paths.exchange_file, ReplyKind::kError, rt::kSettingsNotRead);
    return false;
  }
  SelectionSummary summary;
  StreamedFile figure;
  const SelectionTaken taken = TakeSelection(selection, summary, figure, paths);
  // The exchange file it holds open is closed before the answer replaces it.
  selection = nullptr;
  if (taken != SelectionTaken::kTaken) {
    figure.Abandon();
    WriteReply(paths.exchange_file, ReplyKind::kError, WhySelectionNotTaken(taken));
    return false;
  }
  const PatternSettings previous = settings;
  const FigureSize size = SelectionSize(summary);
  for (Pattern& pattern : settings.patterns) {
    if (pattern.figure_kind != kFigureSelected) continue;
    pattern.width = size.width;
    pattern.height = size.height;
  }
  if (!SaveSettings(paths.settings_file, settings)) {
    // The sizes kept in the settings belong to the previous figure.
    figure.Abandon();
    settings = previous;
    WriteReply(paths.exchange_file, ReplyKind::kError, rt::kRegistrationUndone);
    return false;
  }
  if (!figure.Commit()) {
    // The previous figure is still in place: so are its sizes again.
    SaveSettings(paths.settings_file, previous);
    settings = previous;
    WriteReply(paths.exchange_file, ReplyKind::kError, rt::kFigureNotWritten);
    return false;
  }
  WriteReply(paths.exchange_file, ReplyKind::kNotice, RegisteredNotice(size.width, size.height));
  return true;
}

bool RegistrationRun(const ExchangeData& data, PatternSettings& settings, const ToolPaths& paths) {
  return RegistrationRun(SelectionInMemory(data), settings, paths);
}
