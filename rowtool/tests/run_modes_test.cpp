// Whole runs of k318 in-process: a tool folder of input files, the program
// started with a run-mode argument, and the exact bytes it leaves behind.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "rowtool/figure/converter_command.h"
#include "rowtool/run/clipboard_figure.h"
#include "rowtool/run/memory_reply.h"
#include "rowtool/run/run_mode.h"
#include "rowtool/run/run_reply.h"
#include "rowtool/tests/rowtool_fixture.h"
#include "tests/support/crlf.h"

namespace {

using RunModes = ToolFolderTest;

// A diagonal line across a 30 x 10 box: easy to follow through rotation.
const char kDiagonalFigure[] =
    "-15,-5,15,5\r\n"
    "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
    "N,1\r\n"
    "L,0,0,0,2,1,0,0,-15,-5,15,5\r\n"
    "BD,0\r\n";

// Jw_cad's current attributes and picked points.
std::string ExchangeWithPoints(const std::string& points) {
  return "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n" + points;
}

PatternSettings RowPattern(const Pattern& current) {
  PatternSettings s;
  s.current_pattern = 1;
  s.patterns[0] = current;
  return s;
}

}  // namespace

TEST(RunModeArgument, OnlyExactDigitsSelectAJob) {
  EXPECT_EQ(RunModeFromArgument("1"), 1);
  EXPECT_EQ(RunModeFromArgument("2"), 2);
  EXPECT_EQ(RunModeFromArgument("3"), 3);
  EXPECT_EQ(RunModeFromArgument("4"), 4);
  EXPECT_EQ(RunModeFromArgument("5"), 5);
  for (const char* other : {"", "0", "6", "05", "4 ", "01", "1 ", " 1", "/1", "a", "３"}) {
    EXPECT_EQ(RunModeFromArgument(other), 0) << "[" << other << "]";
  }
}

TEST_F(RunModes, PathsLieBesideTheExecutable) {
  const ToolPaths p = MakeToolPaths(dir_ / "tools" / "k318.exe");
  EXPECT_EQ(p.tool_folder, dir_ / "tools");
  EXPECT_EQ(p.settings_file, dir_ / "tools" / "k318.dat");
  EXPECT_EQ(p.exchange_file, dir_ / "tools" / "JWC_TEMP.TXT");
  EXPECT_EQ(p.selected_figure, dir_ / "tools" / "sel.txt");
  EXPECT_EQ(p.jws_figure, dir_ / "tools" / "jws.txt");
  // A renamed copy keeps its own settings.
  EXPECT_EQ(MakeToolPaths(dir_ / "row2").settings_file, dir_ / "row2.dat");
}

// Run mode 1: given spacing, middle reference, gap lines in the middle and a
// full-length lower line. 100 mm holds three 30 mm slots with 2 mm gaps and
// 3 mm spare at each end.
TEST_F(RunModes, Mode1DrawsTheRowBetweenTwoPoints) {
  Put("sel.txt", kDiagonalFigure);
  PutSettings(RowPattern(Pattern{0, 30, 10, 0, 2, 1, 0, 1, 2}));
  Put("JWC_TEMP.TXT", ExchangeWithPoints("hp1 0 0\r\nhp2 100 0\r\n"));
  TForm1& f = RunProgram({"1"});
  EXPECT_EQ(TForm1TestSeam::RunMode(f), 1);
  EXPECT_FALSE(f.Showing());
  EXPECT_TRUE(f.Minimized());
  EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
  EXPECT_EQ(Get("JWC_TEMP.TXT"),
            CrLf({"lg0", "ly0", "lc1", "lt1",                // initial attributes
                  "0 0 3 0",                                 // leading gap line
                  "lc2", "3 -5 33 5", "lc1", "33 0 35 0",    // copy 1, gap
                  "lc2", "35 -5 65 5", "lc1", "65 0 67 0",   // copy 2, gap
                  "lc2", "67 -5 97 5", "lc1", "97 0 100 0",  // copy 3, trailing
                  // Lower line, full length. "Up" is (cos 90°, sin 90°) in
                  // doubles, so the base line starts a hair left of 0.
                  "-3.06161699786838E-16 -5 100 -5"}));
}

