// The picture of a pattern in the settings dialog: the row the placement
// writes for it, scaled into the pane.
#include "rowtool/dialog/pattern_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "rowtool/dialog/picture_texts.h"
#include "rowtool/layout/placement.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

namespace pt = picture_texts;

// Draws pattern pictures from small figures written out as text and checks the shapes that come
// back, without a window or a stored image. A test fills a Pattern, parses or loads a figure,
// passes both to DrawPatternPicture with the pane's size, and reads the result through helpers
// that pick shapes by kind, colour and place in the drawing order. That order matters: the picked
// line comes first, the caption last, and a copy's lines follow one another. Coordinates are whole
// pixels with y growing downwards, so most positions are compared to within one pixel.
constexpr int kPaneWidth = 400;
constexpr int kPaneHeight = 200;
// The square and circle figures use a pen that is drawn in this colour, and the picked line and
// the row lines have colours of their own. The helpers tell copies from the rest by it, so a test
// figure in another pen would not be found by them.
constexpr TColor kFigureBlack = 0x000000;

// A 600 x 600 square and a circle of the same size, in pen colour 2.
const std::string kSquare =
    CrLf({"-300,-300,300,300", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,4",
          "L,0,0,0,2,1,0,0,-300,-300,300,-300", "L,0,0,0,2,1,0,0,300,-300,300,300",
          "L,0,0,0,2,1,0,0,300,300,-300,300", "L,0,0,0,2,1,0,0,-300,300,-300,-300"});
const std::string kCircle = CrLf({"-300,-300,300,300", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1",
                                  "E,0,0,0,2,1,0,0,0,0,300,1,0,6.283185307180,0,1"});

// Builds the figure in memory as if it had been read from disk. The state has to be set along with
// the figure, because the drawing treats a figure in another state as not there.
PictureFigure Loaded(const std::string& figure_list) {
  PictureFigure figure;
  figure.state = PictureFigure::State::kLoaded;
  figure.figure = ParseFigureList(figure_list);
  return figure;
}

// The 100 is the pattern's spacing. The layouts that go by count read the same field as the number
// of copies, so a test that uses one of them sets the field anew or calls MakePattern itself.
Pattern SquarePattern(int layout, int reference) {
  return MakePattern(600, 600, layout, 100, reference);
}

// One horizontal stretch in pane pixels. RowLineSegments puts the smaller x in x1 whichever way
// the line was drawn.
struct Segment {
  int x1, x2, y;
};

// The row lines: horizontal lines in the row colour, left to right.
std::vector<Segment> RowLineSegments(const PatternPicture& picture) {
  std::vector<Segment> out;
  for (const TShape& s : picture.shapes) {
    // The picked line is left out by its colour. Shapes with other than two points are skipped
    // because the code below reads exactly points 0 and 1.
    if (s.kind != TShapeKind::kLines || s.color != kPictureRowLine || s.points.size() != 2)
      continue;
    EXPECT_EQ(s.points[0].y, s.points[1].y);
    out.push_back({std::min(s.points[0].x, s.points[1].x), std::max(s.points[0].x, s.points[1].x),
                   s.points[0].y});
  }
  // Sorting by height and then from the left lets tests index the result: with three full lines,
  // entries 0, 1 and 2 are the upper, middle and lower line, and with one line broken into pieces
  // the entries run from left to right.
  std::sort(out.begin(), out.end(), [](const Segment& a, const Segment& b) {
    return a.y != b.y ? a.y < b.y : a.x1 < b.x1;
  });
  return out;
}

// The line through the picked points: drawn first.
Segment PickedLine(const PatternPicture& picture) {
  // The at() calls throw on a picture without shapes or on a shape with too few points, so the
  // test fails instead of reading past the end. The ends are taken as drawn, not sorted, so the
  // tests also rely on the line running from left to right.
  const TShape& s = picture.shapes.at(0);
  EXPECT_EQ(s.color, kPicturePickedLine);
  return {s.points.at(0).x, s.points.at(1).x, s.points.at(0).y};
}

