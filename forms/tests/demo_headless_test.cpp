// The demonstration form, headless: every control kind driven as a user
// would, the timer on the virtual clock, and a real child process that gets
// a path with blanks and Japanese characters as one argument.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/sjis.h"
#include "forms/demo/demo_form.h"
#include "forms/headless.h"
#include "tests/support/join.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder whose name holds blanks and Japanese ("フォーム 試験"), with a copy
// of the demo program in it.
class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    forms_headless::Reset();
    exe_ = folder_ / "forms_demo";
    fs::copy_file(FORMS_DEMO_PROGRAM, exe_, fs::copy_options::overwrite_existing);
    Application->Initialize(Utf8ToSjis(exe_.string()), {});
  }
  void TearDown() override { forms_headless::Reset(); }
  ScratchFolder scratch_{
      "\xe3\x83\x95\xe3\x82\xa9\xe3\x83\xbc\xe3\x83\xa0 \xe8\xa9\xa6\xe9\xa8\x93"};
  const fs::path& folder_ = scratch_.path();
  fs::path exe_;
};

TEST_F(DemoTest, JapaneseFolderHelpersKeepTrailBackslashes) {
  // "C:\表\図.jws": the trail byte of "表" is 0x5C and is no separator.
  EXPECT_EQ(FolderOfSjisPath("C:\\\x95\x5c\\\x90\x7d.jws"), "C:\\\x95\x5c\\");
  EXPECT_EQ(FolderOfSjisPath("\x95\x5c.jws"), "");
  EXPECT_EQ(FolderOfSjisPath("/a/b"), "/a/");
}

TEST_F(DemoTest, EveryControlReactsAsAUserDrivesTheForm) {
  TDemoForm form;
  EXPECT_EQ(form.Caption(), "\x83\x74\x83\x48\x81\x5b\x83\x80\x82\xcc\x8c\xa9\x96\x7b");
  EXPECT_EQ(form.ClientWidth(), 480);
  EXPECT_EQ(form.ClientHeight(), 300);
  EXPECT_EQ(form.Panel1.Top(), 300 - 33);  // aligned to the bottom
  EXPECT_EQ(form.Panel1.Width(), 480);

  forms_headless::QueueOpenDialogAnswer("/jw/FIG.JWS");
  forms_headless::Post([&] { forms_headless::UserType(form.Edit1, "\x8d\xb2\x93\xa1 123456789"); });
  forms_headless::Post([&] { forms_headless::UserSelect(form.ComboBox1, 2); });
  forms_headless::Post([&] { forms_headless::UserClick(form.RadioButton2); });
  forms_headless::Post([&] { forms_headless::UserClick(form.CheckBox1); });
  forms_headless::Post([&] { forms_headless::UserClick(form.CheckBox1); });
  forms_headless::Post([&] { forms_headless::UserClick(form.CheckBox3); });
  forms_headless::Post([&] { forms_headless::UserClick(form.Button3); });
  forms_headless::Post([&] { forms_headless::UserClick(form.Button5); });
  forms_headless::Post([&] { form.Edit2.SetText(""); });
  forms_headless::Post([&] { forms_headless::UserClick(form.Button6); });
  Application->Run();  // ends when the timer stops and nothing is left

  EXPECT_EQ(form.Edit1.Text(), "\x8d\xb2\x93\xa1 12345");                // 8 characters at most
  EXPECT_EQ(form.Label2.Caption(), "\x91\x49\x91\xf0\x81\x46\x89\xba");  // "選択：下"
  EXPECT_FALSE(form.RadioButton1.Checked());
  EXPECT_TRUE(form.RadioButton2.Checked());
  EXPECT_FALSE(form.CheckBox1.Checked());
  EXPECT_TRUE(form.CheckBox3.Checked());
  EXPECT_EQ(
      form.Memo1.Lines()->ToVector(),
      (std::vector<std::string>{"\x83\x81\x83\x82\x82\xcc\x88\xea\x8d\x73\x96\xda", "\x81\x40",
                                "\x83\x60\x83\x46\x83\x62\x83\x4e\x81\x46\x83\x49\x83\x93",
                                "\x83\x60\x83\x46\x83\x62\x83\x4e\x81\x46\x83\x49\x83\x74"}));
  // The clipboard round trip brought the typed name back into Edit2; the
  // browse before it had shown the chosen file there.
  EXPECT_EQ(form.Edit2.Text(), "\x8d\xb2\x93\xa1 12345");
  ASSERT_EQ(forms_headless::OpenDialogRequests().size(), 1u);
  EXPECT_EQ(forms_headless::OpenDialogRequests()[0].initial_dir,
            Application->ExePath().parent_path());
  EXPECT_EQ(form.ticks, 5);
  EXPECT_EQ(forms_headless::Now(), 1000u);
  EXPECT_EQ(form.Label3.Caption(),
            "\x83\x5e\x83\x43\x83\x7d\x81\x5b\x81\x46"
            "5");
  EXPECT_FALSE(form.Showing());
  EXPECT_FALSE(form.ok_pressed);
}

TEST_F(DemoTest, ChildProcessReceivesTheQuotedJapanesePathAsOneArgument) {
  TDemoForm form;
  bool ok_seen = false;
  forms_headless::Post([&] { forms_headless::UserClick(form.Button4); });
  forms_headless::Post([&] {
    forms_headless::UserPressEnter(form);
    ok_seen = true;
  });
  Application->Run();
  EXPECT_TRUE(ok_seen);
  EXPECT_TRUE(form.ok_pressed);
  ASSERT_EQ(form.child_arguments.size(), 1u);
  EXPECT_EQ(form.child_arguments[0], form.ChildArgumentPath());
  // "…/図形 フォルダ/表 図形.jws" in UTF-8 on this side of the boundary.
  EXPECT_EQ(SjisToUtf8(form.child_arguments[0]),
            (folder_ / "\xe5\x9b\xb3\xe5\xbd\xa2 \xe3\x83\x95\xe3\x82\xa9\xe3\x83\xab\xe3\x83\x80" /
             "\xe8\xa1\xa8 \xe5\x9b\xb3\xe5\xbd\xa2.jws")
                .string());
  const auto memo = form.Memo1.Lines()->ToVector();
  EXPECT_EQ(memo.back(), Join({"\x8e\x71\x81\x46", form.ChildArgumentPath()}));
  // The command line for Windows quotes every path.
  EXPECT_EQ(form.ChildCommand().command_line,
            Join({"\"", Application->ExeName(), "\" /child \"", form.ChildOutputPath(), "\" \"",
                  form.ChildArgumentPath(), "\""}));
}

}  // namespace
