// Runs of m4k in the headless form backend: the command line, the report,
// the window's place, and what is left on disk.
#include "converter/m4k_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "archive_builder.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "converter/clipboard_take.h"
#include "converter/clipboards.h"
#include "converter/figure_list_writer.h"
#include "converter/jwsunit.h"
#include "converter/m4k_texts.h"
#include "forms/headless.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kCountLabels = {
    Utf8ToSjis("直線要素の数　："), Utf8ToSjis("円弧要素の数　："), Utf8ToSjis("点要素の数　　："),
    Utf8ToSjis("文字要素の数　："), Utf8ToSjis("寸法図形要素数："), Utf8ToSjis("ソリッド図形数："),
    Utf8ToSjis("ブロック図形数："),
};

// The report of a figure with the given counts, in kind order.
std::vector<std::string> Report(int version, const std::vector<int>& counts) {
  std::vector<std::string> lines = {" (V" + std::to_string(version) + ")"};
  for (std::size_t i = 0; i < kCountLabels.size(); ++i) {
    lines.push_back(kCountLabels[i] + std::to_string(counts[i]));
  }
  return lines;
}

// Two lines, an arc and a block reference with its definition.
std::string SampleArchive(bool clipboard) {
  ArchiveBuilder b(600, 600);
  if (clipboard) {
    b.ClipboardHead(1, 2);
  } else {
    b.JwsHead(1, 2);
  }
  b.Count(4).Add(TEntJwwLine{{}, 0, 0, 10, 0}).Add(TEntJwwLine{{}, 0, 0, 0, 10});
  b.Add(TEntJwwArc{{}, 5, 5, 1, 0, 1, 0, 1, 0}).Add(TEntJwwBlockRef{{}, 3, 3, 1, 1, 0, 9});
  b.Count(1).BlockDefinition(9, "b", 1).Add(TEntJwwLine{{}, 0, 0, 1, 1});
  return b.bytes;
}

std::string Expected(const std::string& archive, bool clipboard) {
  if (clipboard) {
    TJcfData data;
    data.LoadFromBytes(archive);
    return FigureListBytes(data.figure);
  }
  TJwsData data;
  data.LoadFromBytes(archive);
  return FigureListBytes(data.figure);
}

void PutJwCadClipboard(const std::string& jw_win);

class M4kRun : public testing::Test {
 protected:
  std::string P(const std::string& name) const { return (dir_ / name).string(); }

  void Write(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteWholeFile(dir_ / name, bytes, OnWriteFailure::kDeleteTarget));
  }
  std::string Read(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(dir_ / name, bytes)) << name;
    return bytes;
  }
  bool Exists(const std::string& name) const { return fs::exists(dir_ / name); }

  // One run of the program as its entry point runs it: set-up of the
  // clipboard after the backend's reset, then the conversion, in the window
  // until it closes or without one. during_wait, when given, runs at
  // wait_at_ms of the virtual clock, while the window may still be open.
  void Run(const std::vector<std::string>& args, const std::function<void()>& clipboard_setup = {},
           const std::function<void(TForm1&)>& during_wait = {}, unsigned wait_at_ms = 0) {
    forms_headless::Reset();
    forms_headless::SetScreenSize(1280, 1024);
    if (clipboard_setup) clipboard_setup();
    Application->Initialize(P("m4k"), args);
    TForm1 form;
    Application->SetMainForm(&form);
    shown_ = false;
    const auto form_show = form.OnShow;
    form.OnShow = [&](TForm& f) {
      shown_ = true;
      form_show(f);
    };
    TTimer wait_timer{&form};
    wait_timer.OnTimer = [&](TTimer& t) {
      t.SetEnabled(false);
      if (form.Showing()) during_wait(form);
    };
    if (during_wait) {
      wait_timer.SetInterval(wait_at_ms);
      wait_timer.SetEnabled(true);
    }
    RunConverter(form);
    ended_at_ms_ = forms_headless::Now();
    memo_ = form.Memo1.Lines()->ToVector();
    left_ = form.Left();
    top_ = form.Top();
    width_ = form.Width();
    height_ = form.Height();
    messages_ = forms_headless::ShownMessages();
    exit_code_ = form.ExitCode();
  }

  ScratchFolder folder_;
  const fs::path& dir_ = folder_.path();
  std::vector<std::string> memo_;
  int left_ = -1, top_ = -1, width_ = 0, height_ = 0;
  std::vector<std::string> messages_;
  int exit_code_ = -1;
  bool shown_ = false;             // the window was shown
  std::uint64_t ended_at_ms_ = 0;  // the virtual clock when the run ended
};

