// The drawing runs: a row between picked points (run mode 1), along picked
// points (run mode 2) or along the selected lines and arcs (run mode 4). The
// run is the shell around the row's plan (rowtool/plan/row_plan.h), and owns
// the run's files:
//
//   lock     the tool's files, shared, while the settings and the figure
//            are read;
//   check    the settings, the run's own input (its course: two picked
//            points apart, a selected path) and the current pattern's
//            figure file;
//   load     the pattern's figure, once;
//   plan     the row from the course, the pattern and the figure, or why
//            there is none (PlanRow);
//   write    the plan through one writer streamed to a temporary file,
//            bounded in lines and bytes, with one bound on the stamping's
//            work;
//   ask      a large row, as written, before it is committed;
//   commit   the temporary over JWC_TEMP.TXT by rename, or answer with one
//            "he" line (and when even that cannot be written, Jw_cad's own
//            file stays as it was).
#pragma once

#include <cstdint>
#include <functional>

#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/run/run_state.h"
#include "rowtool/tool_paths.h"

// Asks whether a large row is wanted; true to draw it. Without one (a run
// that cannot ask), the answer is no.
using ConfirmLargeRow = std::function<bool(const RowSize&)>;

// Runs drawing run `mode` (1, 2 or 4) on Jw_cad's input and writes the
// answer over paths.exchange_file. settings are loaded here; run carries the
// "hr" request in and the point count and writing attributes out. True when
// the row was drawn; false when a "he" line answered instead (or nothing
// could be written).
bool DrawRun(int mode, const ExchangeData& input, PatternSettings& settings, RunState& run,
             const ToolPaths& paths, const ConfirmLargeRow& confirm_large = {},
             const RowBounds& bounds = {});