// Run mode 2 along a right angle: the second segment turns the figures by
// 90 degrees; paper-size input gives "bz" first; point 5 after the gap at 4
// is not used.
TEST_F(RunModes, Mode2DrawsAlongThePolyline) {
  Put("sel.txt", kDiagonalFigure);
  PutSettings(RowPattern(Pattern{0, 30, 10, 0, 2, 1, 0, 0, 0}));
  Put("JWC_TEMP.TXT", "bz\r\n" + ExchangeWithPoints("hp1 100 100\r\nhp2 162 100\r\n"
                                                    "hp3 162 162\r\nhp5 0 0\r\n"));
  TForm1& f = RunProgram({"2"});
  EXPECT_EQ(TForm1TestSeam::RunMode(f), 2);
  EXPECT_EQ(Get("JWC_TEMP.TXT"), CrLf({"bz", "lg0", "ly0", "lc1", "lt1",  //
                                       "lc2", "100 95 130 105", "lc1",    // segment 1
                                       "lc2", "132 95 162 105", "lc1",    //
                                       "lc2", "167 100 157 130", "lc1",   // segment 2, turned
                                       "lc2", "167 132 157 162", "lc1"}));
}

// A drawing run with nothing to draw answers Jw_cad with one error line
// instead of ending silently ("未実行"); the user's files stay as they were.
TEST_F(RunModes, NothingToDrawAnswersWithOneErrorLine) {
  struct Case {
    const char* what;
    const char* mode;
    const char* points;
    int figure_kind;
    double width;
    const char* sel;  // nullptr: no sel.txt
    const char* jws;  // nullptr: no jws.txt
    bool settings;
    const char* reply;  // UTF-8
  };
  // A single point measures 0 x 0.
  const char* const kPoint =
      "0,0,0,0\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,1\r\nT,0,0,0,1,1,0,0,0,0,0,0,0,1\r\nBD,"
      "0\r\n";
  const Case cases[] = {
      {"no settings file", "1", "hp1 0 0\r\nhp2 100 0\r\n", 0, 30, kDiagonalFigure, nullptr, false,
       "he設定がありません。K318_SET で設定してください\r\n"},
      {"one point", "2", "hp1 0 0\r\nhp3 50 0\r\n", 0, 30, kDiagonalFigure, nullptr, true,
       "he点を 2 つ以上指示してください\r\n"},
      {"no figure registered", "1", "hp1 0 0\r\nhp2 100 0\r\n", 0, 30, nullptr, kDiagonalFigure,
       true, "he図形がありません。K318_3 で登録してください\r\n"},
      {"no JWS figure", "2", "hp1 0 0\r\nhp2 100 0\r\n", 1, 30, kDiagonalFigure, nullptr, true,
       "heJWS図形がありません。K318_SET で選んでください\r\n"},
      // A registered point: width 0, and no spacing given.
      {"figure of width 0", "1", "hp1 0 0\r\nhp2 100 0\r\n", 0, 0, kPoint, nullptr, true,
       "he図形に幅がありません。K318_SET で間隔を入れてください\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchCase scratch(*this);
    if (c.sel) Put("sel.txt", c.sel);
    if (c.jws) Put("jws.txt", c.jws);
    if (c.settings) {
      PutSettings(
          RowPattern(Pattern{c.figure_kind, c.width, 10, 0, c.width > 0 ? 2.0 : 0.0, 1, 2, 2, 2}));
    }
    const std::string settings = Get("k318.dat");
    Put("JWC_TEMP.TXT", ExchangeWithPoints(c.points));
    TForm1& f = RunProgram({c.mode});
    EXPECT_FALSE(f.Showing());
    EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
    EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), c.reply);
    EXPECT_EQ(Get("k318.dat"), settings);
    EXPECT_EQ(Get("sel.txt"), c.sel ? c.sel : "");
  }
}