TEST_F(M4kRun, ConvertsAJwsFileAndReportsItsCounts) {
  Write("fig.JWS", SampleArchive(false));
  Run({"/1", P("out.TXT"), P("fig.JWS")});
  EXPECT_EQ(Read("out.TXT"), Expected(SampleArchive(false), false));
  EXPECT_EQ(memo_, Report(600, {2, 1, 0, 0, 0, 0, 1}));
  // The window sits at the bottom left of the screen.
  EXPECT_EQ(width_, 327);
  EXPECT_EQ(height_, 190);
  EXPECT_EQ(left_, 0);
  EXPECT_EQ(top_, 1024 - 190);
}

// Paths that Shift-JIS cannot hold ("café"): the converter reads and writes
// the files the arguments name, as the system gave them.
TEST_F(M4kRun, ConvertsBetweenPathsOutsideShiftJis) {
  const fs::path folder = dir_ / fs::path(u8"caf\u00e9");
  fs::create_directories(folder);
  ASSERT_TRUE(WriteWholeFile(folder / "fig.jws", SampleArchive(false), OnWriteFailure::kKeepOld));
  forms_headless::Reset();
  forms_headless::SetScreenSize(1280, 1024);
  Application->Initialize(folder / "m4k", {fs::path("/1"), folder / "out.txt", folder / "fig.jws"});
  TForm1 form;
  Application->SetMainForm(&form);
  Application->Run();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(folder / "out.txt", bytes));
  EXPECT_EQ(bytes, Expected(SampleArchive(false), false));
}

// A wrong output extension, or too few arguments: nothing on disk changes.
TEST_F(M4kRun, LeavesEverythingAloneWithoutAValidOutput) {
  Write("fig.jws", SampleArchive(false));
  Write("out.csv", "old");
  Run({"/1", P("out.csv"), P("fig.jws")});
  EXPECT_EQ(Read("out.csv"), "old");
  Write("out.txt", "old");
  Run({"/1"});
  EXPECT_EQ(Read("out.txt"), "old");
  Run({});
  EXPECT_TRUE(memo_.empty());
}

// Started by hand (a double click, or a file dropped on it) m4k has too few
// arguments: instead of vanishing it says how it is used, in one message box,
// and still writes nothing. k318 always passes all arguments and never sees
// the message, whatever the outcome of its conversion.
TEST_F(M4kRun, TooFewArgumentsShowHowItIsUsed) {
  Write("fig.jws", SampleArchive(false));
  Write("out.txt", "old");
  const std::vector<std::vector<std::string>> too_few = {{}, {"/2"}, {P("fig.jws")}};
  for (const auto& args : too_few) {
    SCOPED_TRACE(testing::PrintToString(args));
    Run(args);
    ASSERT_EQ(messages_.size(), 1u);
    const std::string& usage = messages_[0];
    for (const char* part : {"m4k.exe /1 ", "m4k.exe /2 ", ".jws", ".txt"}) {
      EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(Read("out.txt"), "old");
    EXPECT_TRUE(memo_.empty());
  }
  Run({"/1", P("out.txt"), P("fig.jws")});
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(exit_code_, 0);
}

// Run by a person, a run that writes nothing says why in a message box and
// ends with status 1. With "/q" last, as k318 runs it, the box stays away
// (k318 waits for m4k and reports a missing figure itself); the status and
// the files are the same, and a conversion with "/q" converts as without.
TEST_F(M4kRun, FailedRunsSayWhyUnlessQuiet) {
  Write("fig.jws", SampleArchive(false));
  Write("fig.jww", SampleArchive(false));
  Write("notjws.jws", "JwwData and more");
  struct Case {
    const char* reason;  // UTF-8, part of the message
    std::vector<std::string> args;
    std::function<void()> clipboard;
  };
  const std::vector<Case> cases = {
      {"拡張子は .txt、.dat、.tmp、.out", {"/1", P("out.csv"), P("fig.jws")}, {}},
      {"最初の引数は /1", {"/3", P("out.txt"), P("fig.jws")}, {}},
      {"/1 には出力ファイルと JWS 図形ファイル", {"/1", P("out.txt")}, {}},
      {"/1 には出力ファイルと JWS 図形ファイル", {"/1", P("out.txt"), P("fig.jws"), "x"}, {}},
      {"JWS 図形ファイル（.jws）ではありません", {"/1", P("out.txt"), P("fig.jww")}, {}},
      {"JWS 図形ファイルがありません", {"/1", P("out.txt"), P("missing.jws")}, {}},
      {"JWS 図形ファイルとして読めません", {"/1", P("out.txt"), P("notjws.jws")}, {}},
      {"クリップボードに Jw_cad の図形がありません", {"/2", P("out.txt")}, {}},
      {"クリップボードの図形を読めません",
       {"/2", P("out.txt")},
       [] { PutJwCadClipboard(std::string(200, '\0')); }},
      {"クリップボードを開けません",
       {"/2", P("out.txt")},
       [] {
         PutJwCadClipboard(SampleArchive(true));
         forms_headless::SetClipboardBusy(true);
       }},
  };
  for (const Case& c : cases) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.reason) + (quiet ? " /q" : ""));
      std::vector<std::string> args = c.args;
      if (quiet) args.push_back("/q");
      Write("out.txt", "old");
      Run(args, c.clipboard);
      EXPECT_EQ(exit_code_, 1);
      EXPECT_EQ(Read("out.txt"), "old");
      if (quiet) {
        EXPECT_TRUE(messages_.empty());
        continue;
      }
      ASSERT_EQ(messages_.size(), 1u);
      const std::string message = SjisToUtf8(messages_[0]);
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
  }
  Run({"/1", P("out.txt"), P("fig.jws"), "/q"});
  EXPECT_EQ(Read("out.txt"), Expected(SampleArchive(false), false));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_TRUE(messages_.empty());
}

