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
#include "rowtool/plan/row_numbers.h"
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

}  // namespace

std::string StartDrawing(int mode, const ExchangeData& input, PatternSettings& settings,
                         RunState& run, const ToolPaths& paths, FileLock& lock, RowCourse& course) {
  // Lock: the settings and the figure are read under one lock, so that no
  // registration replaces the figure between them.
  lock = LockToolFiles(paths, LockMode::kShared);
  if (lock.busy()) return std::string(rt::kFilesInUse);

  // Check. The settings file missing or unreadable is an error: the default
  // pattern is no figure's.
  const bool have_settings = FileExists(paths.settings_file);
  if (!LoadSettings(paths.settings_file, settings)) return std::string(rt::kSettingsNotRead);
  if (!have_settings) return std::string(rt::kNoSettings);
  run.writing = {input.initial.layer_group, input.initial.layer, input.initial.colour,
                 input.initial.line_type, input.initial.line_width};
  run.draw_flags = settings.check_boxes;

  if (const RowRefusal refusal = TakeCourse(CourseOfRunMode(mode), input, course);
      refusal != RowRefusal::kNone) {
    return RowRefusalText(refusal, 0);
  }
  run.point_count = course.point_count;
  return {};
}

std::string_view LoadPatternFigure(const Pattern& pattern, const ToolPaths& paths,
                                   const ExchangeData& input, PatternFigure& out) {
  out = {};
  out.kind = pattern.figure_kind;
  if (pattern.figure_kind != kFigureSelected && pattern.figure_kind != kFigureJws) return {};
  // Nothing at the file's name; a folder there is a file that cannot be read.
  if (pattern.figure_kind == kFigureSelected && NothingAt(paths.selected_figure)) {
    return rt::kNoSelectedFigure;
  }
  if (pattern.figure_kind == kFigureJws && NothingAt(paths.jws_figure)) return rt::kNoJwsFigure;
  // A figure file that is there but cannot be read is refused like a
  // missing one: a row of lines without a single copy would look like
  // success.
  std::optional<LoadedFigure> figure =
      LoadFigureFile(pattern.figure_kind, paths.selected_figure, paths.jws_figure);
  if (!figure) return rt::kFigureNotRead;
  out.unscaled_width = ExtentWidth(*figure);
  out.unscaled_height = ExtentHeight(*figure);
  // A converted figure holds paper millimetres of its own layer groups.
  if (pattern.figure_kind == kFigureJws) {
    ScaleLoadedFigure(*figure, MakeFigureScaling(figure->scales, OutputScale(input)));
  }
  out.figure = std::move(*figure);
  out.loaded = true;
  return {};
}

RowFigure RowFigureOf(const PatternFigure& figure) {
  return {figure.loaded ? &figure.figure : nullptr, figure.unscaled_width, figure.unscaled_height};
}

std::string LoadOtherPatternFigures(const std::array<Pattern, kPatternCount>& patterns,
                                    const Pattern& pattern, const ToolPaths& paths,
                                    const ExchangeData& input, OtherPatternFigures& out) {
  out = {};
  const OtherFigureKinds kinds = OtherFigureKindsOf(patterns, pattern);
  if (kinds.refusal != RowRefusal::kNone) return RowRefusalText(kinds.refusal, 0);
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    if (!kinds.needed[k] || kind == pattern.figure_kind) continue;
    Pattern of_kind;
    of_kind.figure_kind = kind;
    if (!LoadPatternFigure(of_kind, paths, input, out.by_kind[k]).empty()) {
      return RowRefusalText(MissingFigureRefusal(patterns, pattern, kind), 0);
    }
  }
  return {};
}

FiguresByKind FiguresOfRun(const PatternFigure& figure, const OtherPatternFigures& others) {
  FiguresByKind by_kind{};
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    by_kind[k] = kind == figure.kind ? &figure : &others.by_kind[k];
  }
  return by_kind;
}

PlanOutcome PlanRunRow(RowCourse course, const ExchangeData& input,
                       const std::array<Pattern, kPatternCount>& patterns, const Pattern& pattern,
                       const PatternFigure& figure, const FiguresByKind& by_kind,
                       const RowBounds& bounds) {
  std::array<RowFigure, 2> rows_by_kind{};
  for (std::size_t k = 0; k < 2; ++k) {
    if (by_kind[k] != nullptr) rows_by_kind[k] = RowFigureOf(*by_kind[k]);
  }
  PlanOutcome planned = PlanRow(std::move(course), input.paper_size, pattern, RowFigureOf(figure),
                                bounds, OtherFiguresOf(patterns, pattern, rows_by_kind));
  planned.plan.number_size = NumberTextSizeOf(pattern, input);
  return planned;
}

