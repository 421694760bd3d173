#include "rowtool/run/drawing_run.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/file_io.h"
#include "common/file_lock.h"
#include "exchange/exchange_writer.h"
#include "rowtool/figure/figure_scale.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/plan/row_figures.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"

namespace {

namespace rt = reply_texts;

bool Refuse(const ToolPaths& paths, std::string_view reason) {
  WriteReply(paths.exchange_file, ReplyKind::kError, reason);
  return false;
}

CourseSource CourseOfRunMode(int mode) {
  if (mode == kRunModePath) return CourseSource::kSelectedPaths;
  if (mode == kRunModePolyline) return CourseSource::kPickedPoints;
  return CourseSource::kTwoPoints;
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

// The pattern's figure as the row stamps it: the selection as registered,
// a converted figure scaled to its true size in the run's units. Nothing
// when its file cannot be read (a file another program holds locked, one
// beyond the size bound).
std::optional<LoadedFigure> LoadRowFigure(int figure_kind, const ToolPaths& paths,
                                          const ExchangeData& input, RowFigure& row_figure) {
  std::optional<LoadedFigure> figure =
      LoadFigureFile(figure_kind, paths.selected_figure, paths.jws_figure);
  if (!figure) return std::nullopt;
  row_figure.unscaled_width = ExtentWidth(*figure);
  row_figure.unscaled_height = ExtentHeight(*figure);
  // A converted figure holds paper millimetres of its own layer groups.
  if (figure_kind == kFigureJws) {
    ScaleLoadedFigure(*figure, MakeFigureScaling(figure->scales, OutputScale(input)));
  }
  return figure;
}

// Why the posts or the sequence cannot be drawn before anything is loaded:
// a pattern outside 1..12, one of neither figure kind, or its file missing.
std::string OtherFiguresReason(const std::array<Pattern, kPatternCount>& patterns,
                               const Pattern& pattern, const ToolPaths& paths) {
  const OtherFigureKinds kinds = OtherFigureKindsOf(patterns, pattern);
  if (kinds.refusal != RowRefusal::kNone) return RowRefusalText(kinds.refusal, 0);
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const std::filesystem::path& file =
        kind == kFigureJws ? paths.jws_figure : paths.selected_figure;
    if (kinds.needed[static_cast<std::size_t>(kind)] && NothingAt(file)) {
      return RowRefusalText(MissingFigureRefusal(patterns, pattern, kind), 0);
    }
  }
  return {};
}

// The figures of the posts and the sequence by kind, each file loaded once:
// the row's own figure where it is of the same kind.
struct OtherFigures {
  std::array<RowFigure, 2> by_kind{};
  std::array<std::optional<LoadedFigure>, 2> files;
  std::string refusal;  // why a file could not be read
};

bool LoadOtherFigures(const std::array<Pattern, kPatternCount>& patterns, const Pattern& pattern,
                      const ToolPaths& paths, const ExchangeData& input,
                      const RowFigure& row_figure, OtherFigures& others) {
  const OtherFigureKinds kinds = OtherFigureKindsOf(patterns, pattern);
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    if (!kinds.needed[k]) continue;
    if (kind == pattern.figure_kind) {
      others.by_kind[k] = row_figure;
      continue;
    }
    others.files[k] = LoadRowFigure(kind, paths, input, others.by_kind[k]);
    if (!others.files[k]) {
      others.refusal = RowRefusalText(MissingFigureRefusal(patterns, pattern, kind), 0);
      return false;
    }
    others.by_kind[k].loaded = &*others.files[k];
  }
  return true;
}

}  // namespace

bool DrawRun(int mode, const ExchangeData& input, PatternSettings& settings, RunState& run,
             const ToolPaths& paths, const ConfirmLargeRow& confirm_large,
             const RowBounds& bounds) {
  // Lock: the settings and the figure are read under one lock, so that no
  // registration replaces the figure between them.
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
  if (const RowRefusal refusal = TakeCourse(CourseOfRunMode(mode), input, course);
      refusal != RowRefusal::kNone) {
    return Refuse(paths, RowRefusalText(refusal, 0));
  }
  run.point_count = course.point_count;
  const Pattern pattern = CurrentPatternOrDefault(settings);
  if (const std::string_view reason = FigureFileReason(pattern, paths); !reason.empty()) {
    return Refuse(paths, reason);
  }
  if (const std::string reason = OtherFiguresReason(settings.patterns, pattern, paths);
      !reason.empty()) {
    return Refuse(paths, reason);
  }

  // Load. A figure file that is there but cannot be read is refused like a
  // missing one: a row of lines without a single copy would look like
  // success.
  StampRun stamp;
  stamp.attributes = {run.draw_flags, run.writing};
  stamp.max_lines_visited = bounds.max_figure_lines_visited;
  RowFigure row_figure;
  if (pattern.figure_kind == kFigureSelected || pattern.figure_kind == kFigureJws) {
    std::optional<LoadedFigure> figure =
        LoadRowFigure(pattern.figure_kind, paths, input, row_figure);
    if (!figure) return Refuse(paths, rt::kFigureNotRead);
    stamp.figure = std::move(*figure);
    row_figure.loaded = &stamp.figure;
  }
  OtherFigures others;
  if (!LoadOtherFigures(settings.patterns, pattern, paths, input, row_figure, others)) {
    return Refuse(paths, others.refusal);
  }
  for (std::size_t k = 0; k < 2; ++k) stamp.figures_by_kind[k] = others.by_kind[k].loaded;
  lock = FileLock();  // what the row needs is in memory

  // Plan.
  const PlanOutcome planned =
      PlanRow(std::move(course), input.paper_size, pattern, row_figure, bounds,
              OtherFiguresOf(settings.patterns, pattern, others.by_kind));
  const RowPlan& plan = planned.plan;
  if (planned.refusal != RowRefusal::kNone) {
    return Refuse(paths, RowRefusalText(planned.refusal, plan.copies));
  }

  // Write. The output goes to a temporary file block by block as the row is
  // drawn, and replaces JWC_TEMP.TXT only when the run completed (and a
  // large row was wanted); until then, and after any failure, Jw_cad's own
  // file stays as it was.
  StreamedFile output;
  if (!output.Open(paths.exchange_file)) return Refuse(paths, rt::kDrawingNotWritten);
  ExchangeWriter out(input.initial);
  out.max_lines = bounds.max_lines;
  out.max_bytes = bounds.max_bytes;
  StreamWriterTo(out, output);
  WriteRowPlan(out, plan, stamp, run.writing);
  if (run.repeat) AppendLine(out, "hr");
  if (out.fault == WriterFault::kNotANumber) {
    output.Abandon();
    return Refuse(paths, rt::kNotANumber);
  }
  if (out.fault == WriterFault::kTooLarge || stamp.work_exceeded) {
    output.Abandon();
    return Refuse(paths, RowRefusalText(TooLargeRefusal(plan, stamp, bounds), plan.copies));
  }

  // Ask. The row is asked about as it was written, line for line and byte
  // for byte: no estimate can fall short of it.
  RowSize size;
  size.copies = static_cast<std::int64_t>(plan.copies);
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
