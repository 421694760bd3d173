/*
 * Turns a figure in memory into figure list records, collected in the single buffer of a
 * FigureListWriter and handed to a sink piece by piece. EmitFigureList drives the work: it sets
 * the reference point, computes the extent, then appends the heading lines, the top-level entities
 * and the block definitions. An order list decides the sequence of entities, each entry naming a
 * kind and an index into the vector of that kind. The other entry points differ only in their
 * sink, a string or a temporary file, and a sink that returns false ends the run at once.
 */
#include "converter/figure_list_writer.h"

#include <array>

#include "common/figure_list.h"
#include "common/figure_record_layout.h"
#include "common/file_io.h"
#include "converter/figure_extent.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"

namespace {

CommonAttributes Attributes(const JwEntityHeader& h) {
  CommonAttributes a;
  a.group = h.group;
  a.layer_group = h.layer_group;
  a.layer = h.layer;
  a.pen_color = h.pen_color;
  a.pen_style = h.pen_style;
  a.pen_width = h.pen_width;
  a.flags = h.flags;
  return a;
}

void AppendLine(FigureListWriter& w, const TEntJwwLine& e) {
  AppendLineRecord(w, Attributes(e.header), e.start_x, e.start_y, e.end_x, e.end_y);
}

void AppendPoint(FigureListWriter& w, const TEntJwwPoint& e) {
  AppendPointRecord(w, Attributes(e.header), e.x, e.y, e.temporary, e.code, e.angle, e.scale);
}

void AppendText(FigureListWriter& w, const TEntJwwMoji2& e) {
  AppendTextRecord(w, Attributes(e.header), e.start_x, e.start_y, e.end_x, e.end_y, e.text_type,
                   e.char_width, e.char_height, e.char_spacing, e.font_name, e.text);
}

// The dimension's own header comes first, then its parts as ordinary line, text and point records,
// each with the attributes of its own header. The extended form adds two auxiliary lines and the
// first two of the four stored points.
void AppendDimension(FigureListWriter& w, const TEntJwwSunpo2& e) {
  const bool extended = e.extended != 0;
  AppendDimensionHeader(w, extended ? DimensionKind::kExtended : DimensionKind::kPlain,
                        Attributes(e.header), DimensionHeaderEnd::kAfterAttributes);
  AppendLine(w, e.line);
  AppendText(w, e.text);
  if (extended) {
    AppendLine(w, e.aux_line1);
    AppendLine(w, e.aux_line2);
    AppendPoint(w, e.points[0]);
    AppendPoint(w, e.points[1]);
  }
}

// The pen style decides what the eight values mean: corner coordinates up to the limit, arc
// parameters above it.
void AppendSolid(FigureListWriter& w, const TEntJwwSolid& e) {
  const double* v = e.values;
  if (e.header.pen_style <= pen_style::kLastCornerSolid) {
    AppendSolidRecord(w, Attributes(e.header), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                      e.color);
  } else {
    AppendArcSolidRecord(w, Attributes(e.header), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                         e.color, kFigurePositionDecimals);
  }
}

void AppendEntity(FigureListWriter& w, const JwEntityLists& lists, const JwOrderEntry& entry) {
  // A negative index becomes a huge unsigned number here, so at() throws std::out_of_range for it
  // just as for an index past the end.
  const auto i = static_cast<std::size_t>(entry.index);
  switch (entry.kind) {
    case kJwLine:
      AppendLine(w, lists.lines.at(i));
      break;
    case kJwArc: {
      const TEntJwwArc& e = lists.arcs.at(i);
      // Flatness goes before the angles here, although the struct holds it after them.
      AppendArcRecord(w, Attributes(e.header), e.center_x, e.center_y, e.radius, e.flatness,
                      e.start_angle, e.arc_angle, e.tilt_angle, e.full_ellipse);
      break;
    }
    case kJwPoint:
      AppendPoint(w, lists.points.at(i));
      break;
    case kJwText:
      AppendText(w, lists.texts.at(i));
      break;
    case kJwDimension:
      AppendDimension(w, lists.dimensions.at(i));
      break;
    case kJwSolid:
      AppendSolid(w, lists.solids.at(i));
      break;
    case kJwBlockRef: {
      const TEntJwwBlockRef& e = lists.block_refs.at(i);
      AppendBlockRecord(w, Attributes(e.header), e.x, e.y, e.scale_x, e.scale_y, e.angle,
                        e.block_number);
      break;
    }
    default:
      break;  // an entry whose body was never read
  }
}

// Counts just the kinds AppendEntity writes, so the announced number matches the records that
// follow. An order list with kinds 1, 0 and 7 gives 2. The two must change together when a kind is
// added.
std::int64_t RecordCount(const JwEntityLists& lists) {
  std::int64_t n = 0;
  for (const JwOrderEntry& entry : lists.order) {
    if (entry.kind >= kJwLine && entry.kind <= kJwBlockRef) ++n;
  }
  return n;
}

// The output goes to its sink in pieces of about this size while the rest is
// formatted: it never stands whole in memory, and the one buffer stays warm
// in the cache instead of faulting in a fresh page for every 4 KiB written.
constexpr std::size_t kPieceBytes = std::size_t{256} << 10;

// Hands the collected bytes to the sink once they fill a piece. False when
// the sink refused them.
bool FlushFullPiece(FigureListWriter& w, const FigureListSink& sink) {
  if (w.bytes.size() < kPieceBytes) return true;
  const bool ok = sink(w.bytes);
  w.bytes.clear();
  return ok;
}

bool AppendEntities(FigureListWriter& w, const JwEntityLists& lists, const FigureListSink& sink) {
  for (const JwOrderEntry& entry : lists.order) {
    AppendEntity(w, lists, entry);
    // Checked after a whole entity, so no record is split here and a piece may exceed 256 KiB by
    // part of the last record.
    if (!FlushFullPiece(w, sink)) return false;
  }
  return true;
}

}  // namespace

