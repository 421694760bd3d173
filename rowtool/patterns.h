// The twelve patterns of the figure-row tool and the settings that go with
// them, kept between runs in the settings file beside the executable.
//
// Plain records, free of any window: the dialog (TForm1) shows and edits
// them, the drawing and registration runs read them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kPatternCount = 12;
// Lines of the settings file: 8 general lines, 9 per pattern, then one
// orientation line per pattern. Files of earlier versions end before the
// orientations; those versions read a newer file's first lines only, so
// the orientations come after every line they know.
inline constexpr int kSettingsLinesBeforeOrientation = 8 + 9 * kPatternCount;
inline constexpr int kSettingsLineCount = kSettingsLinesBeforeOrientation + kPatternCount;

// Which figure a pattern stamps.
inline constexpr int kFigureSelected = 0;  // sel.txt, registered by run mode 3
inline constexpr int kFigureJws = 1;       // jws.txt, converted from a JWS file

// Layout values: how the copies are spread along a segment or path.
inline constexpr int kLayoutGivenSpacing = 0;  // the spacing between copies, spare at the ends
inline constexpr int kLayoutEven = 1;          // the spare length spread over the gaps
inline constexpr int kLayoutCount = 2;         // the spacing value is the number of copies
inline constexpr int kLayoutLargestGap = 3;    // the spacing value is the largest gap allowed
inline constexpr int kLayoutCountEndsOpen =
    4;  // a count with a gap before the first and after the last

// Justify values: where the leftover of a given spacing goes.
inline constexpr int kJustifyCentre = 0;  // half at each end
inline constexpr int kJustifyStart = 1;   // the copies from the start, the leftover at the end
inline constexpr int kJustifyEnd = 2;     // the copies from the end, the leftover at the start

// Pitch values: what the spacing value of given spacing and largest gap measures.
inline constexpr int kPitchGap = 0;     // between neighbouring copies
inline constexpr int kPitchCentre = 1;  // from one copy's centre to the next one's

// Corners values: whether a row breaks where its course turns.
inline constexpr int kCornersOfRunMode = 0;  // picked points break, selected paths run through
inline constexpr int kCornersBreak = 1;      // a new row at every corner
inline constexpr int kCornersThrough = 2;    // one row round every corner

// Orientation values: how a copy is turned.
inline constexpr int kOrientationAlong = 0;     // turned to the row's direction
inline constexpr int kOrientationUpright = 1;   // as along, but never upside down
inline constexpr int kOrientationUnturned = 2;  // as drawn, whatever the row's direction

// One row of settings. Values are kept as read: a hand-edited file may hold
// codes outside the lists, and those are passed on unchanged.
struct Pattern {
  int figure_kind = kFigureSelected;  // 0 selected figure, 1 JWS figure
  double width = 10.0;                // mm, x extent of the figure
  double height = 10.0;               // mm, y extent of the figure
  int layout = 0;                     // kLayoutGivenSpacing, kLayoutEven, kLayoutCount
  double spacing = 0.0;               // mm between neighbouring figures; the count for kLayoutCount
  int reference = 1;                  // 0 top, 1 middle, 2 bottom
  int upper_line = 0;                 // 0 none, 1 in the gaps, 2 full length
  int middle_line = 0;
  int lower_line = 0;
  int orientation =
      kOrientationAlong;  // kOrientationAlong, kOrientationUpright, kOrientationUnturned
  // Options, kept in option lines after the fixed lines of the file (see
  // kPatternOptions); each at its default does what the row did before
  // options existed.
  int justify = kJustifyCentre;  // given spacing only
  double start_offset = 0.0;     // mm kept free at the start of each row, >= 0
  double end_offset = 0.0;       // mm kept free at the end of each row, >= 0
  int pitch = kPitchGap;         // given spacing and largest gap only
  double side_offset = 0.0;      // mm the band moves to the left of travel (negative: right)
  double turn = 0.0;             // degrees added to every copy's turn
  int corners = kCornersOfRunMode;
  // Rows of more than one figure. Values are kept as read (a pattern number
  // outside 1..12, a count of rows over 100); a drawing run refuses the ones
  // it cannot draw, naming the option.
  int posts = 0;                // the pattern (1..12) whose figure stands at ends and corners
  std::vector<int> sequence{};  // patterns whose figures the copies take in turn
  int number = 0;               // 1: a running number beside every copy
  int number_start = 1;         // the first number
  int number_step = 1;          // added from one copy to the next
  int number_digits = 0;        // at least this many digits, zeros in front
  std::string number_prefix{};  // Shift-JIS text before the number
  std::string number_suffix{};  // Shift-JIS text after the number
  double number_dx = 0.0;       // mm from the copy's centre to the text's, along the copy
  double number_dy = 0.0;       // mm from the copy's centre to the text's, across the copy
  double number_height = 0.0;   // mm; 0 takes the current text size
  int rows = 1;                 // parallel rows
  std::optional<double> row_distance{};  // mm between rows' courses; none: the band's height
  int stagger = 0;                       // 1: every second row shifted by half a pitch
};