// Run by a person, the window stays with the report for two seconds after the
// conversion (100 ms after it opened), or until Enter or Escape; started by
// k318 ("/q") no window opens at all, and the conversion is the same.
TEST_F(M4kRun, APersonSeesTheReportAndK318SeesNoWindow) {
  Write("fig.jws", SampleArchive(false));
  const std::vector<std::string> report = Report(600, {2, 1, 0, 0, 0, 0, 1});

  Run({"/1", P("out.txt"), P("fig.jws")});
  EXPECT_TRUE(shown_);
  EXPECT_EQ(memo_, report);
  EXPECT_EQ(ended_at_ms_, 100u + kReportShownMs);

  // Still open at 1 s, with the report: a key closes it then.
  for (const bool enter : {false, true}) {
    SCOPED_TRACE(enter ? "Enter" : "Escape");
    std::vector<std::string> seen;
    Run(
        {"/1", P("out.txt"), P("fig.jws")}, {},
        [&](TForm1& form) {
          seen = form.Memo1.Lines()->ToVector();
          if (enter) {
            forms_headless::UserPressEnter(form);
          } else {
            forms_headless::UserPressEscape(form);
          }
        },
        1000);
    EXPECT_EQ(seen, report);
    EXPECT_EQ(ended_at_ms_, 1000u);
    EXPECT_EQ(exit_code_, 0);
  }
  // A key before the conversion does not end the run without it.
  Run(
      {"/1", P("out.txt"), P("fig.jws")}, {},
      [](TForm1& form) { forms_headless::UserPressEscape(form); }, 50);
  EXPECT_EQ(Read("out.txt"), Expected(SampleArchive(false), false));
  EXPECT_EQ(ended_at_ms_, 100u + kReportShownMs);

  Run({"/1", P("out.txt"), P("fig.jws"), "/q"});
  EXPECT_FALSE(shown_);
  EXPECT_EQ(memo_, report);
  EXPECT_EQ(Read("out.txt"), Expected(SampleArchive(false), false));
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(ended_at_ms_, 0u);

  // A run that fails closes once its reason has been shown.
  Run({"/1", P("out.txt"), P("missing.jws")});
  EXPECT_EQ(ended_at_ms_, 100u);
  EXPECT_EQ(messages_.size(), 1u);
}

