#include "rowtool/run/drawing_run.h"

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "exchange/exchange_writer.h"
#include "rowtool/figure/figure_scale.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/layout/path_row.h"
#include "rowtool/layout/placement.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"

namespace {

namespace rt = reply_texts;

bool Refuse(const ToolPaths& paths, std::string_view reason) {
  WriteReply(paths.exchange_file, ReplyKind::kError, reason);
  return false;
}

// What a row runs along: the picked points of run modes 1 and 2, or the
// paths chained from the selection in run mode 4.
struct RowCourse {
  int mode = kRunModeTwoPoints;
  int point_count = 0;
  std::vector<RowPath> paths;
};

// ---- check ----

// Why the run's own input holds nothing to draw along; empty when it does.
std::string_view TakeCourse(int mode, const ExchangeData& input, RowCourse& course) {
  course.mode = mode;
  if (mode == kRunModePath) {
    const std::vector<PathPiece> pieces = SelectedPathPieces(input);
    if (pieces.empty()) return rt::kNoPath;
    std::optional<RowPoint> start_near;
    if (input.picked[1].set) start_near = RowPoint{input.picked[1].x, input.picked[1].y};
    course.paths = ChainPaths(pieces, start_near);
    return {};
  }
  course.point_count = CountRunPoints(input, mode);
  return course.point_count < 2 ? rt::kTooFewPoints : std::string_view();
}

// Why the pattern cannot make a row: its figure file is missing, or its
// slot cannot hold a copy (the placement would leave every segment empty).
// A pattern of neither figure kind (a hand-edited settings file) draws its
// lines without a figure.
std::string_view PatternReason(const Pattern& pattern, const ToolPaths& paths) {
  // Nothing at the file's name; a folder there is a file that cannot be read.
  if (pattern.figure_kind == kFigureSelected && NothingAt(paths.selected_figure)) {
    return rt::kNoSelectedFigure;
  }
  if (pattern.figure_kind == kFigureJws && NothingAt(paths.jws_figure)) return rt::kNoJwsFigure;
  if (!SlotHasSize(pattern)) return rt::kFigureHasNoSize;
  return {};
}

// ---- lay out ----

struct RowCount {
  std::int64_t copies = 0;
  bool any_fits = false;  // some path takes a copy, or would take too many
  bool finite = true;     // every length along the course is a number
};

RowCount CountRow(const RowCourse& course, const ExchangeData& input, const Pattern& pattern) {
  RowCount count;
  if (course.mode == kRunModePath) {
    for (const RowPath& path : course.paths) {
      const PathRowLayout layout = ComputePathRowLayout(pattern, path);
      count.finite = count.finite && std::isfinite(layout.length);
      if (layout.too_many || layout.count > 0) count.any_fits = true;
      if (!layout.too_many) count.copies += layout.count;
    }
    return count;
  }
  ForEachRunSegment(input, course.mode, course.point_count, [&](int, RowPoint a, RowPoint b) {
    const RowLayout layout = ComputeRowLayout(pattern, a, b);
    count.finite = count.finite && std::isfinite(layout.length);
    count.copies += CopiesOf(layout);
  });
  count.any_fits = true;  // a segment that takes no copy is still drawn as one gap
  return count;
}

// ---- draw ----

void BeginRowDrawing(ExchangeWriter& out, const ExchangeData& input, const RunState& run) {
  if (input.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, run.writing);
}

void DrawRow(ExchangeWriter& out, const ExchangeData& input, const RowCourse& course,
             StampRun& stamp, const Pattern& pattern, const WritingAttributes& writing) {
  if (course.mode == kRunModePath) {
    for (const RowPath& path : course.paths) PlacePathRow(out, stamp, pattern, writing, path);
    return;
  }
  const int n = course.point_count;
  ForEachRunSegment(input, course.mode, n, [&](int j, RowPoint, RowPoint) {
    PlaceRow(out, input, stamp, pattern, writing, j, n);
  });
}

// ---- size ----

// What the row writes without its copies: the attribute lines, the row lines
// (a line in the gaps offset from a curve is a chain of short lines, as many
// as the curve needs) and "hr", drawn with a figure of nothing into a writer
// that only counts. Counting stops with the writer at one line past `most`.
struct Counted {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

Counted CountRowWithoutCopies(const ExchangeData& input, const RowCourse& course,
                              const StampRun& stamp, const Pattern& pattern, const RunState& run,
                              std::uint64_t most) {
  ExchangeWriter counter(input.initial);
  counter.buffer.count_only = true;
  counter.max_lines = most + 1;
  StampRun no_copies;
  no_copies.attributes = stamp.attributes;
  BeginRowDrawing(counter, input, run);
  DrawRow(counter, input, course, no_copies, pattern, run.writing);
  if (run.repeat) AppendLine(counter, "hr");
  if (!WriterTakesLines(counter)) return {most + 1, WrittenBytes(counter.buffer)};
  return {counter.buffer.line_count, WrittenBytes(counter.buffer)};
}

bool TooLargeForJwCad(const RowSize& size, const StampRun& stamp, const RowBounds& bounds) {
  const auto visits =
      static_cast<double>(size.copies) * static_cast<double>(stamp.figure.lines.size());
  return size.lines > bounds.max_lines || size.bytes > bounds.max_bytes ||
         visits > static_cast<double>(stamp.max_lines_visited);
}

// Copies written to memory show what every copy writes: its figure, and the
// attribute lines that take the writing back to the row's own. The second
// copy is the one measured, as the first also writes the attributes that
// every later copy finds in place. It is written at a position and angle of
// full-length numbers, as the copies of most rows are.
RowSize EstimateRowSize(const ExchangeData& input, const RowCourse& course, const StampRun& stamp,
                        const Pattern& pattern, const RunState& run, const RowCount& count,
                        const RowBounds& bounds) {
  ExchangeWriter probe(input.initial);
  EmitWritingAttributes(probe, run.writing);
  Counted first, later;
  for (Counted* copy : {&first, &later}) {
    const std::uint64_t lines_before = probe.buffer.line_count;
    const std::uint64_t bytes_before = probe.buffer.bytes.size();
    StampLoadedFigure(probe, stamp.figure, stamp.attributes, 1000.0 / 3, 1000.0 / 7, 0.1);
    EmitWritingAttributes(probe, run.writing);
    *copy = {probe.buffer.line_count - lines_before, probe.buffer.bytes.size() - bytes_before};
  }
  RowSize size;
  size.copies = count.copies;
  if (count.copies > 0) {
    const auto later_copies = static_cast<std::uint64_t>(count.copies - 1);
    size.lines = first.lines + later_copies * later.lines;
    size.bytes = first.bytes + later_copies * later.bytes;
  }
  // Copies that are too many already are not counted one by one: the row's
  // lines could only add to them.
  if (TooLargeForJwCad(size, stamp, bounds)) return size;
  const Counted rest = CountRowWithoutCopies(input, course, stamp, pattern, run, bounds.max_lines);
  size.lines += rest.lines;
  size.bytes += rest.bytes;
  return size;
}

}  // namespace

bool DrawRun(int mode, const ExchangeData& input, PatternSettings& settings, RunState& run,
             const ToolPaths& paths, const ConfirmLargeRow& confirm_large,
             const RowBounds& bounds) {
  // The sizes in the settings and the figure are read under one lock: no
  // registration replaces the figure between them.
  FileLock lock = LockToolFiles(paths, LockMode::kShared);
  if (lock.busy()) return Refuse(paths, rt::kFilesInUse);

  // Check. The settings file missing or unreadable is an error: the default
  // pattern's 10 x 10 is no figure's size.
  const bool have_settings = FileExists(paths.settings_file);
  if (!LoadSettings(paths.settings_file, settings)) return Refuse(paths, rt::kSettingsNotRead);
  if (!have_settings) return Refuse(paths, rt::kNoSettings);
  run.writing = {input.initial.layer_group, input.initial.layer, input.initial.colour,
                 input.initial.line_type, input.initial.line_width};
  run.draw_flags = settings.check_boxes;

  RowCourse course;
  if (const std::string_view reason = TakeCourse(mode, input, course); !reason.empty()) {
    return Refuse(paths, reason);
  }
  run.point_count = course.point_count;
  const Pattern pattern = CurrentPatternOrDefault(settings);
  if (const std::string_view reason = PatternReason(pattern, paths); !reason.empty()) {
    return Refuse(paths, reason);
  }

  // Load. A figure file that is there but cannot be read (a file another
  // program holds locked, one beyond the size bound) is refused like a
  // missing one: a row of lines without a single copy would look like
  // success.
  StampRun stamp;
  stamp.attributes = {run.draw_flags, run.writing};
  if (pattern.figure_kind == kFigureSelected || pattern.figure_kind == kFigureJws) {
    std::optional<LoadedFigure> figure = LoadFigureOfKind(
        pattern.figure_kind, paths.selected_figure, paths.jws_figure, OutputScale(input));
    if (!figure) return Refuse(paths, rt::kFigureNotRead);
    stamp.figure = std::move(*figure);
  }
  lock = FileLock();  // what the row needs is in memory

  // Lay out.
  const RowCount count = CountRow(course, input, pattern);
  if (!count.finite) return Refuse(paths, rt::kNotANumber);
  if (!count.any_fits) return Refuse(paths, rt::kPathTooShort);

  // Size.
  const RowSize size = EstimateRowSize(input, course, stamp, pattern, run, count, bounds);
  if (TooLargeForJwCad(size, stamp, bounds)) return Refuse(paths, RowTooLargeText(size.copies));
  if (size.lines > bounds.ask_lines && !(confirm_large && confirm_large(size))) {
    return Refuse(paths, rt::kRowDeclined);
  }

  // Write. The output goes to a temporary file block by block as the row is
  // drawn, and replaces JWC_TEMP.TXT only when the run completed; until
  // then, and after any failure, Jw_cad's own file stays as it was.
  StreamedFile output;
  if (!output.Open(paths.exchange_file)) return Refuse(paths, rt::kDrawingNotWritten);
  ExchangeWriter out(input.initial);
  out.max_lines = bounds.max_lines;
  out.max_bytes = bounds.max_bytes;
  StreamWriterTo(out, output);
  BeginRowDrawing(out, input, run);
  DrawRow(out, input, course, stamp, pattern, run.writing);
  if (run.repeat) AppendLine(out, "hr");

  // Commit.
  if (out.fault == WriterFault::kNotANumber) {
    output.Abandon();
    return Refuse(paths, rt::kNotANumber);
  }
  if (out.fault == WriterFault::kTooLarge || stamp.work_exceeded) {
    output.Abandon();
    return Refuse(paths, RowTooLargeText(size.copies));
  }
  if (FinishStreamedExchangeFile(out)) return true;
  // The drawing did not fit (a full disk); the short answer may still do.
  return Refuse(paths, rt::kDrawingNotWritten);
}
