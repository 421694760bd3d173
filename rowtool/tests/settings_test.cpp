// The settings file: defaults, reading (short files, odd values, the
// check-box rule) and writing (exact bytes, no partial file).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "rowtool/patterns.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void Write(const std::string& bytes) {
    std::ofstream out(file_, std::ios::binary);
    out << bytes;
  }
  std::string Read() {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(file_, bytes));
    return bytes;
  }

  ScratchFolder folder_{"settings"};
  const fs::path& dir_ = folder_.path();
  const fs::path file_ = dir_ / "k318.dat";
};

// The file of default settings, line by line.
std::string DefaultFileText() {
  std::string text = "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
  for (int i = 0; i < kPatternCount; ++i) text += "0\r\n10\r\n10\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  for (int i = 0; i < kPatternCount; ++i) text += "0\r\n";  // orientations
  return text;
}

int LineCount(const std::string& text) {
  int count = 0;
  for (std::size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) ++count;
  return count;
}

}  // namespace

TEST_F(SettingsFile, MissingFileGivesDefaults) {
  PatternSettings s;
  s.window_left = 99;
  s.jws_file = "x";
  s.patterns[3].width = 4;
  s.check_boxes.writing_colour = true;
  EXPECT_TRUE(LoadSettings(file_, s));
  EXPECT_EQ(SettingsFileText(s), DefaultFileText());
  EXPECT_EQ(LineCount(DefaultFileText()), kSettingsLineCount);
}

TEST_F(SettingsFile, SaveWritesTheExactLines) {
  PatternSettings s;
  s.window_left = -12;
  s.window_top = 340;
  s.jws_file = "C:\\Jw\\\x95\x5c\\fig.jws";  // a path with 表, whose second byte is a backslash
  s.check_boxes.writing_layer = true;
  s.check_boxes.writing_line_type = true;
  s.current_pattern = 7;
  s.patterns[0] = Pattern{1, 12.5, 1.0 / 3.0, 1, 2.25, 2, 1, 2, 0};
  s.patterns[11] = Pattern{0, 0.00001, 1e20, 0, 0.0, 0, 0, 0, 2};
  ASSERT_TRUE(SaveSettings(file_, s));

  std::string expected = "-12\r\n340\r\nC:\\Jw\\\x95\x5c\\fig.jws\r\n0\r\n1\r\n0\r\n1\r\n7\r\n";
  expected += "1\r\n12.5\r\n0.333333333333333\r\n1\r\n2.25\r\n2\r\n1\r\n2\r\n0\r\n";
  for (int i = 1; i < 11; ++i) expected += "0\r\n10\r\n10\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
  expected += "0\r\n1E-5\r\n1E20\r\n0\r\n0\r\n0\r\n0\r\n0\r\n2\r\n";
  for (int i = 0; i < kPatternCount; ++i) expected += "0\r\n";
  EXPECT_EQ(Read(), expected);
}

TEST_F(SettingsFile, SaveAfterLoadGivesTheSameFile) {
  PatternSettings s;
  s.window_left = 100;
  s.window_top = 200;
  s.jws_file = "/tmp/a b/\x90\x7d.jws";
  s.check_boxes.writing_layer_group = true;
  s.check_boxes.writing_colour = true;
  s.current_pattern = 12;
  for (int i = 0; i < kPatternCount; ++i) {
    s.patterns[static_cast<std::size_t>(i)] =
        Pattern{i % 2, 1.5 + i, 2.0 / (i + 1), i % 3,       0.1 * i,
                i % 3, i % 3,   (i + 1) % 3,   (i + 2) % 3, (i + 1) % 3};
  }
  ASSERT_TRUE(SaveSettings(file_, s));
  const std::string first = Read();

  PatternSettings loaded;
  ASSERT_TRUE(LoadSettings(file_, loaded));
  ASSERT_TRUE(SaveSettings(file_, loaded));
  EXPECT_EQ(Read(), first);
  EXPECT_EQ(LineCount(first), kSettingsLineCount);
}

