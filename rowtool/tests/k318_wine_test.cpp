// k318.exe end to end under Wine: started as Jw_cad starts it, in a tool
// folder of its own, and driven from outside through the test driver.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/figure_list.h"
#include "common/numtext.h"
#include "common/sjis.h"
#include "forms/driver/wdriver.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/pattern_columns.h"
#include "rowtool/tests/expected_rows.h"
#include "rowtool/tests/program_runs.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;
namespace dt = dialog_texts;
namespace pc = pattern_columns;

namespace {

// A fresh tool folder holding a copy of k318.exe (and m4k.exe when asked).
class ToolFolder {
 public:
  explicit ToolFolder(const std::string& name, bool with_converter = false)
      : folder_("wine_" + name) {
    fs::copy_file(ExeFolder() / "k318.exe", path() / "k318.exe");
    if (with_converter) fs::copy_file(ExeFolder() / "m4k.exe", path() / "m4k.exe");
  }
  const fs::path& path() const { return folder_.path(); }
  std::string CommandLine(const std::string& arguments) const {
    std::string line;
    line += '"';
    line += WideToSjis((path() / "k318.exe").wstring());
    line += '"';
    if (!arguments.empty()) {
      line += ' ';
      line += arguments;
    }
    return line;
  }

 private:
  ScratchFolder folder_;
};

// Runs k318.exe with a run mode to its end; its exit code, or -1.
int RunToEnd(const ToolFolder& folder, const std::string& mode) {
  wdriver::Program p;
  if (!wdriver::Start(folder.CommandLine(mode), p)) return -1;
  DWORD code = 0;
  const bool ended = wdriver::WaitForExit(p, 60000, &code);
  wdriver::Stop(p);
  return ended ? static_cast<int>(code) : -1;
}

struct ControlSpec {
  std::string name;
  std::string class_name;
  int left, top, width, height;  // height -1: the system sizes it (drop-down lists)
  std::string text;              // checked when not empty
};

// The rows as the column table lays them out, row by row in tab order.
std::vector<ControlSpec> ExpectedControls() {
  std::vector<ControlSpec> e;
  for (const ExpectedRowControl& c : ExpectedRowControls()) {
    switch (c.kind) {
      case pc::ColumnKind::kRadioButton:
        e.push_back({c.name, "Button", c.left, c.top, c.width, 21, std::string(dt::kRadioCaption)});
        break;
      case pc::ColumnKind::kList:
        e.push_back({c.name, "ComboBox", c.left, c.top, c.width, -1, ""});
        break;
      case pc::ColumnKind::kEdit:
        e.push_back({c.name, "Edit", c.left, c.top, c.width, 21, ""});
        break;
      case pc::ColumnKind::kButton:
        e.push_back({c.name, "Button", c.left, c.top, c.width, 21,
                     std::string(option_controls::kDetailsButton)});
        break;
    }
  }
  e.push_back({"Edit1", "Edit", 32, 320, 489, 21, ""});
  e.push_back({"Button3", "Button", 520, 320, 57, 25, std::string(dt::kButton3Caption)});
  e.push_back({"Memo1", "Edit", 584, 16, 265, 137, ""});
  e.push_back({"Button1", "Button", 584, 320, 121, 25, std::string(dt::kButton1Caption)});
  e.push_back({"Button2", "Button", 720, 320, 121, 25, std::string(dt::kButton2Caption)});
  // The group box is a window of its own that holds its five controls.
  e.push_back({"GroupBox1", "K318GroupBox", 584, 160, 265, 153, std::string(dt::kGroupCaption)});
  e.push_back({"CheckBox1", "Button", 16, 24, 233, 17, std::string(dt::kCheckBox1Caption)});
  e.push_back({"CheckBox2", "Button", 16, 48, 233, 17, std::string(dt::kCheckBox2Caption)});
  e.push_back({"Button4", "Button", 16, 72, 233, 25, std::string(dt::kButton4Caption)});
  e.push_back({"CheckBox3", "Button", 16, 104, 233, 17, std::string(dt::kCheckBox3Caption)});
  e.push_back({"CheckBox4", "Button", 16, 128, 233, 17, std::string(dt::kCheckBox4Caption)});
  // The picture of the current pattern, below the rows.
  e.push_back({"PaintBox1", "K318PaintBox", 8, 354, 841, 150, ""});
  return e;
}

class K318Dialog : public ::testing::Test {
 protected:
  void Open(const ToolFolder& folder) {
    ASSERT_TRUE(wdriver::Start(folder.CommandLine(""), program_));
    form_ = wdriver::WaitForWindow(program_, std::string(dt::kFormCaption), 60000);
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override { wdriver::Stop(program_); }
  HWND Find(const std::string& name) {
    HWND h = wdriver::FindControl(form_, name);
    EXPECT_NE(h, nullptr) << name;
    return h;
  }
  bool Ends() {
    DWORD code = 1;
    return wdriver::WaitForExit(program_, 60000, &code) && code == 0;
  }

  wdriver::Program program_;
  HWND form_ = nullptr;
};

}  // namespace

TEST_F(K318Dialog, ShowsTheControlsAsLaidOut) {
  ToolFolder folder("layout");
  Open(folder);
  const SIZE client = wdriver::ClientSize(form_);
  EXPECT_EQ(client.cx, 1005);
  EXPECT_EQ(client.cy, 512);

  const std::vector<wdriver::Control> listed = wdriver::ListControls(form_);
  std::vector<wdriver::Control> controls;
  for (const wdriver::Control& c : listed) {
    if (c.class_name != "Static") controls.push_back(c);
  }
  const std::vector<ControlSpec> expected = ExpectedControls();
  ASSERT_EQ(controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ControlSpec& e = expected[i];
    const wdriver::Control& c = controls[i];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(c.name, e.name);
    EXPECT_EQ(c.class_name, e.class_name);
    EXPECT_EQ(c.rect.left, e.left);
    EXPECT_EQ(c.rect.top, e.top);
    EXPECT_EQ(c.rect.right - c.rect.left, e.width);
    if (e.height >= 0) {
      EXPECT_EQ(c.rect.bottom - c.rect.top, e.height);
    }
    if (!e.text.empty()) {
      EXPECT_EQ(c.text, e.text);
    }
  }

  // The three labels, by their captions and places.
  struct LabelSpec {
    const char* name;
    int left, top;
    std::string text;
  };
  const LabelSpec labels[] = {
      {"Label1", pc::TitleLeft(pc::kColumns[1]), 1, std::string(pc::kColumns[1].title)},
      {"LabelU", 592, 0, std::string(dt::kUnitReal)},
      {"Label2", 8, 304, std::string(dt::kLabel2Caption)}};
  for (const LabelSpec& l : labels) {
    SCOPED_TRACE(l.name);
    const wdriver::Control c = wdriver::Describe(form_, Find(l.name));
    EXPECT_EQ(c.class_name, "Static");
    EXPECT_EQ(c.rect.left, l.left);
    EXPECT_EQ(c.rect.top, l.top);
    EXPECT_EQ(c.text, l.text);
  }

  const std::vector<std::string> help = wdriver::Lines(Find("Memo1"));
  ASSERT_EQ(help.size(), dt::kHelpLines.size());
  for (std::size_t i = 0; i < help.size(); ++i) EXPECT_EQ(help[i], dt::kHelpLines[i]) << i + 1;

  EXPECT_EQ(
      wdriver::Items(Find("ComboBoxZ1")),
      (std::vector<std::string>{std::string(dt::kFigureSelected), std::string(dt::kFigureJws)}));
  EXPECT_EQ(wdriver::GetText(Find("EditW1")), "");  // no sel.txt
  EXPECT_EQ(wdriver::GetText(Find("LabelRow12")), "12");
  EXPECT_TRUE(wdriver::Checked(Find("RadioButton1")));

  // As the system draws them: the column titles, each over its column and
  // clear of the next (two that touch read as one word), and the rows'
  // numbers clear of their radio buttons, "10" to "12" too.
  std::vector<wdriver::Control> titles = {wdriver::Describe(form_, Find("Label1"))};
  for (int t = 2; t <= 10; ++t) {
    titles.push_back(wdriver::Describe(form_, Find("LabelColumn" + std::to_string(t))));
  }
  std::size_t t = 0;
  for (const pc::PatternColumn& column : pc::kColumns) {
    if (column.title.empty()) continue;
    ASSERT_LT(t, titles.size());
    const RECT& r = titles[t].rect;
    SCOPED_TRACE(titles[t].name);
    EXPECT_EQ(titles[t].text, column.title);
    EXPECT_GE((r.left + r.right) / 2, column.left);
    EXPECT_LE((r.left + r.right) / 2, column.left + column.width);
    if (t > 0) {
      EXPECT_GE(r.left - titles[t - 1].rect.right, 3) << titles[t - 1].name;
    }
    ++t;
  }
  for (int i = 1; i <= 12; ++i) {
    const std::string n = std::to_string(i);
    const RECT number = wdriver::Describe(form_, Find("LabelRow" + n)).rect;
    const RECT radio = wdriver::Describe(form_, Find("RadioButton" + n)).rect;
    EXPECT_GE(number.left, 0) << n;
    EXPECT_GE(radio.left - number.right, 2) << n;
  }
  // Closed before the tool folder goes: a running k318.exe keeps its file.
  wdriver::Click(Find("Button2"));
  EXPECT_TRUE(Ends());
}

TEST_F(K318Dialog, OkWritesTheSettingsFile) {
  ToolFolder folder("ok");
  Open(folder);
  SetWindowPos(form_, nullptr, 50, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  wdriver::SetText(Find("EditD3"), "2.5");
  wdriver::Click(Find("RadioButton3"));
  wdriver::Click(Find("CheckBox1"));
  wdriver::Click(Find("CheckBox2"));  // unchecks CheckBox1
  EXPECT_FALSE(wdriver::Checked(Find("CheckBox1")));
  wdriver::Select(Find("ComboBoxU3"), 2);
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());

  std::string expected = "50\r\n40\r\n\r\n0\r\n1\r\n0\r\n0\r\n3\r\n";
  for (int i = 1; i <= 12; ++i) {
    expected += i == 3 ? "0\r\n1\r\n1\r\n0\r\n2.5\r\n1\r\n2\r\n0\r\n0\r\n"
                       : "0\r\n1\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  }
  for (int i = 1; i <= 12; ++i) expected += "0\r\n";  // the orientations
  EXPECT_EQ(ReadBytes(folder.path() / "k318.dat"), expected);
}

TEST_F(K318Dialog, CancelWritesNothing) {
  ToolFolder folder("cancel");
  Open(folder);
  wdriver::SetText(Find("EditD1"), "7");
  wdriver::Click(Find("Button2"));
  ASSERT_TRUE(Ends());
  EXPECT_FALSE(fs::exists(folder.path() / "k318.dat"));
}

// Run modes 1 to 4 write what the native program writes on the same
// inputs (the program test checks the native side against the same files).
TEST(K318Exe, RunModesWriteTheSameBytesAsTheNativeProgram) {
  const std::vector<ProgramCase> cases = ProgramCases(HostPath(K318_SOURCE_DIR));
  ASSERT_GE(cases.size(), 4u);
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    ToolFolder folder(c.name);
    for (const ProgramStep& step : c.steps) {
      for (const fs::path& file : step.copies) {
        fs::copy_file(file, folder.path() / file.filename(), fs::copy_options::overwrite_existing);
      }
      EXPECT_EQ(RunToEnd(folder, step.mode), 0);
    }
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(c.expected)) {
      EXPECT_EQ(ReadBytes(folder.path() / entry.path().filename()), ReadBytes(entry.path()))
          << entry.path().filename().string();
      ++compared;
    }
    EXPECT_GT(compared, 0);
  }
}

