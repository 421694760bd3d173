// Stamping: drawing one copy of a figure list file's figure, moved so that
// the centre of its extent lands on a given point and turned by the row
// angle, through the exchange file writer.
//
// A drawing run stamps the same figure hundreds or thousands of times, so the
// run reads and splits the file once, before the row is laid out
// (ParseFigureList of common/figure_list_reader.h), and every copy is drawn
// from memory: stamping never sees a path or a file. Drawing from memory walks the same lines
// in the same order as reading the file again would, so a record cut short ends every copy at the
// same place.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/figure_list_reader.h"
#include "exchange/exchange_writer.h"
#include "rowtool/figure/figure_scale.h"
#include "rowtool/patterns.h"

// Multiplies every coordinate and length of each record by the factor of the
// record's layer group (the header's field 2), see figure_scale.h, and makes
// the extent box the box that holds the stored box at every factor the
// records use (the stored box itself times the factor when they share one),
// its middle the new centre.
void ScaleLoadedFigure(LoadedFigure& figure, const FigureScaling& scaling);

// Who decides the attributes of stamped entities.
struct StampAttributes {
  DrawFlags flags;
  WritingAttributes writing;
};

// Draws one copy of a parsed figure: its extent centre goes to (x, y) and it
// turns counter-clockwise by angle (radians) about that point.
void StampLoadedFigure(ExchangeWriter& out, const LoadedFigure& figure,
                       const StampAttributes& attributes, double x, double y, double angle);

// Most figure lines a drawing run visits before it stops stamping copies.
// Lines that write nothing (a zero-length line, a record left with nothing
// to draw) cost time in every copy without growing the output, so the
// writer's bounds alone do not bound the run's time. Every line that writes
// writes several bytes, so a figure that writes reaches the writer's bounds
// first.
inline constexpr std::uint64_t kMaxRunLinesVisited = std::uint64_t{1} << 27;

// The copies of one drawing run.
struct StampRun {
  StampAttributes attributes;
  // The run's figure, loaded before the row is laid out; the default draws
  // nothing.
  LoadedFigure figure;
  // The figures of the row's other patterns (its posts, a sequence), by
  // figure kind (kFigureSelected, kFigureJws); none: not drawn.
  std::array<const LoadedFigure*, 2> figures_by_kind{};
  // Copies the run is going to stamp. The first copy shows how many bytes a
  // copy writes, and room for all of them is reserved in the line buffer
  // then, so that a long row never copies its output while it grows.
  std::int64_t copies_to_reserve = 0;
  // A copy starts only while the figure lines visited by the copies so far
  // are below max_lines_visited; a copy left out for it sets work_exceeded.
  std::uint64_t lines_visited = 0;
  std::uint64_t max_lines_visited = kMaxRunLinesVisited;
  bool work_exceeded = false;
  // What the copies stamped so far wrote, their attribute lines included:
  // a row that passes its bounds says whether its copies or its row lines
  // were too many.
  std::int64_t copies_stamped = 0;
  std::uint64_t copy_lines = 0;
  std::uint64_t copy_bytes = 0;
};

// One copy of the run's figure at (x, y), turned by angle (radians), while
// the writer takes lines and the run's bound on work allows.
void StampFigure(ExchangeWriter& out, StampRun& run, double x, double y, double angle);
// The same with another figure than the run's own (a row's posts, the
// figures of a sequence), on the run's bounds and counts.
void StampFigureOf(ExchangeWriter& out, StampRun& run, const LoadedFigure& figure, double x,
                   double y, double angle);
