// The preview window of k318.exe under Wine, started as K318_1P.BAT starts
// it and driven from outside: the row it shows, the count changed in the
// window, [作図] giving the plain run's bytes, Escape giving the answer that
// nothing was drawn.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "common/sjis.h"
#include "forms/driver/wdriver.h"
#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/preview_texts.h"
#include "rowtool/run/reply_texts.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/wine_paths.h"

namespace fs = std::filesystem;
namespace vt = preview_texts;

namespace {

// A tool folder with k318.exe and the sample row of the release test: a
// 10 x 10 figure, given spacing 5, two points picked 100 mm apart.
class PreviewFolder {
 public:
  explicit PreviewFolder(const std::string& name) : folder_("wine_preview_" + name) {
    fs::copy_file(ExeFolder() / "k318.exe", path() / "k318.exe");
    const fs::path run = HostPath(K318_SOURCE_DIR) / "jwcad" / "tests" / "run";
    fs::copy_file(run / "k318.dat", path() / "k318.dat");
    fs::copy_file(run / "draw.TXT", path() / "JWC_TEMP.TXT");
    fs::copy_file(HostPath(K318_SOURCE_DIR) / "samples" / "figure" / "sel.txt", path() / "sel.txt");
  }
  const fs::path& path() const { return folder_.path(); }
  std::string CommandLine(const std::string& arguments) const {
    return '"' + WideToSjis((path() / "k318.exe").wstring()) + "\" " + arguments;
  }

 private:
  ScratchFolder folder_;
};

std::string Read(const fs::path& file) {
  std::string bytes;
  ReadWholeFile(file, bytes);
  return bytes;
}

std::size_t Circles(const std::string& answer) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = answer.find("\nci ", at)) != std::string::npos; ++at) ++n;
  return n;
}

std::string CopiesText(int copies) {
  return std::string(vt::kCopies) + std::to_string(copies) + std::string(vt::kCopiesUnit);
}

class K318Preview : public ::testing::Test {
 protected:
  void Open(const PreviewFolder& folder) {
    ASSERT_TRUE(wdriver::Start(folder.CommandLine("1 preview"), program_));
    form_ = wdriver::WaitForWindow(program_, std::string(vt::kFormCaption), 60000);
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

TEST_F(K318Preview, DrawGivesTheBytesOfThePlainRunWithTheCountShown) {
  PreviewFolder folder("draw");
  Open(folder);
  EXPECT_TRUE(wdriver::GetText(Find("LabelFact1")).starts_with(CopiesText(7)))
      << wdriver::GetText(Find("LabelFact1"));
  wdriver::Select(Find("ComboBoxA"), 2);  // copies by count
  wdriver::SetText(Find("EditD"), "5");
  EXPECT_TRUE(wdriver::GetText(Find("LabelFact1")).starts_with(CopiesText(5)))
      << wdriver::GetText(Find("LabelFact1"));
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());
  const std::string drawn = Read(folder.path() / "JWC_TEMP.TXT");
  EXPECT_EQ(Circles(drawn), 5u);

  // K318_1 in a folder of its own, with the settings the window kept.
  PreviewFolder plain("plain");
  fs::remove(plain.path() / "k318.dat");
  fs::copy_file(folder.path() / "k318.dat", plain.path() / "k318.dat");
  wdriver::Program p;
  ASSERT_TRUE(wdriver::Start(plain.CommandLine("1"), p));
  DWORD code = 1;
  EXPECT_TRUE(wdriver::WaitForExit(p, 60000, &code));
  wdriver::Stop(p);
  EXPECT_EQ(drawn, Read(plain.path() / "JWC_TEMP.TXT"));
}

// [詳細...] opens the shown pattern's details as a window owned by the
// preview; an option kept by their OK is shown at once and drawn by [作図].
TEST_F(K318Preview, DetailsKeepAnOptionThatTheRowShowsAndDraws) {
  PreviewFolder folder("details");
  Open(folder);
  wdriver::Click(Find("ButtonDetails"));
  const std::string caption = std::string(option_controls::kCaptionBefore) + "1" +
                              std::string(option_controls::kCaptionAfter);
  HWND details = wdriver::WaitForWindow(program_, caption, 60000);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(GetWindow(details, GW_OWNER), form_);
  EXPECT_FALSE(IsWindowEnabled(form_));
  wdriver::SetText(wdriver::FindControl(details, "rows"), "2");
  wdriver::Click(wdriver::FindControl(details, "Button1"));
  EXPECT_FALSE(IsWindowVisible(details));
  EXPECT_TRUE(IsWindowEnabled(form_));
  EXPECT_TRUE(wdriver::GetText(Find("LabelFact1")).starts_with(CopiesText(14)))
      << wdriver::GetText(Find("LabelFact1"));
  wdriver::Click(Find("Button1"));
  ASSERT_TRUE(Ends());
  EXPECT_EQ(Circles(Read(folder.path() / "JWC_TEMP.TXT")), 14u);
}

TEST_F(K318Preview, EscapeAnswersAndLeavesTheSettingsAsTheyWere) {
  PreviewFolder folder("escape");
  const std::string settings = Read(folder.path() / "k318.dat");
  Open(folder);
  wdriver::SetText(Find("EditD"), "2");
  // Escape goes to the window with the focus, which hands it to the cancel
  // button as a dialog does.
  HWND edit = Find("EditD");
  PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(edit, WM_KEYUP, VK_ESCAPE, 0);
  ASSERT_TRUE(Ends());
  EXPECT_EQ(Read(folder.path() / "JWC_TEMP.TXT"),
            "h#" + std::string(reply_texts::kRowDeclined) + "\r\n");
  EXPECT_EQ(Read(folder.path() / "k318.dat"), settings);
}