// The copies of the square: the box of each copy's four black lines.
struct Box {
  int left, top, right, bottom;
};
std::vector<Box> SquareCopies(const PatternPicture& picture) {
  std::vector<Box> boxes;
  int n = 0;
  for (const TShape& s : picture.shapes) {
    if (s.kind != TShapeKind::kLines || s.color != kFigureBlack) continue;
    // Every fourth line opens a box turned inside out, with left and top at 1048576 and right and
    // bottom at minus that. These lie far outside the pane, so the first point replaces all four
    // sides and later points can only widen the box.
    if (n++ % 4 == 0) boxes.push_back({1 << 20, 1 << 20, -(1 << 20), -(1 << 20)});
    for (const TPoint& p : s.points) {
      Box& b = boxes.back();
      b = {std::min(b.left, p.x), std::min(b.top, p.y), std::max(b.right, p.x),
           std::max(b.bottom, p.y)};
    }
  }
  return boxes;
}

// Relies on the caption being the last shape drawn. The picture must hold at least one shape,
// since back() on an empty vector is undefined.
std::string Caption(const PatternPicture& picture) {
  return picture.shapes.back().text;
}

// All three row lines are drawn at full length to mark the top, middle and bottom of the row. The
// reference then serves as an index into their heights: 0 must match the upper line, 1 the middle
// one and 2 the lower one.
TEST(PatternPicture, ReferencePutsTheTopMiddleOrBottomOfTheRowOnThePickedLine) {
  for (const int reference : {0, 1, 2}) {
    SCOPED_TRACE(reference);
    Pattern pattern = SquarePattern(0, reference);
    pattern.upper_line = pattern.middle_line = pattern.lower_line = kLineFullLength;
    const PatternPicture picture = DrawPatternPicture(pattern, Loaded(kSquare), 400, 200);
    // A picture with a message holds no row to measure, so the test stops here before the helpers
    // look for lines and copies.
    ASSERT_TRUE(picture.message.empty());
    const std::vector<Segment> lines = RowLineSegments(picture);
    ASSERT_EQ(lines.size(), 3u);
    const int picked_y = PickedLine(picture).y;
    const int row_height = lines[2].y - lines[0].y;
    const int expected[] = {lines[0].y, lines[1].y, lines[2].y};  // 上, 中, 下
    EXPECT_NEAR(picked_y, expected[reference], 1);
    // The copies fill the slot between the upper and the lower line.
    for (const Box& copy : SquareCopies(picture)) {
      EXPECT_NEAR(copy.top, lines[0].y, 1);
      EXPECT_NEAR(copy.bottom, lines[2].y, 1);
      // The figure is as wide as it is high, so a width equal to the row's height shows that both
      // directions have the same scale.
      EXPECT_NEAR(copy.right - copy.left, row_height, 1);
    }
  }
}

// Runs all nine pairs of line and value. The two lines not under test keep what MakePattern gave
// them, which draws nothing, so every segment found belongs to the line being set.
TEST(PatternPicture, EachLineIsDrawnInTheGapsOverTheFullLengthOrNotAtAll) {
  for (const int which : {0, 1, 2}) {  // upper, middle, lower
    for (const int value : {0, kLineInGaps, kLineFullLength}) {
      SCOPED_TRACE(testing::Message() << "line " << which << " value " << value);
      // The conditional yields the field itself, not a copy of it, so the assignment changes the
      // chosen line of the pattern.
      Pattern pattern = SquarePattern(0, 2);
      (which == 0   ? pattern.upper_line
       : which == 1 ? pattern.middle_line
                    : pattern.lower_line) = value;
      const PatternPicture picture = DrawPatternPicture(pattern, Loaded(kSquare), 400, 200);
      const std::vector<Segment> lines = RowLineSegments(picture);
      const Segment picked = PickedLine(picture);
      const std::vector<Box> copies = SquareCopies(picture);
      ASSERT_EQ(copies.size(), 3u);
      // The expected heights come from the first copy's box: its top edge, the mean of top and
      // bottom, and its bottom edge. For a copy from 40 to 100 they are 40, 70 and 100.
      const int level[] = {copies[0].top, (copies[0].top + copies[0].bottom) / 2, copies[0].bottom};
      if (value == 0) {
        EXPECT_TRUE(lines.empty());
        continue;
      }
      for (const Segment& line : lines) EXPECT_NEAR(line.y, level[which], 1);
      if (value == kLineFullLength) {
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x1, picked.x1, 1);
        EXPECT_NEAR(lines[0].x2, picked.x2, 1);
      } else {
        // Both ends and the two gaps between three copies.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NEAR(lines[0].x1, picked.x1, 1);
        EXPECT_NEAR(lines[0].x2, copies[0].left, 1);
        EXPECT_NEAR(lines[1].x1, copies[0].right, 1);
        EXPECT_NEAR(lines[1].x2, copies[1].left, 1);
        EXPECT_NEAR(lines[3].x2, picked.x2, 1);
      }
    }
  }
}

