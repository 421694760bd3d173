#include "rowtool/patterns.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/numtext.h"
#include "common/text_lines.h"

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
  if (res.ec != std::errc() || res.ptr != last || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// One name for each value of a listed option.
template <std::size_t N>
bool ReadListed(std::string_view text, const std::array<std::string_view, N>& names, int& value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (text == names[i]) {
      value = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

template <std::size_t N>
void AppendListed(std::string& out, const std::array<std::string_view, N>& names, int value) {
  // Only values read from names (or set from the constants) reach here.
  out.append(value >= 0 && static_cast<std::size_t>(value) < N
                 ? names[static_cast<std::size_t>(value)]
                 : names[0]);
}

constexpr std::array<std::string_view, 3> kJustifyNames{"centre", "start", "end"};
constexpr std::array<std::string_view, 2> kPitchNames{"gap", "centre"};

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

// "<pattern>.<name>=<value>" with a pattern number 1..12 and a known name
// whose value reads.
bool ReadOptionLine(std::string_view line, PatternSettings& settings) {
  const std::size_t dot = line.find('.');
  const std::size_t equals = line.find('=');
  if (dot == std::string_view::npos || equals == std::string_view::npos || equals < dot)
    return false;
  int number = 0;
  const std::string_view digits = line.substr(0, dot);
  const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), number);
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

const std::array<PatternOption, 6> kPatternOptions{
    ListedOption<&Pattern::justify, 3, &kJustifyNames>("justify"),
    RealOption<&Pattern::start_offset, true>("start_offset"),
    RealOption<&Pattern::end_offset, true>("end_offset"),
    ListedOption<&Pattern::pitch, 2, &kPitchNames>("pitch"),
    RealOption<&Pattern::side_offset, false>("side_offset"),
    RealOption<&Pattern::turn, false>("turn"),
};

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
    if (line.empty() || ReadOptionLine(line, settings)) continue;
    settings.unread_option_lines.emplace_back(line);
  }
}

bool LoadSettings(const std::filesystem::path& path, PatternSettings& settings) {
  settings = PatternSettings{};
  if (NothingAt(path)) return true;
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxSettingsFileBytes)) return false;
  ParseSettingsText(bytes, settings);
  return true;
}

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
  for (int i = 1; i <= kPatternCount; ++i) {
    const Pattern& p = settings.patterns[static_cast<std::size_t>(i - 1)];
    for (const PatternOption& option : kPatternOptions) {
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
  return WriteWholeFile(path, SettingsFileText(settings), OnWriteFailure::kKeepOld);
}