// Only the 8 general lines: every pattern line reads as empty, so 0 and 0.0,
// not the defaults.
TEST_F(SettingsFile, ShortFileGivesZerosForTheMissingLines) {
  Write("10\r\n20\r\nC:\\a.jws\r\n0\r\n0\r\n1\r\n0\r\n3\r\n");
  PatternSettings s;
  ASSERT_TRUE(LoadSettings(file_, s));
  EXPECT_EQ(s.window_left, 10);
  EXPECT_EQ(s.window_top, 20);
  EXPECT_EQ(s.jws_file, "C:\\a.jws");
  EXPECT_TRUE(s.check_boxes.writing_colour);
  EXPECT_EQ(s.current_pattern, 3);
  for (const Pattern& p : s.patterns) {
    EXPECT_EQ(p.figure_kind, 0);
    EXPECT_EQ(p.width, 0.0);
    EXPECT_EQ(p.height, 0.0);
    EXPECT_EQ(p.layout, 0);
    EXPECT_EQ(p.spacing, 0.0);
    EXPECT_EQ(p.reference, 0);
    EXPECT_EQ(p.upper_line, 0);
  }
}

// A file cut in the middle of a pattern: that pattern's rest and every later
// one read as zeros; a last line without CR LF still counts.
TEST_F(SettingsFile, FileCutInsideAPattern) {
  Write("0\r\n0\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n1\r\n25\r\n7.5");
  PatternSettings s;
  ASSERT_TRUE(LoadSettings(file_, s));
  EXPECT_EQ(s.patterns[0].figure_kind, 1);
  EXPECT_EQ(s.patterns[0].width, 25.0);
  EXPECT_EQ(s.patterns[0].height, 7.5);
  EXPECT_EQ(s.patterns[0].reference, 0);
  EXPECT_EQ(s.patterns[1].width, 0.0);
}

TEST_F(SettingsFile, CheckBoxRuleWhileLoading) {
  struct Case {
    const char* line4;
    const char* line5;
    bool box1;
    bool box2;
  };
  const Case cases[] = {
      {"1", "1", false, true},  // both set: CheckBox2 is set last and wins
      {"1", "0", true, false},  {"0", "1", false, true},
      {"0", "0", false, false}, {"TRUE", "off", true, false},
  };
  for (const Case& c : cases) {
    Write(std::string("0\r\n0\r\n\r\n") + c.line4 + "\r\n" + c.line5 + "\r\n1\r\n1\r\n1\r\n");
    PatternSettings s;
    ASSERT_TRUE(LoadSettings(file_, s));
    EXPECT_EQ(s.check_boxes.writing_layer_group, c.box1) << c.line4 << "/" << c.line5;
    EXPECT_EQ(s.check_boxes.writing_layer, c.box2) << c.line4 << "/" << c.line5;
    EXPECT_TRUE(s.check_boxes.writing_colour);
    EXPECT_TRUE(s.check_boxes.writing_line_type);
  }
}

// Values outside their lists are kept as read and written back unchanged;
// text that is not a number reads as 0.
TEST_F(SettingsFile, OutOfRangeValuesAreKept) {
  std::string text = "-5\r\n99999\r\n\r\n0\r\n0\r\n0\r\n0\r\n13\r\n";
  text += "7\r\n-3\r\nabc\r\n5\r\n-2\r\n9\r\n-1\r\n3\r\n4\r\n";
  PatternSettings s;
  ParseSettingsText(text, s);
  EXPECT_EQ(s.window_left, -5);
  EXPECT_EQ(s.window_top, 99999);
  EXPECT_EQ(s.current_pattern, 13);
  const Pattern& p = s.patterns[0];
  EXPECT_EQ(p.figure_kind, 7);
  EXPECT_EQ(p.width, -3.0);
  EXPECT_EQ(p.height, 0.0);
  EXPECT_EQ(p.layout, 5);
  EXPECT_EQ(p.spacing, -2.0);
  EXPECT_EQ(p.reference, 9);
  EXPECT_EQ(p.upper_line, -1);
  EXPECT_EQ(p.middle_line, 3);
  EXPECT_EQ(p.lower_line, 4);

  // A current pattern outside 1..12 draws with the defaults.
  const Pattern d = CurrentPatternOrDefault(s);
  EXPECT_EQ(d.width, 10.0);
  EXPECT_EQ(d.reference, 1);
  s.current_pattern = 1;
  EXPECT_EQ(CurrentPatternOrDefault(s).figure_kind, 7);
}