// The picture's row is 3 copies of 600, 2 gaps of 100 and 300 spare, 2300 in all. Layout 0 puts
// 150 of the spare at each end. Layout 1 puts it in the two gaps, which become 100 + 150 = 250
// while the outer copies touch the ends.
TEST(PatternPicture, GivenSpacingLeavesTheSpareAtTheEndsEvenDistributionInTheGaps) {
  for (const int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    const PatternPicture picture =
        DrawPatternPicture(SquarePattern(layout, 1), Loaded(kSquare), 400, 200);
    EXPECT_EQ(picture.copies, kPictureCopies);
    const std::vector<Box> copies = SquareCopies(picture);
    ASSERT_EQ(copies.size(), 3u);
    const Segment picked = PickedLine(picture);
    // Pixel distances are checked as shares of the drawn copy's width, so the test need not know
    // the scale. A copy 60 pixels wide calls for gaps of 10 and ends of 15 in layout 0, and gaps
    // of 25 in layout 1.
    const int size = copies[0].right - copies[0].left;
    const int gap1 = copies[1].left - copies[0].right;
    const int gap2 = copies[2].left - copies[1].right;
    EXPECT_NEAR(gap1, gap2, 1);
    if (layout == 0) {
      EXPECT_NEAR(gap1, size / 6.0, 1);  // 100 of 600
      // Half a copy's width spare, a quarter at each end.
      EXPECT_NEAR(copies[0].left - picked.x1, size / 4.0, 1);
      EXPECT_NEAR(picked.x2 - copies[2].right, size / 4.0, 1);
    } else {
      EXPECT_NEAR(copies[0].left, picked.x1, 1);
      EXPECT_NEAR(copies[2].right, picked.x2, 1);
      EXPECT_NEAR(gap1, size / 6.0 + size / 4.0, 1);
    }
  }
}

TEST(PatternPicture, CopiesByCountShowTheirCountFromEndToEnd) {
  for (const int count : {1, 2, 5}) {
    SCOPED_TRACE(count);
    Pattern pattern = MakePattern(600, 600, kLayoutCount, count, 1);
    // The line in the gaps is there to be counted: with copies at both ends of the row, 5 copies
    // leave 4 pieces and 2 copies leave 1.
    pattern.lower_line = kLineInGaps;
    const PatternPicture picture = DrawPatternPicture(pattern, Loaded(kSquare), 400, 200);
    EXPECT_EQ(picture.copies, count);
    const std::vector<Box> copies = SquareCopies(picture);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(count));
    const Segment picked = PickedLine(picture);
    if (count == 1) {
      EXPECT_NEAR(copies[0].left - picked.x1, picked.x2 - copies[0].right, 1);  // centred
    } else {
      EXPECT_NEAR(copies.front().left, picked.x1, 1);
      EXPECT_NEAR(copies.back().right, picked.x2, 1);
      EXPECT_EQ(RowLineSegments(picture).size(), static_cast<std::size_t>(count - 1));
    }
  }
}

// A count larger than the picture can show draws the row's first part, its
// first copies at the spacing of a long row, and says that it is a part.
TEST(PatternPicture, ALargeCountShowsTheFirstPartOfItsRow) {
  Pattern pattern = MakePattern(600, 600, kLayoutCount, 20000, 1);
  pattern.lower_line = kLineInGaps;
  const PatternPicture picture = DrawPatternPicture(pattern, Loaded(kSquare), 400, 200);
  EXPECT_TRUE(picture.part_only);
  EXPECT_EQ(picture.copies, kMaxPictureCopies);
  EXPECT_EQ(SquareCopies(picture).size(), static_cast<std::size_t>(kMaxPictureCopies));
  // One piece fewer than the copies: the line is not carried on past the last copy shown, although
  // the row itself goes on.
  EXPECT_EQ(RowLineSegments(picture).size(), static_cast<std::size_t>(kMaxPictureCopies - 1));
  EXPECT_NE(Caption(picture).find(std::string(pt::kPartOnly)), std::string::npos);
}