// A folder at the name of a file the run reads is a file that cannot be
// read, not a missing one: telling the user to register or set up again
// would not help, and registration must not replace the settings.
TEST_F(RunModes, FolderInPlaceOfAFileCannotBeRead) {
  struct Case {
    const char* folder;
    const char* mode;
    int figure_kind;
    const char* reply;  // UTF-8
  };
  const Case cases[] = {
      {"sel.txt", "1", 0, "he図形ファイルを読み込めません\r\n"},
      {"jws.txt", "2", 1, "he図形ファイルを読み込めません\r\n"},
      {"k318.dat", "1", 0, "he設定ファイルを読み込めません\r\n"},
      {"k318.dat", "3", 0, "he設定ファイルを読み込めません\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.mode);
    const ScratchCase scratch(*this);
    Put("sel.txt", kDiagonalFigure);
    Put("jws.txt", kDiagonalFigure);
    PutSettings(RowPattern(Pattern{c.figure_kind, 30, 10, 0, 2, 1, 2, 2, 2}));
    std::filesystem::remove(dir_ / c.folder);
    std::filesystem::create_directories(dir_ / c.folder / "inner");
    Put("JWC_TEMP.TXT", std::string(c.mode) == "3"
                            ? "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\n10 10 30 20\r\n"
                            : ExchangeWithPoints("hp1 0 0\r\nhp2 100 0\r\n"));
    RunProgram({c.mode});
    EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), c.reply);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / c.folder / "inner"));
    if (std::string(c.folder) != "sel.txt") {
      EXPECT_EQ(Get("sel.txt"), kDiagonalFigure);
    }
  }
}

// The repeating batch files start k318 with "repeat" after the mode: the
// reply then ends with "hr", and Jw_cad asks for the next points at once.
// Only that exact word repeats, and a run that writes nothing adds nothing.
TEST_F(RunModes, RepeatArgumentEndsTheReplyWithHr) {
  Put("sel.txt", kDiagonalFigure);
  PutSettings(RowPattern(Pattern{0, 30, 10, 0, 2, 1, 0, 0, 0}));
  const std::string two_points = ExchangeWithPoints("hp1 0 0\r\nhp2 62 0\r\n");
  const std::string row = CrLf({"lg0", "ly0", "lc1", "lt1",  //
                                "lc2", "0 -5 30 5", "lc1",   //
                                "lc2", "32 -5 62 5", "lc1"});
  const struct {
    std::vector<std::string> args;
    std::string reply;
  } cases[] = {
      {{"1", "repeat"}, row + "hr\r\n"},
      {{"2", "repeat"}, row + "hr\r\n"},
      {{"1"}, row},
      {{"1", "Repeat"}, row},
      {{"1", "repeat "}, row},
      {{"1", "r"}, row},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    Put("JWC_TEMP.TXT", two_points);
    RunProgram(c.args);
    EXPECT_EQ(Get("JWC_TEMP.TXT"), c.reply);
  }
  // Nothing drawn, nothing asked: only the error answer, no "hr".
  Put("JWC_TEMP.TXT", ExchangeWithPoints("hp1 0 0\r\n"));
  RunProgram({"2", "repeat"});
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "he点を 2 つ以上指示してください\r\n");
}

// Run mode 3: the selection becomes sel.txt around its centre; patterns of
// the selected figure take its size; nothing else in the settings changes,
// and JWC_TEMP.TXT holds only the notice of the size for Jw_cad.
TEST_F(RunModes, Mode3RegistersTheSelection) {
  PatternSettings s;
  s.window_left = 11;
  s.window_top = 22;
  s.jws_file = "C:\\f.jws";
  s.check_boxes.writing_colour = true;
  s.current_pattern = 4;
  s.patterns[0] = Pattern{0, 1, 1, 1, 3, 2, 1, 1, 1};
  s.patterns[1] = Pattern{1, 7, 8, 0, 0, 1, 0, 0, 0};
  s.patterns[2] = Pattern{4, 5, 6, 0, 0, 1, 0, 0, 0};
  PutSettings(s);
  const std::string input =
      "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n"
      "10 10 30 20\r\n";
  Put("JWC_TEMP.TXT", input);

  TForm1& f = RunProgram({"3"});
  EXPECT_EQ(TForm1TestSeam::RunMode(f), 3);
  EXPECT_FALSE(f.Showing());
  EXPECT_TRUE(f.Minimized());
  EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
  EXPECT_EQ(Get("sel.txt"), CrLf({"-10,-5,10,5", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1",
                                  "L,0,0,0,2,1,0,0,-10,-5,10,5", "BD,0"}));
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "h#図形を登録しました (幅 20 高さ 10)\r\n");

  PatternSettings expected = s;
  for (Pattern& p : expected.patterns) {
    if (p.figure_kind == 0) {
      p.width = 20;
      p.height = 10;
    }
  }
  EXPECT_EQ(Get("k318.dat"), SettingsFileText(expected));
}

