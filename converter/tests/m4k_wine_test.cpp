// m4k.exe under Wine: the program started as k318 starts it, the clipboard
// conversion with data this test puts on the Wine clipboard, and the window
// (its place and its report) with the Win32 backend in this process.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "common/sjis.h"
#include "converter/figure_list_writer.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "converter/m4k_form.h"
#include "forms/driver/wdriver.h"
#include "tests/support/join.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wine_paths.h"

namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
  return Join({"\"", PathToSjis(path), "\""});
}

// Starts m4k.exe with the arguments and waits for its end; its exit code.
int RunM4k(const std::string& arguments) {
  wdriver::Program p;
  if (!wdriver::Start(Join({Quoted(ExeFolder() / "m4k.exe"), " ", arguments}), p)) return -1;
  DWORD code = 0;
  const bool ended = wdriver::WaitForExit(p, 30000, &code);
  wdriver::Stop(p);
  return ended ? static_cast<int>(code) : -1;
}

std::string JwsArchive() {
  ArchiveBuilder b(420);
  b.JwsHead(10, 20, 50).Count(3).Add(TEntJwwLine{{}, 0, 0, 30, 40});
  TEntJwwMoji2 text;
  text.end_x = 5;
  text.font_name = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
  text.text = "\x90\x7d\x8c\x60";                                        // 図形
  b.Add(text).Add(TEntJwwBlockRef{{}, 1, 1, 1, 1, 0, 3});
  b.Count(1).BlockDefinition(3, "b", 1).Add(TEntJwwLine{{}, 0, 0, 1, 1});
  return b.bytes;
}

std::string ExpectedFromJws(const std::string& bytes) {
  TJwsData data;
  data.LoadFromBytes(bytes);
  return FigureListBytes(data.figure);
}

std::string ExpectedFromClipboard(const std::string& bytes) {
  TJcfData data;
  data.LoadFromBytes(bytes);
  return FigureListBytes(data.figure);
}

// The clipboard form of a JWS file's figure: reference point and scales,
// then the same object lists.
std::string ClipboardFromJws(const std::string& jws) {
  return jws.substr(204, 16 + 128) + jws.substr(452);
}

// Jw_cad's three formats, put on the clipboard by this process, which stays
// their owner while m4k reads them.
void PutJwCadClipboard(const std::string& jw_win) {
  TClipboard& clip = *Clipboard();
  clip.Open();
  clip.SetAsBytes(clip.RegisterFormat("DataObject"), std::string(16, 'd'));
  clip.SetAsBytes(clip.RegisterFormat("Jw_win"), jw_win);
  clip.SetAsBytes(clip.RegisterFormat("Ole Private Data"), std::string(32, 'o'));
  clip.Close();
}

class M4kWine : public testing::Test {
 protected:
  // A Japanese folder name: paths cross the command line as Shift-JIS.
  ScratchFolder folder_{fs::path(L"m4k_\u56f3\u5f62")};  // 図形
  const fs::path& dir_ = folder_.path();
};

TEST_F(M4kWine, ConvertsAJwsFileStartedAsK318StartsIt) {
  const std::string jws = JwsArchive();
  WriteBytes(dir_ / L"\u56f3\u5f62.JWS", jws);
  const fs::path out = dir_ / "jws.txt";
  WriteBytes(out, "old");
  EXPECT_EQ(RunM4k(Join({"/1 ", Quoted(out), " ", Quoted(dir_ / L"\u56f3\u5f62.JWS")})), 0);
  EXPECT_EQ(ReadBytes(out), ExpectedFromJws(jws));

  // A wrong output extension leaves an existing file alone, and so does a
  // missing JWS file. Both end with status 1; "/q", as k318 passes it, keeps
  // the message box away.
  const fs::path csv = dir_ / "jws.csv";
  WriteBytes(csv, "old");
  EXPECT_EQ(RunM4k(Join({"/1 ", Quoted(csv), " ", Quoted(dir_ / L"\u56f3\u5f62.JWS"), " /q"})), 1);
  EXPECT_EQ(ReadBytes(csv), "old");
  EXPECT_EQ(RunM4k(Join({"/1 ", Quoted(out), " ", Quoted(dir_ / "missing.jws"), " /q"})), 1);
  EXPECT_EQ(ReadBytes(out), ExpectedFromJws(jws));
}

