/*
 * Reads and writes the text settings of twelve patterns and keeps the rules of the drawing flags.
 * The file has a fixed part, where a line's position alone says what it holds, and a tail of named
 * option lines. ParseSettingsText and SettingsFileText walk the fixed part in the same order, so a
 * change to one needs the same change in the other. The tail goes through the table
 * kPatternOptions, whose entries pair a reader, a writer and a default test for one Pattern field.
 * Lines that no entry accepts are carried in PatternSettings from load to save.
 */
#include "rowtool/patterns.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/numtext.h"
#include "common/text_lines.h"

// Checking this box clears the other one of the pair; unchecking it leaves the other alone, so
// both may be off.
void SetWritingLayerGroupBox(DrawFlags& flags, bool checked) {
  flags.writing_layer_group = checked;
  if (checked) flags.writing_layer = false;
}

void SetWritingLayerBox(DrawFlags& flags, bool checked) {
  flags.writing_layer = checked;
  if (checked) flags.writing_layer_group = false;
}

void ClearDrawFlags(DrawFlags& flags) {
  flags = DrawFlags{};
}

// Returns a copy, so later edits to the settings do not reach it. The range test comes before the
// subtraction because a stored 0 would otherwise become a huge index; 12 reads patterns[11].
Pattern CurrentPatternOrDefault(const PatternSettings& settings) {
  if (settings.current_pattern < 1 || settings.current_pattern > kPatternCount) return Pattern{};
  return settings.patterns[static_cast<std::size_t>(settings.current_pattern - 1)];
}

