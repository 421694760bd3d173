// The row a preview run shows: its figures and picture (row_preview.h), and
// the preview window driven as a user would (preview_form.h): [作図] gives
// the plain run's bytes with the settings shown and keeps them, every other
// way out answers that nothing was drawn and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/headless.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/preview_form.h"
#include "rowtool/dialog/preview_texts.h"
#include "rowtool/dialog/row_option_texts.h"
#include "rowtool/dialog/row_preview.h"
#include "rowtool/run/reply_texts.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"
#include "rowtool/tests/draw_test_support.h"
#include "rowtool/tests/program_runs.h"
#include "rowtool/tests/rowtool_fixture.h"
#include "tests/support/crlf.h"

namespace {

namespace vt = preview_texts;

RowCourse TwoPointCourse(double length) {
  const ExchangeData input = ExchangeFrom({"hp1 0 0", "hp2 " + RealToGeneralText(length) + " 0"});
  RowCourse course;
  EXPECT_EQ(TakeCourse(CourseSource::kTwoPoints, input, course), RowRefusal::kNone);
  return course;
}

PatternFigure FigureOfText(const std::string& text) {
  ScratchFolder folder;
  WriteBytes(folder.path() / "sel.txt", text);
  ToolPaths paths = MakeToolPaths(folder.path() / "k318");
  PatternFigure figure;
  Pattern p;
  p.figure_kind = kFigureSelected;
  ExchangeData input;
  ResetExchange(input);
  EXPECT_TRUE(LoadPatternFigure(p, paths, input, figure).empty());
  return figure;
}

Pattern WithPitch(Pattern p, int pitch) {
  p.pitch = pitch;
  return p;
}

TEST(PreviewFacts, CopiesGapsAndLeftoversOfTheRow) {
  struct Case {
    const char* name;
    Pattern pattern;
    double figure_width;
    double copies;
    bool pitch;
    double smallest, largest, start, end;
  };
  const Case cases[] = {
      // (100 + 4) / 14 = 7 copies; 6 mm over, half at each end.
      {"given spacing", MakePattern(10, 10, kLayoutGivenSpacing, 4, 1), 10, 7, false, 4, 4, 3, 3},
      // The 6 mm go into the six gaps.
      {"even", MakePattern(10, 10, kLayoutEven, 4, 1), 10, 7, false, 5, 5, 0, 0},
      {"count", MakePattern(10, 10, kLayoutCount, 5, 1), 10, 5, false, 12.5, 12.5, 0, 0},
      {"centre pitch", WithPitch(MakePattern(10, 10, kLayoutGivenSpacing, 14, 1), kPitchCentre), 10,
       7, true, 14, 14, 3, 3},
  };
  const RowCourse course = TwoPointCourse(100);
  ExchangeData input;
  ResetExchange(input);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PatternFigure figure = FigureOfText(PointFigure(c.figure_width, 10));
    const PreviewRow row = PlanPreviewRow(course, input, c.pattern, figure, RunState{});
    const PreviewFacts& f = row.facts;
    EXPECT_TRUE(f.refusal.empty()) << f.refusal;
    EXPECT_EQ(f.copies, c.copies);
    EXPECT_TRUE(f.has_gaps);
    EXPECT_EQ(f.pitch, c.pitch);
    EXPECT_NEAR(f.smallest_gap, c.smallest, 1e-9);
    EXPECT_NEAR(f.largest_gap, c.largest, 1e-9);
    ASSERT_TRUE(f.has_ends);
    EXPECT_NEAR(f.start_leftover, c.start, 1e-9);
    EXPECT_NEAR(f.end_leftover, c.end, 1e-9);
    // The lines under the picture say the same, in the window's texts.
    const std::vector<std::string> lines = PreviewFactLines(f);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(vt::kCopies) + RealToGeneralText(c.copies) +
                            std::string(vt::kCopiesUnit) + std::string(vt::kSeparator) +
                            std::string(c.pitch ? vt::kPitch : vt::kGap) +
                            RealToGeneralText(c.smallest));
    EXPECT_EQ(lines[1], std::string(vt::kLeftover) + RealToGeneralText(c.start) +
                            std::string(vt::kLeftoverEnd) + RealToGeneralText(c.end));
  }
}