// Parallel rows show beside the first, staggered ones shifted along, all
// inside the pane; a row's numbers show as texts; more rows than the
// picture takes show the first of them.
TEST(PatternPicture, ParallelRowsAndNumbersShowInsideThePane) {
  // The distance is 700 for rows 600 high, so a clear strip of 100 stays between them. The sign
  // chooses the side on which the second row lies.
  for (const double distance : {700.0, -700.0}) {
    SCOPED_TRACE(distance);
    Pattern pattern = SquarePattern(kLayoutGivenSpacing, 1);
    pattern.rows = 2;
    pattern.row_distance = distance;
    pattern.stagger = 1;
    pattern.number = 1;
    pattern.number_height = 200;
    const PatternPicture picture =
        DrawPatternPicture(pattern, Loaded(kSquare), kPaneWidth, kPaneHeight);
    ASSERT_TRUE(picture.message.empty());
    const std::vector<Box> copies = SquareCopies(picture);
    // picture.copies counts one row only. The first row's copies are drawn before the second's, so
    // this number is also the index of the second row's first copy.
    const std::size_t first_row = static_cast<std::size_t>(picture.copies);
    ASSERT_GT(copies.size(), first_row);
    for (const Box& copy : copies) {
      EXPECT_GE(copy.top, 0);
      EXPECT_LE(copy.bottom, kPaneHeight);
    }
    // The second row lies across from the first, shifted half a pitch.
    const Box& first = copies[0];
    const Box& second = copies[first_row];
    // Compares two truth values, so one line covers both signs. A positive distance must put the
    // second row wholly above the first, where y is smaller; a negative one must not.
    EXPECT_EQ(distance > 0, second.bottom < first.top);
    const int pitch = copies[1].left - copies[0].left;
    // Stagger 1 shifts the second row by half the pitch: 600 + 100 is 700, so 350, taken here from
    // the pixels between two neighbouring copies.
    EXPECT_NEAR(second.left - first.left, pitch / 2, 1);
    int texts = 0;
    for (const TShape& s : picture.shapes) {
      // rfind with position 0 matches only at the start of the text, so a "1" further inside a
      // text does not count.
      if (s.kind == TShapeKind::kText && s.text.rfind("1", 0) == 0) ++texts;
    }
    EXPECT_GE(texts, 1);  // "1" and any number from 10 on
    EXPECT_FALSE(picture.part_only);
  }
  Pattern many = SquarePattern(kLayoutGivenSpacing, 1);
  many.rows = 30;
  const PatternPicture picture = DrawPatternPicture(many, Loaded(kSquare), kPaneWidth, kPaneHeight);
  EXPECT_TRUE(picture.part_only);
  // Every row shown has the same number of copies, so the 30 rows asked for come down to
  // kMaxPictureRows times one row's copies.
  EXPECT_EQ(SquareCopies(picture).size(),
            static_cast<std::size_t>(picture.copies * kMaxPictureRows));
}

// Both figures measure 600 by 600, so the two pictures share scale and layout. That is why a
// circle can be checked against the square with the same index.
TEST(PatternPicture, ACircleShowsAsCirclesAndTheSizeIsWrittenUnderTheRow) {
  const PatternPicture circle = DrawPatternPicture(SquarePattern(0, 1), Loaded(kCircle), 400, 200);
  const PatternPicture square = DrawPatternPicture(SquarePattern(0, 1), Loaded(kSquare), 400, 200);
  std::vector<TShape> circles;
  for (const TShape& s : circle.shapes) {
    if (s.kind == TShapeKind::kEllipse && s.color == kFigureBlack) circles.push_back(s);
  }
  ASSERT_EQ(circles.size(), 3u);
  const std::vector<Box> squares = SquareCopies(square);
  ASSERT_EQ(squares.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(circles[i].sweep_deg, 360.0);
    // For an ellipse the first point is the centre and rx the half width in pixels, so the centre
    // must fall in the middle of the square's box and twice rx must equal its width.
    EXPECT_NEAR(circles[i].points[0].x, (squares[i].left + squares[i].right) / 2, 1);
    EXPECT_NEAR(2 * circles[i].rx, squares[i].right - squares[i].left, 1);
  }
  const std::string size = std::string(pt::kWidth) + "600" + std::string(pt::kHeight) + "600";
  EXPECT_EQ(Caption(circle), size);
  EXPECT_EQ(Caption(square), size);
  EXPECT_GT(circle.shapes.back().points[0].y, squares[0].bottom);
  EXPECT_LT(circle.shapes.back().points[0].y, kPaneHeight);
  for (const TShape& s : square.shapes) {
    for (const TPoint& p : s.points) {
      EXPECT_TRUE(p.x >= 0 && p.x < kPaneWidth && p.y >= 0 && p.y < kPaneHeight);
    }
  }
}