// A file of an earlier version ends after the 116 pattern lines: every
// row runs along the row. Saved again, its 116 lines come back byte for
// byte, followed by the orientations; an earlier version reading that file
// back stops after its own 116 lines.
TEST_F(SettingsFile, FileWithoutOrientationsReadsAsAlongAndKeepsItsLines) {
  std::string old = "-12\r\n340\r\nC:\\fig.jws\r\n0\r\n1\r\n0\r\n1\r\n7\r\n";
  for (int i = 0; i < kPatternCount; ++i) {
    old += "1\r\n12.5\r\n0.333333333333333\r\n" + std::to_string(i % 3) +
           "\r\n2.25\r\n2\r\n1\r\n2\r\n0\r\n";
  }
  ASSERT_EQ(LineCount(old), kSettingsLinesBeforeOrientation);
  PatternSettings s;
  s.patterns[4].orientation = kOrientationUpright;  // not what the file says
  ParseSettingsText(old, s);
  for (const Pattern& p : s.patterns) EXPECT_EQ(p.orientation, kOrientationAlong);
  EXPECT_EQ(s.patterns[5].layout, kLayoutCount);

  const std::string saved = SettingsFileText(s);
  EXPECT_EQ(saved.substr(0, old.size()), old);
  std::string orientations;
  for (int i = 0; i < kPatternCount; ++i) orientations += "0\r\n";
  EXPECT_EQ(saved.substr(old.size()), orientations);
}

// The twelve orientation lines follow the pattern lines, one per pattern in
// order; codes outside the list are kept as read.
TEST_F(SettingsFile, OrientationLinesAfterThePatterns) {
  PatternSettings s;
  s.patterns[0].orientation = kOrientationUpright;
  s.patterns[1].orientation = kOrientationUnturned;
  s.patterns[11].orientation = 7;
  const std::string text = SettingsFileText(s);
  EXPECT_EQ(LineCount(text), kSettingsLineCount);
  EXPECT_EQ(text.substr(DefaultFileText().size() - 12 * 3),
            "1\r\n2\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n7\r\n");
  PatternSettings loaded;
  ParseSettingsText(text, loaded);
  EXPECT_EQ(loaded.patterns[0].orientation, kOrientationUpright);
  EXPECT_EQ(loaded.patterns[1].orientation, kOrientationUnturned);
  EXPECT_EQ(loaded.patterns[2].orientation, kOrientationAlong);
  EXPECT_EQ(loaded.patterns[11].orientation, 7);
}

// Options away from their defaults follow the fixed lines, one line each,
// pattern by pattern in a fixed order; options at their defaults write
// nothing, so a file of defaults has no option lines.
TEST_F(SettingsFile, OptionLinesAfterTheFixedLines) {
  PatternSettings s;
  Pattern& twelfth = s.patterns[11];
  twelfth.turn = -90;
  twelfth.justify = kJustifyEnd;
  Pattern& first = s.patterns[0];
  first.side_offset = -1000;
  first.end_offset = 0.5;
  first.start_offset = 1.0 / 3.0;
  first.pitch = kPitchCentre;
  first.justify = kJustifyStart;
  const std::string text = SettingsFileText(s);
  const std::string fixed = DefaultFileText();
  ASSERT_EQ(text.substr(0, fixed.size()), fixed);
  EXPECT_EQ(text.substr(fixed.size()),
            "1.justify=start\r\n1.start_offset=0.333333333333333\r\n1.end_offset=0.5\r\n"
            "1.pitch=centre\r\n1.side_offset=-1000\r\n12.justify=end\r\n12.turn=-90\r\n");

  PatternSettings loaded;
  ParseSettingsText(text, loaded);
  EXPECT_EQ(loaded.patterns[0].justify, kJustifyStart);
  EXPECT_EQ(loaded.patterns[0].pitch, kPitchCentre);
  EXPECT_EQ(loaded.patterns[0].start_offset, 0.333333333333333);
  EXPECT_EQ(loaded.patterns[0].end_offset, 0.5);
  EXPECT_EQ(loaded.patterns[0].side_offset, -1000.0);
  EXPECT_EQ(loaded.patterns[11].justify, kJustifyEnd);
  EXPECT_EQ(loaded.patterns[11].turn, -90.0);
  EXPECT_EQ(loaded.patterns[5].turn, 0.0);
  EXPECT_TRUE(loaded.unread_option_lines.empty());
  EXPECT_EQ(SettingsFileText(loaded), text);
}

