// The picture of the current pattern in the settings dialog (run mode 0) on
// the headless backend: which row it shows and when it is drawn again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "rowtool/dialog/picture_texts.h"
#include "rowtool/tests/rowtool_fixture.h"

namespace fs = std::filesystem;

namespace {

using DialogPicture = ToolFolderTest;
namespace pt = picture_texts;

// The extent runs from -300 to 300 both ways, so the figure measures 600 by 600. The sixteen layer
// group scales are all 1, and the four lines join end to end, with no circle among them for
// Circles to count.
const char kSquare[] =
    "-300,-300,300,300\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,4\r\n"
    "L,0,0,0,2,1,0,0,-300,-300,300,-300\r\nL,0,0,0,2,1,0,0,300,-300,300,300\r\n"
    "L,0,0,0,2,1,0,0,300,300,-300,300\r\nL,0,0,0,2,1,0,0,-300,300,-300,-300\r\n";

// A converter that makes a circle of 600 for whatever JWS file it is given.
void PutCircleConverter(const fs::path& dir) {
  std::ofstream out(dir / "m4k", std::ios::binary);
  // The shell's printf repeats its format for each argument, so the four arguments become four
  // lines ending in CR LF. They go to the second argument, the output path; the JWS file itself is
  // not read, so an empty one will do. The extent equals that of kSquare, so Size600 fits both
  // figures.
  out << "#!/bin/sh\n"
         "printf '%s\\r\\n' -300,-300,300,300 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1 N,1 "
         "E,0,0,0,2,1,0,0,0,0,300,1,0,6.283185307180,0,1 > \"$2\"\n";
  // Closing flushes the script and ends the write access, since a file still open for writing may
  // be refused when it is executed.
  out.close();
  fs::permissions(dir / "m4k", fs::perms::owner_all);
}

// Each comparison adds 0 or 1. Ellipses in a colour other than black are left out of the count.
int Circles(const std::vector<TShape>& shapes) {
  int n = 0;
  for (const TShape& s : shapes) n += s.kind == TShapeKind::kEllipse && s.color == clBlack;
  return n;
}

std::string Size600() {
  return std::string(pt::kWidth) + "600" + std::string(pt::kHeight) + "600";
}

TEST_F(DialogPicture, ShowsTheCheckedRowAndFollowsEveryBoxOfIt) {
  Put("sel.txt", kSquare);
  PatternSettings s;
  s.patterns[0].figure_kind = kFigureSelected;
  s.patterns[1].figure_kind = kFigureJws;  // no jws.txt
  PutSettings(s);
  TForm1& f = Start();
  // Below the old controls, across the window.
  EXPECT_GE(f.PaintBox1.Top(), 354);
  EXPECT_LE(f.PaintBox1.Top() + f.PaintBox1.Height(), f.ClientHeight());
  EXPECT_LE(f.PaintBox1.Left() + f.PaintBox1.Width(), f.ClientWidth());
  const std::vector<TShape> first = f.PaintBox1.Shapes();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back().text, Size600());

  struct Change {
    const char* what;
    std::function<void()> act;
    bool redraws;
  };
  // The changes add up on one form, and each sets a value the row does not hold yet: the reference
  // starts at 1 and goes to 0, the lines and the layout start at 0. A value already set could not
  // show a redraw.
  const std::vector<Change> changes = {
      {"reference", [&] { forms_headless::UserSelect(f.Row(1).ComboBoxB, 0); }, true},
      {"upper line", [&] { forms_headless::UserSelect(f.Row(1).ComboBoxU, 2); }, true},
      {"middle line", [&] { forms_headless::UserSelect(f.Row(1).ComboBoxC, 1); }, true},
      {"lower line", [&] { forms_headless::UserSelect(f.Row(1).ComboBoxD, 1); }, true},
      {"layout", [&] { forms_headless::UserSelect(f.Row(1).ComboBoxA, 1); }, true},
      {"spacing", [&] { forms_headless::UserType(f.Row(1).EditD, "300"); }, true},
      {"another row", [&] { forms_headless::UserSelect(f.Row(3).ComboBoxB, 2); }, false},
      {"another row's spacing", [&] { forms_headless::UserType(f.Row(3).EditD, "5"); }, false},
  };
  std::vector<TShape> before = first;
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.act();
    EXPECT_EQ(f.PaintBox1.Shapes() != before, change.redraws);
    // Comparing with the picture just before, not with the first one, ties a difference to this
    // change alone.
    before = f.PaintBox1.Shapes();
  }

  // Another row chosen: its JWS figure is missing, and the picture says so.
  forms_headless::UserClick(f.Row(2).RadioButton);
  ASSERT_EQ(f.PaintBox1.Shapes().size(), 1u);
  EXPECT_EQ(f.PaintBox1.Shapes()[0].text, std::string(pt::kNoJwsFigure));
}

// The pattern's options, which the rows do not show, draw in its picture
// as in its row: the band moved beside the picked line.
TEST_F(DialogPicture, DrawsThePatternsOptions) {
  Put("sel.txt", kSquare);
  PatternSettings s;
  s.patterns[1].side_offset = 900;
  PutSettings(s);
  TForm1& f = Start();
  const std::vector<TShape> plain = f.PaintBox1.Shapes();
  forms_headless::UserClick(f.Row(2).RadioButton);
  const std::vector<TShape> beside = f.PaintBox1.Shapes();
  ASSERT_FALSE(beside.empty());
  EXPECT_NE(beside, plain);
  forms_headless::UserClick(f.Row(3).RadioButton);
  EXPECT_EQ(f.PaintBox1.Shapes(), plain);
}

TEST_F(DialogPicture, BrowsingAndChangingTheFigureKindDrawTheNewFigure) {
  PutCircleConverter(dir_);
  Put("sel.txt", kSquare);
  Put("new.jws", "");
  PatternSettings s;
  // current_pattern counts rows from 1 while patterns counts from 0, so both lines mean row 2.
  s.current_pattern = 2;
  s.patterns[1].figure_kind = kFigureJws;
  PutSettings(s);
  TForm1& f = Start();
  EXPECT_EQ(f.PaintBox1.Shapes().back().text, std::string(pt::kNoJwsFigure));

  // The answer has to be queued before the click, which opens the file dialog and takes it.
  forms_headless::QueueOpenDialogAnswer(Utf8ToSjis((dir_ / "new.jws").string()));
  forms_headless::UserClick(f.Button3);
  EXPECT_EQ(Circles(f.PaintBox1.Shapes()), 3);
  EXPECT_EQ(f.PaintBox1.Shapes().back().text, Size600());

  forms_headless::UserClick(f.Row(1).RadioButton);
  EXPECT_EQ(Circles(f.PaintBox1.Shapes()), 0);  // the square of sel.txt
  // Row 1 shows the circle without browsing again, because the chosen JWS file serves every row of
  // that kind.
  forms_headless::UserSelect(f.Row(1).ComboBoxZ, kFigureJws);
  EXPECT_EQ(Circles(f.PaintBox1.Shapes()), 3);
}

}  // namespace