// A run that converts nothing leaves the output it was told to write as it
// was, byte for byte, and nothing beside it: a figure registered by hand
// (`m4k /2 sel.txt`) survives a clipboard without a figure.
TEST_F(M4kRun, KeepsTheOutputWhenNothingIsConverted) {
  Write("fig.jws", SampleArchive(false));
  Write("fig.jww", SampleArchive(false));
  Write("notjws.jws", "JwwData and more");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void()> clipboard;
  };
  const std::vector<Case> cases = {
      {"/2 with an empty clipboard", {"/2", P("sel.txt")}, {}},
      {"/2 with data that is no figure",
       {"/2", P("sel.txt")},
       [] { PutJwCadClipboard(std::string(200, '\0')); }},
      {"/2 with the clipboard held",
       {"/2", P("sel.txt")},
       [] {
         PutJwCadClipboard(SampleArchive(true));
         forms_headless::SetClipboardBusy(true);
       }},
      {"/1 with only the output", {"/1", P("sel.txt")}, {}},
      {"/1 with a JWS file that is gone", {"/1", P("sel.txt"), P("gone.jws")}, {}},
      {"four arguments", {"/1", P("sel.txt"), P("fig.jws"), "x"}, {}},
      {"mode /3", {"/3", P("sel.txt")}, {}},
      {"mode 1", {"1", P("sel.txt"), P("fig.jws")}, {}},
      {"a .jww file", {"/1", P("sel.txt"), P("fig.jww")}, {}},
      {"no JWS magic", {"/1", P("sel.txt"), P("notjws.jws")}, {}},
  };
  const std::string figure = "-10,-5,10,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nBD,0\r\n";
  for (const Case& c : cases) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (quiet ? " /q" : ""));
      std::vector<std::string> args = c.args;
      if (quiet) args.push_back("/q");
      Write("sel.txt", figure);
      Run(args, c.clipboard);
      EXPECT_EQ(exit_code_, 1);
      EXPECT_EQ(Read("sel.txt"), figure);
      std::vector<std::string> left;
      for (const auto& entry : fs::directory_iterator(dir_)) {
        left.push_back(entry.path().filename().string());
      }
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, (std::vector<std::string>{"fig.jws", "fig.jww", "notjws.jws", "sel.txt"}));
    }
  }
}

// An output that cannot be written (its folder is missing, or a folder
// stands at its path) is a failure with a reason, and what stood there stays.
TEST_F(M4kRun, AnOutputThatCannotBeWrittenIsAFailure) {
  Write("fig.jws", SampleArchive(false));
  fs::create_directories(dir_ / "folder.txt");
  for (const std::string& output : {P("missing/out.txt"), P("folder.txt")}) {
    SCOPED_TRACE(output);
    Run({"/1", output, P("fig.jws"), "/q"});
    EXPECT_EQ(exit_code_, 1);
    EXPECT_FALSE(FileExists(SjisToPath(output)));
  }
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.txt"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder.txt"));
}

TEST_F(M4kRun, AcceptsEveryOutputExtensionInAnyCase) {
  Write("fig.jws", SampleArchive(false));
  for (const char* name : {"a.txt", "b.DAT", "c.Tmp", "d.out"}) {
    SCOPED_TRACE(name);
    Run({"/1", P(name), P("fig.jws")});
    EXPECT_EQ(Read(name), Expected(SampleArchive(false), false));
  }
}

// Jw_cad's three formats on the clipboard, "Jw_win" holding the figure.
void PutJwCadClipboard(const std::string& jw_win) {
  TClipboard& clip = *Clipboard();
  clip.Open();
  clip.SetAsBytes(clip.RegisterFormat("Jw_win"), jw_win);
  clip.SetAsBytes(clip.RegisterFormat("DataObject"), std::string(8, 'd'));
  clip.SetAsBytes(clip.RegisterFormat("Ole Private Data"), std::string(16, 'o'));
  clip.Close();
}

TEST_F(M4kRun, ConvertsTheClipboardAndLeavesNoScratchFile) {
  const std::string archive = SampleArchive(true);
  Run({"/2", P("out.txt")}, [&] { PutJwCadClipboard(archive); });
  EXPECT_EQ(Read("out.txt"), Expected(archive, true));
  EXPECT_FALSE(Exists("prev.1"));
  const unsigned data_object = RegisterFormat("DataObject");
  const unsigned jw_win = RegisterFormat("Jw_win");
  const unsigned ole = RegisterFormat("Ole Private Data");
  std::vector<std::string> expected = {
      "3",
      std::to_string(data_object),
      std::to_string(jw_win),
      std::to_string(ole),
      std::to_string(data_object) + " S:8",
      std::to_string(jw_win) + " S:" + std::to_string(archive.size()),
      std::to_string(ole) + " S:16",
  };
  for (const std::string& line : Report(600, {2, 1, 0, 0, 0, 0, 1})) expected.push_back(line);
  EXPECT_EQ(memo_, expected);
}

