#include "rowtool/row_run_start.h"

#include <utility>

#include "common/file_io.h"
#include "rowtool/figure_scale.h"
#include "rowtool/placement.h"
#include "rowtool/run_reply.h"

bool RefuseRun(const ToolPaths& paths, std::string_view reason) {
  WriteReply(paths.exchange_file, ReplyKind::kError, reason);
  return false;
}

std::optional<RowRun> StartRowRun(ExchangeData& data, PatternSettings& settings, RunState& run,
                                  const ToolPaths& paths,
                                  const std::function<std::string_view()>& check_input) {
  namespace rt = reply_texts;
  const auto refuse = [&](std::string_view reason) -> std::optional<RowRun> {
    RefuseRun(paths, reason);
    return std::nullopt;
  };
  // The sizes in the settings and the figure are read under one lock: no
  // registration replaces the figure between them.
  const FileLock lock = LockToolFiles(paths, LockMode::kShared);
  if (lock.busy()) return refuse(rt::kFilesInUse);
  const bool have_settings = FileExists(paths.settings_file);
  if (!LoadSettings(paths.settings_file, settings)) return refuse(rt::kSettingsNotRead);
  if (!have_settings) return refuse(rt::kNoSettings);
  ResetWriter(data);
  run.writing.layer_group = data.initial.layer_group;
  run.writing.layer = data.initial.layer;
  run.writing.colour = data.initial.colour;
  run.writing.line_type = data.initial.line_type;
  run.writing.line_width = data.initial.line_width;

  if (const std::string_view reason = check_input(); !reason.empty()) return refuse(reason);

  RowRun row;
  row.pattern = CurrentPatternOrDefault(settings);
  if (const std::string_view reason = NothingToDrawReason(row.pattern, paths); !reason.empty()) {
    return refuse(reason);
  }
  // The figure file exists (NothingToDrawReason). One that still cannot be
  // read (a folder or pipe of that name, a file another program holds locked
  // or one beyond the size bound) is refused like a missing one: a row of
  // lines without a single copy would look like success. A pattern of lines
  // only has no figure to load.
  if (row.pattern.figure_kind == kFigureSelected || row.pattern.figure_kind == kFigureJws) {
    std::optional<LoadedFigure> figure = LoadFigureOfKind(
        row.pattern.figure_kind, paths.selected_figure, paths.jws_figure, OutputScale(data));
    if (!figure) return refuse(rt::kFigureNotRead);
    row.stamp.figure = std::move(*figure);
  }
  return row;
}

void BeginRowDrawing(ExchangeData& data, const PatternSettings& settings, RunState& run,
                     RowRun& row) {
  if (data.paper_size) AppendLine(data, "bz");
  run.draw_flags = settings.check_boxes;
  EmitWritingAttributes(data, run.writing);
  row.stamp.attributes.flags = run.draw_flags;
  row.stamp.attributes.writing = run.writing;
}
