// K318_CB right after a copy, with Jw_cad's side played by this program
// under Wine. After コピー Jw_cad owns the clipboard and has put its "Jw_win"
// data there by delayed rendering: the data exist only once its window
// handles WM_RENDERFORMAT. While an external transform runs, Jw_cad waits for
// the batch without handling messages, so a request for the data from inside
// the batch cannot be answered. This program does the same: it owns the
// clipboard with the formats set without data, runs K318_CB.BAT as Jw_cad
// runs it (cmd, in a tool folder with k318.exe and m4k.exe) and waits for it
// without handling messages. The run must end within a bound with an answer
// that, followed, takes the figure.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "common/sjis.h"
#include "converter/figure_list_writer.h"
#include "converter/jclfunit.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;

namespace {

// One line from (0, 0) to (30, 40), as Jw_cad puts a copied figure on the
// clipboard.
std::string CopiedFigure() {
  ArchiveBuilder b(600);
  b.ClipboardHead(0, 0).Count(1).Add(TEntJwwLine{{}, 0, 0, 30, 40}).Count(0);
  return b.bytes;
}

// The clipboard's owner as Jw_cad is after コピー: every format set without
// data, the data given only while its window handles messages.
class DelayedRenderingOwner {
 public:
  // `delay_all`: "DataObject" and "Ole Private Data" are delayed too;
  // otherwise they hold their small blocks at once.
  DelayedRenderingOwner(std::string jw_win, bool delay_all) : jw_win_(std::move(jw_win)) {
    current_ = this;
    WNDCLASSW wc{};
    wc.lpfnWndProc = &DelayedRenderingOwner::Proc;
    wc.lpszClassName = L"K318TestJwWin";
    RegisterClassW(&wc);
    window_ = CreateWindowW(L"K318TestJwWin", L"Jw_win", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                            nullptr);
    jw_win_format_ = RegisterClipboardFormatW(L"Jw_win");
    const UINT data_object = RegisterClipboardFormatW(L"DataObject");
    const UINT ole = RegisterClipboardFormatW(L"Ole Private Data");
    if (OpenClipboard(window_)) {
      EmptyClipboard();
      SetClipboardData(data_object, delay_all ? nullptr : Block(std::string(16, 'd')));
      SetClipboardData(jw_win_format_, nullptr);
      SetClipboardData(ole, delay_all ? nullptr : Block(std::string(32, 'o')));
      CloseClipboard();
    }
  }
  ~DelayedRenderingOwner() {
    // A request still waiting on this window is answered with no data.
    DestroyWindow(window_);
    current_ = nullptr;
  }
  DelayedRenderingOwner(const DelayedRenderingOwner&) = delete;
  DelayedRenderingOwner& operator=(const DelayedRenderingOwner&) = delete;

  // Handles messages for `ms` milliseconds, as Jw_cad does when idle.
  void HandleMessages(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      Sleep(5);
    }
  }
  // How often the "Jw_win" data were put on the clipboard when asked for.
  int jw_win_rendered() const { return jw_win_rendered_; }

 private:
  static HGLOBAL Block(const std::string& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_RENDERFORMAT && current_ != nullptr) {
      const UINT format = static_cast<UINT>(wparam);
      const bool jw_win = format == current_->jw_win_format_;
      HGLOBAL block = Block(jw_win ? current_->jw_win_ : std::string(8, 'x'));
      if (SetClipboardData(format, block) == nullptr) {
        GlobalFree(block);  // nobody waits for it any more
      } else if (jw_win) {
        ++current_->jw_win_rendered_;
      }
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
  }

  static DelayedRenderingOwner* current_;
  std::string jw_win_;
  HWND window_ = nullptr;
  UINT jw_win_format_ = 0;
  int jw_win_rendered_ = 0;
};
DelayedRenderingOwner* DelayedRenderingOwner::current_ = nullptr;

