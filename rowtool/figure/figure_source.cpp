#include "rowtool/figure/figure_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/figure_list_reader.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "rowtool/figure/converter_command.h"
#include "rowtool/figure/stamping.h"

namespace {

// The extent line is four reals: no real file's first line comes near this.
constexpr std::size_t kMaxExtentLineBytes = 4096;

// The first line of a regular file without its line end, read no further
// than kMaxExtentLineBytes. False when the file cannot be read.
bool ReadFirstLine(const std::filesystem::path& path, std::string& line) {
  FileHandle file = OpenRegularFileForReading(path);
  if (!file.IsOpen()) return false;
  line.resize(kMaxExtentLineBytes);
  std::size_t size = 0;
  while (size < line.size()) {
    const std::ptrdiff_t got = ReadSome(file, line.data() + size, line.size() - size);
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  line.resize(size);
  if (size == 0) return false;
  line.erase(std::min(line.size(), line.find_first_of("\r\n")));
  return true;
}

}  // namespace

FigureSize MeasureFigureFile(const std::filesystem::path& figure_list) {
  std::string line;
  if (!ReadFirstLine(figure_list, line)) return {};
  return MeasureExtentLine(line);
}

FigureSize MeasureExtentLine(std::string_view line) {
  line = line.substr(0, std::min(line.size(), line.find_first_of("\r\n")));
  FigureListReader reader(line);
  FigureExtent extent;
  if (!ReadExtentLine(reader, extent)) return {};
  return {std::fabs(extent.x2 - extent.x1), std::fabs(extent.y2 - extent.y1)};
}

FigureSize MeasureConvertedFigureFile(const std::filesystem::path& figure_list,
                                      double output_scale) {
  std::string bytes;
  if (!FileExists(figure_list) || !ReadWholeFile(figure_list, bytes)) return {};
  LoadedFigure figure = ParseFigureList(bytes);
  if (!figure.has_extent) return {};
  ScaleLoadedFigure(figure, MakeFigureScaling(figure.scales, output_scale));
  return {ExtentWidth(figure), ExtentHeight(figure)};
}

FigureSize MeasureFigure(int kind, const ToolPaths& paths, const ConverterRunner& run_converter,
                         double output_scale) {
  if (kind == 0) return MeasureFigureFile(paths.selected_figure);
  if (kind == 1) {
    if (run_converter) run_converter();
    return MeasureConvertedFigureFile(paths.jws_figure, output_scale);
  }
  return {};
}

BrowseStart JwsBrowseStart(const ToolPaths& paths, std::string_view jws_file) {
  std::error_code ec;
  if (!jws_file.empty()) {
    const std::filesystem::path chosen = SjisToPath(jws_file);
    if (std::filesystem::is_directory(chosen.parent_path(), ec)) {
      return {PathToSjis(chosen.parent_path()), PathToSjis(chosen.filename())};
    }
  }
  // "《図形01》" in Shift-JIS.
  const std::filesystem::path figures = SjisToPath("\x81\x73\x90\x7d\x8c\x60\x30\x31\x81\x74");
  const std::filesystem::path tool = paths.tool_folder;
  for (const std::filesystem::path& folder :
       {tool / figures, tool.parent_path() / figures, SjisToPath("C:\\jww") / figures}) {
    if (std::filesystem::is_directory(folder, ec) && PathFitsSjis(folder)) {
      return {PathToSjis(folder), {}};
    }
  }
  // A tool folder that the dialog's Shift-JIS text cannot name is not named
  // at all: the dialog starts where the system chooses.
  return {PathFitsSjis(paths.tool_folder) ? ToolFolderText(paths) : std::string(), {}};
}

std::optional<LoadedFigure> LoadFigureFile(int figure_kind,
                                           const std::filesystem::path& selected_figure,
                                           const std::filesystem::path& jws_figure) {
  if (figure_kind != kFigureSelected && figure_kind != kFigureJws) return std::nullopt;
  std::string bytes;
  if (!ReadWholeFile(figure_kind == kFigureSelected ? selected_figure : jws_figure, bytes)) {
    return std::nullopt;
  }
  return ParseFigureList(bytes);
}

std::optional<LoadedFigure> LoadFigureOfKind(int figure_kind,
                                             const std::filesystem::path& selected_figure,
                                             const std::filesystem::path& jws_figure,
                                             double output_scale) {
  std::optional<LoadedFigure> figure = LoadFigureFile(figure_kind, selected_figure, jws_figure);
  // A converted figure holds paper millimetres of its own layer groups.
  if (figure && figure_kind == kFigureJws) {
    ScaleLoadedFigure(*figure, MakeFigureScaling(figure->scales, output_scale));
  }
  return figure;
}