// Measuring a JWS figure: the dialog starts m4k.exe, which writes jws.txt,
// and shows its real size, rounded, in the rows of the JWS figure: the extent (paper
// millimetres) times the scale of the layer group that all of this figure's
// records are on. The file's name holds Japanese characters and brackets;
// quoted, it reaches m4k as one argument.
TEST_F(K318Dialog, MeasuringAJwsFigureRunsTheConverter) {
  if (!fs::exists(ExeFolder() / "m4k.exe")) GTEST_SKIP() << "m4k.exe is not built";
  const fs::path jws = HostPath(K318_SHARED_DATA) / "jws" /
                       fs::path(
                           L"\u300a\u56f3\u5f62\u300b\u6728\u9020\u5e73\u9762(900)__46"
                           L"\u4e0a\u308a\u6846900.jws");  // 《図形》木造平面(900)__46上り框900.jws
  if (!fs::exists(jws)) GTEST_SKIP() << "shared data not present";
  ToolFolder folder("measure", true);
  // Appended piece by piece: g++ 12 warns falsely on "literal" + string chains.
  std::string settings = "0\r\n0\r\n";
  settings += WideToSjis(jws.wstring());
  settings += "\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  for (int i = 1; i <= 12; ++i) {
    settings += i == 2 ? "1" : "0";
    settings += "\r\n10\r\n10\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  }
  std::ofstream(folder.path() / "k318.dat", std::ios::binary) << settings;

  Open(folder);
  // While the window is open the figure waits beside jws.txt for OK.
  const std::string figure = ReadBytes(folder.path() / "jws_new.txt");
  ASSERT_FALSE(figure.empty()) << "m4k.exe wrote no jws_new.txt";
  // Lines 1 to 4: extent, scales, count, first record (the views point into
  // the lines).
  std::vector<std::string> lines;
  for (std::size_t at = 0; lines.size() < 4 && at < figure.size();) {
    const std::size_t end = figure.find("\r\n", at);
    lines.push_back(figure.substr(at, end - at));
    at = end == std::string::npos ? figure.size() : end + 2;
  }
  ASSERT_EQ(lines.size(), 4u);
  FigureLineFields fields;
  SplitFigureLine(lines[3], fields);
  const std::size_t layer_group = static_cast<std::size_t>(FieldInt(fields, 2));
  SplitFigureLine(lines[1], fields);
  const double scale = FieldReal(fields, layer_group);
  EXPECT_EQ(scale, 100.0);
  SplitFigureLine(lines[0], fields);
  const double width = std::fabs(FieldReal(fields, 2) * scale - FieldReal(fields, 0) * scale);
  const double height = std::fabs(FieldReal(fields, 3) * scale - FieldReal(fields, 1) * scale);
  EXPECT_NEAR(width, 850.0, 0.001);
  EXPECT_EQ(wdriver::GetText(Find("EditW2")), RealToShortText(2, width));
  EXPECT_EQ(wdriver::GetText(Find("EditH2")), RealToShortText(2, height));
  EXPECT_EQ(wdriver::GetText(Find("EditW1")), "");  // the selected figure: no sel.txt
  EXPECT_EQ(wdriver::GetText(Find("Edit1")), WideToSjis(jws.wstring()));
  wdriver::Click(Find("Button2"));
  EXPECT_TRUE(Ends());
}