#ifndef _WIN32
namespace {

// A stand-in m4k for "/2": records its arguments and writes the figure
// list `figure` to its second argument (nothing when empty, as m4k with no
// Jw_cad figure on the clipboard).
// `exit_code` -1: 1 without a figure, 0 with one.
void PutClipboardConverter(const std::filesystem::path& dir, const std::string& figure,
                           int exit_code = -1) {
  std::ofstream out(dir / "m4k", std::ios::binary);
  out << "#!/bin/sh\n"
         "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/m4k-args.txt\"\n";
  if (!figure.empty()) out << "printf '%s' '" << figure << "' > \"$2\"\n";
  out << "exit " << (exit_code >= 0 ? exit_code : figure.empty() ? 1 : 0) << "\n";
  out.close();
  std::filesystem::permissions(dir / "m4k", std::filesystem::perms::owner_all);
}

}  // namespace

// Run mode 5: the figure copied in Jw_cad becomes jws.txt, every pattern of
// the JWS figure takes its size, the settings name the clipboard as its
// source, and Jw_cad is told the size. Nothing is drawn.
TEST_F(RunModes, Mode5TakesTheCopiedFigure) {
  PutClipboardConverter(dir_, kDiagonalFigure);
  PatternSettings s;
  s.jws_file = "C:\\f.jws";
  s.current_pattern = 2;
  s.patterns[0] = Pattern{0, 1, 1, 1, 3, 2, 1, 1, 1};
  s.patterns[1] = Pattern{1, 600, 600, 0, 5, 1, 0, 0, 0};
  s.patterns[4] = Pattern{1, 7, 8, 1, 0, 1, 0, 0, 0};
  PutSettings(s);
  Put("jws.txt", "-300,-300,300,300\r\nN,0\r\nBD,0\r\n");
  Put("JWC_TEMP.TXT", "hk 0\r\nlg0\r\n");

  TForm1& f = RunProgram({"5"});
  EXPECT_EQ(TForm1TestSeam::RunMode(f), 5);
  EXPECT_TRUE(f.Minimized());
  EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
  EXPECT_EQ(Get("m4k-args.txt"), "/2\n" + (dir_ / "jws_new.txt").string() + "\n/q\n");
  EXPECT_EQ(Get("jws.txt"), kDiagonalFigure);
  EXPECT_FALSE(Exists("jws_new.txt"));
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")),
            "h#コピーした図形を取り込みました (幅 30 高さ 10)\r\n");
  PatternSettings expected = s;
  expected.jws_file = std::string(kClipboardSource);
  for (Pattern& p : expected.patterns) {
    if (p.figure_kind != 1) continue;
    p.width = 30;
    p.height = 10;
  }
  EXPECT_EQ(Get("k318.dat"), SettingsFileText(expected));

  // The dialog shows where the figure came from and measures jws.txt as it
  // is (there is no file to convert again); Cancel and OK both keep it.
  for (const bool ok : {false, true}) {
    TForm1& dialog = Start();
    EXPECT_EQ(SjisToUtf8(dialog.Edit1.Text()), "（クリップボード）");
    EXPECT_EQ(dialog.Row(2).EditW.Text(), "30");
    EXPECT_EQ(dialog.Row(2).EditH.Text(), "10");
    forms_headless::UserClick(ok ? dialog.Button1 : dialog.Button2);
    EXPECT_EQ(Get("jws.txt"), kDiagonalFigure);
    EXPECT_FALSE(Exists("jws_new.txt"));
    EXPECT_EQ(SavedSettings().jws_file, kClipboardSource);
    EXPECT_EQ(SavedSettings().patterns[1].width, 30.0);
  }
}

