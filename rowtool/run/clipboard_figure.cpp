#include "rowtool/run/clipboard_figure.h"

#include <cmath>
#include <string>
#include <system_error>

#include "common/converter_command_line.h"
#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/numtext.h"
#include "rowtool/figure/converter_command.h"
#include "rowtool/figure/figure_scale.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/run/run_reply.h"

namespace {

constexpr double kSizeEpsilon = 1e-8;

using reply_texts::kConverterMissing;
using reply_texts::kConverterTimedOut;
using reply_texts::kCopyNotHandedOver;
using reply_texts::kFigureSizeNotFinite;
using reply_texts::kFigureWithoutSize;
using reply_texts::kNoCopiedFigure;
using reply_texts::kTakingUndone;

std::string TakenNotice(FigureSize size) {
  return std::string(reply_texts::kTaken) + RealToShortText(2, size.width) +
         std::string(reply_texts::kHeight) + RealToShortText(2, size.height) +
         std::string(reply_texts::kSizeEnd);
}

}  // namespace

bool ClipboardFigureRun(const ExchangeData& data, PatternSettings& settings, const ToolPaths& paths,
                        const ClipboardConverterRunner& run_converter) {
  const auto answer = [&paths](ReplyKind kind, std::string_view text) {
    WriteReply(paths.exchange_file, kind, text);
  };
  // jws.txt and the sizes in the settings are replaced under one lock, as a
  // registration replaces sel.txt and its sizes: no drawing run reads the
  // new figure with the old sizes.
  const FileLock lock = LockToolFiles(paths, LockMode::kExclusive);
  if (lock.state() != LockState::kHeld) {
    answer(ReplyKind::kError,
           lock.busy() ? reply_texts::kFilesInUse : reply_texts::kFilesNotLockable);
    return false;
  }
  if (!LoadSettings(paths.settings_file, settings)) {
    // Saving now would replace the user's twelve patterns with defaults.
    answer(ReplyKind::kError, reply_texts::kSettingsNotRead);
    return false;
  }
  DeleteFileAt(paths.jws_figure_pending);
  const ClipboardConverterRun run = run_converter(paths.jws_figure_pending);
  if (!run.started) {
    answer(ReplyKind::kError, kConverterMissing);
    return false;
  }
  if (run.timed_out) {
    // Whatever it left may be half a figure.
    DeleteFileAt(paths.jws_figure_pending);
    answer(ReplyKind::kError, kConverterTimedOut);
    return false;
  }
  if (!FileExists(paths.jws_figure_pending)) {
    // m4k wrote nothing. Either Jw_cad, which waits for this batch, could
    // not hand over the data it put on the clipboard by delayed rendering
    // (m4k has left a request that Jw_cad answers once it is idle, so the
    // next K318_CB takes them), or there is no figure of Jw_cad's on the
    // clipboard (or one m4k could not read; it was told not to show why).
    answer(ReplyKind::kError,
           run.exit_code == m4k_command::kExitOwnerSilent ? kCopyNotHandedOver : kNoCopiedFigure);
    return false;
  }
  const FigureSize size = MeasureConvertedFigureFile(paths.jws_figure_pending, OutputScale(data));
  if (!std::isfinite(size.width) || !std::isfinite(size.height)) {
    // Scales that overflow the size (1e308 and the like): no row could use
    // it, and the settings file cannot hold it.
    DeleteFileAt(paths.jws_figure_pending);
    answer(ReplyKind::kError, kFigureSizeNotFinite);
    return false;
  }
  if (size.width <= kSizeEpsilon && size.height <= kSizeEpsilon) {
    DeleteFileAt(paths.jws_figure_pending);
    answer(ReplyKind::kError, kFigureWithoutSize);
    return false;
  }

  // jws.txt first, then the settings, as the dialog's OK; a settings file
  // that cannot be saved puts the old figure back, so the two never
  // disagree.
  std::string previous_figure;
  const bool had_figure = ReadWholeFile(paths.jws_figure, previous_figure);
  if (!CommitPendingJwsFigure(paths)) {
    DeleteFileAt(paths.jws_figure_pending);
    answer(ReplyKind::kError, reply_texts::kJwsFigureNotReplaced);
    return false;
  }
  settings.jws_file = std::string(kClipboardSource);
  for (Pattern& pattern : settings.patterns) {
    if (pattern.figure_kind != kFigureJws) continue;
    pattern.width = size.width;
    pattern.height = size.height;
  }
  if (!SaveSettings(paths.settings_file, settings)) {
    if (had_figure) {
      WriteWholeFile(paths.jws_figure, previous_figure, OnWriteFailure::kKeepOld);
    } else {
      DeleteFileAt(paths.jws_figure);
    }
    answer(ReplyKind::kError, kTakingUndone);
    return false;
  }
  answer(ReplyKind::kNotice, TakenNotice(size));
  return true;
}

void CopyJwsFigureToPending(const ToolPaths& paths) {
  DeleteFileAt(paths.jws_figure_pending);
  if (!FileExists(paths.jws_figure)) return;
  std::error_code ec;
  std::filesystem::copy_file(paths.jws_figure, paths.jws_figure_pending, ec);
  if (ec) DeleteFileAt(paths.jws_figure_pending);  // no half copy passes for a figure
}