// The posts are counted among the copies and said apart, and so are the
// parallel rows; a row without either says neither.
TEST(PreviewFacts, PostsAndParallelRowsAreCountedUnderThePicture) {
  struct Case {
    const char* name;
    int posts;
    int rows;
    double copies;
    double expected_posts;
    std::string line;  // the first line up to its gaps
  };
  const std::string posts_text = std::string(vt::kPosts) + "2" + std::string(vt::kPostsUnit);
  const std::string rows_text = std::string(vt::kSeparator) + "3" + std::string(vt::kRowsUnit);
  // A post at each end of a 100 mm row leaves 90 mm: 6 copies at spacing 4.
  const Case cases[] = {
      {"plain", 0, 1, 7, 0, std::string(vt::kCopies) + "7" + std::string(vt::kCopiesUnit)},
      {"posts", 2, 1, 8, 2,
       std::string(vt::kCopies) + "8" + std::string(vt::kCopiesUnit) + posts_text},
      {"rows", 0, 3, 21, 0,
       std::string(vt::kCopies) + "21" + std::string(vt::kCopiesUnit) + rows_text},
  };
  const RowCourse course = TwoPointCourse(100);
  ExchangeData input;
  ResetExchange(input);
  const PatternFigure figure = FigureOfText(PointFigure(10, 10));
  std::array<Pattern, kPatternCount> patterns{};
  for (Pattern& p : patterns) p = MakePattern(10, 10, kLayoutGivenSpacing, 4, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pattern pattern = patterns[0];
    pattern.posts = c.posts;
    pattern.rows = c.rows;
    const PreviewRow row = PlanPreviewRow(course, input, pattern, figure, RunState{}, RowBounds{},
                                          {&patterns, {&figure, nullptr}});
    EXPECT_TRUE(row.facts.refusal.empty()) << row.facts.refusal;
    EXPECT_EQ(row.facts.copies, c.copies);
    EXPECT_EQ(row.facts.posts, c.expected_posts);
    EXPECT_EQ(row.facts.rows, c.rows);
    const std::string line = PreviewFactLines(row.facts)[0];
    EXPECT_EQ(line.substr(0, c.line.size() + vt::kSeparator.size()),
              c.line + std::string(vt::kSeparator))
        << line;
  }
}

TEST(PreviewFacts, RefusedRowSaysWhyAsItsAnswerWould) {
  ExchangeData input;
  ResetExchange(input);
  // A figure without width at spacing 0: every copy in one place.
  const PatternFigure figure = FigureOfText(PointFigure(0, 10));
  const PreviewRow row =
      PlanPreviewRow(TwoPointCourse(100), input, MakePattern(0, 10, kLayoutGivenSpacing, 0, 1),
                     figure, RunState{});
  EXPECT_EQ(row.facts.refusal, RowRefusalText(RowRefusal::kRowHasNoPitch, 0));
  const std::vector<std::string> lines = PreviewFactLines(row.facts);
  EXPECT_EQ(lines.back(), std::string(vt::kNotDrawable) + row.facts.refusal);
}

// The answer's size is counted as the run writes it: the window's figure
// and the large-row threshold agree with the bytes a drawing run leaves.
TEST_F(ToolFolderTest, PreviewSizeIsTheSizeOfTheDrawnAnswer) {
  Put("sel.txt", PointFigure(10, 10, 3));
  PatternSettings settings;
  settings.current_pattern = 1;
  settings.patterns[0] = MakePattern(10, 10, kLayoutGivenSpacing, 4, 1);
  settings.patterns[0].lower_line = 1;
  PutSettings(settings);
  const std::string jwc = "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nhp1 0 0\r\nhp2 100 0\r\n";
  Put("JWC_TEMP.TXT", jwc);
  const ToolPaths paths = MakeToolPaths(dir_ / "k318");
  ExchangeData input;
  ResetExchange(input);
  ASSERT_TRUE(ReadExchangeFile(input, paths.exchange_file));
  PatternSettings loaded;
  RunState run;
  ASSERT_TRUE(DrawRun(kRunModeTwoPoints, input, loaded, run, paths));
  const std::string drawn = Get("JWC_TEMP.TXT");

  PatternFigure figure;
  ASSERT_TRUE(LoadPatternFigure(settings.patterns[0], paths, input, figure).empty());
  RowCourse course;
  ASSERT_EQ(TakeCourse(CourseSource::kTwoPoints, input, course), RowRefusal::kNone);
  const std::uint64_t lines =
      static_cast<std::uint64_t>(std::count(drawn.begin(), drawn.end(), '\n'));
  for (const std::uint64_t ask : {lines - 1, lines}) {
    RowBounds bounds;
    bounds.ask_lines = ask;
    const PreviewRow row =
        PlanPreviewRow(course, input, CurrentPatternOrDefault(loaded), figure, run, bounds);
    EXPECT_EQ(row.facts.size.lines, lines);
    EXPECT_EQ(row.facts.size.bytes, drawn.size());
    EXPECT_EQ(row.facts.large, ask < lines) << ask;
  }
}