namespace {

// Waits until the control's text is no longer `old_text`; its last text.
std::string WaitForNewText(HWND control, const std::string& old_text, DWORD timeout_ms) {
  const ULONGLONG until = GetTickCount64() + timeout_ms;
  std::string text = wdriver::GetText(control);
  while (text == old_text && GetTickCount64() < until) {
    Sleep(50);
    text = wdriver::GetText(control);
  }
  return text;
}

}  // namespace

// A stored position on a monitor that is gone: the window opens wholly on
// the nearest monitor's work area, where the user can answer it.
TEST_F(K318Dialog, WindowOffEveryMonitorOpensOnTheNearest) {
  ToolFolder folder("offscreen");
  std::string settings = "30000\r\n-20000\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  for (int i = 1; i <= 12; ++i) settings += "0\r\n10\r\n10\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  std::ofstream(folder.path() / "k318.dat", std::ios::binary) << settings;
  Open(folder);
  RECT window{};
  ASSERT_TRUE(GetWindowRect(form_, &window));
  MONITORINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromRect(&window, MONITOR_DEFAULTTONULL), &info))
      << "the window lies on no monitor: " << window.left << "," << window.top;
  EXPECT_GE(window.left, info.rcWork.left);
  EXPECT_GE(window.top, info.rcWork.top);
  if (window.right - window.left <= info.rcWork.right - info.rcWork.left) {
    EXPECT_LE(window.right, info.rcWork.right);
  }
  if (window.bottom - window.top <= info.rcWork.bottom - info.rcWork.top) {
    EXPECT_LE(window.bottom, info.rcWork.bottom);
  }
  wdriver::Click(Find("Button2"));
  EXPECT_TRUE(Ends());
}