// Nothing usable on the clipboard, or no converter: one "he" line with the
// reason; jws.txt and the settings stay as they were.
TEST_F(RunModes, Mode5WithoutAFigureSaysWhy) {
  struct Case {
    const char* what;
    const char* figure;  // what the stand-in m4k writes; nullptr: no m4k at all
    const char* reply;
    int exit_code = -1;  // the stand-in's, -1 as m4k's for its figure
  };
  const Case cases[] = {
      {"empty clipboard", "", "heコピーした図形がありません。Jw_cad でコピーしてください\r\n"},
      // Jw_cad, waiting for the batch, did not give the data it put on the
      // clipboard by delayed rendering (m4k's status 2): once Jw_cad is idle
      // again a second K318_CB takes them.
      {"the clipboard's owner silent", "",
       "heコピーを受け取れません。もう一度 K318_CB を選んでください\r\n", 2},
      {"a figure of no size", "0,0,0,0\r\nN,0\r\nBD,0\r\n",
       "heコピーした図形に大きさがありません\r\n"},
      {"no m4k", nullptr, "hem4k.exe を起動できません\r\n"},
      // Layer-group scales of 1e308 make the real size overflow; the
      // figure's size is not a number that could be stored or drawn.
      {"a size that is not finite",
       "-10,-5,10,5\r\n1e308,1e308,1e308,1e308,1e308,1e308,1e308,1e308,1e308,1e308,1e308,"
       "1e308,1e308,1e308,1e308,1e308\r\nN,1\r\nL,0,0,0,2,1,0,0,-10,-5,10,5\r\nBD,0\r\n",
       "heコピーした図形が大きすぎて測れません\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ScratchCase scratch(*this);
    if (c.figure != nullptr) PutClipboardConverter(dir_, c.figure, c.exit_code);
    PatternSettings s;
    s.patterns[0] = Pattern{1, 600, 600, 0, 5, 1, 0, 0, 0};
    PutSettings(s);
    Put("jws.txt", "-300,-300,300,300\r\nN,0\r\nBD,0\r\n");
    Put("JWC_TEMP.TXT", "hk 0\r\n");
    const std::string settings = Get("k318.dat");
    const std::string figure = Get("jws.txt");
    RunProgram({"5"});
    EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), c.reply);
    EXPECT_EQ(Get("jws.txt"), figure);
    EXPECT_EQ(Get("k318.dat"), settings);
    EXPECT_FALSE(Exists("jws_new.txt"));
  }
}

// A converter that overran its time and was ended: whatever it left beside
// jws.txt is not taken, and the answer says so.
TEST_F(RunModes, Mode5WithAConverterEndedForItsTimeSaysWhy) {
  PatternSettings s;
  s.patterns[0] = Pattern{1, 600, 600, 0, 5, 1, 0, 0, 0};
  PutSettings(s);
  Put("jws.txt", "-300,-300,300,300\r\nN,0\r\nBD,0\r\n");
  Put("JWC_TEMP.TXT", "hk 0\r\n");
  const std::string settings = Get("k318.dat");
  const ToolPaths paths = MakeToolPaths(dir_ / "k318");
  ExchangeData data;
  PatternSettings loaded;
  const bool taken =
      ClipboardFigureRun(data, loaded, paths, [this](const std::filesystem::path& output) {
        Put(output.filename().string(), kDiagonalFigure);  // half way, then ended
        ClipboardConverterRun run;
        run.started = true;
        run.timed_out = true;
        return run;
      });
  EXPECT_FALSE(taken);
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "hem4k.exe が応答しないため取り込みを止めました\r\n");
  EXPECT_EQ(Get("jws.txt"), "-300,-300,300,300\r\nN,0\r\nBD,0\r\n");
  EXPECT_EQ(Get("k318.dat"), settings);
  EXPECT_FALSE(Exists("jws_new.txt"));
}
#endif