TEST_F(M4kRun, ClipboardRunsThatConvertNothing) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::size_t memo_lines;
  };
  const std::vector<Case> cases = {
      {"two formats only",
       [] {
         TClipboard& clip = *Clipboard();
         clip.Open();
         clip.SetAsBytes(clip.RegisterFormat("Jw_win"), SampleArchive(true));
         clip.SetAsBytes(clip.RegisterFormat("DataObject"), "d");
         clip.Close();
       },
       1},
      {"no Jw_win data",
       [] {
         TClipboard& clip = *Clipboard();
         clip.Open();
         for (const char* f : {"DataObject", "Ole Private Data", "Text"}) {
           clip.SetAsBytes(clip.RegisterFormat(f), "x");
         }
         clip.Close();
       },
       6},
      {"data that is no figure", [] { PutJwCadClipboard(std::string(200, '\0')); }, 7},
      {"clipboard held by another program",
       [] {
         PutJwCadClipboard(SampleArchive(true));
         forms_headless::SetClipboardBusy(true);
       },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("out.txt", "old");
    Run({"/2", P("out.txt")}, c.setup);
    EXPECT_EQ(Read("out.txt"), "old");
    EXPECT_FALSE(Exists("prev.1"));
    EXPECT_EQ(memo_.size(), c.memo_lines);
  }
}

// An owner that does not give its data, as Jw_cad while it waits for the
// batch that started m4k: the run ends after a bounded wait with status 2
// and the reason, the output and the clipboard as they were, and no scratch
// file.
TEST_F(M4kRun, AnOwnerThatDoesNotAnswerIsWaitedForABoundedTime) {
  Write("out.txt", "old");
  const auto start = std::chrono::steady_clock::now();
  Run({"/2", P("out.txt")}, [] {
    PutJwCadClipboard(SampleArchive(true));
    forms_headless::SetClipboardOwnerSilent(true);
  });
  const auto waited = std::chrono::steady_clock::now() - start;
  // Let the request left behind go; it then stops without touching a file
  // and gives the clipboard back.
  forms_headless::SetClipboardOwnerSilent(false);
  for (int i = 0; i < 500 && Clipboard()->OpenCount() > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Clipboard()->OpenCount(), 0);
  EXPECT_EQ(exit_code_, m4k_command::kExitOwnerSilent);
  EXPECT_GE(waited, kOwnerAnswerTime);
  EXPECT_LT(waited, kOwnerAnswerTime + std::chrono::seconds(5));
  EXPECT_EQ(Read("out.txt"), "old");
  EXPECT_FALSE(Exists("prev.1"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(SjisToUtf8(messages_[0]).find("Jw_cad が応答しません"), std::string::npos);
  EXPECT_EQ(memo_.size(), 4u);  // the format count and the three numbers

  // Once the owner answers, the same run converts.
  Run({"/2", P("out.txt")}, [] { PutJwCadClipboard(SampleArchive(true)); });
  EXPECT_EQ(exit_code_, 0);
  EXPECT_EQ(Read("out.txt"), Expected(SampleArchive(true), true));
}

TEST_F(M4kRun, ExtensionsAreFoundCharacterByCharacter) {
  // "表" ends in the byte of a backslash; the dot after it still counts.
  EXPECT_EQ(LowerExtension("C:\\a\\\x95\x5C.TXT"), ".txt");
  EXPECT_EQ(LowerExtension("C:\\a.b\\name"), "");
  EXPECT_EQ(LowerExtension("dir/x.Jws"), ".jws");
  EXPECT_TRUE(IsAllowedOutputPath("\x95\x5C.Out"));
  EXPECT_FALSE(IsAllowedOutputPath("a.txt.csv"));
  EXPECT_FALSE(IsAllowedOutputPath("txt"));
}

// The texts a person reads name the command line that m4k goes by: a switch
// or an extension added or changed there must be said here too.
TEST(M4kTexts, NameTheCommandLine) {
  const std::string usage = m4k_texts::kUsageMessage;
  for (const std::string_view mode : {m4k_command::kJwsFileMode, m4k_command::kClipboardMode}) {
    EXPECT_NE(usage.find(std::string(m4k_command::kProgramFile) + " " + std::string(mode)),
              std::string::npos)
        << mode;
    EXPECT_NE(std::string_view(m4k_texts::kUnknownMode).find(mode), std::string::npos) << mode;
  }
  for (const std::string_view ext : m4k_command::kOutputExtensions) {
    EXPECT_NE(usage.find(ext), std::string::npos) << ext;
    EXPECT_NE(std::string_view(m4k_texts::kBadOutputExtension).find(ext), std::string::npos) << ext;
    EXPECT_TRUE(IsAllowedOutputPath("out" + std::string(ext))) << ext;
  }
}

}  // namespace