// Run by hand as the guide shows (`m4k.exe /2 C:\jww\k318\sel.txt`) and
// the like, converting nothing: the registered figure stays byte for byte,
// and nothing is left beside it.
TEST_F(M4kWine, ARunThatConvertsNothingKeepsTheFigureItWasToReplace) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  const fs::path sel = dir_ / "sel.txt";
  const std::string figure = "-10,-5,10,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nBD,0\r\n";
  const std::vector<std::string> command_lines = {
      Join({"/2 ", Quoted(sel)}),
      Join({"/1 ", Quoted(sel)}),
      Join({"/1 ", Quoted(sel), " ", Quoted(dir_ / "gone.jws")}),
      Join({"/3 ", Quoted(sel)}),
  };
  for (const std::string& arguments : command_lines) {
    SCOPED_TRACE(arguments);
    WriteBytes(sel, figure);
    EXPECT_EQ(RunM4k(arguments + " /q"), 1);
    EXPECT_EQ(ReadBytes(sel), figure);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir_)) left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<fs::path>{"sel.txt"});
  }
}

TEST_F(M4kWine, ConvertsJwCadClipboardDataAndLeavesNoScratchFile) {
  std::vector<std::string> figures = {ClipboardFromJws(JwsArchive())};
  // A real figure when the shared data is there: its archive as Jw_cad put
  // it on the clipboard.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(K318_SHARED_DATA) / "jws", ec)) {
    if (entry.file_size() > 20000) {
      figures.push_back(ClipboardFromJws(ReadBytes(entry.path())));
      break;
    }
  }
  for (const std::string& jw_win : figures) {
    SCOPED_TRACE(jw_win.size());
    ASSERT_TRUE(TJcfData::IsClipboardBytes(jw_win));
    PutJwCadClipboard(jw_win);
    const fs::path out = dir_ / "clip.out";
    EXPECT_EQ(RunM4k(Join({"/2 ", Quoted(out)})), 0);
    EXPECT_EQ(ReadBytes(out), ExpectedFromClipboard(jw_win));
    EXPECT_FALSE(fs::exists(ExeFolder() / "prev.1"));
  }
}

TEST_F(M4kWine, ClipboardWithoutJwCadDataWritesNothing) {
  TClipboard& clip = *Clipboard();
  clip.Open();
  clip.SetAsBytes(clip.RegisterFormat("DataObject"), "d");
  clip.SetAsBytes(clip.RegisterFormat("Jw_win"), std::string(300, '\0'));
  clip.SetAsBytes(clip.RegisterFormat("Ole Private Data"), "o");
  clip.Close();
  const fs::path out = dir_ / "clip.txt";
  WriteBytes(out, "old");
  EXPECT_EQ(RunM4k(Join({"/2 ", Quoted(out), " /q"})), 1);
  EXPECT_EQ(ReadBytes(out), "old");
  EXPECT_FALSE(fs::exists(ExeFolder() / "prev.1"));
}

// Run by a person with an empty clipboard: a message box says why, and
// once it is answered m4k ends with status 1 and no output.
TEST_F(M4kWine, AFailedRunByAPersonSaysWhyInAMessageBox) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  const fs::path out = dir_ / "jws.txt";
  wdriver::Program p;
  ASSERT_TRUE(wdriver::Start(Join({Quoted(ExeFolder() / "m4k.exe"), " /2 ", Quoted(out)}), p));
  const HWND box = wdriver::WaitForDialogBox(p, 30000);
  ASSERT_NE(box, nullptr) << "no message box";
  // The message box's text is its static control 0xFFFF.
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_NE(std::wstring(text).find(L"Jw_cad"), std::wstring::npos);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  DWORD code = 0;
  EXPECT_TRUE(wdriver::WaitForExit(p, 30000, &code));
  wdriver::Stop(p);
  EXPECT_EQ(code, 1u);
  EXPECT_FALSE(fs::exists(out));
}

