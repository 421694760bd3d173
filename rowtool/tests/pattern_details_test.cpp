// The details window of a pattern on the headless backend: opened from a
// pattern row over the settings window, it shows every option of the
// pattern, checks what was typed, hands the options to the settings window
// on OK (whose own OK saves them) and drops them on Cancel; its picture
// draws the row with the options as set.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rowtool/dialog/option_controls.h"
#include "rowtool/dialog/option_values.h"
#include "rowtool/dialog/pattern_columns.h"
#include "rowtool/dialog/pattern_picture.h"
#include "rowtool/dialog/row_option_texts.h"
#include "rowtool/tests/rowtool_fixture.h"

namespace oc = option_controls;

namespace {

using Details = ToolFolderTest;

TEdit& Edit(TForm1& f, const char* name) {
  TControl* c = f.Details.OptionControl(name);
  EXPECT_NE(c, nullptr) << name;
  EXPECT_EQ(c->Kind(), TControlKind::kEdit) << name;
  return static_cast<TEdit&>(*c);
}

TComboBox& List(TForm1& f, const char* name) {
  TControl* c = f.Details.OptionControl(name);
  EXPECT_NE(c, nullptr) << name;
  EXPECT_EQ(c->Kind(), TControlKind::kComboBox) << name;
  return static_cast<TComboBox&>(*c);
}

TCheckBox& Check(TForm1& f, const char* name) {
  TControl* c = f.Details.OptionControl(name);
  EXPECT_NE(c, nullptr) << name;
  EXPECT_EQ(c->Kind(), TControlKind::kCheckBox) << name;
  return static_cast<TCheckBox&>(*c);
}

// The option lines of the settings file, "<pattern>.<name>=<value>".
std::vector<std::string> OptionLines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < file.size()) {
    const std::size_t end = file.find("\r\n", start);
    const std::string line = file.substr(start, end - start);
    if (line.find('=') != std::string::npos) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

const char kSquare[] =
    "-5,-5,5,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,4\r\n"
    "L,0,0,0,2,1,0,0,-5,-5,5,-5\r\nL,0,0,0,2,1,0,0,5,-5,5,5\r\n"
    "L,0,0,0,2,1,0,0,5,5,-5,5\r\nL,0,0,0,2,1,0,0,-5,5,-5,-5\r\n";

}  // namespace

// The table the window is built from: every option of the settings file
// once, in the file's order, each with what its kind of control needs, and
// a label that fits its line of a warning in brackets (Wine's message box
// is some 13 characters wide, and breaks a longer line inside a word).
TEST(OptionControls, EveryOptionOnceInTheFilesOrderWithWhatItsControlNeeds) {
  ASSERT_EQ(oc::kOptionControls.size(), kPatternOptions.size());
  for (std::size_t i = 0; i < kPatternOptions.size(); ++i) {
    const oc::OptionControl& option = oc::kOptionControls[i];
    SCOPED_TRACE(std::string(option.name));
    EXPECT_EQ(option.name, kPatternOptions[i].name);
    EXPECT_FALSE(option.label.empty());
    const std::string bracketed = Sjis("「") + std::string(option.label) + Sjis("」");
    EXPECT_LE(pattern_columns::TextWidth(bracketed), 13 * 13) << SjisToUtf8(bracketed);
    const bool whole = option.kind == oc::OptionKind::kList ||
                       option.kind == oc::OptionKind::kCheck ||
                       option.kind == oc::OptionKind::kWhole;
    const bool real =
        option.kind == oc::OptionKind::kLength || option.kind == oc::OptionKind::kAngle;
    EXPECT_EQ(option.whole != nullptr, whole);
    EXPECT_EQ(option.real != nullptr, real);
    EXPECT_EQ(option.text != nullptr, option.kind == oc::OptionKind::kText);
    EXPECT_EQ(option.items.empty(), option.kind != oc::OptionKind::kList);
  }
}