// The order of steps counts: both figures are first loaded while the scratch folder has neither
// file, which gives the messages, and only then are the files written and loaded again.
TEST(PatternPicture, TheJwsFigureShowsAtItsTrueSizeAndAMissingFigureSaysSo) {
  ScratchFolder folder("picture");
  const ToolPaths paths = MakeToolPaths(folder.path() / "k318.exe");
  const PictureFigure none = LoadPictureFigure(kFigureJws, paths, 1.0);
  EXPECT_EQ(none.state, PictureFigure::State::kMissing);
  const PatternPicture missing = DrawPatternPicture(SquarePattern(0, 1), none, 400, 200);
  EXPECT_EQ(missing.message, std::string(pt::kNoJwsFigure));
  // The message takes the place of the whole picture: its text is the only shape, with no picked
  // line and no caption.
  ASSERT_EQ(missing.shapes.size(), 1u);
  EXPECT_EQ(missing.shapes[0].text, missing.message);
  EXPECT_EQ(DrawPatternPicture(SquarePattern(0, 1), LoadPictureFigure(kFigureSelected, paths, 1.0),
                               400, 200)
                .message,
            std::string(pt::kNoSelectedFigure));

  // 6 mm on paper in a 1:100 layer group is 600 mm.
  const std::string stored =
      CrLf({"-3,-3,3,3", "100,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1", "L,0,0,0,2,1,0,0,-3,0,3,0"});
  folder.Write("jws.txt", stored);
  folder.Write("sel.txt", stored);
  const PictureFigure jws = LoadPictureFigure(kFigureJws, paths, 1.0);
  ASSERT_EQ(jws.state, PictureFigure::State::kLoaded);
  Pattern pattern = SquarePattern(0, 1);
  pattern.figure_kind = kFigureJws;
  const PatternPicture picture = DrawPatternPicture(pattern, jws, 400, 200);
  EXPECT_EQ(Caption(picture), std::string(pt::kWidth) + "600" + std::string(pt::kHeight) + "600");
  // Each copy's line spans its whole slot.
  int spans = 0;
  for (const TShape& s : picture.shapes) {
    if (s.kind == TShapeKind::kLines && s.color == kFigureBlack) {
      spans = std::max(spans, std::abs(s.points[1].x - s.points[0].x));
    }
  }
  const Segment picked = PickedLine(picture);
  // The whole row is 2300 long and a copy 600, so on a picked line of 345 pixels a copy's line
  // should take 90.
  EXPECT_NEAR(spans, (picked.x2 - picked.x1) * 600.0 / (3 * 600 + 2 * 100 + 300), 1);
  // The registered selection is never scaled.
  const PatternPicture selected = DrawPatternPicture(
      SquarePattern(0, 1), LoadPictureFigure(kFigureSelected, paths, 1.0), 400, 200);
  // Both files hold the same text, so the difference lies in the kind alone: 6 stays 6 here and
  // became 600 above. The pattern still stores 600 by 600, which shows that the caption takes the
  // figure's size.
  EXPECT_EQ(Caption(selected), std::string(pt::kWidth) + "6" + std::string(pt::kHeight) + "6");
}