// Without JWC_TEMP.TXT every mode still reaches its job.
TEST_F(RunModes, MissingExchangeFileStillRunsTheJob) {
  Put("sel.txt", kDiagonalFigure);
  PutSettings(RowPattern(Pattern{0, 10, 10, 0, 0, 1, 0, 0, 2}));
  RunProgram({"1"});
  // No points picked: nothing to draw along, and the run says so.
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "he点を 2 つ以上指示してください\r\n");

  std::filesystem::remove(dir_ / "JWC_TEMP.TXT");
  const std::string settings = Get("k318.dat");
  RunProgram({"3"});
  // Nothing is selected: the registered figure and its size stay.
  EXPECT_EQ(Get("sel.txt"), kDiagonalFigure);
  EXPECT_EQ(Get("k318.dat"), settings);
  EXPECT_EQ(SjisToUtf8(Get("JWC_TEMP.TXT")), "he登録する図形が選択されていません\r\n");
}

// Any other argument opens the dialog; the user's OK saves it, and the
// exchange data is released once.
TEST_F(RunModes, OtherArgumentsOpenTheDialog) {
  const std::vector<std::vector<std::string>> argument_lists = {{},     {"6"},  {"01"},
                                                                {"1 "}, {"/1"}, {"0", "1"}};
  for (const auto& arguments : argument_lists) {
    SCOPED_TRACE(arguments.empty() ? "(none)" : arguments[0]);
    const ScratchCase scratch(*this);
    Put("JWC_TEMP.TXT", ExchangeWithPoints("hp1 0 0\r\nhp2 100 0\r\n"));
    const std::string input = Get("JWC_TEMP.TXT");
    bool was_showing = false;
    TForm1& f = RunProgram(arguments, [&](TForm1& form) {
      was_showing = form.Showing() && !form.Minimized();
      forms_headless::UserClick(form.Button1);
    });
    EXPECT_EQ(TForm1TestSeam::RunMode(f), 0);
    EXPECT_TRUE(was_showing);
    EXPECT_TRUE(Exists("k318.dat"));
    EXPECT_EQ(Get("JWC_TEMP.TXT"), input);
    EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
  }
}

// A dialog that nobody answers closes by its system menu: nothing saved.
TEST_F(RunModes, DialogClosedBySystemMenuSavesNothing) {
  TForm1& f = RunProgram({});
  EXPECT_FALSE(f.Showing());
  EXPECT_FALSE(Exists("k318.dat"));
  EXPECT_EQ(TForm1TestSeam::ReleaseCount(f), 1);
}

// The converter's command line on Windows: five quoted or plain pieces with
// single blanks, nothing else, the last keeping m4k's message box away;
// elsewhere the same pieces as an argument vector.
TEST_F(RunModes, ConverterCommandLineAndArguments) {
  const std::string jws = Sjis("D:\\図 形\\表.jws");  // 表 ends in a backslash byte
  EXPECT_EQ(ConverterCommandLine("C:\\Jw cad\\", jws),
            "\"C:\\Jw cad\\m4k.exe\" /1 \"C:\\Jw cad\\jws.txt\" \"" + jws + "\" /q");

  const ToolPaths paths = MakeToolPaths(dir_ / "k318");
  const std::vector<std::string> argv = ConverterArguments(paths, jws);
  ASSERT_EQ(argv.size(), 5u);
  EXPECT_EQ(SjisToPath(argv[0]), paths.converter);
  EXPECT_EQ(argv[1], "/1");
  EXPECT_EQ(SjisToPath(argv[2]), dir_ / "jws.txt");
  EXPECT_EQ(argv[3], jws);
  EXPECT_EQ(argv[4], "/q");
  const std::string folder = ToolFolderText(paths);
  EXPECT_EQ(SjisToPath(folder), dir_ / "");
  EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\');

  // Preparing a run always removes the old jws.txt; it goes on only for an
  // existing file.
  Put("jws.txt", "old");
  EXPECT_FALSE(PrepareConverterRun(paths, ""));
  EXPECT_FALSE(Exists("jws.txt"));
  Put("jws.txt", "old");
  EXPECT_FALSE(PrepareConverterRun(paths, PathToSjis(dir_ / "none.jws")));
  EXPECT_FALSE(Exists("jws.txt"));
  EXPECT_FALSE(PrepareConverterRun(paths, PathToSjis(dir_)));  // a folder is no file
  Put("fig.jws", "");
  EXPECT_TRUE(PrepareConverterRun(paths, PathToSjis(dir_ / "fig.jws")));
}