bool EmitFigureList(JwFigure& figure, const FigureListSink& sink) {
  FigureListWriter w;
  // Twice the piece size leaves room for the record that carries the buffer past the limit.
  w.bytes.reserve(2 * kPieceBytes);
  w.reference_x = figure.ref_x;
  w.reference_y = figure.ref_y;
  ComputeFigureExtent(figure, false);
  AppendExtentLine(w, figure.extent);

  std::array<double, 16> scales{};
  // With fewer than 16 layer groups the remaining scales stay 0, and groups beyond the sixteenth
  // are ignored.
  for (std::size_t i = 0; i < scales.size() && i < figure.layer_groups.size(); ++i) {
    scales[i] = figure.layer_groups[i].scale;
  }
  AppendScaleLine(w, scales);

  AppendCountLine(w, RecordCount(figure.entities));
  if (!AppendEntities(w, figure.entities, sink)) return false;

  AppendBlockCountLine(w, figure.used_definition_count);
  for (const TEntJwwBlockDef2& def : figure.block_definitions) {
    AppendBlockGroupLine(w, RecordCount(def.entities), def.block_number, def.name);
    if (!AppendEntities(w, def.entities, sink)) return false;
  }
  // Sends what is left below a full piece; an empty buffer skips the call and counts as success.
  return w.bytes.empty() || sink(w.bytes);
}

std::string FigureListBytes(JwFigure& figure) {
  std::string bytes;
  EmitFigureList(figure, [&bytes](std::string_view piece) {
    bytes += piece;
    return true;
  });
  return bytes;
}

bool WriteFigureListFile(JwFigure& figure, const std::filesystem::path& path) {
  StreamedFile file;
  // The && chain reaches Commit only after the sink took every piece, and a failure at any step
  // leads to Abandon.
  const bool ok =
      file.Open(path) &&
      EmitFigureList(figure, [&file](std::string_view piece) { return file.Append(piece); }) &&
      file.Commit();
  if (!ok) file.Abandon();
  return ok;
}

bool WriteFigureList(TJwsData& source, const std::filesystem::path& path) {
  return WriteFigureListFile(source.figure, path);
}

bool WriteFigureList(TJcfData& source, const std::filesystem::path& path) {
  return WriteFigureListFile(source.figure, path);
}
