// The picture of a pattern in the settings dialog: a short straight row of
// the pattern's figure, laid out and stamped by the drawing runs' own
// placement into an in-memory writer, and drawn from what the writer wrote,
// so the picture shows what a run would give Jw_cad. Free of any window: it
// gives the shapes that the dialog's paint box draws.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/forms.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/patterns.h"
#include "rowtool/tool_paths.h"

// The figure a pattern stamps, as far as the picture knows it.
struct PictureFigure {
  enum class State {
    kLoaded,      // figure holds it
    kMissing,     // its file is not there
    kUnreadable,  // its file is there but could not be read
    kNone,        // the pattern names no figure kind: lines only
  };
  State state = State::kNone;
  int kind = kFigureSelected;
  LoadedFigure figure;
};

// The figure of the pattern's kind from the tool's folder (the JWS figure at
// its true size for output_scale, as a run scales it).
PictureFigure LoadPictureFigure(int figure_kind, const ToolPaths& paths, double output_scale);

// Copies of the row the picture shows (copies by count: their count).
inline constexpr int kPictureCopies = 3;
// Most copies by count the picture shows: a larger count shows the first
// part of its row, this many copies with a quarter of a copy's width
// between them.
inline constexpr int kMaxPictureCopies = 100;
// Most parallel rows the picture shows: more show the first of them.
inline constexpr int kMaxPictureRows = 4;
// Most figure lines the picture stamps over all copies: a larger figure
// shows the first of its records in each copy, so a redraw stays quick
// whatever the figure's size.
inline constexpr std::size_t kPictureFigureLines = 6000;

struct PatternPicture {
  std::vector<TShape> shapes;
  // Why no row is drawn (Shift-JIS); empty when the row is drawn.
  std::string message;
  int copies = 0;
  // Only a part is shown: the figure was cut to kPictureFigureLines, the
  // row to kMaxPictureCopies, or its parallel rows to kMaxPictureRows.
  bool part_only = false;
};

// Colours of the picture.
inline constexpr TColor kPicturePickedLine = 0x0000E6;  // red: through the picked points
inline constexpr TColor kPictureRowLine = 0xE60000;     // blue (pen 6): the row lines

// The picture of the pattern's row in a pane of width x height pixels: the
// line through the two picked points with their marks, the copies and the
// row lines, scaled to fit, and the figure's size written under it.
//
// With others, the figures of both kinds and the twelve patterns: the
// posts and a sequence are drawn too, each figure the one of its pattern's
// kind, or an outline of the size its pattern keeps when that figure is not
// loaded; posts or a sequence naming no pattern with a figure kind are left
// out.
struct PictureOthers {
  const std::array<Pattern, kPatternCount>* patterns = nullptr;
  const std::array<PictureFigure, 2>* figures_by_kind = nullptr;
};
PatternPicture DrawPatternPicture(const Pattern& pattern, const PictureFigure& figure, int width,
                                  int height, const PictureOthers& others = {});