std::size_t CountOutlines(const std::vector<TShape>& shapes) {
  return static_cast<std::size_t>(std::count_if(shapes.begin(), shapes.end(), [](const TShape& s) {
    return s.kind == TShapeKind::kLines && s.color == clBlack && s.points.size() == 5 &&
           s.points.front() == s.points.back();
  }));
}

TEST(PreviewPicture, LargeRowsShowTheirCopiesAsOutlines) {
  ExchangeData input;
  ResetExchange(input);
  // The figure is a square of four lines (black, pen 1) with a point.
  const std::string square =
      CrLf({ExtentLine(1, 1), "1", "N,4", "L,0,0,0,2,1,0,0,-0.5,-0.5,0.5,-0.5",
            "L,0,0,0,2,1,0,0,0.5,-0.5,0.5,0.5", "L,0,0,0,2,1,0,0,0.5,0.5,-0.5,0.5",
            "L,0,0,0,2,1,0,0,-0.5,0.5,-0.5,-0.5"});
  const PatternFigure figure = FigureOfText(square);
  struct Case {
    double length;
    bool outlines;
  };
  for (const Case c : {Case{7, false}, Case{kPreviewFigureCopies + 1, true}}) {
    SCOPED_TRACE(c.length);
    const RowCourse course = TwoPointCourse(c.length);
    const PreviewRow row = PlanPreviewRow(
        course, input, MakePattern(1, 1, kLayoutGivenSpacing, 0, 1), figure, RunState{});
    ASSERT_EQ(row.facts.copies, std::floor(c.length));
    const PreviewPicture picture =
        DrawPreviewPicture(row, course, input, figure, RunState{}, 800, 400, {});
    EXPECT_EQ(picture.outlines, c.outlines);
    EXPECT_EQ(CountOutlines(picture.shapes), c.outlines ? std::size_t(row.facts.copies) : 0);
    // The figures' own lines only when drawn as they are.
    const auto figure_lines =
        std::count_if(picture.shapes.begin(), picture.shapes.end(), [](const TShape& s) {
          return s.kind == TShapeKind::kLines && s.points.size() == 2 && s.color != kPreviewCourse;
        });
    EXPECT_EQ(figure_lines, c.outlines ? 0 : 4 * 7);
    // The picked line is there, red.
    EXPECT_TRUE(std::any_of(picture.shapes.begin(), picture.shapes.end(),
                            [](const TShape& s) { return s.color == kPreviewCourse; }));
  }
}

// A zoom about a point of the pane leaves that point where it was: the
// picked point under the mouse stays under it.
TEST(PreviewPicture, ZoomKeepsThePointItZoomsAbout) {
  ExchangeData input;
  ResetExchange(input);
  const PatternFigure figure = FigureOfText(PointFigure(10, 10));
  const RowCourse course = TwoPointCourse(100);
  const PreviewRow row =
      PlanPreviewRow(course, input, MakePattern(10, 10, kLayoutEven, 4, 1), figure, RunState{});
  const auto first_mark = [&](const PreviewZoom& zoom) {
    const PreviewPicture p =
        DrawPreviewPicture(row, course, input, figure, RunState{}, 600, 300, zoom);
    const auto mark = std::find_if(p.shapes.begin(), p.shapes.end(),
                                   [](const TShape& s) { return s.kind == TShapeKind::kEllipse; });
    EXPECT_NE(mark, p.shapes.end());
    return mark->points[0];
  };
  const TPoint start = first_mark({});
  for (const double factor : {1.5, 4.0, 0.5}) {
    const PreviewZoom zoomed = ZoomAbout({}, factor, start.x, start.y, 600, 300);
    const TPoint after = first_mark(zoomed);
    EXPECT_NEAR(after.x, start.x, 1) << factor;
    EXPECT_NEAR(after.y, start.y, 1) << factor;
  }
  // About the pane's centre a zoom in moves the first point away from it.
  const TPoint in = first_mark(ZoomAbout({}, 2.0, 300, 150, 600, 300));
  EXPECT_LT(in.x, start.x);
}