TEST(PatternPicture, ARowWithoutPitchSaysSoAndAHugeFigureShowsItsFirstRecords) {
  // A figure without height is drawn; one without width only with a
  // spacing or a count. The copies take the figure's size, not the one the
  // pattern stored.
  const std::string line = CrLf(
      {"-300,0,300,0", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1", "L,0,0,0,1,1,0,0,-300,0,300,0"});
  const std::string point =
      CrLf({"0,0,0,0", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1", "T,0,0,0,1,1,0,0,0,0,0,0,0,1"});
  const PatternPicture flat_row = DrawPatternPicture(SquarePattern(0, 1), Loaded(line), 400, 200);
  EXPECT_TRUE(flat_row.message.empty());
  EXPECT_EQ(flat_row.copies, 3);
  Pattern no_spacing = SquarePattern(0, 1);
  no_spacing.spacing = 0;
  // The point has no width and the spacing is 0, so the pitch is 0 and no row can be laid out.
  // With a count, as below, the copies are spread over the row's length and the same figure can be
  // drawn.
  EXPECT_EQ(DrawPatternPicture(no_spacing, Loaded(point), 400, 200).message,
            std::string(pt::kRowHasNoPitch));
  Pattern counted = SquarePattern(kLayoutCount, 1);
  counted.spacing = 4;
  const PatternPicture points = DrawPatternPicture(counted, Loaded(point), 400, 200);
  EXPECT_TRUE(points.message.empty());
  EXPECT_EQ(points.copies, 4);

  std::string huge = CrLf({"-300,-300,300,300", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,10000"});
  for (int i = 0; i < 10000; ++i) {
    // The heights run from -300 to 299 and start again after 600 lines, so all 10000 records stay
    // inside the box given in the figure's first line.
    const std::string y = std::to_string(-300 + (i % 600));
    huge += "L,0,0,0,2,1,0,0,-300," + y + ",300," + y + "\r\n";
  }
  const PatternPicture picture = DrawPatternPicture(SquarePattern(0, 1), Loaded(huge), 400, 200);
  EXPECT_TRUE(picture.part_only);
  EXPECT_EQ(picture.copies, 3);
  // The limit holds for the three copies together, not for each one. The margin of 10 leaves room
  // for the shapes that are not part of the figure, such as the picked line and the caption.
  EXPECT_LE(picture.shapes.size(), kPictureFigureLines + 10);
  EXPECT_GE(picture.shapes.size(), kPictureFigureLines - 10);
  EXPECT_NE(Caption(picture).find(std::string(pt::kPartOnly)), std::string::npos);
}

}  // namespace

// Options move or turn the copies away from the band round the picked line,
// or keep a distance at the row's ends: the picture still holds every copy
// whole inside the pane, and the distances at the ends cost no copy. A
// count with open ends shows its count, each copy apart from the next.
TEST(PatternPicture, OptionsKeepEveryCopyWholeInsideThePane) {
  // One option to try: its name for the failure trace, a function that changes the pattern, and
  // the number of copies expected. The lambdas capture nothing, which lets them convert to the
  // plain function pointer.
  struct Case {
    const char* what;
    void (*set)(Pattern&);
    int copies;
  };
  const Case cases[] = {
      {"moved aside", [](Pattern& p) { p.side_offset = 1800; }, 3},
      {"moved to the right", [](Pattern& p) { p.side_offset = -1000; }, 3},
      {"turned", [](Pattern& p) { p.turn = 45; }, 3},
      {"distances at the ends",
       [](Pattern& p) {
         p.start_offset = 900;
         p.end_offset = 600;
       },
       3},
      {"count with open ends",
       [](Pattern& p) {
         p.layout = kLayoutCountEndsOpen;
         // In this layout too the spacing field holds the number of copies, hence the 5 expected
         // below.
         p.spacing = 5;
       },
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pattern pattern = SquarePattern(kLayoutGivenSpacing, 1);
    c.set(pattern);
    const PatternPicture picture =
        DrawPatternPicture(pattern, Loaded(kSquare), kPaneWidth, kPaneHeight);
    ASSERT_TRUE(picture.message.empty()) << picture.message;
    EXPECT_EQ(picture.copies, c.copies);
    for (const TShape& s : picture.shapes) {
      for (const TPoint& p : s.points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, kPaneWidth);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, kPaneHeight);
      }
    }
    const std::vector<Box> copies = SquareCopies(picture);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(c.copies));
    for (std::size_t i = 1; i < copies.size(); ++i) {
      // Holds for the turned copies as well, since turning all of them alike leaves their boxes
      // one pitch apart.
      EXPECT_LT(copies[i - 1].left, copies[i].left);
      // A square of 600 turned by 45 degrees has a box about 849 wide, more than the pitch of 700.
      // The boxes of turned copies therefore overlap even where the squares do not touch, and the
      // gap is checked only without a turn.
      if (pattern.turn == 0) {
        EXPECT_LE(copies[i - 1].right, copies[i].left + 1);
      }
    }
  }
}

namespace {

// A circle 300 across.
const std::string kSmallCircle = CrLf({"-150,-150,150,150", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
                                       "N,1", "E,0,0,0,2,1,0,0,0,0,150,1,0,6.283185307180,0,1"});

// Collects the circles in drawing order, which the tests read as left to right. Black is what sets
// them apart, as it does for the squares.
std::vector<TShape> BlackCircles(const PatternPicture& picture) {
  std::vector<TShape> circles;
  for (const TShape& s : picture.shapes) {
    if (s.kind == TShapeKind::kEllipse && s.color == kFigureBlack) circles.push_back(s);
  }
  return circles;
}

// Posts stand at both ends of the picture's row and the copies keep off
// them; a sequence's copies take their figures in turn; a figure that is not
// loaded shows as an outline of its pattern's stored size; posts naming no
// pattern with a figure kind are left out.
TEST(PatternPicture, PostsAndSequencesShowWithTheirPatternsFigures) {
  // The braces zero all patterns, and only the first two are then filled in. Posts and sequences
  // name patterns counted from 1, so 2 means patterns[1], the small circle.
  std::array<Pattern, kPatternCount> patterns{};
  patterns[0] = SquarePattern(0, 1);
  patterns[1] = MakePattern(300, 300, 0, 0, 1);
  patterns[1].figure_kind = kFigureJws;
  std::array<PictureFigure, 2> figures{Loaded(kSquare), Loaded(kSmallCircle)};
  // Holds pointers, so both arrays must outlive it, and a later change to figures is seen by the
  // next picture drawn with it.
  const PictureOthers others{&patterns, &figures};

  Pattern posted = SquarePattern(0, 1);
  posted.posts = 2;
  const PatternPicture picture = DrawPatternPicture(posted, figures[0], 400, 200, others);
  ASSERT_TRUE(picture.message.empty());
  const std::vector<TShape> posts = BlackCircles(picture);
  ASSERT_EQ(posts.size(), 2u);
  const Segment picked = PickedLine(picture);
  // A post is centred on the end of the row, so half of it reaches inwards. The copies must
  // therefore keep a post's radius away from each end, as checked below.
  EXPECT_NEAR(posts[0].points[0].x, picked.x1, 1);
  EXPECT_NEAR(posts[1].points[0].x, picked.x2, 1);
  const std::vector<Box> copies = SquareCopies(picture);
  EXPECT_FALSE(copies.empty());
  for (const Box& copy : copies) {
    EXPECT_GE(copy.left, posts[0].points[0].x + posts[0].rx - 1);
    EXPECT_LE(copy.right, posts[1].points[0].x - posts[1].rx + 1);
  }
  for (const TShape& s : picture.shapes) {
    for (const TPoint& p : s.points) EXPECT_TRUE(p.x >= 0 && p.x < kPaneWidth) << p.x;
  }

  Pattern in_turn = SquarePattern(0, 1);
  in_turn.sequence = {1, 2};
  const PatternPicture sequence = DrawPatternPicture(in_turn, figures[0], 400, 200, others);
  const std::vector<Box> squares = SquareCopies(sequence);
  const std::vector<TShape> circles = BlackCircles(sequence);
  ASSERT_GE(squares.size(), 2u);
  ASSERT_GE(circles.size(), 1u);
  // With the figures in turn, circle i stands between squares i and i + 1. The second condition
  // stops before a circle that ends the row, which has no square after it.
  for (std::size_t i = 0; i < circles.size() && i + 1 < squares.size(); ++i) {
    EXPECT_GT(circles[i].points[0].x, squares[i].right - 1);
    EXPECT_LT(circles[i].points[0].x, squares[i + 1].left + 1);
  }

  // The others point at this array, so the same posted pattern now finds the circle not loaded and
  // falls back to the 300 by 300 stored in patterns[1].
  figures[1].state = PictureFigure::State::kMissing;
  const PatternPicture outlined = DrawPatternPicture(posted, figures[0], 400, 200, others);
  std::size_t outline_lines = 0;
  for (const TShape& s : outlined.shapes) {
    if (s.kind == TShapeKind::kLines && s.color == kPictureRowLine) ++outline_lines;
  }
  // The posted pattern has no row lines switched on, so each line in this colour is the side of an
  // outline: two posts with four sides each.
  EXPECT_EQ(outline_lines, 2u * 4u);

  Pattern unknown = SquarePattern(0, 1);
  // Only the first two patterns were given anything, so 13 names none with a figure. The picture
  // must then have as many shapes as the same row drawn without posts.
  unknown.posts = 13;
  const PatternPicture plain = DrawPatternPicture(SquarePattern(0, 1), figures[0], 400, 200);
  EXPECT_EQ(DrawPatternPicture(unknown, figures[0], 400, 200, others).shapes.size(),
            plain.shapes.size());
}

}  // namespace
