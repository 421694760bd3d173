// Taking Jw_cad's figure off the clipboard without waiting on its owner for
// ever.
//
// Jw_cad puts its "Jw_win" data on the clipboard by delayed rendering: the
// data are made only when its window handles the request (WM_RENDERFORMAT),
// and a request for them waits until it does. While Jw_cad runs an external
// transform it waits for the batch without handling messages, so a request
// from inside the batch would wait for ever. The requests therefore run on a
// worker thread that the caller waits for a bounded time only; a request
// still waiting then is left behind (its process ends soon after, which ends
// the request too).
//
// An owner that does not answer now will answer once it handles messages
// again, but only a request that is still waiting then gets the data (a
// late answer to a request whose program has ended is refused by the
// system). AskOwnerToRender is such a request, made by a program of its own
// that outlives the batch: once Jw_cad is idle it renders the data onto the
// clipboard for good, and the next conversion takes them at once.
#pragma once

#include <chrono>
#include <filesystem>
#include <vector>

#include "converter/clipboards.h"

// How long a conversion waits for the owner to give the figure's data.
inline constexpr std::chrono::milliseconds kOwnerAnswerTime{3000};
// How long it then waits for the sizes of the reported formats (which the
// owner may also render late, or never): without them the report is
// shorter, and the figure is converted all the same.
inline constexpr std::chrono::milliseconds kReportSizesTime{500};
// How long a request that outlives the batch waits for the owner. It holds
// the clipboard open meanwhile, so it must not wait for ever either.
inline constexpr std::chrono::milliseconds kLateRenderingTime{15000};

enum class ClipboardTakeOutcome {
  kSaved,        // the figure's block is in the scratch file
  kNoData,       // the clipboard holds no block of the figure's format
  kBusy,         // another program holds the clipboard open
  kOwnerSilent,  // the owner did not give the data in time
};

struct ClipboardTake {
  ClipboardTakeOutcome outcome = ClipboardTakeOutcome::kNoData;
  // The sizes of the reported formats, in their order; empty when they did
  // not come in time or the clipboard could not be opened.
  std::vector<ClipboardDataInfo> sizes;
  // A request still waits on the owner on a thread of this process: the
  // process must end without tearing down what that thread may still touch.
  bool request_left_running = false;
};

// Opens the clipboard, saves the block of `figure_format` into `scratch`
// (SaveClipboardData), then measures each of `report_formats`, all on a
// worker thread; waits at most `owner_time` for the owner to answer the
// figure's request, then for the save to end, then at most `sizes_time` for
// the sizes.
ClipboardTake TakeClipboardFigure(unsigned figure_format,
                                  const std::vector<unsigned>& report_formats,
                                  const std::filesystem::path& scratch,
                                  std::chrono::milliseconds owner_time,
                                  std::chrono::milliseconds sizes_time);

// Asks the clipboard's owner for the block of `format` and waits at most
// `time` for it, opening the clipboard as soon as no other program holds
// it. True when the owner answered (the data are then on the clipboard);
// false leaves the request running on a worker thread.
bool AskOwnerToRender(unsigned format, std::chrono::milliseconds time);