// ------------------------------------------------------------ the window

class PreviewWindow : public ToolFolderTest {
 protected:
  void TearDown() override {
    preview_.reset();
    ToolFolderTest::TearDown();
  }

  // The sample row: figure 10 x 10, given spacing 5, a 100 mm pick: 7 copies.
  void PutSampleRow() {
    Put("sel.txt", PointFigure(10, 10, 2));
    PatternSettings settings;
    settings.current_pattern = 1;
    settings.patterns[0] = MakePattern(10, 10, kLayoutGivenSpacing, 5, 1);
    settings.patterns[0].lower_line = 2;
    PutSettings(settings);
    Put("JWC_TEMP.TXT", kPick);
  }

  TPreviewForm& Open(const std::vector<std::string>& arguments) {
    Application->Initialize(PathToSjis(dir_ / "k318"), arguments);
    preview_ = std::make_unique<TPreviewForm>();
    Application->SetMainForm(preview_.get());
    preview_->Show();
    return *preview_;
  }

  static constexpr const char* kPick =
      "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nhp1 0 0\r\nhp2 100 0\r\n";
  std::unique_ptr<TPreviewForm> preview_;
};

std::string CopiesText(int copies) {
  return std::string(vt::kCopies) + std::to_string(copies) + std::string(vt::kCopiesUnit);
}

TEST_F(PreviewWindow, DrawGivesThePlainRunsBytesWithTheShownSettings) {
  PutSampleRow();
  TPreviewForm& f = Open({"1", "preview"});
  ASSERT_TRUE(f.Showing());
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(7))) << f.LabelFacts[0].Caption();
  EXPECT_FALSE(f.PaintBox1.Shapes().empty());
  EXPECT_TRUE(f.ButtonDetails.Enabled());

  forms_headless::UserSelect(f.ComboBoxA, kLayoutCount);
  forms_headless::UserType(f.EditD, "5");
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(5))) << f.LabelFacts[0].Caption();
  forms_headless::UserClick(f.Button1);
  EXPECT_FALSE(f.Showing());
  const std::string drawn = Get("JWC_TEMP.TXT");

  // The settings kept: count 5 for pattern 1.
  const PatternSettings kept = SavedSettings();
  EXPECT_EQ(kept.current_pattern, 1);
  EXPECT_EQ(kept.patterns[0].layout, kLayoutCount);
  EXPECT_EQ(kept.patterns[0].spacing, 5);
  EXPECT_EQ(kept.patterns[0].lower_line, 2);

  // The plain run with those settings, byte for byte.
  Put("JWC_TEMP.TXT", kPick);
  RunProgram({"1"});
  EXPECT_EQ(drawn, Get("JWC_TEMP.TXT"));
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\n'), 2 * 5 + 1 + 4 + 1) << drawn;
}

// The wheel zooms about the pointer, a drag moves the picture, [全体] fits it
// again; none of them changes the row.
TEST_F(PreviewWindow, WheelDragAndButtonsMoveThePicture) {
  PutSampleRow();
  TPreviewForm& f = Open({"1", "preview"});
  const auto first_mark = [&f] {
    const std::vector<TShape>& shapes = f.PaintBox1.Shapes();
    const auto mark = std::find_if(shapes.begin(), shapes.end(),
                                   [](const TShape& s) { return s.kind == TShapeKind::kEllipse; });
    EXPECT_NE(mark, shapes.end());
    return mark->points[0];
  };
  const TPoint fitted = first_mark();
  forms_headless::UserWheel(f.PaintBox1, 2, fitted);
  EXPECT_NEAR(first_mark().x, fitted.x, 1);
  forms_headless::UserWheel(f.PaintBox1, 2, {0, 0});
  EXPECT_GT(first_mark().x, fitted.x);
  forms_headless::UserClick(f.ButtonFit);
  EXPECT_EQ(first_mark(), fitted);
  forms_headless::UserDrag(f.PaintBox1, {100, 100}, {130, 90});
  EXPECT_EQ(first_mark(), (TPoint{fitted.x + 30, fitted.y - 10}));
  forms_headless::UserClick(f.ButtonFit);
  forms_headless::UserClick(f.ButtonZoomIn);
  EXPECT_LT(first_mark().x, fitted.x);
  forms_headless::UserClick(f.ButtonRight);
  forms_headless::UserClick(f.ButtonFit);
  EXPECT_EQ(first_mark(), fitted);
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(7)));
}

