#include "rowtool/run/drawing_run.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/figure_list_reader.h"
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
// Run modes 1 and 2 need two picked points apart: one point, or one point
// picked twice, has no direction to draw along.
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
  if (course.point_count < 2) return rt::kTooFewPoints;
  bool has_segment = false;
  ForEachRunSegment(input, mode, course.point_count, [&](int, RowPoint a, RowPoint b) {
    has_segment |= !SamePoint(a.x, a.y, b.x, b.y);
  });
  return has_segment ? std::string_view() : rt::kTooFewPoints;
}

// Why the pattern's figure file cannot be used: it is missing. A pattern of
// neither figure kind (a hand-edited settings file) draws its lines without
// a figure.
std::string_view FigureFileReason(const Pattern& pattern, const ToolPaths& paths) {
  // Nothing at the file's name; a folder there is a file that cannot be read.
  if (pattern.figure_kind == kFigureSelected && NothingAt(paths.selected_figure)) {
    return rt::kNoSelectedFigure;
  }
  if (pattern.figure_kind == kFigureJws && NothingAt(paths.jws_figure)) return rt::kNoJwsFigure;
  return {};
}

// ---- measure ----

struct FigureBox {
  double width = 0.0;
  double height = 0.0;
};

// A copy takes the size of the figure as this run loaded it: in the run's
// units, at its true size. The sizes the settings file keeps were measured
// when the figure was chosen, perhaps in a paper-size run, perhaps of a JWS
// file changed since, perhaps damaged by hand; the window shows them, the
// row never trusts them. Why the figure cannot be drawn; empty when it can.
std::string_view TakeFigureSize(const LoadedFigure& figure, FigureBox as_stored, Pattern& pattern) {
  // A file without its extent line measures nothing: lines without a copy
  // would look like success.
  if (!figure.has_extent) return rt::kFigureNotRead;
  const double w = ExtentWidth(figure);
  const double h = ExtentHeight(figure);
  if (!std::isfinite(w) || !std::isfinite(h)) return rt::kNotANumber;
  // Scales that make a figure of some size one of none (a damaged scale
  // line of 1e-308) would stamp every copy onto one point.
  constexpr double kNoSize = 1e-8;
  const bool had_size = as_stored.width > kNoSize || as_stored.height > kNoSize;
  if (had_size && !(w > kNoSize) && !(h > kNoSize)) return rt::kFigureVanishes;
  pattern.width = w;
  pattern.height = h;
  return {};
}

// ---- lay out ----

struct RowCount {
  double copies = 0;      // a double: a count asked for may lie beyond any integer
  bool too_many = false;  // some segment or path would hold more than can be counted
  bool any_fits = false;  // some path takes a copy, or would take too many
  bool finite = true;     // every length along the course is a number
};

// The copies of the row, counted from the layouts of its segments and paths
// without stepping through them.
RowCount CountRow(const RowCourse& course, const ExchangeData& input, const Pattern& pattern) {
  RowCount count;
  if (course.mode == kRunModePath) {
    for (const RowPath& path : course.paths) {
      const PathRowLayout layout = ComputePathRowLayout(pattern, path);
      count.finite = count.finite && std::isfinite(layout.length);
      if (layout.too_many || layout.count > 0) count.any_fits = true;
      count.too_many = count.too_many || layout.too_many;
      if (!layout.too_many) count.copies += layout.count;
    }
    if (count.too_many) count.copies = std::max(count.copies, double{kMaxCopiesCounted});
    return count;
  }
  ForEachRunSegment(input, course.mode, course.point_count, [&](int, RowPoint a, RowPoint b) {
    const RowLayout layout = ComputeRowLayout(pattern, a, b);
    count.finite = count.finite && std::isfinite(layout.length);
    count.too_many = count.too_many || layout.too_many;
    count.copies += CopiesOf(layout);
  });
  if (count.too_many) count.copies = std::max(count.copies, double{kMaxCopiesCounted});
  count.any_fits = true;  // a segment that takes no copy is still drawn as one gap
  return count;
}

// The copies a pattern of copies by count asks for, when that alone passes
// every bound: shown as asked (1e300), not as the most that can be counted.
double CopiesAskedFor(const RowCount& count, const Pattern& pattern) {
  if (count.too_many && pattern.layout == kLayoutCount) {
    return std::max(count.copies, CopiesByCount(pattern));
  }
  return count.copies;
}

// Whether the copies alone are more than an answer may hold, before any is
// written: every copy costs its figure's lines, written or not, and a copy
// that writes nothing is no copy Jw_cad shows.
bool TooManyCopies(const RowCount& count, const StampRun& stamp, const RowBounds& bounds) {
  const double visits = count.copies * static_cast<double>(stamp.figure.lines.size());
  return count.too_many || count.copies > static_cast<double>(bounds.max_lines) ||
         visits > static_cast<double>(stamp.max_lines_visited);
}

// ---- draw ----

void BeginRowDrawing(ExchangeWriter& out, const ExchangeData& input, const RunState& run) {
  if (input.paper_size) AppendLine(out, "bz");
  EmitWritingAttributes(out, run.writing);
}