// Browse to another JWS file, then Cancel: the figure converted meanwhile
// is discarded, and jws.txt and the settings stay exactly as they were.
TEST_F(K318Dialog, BrowseThenCancelKeepsJwsTxtAndSettings) {
  if (!fs::exists(ExeFolder() / "m4k.exe")) GTEST_SKIP() << "m4k.exe is not built";
  const fs::path library = HostPath(K318_SHARED_DATA) / "jws";
  const fs::path first =
      library / fs::path(L"\u300a\u56f3\u5f6201\u300b\u5efa\u7bc9\uff11__TEL.jws");
  const fs::path second = library / fs::path(
                                        L"\u300a\u56f3\u5f62\u300b\u6728\u9020\u5e73\u9762(900)__46"
                                        L"\u4e0a\u308a\u6846900.jws");
  if (!fs::exists(first) || !fs::exists(second)) GTEST_SKIP() << "shared data not present";
  ToolFolder folder("browse_cancel", true);
  fs::copy_file(first, folder.path() / "first.jws");
  fs::copy_file(second, folder.path() / "second.jws");
  std::string settings = "0\r\n0\r\n";
  settings += WideToSjis((folder.path() / "first.jws").wstring());
  settings += "\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  for (int i = 1; i <= 12; ++i) {
    settings += i == 1 ? "1" : "0";
    settings += "\r\n10\r\n10\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  }
  std::ofstream(folder.path() / "k318.dat", std::ios::binary) << settings;
  const std::string figure = "-5,-5,5,5\r\nN,0\r\nBD,0\r\n";  // what OK took before
  std::ofstream(folder.path() / "jws.txt", std::ios::binary) << figure;

  Open(folder);
  const std::string width = wdriver::GetText(Find("EditW1"));

  // The click opens a modal dialog: posted, so the driver is not held up.
  PostMessageW(Find("Button3"), BM_CLICK, 0, 0);
  HWND dialog = wdriver::WaitForDialogBox(program_, 60000);
  ASSERT_NE(dialog, nullptr);
  const std::wstring chosen = (folder.path() / "second.jws").wstring();
  // The file name box: a combo box (cmb13) in the Explorer-style dialog.
  SetDlgItemTextW(dialog, 0x47c, chosen.c_str());
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_NE(WaitForNewText(Find("EditW1"), width, 60000), width)
      << "the new figure was not measured";
  EXPECT_EQ(ReadBytes(folder.path() / "jws.txt"), figure);

  wdriver::Click(Find("Button2"));
  ASSERT_TRUE(Ends());
  EXPECT_EQ(ReadBytes(folder.path() / "jws.txt"), figure);
  EXPECT_EQ(ReadBytes(folder.path() / "k318.dat"), settings);
  EXPECT_FALSE(fs::exists(folder.path() / "jws_new.txt"));
}

