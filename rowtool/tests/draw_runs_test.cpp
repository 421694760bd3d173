// Run modes 1 to 4 from a folder of input files (as Jw_cad and earlier
// runs leave them beside the executable) to the exact bytes of every file
// the run writes. Each case folder under tests/data/runs holds the inputs;
// its "expected" folder holds every file as it must be after the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "rowtool/run/drawing_run.h"
#include "rowtool/run/registration.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

namespace fs = std::filesystem;

struct RunCase {
  const char* folder;
  int mode;
};

constexpr RunCase kRunCases[] = {
    // A row with a figure of a line and a text: gap lines, a full-length
    // line, the figure's own attributes between the writing ones.
    {"mode1_row", 1},
    // A corner: even distribution, the JWS figure on the writing layer
    // group, full-length upper lines joined, gap lines at mid-height.
    {"mode2_corner", 2},
    // Registration: polyline lines, a marked circle, a text with a styled
    // font, a block reference left out; sizes stored in the patterns of
    // the selected figure; JWC_TEMP.TXT holds the notice of the size.
    {"mode3_register", 3},
    // Rows along selected paths: a single line (the same bytes as run mode
    // 1 on its two points), a semicircle (reference bottom, gap arcs inside,
    // the full-length line on the path), a circle (even distribution, a
    // full-length circle inside, gap arcs outside) and a rounded rectangle
    // selected in mixed order and directions, travelled clockwise from the
    // corner nearest picked point 1, with joined inner gap lines.
    {"mode4_line", 4},
    {"mode4_semicircle", 4},
    {"mode4_circle", 4},
    {"mode4_rounded_rect", 4},
    // Copies by count along a row picked right to left, upright: the
    // arrows point right; gap lines only between the copies.
    {"mode1_count_upright", 1},
    // A square of three sides with even distribution and unturned copies:
    // every arrow points right, full-length upper lines joined.
    {"mode2_unturned", 2},
    // An elliptic arc, tilted: copies by its length and turned to its
    // tangent, gap lines as short lines beside it, the full-length middle
    // line on it as the elliptic arc itself.
    {"mode4_ellipse", 4},
    // The same arc fifty times flatter than it is long, measured by
    // elliptic integrals: the same bytes from k318 and k318.exe, gap lines
    // round its sharp ends where the offset passes the ellipse's own width.
    {"mode4_flat_ellipse", 4},
    // A whole ellipse with ten copies by count, evenly round it by length,
    // upright (the copies on the top half turned to point right), the
    // full-length lower line on it as the whole ellipse.
    {"mode4_ellipse_count", 4},
    // Picked points run through their corners: one row by length round
    // them, the leftover at the polyline's ends; the same lines selected.
    {"mode2_through", 2},
    {"mode4_lines", 4},
    // Selected lines broken at their corners, full-length lines joined
    // there; a quarter disc broken into its two lines, which join each
    // other, and its arc.
    {"mode4_break_lines", 4},
    {"mode4_break_arcs", 4},
};

TEST(DrawRuns, FolderOfInputsToExactOutputBytes) {
  const fs::path runs = fs::path(K318_SOURCE_DIR) / "rowtool" / "tests" / "data" / "runs";
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.folder);
    const fs::path source = runs / c.folder;
    ScratchFolder folder(c.folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
      if (entry.is_regular_file())
        fs::copy_file(entry.path(), folder.path() / entry.path().filename());
    }
    const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
    ExchangeData data;
    ResetExchange(data);
    ReadExchangeFile(data, paths.exchange_file);
    PatternSettings settings;
    RunState run;
    if (c.mode == 3) {
      EXPECT_TRUE(RegistrationRun(data, settings, paths));
    } else {
      EXPECT_TRUE(DrawRun(c.mode, data, settings, run, paths));
    }

    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(source / "expected")) {
      std::string expected, actual;
      ASSERT_TRUE(ReadWholeFile(entry.path(), expected));
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(ReadWholeFile(folder.path() / name, actual)) << name;
      EXPECT_EQ(actual, expected) << name;
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

// Rows that run along the same lines give the same bytes, each pair sharing
// its pattern, figure and attributes: a selected line and the two picked
// points at its ends; picked points run through their corners and the
// lines between them selected; the lines of a square of three sides broken
// at its corners and its points picked; a fence with posts round a
// rectangle, its lines selected and broken at its corners or its points
// picked.
TEST(DrawRuns, TheSameLinesPickedOrSelectedGiveTheSameBytes) {
  struct Pair {
    const char* picked;
    const char* selected;
  };
  const Pair pairs[] = {
      {"mode1_row", "mode4_line"},
      {"mode2_through", "mode4_lines"},
      {"mode2_unturned", "mode4_break_lines"},
      {"mode2_fence_posts", "mode4_fence_rectangle_break"},
  };
  const fs::path runs = fs::path(K318_SOURCE_DIR) / "rowtool" / "tests" / "data" / "runs";
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(std::string(pair.picked) + " and " + pair.selected);
    std::string picked, selected;
    ASSERT_TRUE(ReadWholeFile(runs / pair.picked / "expected" / "JWC_TEMP.TXT", picked));
    ASSERT_TRUE(ReadWholeFile(runs / pair.selected / "expected" / "JWC_TEMP.TXT", selected));
    EXPECT_EQ(selected, picked);
  }
}

}  // namespace