void DrawRow(ExchangeWriter& out, const ExchangeData& input, const RowCourse& course,
             StampRun& stamp, const Pattern& pattern, const WritingAttributes& writing) {
  if (course.mode == kRunModePath) {
    for (const RowPath& path : course.paths) {
      if (!WriterTakesLines(out)) return;
      PlacePathRow(out, stamp, pattern, writing, path);
    }
    return;
  }
  const int n = course.point_count;
  ForEachRunSegment(input, course.mode, n, [&](int j, RowPoint, RowPoint) {
    if (WriterTakesLines(out)) PlaceRow(out, input, stamp, pattern, writing, j, n);
  });
}

// ---- size ----

// Why a row that passed the writer's bounds is too large: its copies, when
// the copies alone at what they wrote so far would pass them; else its row
// lines (a few copies along many paths whose lines run the full length).
std::string TooLargeText(const StampRun& stamp, double copies, const RowBounds& bounds) {
  if (stamp.copies_stamped > 0) {
    const double share = copies / static_cast<double>(stamp.copies_stamped);
    if (static_cast<double>(stamp.copy_lines) * share > static_cast<double>(bounds.max_lines) ||
        static_cast<double>(stamp.copy_bytes) * share > static_cast<double>(bounds.max_bytes)) {
      return RowTooLargeText(copies);
    }
  }
  return std::string(rt::kTooManyLines);
}

}  // namespace

bool DrawRun(int mode, const ExchangeData& input, PatternSettings& settings, RunState& run,
             const ToolPaths& paths, const ConfirmLargeRow& confirm_large,
             const RowBounds& bounds) {
  // The settings and the figure are read under one lock: no registration
  // replaces the figure between them.
  FileLock lock = LockToolFiles(paths, LockMode::kShared);
  if (lock.busy()) return Refuse(paths, rt::kFilesInUse);

  // Check. The settings file missing or unreadable is an error: the default
  // pattern is no figure's.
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
  Pattern pattern = CurrentPatternOrDefault(settings);
  if (const std::string_view reason = FigureFileReason(pattern, paths); !reason.empty()) {
    return Refuse(paths, reason);
  }

  // Load and measure. A figure file that is there but cannot be read (a
  // file another program holds locked, one beyond the size bound) is
  // refused like a missing one: a row of lines without a single copy would
  // look like success.
  StampRun stamp;
  stamp.attributes = {run.draw_flags, run.writing};
  if (pattern.figure_kind == kFigureSelected || pattern.figure_kind == kFigureJws) {
    const bool selected = pattern.figure_kind == kFigureSelected;
    std::string bytes;
    if (!ReadWholeFile(selected ? paths.selected_figure : paths.jws_figure, bytes)) {
      return Refuse(paths, rt::kFigureNotRead);
    }
    stamp.figure = ParseFigureList(bytes);
    const FigureBox as_stored{ExtentWidth(stamp.figure), ExtentHeight(stamp.figure)};
    // A converted figure holds paper millimetres of its own layer groups.
    if (!selected) {
      ScaleLoadedFigure(stamp.figure, MakeFigureScaling(stamp.figure.scales, OutputScale(input)));
    }
    if (const std::string_view reason = TakeFigureSize(stamp.figure, as_stored, pattern);
        !reason.empty()) {
      return Refuse(paths, reason);
    }
  }
  lock = FileLock();  // what the row needs is in memory
  if (!RowHasPitch(pattern)) return Refuse(paths, rt::kRowHasNoPitch);

  // Lay out.
  const RowCount count = CountRow(course, input, pattern);
  if (!count.finite) return Refuse(paths, rt::kNotANumber);
  if (!count.any_fits) return Refuse(paths, rt::kPathTooShort);
  if (TooManyCopies(count, stamp, bounds)) {
    return Refuse(paths, RowTooLargeText(CopiesAskedFor(count, pattern)));
  }

  // Write. The output goes to a temporary file block by block as the row is
  // drawn, bounded in lines and bytes, and replaces JWC_TEMP.TXT only when
  // the run completed (and a large row was wanted); until then, and after
  // any failure, Jw_cad's own file stays as it was.
  StreamedFile output;
  if (!output.Open(paths.exchange_file)) return Refuse(paths, rt::kDrawingNotWritten);
  ExchangeWriter out(input.initial);
  out.max_lines = bounds.max_lines;
  out.max_bytes = bounds.max_bytes;
  StreamWriterTo(out, output);
  BeginRowDrawing(out, input, run);
  DrawRow(out, input, course, stamp, pattern, run.writing);
  if (run.repeat) AppendLine(out, "hr");

  if (out.fault == WriterFault::kNotANumber) {
    output.Abandon();
    return Refuse(paths, rt::kNotANumber);
  }
  if (out.fault == WriterFault::kTooLarge || stamp.work_exceeded) {
    output.Abandon();
    return Refuse(paths, TooLargeText(stamp, count.copies, bounds));
  }

  // Size. The row is asked about as it was written, line for line and byte
  // for byte: no estimate can fall short of it.
  RowSize size;
  size.copies = static_cast<std::int64_t>(count.copies);
  size.lines = std::max<std::uint64_t>(out.buffer.line_count, 1);  // "hq" alone when empty
  size.bytes = out.buffer.line_count == 0 ? 4 : WrittenBytes(out.buffer);
  if (size.lines > bounds.ask_lines && !(confirm_large && confirm_large(size))) {
    output.Abandon();
    return Refuse(paths, rt::kRowDeclined);
  }

  // Commit.
  if (FinishStreamedExchangeFile(out)) return true;
  // The drawing did not fit (a full disk); the short answer may still do.
  return Refuse(paths, rt::kDrawingNotWritten);
}