// A tool folder as the release unpacks it, with the settings and the
// exchange file Jw_cad writes for K318_CB.
class ToolFolder {
 public:
  ToolFolder() {
    fs::copy_file(ExeFolder() / "k318.exe", path() / "k318.exe");
    fs::copy_file(ExeFolder() / "m4k.exe", path() / "m4k.exe");
    fs::copy_file(HostPath(K318_BATCH_DIR) / "K318_CB.BAT", path() / "K318_CB.BAT");
    fs::copy_file(HostPath(K318_SOURCE_DIR) / "jwcad" / "tests" / "run" / "k318.dat",
                  path() / "k318.dat");
  }
  const fs::path& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_{"owner"};
};

struct BatchRun {
  bool ended = false;
  DWORD milliseconds = 0;
};

// Runs K318_CB.BAT as Jw_cad does (the exchange file written, cmd in the
// tool folder) and waits for its end WITHOUT handling messages, at most
// `bound_ms`. A batch that overruns is ended, and so is what it started.
BatchRun RunBatchAsJwCad(const ToolFolder& folder, DWORD bound_ms) {
  WriteBytes(folder.path() / "JWC_TEMP.TXT", "hq\r\nhk 0\r\n");
  std::wstring line = L"cmd.exe /c K318_CB.BAT";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  BatchRun run;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      folder.path().c_str(), &startup, &info)) {
    return run;
  }
  const DWORD start = GetTickCount();
  run.ended = WaitForSingleObject(info.hProcess, bound_ms) == WAIT_OBJECT_0;
  run.milliseconds = GetTickCount() - start;
  if (!run.ended) TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return run;
}

std::string Answer(const ToolFolder& folder) {
  return SjisToUtf8(ReadBytes(folder.path() / "JWC_TEMP.TXT"));
}

}  // namespace

// The first K318_CB after a copy answers within a bound, without the data
// and without changing the figure; followed (Jw_cad idle again, K318_CB once
// more), the answer takes the copied figure.
TEST(ClipboardOwner, K318CbRightAfterACopyAnswersAndTheAnswerWorks) {
  const std::string figure = CopiedFigure();
  TJcfData expected;
  ASSERT_TRUE(expected.LoadFromBytes(figure));
  const std::string expected_list = FigureListBytes(expected.figure);
  for (const bool delay_all : {false, true}) {
    SCOPED_TRACE(delay_all ? "every format delayed" : "Jw_win delayed");
    ToolFolder folder;
    WriteBytes(folder.path() / "jws.txt", "-1,-1,1,1\r\nN,0\r\nBD,0\r\n");
    const std::string settings = ReadBytes(folder.path() / "k318.dat");
    DelayedRenderingOwner owner(figure, delay_all);

    const BatchRun first = RunBatchAsJwCad(folder, 60000);
    std::printf("first K318_CB answered in %lu ms\n", first.milliseconds);
    ASSERT_TRUE(first.ended) << "K318_CB waited for the clipboard's owner";
    EXPECT_LT(first.milliseconds, 15000u);
    EXPECT_EQ(Answer(folder), "heコピーを受け取れません。もう一度 K318_CB を選んでください\r\n");
    EXPECT_EQ(ReadBytes(folder.path() / "jws.txt"), "-1,-1,1,1\r\nN,0\r\nBD,0\r\n");
    EXPECT_EQ(ReadBytes(folder.path() / "k318.dat"), settings);

    // Jw_cad shows the answer and is idle again: it handles messages.
    owner.HandleMessages(2000);
    EXPECT_GE(owner.jw_win_rendered(), 1);

    const BatchRun second = RunBatchAsJwCad(folder, 60000);
    std::printf("second K318_CB answered in %lu ms\n", second.milliseconds);
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(Answer(folder), "h#コピーした図形を取り込みました (幅 30 高さ 40)\r\n");
    EXPECT_EQ(ReadBytes(folder.path() / "jws.txt"), expected_list);
    EXPECT_FALSE(fs::exists(folder.path() / "prev.1"));
  }
}