// Options of every kind come back as written: listed names, whole numbers
// (kept as read, even out of range: a run names the option it refuses), a
// list of patterns, Shift-JIS texts with blanks and "=", a distance that is
// set or not. Lines that do not read stay unread.
TEST_F(SettingsFile, OptionsOfEveryKindComeBackAsWritten) {
  const std::string lines =
      "2.corners=through\r\n2.posts=13\r\n2.sequence=1,1,3\r\n2.number=1\r\n"
      "2.number_start=-5\r\n2.number_step=10\r\n2.number_digits=3\r\n"
      "2.number_prefix=P-\r\n2.number_suffix= \x8d\x86=\r\n2.number_dx=-2.5\r\n"
      "2.number_dy=4\r\n2.number_height=3.5\r\n2.rows=101\r\n2.row_distance=0\r\n"
      "2.stagger=1\r\n";
  PatternSettings s;
  ParseSettingsText(DefaultFileText() + lines, s);
  const Pattern& p = s.patterns[1];
  EXPECT_EQ(p.corners, kCornersThrough);
  EXPECT_EQ(p.posts, 13);
  EXPECT_EQ(p.sequence, (std::vector<int>{1, 1, 3}));
  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(p.number_start, -5);
  EXPECT_EQ(p.number_step, 10);
  EXPECT_EQ(p.number_digits, 3);
  EXPECT_EQ(p.number_prefix, "P-");
  EXPECT_EQ(p.number_suffix, " \x8d\x86=");
  EXPECT_EQ(p.number_dx, -2.5);
  EXPECT_EQ(p.number_dy, 4.0);
  EXPECT_EQ(p.number_height, 3.5);
  EXPECT_EQ(p.rows, 101);
  ASSERT_TRUE(p.row_distance.has_value());
  EXPECT_EQ(*p.row_distance, 0.0);
  EXPECT_EQ(p.stagger, 1);
  EXPECT_FALSE(OptionsAtDefaults(p));
  EXPECT_TRUE(OptionsAtDefaults(s.patterns[0]));
  EXPECT_TRUE(s.unread_option_lines.empty());
  EXPECT_EQ(SettingsFileText(s), DefaultFileText() + lines);

  const char* const unread[] = {"4.corners=run_mode", "4.corners=Break", "4.posts=1.5",
                                "4.posts=+1",         "4.sequence=1,",   "4.sequence=1,,2",
                                "4.sequence=1 2",     "4.rows=",         "4.number_height=-1",
                                "4.row_distance=x"};
  std::string text = DefaultFileText() + "4.sequence=\r\n";
  for (const char* line : unread) text += std::string(line) + "\r\n";
  PatternSettings t;
  ParseSettingsText(text, t);
  EXPECT_TRUE(OptionsAtDefaults(t.patterns[3]));
  // "run_mode" is the default's name: read, and never written.
  EXPECT_EQ(t.unread_option_lines.size(), std::size(unread) - 1);
}

// Lines this version cannot read (a newer version's options, a pattern
// number outside 1..12, a value that does not read) are kept as read and
// written back after the options; the option they name keeps its default
// or the value of a line it could read. The last readable line of an
// option wins; empty lines are skipped.
TEST_F(SettingsFile, UnreadOptionLinesAreKeptAsRead) {
  const char* const unread[] = {
      "3.handrail=through",  // a newer version's option
      "13.turn=5",           // no such pattern
      "0.turn=5",
      "03.turn=5",
      "x.turn=5",
      "3.turn=",
      "3.turn=ninety",
      "3.turn= 5",
      "3.turn=+5",
      "3.turn=1e999",
      "3.turn=inf",
      "3.start_offset=-1",  // offsets are not negative
      "3.end_offset=-0.5",
      "3.justify=left",
      "3.pitch=Centre",
      "3.turn",
      "turn=5",
      "\x95\x5c.\x83\x65=\x83\x4c",  // Shift-JIS bytes
  };
  std::string text = DefaultFileText() + "3.turn=45\r\n\r\n";
  for (const char* line : unread) text += std::string(line) + "\r\n";
  text += "3.side_offset=2\n3.side_offset=-2.5";  // LF only, the last without a line end

  PatternSettings s;
  ParseSettingsText(text, s);
  const Pattern& p = s.patterns[2];
  EXPECT_EQ(p.turn, 45.0);
  EXPECT_EQ(p.side_offset, -2.5);
  EXPECT_EQ(p.start_offset, 0.0);
  EXPECT_EQ(p.end_offset, 0.0);
  EXPECT_EQ(p.justify, kJustifyCentre);
  EXPECT_EQ(p.pitch, kPitchGap);
  ASSERT_EQ(s.unread_option_lines.size(), std::size(unread));
  std::string expected = DefaultFileText() + "3.side_offset=-2.5\r\n3.turn=45\r\n";
  for (const char* line : unread) expected += std::string(line) + "\r\n";
  EXPECT_EQ(SettingsFileText(s), expected);
  // Read again, nothing changes: an older version's save keeps a newer one's lines.
  PatternSettings again;
  ParseSettingsText(expected, again);
  EXPECT_EQ(SettingsFileText(again), expected);
}

