#include "rowtool/patterns.h"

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

}  // namespace

void ParseSettingsText(std::string_view bytes, PatternSettings& settings) {
  // The missing lines of a short file read as empty.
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
  return out;
}

// The settings file holds the user's twelve patterns: a save that fails (a
// full disk, a read-only folder) removes its own temporary file and keeps the
// previous settings, rather than losing every pattern.
bool SaveSettings(const std::filesystem::path& path, const PatternSettings& settings) {
  return WriteWholeFile(path, SettingsFileText(settings), OnWriteFailure::kKeepOld);
}