namespace {

// Line `number` (from 1) of a CR LF text.
std::string LineOf(const std::string& text, int number) {
  std::size_t at = 0;
  for (int i = 1; i < number && at != std::string::npos; ++i) {
    at = text.find("\r\n", at);
    if (at != std::string::npos) at += 2;
  }
  if (at == std::string::npos) return {};
  return text.substr(at, text.find("\r\n", at) - at);
}

}  // namespace

// The JWS file was redrawn since it was chosen: opening the window converts
// it again, but Cancel, Escape and the close box leave jws.txt and k318.dat
// byte for byte as they were, and OK leaves them agreeing: k318.dat holds
// the width of the jws.txt it wrote.
TEST_F(K318Dialog, OnlyOkKeepsTheFigureConvertedOnOpening) {
  if (!fs::exists(ExeFolder() / "m4k.exe")) GTEST_SKIP() << "m4k.exe is not built";
  const fs::path redrawn = HostPath(K318_SHARED_DATA) / "jws" /
                           fs::path(
                               L"\u300a\u56f3\u5f62\u300b\u6728\u9020\u5e73\u9762(900)__46"
                               L"\u4e0a\u308a\u6846900.jws");
  if (!fs::exists(redrawn)) GTEST_SKIP() << "shared data not present";
  ToolFolder folder("reopen", true);
  fs::copy_file(redrawn, folder.path() / "fig.jws");
  std::string settings = "0\r\n0\r\n";
  settings += WideToSjis((folder.path() / "fig.jws").wstring());
  settings += "\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  for (int i = 1; i <= 12; ++i) {
    settings += i == 1 ? "1\r\n600\r\n600" : "0\r\n10\r\n10";
    settings += "\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  }
  const std::string figure = "-300,-300,300,300\r\nN,0\r\nBD,0\r\n";  // the figure before
  const auto put_files = [&] {
    std::ofstream(folder.path() / "k318.dat", std::ios::binary) << settings;
    std::ofstream(folder.path() / "jws.txt", std::ios::binary) << figure;
  };

  const char* const ways[] = {"Cancel", "Escape", "close box"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    put_files();
    Open(folder);
    EXPECT_EQ(wdriver::GetText(Find("EditW1")), "850");  // the redrawn figure, measured
    const std::string w = way;
    if (w == "Cancel") wdriver::Click(Find("Button2"));
    if (w == "Escape") PostMessageW(Find("EditD1"), WM_KEYDOWN, VK_ESCAPE, 0);
    if (w == "close box") wdriver::CloseWindow(form_);
    ASSERT_TRUE(Ends());
    wdriver::Stop(program_);
    EXPECT_EQ(ReadBytes(folder.path() / "jws.txt"), figure);
    EXPECT_EQ(ReadBytes(folder.path() / "k318.dat"), settings);
    EXPECT_FALSE(fs::exists(folder.path() / "jws_new.txt"));
  }

  put_files();
  Open(folder);
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());
  const std::string written = ReadBytes(folder.path() / "jws.txt");
  ASSERT_NE(written, figure);
  // Its real width: the extent times the scale of the first record's layer
  // group (all of this figure's records are on one).
  // The fields point into the lines, which must outlive them.
  const std::string extent = LineOf(written, 1);
  const std::string scales = LineOf(written, 2);
  const std::string record = LineOf(written, 4);
  FigureLineFields fields;
  SplitFigureLine(record, fields);
  const std::size_t layer_group = static_cast<std::size_t>(FieldInt(fields, 2));
  SplitFigureLine(scales, fields);
  const double scale = FieldReal(fields, layer_group);
  SplitFigureLine(extent, fields);
  const double width = std::fabs(FieldReal(fields, 2) * scale - FieldReal(fields, 0) * scale);
  EXPECT_NEAR(width, 850.0, 0.001);
  EXPECT_EQ(LineOf(ReadBytes(folder.path() / "k318.dat"), 10), RealToGeneralText(width));
  EXPECT_FALSE(fs::exists(folder.path() / "jws_new.txt"));
}