// Every warning of the details, for any option and reason, and the pieces of
// the largest gap's warning, keep each line within Wine's message box (some
// 13 characters; a longer line breaks inside a word), for a typed text as
// long as a number's box holds.
TEST(OptionControls, WarningsKeepEveryLineWithinWinesMessageBox) {
  constexpr int kBoxWidth = 13 * 13;
  std::vector<std::string> lines;
  const auto add_lines = [&lines](const std::string& message) {
    std::size_t start = 0;
    while (true) {
      const std::size_t end = message.find("\r\n", start);
      lines.push_back(message.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
  };
  for (const oc::OptionControl& option : oc::kOptionControls) {
    for (const OptionCheck check : {OptionCheck::kNoChoice, OptionCheck::kNotANumber,
                                    OptionCheck::kNotWhole, OptionCheck::kOutOfRange}) {
      add_lines(OptionCheckMessage(12, option, "1234567890123456", check));
    }
  }
  for (const NamedFigureLack lack :
       {NamedFigureLack::kNoFigureKind, NamedFigureLack::kMissing, NamedFigureLack::kUnreadable}) {
    for (const int kind : {kFigureSelected, kFigureJws}) {
      add_lines(NamedFigureMessage(12, oc::kOptionControls[0], {lack, "sequence", 12, kind}));
    }
  }
  lines.emplace_back(row_option_texts::kLargestGapNotPositive);
  for (std::string_view hint : row_option_texts::kLargestGapHint) lines.emplace_back(hint);
  for (const std::string& line : lines) {
    EXPECT_LE(pattern_columns::TextWidth(line), kBoxWidth) << SjisToUtf8(line);
  }
}

// Opened from row 3, the window shows that pattern's options, each in its
// control, over the settings window, which takes no input meanwhile.
TEST_F(Details, ShowThePatternsOptionsOverTheSettingsWindow) {
  PatternSettings s;
  Pattern& p = s.patterns[2];
  p.justify = kJustifyEnd;
  p.start_offset = 12.5;
  p.pitch = kPitchCentre;
  p.turn = -30;
  p.corners = kCornersThrough;
  p.posts = 4;
  p.sequence = {1, 1, 3};
  p.number = 1;
  p.number_digits = 3;
  p.number_prefix = Sjis("杭");
  p.rows = 2;
  p.row_distance = 1500;
  p.stagger = 1;
  PutSettings(s);
  const std::string file = Get("k318.dat");
  TForm1& f = Start();
  for (int i = 1; i <= 12; ++i) {
    EXPECT_EQ(SjisToUtf8(f.Row(i).ButtonDetail.Caption()), i == 3 ? "詳細＊" : "詳細") << i;
  }
  EXPECT_FALSE(f.Details.Showing());
  forms_headless::UserClick(f.Row(3).ButtonDetail);
  ASSERT_TRUE(f.Details.Showing());
  EXPECT_EQ(SjisToUtf8(f.Details.Caption()), "Tarnoq　パターン 3 の詳細");
  EXPECT_EQ(f.Details.ModalOwner(), &f);

  const std::map<std::string, std::string> texts = {
      {"start_offset", "12.5"}, {"end_offset", "0"},    {"side_offset", "0"},
      {"turn", "-30"},          {"sequence", "1,1,3"},  {"number_start", "1"},
      {"number_step", "1"},     {"number_digits", "3"}, {"number_prefix", Sjis("杭")},
      {"number_suffix", ""},    {"number_dx", "0"},     {"number_dy", "0"},
      {"number_height", "0"},   {"rows", "2"},          {"row_distance", "1500"},
  };
  const std::map<std::string, int> choices = {{"justify", 2}, {"pitch", 1},  {"corners", 2},
                                              {"posts", 4},   {"number", 1}, {"stagger", 1}};
  for (const oc::OptionControl& option : oc::kOptionControls) {
    const std::string name(option.name);
    SCOPED_TRACE(name);
    TControl* control = f.Details.OptionControl(name);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->TabStop());
    switch (option.kind) {
      case oc::OptionKind::kList: {
        const auto& list = static_cast<const TComboBox&>(*control);
        ASSERT_EQ(list.ItemCount(), static_cast<int>(option.items.size()));
        for (int k = 0; k < list.ItemCount(); ++k) {
          EXPECT_EQ(list.Item(k), option.items[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(list.ItemIndex(), choices.at(name));
        break;
      }
      case oc::OptionKind::kCheck:
        ASSERT_EQ(control->Kind(), TControlKind::kCheckBox);
        EXPECT_EQ(static_cast<const TCheckBox&>(*control).Checked(), choices.at(name) == 1);
        break;
      default: {
        ASSERT_EQ(control->Kind(), TControlKind::kEdit);
        EXPECT_EQ(control->Text(), texts.at(name));
        // A number as long as a warning quotes on one of its lines.
        const bool number =
            option.kind != oc::OptionKind::kText && option.kind != oc::OptionKind::kSequence;
        EXPECT_EQ(static_cast<const TEdit&>(*control).MaxLength(), number ? 16 : 32);
        break;
      }
    }
  }
  EXPECT_EQ(SjisToUtf8(List(f, "posts").Item(0)), "なし");
  EXPECT_EQ(SjisToUtf8(List(f, "corners").Item(2)), "角を通して続ける");

  // The settings window waits: its OK does nothing until the details close.
  forms_headless::UserClick(f.Button1);
  forms_headless::UserPressEscape(f);
  EXPECT_TRUE(f.Showing());
  EXPECT_TRUE(f.Details.Showing());
  EXPECT_EQ(Get("k318.dat"), file);
  forms_headless::UserPressEscape(f.Details);  // Cancel
  EXPECT_FALSE(f.Details.Showing());
  EXPECT_TRUE(f.Enabled());
  forms_headless::UserClick(f.Button1);
  EXPECT_FALSE(f.Showing());
  EXPECT_EQ(SavedSettings().patterns[2].turn, -30.0);
}

// OK in the details keeps what was set for the settings window's OK, which
// saves it with the rest (the row's own boxes as they were typed); the row's
// button shows the mark while an option is set. Cancel and the system menu
// drop what was set.
TEST_F(Details, OkKeepsTheOptionsForTheSettingsWindowsOkAndCancelDropsThem) {
  Put("sel.txt", kSquare);  // the figure the posts and the sequence take
  TForm1& f = Start();
  forms_headless::UserType(f.Row(2).EditD, "7");
  forms_headless::UserClick(f.Row(2).ButtonDetail);
  forms_headless::UserType(Edit(f, "start_offset"), Sjis("５"));
  forms_headless::UserSelect(List(f, "posts"), 3);
  forms_headless::UserType(Edit(f, "sequence"), Sjis("1，2"));
  forms_headless::UserClick(Check(f, "number"));
  forms_headless::UserType(Edit(f, "number_prefix"), Sjis("杭"));
  forms_headless::UserType(Edit(f, "rows"), "2");
  forms_headless::UserType(Edit(f, "row_distance"), "-800");
  forms_headless::UserClick(f.Details.Button1);
  EXPECT_TRUE(forms_headless::ShownMessages().empty());
  EXPECT_FALSE(f.Details.Showing());
  EXPECT_TRUE(f.Enabled());
  EXPECT_EQ(SjisToUtf8(f.Row(2).ButtonDetail.Caption()), "詳細＊");
  EXPECT_FALSE(Exists("k318.dat"));

  // Set and then dropped, three ways.
  const std::vector<std::function<void()>> drops = {
      [&] { forms_headless::UserClick(f.Details.Button2); },
      [&] { forms_headless::UserPressEscape(f.Details); },
      [&] { forms_headless::UserClose(f.Details); },
  };
  for (const auto& drop : drops) {
    forms_headless::UserClick(f.Row(4).ButtonDetail);
    ASSERT_TRUE(f.Details.Showing());
    forms_headless::UserType(Edit(f, "turn"), "45");
    drop();
    EXPECT_FALSE(f.Details.Showing());
    EXPECT_EQ(SjisToUtf8(f.Row(4).ButtonDetail.Caption()), "詳細");
  }
  // Opened again, the details show what OK kept.
  forms_headless::UserClick(f.Row(2).ButtonDetail);
  EXPECT_EQ(Edit(f, "start_offset").Text(), "5");
  EXPECT_EQ(Edit(f, "sequence").Text(), "1,2");
  forms_headless::UserClick(f.Details.Button2);

  forms_headless::UserClick(f.Button1);
  ASSERT_FALSE(f.Showing());
  const std::string file = Get("k318.dat");
  EXPECT_EQ(OptionLines(file),
            (std::vector<std::string>{"2.start_offset=5", "2.posts=3", "2.sequence=1,2",
                                      "2.number=1", "2.number_prefix=" + Sjis("杭"), "2.rows=2",
                                      "2.row_distance=-800"}));
  EXPECT_EQ(SavedSettings().patterns[1].spacing, 7.0);
}

// Set back to their defaults, the options leave the mark and the file.
TEST_F(Details, OptionsSetBackToTheirDefaultsLeaveNoMark) {
  PatternSettings s;
  s.patterns[0].side_offset = 250;
  s.patterns[0].row_distance = 10;
  s.patterns[0].stagger = 1;
  PutSettings(s);
  TForm1& f = Start();
  EXPECT_EQ(SjisToUtf8(f.Row(1).ButtonDetail.Caption()), "詳細＊");
  forms_headless::UserClick(f.Row(1).ButtonDetail);
  forms_headless::UserType(Edit(f, "side_offset"), "");  // an empty length is 0
  forms_headless::UserType(Edit(f, "row_distance"), " ");
  forms_headless::UserClick(Check(f, "stagger"));
  forms_headless::UserPressEnter(f.Details);  // OK
  EXPECT_FALSE(f.Details.Showing());
  EXPECT_EQ(SjisToUtf8(f.Row(1).ButtonDetail.Caption()), "詳細");
  forms_headless::UserClick(f.Button1);
  EXPECT_TRUE(OptionLines(Get("k318.dat")).empty());
}

// What an option cannot take is answered as a bad spacing is: a warning that
// names the pattern, the option and the text as typed, and says why; the
// details stay open with the box in focus, and nothing is kept. Values at
// the ends of each range are taken.
TEST_F(Details, OkRefusesWhatAnOptionCannotTakeAndSaysWhy) {
  struct Case {
    const char* name;
    const char* typed;      // UTF-8
    const char* reason;     // nullptr: taken
    const char* line = "";  // taken: the option line saved, "" none
  };
  const Case cases[] = {
      {"start_offset", "-1", "0 以上の数値を"},
      {"end_offset", "abc", "数値ではありません"},
      {"number_height", "－２", "0 以上の数値を"},
      {"turn", "9x", "数値ではありません"},
      {"side_offset", "1e999", "数値ではありません"},
      {"row_distance", "far", "数値ではありません"},
      {"number_digits", "10", "0 から 9 の整数を"},
      {"number_digits", "1.5", "整数ではありません"},
      {"number_digits", "", "数値ではありません"},
      {"rows", "0", "1 から 100 の整数を"},
      {"rows", "101", "1 から 100 の整数を"},
      {"number_start", "3000000000", "使えません"},
      {"sequence", "1,13", "1 から 12 の"},
      {"sequence", "0", "パターン番号を"},
      {"sequence", "1,,2", "整数ではありません"},
      {"sequence", "1,", "整数ではありません"},
      {"sequence", "a", "コンマ（,）で区切って"},
      {"start_offset", "０", nullptr},
      {"number_digits", "9", nullptr, "6.number_digits=9"},
      {"rows", "１００", nullptr, "6.rows=100"},
      {"number_start", "-5", nullptr, "6.number_start=-5"},
      {"sequence", " 12 , 1 ", nullptr, "6.sequence=12,1"},
      {"turn", "－45", nullptr, "6.turn=-45"},
      {"number_suffix", "号", nullptr, "6.number_suffix=\x8d\x86"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.typed);
    const ScratchCase scratch(*this);
    Put("sel.txt", kSquare);  // the figure a sequence takes
    TForm1& f = Start();
    forms_headless::UserClick(f.Row(6).ButtonDetail);
    TEdit& box = Edit(f, c.name);
    forms_headless::UserType(box, Sjis(c.typed));
    forms_headless::UserClick(f.Details.Button1);
    const std::vector<std::string> messages = forms_headless::ShownMessages();
    if (c.reason == nullptr) {
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : SjisToUtf8(messages[0]));
      EXPECT_FALSE(f.Details.Showing());
      forms_headless::UserClick(f.Button1);
      const std::vector<std::string> lines = OptionLines(Get("k318.dat"));
      EXPECT_EQ(lines, std::string(c.line).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.line});
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(forms_headless::ShownWarnings(), std::vector<std::size_t>{0});
    const std::string message = SjisToUtf8(messages[0]);
    std::string label;
    for (const oc::OptionControl& option : oc::kOptionControls) {
      if (option.name == c.name) label = SjisToUtf8(std::string(option.label));
    }
    EXPECT_NE(message.find("パターン 6 の\r\n「" + label + "」\r\n「" + SjisToUtf8(Sjis(c.typed)) +
                           "」は\r\n"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_TRUE(f.Details.Showing());
    EXPECT_TRUE(box.Focused());
    EXPECT_FALSE(f.Enabled());
    EXPECT_EQ(SjisToUtf8(f.Row(6).ButtonDetail.Caption()), "詳細");
    forms_headless::UserClick(f.Details.Button2);
  }
}

// A list that shows no selection (a value outside it, from a hand-edited
// file) is no value OK can keep: the user is asked to choose one.
TEST_F(Details, AListWithoutASelectionAsksForAChoice) {
  Put("sel.txt", kSquare);  // the figure the posts and the sequence take
  PatternSettings with_posts;
  with_posts.patterns[0].posts = 13;  // no pattern 13: kept as read
  PutSettings(with_posts);
  TForm1& f = Start();
  forms_headless::UserClick(f.Row(1).ButtonDetail);
  EXPECT_EQ(List(f, "posts").ItemIndex(), -1);
  forms_headless::UserClick(f.Details.Button1);
  const std::vector<std::string> messages = forms_headless::ShownMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(SjisToUtf8(messages[0]).find("パターン 1 の\r\n「端と角の柱」\r\nどれかを選んで下さい"),
            std::string::npos)
      << SjisToUtf8(messages[0]);
  EXPECT_TRUE(f.Details.Showing());
  EXPECT_TRUE(List(f, "posts").Focused());
  forms_headless::UserSelect(List(f, "posts"), 12);
  forms_headless::UserClick(f.Details.Button1);
  EXPECT_FALSE(f.Details.Showing());
  forms_headless::UserClick(f.Button1);
  EXPECT_EQ(OptionLines(Get("k318.dat")), std::vector<std::string>{"1.posts=12"});
}

// The details' picture is the row as it will be drawn: the row's pattern as
// its boxes show it, with the options as set in the details, redrawn as they
// change.
TEST_F(Details, PictureDrawsTheRowWithTheOptionsAsSet) {
  Put("sel.txt", kSquare);
  TForm1& f = Start();
  forms_headless::UserType(f.Row(1).EditD, "4");
  forms_headless::UserClick(f.Row(1).ButtonDetail);
  TPaintBox& box = f.Details.PaintBox1;
  const PictureFigure figure =
      LoadPictureFigure(kFigureSelected, MakeToolPaths(dir_ / "k318"), 1.0);
  ASSERT_EQ(figure.state, PictureFigure::State::kLoaded);
  Pattern expected;
  expected.width = 10;
  expected.height = 10;
  expected.spacing = 4;
  const std::vector<TShape> plain =
      DrawPatternPicture(expected, figure, box.Width(), box.Height()).shapes;
  EXPECT_EQ(box.Shapes(), plain);

  forms_headless::UserType(Edit(f, "turn"), "45");
  forms_headless::UserSelect(List(f, "justify"), kJustifyStart);
  forms_headless::UserType(Edit(f, "start_offset"), "x");  // unreadable: as before
  expected.turn = 45;
  expected.justify = kJustifyStart;
  const std::vector<TShape> turned =
      DrawPatternPicture(expected, figure, box.Width(), box.Height()).shapes;
  EXPECT_NE(turned, plain);
  EXPECT_EQ(box.Shapes(), turned);
  forms_headless::UserClick(f.Details.Button2);
}

// The posts and a sequence are drawn in the details' picture with the other
// rows' patterns and figures, as the settings window's picture draws them.
TEST_F(Details, PictureDrawsThePostsAndTheSequenceWithTheOtherPatternsFigures) {
  Put("sel.txt", kSquare);
  TForm1& f = Start();
  forms_headless::UserClick(f.Row(1).ButtonDetail);
  TPaintBox& box = f.Details.PaintBox1;
  const ToolPaths paths = MakeToolPaths(dir_ / "k318");
  const std::array<PictureFigure, 2> figures = {LoadPictureFigure(kFigureSelected, paths, 1.0),
                                                LoadPictureFigure(kFigureJws, paths, 1.0)};
  std::array<Pattern, kPatternCount> rows{};
  for (Pattern& row : rows) row.width = row.height = 10;
  const std::vector<TShape> without = box.Shapes();

  struct Case {
    const char* name;
    int posts;
    const char* sequence;
  };
  const Case cases[] = {{"posts", 2, ""}, {"posts and sequence", 3, "2,1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forms_headless::UserSelect(List(f, "posts"), c.posts);
    forms_headless::UserType(Edit(f, "sequence"), c.sequence);
    Pattern expected = rows[0];
    expected.posts = c.posts;
    if (*c.sequence != '\0') expected.sequence = {2, 1};
    const std::vector<TShape> drawn =
        DrawPatternPicture(expected, figures[0], box.Width(), box.Height(), {&rows, &figures})
            .shapes;
    EXPECT_EQ(box.Shapes(), drawn);
    EXPECT_NE(drawn, DrawPatternPicture(expected, figures[0], box.Width(), box.Height()).shapes);
  }
  forms_headless::UserSelect(List(f, "posts"), 0);
  forms_headless::UserType(Edit(f, "sequence"), "");
  EXPECT_EQ(box.Shapes(), without);
  forms_headless::UserClick(f.Details.Button2);
}

// Posts or a sequence naming a pattern whose figure the window knows to be
// lacking are refused as a bad value is: a warning naming the pattern, the
// option and why, the details kept open on the option's control.
TEST_F(Details, OkRefusesPostsOrASequenceNamingAPatternWithoutAFigure) {
  struct Case {
    const char* name;
    bool selected_figure;  // sel.txt there
    int posts;
    const char* sequence;
    const char* option;  // nullptr: taken
    const char* reason = "";
    int named = 0;
  };
  // Pattern 2 draws the JWS figure (no jws.txt), pattern 3 has no figure
  // kind, the others the selected figure.
  const Case cases[] = {
      {"no kind", true, 3, "", "posts", "図形の種類がありません", 3},
      {"no JWS file", true, 0, "1,2", "sequence", "JWS 図形がありません", 2},
      {"no selected file", false, 4, "", "posts", "選択図形がありません", 4},
      {"posts first", true, 2, "3", "posts", "JWS 図形がありません", 2},
      {"figures there", true, 4, "1,4,1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchCase scratch(*this);
    if (c.selected_figure) Put("sel.txt", kSquare);
    PatternSettings s;
    s.patterns[1].figure_kind = kFigureJws;
    s.patterns[2].figure_kind = 2;
    PutSettings(s);
    TForm1& f = Start();
    forms_headless::UserClick(f.Row(6).ButtonDetail);
    forms_headless::UserSelect(List(f, "posts"), c.posts);
    forms_headless::UserType(Edit(f, "sequence"), c.sequence);
    forms_headless::UserClick(f.Details.Button1);
    const std::vector<std::string> messages = forms_headless::ShownMessages();
    if (c.option == nullptr) {
      EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : SjisToUtf8(messages[0]));
      EXPECT_FALSE(f.Details.Showing());
      continue;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(forms_headless::ShownWarnings(), std::vector<std::size_t>{0});
    std::string label;
    for (const oc::OptionControl& option : oc::kOptionControls) {
      if (option.name == c.option) label = SjisToUtf8(std::string(option.label));
    }
    const std::string message = SjisToUtf8(messages[0]);
    EXPECT_NE(message.find("パターン 6 の\r\n「" + label + "」\r\nパターン " +
                           std::to_string(c.named) + " には\r\n" + c.reason),
              std::string::npos)
        << message;
    EXPECT_TRUE(f.Details.Showing());
    EXPECT_TRUE(f.Details.OptionControl(c.option)->Focused());
    EXPECT_EQ(SjisToUtf8(f.Row(6).ButtonDetail.Caption()), "詳細");
    forms_headless::UserClick(f.Details.Button2);
  }
}