// Every recorded drawing case of run modes 1, 2 and 4 (rows between points,
// along corners, along paths, with options), drawn from the window as it
// opens, gives the bytes the plain run gives.
TEST_F(PreviewWindow, DrawAsOpenedIsThePlainRunOfEveryCase) {
  int compared = 0;
  for (const ProgramCase& c : ProgramCases(K318_SOURCE_DIR)) {
    if (c.steps.size() != 1 || !IsPreviewableRunMode(RunModeFromArgument(c.steps[0].mode))) {
      continue;
    }
    SCOPED_TRACE(c.name);
    const ScratchCase scratch(*this);
    for (const std::filesystem::path& file : c.steps[0].copies) {
      std::filesystem::copy_file(file, dir_ / file.filename());
    }
    TPreviewForm& f = Open({c.steps[0].mode, "preview"});
    ASSERT_TRUE(f.Showing());
    const std::string expected = ReadBytes(c.expected / "JWC_TEMP.TXT");
    if (expected.starts_with("he")) {
      // A row the plain run refuses cannot be drawn; the window says why.
      EXPECT_FALSE(f.Button1.Enabled());
      const std::string all =
          f.LabelFacts[0].Caption() + f.LabelFacts[1].Caption() + f.LabelFacts[2].Caption();
      const std::string reason = expected.substr(2, expected.find('\r') - 2);
      EXPECT_NE(all.find(reason), std::string::npos) << all;
      continue;
    }
    forms_headless::UserClick(f.Button1);
    EXPECT_EQ(Get("JWC_TEMP.TXT"), expected);
    ++compared;
  }
  EXPECT_GE(compared, 10);
}

// A spacing or count the settings window's OK would refuse is not drawn:
// the window says why, as OK does, until the box holds one it can take.
TEST_F(PreviewWindow, TypedSpacingThatCannotBeStoredIsNotDrawn) {
  struct Case {
    int layout;
    const char* typed;
    std::string_view reason;
  };
  const Case cases[] = {
      {kLayoutGivenSpacing, "abc", dialog_texts::kSpacingNotANumber},
      {kLayoutGivenSpacing, "-5", dialog_texts::kSpacingNegative},
      {kLayoutCount, "2.5", row_option_texts::kCountNotWhole},
      {kLayoutCount, "0", row_option_texts::kCountNotWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const ScratchCase scratch(*this);
    PutSampleRow();
    TPreviewForm& f = Open({"1", "preview"});
    forms_headless::UserSelect(f.ComboBoxA, c.layout);
    forms_headless::UserType(f.EditD, c.typed);
    EXPECT_FALSE(f.Button1.Enabled());
    std::string all;
    for (const TLabel& label : f.LabelFacts) all += label.Caption();
    EXPECT_NE(all.find(std::string(c.reason)), std::string::npos) << all;
    forms_headless::UserType(f.EditD, "3");
    EXPECT_TRUE(f.Button1.Enabled());
  }
}

// Past the count the window outlines the copies, and says so under the
// picture; back under it, the copies are drawn as they are.
TEST_F(PreviewWindow, ManyCopiesAreOutlinedAndTheWindowSaysSo) {
  PutSampleRow();
  TPreviewForm& f = Open({"1", "preview"});
  EXPECT_FALSE(f.LabelOutlines.Visible());
  forms_headless::UserSelect(f.ComboBoxA, kLayoutCount);
  const int many = static_cast<int>(kPreviewFigureCopies) + 1;
  forms_headless::UserType(f.EditD, std::to_string(many));
  EXPECT_TRUE(f.LabelOutlines.Visible());
  EXPECT_EQ(f.LabelOutlines.Caption(), std::string(vt::kOutlines));
  EXPECT_EQ(CountOutlines(f.PaintBox1.Shapes()), static_cast<std::size_t>(many));
  forms_headless::UserType(f.EditD, "5");
  EXPECT_FALSE(f.LabelOutlines.Visible());
  EXPECT_EQ(CountOutlines(f.PaintBox1.Shapes()), 0u);
}

TEST_F(PreviewWindow, AnotherPatternChosenIsKeptAsTheCurrentOne) {
  PutSampleRow();
  PatternSettings settings = SavedSettings();
  settings.patterns[2] = MakePattern(10, 10, kLayoutEven, 20, 1);
  PutSettings(settings);
  TPreviewForm& f = Open({"1", "preview"});
  forms_headless::UserSelect(f.ComboBoxP, 2);  // pattern 3
  EXPECT_EQ(f.ComboBoxA.ItemIndex(), kLayoutEven);
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(4))) << f.LabelFacts[0].Caption();
  forms_headless::UserClick(f.Button1);
  const PatternSettings kept = SavedSettings();
  EXPECT_EQ(kept.current_pattern, 3);
  EXPECT_EQ(kept.patterns[0].layout, kLayoutGivenSpacing);  // pattern 1 as it was
  const std::string drawn = Get("JWC_TEMP.TXT");
  Put("JWC_TEMP.TXT", kPick);
  RunProgram({"1"});
  EXPECT_EQ(drawn, Get("JWC_TEMP.TXT"));
}