// Run by a person, the window shows the report and closes by itself about
// two seconds after the conversion, or at once at Escape.
TEST_F(M4kWine, APersonSeesTheReportUntilItClosesOrAKeyIsPressed) {
  WriteBytes(dir_ / "fig.jws", JwsArchive());
  const std::string command = Join({Quoted(ExeFolder() / "m4k.exe"), " /1 ",
                                    Quoted(dir_ / "out.txt"), " ", Quoted(dir_ / "fig.jws")});
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "waiting");
    wdriver::Program p;
    ASSERT_TRUE(wdriver::Start(command, p));
    const HWND window = wdriver::WaitForWindow(p, "m4k", 30000);
    ASSERT_NE(window, nullptr);
    const HWND memo = wdriver::FindControl(window, "Memo1");
    ASSERT_NE(memo, nullptr);
    std::vector<std::string> report;
    for (int i = 0; i < 600 && report.size() < 8; ++i) {
      report = wdriver::Lines(memo);
      if (report.size() < 8) Sleep(10);
    }
    ASSERT_EQ(report.size(), 8u) << "no report";
    EXPECT_EQ(report[0], " (V420)");
    // All eight lines in sight at once: the last one ends inside the memo.
    EXPECT_EQ(SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    const auto line_top = [memo](int line) {
      const LRESULT index = SendMessageW(memo, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
      return static_cast<int>(
          HIWORD(SendMessageW(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0)));
    };
    RECT client{};
    GetClientRect(memo, &client);
    const int line_height = line_top(1) - line_top(0);
    EXPECT_GT(line_height, 0);
    EXPECT_LE(line_top(7) + line_height, client.bottom) << "the report does not fit";
    DWORD code = 99;
    if (escape) {
      PostMessageW(memo, WM_KEYDOWN, VK_ESCAPE, 0);
      // Well before the two seconds are up.
      EXPECT_TRUE(wdriver::WaitForExit(p, 1000, &code));
    } else {
      Sleep(500);
      EXPECT_TRUE(IsWindowVisible(window)) << "closed before the report could be read";
      EXPECT_TRUE(wdriver::WaitForExit(p, 30000, &code));
    }
    wdriver::Stop(p);
    EXPECT_EQ(code, 0u);
  }
}

// Started by k318 ("/q"), m4k converts without ever showing its window: a
// window that showed for the 100 ms before the conversion would be seen.
TEST_F(M4kWine, StartedByK318ItShowsNoWindow) {
  const std::string jws = JwsArchive();
  WriteBytes(dir_ / "fig.jws", jws);
  wdriver::Program p;
  ASSERT_TRUE(wdriver::Start(Join({Quoted(ExeFolder() / "m4k.exe"), " /1 ",
                                   Quoted(dir_ / "out.txt"), " ", Quoted(dir_ / "fig.jws"), " /q"}),
                             p));
  DWORD code = 99;
  bool ended = false;
  for (int i = 0; i < 3000 && !ended; ++i) {
    EXPECT_EQ(wdriver::WaitForWindow(p, "m4k", 5), nullptr) << "a window showed";
    ended = wdriver::WaitForExit(p, 5, &code);
  }
  wdriver::Stop(p);
  EXPECT_TRUE(ended);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), ExpectedFromJws(jws));
}

// The window itself, with the Win32 backend in this process: at the bottom
// left of the screen, and the report in its memo once the run is over.
TEST_F(M4kWine, WindowSitsBottomLeftAndShowsTheReport) {
  const std::string jws = JwsArchive();
  WriteBytes(dir_ / "fig.jws", jws);
  Application->Initialize(PathToSjis(dir_ / "m4k.exe"),
                          {"/1", PathToSjis(dir_ / "out.txt"), PathToSjis(dir_ / "fig.jws")});
  TForm1 form;
  Application->SetMainForm(&form);
  Application->Run();
  EXPECT_EQ(ReadBytes(dir_ / "out.txt"), ExpectedFromJws(jws));

  HWND window = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM found) {
        wchar_t caption[16] = {};
        GetWindowTextW(hwnd, caption, 16);
        if (std::wstring(caption) != L"m4k") return TRUE;
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&window));
  ASSERT_NE(window, nullptr);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(rect.right - rect.left, 327);
  EXPECT_EQ(rect.bottom - rect.top, 190);

  const std::vector<std::string> report = {
      " (V420)",
      "\x92\xbc\x90\xfc\x97\x76\x91\x66\x82\xcc\x90\x94\x81\x40\x81\x46"
      "1",  // 直線要素の数　：
      "\x89\x7e\x8c\xca\x97\x76\x91\x66\x82\xcc\x90\x94\x81\x40\x81\x46"
      "0",  // 円弧要素の数　：
      "\x93\x5f\x97\x76\x91\x66\x82\xcc\x90\x94\x81\x40\x81\x40\x81\x46"
      "0",  // 点要素の数　　：
      "\x95\xb6\x8e\x9a\x97\x76\x91\x66\x82\xcc\x90\x94\x81\x40\x81\x46"
      "1",  // 文字要素の数　：
      "\x90\xa1\x96\x40\x90\x7d\x8c\x60\x97\x76\x91\x66\x90\x94\x81\x46"
      "0",  // 寸法図形要素数：
      "\x83\x5c\x83\x8a\x83\x62\x83\x68\x90\x7d\x8c\x60\x90\x94\x81\x46"
      "0",  // ソリッド図形数：
      "\x83\x75\x83\x8d\x83\x62\x83\x4e\x90\x7d\x8c\x60\x90\x94\x81\x46"
      "1",  // ブロック図形数：
  };
  EXPECT_EQ(form.Memo1.Lines()->ToVector(), report);
}

}  // namespace