// Japanese input gives full-width digits, point and blanks: typed into the
// spacing boxes key by key, OK stores their half-width values.
TEST_F(K318Dialog, FullWidthDigitsTypedIntoSpacingBoxesAreStoredHalfWidth) {
  ToolFolder folder("full_width");
  Open(folder);
  const auto type = [this](const char* name, const std::wstring& keys) {
    HWND box = Find(name);
    SendMessageW(box, EM_SETSEL, 0, -1);  // the typing replaces the "0" shown
    for (const wchar_t key : keys) SendMessageW(box, WM_CHAR, key, 0);
  };
  type("EditD2", L"\uff11\uff12\uff0e\uff15");  // "１２．５"
  type("EditD3", L"\u3000\uff13");              // "　３"
  EXPECT_EQ(wdriver::GetText(Find("EditD2")), WideToSjis(L"\uff11\uff12\uff0e\uff15"));
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());
  const std::string settings = ReadBytes(folder.path() / "k318.dat");
  EXPECT_EQ(LineOf(settings, 13 + 9), "12.5");   // pattern 2's spacing
  EXPECT_EQ(LineOf(settings, 13 + 9 * 2), "3");  // pattern 3's
  EXPECT_EQ(LineOf(settings, 13), "0");          // pattern 1's, untouched
}