// Reading starts from the defaults: options and unread lines of what the
// record held before do not survive a file that lacks them.
TEST_F(SettingsFile, FileWithoutOptionLinesReadsAsDefaults) {
  PatternSettings s;
  s.patterns[0].turn = 30;
  s.patterns[4].justify = kJustifyEnd;
  s.unread_option_lines.push_back("1.handrail=break");
  Write(DefaultFileText());
  ASSERT_TRUE(LoadSettings(file_, s));
  EXPECT_EQ(s.patterns[0].turn, 0.0);
  EXPECT_EQ(s.patterns[4].justify, kJustifyCentre);
  EXPECT_TRUE(s.unread_option_lines.empty());
  ParseSettingsText("0\r\n", s);
  EXPECT_TRUE(s.unread_option_lines.empty());
  EXPECT_EQ(s.patterns[0].turn, 0.0);
}

// A file of the fixed lines only, as earlier versions wrote it, comes back
// byte for byte.
TEST_F(SettingsFile, FileOfTheFixedLinesComesBackByteForByte) {
  std::string old = "-12\r\n340\r\nC:\\fig.jws\r\n0\r\n1\r\n0\r\n1\r\n7\r\n";
  for (int i = 0; i < kPatternCount; ++i) {
    old += "1\r\n12.5\r\n0.333333333333333\r\n" + std::to_string(i % 3) +
           "\r\n2.25\r\n2\r\n1\r\n2\r\n0\r\n";
  }
  for (int i = 0; i < kPatternCount; ++i) old += std::to_string(i % 3) + "\r\n";
  ASSERT_EQ(LineCount(old), kSettingsLineCount);
  Write(old);
  PatternSettings s;
  ASSERT_TRUE(LoadSettings(file_, s));
  ASSERT_TRUE(SaveSettings(file_, s));
  EXPECT_EQ(Read(), old);
}

// Lines may also end in LF alone (a file edited by hand).
TEST_F(SettingsFile, LfLineEndsAreRead) {
  PatternSettings s;
  ParseSettingsText("1\n2\npath\n1\n0\n0\n1\n4\n1\n3\n", s);
  EXPECT_EQ(s.window_left, 1);
  EXPECT_EQ(s.window_top, 2);
  EXPECT_EQ(s.jws_file, "path");
  EXPECT_TRUE(s.check_boxes.writing_layer_group);
  EXPECT_TRUE(s.check_boxes.writing_line_type);
  EXPECT_EQ(s.current_pattern, 4);
  EXPECT_EQ(s.patterns[0].figure_kind, 1);
  EXPECT_EQ(s.patterns[0].width, 3.0);
}

// A write that cannot succeed (its folder does not exist) reports failure
// and leaves no file.
TEST_F(SettingsFile, FailedSaveLeavesNoFile) {
  PatternSettings s;
  EXPECT_FALSE(SaveSettings(dir_ / "missing" / "k318.dat", s));
  EXPECT_FALSE(fs::exists(dir_ / "missing" / "k318.dat"));
  // The path is a folder: nothing is written into or over it.
  fs::create_directories(file_);
  EXPECT_FALSE(SaveSettings(file_, s));
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST(CheckBoxRule, SettingOneOfThePairClearsTheOther) {
  DrawFlags f;
  SetWritingLayerGroupBox(f, true);
  SetWritingLayerBox(f, true);
  EXPECT_FALSE(f.writing_layer_group);
  EXPECT_TRUE(f.writing_layer);
  SetWritingLayerGroupBox(f, true);
  EXPECT_TRUE(f.writing_layer_group);
  EXPECT_FALSE(f.writing_layer);
  // Unchecking touches only the box itself.
  SetWritingLayerGroupBox(f, false);
  EXPECT_FALSE(f.writing_layer_group);
  EXPECT_FALSE(f.writing_layer);
  f.writing_colour = f.writing_line_type = true;
  ClearDrawFlags(f);
  EXPECT_FALSE(f.writing_colour || f.writing_line_type || f.writing_layer || f.writing_layer_group);
}