StampRun StampRunOf(PatternFigure figure, const RunState& run, const RowBounds& bounds) {
  StampRun stamp;
  stamp.attributes = {run.draw_flags, run.writing};
  stamp.max_lines_visited = bounds.max_figure_lines_visited;
  if (figure.loaded) stamp.figure = std::move(figure.figure);
  return stamp;
}

void StampOtherFigures(StampRun& stamp, int own_kind, const FiguresByKind& by_kind) {
  for (const int kind : {kFigureSelected, kFigureJws}) {
    const auto k = static_cast<std::size_t>(kind);
    if (kind == own_kind) {
      stamp.figures_by_kind[k] = &stamp.figure;
    } else {
      const PatternFigure* figure = by_kind[k];
      stamp.figures_by_kind[k] = figure != nullptr && figure->loaded ? &figure->figure : nullptr;
    }
  }
}

void WriteRowAnswer(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp,
                    const RunState& run) {
  WriteRowPlan(out, plan, stamp, run.writing);
  if (run.repeat) AppendLine(out, "hr");
}

RowSize WrittenRowSize(const RowPlan& plan, const ExchangeWriter& out) {
  RowSize size;
  size.copies = static_cast<std::int64_t>(plan.copies);
  size.lines = std::max<std::uint64_t>(out.buffer.line_count, 1);  // "hq" alone when empty
  size.bytes = out.buffer.line_count == 0 ? 4 : WrittenBytes(out.buffer);
  return size;
}

bool DrawPlannedRow(const RowPlan& plan, StampRun& stamp, const ExchangeData& input,
                    const RunState& run, const ToolPaths& paths,
                    const ConfirmLargeRow& confirm_large, const RowBounds& bounds) {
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
  WriteRowAnswer(out, plan, stamp, run);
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
  const RowSize size = WrittenRowSize(plan, out);
  if (size.lines > bounds.ask_lines && !(confirm_large && confirm_large(size))) {
    output.Abandon();
    return Refuse(paths, rt::kRowDeclined);
  }

  // Commit.
  if (FinishStreamedExchangeFile(out)) return true;
  // The drawing did not fit (a full disk); the short answer may still do.
  return Refuse(paths, rt::kDrawingNotWritten);
}

bool DrawRun(int mode, const ExchangeData& input, PatternSettings& settings, RunState& run,
             const ToolPaths& paths, const ConfirmLargeRow& confirm_large,
             const RowBounds& bounds) {
  FileLock lock;
  RowCourse course;
  if (const std::string reason = StartDrawing(mode, input, settings, run, paths, lock, course);
      !reason.empty()) {
    return Refuse(paths, reason);
  }
  // Load: the figures once, under the lock: the pattern's own, then those
  // its posts and sequence take.
  const Pattern pattern = CurrentPatternOrDefault(settings);
  PatternFigure figure;
  if (const std::string_view reason = LoadPatternFigure(pattern, paths, input, figure);
      !reason.empty()) {
    return Refuse(paths, reason);
  }
  OtherPatternFigures others;
  if (const std::string reason =
          LoadOtherPatternFigures(settings.patterns, pattern, paths, input, others);
      !reason.empty()) {
    return Refuse(paths, reason);
  }
  lock = FileLock();  // what the row needs is in memory

  // Plan.
  const FiguresByKind by_kind = FiguresOfRun(figure, others);
  const PlanOutcome planned =
      PlanRunRow(std::move(course), input, settings.patterns, pattern, figure, by_kind, bounds);
  if (planned.refusal != RowRefusal::kNone) {
    return Refuse(paths, RowRefusalText(planned.refusal, planned.plan.copies));
  }
  const int own_kind = figure.kind;
  StampRun stamp = StampRunOf(std::move(figure), run, bounds);
  StampOtherFigures(stamp, own_kind, by_kind);
  return DrawPlannedRow(planned.plan, stamp, input, run, paths, confirm_large, bounds);
}