// One option of a pattern as its option line names it: "<pattern>.<name>=<value>".
struct PatternOption {
  std::string_view name;
  // Reads the value text into the pattern; false (the pattern unchanged)
  // when the text is no value of the option.
  bool (*read)(std::string_view text, Pattern& pattern);
  void (*append)(std::string& out, const Pattern& pattern);
  bool (*is_default)(const Pattern& pattern);
};

// The options in the order their lines are written.
extern const std::array<PatternOption, 21> kPatternOptions;

// Whether every option of the pattern is at its default.
bool OptionsAtDefaults(const Pattern& pattern);

// The four drawing-attribute switches (CheckBox1 to CheckBox4). A drawing run
// copies them as its DrawFlags: take the layer group, layer, colour and line
// type of the writing attributes instead of the figure's own.
struct DrawFlags {
  bool writing_layer_group = false;  // CheckBox1
  bool writing_layer = false;        // CheckBox2
  bool writing_colour = false;       // CheckBox3
  bool writing_line_type = false;    // CheckBox4
};

// Jw_cad's current attributes at the start of a drawing run.
struct WritingAttributes {
  int layer_group = 0;
  int layer = 0;
  int colour = 0;
  int line_type = 0;
  int line_width = 0;
};

// Everything the settings file holds.
struct PatternSettings {
  int window_left = 0;  // screen position of the settings dialog
  int window_top = 0;
  std::string jws_file;  // Shift-JIS path shown in Edit1, possibly empty
  DrawFlags check_boxes;
  int current_pattern = 1;  // 1..12 when valid; kept as read otherwise
  std::array<Pattern, kPatternCount> patterns{};
  // Lines after the fixed lines that are no option this version reads (an
  // unknown name, a pattern number outside 1..12, a value it cannot read):
  // kept as read and written back after the options, so that a newer
  // version's options survive a save by this one.
  std::vector<std::string> unread_option_lines;
};

// Sets the first check box of the pair CheckBox1/CheckBox2 and applies their
// rule: the two are never both checked, the one set last wins.
void SetWritingLayerGroupBox(DrawFlags& flags, bool checked);  // CheckBox1
void SetWritingLayerBox(DrawFlags& flags, bool checked);       // CheckBox2
// Button4: all four unchecked, figures keep their own attributes.
void ClearDrawFlags(DrawFlags& flags);

// The pattern a drawing run uses: the current one, or the defaults when the
// current pattern number is outside 1..12.
Pattern CurrentPatternOrDefault(const PatternSettings& settings);

// The most a settings file is read of: 128 short lines and one path take a
// few kilobytes; anything far beyond is no settings file.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 64 * 1024;

// Defaults, then the file when it exists. A file that ends early gives 0,
// 0.0, false or empty for the missing lines (so a file without the
// orientation lines runs every row along the row), and every option its
// default. After the fixed lines come option lines; a later line for the
// same option wins, and empty lines are skipped. Returns false when
// something is at the path but could not be read, is no regular file (a
// folder too) or is larger than kMaxSettingsFileBytes (the defaults then
// stand).
bool LoadSettings(const std::filesystem::path& path, PatternSettings& settings);
// Reads settings from the file's bytes, as LoadSettings does after the
// defaults were set.
void ParseSettingsText(std::string_view bytes, PatternSettings& settings);
// The kSettingsLineCount lines of the file, then a line for every option
// away from its default (pattern by pattern, each in kPatternOptions'
// order), then the unread option lines; all CR LF ended.
std::string SettingsFileText(const PatternSettings& settings);
// Writes the file; a failed write leaves no file. Returns true on success.
bool SaveSettings(const std::filesystem::path& path, const PatternSettings& settings);
