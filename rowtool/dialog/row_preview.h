// The row a preview run shows before it draws it: planned, written and
// measured by the drawing run's own steps (drawing_run.h), so that what the
// window shows and says is what [作図] gives Jw_cad. Free of any window: it
// gives the figures under the picture and the shapes of the picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/jww_gaibu.h"
#include "forms/forms.h"
#include "rowtool/patterns.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/run_state.h"

// Past this many copies, or this many lines of the answer, the picture shows
// every copy as the outline of its figure's box instead of the figure: a
// row of any size is drawn at once.
inline constexpr double kPreviewFigureCopies = 2000;
inline constexpr std::uint64_t kPreviewFigureLines = 100'000;

// What a user wants to know before the row is drawn.
struct PreviewFacts {
  // Why the row cannot be drawn (the text its answer would give, Shift-JIS);
  // empty when it can.
  std::string refusal;
  double copies = 0.0;  // every copy drawn, the posts included
  double posts = 0.0;   // of them the posts
  int rows = 1;         // the parallel rows
  // The gaps between neighbouring copies (or the centre pitch, when the
  // pattern measures its spacing so), smallest and largest; none with fewer
  // than two copies in every segment or path.
  bool has_gaps = false;
  bool pitch = false;
  double smallest_gap = 0.0;
  double largest_gap = 0.0;
  // What is left free before the first copy and after the last.
  bool has_ends = false;
  double start_leftover = 0.0;
  double end_leftover = 0.0;
  RowSize size;        // the answer's lines and bytes, as written
  bool large = false;  // above the large-row question's threshold
};

struct PreviewRow {
  PlanOutcome planned;
  PreviewFacts facts;
};

// The figures a row's posts and sequence take: the settings' patterns and
// the run's figures by kind. None by default: a row of options naming other
// patterns is then refused for want of their figures.
struct PreviewOtherFigures {
  const std::array<Pattern, kPatternCount>* patterns = nullptr;
  FiguresByKind by_kind{};
};

// The row of pattern along course, planned and written (counted, not held)
// as DrawRun plans and writes it.
PreviewRow PlanPreviewRow(const RowCourse& course, const ExchangeData& input,
                          const Pattern& pattern, const PatternFigure& figure, const RunState& run,
                          const RowBounds& bounds = {}, const PreviewOtherFigures& others = {});

// The figures as lines under the picture (Shift-JIS).
std::vector<std::string> PreviewFactLines(const PreviewFacts& facts);

// Zoom and pan of the picture: zoom 1 fits the whole row into the pane;
// the pan moves the picture by pixels.
struct PreviewZoom {
  double zoom = 1.0;
  int pan_x = 0;
  int pan_y = 0;
};

// Zoom by factor about the pane's point (x, y), which stays where it is.
PreviewZoom ZoomAbout(const PreviewZoom& zoom, double factor, int x, int y, int width, int height);

struct PreviewPicture {
  std::vector<TShape> shapes;
  bool outlines = false;  // the copies are drawn as their outlines
};

// Colours of the picture: the picked points and selected paths red, the row
// lines blue (written in pen colour 6), the outlines of copies black.
inline constexpr TColor kPreviewCourse = 0x0000E6;

// The picture of the row in a pane of width x height pixels: the course
// (picked points or selected paths), every copy as it will be drawn (or its
// outline past kPreviewFigureCopies or kPreviewFigureLines) and the row
// lines, fitted to the pane and then zoomed and panned.
PreviewPicture DrawPreviewPicture(const PreviewRow& row, const RowCourse& course,
                                  const ExchangeData& input, const PatternFigure& figure,
                                  const RunState& run, int width, int height,
                                  const PreviewZoom& zoom, const FiguresByKind& by_kind = {});
