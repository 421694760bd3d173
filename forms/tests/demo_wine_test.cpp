// End to end under Wine: the demo program driven from another process
// through the test driver, as the programs' own end-to-end tests do.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "forms/driver/wdriver.h"
#include "tests/support/join.h"

namespace {

// Starts the demo program as a separate process for each test, waits for its window by caption,
// then works its controls by name through the driver and compares what they show. The fixture
// keeps the running program and its form window, and stops the program afterwards. Some tests run
// a second copy of the demo with arguments to its end, or look at files written beside the
// executable. Controls and command lines carry Shift-JIS bytes, so wide paths are converted here
// before they are passed on or compared.
std::string Sjis(const std::wstring& wide) {
  char out[8192] = {};
  WideCharToMultiByte(932, 0, wide.c_str(), -1, out, sizeof out, nullptr, nullptr);
  return out;
}

// The result keeps its trailing backslash, so callers append a file name directly. The search runs
// on UTF-16, where a backslash cannot be half of a Japanese character. With no backslash, npos + 1
// wraps to 0 and the folder is empty.
std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring wide(path);
  return wide.substr(0, wide.find_last_of(L'\\') + 1);
}

// The path is quoted because the folder may hold blanks; callers append further arguments after
// it.
std::string Demo() {
  return Join({"\"", Sjis(ExeFolder() + L"forms_demo.exe"), "\""});
}

bool ReadFile(const std::wstring& path, std::string& bytes) {
  // Binary mode keeps "\r\n" as two bytes, which the tests compare exactly.
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Runs a command line to its end; its exit code, or -1.
int RunToEnd(const std::string& command_line) {
  wdriver::Program p;
  if (!wdriver::Start(command_line, p)) return -1;
  DWORD code = 0;
  const bool ended = wdriver::WaitForExit(p, 20000, &code);
  // Stop runs whether the program ended within the 20 seconds or not; a timeout then gives -1, as
  // a failed start does.
  wdriver::Stop(p);
  return ended ? static_cast<int>(code) : -1;
}

const char kCaption[] =
    "\x83\x74\x83\x48\x81\x5b\x83\x80\x82\xcc\x8c\xa9\x96\x7b";  // "フォームの見本"

class DemoWine : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(wdriver::Start(Demo(), demo_));
    form_ = wdriver::WaitForWindow(demo_, kCaption);
    ASSERT_NE(form_, nullptr);
  }
  void TearDown() override { wdriver::Stop(demo_); }
  HWND Find(const std::string& name) {
    HWND h = wdriver::FindControl(form_, name);
    // A missing control is reported by name and the test goes on with a null handle.
    EXPECT_NE(h, nullptr) << name;
    return h;
  }
  wdriver::Program demo_;
  HWND form_ = nullptr;
};

TEST_F(DemoWine, ListsControlsWithClassTextRectangleStyleAndTabOrder) {
  const auto controls = wdriver::ListControls(form_);
  std::vector<std::string> names;
  for (const auto& c : controls) names.push_back(c.name);
  // Controls inside a container come right after it: CheckBox2 and CheckBox3 follow GroupBox1,
  // Button1 and Button2 follow Panel1.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Label1",    "Edit1",     "ComboBox1", "RadioButton1", "RadioButton2",
                       "CheckBox1", "GroupBox1", "CheckBox2", "CheckBox3",    "Memo1",
                       "Label2",    "Label3",    "Button3",   "Edit2",        "Button4",
                       "Button5",   "Button6",   "Panel1",    "Button1",      "Button2"}));
  const auto check2 = wdriver::Describe(form_, Find("CheckBox2"));
  EXPECT_EQ(check2.class_name, "Button");
  EXPECT_EQ(check2.text,
            "\x81\x9c\x8f\x91\x8d\x9e\x82\xdd\x83\x8c\x83\x43\x83\x84");  // "●書込みレイヤ"
  EXPECT_EQ(check2.depth, 2);
  EXPECT_EQ(check2.rect.left, 12);  // inside the group box
  EXPECT_EQ(check2.rect.top, 24);
  // The box sits at 12, 24 in its group, and the group at 8, 64 in the form, which gives 20, 88
  // here.
  EXPECT_EQ(check2.form_rect.left, 8 + 12);
  EXPECT_EQ(check2.form_rect.top, 64 + 24);
  EXPECT_EQ(check2.rect.right - check2.rect.left, 200);
  const auto memo = wdriver::Describe(form_, Find("Memo1"));
  EXPECT_EQ(memo.class_name, "Edit");
  EXPECT_TRUE(memo.style & ES_MULTILINE);
  EXPECT_FALSE(memo.style & WS_TABSTOP);
  EXPECT_EQ(memo.rect.right - memo.rect.left, 232);
  EXPECT_EQ(wdriver::Describe(form_, Find("GroupBox1")).class_name, "K318GroupBox");
  const auto panel = wdriver::Describe(form_, Find("Panel1"));
  EXPECT_EQ(panel.rect.top, 300 - 33);
  EXPECT_EQ(panel.rect.right - panel.rect.left, 480);
  const SIZE client = wdriver::ClientSize(form_);
  EXPECT_EQ(client.cx, 480);
  EXPECT_EQ(client.cy, 300);
  EXPECT_EQ(wdriver::Items(Find("ComboBox1")),
            (std::vector<std::string>{"\x8f\xe3", "\x92\x86", "\x89\xba"}));  // 上 中 下
  EXPECT_EQ(wdriver::SelectedIndex(Find("ComboBox1")), 1);
}

