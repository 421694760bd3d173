/*
 * Builds the converter's arguments, as text or as paths, and looks after the files around a run.
 * PrepareConverterRun belongs before the start, because it clears the old output. A figure
 * converted into the pending file waits there until CommitPendingJwsFigure moves it into place or
 * DiscardPendingJwsFigure deletes it.
 */
#include "rowtool/figure/converter_command.h"

#include "common/file_io.h"
#include "common/sjis.h"

std::string ToolFolderText(const ToolPaths& paths) {
  std::string folder = PathToSjis(paths.tool_folder);
#ifdef _WIN32
  constexpr char kSeparator = '\\';
#else
  constexpr char kSeparator = '/';
#endif
  if (folder.empty() || (folder.back() != '\\' && folder.back() != '/')) folder += kSeparator;
  return folder;
}

std::string ConverterCommandLine(std::string_view tool_folder, std::string_view jws_file,
                                 std::string_view output_name) {
  std::string line;
  // Each path has its own quotes, since a blank in a folder name would otherwise split it into two
  // arguments.
  line += '"';
  line += tool_folder;
  line += m4k_command::kProgramFile;
  line += "\" ";
  line += m4k_command::kJwsFileMode;
  line += " \"";
  line += tool_folder;
  line += output_name;
  line += "\" \"";
  line += jws_file;
  line += "\" ";
  line += m4k_command::kQuietSwitch;
  return line;
}

std::vector<std::string> ConverterArguments(const ToolPaths& paths, std::string_view jws_file) {
  return {PathToSjis(paths.converter), std::string(m4k_command::kJwsFileMode),
          PathToSjis(paths.jws_figure), std::string(jws_file),
          std::string(m4k_command::kQuietSwitch)};
}

std::vector<std::filesystem::path> ConverterArgumentPaths(const ToolPaths& paths,
                                                          std::string_view jws_file) {
  return {paths.converter, m4k_command::kJwsFileMode, paths.jws_figure, SjisToPath(jws_file),
          m4k_command::kQuietSwitch};
}

std::vector<std::filesystem::path> ClipboardConverterArgumentPaths(
    const ToolPaths& paths, const std::filesystem::path& output) {
  return {paths.converter, m4k_command::kClipboardMode, output, m4k_command::kQuietSwitch};
}

bool PrepareConverterRun(const ToolPaths& paths, std::string_view jws_file) {
  // Deleted before the name is looked at, so that even without a JWS file no earlier figure is
  // left to pass for this one's.
  DeleteFileAt(paths.jws_figure);
  if (jws_file.empty()) return false;
  const std::filesystem::path source = SjisToPath(jws_file);
  std::error_code ec;
  return std::filesystem::is_regular_file(source, ec);
}

bool JwsFileMissing(std::string_view jws_file) {
  if (jws_file.empty()) return false;
  // With an error code, a drive that is gone gives false here instead of an exception, and so
  // counts as missing. A folder of that name counts as missing too.
  std::error_code ec;
  return !std::filesystem::is_regular_file(SjisToPath(jws_file), ec);
}

bool CommitPendingJwsFigure(const ToolPaths& paths) {
  if (!FileExists(paths.jws_figure_pending)) return DeleteFileAt(paths.jws_figure);
  std::error_code ec;
  // The rename replaces an existing jws_figure itself, so nothing is deleted first; if it fails,
  // the pending file is still there.
  std::filesystem::rename(paths.jws_figure_pending, paths.jws_figure, ec);
  return !ec;
}

void DiscardPendingJwsFigure(const ToolPaths& paths) {
  DeleteFileAt(paths.jws_figure_pending);
}
