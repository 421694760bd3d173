// Tests of the preview renderer: what each input record becomes in the
// scene, the SVG text, and the program itself on files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "common/sjis.h"
#include "exchange/jww_gaibu.h"
#include "tests/support/crlf.h"
#include "tests/support/scratch_folder.h"
#include "tools/preview/exchange_scene.h"
#include "tools/preview/figure_scene.h"
#include "tools/preview/scene.h"
#include "tools/preview/svg_writer.h"

namespace {

namespace fs = std::filesystem;

// UTF-8 lines joined with CR LF and turned into Shift-JIS, as Jw_cad and k318
// write their files.
std::string SjisFile(std::initializer_list<std::string_view> lines) {
  return Utf8ToSjis(CrLf(lines));
}

ExchangeData ReadExchangeText(std::initializer_list<std::string_view> lines) {
  ExchangeData data;
  const std::string bytes = SjisFile(lines);
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    ParseExchangeLine(data, rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
  }
  return data;
}

// A figure as k318 registers it: every record kind the preview draws, a block
// reference it leaves out, and a dimension with its two sub-lines.
const std::string kFigure = SjisFile({
    "-20,-10,20,10",
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
    "N,9",
    "L,0,0,0,8,5,0,0,-20,-10,20,-10",
    "E,0,0,0,6,1,0,0,0,0,5,1,0,6.28318530718,0,1",
    "E,0,0,0,2,1,0,0,10,0,4,0.5,0,1.570796326795,0.5,0",
    "T,0,0,0,3,1,0,0,1,2,0,0,0,1",
    "M,0,0,0,3,1,0,0,-10,5,0,5,1,2,3,0,\"ＭＳ ゴシック\",\"図形\"",
    "D,0,0,0,2,1,0,0,",
    "L,0,0,0,2,1,0,0,-20,-8,20,-8",
    "M,0,0,0,2,1,0,0,-2,-8,2,-8,1,2,2,0,\"ＭＳ ゴシック\",\"40\"",
    "S,0,0,0,10,1,0,0,-20,0,-10,0,-10,10,-20,10,16744576",
    "S,0,0,0,5,101,0,0,15,5,3,1,0,0,1.570796326795,0,0",
    "B,0,0,0,2,1,0,0,0,0,1,1,0,7",
    "BD,0",
});

TEST(FigureSceneTest, DrawsEveryRecordKindInFigureCoordinates) {
  ASSERT_TRUE(LooksLikeFigureList(kFigure));
  Scene scene;
  std::string problem;
  ASSERT_TRUE(AddFigureList(scene, kFigure, problem)) << problem;

  // Strokes: the extent guide, the line, the circle, the arc, the dimension line.
  ASSERT_EQ(scene.strokes.size(), 5u);
  const Stroke& guide = scene.strokes[0];
  EXPECT_TRUE(guide.guide);
  EXPECT_TRUE(guide.closed);
  ASSERT_EQ(guide.points.size(), 4u);
  EXPECT_DOUBLE_EQ(guide.points[0].x, -20.0);
  EXPECT_DOUBLE_EQ(guide.points[2].y, 10.0);

  const Stroke& line = scene.strokes[1];
  EXPECT_EQ(line.colour, PenColour(8));
  EXPECT_EQ(line.line_type, 5);
  ASSERT_EQ(line.points.size(), 2u);
  EXPECT_DOUBLE_EQ(line.points[1].x, 20.0);

  const Stroke& circle = scene.strokes[2];
  EXPECT_TRUE(circle.closed);
  for (const PlanePoint& p : circle.points) EXPECT_NEAR(std::hypot(p.x, p.y), 5.0, 1e-9);

  // The quarter of an ellipse (radius 4, flatness 0.5, tilt 0) from 0 to 90
  // degrees of parameter, tilted by 0.5 rad: it starts on the tilted axis.
  const Stroke& arc = scene.strokes[3];
  EXPECT_FALSE(arc.closed);
  EXPECT_NEAR(arc.points.front().x, 10.0 + 4.0 * std::cos(0.5), 1e-9);
  EXPECT_NEAR(arc.points.front().y, 4.0 * std::sin(0.5), 1e-9);
  EXPECT_NEAR(arc.points.back().x, 10.0 - 2.0 * std::sin(0.5), 1e-9);

  ASSERT_EQ(scene.dots.size(), 1u);
  EXPECT_DOUBLE_EQ(scene.dots[0].at.x, 1.0);
  EXPECT_EQ(scene.dots[0].code, 0);

  // The text and the dimension's value, each placed by its lower-left corner.
  ASSERT_EQ(scene.labels.size(), 2u);
  EXPECT_EQ(scene.labels[0].utf8, "図形");
  EXPECT_DOUBLE_EQ(scene.labels[0].x, -10.0);
  EXPECT_DOUBLE_EQ(scene.labels[0].length, 10.0);
  EXPECT_DOUBLE_EQ(scene.labels[0].height, 3.0);
  EXPECT_EQ(scene.labels[1].utf8, "40");

  // Solids: the square in its extended colour (0x808080 + blue 0xFF), the sector.
  ASSERT_EQ(scene.fills.size(), 2u);
  EXPECT_EQ(scene.fills[0].colour, (Rgb{0x80, 0x80, 0xFF}));
  EXPECT_EQ(scene.fills[0].rings[0].size(), 4u);
  const std::vector<PlanePoint>& sector = scene.fills[1].rings[0];
  EXPECT_DOUBLE_EQ(sector.back().x, 15.0);  // closed through the centre
  EXPECT_DOUBLE_EQ(sector.back().y, 5.0);

  EXPECT_EQ(scene.skipped_blocks, 1);
  ASSERT_EQ(scene.picks.size(), 1u);  // the reference point
  EXPECT_EQ(scene.picks[0].number, 0);
}

// A text is as thick as its character width only when k318 draws it
// vertically: when "cv" is its key code, not when a later key code's flag is
// set beside the "cv" flag (k318 takes the last one).
TEST(FigureSceneTest, VerticalTextsAsK318ReadsTheKeyCode) {
  struct Case {
    int flags;
    double height;
  };
  const Case cases[] = {{0x0020, 2.0}, {0x0020 | 0x8000, 3.0}, {0x0020 | 0x4010, 3.0}, {0, 3.0}};
  for (const Case& c : cases) {
    const std::string record =
        "M,0,0,0,3,1,0," + std::to_string(c.flags) + ",0,0,10,0,1,2,3,0,\"ＭＳ ゴシック\",\"図形\"";
    const std::string figure = SjisFile({"0,0,10,3", "1", "N,1", record});
    Scene scene;
    std::string problem;
    ASSERT_TRUE(AddFigureList(scene, figure, problem)) << problem;
    ASSERT_EQ(scene.labels.size(), 1u);
    EXPECT_DOUBLE_EQ(scene.labels[0].height, c.height) << c.flags;
  }
}

// The preview reads a figure list as k318 stamps it: a blank ends a field,
// so a hand-edited file with blanks around its numbers draws where k318
// draws it.
TEST(FigureSceneTest, ReadsFieldsAsK318Does) {
  const std::string figure =
      SjisFile({"0, 0, 20, 10", "1", "N, 2 ", "L,0,0,0,8,5,0,0, 0 ,0, 20 ,10 ",
                "M,0,0,0,3,1,0,0,0,0,10,0,1,2,3,0,\"ＭＳ ゴシック\" ,\"図形\" "});
  Scene scene;
  std::string problem;
  ASSERT_TRUE(AddFigureList(scene, figure, problem)) << problem;
  ASSERT_EQ(scene.strokes.size(), 2u);  // the extent guide and the line
  EXPECT_DOUBLE_EQ(scene.strokes[0].points[2].x, 20.0);
  ASSERT_EQ(scene.strokes[1].points.size(), 2u);
  EXPECT_DOUBLE_EQ(scene.strokes[1].points[1].x, 20.0);
  EXPECT_DOUBLE_EQ(scene.strokes[1].points[1].y, 10.0);
  ASSERT_EQ(scene.labels.size(), 1u);
  EXPECT_EQ(scene.labels[0].utf8, "図形");
}

TEST(FigureSceneTest, RecordCutShortEndsTheReadingAndSaysWhere) {
  const std::string cut = SjisFile({"0,0,10,10", "1", "N,3", "L,0,0,0,2,1,0,0,0,0,10,10",
                                    "D,0,0,0,2,1,0,0,", "L,0,0,0,2,1,0,0,0,0,10,0"});
  Scene scene;
  std::string problem;
  EXPECT_FALSE(AddFigureList(scene, cut, problem));
  EXPECT_EQ(problem, "line 6: dimension cut short");
  // The guide, the first line and the dimension line read before the end.
  EXPECT_EQ(scene.strokes.size(), 3u);

  const std::string shortLine = SjisFile({"0,0,10,10", "1", "N,1", "L,0,0,0,2,1,0,0,0,0,10"});
  Scene other;
  EXPECT_FALSE(AddFigureList(other, shortLine, problem));
  EXPECT_EQ(problem, "line 4: short L record");
}

TEST(FigureSceneTest, RecognisesFigureListsOnly) {
  struct Case {
    std::string bytes;
    bool figure;
  };
  const Case cases[] = {
      {kFigure, true},
      {SjisFile({"0,0,0,0", "1,1", "N,0", "BD,0"}), true},
      {SjisFile({"hq", "hp1 0 0", "hp2 10 0"}), false},
      {SjisFile({"0 0 10 10", "1 1", "N,0"}), false},  // blanks: an exchange file
      {SjisFile({"0,0,0,0", "1,1"}), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LooksLikeFigureList(c.bytes), c.figure) << c.bytes;
}

TEST(ExchangeSceneTest, TextsSitOnTheirReferencePointAndPicksAreNumbered) {
  const ExchangeData data = ReadExchangeText({
      "hq",
      "hcw 2 2.5 3 4 5 6 7 8 9 6",
      "hch 2 2.5 3 4 5 6 7 8 9 3",
      "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1",
      "hcc 1 1 2 2 3 3 4 4 5 2",
      "hp1- 0 0",
      "hp3 30 0",
      "hp2 10 0",
      "cn3",
      "cc4",
      "ch 50 20 1 0 \"AB",
      "cc0",
      "cv 0 0 0 -1 \"縦",
  });
  Scene scene;
  AddExchangeData(scene, data);

  ASSERT_EQ(scene.labels.size(), 2u);
  // Kind 3: width 3, height 3, spacing 0.5; two half-width characters of
  // 1.5 with half a spacing between them make a box 3.25 long, centred on
  // (50, 20).
  const Label& centred = scene.labels[0];
  EXPECT_EQ(centred.utf8, "AB");
  EXPECT_NEAR(centred.length, 3.25, 1e-12);
  EXPECT_NEAR(centred.x, 50.0 - 1.625, 1e-9);
  EXPECT_NEAR(centred.y, 20.0 - 1.5, 1e-9);
  EXPECT_EQ(centred.colour, PenColour(2));
  // A vertical text runs down, as thick as its character width.
  const Label& vertical = scene.labels[1];
  EXPECT_DOUBLE_EQ(vertical.angle_deg, 270.0);
  EXPECT_DOUBLE_EQ(vertical.height, 3.0);
  EXPECT_DOUBLE_EQ(vertical.length, 3.0);

  // Picks in slot order, whatever the order of the lines.
  ASSERT_EQ(scene.picks.size(), 3u);
  EXPECT_EQ(scene.picks[1].number, 2);
  EXPECT_DOUBLE_EQ(scene.picks[1].at.x, 10.0);
  EXPECT_EQ(scene.picks[2].number, 3);
}

TEST(ExchangeSceneTest, DrawsEntitiesWithTheirAttributes) {
  const ExchangeData data = ReadExchangeText({
      "lc8",
      "lt2",
      "lw100",
      "0 0 100 0",  // dashed red line, wide
      "lc3",
      "lt1",
      "lw0",
      "ci 0 0 10",           // green circle
      "ci 0 0 10 90 0 1 0",  // arc over 270 degrees
      "lc10 255",
      "sl 0 0 10 0 10 10",  // red three-point solid
      "sl 0 0 10 10",       // two-point solid: a thick line
      "lc5",
      "sc 0 0 5 1 0 0 3.14159265358979 5",   // half-disc segment
      "sg 0 0 10 1 0 0 6.28318530717959 8",  // whole ring
      "pn8",
      "pt 5 5",
      "pt 6 6 1 0 -2",
      "lc2",
      "msg",
      "0 -10 100 -10",
      "cs 50 -10 1 0 \"100",
      "BL 0 0 \"door",
  });
  Scene scene;
  AddExchangeData(scene, data);

  ASSERT_EQ(scene.strokes.size(), 5u);
  EXPECT_EQ(scene.strokes[0].colour, PenColour(8));
  EXPECT_EQ(scene.strokes[0].line_type, 2);
  EXPECT_GT(scene.strokes[0].width_px, 1.0);
  EXPECT_TRUE(scene.strokes[1].closed);
  // 270 degrees from 90: starts at the top, ends on the +x axis.
  EXPECT_NEAR(scene.strokes[2].points.front().y, 10.0, 1e-9);
  EXPECT_NEAR(scene.strokes[2].points.back().x, 10.0, 1e-9);
  EXPECT_FALSE(scene.strokes[2].closed);
  EXPECT_EQ(scene.strokes[3].colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(scene.strokes[3].width_px, 3.0);
  EXPECT_EQ(scene.strokes[4].points.size(), 2u);  // the dimension line

  ASSERT_EQ(scene.fills.size(), 3u);
  EXPECT_EQ(scene.fills[0].colour, (Rgb{255, 0, 0}));
  EXPECT_EQ(scene.fills[0].rings[0].size(), 3u);
  EXPECT_EQ(scene.fills[1].colour, PenColour(5));
  EXPECT_EQ(scene.fills[1].rings.size(), 1u);
  ASSERT_EQ(scene.fills[2].rings.size(), 2u);  // outer and inner outline
  for (const PlanePoint& p : scene.fills[2].rings[1]) EXPECT_NEAR(std::hypot(p.x, p.y), 8.0, 1e-9);

  ASSERT_EQ(scene.dots.size(), 2u);
  EXPECT_EQ(scene.dots[0].colour, PenColour(8));
  EXPECT_EQ(scene.dots[1].code, -2);
  ASSERT_EQ(scene.labels.size(), 1u);
  EXPECT_EQ(scene.labels[0].utf8, "100");
  EXPECT_DOUBLE_EQ(scene.labels[0].x, 50.0);
  EXPECT_EQ(scene.skipped_blocks, 1);
  EXPECT_TRUE(scene.picks.empty());
}

TEST(SvgWriterTest, WholeDocumentOfASmallScene) {
  Scene scene;
  scene.strokes.push_back(Stroke{{{0, 0}, {100, 50}}, false, PenColour(8), 2, 1.0, false});
  scene.picks.push_back(PickMark{{0, 0}, 1});
  scene.picks.push_back(PickMark{{100, 50}, 2});
  scene.labels.push_back(Label{"a<b&\"c\"\x01", 0, 0, 0, 10, 5, PenColour(2)});
  SvgOptions options;
  options.max_width_px = 240;
  options.max_height_px = 200;
  options.margin_px = 20;
  options.caption = {"t.txt"};
  // 2 px per mm; the drawing starts below the caption line (20 + 18 px).
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"240\" height=\"158\" viewBox=\"0 0 240 "
      "158\" font-family=\"IPAGothic, IPAPGothic, 'IPAexGothic', 'Noto Sans CJK JP', "
      "sans-serif\">\n"
      "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n"
      "<text x=\"10\" y=\"24\" font-size=\"13\" fill=\"#404040\">t.txt</text>\n"
      "<line x1=\"20.00\" y1=\"138.00\" x2=\"220.00\" y2=\"38.00\" stroke=\"#dc0000\" "
      "stroke-width=\"0.7\" stroke-dasharray=\"4 3\"/>\n"
      "<polyline points=\"20.00,138.00 220.00,38.00\" fill=\"none\" stroke=\"#e60000\" "
      "stroke-width=\"1.00\" stroke-dasharray=\"2.00 2.00\"/>\n"
      "<text transform=\"translate(20.00 138.00) rotate(0.00)\" font-size=\"10.00\" "
      "textLength=\"20.00\" lengthAdjust=\"spacingAndGlyphs\" fill=\"#000000\">"
      "a&lt;b&amp;&quot;c&quot;</text>\n"
      "<circle cx=\"20.00\" cy=\"138.00\" r=\"5\" fill=\"none\" stroke=\"#dc0000\" "
      "stroke-width=\"1.5\"/>\n"
      "<text x=\"27.00\" y=\"131.00\" font-size=\"13\" fill=\"#dc0000\">1</text>\n"
      "<circle cx=\"220.00\" cy=\"38.00\" r=\"5\" fill=\"none\" stroke=\"#dc0000\" "
      "stroke-width=\"1.5\"/>\n"
      "<text x=\"227.00\" y=\"31.00\" font-size=\"13\" fill=\"#dc0000\">2</text>\n"
      "</svg>\n";
  EXPECT_EQ(RenderSvg(scene, options), expected);
}

TEST(SvgWriterTest, PicksAtOnePlaceShareARingAndNonFinitePointsAreLeftOut) {
  Scene scene;
  scene.picks = {{{0, 0}, 3}, {{10, 10}, 4}, {{0, 0}, 11}};
  scene.strokes.push_back(Stroke{{{0, 0}, {NAN, 1}, {10, 10}}, false, PenColour(2), 1, 1.0, false});
  const std::string svg = RenderSvg(scene, SvgOptions{});
  EXPECT_NE(svg.find(">3,11</text>"), std::string::npos);
  EXPECT_EQ(svg.find(">11</text>"), std::string::npos);
  EXPECT_EQ(svg.find("nan"), std::string::npos);
  // An empty scene still makes a valid picture.
  EXPECT_NE(RenderSvg(Scene{}, SvgOptions{}).find("</svg>"), std::string::npos);
}

// The exchange files Jw_cad wrote: every accepted "hp" line is one mark.
TEST(ExchangeSceneTest, RealJwcadFilesMarkEveryPickedPoint) {
  const fs::path folder = fs::path(K318_SHARED_DATA) / "jwc_temp";
  if (!fs::is_directory(folder)) GTEST_SKIP() << "no shared data at " << folder;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    ExchangeData data;
    ASSERT_TRUE(ReadExchangeFile(data, entry.path()));
    Scene scene;
    AddExchangeData(scene, data);
    EXPECT_EQ(static_cast<int>(scene.picks.size()), data.picked_count) << entry.path();
    EXPECT_GE(scene.picks.size(), 2u) << entry.path();
    const std::string svg = RenderSvg(scene, SvgOptions{});
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    ++files;
  }
  EXPECT_GT(files, 0);
}

int RunPreview(const std::string& arguments) {
  const std::string command = std::string(JWPREVIEW_EXE) + " " + arguments + " >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PreviewProgramTest : public ::testing::Test {
 protected:
  ScratchFolder scratch_;
  const fs::path& folder_ = scratch_.path();
};

TEST_F(PreviewProgramTest, DrawsAResultOverItsPicksAsSvgAndPng) {
  const fs::path input = folder_ / "in.txt";
  const fs::path result = folder_ / "sel.txt";
  ASSERT_TRUE(WriteWholeFile(input, SjisFile({"hq", "hp1 -20 0", "hp2 20 0"}),
                             OnWriteFailure::kDeleteTarget));
  ASSERT_TRUE(WriteWholeFile(result, kFigure, OnWriteFailure::kDeleteTarget));

  const fs::path svg = folder_ / "out.svg";
  ASSERT_EQ(RunPreview("-o " + svg.string() + " " + input.string() + " " + result.string()), 0);
  std::string text;
  ASSERT_TRUE(ReadWholeFile(svg, text));
  EXPECT_NE(text.find("in.txt: exchange file, 0 lines/curves, 0 solids, 0 texts, 0 points, 2 "
                      "picked points"),
            std::string::npos);
  EXPECT_NE(text.find("sel.txt: figure list, 5 lines/curves, 2 solids, 2 texts, 1 points, 1 "
                      "block references not drawn"),
            std::string::npos);
  EXPECT_NE(text.find(">図形</text>"), std::string::npos);

  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  }
  const fs::path png = folder_ / "out.png";
  ASSERT_EQ(RunPreview("-o " + png.string() + " " + result.string()), 0);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(png, bytes));
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_TRUE(fs::exists(folder_ / "out.svg"));
}

TEST_F(PreviewProgramTest, BadCommandLinesAndMissingFilesFail) {
  EXPECT_EQ(RunPreview(""), 2);
  EXPECT_EQ(RunPreview("-o " + (folder_ / "x.svg").string()), 2);  // no input
  EXPECT_EQ(RunPreview("--width 5 -o x.svg in.txt"), 2);
  EXPECT_EQ(
      RunPreview("-o " + (folder_ / "x.svg").string() + " " + (folder_ / "missing.txt").string()),
      1);
  EXPECT_FALSE(fs::exists(folder_ / "x.svg"));
}

}  // namespace