TEST_F(DemoWine, WorksEditsSelectionsChecksAndButtons) {
  HWND edit = Find("Edit1");
  wdriver::SetText(edit, "\x8d\xb2\x93\xa1");  // "佐藤"
  EXPECT_EQ(wdriver::GetText(edit), "\x8d\xb2\x93\xa1");
  wdriver::Select(Find("ComboBox1"), 2);
  // The label changes only if the selection made from outside also reaches the demo's own change
  // handler.
  EXPECT_EQ(wdriver::GetText(Find("Label2")), "\x91\x49\x91\xf0\x81\x46\x89\xba");  // "選択：下"
  wdriver::Click(Find("RadioButton2"));
  EXPECT_TRUE(wdriver::Checked(Find("RadioButton2")));
  EXPECT_FALSE(wdriver::Checked(Find("RadioButton1")));
  wdriver::Click(Find("CheckBox1"));
  EXPECT_TRUE(wdriver::Checked(Find("CheckBox1")));
  EXPECT_EQ(wdriver::Lines(Find("Memo1")).back(),
            "\x83\x60\x83\x46\x83\x62\x83\x4e\x81\x46\x83\x49\x83\x93");  // "チェック：オン"
  wdriver::Click(Find("Button2"));  // cancel closes; the program ends with 0
  // Starting from 99 keeps an exit code that was never filled in from passing as 0.
  DWORD code = 99;
  ASSERT_TRUE(wdriver::WaitForExit(demo_, 10000, &code));
  EXPECT_EQ(code, 0u);
}

TEST_F(DemoWine, ChildProcessReceivesAQuotedPathWithBlanksAndJapanese) {
  wdriver::Click(Find("Button4"));  // returns once the child has ended
  const std::wstring argument = ExeFolder() + L"図形 フォルダ\\表 図形.jws";
  EXPECT_EQ(wdriver::Lines(Find("Memo1")).back(),
            Join({"\x8e\x71\x81\x46", Sjis(argument)}));  // "子："
  std::string bytes;
  ASSERT_TRUE(ReadFile(ExeFolder() + L"子 出力.txt", bytes));
  // The child's file holds its one argument and a line end, so a path split at a blank would show
  // here.
  EXPECT_EQ(bytes, Sjis(argument) + "\r\n");
  DeleteFileW((ExeFolder() + L"子 出力.txt").c_str());
}

TEST_F(DemoWine, ClipboardDataPutByOneProcessIsReadByAnother) {
  const std::wstring out = ExeFolder() + L"クリップ 出力.txt";
  // A file left by an earlier run must not pass for this run's output.
  DeleteFileW(out.c_str());
  // The demo window copies its name box; another process reads it.
  wdriver::SetText(Find("Edit1"), "\x8e\x52\x93\x63 X");  // "山田 X"
  wdriver::Click(Find("Button5"));
  // The output path holds a blank and needs its own quotes to stay one argument.
  ASSERT_EQ(RunToEnd(Join({Demo(), " /get \"", Sjis(out), "\""})), 0);
  std::string bytes;
  ASSERT_TRUE(ReadFile(out, bytes));
  EXPECT_EQ(bytes, "\x8e\x52\x93\x63 X");
  // A process that has ended put the data; the demo window reads it.
  ASSERT_EQ(RunToEnd(Join({Demo(), " /put \"\x90\x7d\x8c\x60 Z\""})), 0);  // "図形 Z"
  wdriver::Click(Find("Button6"));
  EXPECT_EQ(wdriver::GetText(Find("Edit2")), "\x90\x7d\x8c\x60 Z");
  DeleteFileW(out.c_str());
}

}  // namespace