// A spacing OK cannot take is answered in a message box (with the warning
// icon: the in-process dialog test sees it asked for) whose lines are its
// own: no line is wider than the box's text, which would
// break it inside a word (Japanese has no blanks to break at). The longest
// text a spacing box holds is typed, in the last row's box.
TEST_F(K318Dialog, BadSpacingIsAWarningWithWholeLines) {
  ToolFolder folder("warning");
  for (const bool count : {false, true}) {
    SCOPED_TRACE(count ? "count" : "length");
    Open(folder);
    if (count) wdriver::Select(Find("ComboBoxA12"), 2);
    SetWindowTextW(Find("EditD12"), L"\u30fb\u30fb\u30fb\u30fb\u30fb\u30fb\u30fb\u30fb");
    PostMessageW(Find("Button1"), BM_CLICK, 0, 0);
    HWND box = wdriver::WaitForDialogBox(program_, 60000);
    ASSERT_NE(box, nullptr);
    // The text of the message box (its static control with a text).
    HWND text = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t class_name[32] = {};
      GetClassNameW(child, class_name, 32);
      if (wcscmp(class_name, L"Static") != 0) continue;
      if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON &&
          GetWindowTextLengthW(child) > 0) {
        text = child;
      }
    }
    ASSERT_NE(text, nullptr);

    const int length = GetWindowTextLengthW(text);
    std::wstring message(static_cast<std::size_t>(length) + 1, L'\0');
    GetWindowTextW(text, message.data(), length + 1);
    message.resize(static_cast<std::size_t>(length));
    // The box lays its text out as DrawText does at the width it gave it:
    // as many lines there as the message has means that none was broken.
    RECT area{};
    GetClientRect(text, &area);
    // Its font: the one it was given, else the system's message font, which
    // Wine's box draws its text in.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
    HFONT message_font = nullptr;
    if (font == nullptr) {
      NONCLIENTMETRICSW metrics{};
      metrics.cbSize = sizeof metrics;
      SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
      message_font = CreateFontIndirectW(&metrics.lfMessageFont);
      font = message_font;
    }
    HDC dc = GetDC(text);
    const HGDIOBJ old_font = SelectObject(dc, font);
    const auto height = [&](UINT format) {
      RECT r{0, 0, area.right, 0};
      DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &r,
                DT_LEFT | DT_EXPANDTABS | DT_CALCRECT | format);
      return r.bottom;
    };
    EXPECT_EQ(height(DT_WORDBREAK), height(0)) << WideToSjis(message);
    SelectObject(dc, old_font);
    ReleaseDC(text, dc);
    if (message_font != nullptr) DeleteObject(message_font);
    int lines = 1;
    for (const wchar_t c : message) lines += c == L'\n' ? 1 : 0;
    EXPECT_GE(lines, 4);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    wdriver::Click(Find("Button2"));
    ASSERT_TRUE(Ends());
    wdriver::Stop(program_);
  }
}

