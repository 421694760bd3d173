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

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "common/file_lock.h"
#include "exchange/exchange_writer.h"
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

// The steps of DrawRun, for a run that shows the row before it draws it
// (the preview window): the same steps in the same order give the same
// bytes.

// Lock (shared, left held in lock for the figure's loading), settings,
// writing attributes and course. Empty on success, else why the run cannot
// go on (the text of its "he" answer).
std::string StartDrawing(int mode, const ExchangeData& input, PatternSettings& settings,
                         RunState& run, const ToolPaths& paths, FileLock& lock, RowCourse& course);

// The figure a pattern stamps, loaded as the row stamps it: the selection as
// registered, a converted figure scaled to its true size in the run's units.
struct PatternFigure {
  int kind = kFigureSelected;
  bool loaded = false;  // false for a pattern of neither figure kind: lines only
  LoadedFigure figure;
  // The extent before any scale was applied (RowFigure).
  double unscaled_width = 0.0;
  double unscaled_height = 0.0;
};

// Loads the pattern's figure into out. Empty on success (also for a pattern
// of neither figure kind, which draws its lines without one), else why it
// cannot be used: its file missing or unreadable.
std::string_view LoadPatternFigure(const Pattern& pattern, const ToolPaths& paths,
                                   const ExchangeData& input, PatternFigure& out);

// The figure as PlanRow takes it; valid while figure lives.
RowFigure RowFigureOf(const PatternFigure& figure);

// The figures of the files the current pattern's posts and sequence take
// besides its own, by kind (kFigureSelected, kFigureJws); not loaded where
// none is taken or the kind is the pattern's own.
struct OtherPatternFigures {
  std::array<PatternFigure, 2> by_kind;
};

// Loads them into out. Empty on success, else why the posts or the
// sequence cannot be drawn (a pattern outside 1..12 or of neither kind, a
// file missing or unreadable), naming the option.
std::string LoadOtherPatternFigures(const std::array<Pattern, kPatternCount>& patterns,
                                    const Pattern& pattern, const ToolPaths& paths,
                                    const ExchangeData& input, OtherPatternFigures& out);

// A run's figures by kind; null or not loaded where it has none.
using FiguresByKind = std::array<const PatternFigure*, 2>;

// The pattern's own figure for its kind, the others' for the other kind.
FiguresByKind FiguresOfRun(const PatternFigure& figure, const OtherPatternFigures& others);

// The plan of the run's row: PlanRow with the posts' and the sequence's
// figures from by_kind and with what the run's input says beyond its course
// (paper size, the current text size of the copies' numbers).
PlanOutcome PlanRunRow(RowCourse course, const ExchangeData& input,
                       const std::array<Pattern, kPatternCount>& patterns, const Pattern& pattern,
                       const PatternFigure& figure, const FiguresByKind& by_kind,
                       const RowBounds& bounds);

// The stamping of a run with the figure.
StampRun StampRunOf(PatternFigure figure, const RunState& run, const RowBounds& bounds);

// Points the stamping at the figures the posts and the sequence take: its
// own figure for own_kind, the others from by_kind (which must outlive it).
void StampOtherFigures(StampRun& stamp, int own_kind, const FiguresByKind& by_kind);

// The answer of a planned row: the plan, then "hr" when asked for.
void WriteRowAnswer(ExchangeWriter& out, const RowPlan& plan, StampRun& stamp, const RunState& run);

// The size of what out holds of the answer, as the large-row question
// counts it.
RowSize WrittenRowSize(const RowPlan& plan, const ExchangeWriter& out);

// Write, ask, commit: the planned row over paths.exchange_file, or an "he"
// answer that says why not. True when the row was drawn.
bool DrawPlannedRow(const RowPlan& plan, StampRun& stamp, const ExchangeData& input,
                    const RunState& run, const ToolPaths& paths,
                    const ConfirmLargeRow& confirm_large, const RowBounds& bounds);