// [詳細...] opens the shown pattern's details over the window: OK there keeps
// the options, which the figures and the picture follow at once and
// [作図] draws and keeps as the plain run would; Cancel drops them.
TEST_F(PreviewWindow, DetailsKeepTheirOptionsForTheRowAndCancelDropsThem) {
  PutSampleRow();
  TPreviewForm& f = Open({"1", "preview"});
  const std::vector<TShape> single = f.PaintBox1.Shapes();
  const auto rows_edit = [&f]() -> TEdit& {
    TControl* rows = f.Details.OptionControl("rows");
    EXPECT_NE(rows, nullptr);
    return static_cast<TEdit&>(*rows);
  };
  forms_headless::UserClick(f.ButtonDetails);
  ASSERT_TRUE(f.Details.Showing());
  EXPECT_EQ(f.Details.ModalOwner(), &f);
  EXPECT_EQ(SjisToUtf8(f.Details.Caption()), "Tarnoq　パターン 1 の詳細");
  EXPECT_EQ(rows_edit().Text(), "1");
  forms_headless::UserType(rows_edit(), "3");
  forms_headless::UserClick(f.Details.Button2);  // Cancel
  EXPECT_FALSE(f.Details.Showing());
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(7) + std::string(vt::kSeparator)))
      << f.LabelFacts[0].Caption();
  EXPECT_EQ(f.PaintBox1.Shapes(), single);

  forms_headless::UserClick(f.ButtonDetails);
  EXPECT_EQ(rows_edit().Text(), "1");
  forms_headless::UserType(rows_edit(), "2");
  forms_headless::UserClick(f.Details.Button1);  // OK
  EXPECT_FALSE(f.Details.Showing());
  EXPECT_TRUE(f.LabelFacts[0].Caption().starts_with(CopiesText(14))) << f.LabelFacts[0].Caption();
  EXPECT_NE(f.PaintBox1.Shapes(), single);
  // Opened again, the details show what OK kept.
  forms_headless::UserClick(f.ButtonDetails);
  EXPECT_EQ(rows_edit().Text(), "2");
  forms_headless::UserPressEscape(f.Details);
  EXPECT_TRUE(f.Showing());

  forms_headless::UserClick(f.Button1);
  EXPECT_FALSE(f.Showing());
  const std::string drawn = Get("JWC_TEMP.TXT");
  EXPECT_EQ(SavedSettings().patterns[0].rows, 2);
  Put("JWC_TEMP.TXT", kPick);
  RunProgram({"1"});
  EXPECT_EQ(drawn, Get("JWC_TEMP.TXT"));
}