namespace {

void AppendLine(std::string& out, std::string_view value) {
  out.append(value);
  out.append("\r\n");
}

void AppendIntLine(std::string& out, int value) {
  AppendInt(out, value);
  out.append("\r\n");
}

void AppendRealLine(std::string& out, double value) {
  AppendRealToGeneralText(out, value);
  out.append("\r\n");
}

// A number of an option line: the whole text a finite decimal number, as
// the option lines are written.
bool ReadOptionReal(std::string_view text, double& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* const last = text.data() + text.size();
  if (*first == '+') return false;
  double v = 0.0;
  const auto res = std::from_chars(first, last, v, std::chars_format::general);
  // The number must use up the whole text, so "12mm" is refused. from_chars also accepts "inf" and
  // "nan", which isfinite turns away. The caller's value is written only after these tests.
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// One name for each value of a listed option.
template <std::size_t N>
bool ReadListed(std::string_view text, const std::array<std::string_view, N>& names, int& value) {
  // The match is exact, case included, and the index of the name is the value stored: "end" in
  // kJustifyNames gives 2. Without a match the value stays as it was.
  for (std::size_t i = 0; i < N; ++i) {
    if (text == names[i]) {
      value = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// The inverse of ReadListed. A value outside 0..N-1 is written as the first name, and the sign is
// tested before the cast so that a negative one cannot pass as an index.
template <std::size_t N>
void AppendListed(std::string& out, const std::array<std::string_view, N>& names, int value) {
  // Only values read from names (or set from the constants) reach here.
  out.append(value >= 0 && static_cast<std::size_t>(value) < N
                 ? names[static_cast<std::size_t>(value)]
                 : names[0]);
}

// A whole number of an option line: decimal digits with an optional minus
// in front, within int.
bool ReadOptionInt(std::string_view text, int& value) {
  if (text.empty() || text[0] == '+') return false;
  int v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // Text after the digits, as in "3x", and a number too large for int both fail here, with the
  // caller's value untouched.
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  value = v;
  return true;
}

// The position of a name is its stored value, so the order must follow the constants in the
// header: "start" is at 1, as kJustifyStart is. Reordering would change what existing patterns
// mean.
constexpr std::array<std::string_view, 3> kJustifyNames{"centre", "start", "end"};
constexpr std::array<std::string_view, 2> kPitchNames{"gap", "centre"};
// The first name is the default's, never written.
constexpr std::array<std::string_view, 3> kCornersNames{"run_mode", "break", "through"};

// The field is a template argument, so the lambdas capture nothing and convert to the plain
// function pointers of PatternOption. With NotNegative set, "-1" is refused and the pattern keeps
// its former value.
template <double Pattern::*Field, bool NotNegative>
constexpr PatternOption RealOption(std::string_view name) {
  return {name,
          [](std::string_view text, Pattern& p) {
            double v = 0.0;
            if (!ReadOptionReal(text, v) || (NotNegative && v < 0.0)) return false;
            p.*Field = v;
            return true;
          },
          [](std::string& out, const Pattern& p) { AppendRealToGeneralText(out, p.*Field); },
          [](const Pattern& p) { return p.*Field == Pattern{}.*Field; }};
}

template <int Pattern::*Field, std::size_t N, const std::array<std::string_view, N>* Names>
constexpr PatternOption ListedOption(std::string_view name) {
  return {name,
          [](std::string_view text, Pattern& p) { return ReadListed(text, *Names, p.*Field); },
          [](std::string& out, const Pattern& p) { AppendListed(out, *Names, p.*Field); },
          [](const Pattern& p) { return p.*Field == Pattern{}.*Field; }};
}

// No range is tested beyond that of int: "1.rows=500" is stored as 500.
template <int Pattern::*Field>
constexpr PatternOption IntOption(std::string_view name) {
  return {name, [](std::string_view text, Pattern& p) { return ReadOptionInt(text, p.*Field); },
          [](std::string& out, const Pattern& p) { AppendInt(out, p.*Field); },
          [](const Pattern& p) { return p.*Field == Pattern{}.*Field; }};
}

// Any bytes of the line after "=", as they are.
template <std::string Pattern::*Field>
constexpr PatternOption TextOption(std::string_view name) {
  return {name,
          [](std::string_view text, Pattern& p) {
            p.*Field = std::string(text);
            return true;
          },
          [](std::string& out, const Pattern& p) { out.append(p.*Field); },
          [](const Pattern& p) { return (p.*Field).empty(); }};
}

// Whole numbers apart by commas ("1,1,3"); empty for none.
bool ReadSequence(std::string_view text, Pattern& p) {
  std::vector<int> numbers;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    int number = 0;
    // An empty item fails in ReadOptionInt, so "1,,3" is refused. When no comma is left, substr
    // takes the rest of the text.
    if (!ReadOptionInt(text.substr(0, comma), number)) return false;
    numbers.push_back(number);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
    if (text.empty()) return false;  // "1,"
  }
  // Assigned only once the whole list has been read, so "1,x" leaves the earlier sequence in
  // place.
  p.sequence = std::move(numbers);
  return true;
}

void AppendSequence(std::string& out, const Pattern& p) {
  for (std::size_t i = 0; i < p.sequence.size(); ++i) {
    if (i > 0) out += ',';
    AppendInt(out, p.sequence[i]);
  }
}

// Written out by hand because the field is optional: having no value is the default, while an
// explicit 0 is a value and is written back. Negative distances are accepted too.
constexpr PatternOption kRowDistanceOption{
    "row_distance",
    [](std::string_view text, Pattern& p) {
      double v = 0.0;
      if (!ReadOptionReal(text, v)) return false;
      p.row_distance = v;
      return true;
    },
    [](std::string& out, const Pattern& p) {
      AppendRealToGeneralText(out, p.row_distance.value_or(0.0));
    },
    [](const Pattern& p) { return !p.row_distance.has_value(); }};

// "<pattern>.<name>=<value>" with a pattern number 1..12 and a known name
// whose value reads.
bool ReadOptionLine(std::string_view line, PatternSettings& settings) {
  // The first dot and the first equals sign count, so a value may hold either character. In
  // "12.posts=3" the dot is at 2 and the equals sign at 8, which makes the name the 5 characters
  // from position 3. In "posts=1.5" the equals sign comes first and the line is refused.
  const std::size_t dot = line.find('.');
  const std::size_t equals = line.find('=');
  if (dot == std::string_view::npos || equals == std::string_view::npos || equals < dot)
    return false;
  int number = 0;
  const std::string_view digits = line.substr(0, dot);
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // A leading zero is refused, so "01.posts=3" is no option line, and the bounds keep number - 1 a
  // valid index.
  if (digits.empty() || digits[0] == '0' || res.ec != std::errc() ||
      res.ptr != digits.data() + digits.size() || number < 1 || number > kPatternCount)
    return false;
  const std::string_view name = line.substr(dot + 1, equals - dot - 1);
  for (const PatternOption& option : kPatternOptions) {
    if (option.name != name) continue;
    return option.read(line.substr(equals + 1),
                       settings.patterns[static_cast<std::size_t>(number - 1)]);
  }
  return false;
}

}  // namespace

// The size must match the number of entries, here and in the header: with too few, the last
// entries would hold null function pointers, which OptionsAtDefaults and SettingsFileText call.
const std::array<PatternOption, 21> kPatternOptions{
    ListedOption<&Pattern::justify, 3, &kJustifyNames>("justify"),
    RealOption<&Pattern::start_offset, true>("start_offset"),
    RealOption<&Pattern::end_offset, true>("end_offset"),
    ListedOption<&Pattern::pitch, 2, &kPitchNames>("pitch"),
    RealOption<&Pattern::side_offset, false>("side_offset"),
    RealOption<&Pattern::turn, false>("turn"),
    ListedOption<&Pattern::corners, 3, &kCornersNames>("corners"),
    IntOption<&Pattern::posts>("posts"),
    {"sequence", ReadSequence, AppendSequence, [](const Pattern& p) { return p.sequence.empty(); }},
    IntOption<&Pattern::number>("number"),
    IntOption<&Pattern::number_start>("number_start"),
    IntOption<&Pattern::number_step>("number_step"),
    IntOption<&Pattern::number_digits>("number_digits"),
    TextOption<&Pattern::number_prefix>("number_prefix"),
    TextOption<&Pattern::number_suffix>("number_suffix"),
    RealOption<&Pattern::number_dx, false>("number_dx"),
    RealOption<&Pattern::number_dy, false>("number_dy"),
    RealOption<&Pattern::number_height, true>("number_height"),
    IntOption<&Pattern::rows>("rows"),
    kRowDistanceOption,
    IntOption<&Pattern::stagger>("stagger"),
};

// Looks only at fields in the option table; the fixed-line fields, such as width or orientation,
// do not count.
bool OptionsAtDefaults(const Pattern& pattern) {
  for (const PatternOption& option : kPatternOptions) {
    if (!option.is_default(pattern)) return false;
  }
  return true;
}

void ParseSettingsText(std::string_view bytes, PatternSettings& settings) {
  // The missing lines of a short file read as empty; options not in the
  // file keep their defaults.
  settings.patterns.fill(Pattern{});
  settings.unread_option_lines.clear();
  TextLines lines(bytes);
  settings.window_left = TextToInt(lines.Next());
  settings.window_top = TextToInt(lines.Next());
  settings.jws_file = std::string(lines.Next());
  // Set in file order through the check-box rule, as the dialog's boxes
  // would be: "1" on both lines 4 and 5 leaves only CheckBox2 checked.
  SetWritingLayerGroupBox(settings.check_boxes, TextToBool(lines.Next()));
  SetWritingLayerBox(settings.check_boxes, TextToBool(lines.Next()));
  settings.check_boxes.writing_colour = TextToBool(lines.Next());
  settings.check_boxes.writing_line_type = TextToBool(lines.Next());
  settings.current_pattern = TextToInt(lines.Next());
  for (Pattern& p : settings.patterns) {
    p.figure_kind = TextToInt(lines.Next());
    p.width = TextToReal(lines.Next());
    p.height = TextToReal(lines.Next());
    p.layout = TextToInt(lines.Next());
    p.spacing = TextToReal(lines.Next());
    p.reference = TextToInt(lines.Next());
    p.upper_line = TextToInt(lines.Next());
    p.middle_line = TextToInt(lines.Next());
    p.lower_line = TextToInt(lines.Next());
  }
  for (Pattern& p : settings.patterns) p.orientation = TextToInt(lines.Next());
  std::string_view rest = lines.Rest();
  std::string_view line;
  while (NextTextLine(rest, line)) {
    // A repeated option overwrites the earlier value, but a repeat whose value cannot be read
    // leaves that value standing and is itself kept as an unread line.
    if (line.empty() || ReadOptionLine(line, settings)) continue;
    settings.unread_option_lines.emplace_back(line);
  }
}

bool LoadSettings(const std::filesystem::path& path, PatternSettings& settings) {
  settings = PatternSettings{};
  // No file counts as success and leaves the defaults, such as a width of 10. An empty file is
  // different: it is parsed, and its missing lines give a width of 0.
  if (NothingAt(path)) return true;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxSettingsFileBytes)) return false;
  ParseSettingsText(bytes, settings);
  return true;
}

// Fixed lines are written even at their defaults, since leaving one out would shift the meaning of
// those after it.
std::string SettingsFileText(const PatternSettings& settings) {
  std::string out;
  out.reserve(1024);
  AppendIntLine(out, settings.window_left);
  AppendIntLine(out, settings.window_top);
  AppendLine(out, settings.jws_file);
  AppendLine(out, BoolToText(settings.check_boxes.writing_layer_group));
  AppendLine(out, BoolToText(settings.check_boxes.writing_layer));
  AppendLine(out, BoolToText(settings.check_boxes.writing_colour));
  AppendLine(out, BoolToText(settings.check_boxes.writing_line_type));
  AppendIntLine(out, settings.current_pattern);
  for (const Pattern& p : settings.patterns) {
    AppendIntLine(out, p.figure_kind);
    AppendRealLine(out, p.width);
    AppendRealLine(out, p.height);
    AppendIntLine(out, p.layout);
    AppendRealLine(out, p.spacing);
    AppendIntLine(out, p.reference);
    AppendIntLine(out, p.upper_line);
    AppendIntLine(out, p.middle_line);
    AppendIntLine(out, p.lower_line);
  }
  for (const Pattern& p : settings.patterns) AppendIntLine(out, p.orientation);
  // The number in the file counts from 1, the array from 0: posts = 5 in patterns[1] becomes
  // "2.posts=5".
  for (int i = 1; i <= kPatternCount; ++i) {
    const Pattern& p = settings.patterns[static_cast<std::size_t>(i - 1)];
    for (const PatternOption& option : kPatternOptions) {
      // A default written out in the file, such as "1.rows=1", is read without complaint but is
      // gone after the next save.
      if (option.is_default(p)) continue;
      AppendInt(out, i);
      out += '.';
      out.append(option.name);
      out += '=';
      option.append(out, p);
      out.append("\r\n");
    }
  }
  for (const std::string& line : settings.unread_option_lines) AppendLine(out, line);
  return out;
}

// The settings file holds the user's twelve patterns: a save that fails (a
// full disk, a read-only folder) removes its own temporary file and keeps the
// previous settings, rather than losing every pattern.
bool SaveSettings(const std::filesystem::path& path, const PatternSettings& settings) {
  // The whole text is built in memory before the write begins.
  return WriteWholeFile(path, SettingsFileText(settings), OnWriteFailure::kKeepOld);
}
