// The drawing runs: a row between picked points (run mode 1), along picked
// points (run mode 2) or along the selected lines and arcs (run mode 4), all
// through one pipeline that owns the run's files:
//
//   check    the settings, the run's own input (two picked points apart, a
//            selected path) and the current pattern's figure file;
//   load     the pattern's figure, once, and measure it: a copy takes the
//            size of the figure as loaded, never the size the settings
//            stored; a row whose copies have no pitch (RowHasPitch) is
//            refused;
//   lay out  what the row runs along and how many copies it takes, counted
//            from the layouts without stepping through the copies;
//   write    through one writer streamed to a temporary file, bounded in
//            lines and bytes, with one bound on the stamping's work;
//   size     the answer as written, asked about before a large one is
//            committed;
//   commit   the temporary over JWC_TEMP.TXT by rename, or answer with one
//            "he" line (and when even that cannot be written, Jw_cad's own
//            file stays as it was).
//
// Placement, path rows and stamping only draw: they take the writer and the
// loaded figure and never see a path, a file or a refusal.
#pragma once

#include <cstdint>
#include <functional>

#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "rowtool/tool_paths.h"

// Most lines one answer may hold. Jw_cad 7.11 takes about 270 bytes of its
// memory (2 GB at most) for every line it loads: 6.5 million lines loaded,
// 8 million left it stuck under empty message boxes. A row beyond this is
// refused before anything is written.
inline constexpr std::uint64_t kMaxRowLines = 5'000'000;
// Most bytes one answer may hold.
inline constexpr std::uint64_t kMaxRowBytes = std::uint64_t{1} << 30;  // 1 GiB
// A row above this many lines is asked for first: a million lines took
// Jw_cad 47 s to load under emulation, long enough to look like a hang.
inline constexpr std::uint64_t kAskRowLines = 1'000'000;

// The bounds a drawing run keeps (the constants above); tests lower them.
struct RowBounds {
  std::uint64_t ask_lines = kAskRowLines;
  std::uint64_t max_lines = kMaxRowLines;
  std::uint64_t max_bytes = kMaxRowBytes;
};

// What a row writes: its copies, and its lines and bytes as written.
struct RowSize {
  std::int64_t copies = 0;
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
};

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