// Rows whose options cannot be drawn (a hand-edited settings file) say why
// in the window, as the plain run's answer would, and cannot be drawn.
TEST_F(PreviewWindow, RowsWhoseOptionsCannotBeDrawnSayWhy) {
  struct Case {
    const char* name;
    void (*set)(Pattern&);
    RowRefusal refusal;
  };
  const Case cases[] = {
      {"posts not a pattern", [](Pattern& p) { p.posts = 13; }, RowRefusal::kPostsNotAPattern},
      {"posts without a figure", [](Pattern& p) { p.posts = 3; }, RowRefusal::kPostsWithoutFigure},
      {"sequence not a pattern",
       [](Pattern& p) {
         p.sequence = {1, 13};
       },
       RowRefusal::kSequenceNotAPattern},
      {"sequence without a figure",
       [](Pattern& p) {
         p.sequence = {1, 3};
       },
       RowRefusal::kSequenceWithoutFigure},
      {"rows", [](Pattern& p) { p.rows = 101; }, RowRefusal::kRowsOutOfRange},
      {"stagger", [](Pattern& p) { p.stagger = 2; }, RowRefusal::kStaggerNotSwitch},
      {"number", [](Pattern& p) { p.number = 2; }, RowRefusal::kNumberNotSwitch},
      {"number digits", [](Pattern& p) { p.number_digits = 10; },
       RowRefusal::kNumberDigitsOutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchCase scratch(*this);
    PutSampleRow();
    PatternSettings settings = SavedSettings();
    settings.patterns[2].figure_kind = 2;  // no figure
    c.set(settings.patterns[0]);
    PutSettings(settings);
    TPreviewForm& f = Open({"1", "preview"});
    ASSERT_TRUE(f.Showing());
    EXPECT_FALSE(f.Button1.Enabled());
    std::string all;
    for (const TLabel& label : f.LabelFacts) all += label.Caption();
    EXPECT_NE(all.find(std::string(vt::kNotDrawable) + RowRefusalText(c.refusal, 0)),
              std::string::npos)
        << SjisToUtf8(all);
    forms_headless::UserClick(f.Button2);
  }
}

TEST_F(PreviewWindow, EveryOtherWayOutAnswersAndChangesNothing) {
  const std::string answer = ReplyLine(ReplyKind::kNotice, reply_texts::kRowDeclined);
  struct Way {
    const char* name;
    void (*leave)(TPreviewForm&);
  };
  const Way ways[] = {
      {"escape", [](TPreviewForm& f) { forms_headless::UserPressEscape(f); }},
      {"cancel", [](TPreviewForm& f) { forms_headless::UserClick(f.Button2); }},
      {"close box", [](TPreviewForm& f) { forms_headless::UserClose(f); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    const ScratchCase scratch(*this);
    PutSampleRow();
    const std::string settings = Get("k318.dat");
    TPreviewForm& f = Open({"1", "preview"});
    forms_headless::UserType(f.EditD, "2");
    way.leave(f);
    EXPECT_FALSE(f.Showing());
    EXPECT_EQ(Get("JWC_TEMP.TXT"), answer);
    EXPECT_EQ(Get("k318.dat"), settings);
  }
}

TEST_F(PreviewWindow, RowThatCannotBeDrawnSaysWhyInTheWindow) {
  PutSampleRow();
  std::filesystem::remove(dir_ / "sel.txt");
  TPreviewForm& f = Open({"1", "preview"});
  ASSERT_TRUE(f.Showing());
  EXPECT_FALSE(f.Button1.Enabled());
  const std::string all =
      f.LabelFacts[0].Caption() + f.LabelFacts[1].Caption() + f.LabelFacts[2].Caption();
  EXPECT_NE(all.find(std::string(reply_texts::kNoSelectedFigure)), std::string::npos) << all;
}

// What the window cannot show a row for is answered at once, as the plain
// run answers it.
TEST_F(PreviewWindow, RunThatCannotStartAnswersAsThePlainRun) {
  PutSampleRow();
  Put("JWC_TEMP.TXT", "hk 0\r\nhp1 0 0\r\n");
  RunProgram({"2"});
  const std::string plain = Get("JWC_TEMP.TXT");
  Put("JWC_TEMP.TXT", "hk 0\r\nhp1 0 0\r\n");
  TPreviewForm& f = Open({"2", "preview"});
  EXPECT_FALSE(f.Showing());
  EXPECT_EQ(Get("JWC_TEMP.TXT"), plain);
}

// Without a screen the batch file's argument changes nothing: the row is
// drawn as the plain batch file draws it.
TEST_F(PreviewWindow, WithoutAScreenThePlainRowIsDrawn) {
  EXPECT_FALSE(WindowsReachAUser());
  PutSampleRow();
  RunProgram({"1"});
  const std::string plain = Get("JWC_TEMP.TXT");
  Put("JWC_TEMP.TXT", kPick);
  RunProgram({"1", "preview"});
  EXPECT_EQ(Get("JWC_TEMP.TXT"), plain);
}

}  // namespace