// A run that runs out of memory answers Jw_cad with one "he" line in place
// of the exchange file, after what it held is freed; a run that ends
// normally leaves its output alone.
TEST_F(RunModes, OutOfMemoryIsAnsweredWithAnErrorLine) {
  const std::filesystem::path exchange = dir_ / "JWC_TEMP.TXT";
  ASSERT_TRUE(WriteWholeFile(exchange, "hp1 0 0\r\n", OnWriteFailure::kKeepOld));
  int freed = 0;
  EXPECT_TRUE(RunAnsweringOutOfMemory(
      exchange, [] {}, [&] { ++freed; }));
  EXPECT_EQ(freed, 0);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(exchange, bytes));
  EXPECT_EQ(bytes, "hp1 0 0\r\n");

  EXPECT_FALSE(RunAnsweringOutOfMemory(
      exchange, [] { throw std::bad_alloc(); }, [&] { ++freed; }));
  EXPECT_EQ(freed, 1);
  ASSERT_TRUE(ReadWholeFile(exchange, bytes));
  EXPECT_EQ(bytes, ReplyLine(ReplyKind::kError, Utf8ToSjis("メモリが足りません")));
}

#ifndef _WIN32
// A FIFO or a link to /dev/zero at the name of any file the tool reads never
// blocks the program or fills the memory: the run ends, taking the file as
// missing.
TEST_F(RunModes, SpecialFilesAreTakenAsMissing) {
  for (const char* name : {"sel.txt", "k318.dat", "JWC_TEMP.TXT"}) {
    for (bool fifo : {true, false}) {
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directories(dir_);
      Put("sel.txt", kDiagonalFigure);
      PutSettings(RowPattern(Pattern{0, 30, 10, 0, 2, 1, 0, 1, 2}));
      Put("JWC_TEMP.TXT", ExchangeWithPoints("hp1 0 0\r\nhp2 100 0\r\n"));
      std::filesystem::remove(dir_ / name);
      if (fifo) {
        ASSERT_EQ(mkfifo((dir_ / name).c_str(), 0600), 0);
      } else {
        std::filesystem::create_symlink("/dev/zero", dir_ / name);
      }
      for (const char* mode : {"1", "3"}) {
        TForm1& f = RunProgram({mode});
        EXPECT_FALSE(f.Showing()) << name << " " << mode;
      }
    }
  }
}
#endif

// A tool folder whose name Shift-JIS cannot hold ("café"): the run reads and
// writes the files of that folder, never those of the folder that its
// Shift-JIS text ("caf?") would name.
TEST_F(RunModes, ToolFolderOutsideShiftJis) {
  const std::filesystem::path folder = dir_ / std::filesystem::path(u8"caf\u00e9");
  std::filesystem::create_directories(folder);
  ASSERT_FALSE(PathFitsSjis(folder));
  const std::string input = ExchangeWithPoints("hp1 0 0\r\nhp2 100 0\r\n");
  ASSERT_TRUE(WriteWholeFile(folder / "JWC_TEMP.TXT", input, OnWriteFailure::kKeepOld));
  ASSERT_TRUE(WriteWholeFile(folder / "sel.txt", kDiagonalFigure, OnWriteFailure::kKeepOld));
  ASSERT_TRUE(SaveSettings(folder / "k318.dat", RowPattern(Pattern{0, 30, 10, 0, 2, 1, 0, 1, 2})));
  const std::filesystem::path lookalike = SjisToPath(PathToSjis(folder));
  std::error_code ec;
  const bool has_lookalike = std::filesystem::create_directories(lookalike, ec);
  if (has_lookalike) {
    ASSERT_TRUE(WriteWholeFile(lookalike / "JWC_TEMP.TXT", input, OnWriteFailure::kKeepOld));
  }

  RunProgramAt(folder / "k318", {"1"});
  std::string output;
  ASSERT_TRUE(ReadWholeFile(folder / "JWC_TEMP.TXT", output));
  EXPECT_NE(output.find("3 -5 33 5"), std::string::npos) << output;
  if (has_lookalike) {
    std::string untouched;
    ASSERT_TRUE(ReadWholeFile(lookalike / "JWC_TEMP.TXT", untouched));
    EXPECT_EQ(untouched, input);
  }
}