// K318_SET a second time on one tool folder, with the first window still
// open and minimised: the second brings the first back to the front and
// ends at once, changing nothing; another tool folder has its own window.
TEST_F(K318Dialog, SecondSettingsWindowOfAFolderBringsTheFirstForward) {
  ToolFolder folder("single");
  Open(folder);
  ShowWindow(form_, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(form_));
  EXPECT_EQ(RunToEnd(folder, ""), 0);
  EXPECT_FALSE(IsIconic(form_));
  EXPECT_TRUE(IsWindowVisible(form_));
  EXPECT_FALSE(fs::exists(folder.path() / "k318.dat"));

  ToolFolder other("single_other");
  wdriver::Program second;
  ASSERT_TRUE(wdriver::Start(other.CommandLine(""), second));
  HWND second_form = wdriver::WaitForWindow(second, std::string(dt::kFormCaption), 60000);
  EXPECT_NE(second_form, nullptr);
  EXPECT_NE(second_form, form_);
  if (second_form != nullptr) wdriver::CloseWindow(second_form);
  DWORD code = 1;
  EXPECT_TRUE(wdriver::WaitForExit(second, 60000, &code));
  wdriver::Stop(second);

  wdriver::Click(Find("Button2"));
  EXPECT_TRUE(Ends());
}

// A pattern's details are a window of their own, owned by the settings
// window, which takes no input while they show. Their labels, as the system
// draws them, end before their boxes, which lie inside their groups. An
// option set there and kept by OK is saved by the settings window's OK.
TEST_F(K318Dialog, DetailsKeepAnOptionThatOkSaves) {
  ToolFolder folder("details");
  Open(folder);
  wdriver::Click(Find("ButtonDetail3"));
  const std::string caption = std::string(option_controls::kCaptionBefore) + "3" +
                              std::string(option_controls::kCaptionAfter);
  HWND details = wdriver::WaitForWindow(program_, caption, 60000);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(GetWindow(details, GW_OWNER), form_);
  EXPECT_FALSE(IsWindowEnabled(form_));

  const std::vector<wdriver::Control> listed = wdriver::ListControls(details);
  for (const option_controls::OptionControl& option : option_controls::kOptionControls) {
    SCOPED_TRACE(std::string(option.name));
    const auto control = std::find_if(listed.begin(), listed.end(),
                                      [&](const auto& c) { return c.name == option.name; });
    const auto label = std::find_if(listed.begin(), listed.end(), [&](const auto& c) {
      return c.class_name == "Static" && c.text == option.label;
    });
    ASSERT_NE(control, listed.end());
    ASSERT_NE(label, listed.end());
    EXPECT_EQ(control->depth, 2);  // in its group box
    EXPECT_LE(label->rect.right + 2, control->rect.left) << label->rect.right;
    RECT group{};
    GetClientRect(control->parent, &group);
    EXPECT_LE(control->rect.right, group.right);
    EXPECT_LE(control->rect.bottom, group.bottom);
  }

  wdriver::SetText(wdriver::FindControl(details, "start_offset"), "25");
  wdriver::Select(wdriver::FindControl(details, "corners"), 2);
  wdriver::Click(wdriver::FindControl(details, "number"));
  wdriver::Click(wdriver::FindControl(details, "Button1"));
  EXPECT_FALSE(IsWindowVisible(details));
  EXPECT_TRUE(IsWindowEnabled(form_));
  EXPECT_EQ(wdriver::GetText(Find("ButtonDetail3")),
            std::string(option_controls::kDetailsButtonSet));
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());
  const std::string settings = ReadBytes(folder.path() / "k318.dat");
  const std::string options = "3.start_offset=25\r\n3.corners=through\r\n3.number=1\r\n";
  ASSERT_GE(settings.size(), options.size());
  EXPECT_EQ(settings.substr(settings.size() - options.size()), options);
}
