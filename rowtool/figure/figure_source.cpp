/*
 * Measures and loads the figure a row is made of, and finds the folder where browsing for one
 * starts. A selected figure is taken at its written size, so the first line of its file is enough
 * to measure it. A converted one is parsed whole and scaled by layer group before its extent means
 * anything. A file that cannot be read gives a default FigureSize or no figure.
 */
#include "rowtool/figure/figure_source.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/figure_list_reader.h"
#include "common/file_io.h"
#include "common/sjis.h"
#include "rowtool/figure/source_texts.h"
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
  // One read may bring fewer bytes than asked for, so reading goes on until the buffer is full or
  // 0 marks the end of the file.
  while (size < line.size()) {
    const std::ptrdiff_t got = ReadSome(file, line.data() + size, line.size() - size);
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  line.resize(size);
  if (size == 0) return false;
  // Without a line end the search gives npos, which min turns into the size, so nothing is erased.
  line.erase(std::min(line.size(), line.find_first_of("\r\n")));
  return true;
}

using source_texts::kFigureFolderPrefix;

// The first folder of `parent` whose name begins with kFigureFolderPrefix.
std::filesystem::path FirstFigureFolderIn(const std::filesystem::path& parent) {
  // A directory is walked in no promised order, so the whole of it is read and the smallest
  // matching name kept. A parent that cannot be opened gives an empty path.
  std::filesystem::path first;
  std::string first_name;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(parent, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::path name = it->path().filename();
    // A name Shift-JIS cannot hold has no faithful form to compare, so it is passed over.
    if (!PathFitsSjis(name)) continue;
    const std::string sjis = PathToSjis(name);
    // The prefix starts the name, so it never matches a trail byte.
    if (!sjis.starts_with(kFigureFolderPrefix)) continue;
    // An error code of its own: a failure on this one entry skips it, while one in ec would end
    // the walk.
    std::error_code type_ec;
    if (!it->is_directory(type_ec)) continue;
    // std::string compares its chars as unsigned bytes (char_traits<char>).
    if (first.empty() || sjis < first_name) {
      first = it->path();
      first_name = sjis;
    }
  }
  return first;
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
  // The corners may come in either order: x1 = 30 and x2 = -20 give a width of 50.
  return {std::fabs(extent.x2 - extent.x1), std::fabs(extent.y2 - extent.y1)};
}

FigureSize MeasureConvertedFigureFile(const std::filesystem::path& figure_list,
                                      double output_scale) {
  std::string bytes;
  if (!FileExists(figure_list) || !ReadWholeFile(figure_list, bytes)) return {};
  LoadedFigure figure = ParseFigureList(bytes);
  if (!figure.has_extent) return {};
  // Must come before the extent is read: a layer group at scale 100 in an output at 50 has the
  // factor 2 and doubles in size.
  ScaleLoadedFigure(figure, MakeFigureScaling(figure.scales, output_scale));
  return {ExtentWidth(figure), ExtentHeight(figure)};
}

FigureSize MeasureFigure(int kind, const ToolPaths& paths, const ConverterRunner& run_converter,
                         double output_scale) {
  if (kind == 0) return MeasureFigureFile(paths.selected_figure);
  if (kind == 1) {
    // The runner has to finish first, as the next line measures the file it leaves. With no runner
    // given, the jws_figure already there is measured.
    if (run_converter) run_converter();
    return MeasureConvertedFigureFile(paths.jws_figure, output_scale);
  }
  return {};
}

BrowseStart JwsBrowseStart(const ToolPaths& paths, std::string_view jws_file) {
  std::error_code ec;
  if (!jws_file.empty()) {
    const std::filesystem::path chosen = SjisToPath(jws_file);
    // Only the folder must still exist; the file itself may be gone, and its name is offered all
    // the same.
    if (std::filesystem::is_directory(chosen.parent_path(), ec)) {
      return {chosen.parent_path(), PathToSjis(chosen.filename())};
    }
  }
  std::filesystem::path library = JwFigureLibrary(paths);
  // Without a figure library the tool folder serves as the start, and no file name is suggested.
  return {library.empty() ? paths.tool_folder : std::move(library), {}};
}

std::filesystem::path JwFigureLibrary(const ToolPaths& paths) {
  std::vector<std::filesystem::path> places = {paths.tool_folder, paths.tool_folder.parent_path()};
#ifdef _WIN32
  places.emplace_back(L"C:\\jww");
#endif
  // The order of places decides: a match in the tool folder wins over one in its parent, whatever
  // their names.
  for (const std::filesystem::path& place : places) {
    std::filesystem::path first = FirstFigureFolderIn(place);
    if (!first.empty()) return first;
  }
  return {};
}

std::optional<LoadedFigure> LoadFigureFile(int figure_kind,
                                           const std::filesystem::path& selected_figure,
                                           const std::filesystem::path& jws_figure) {
  // Other kinds are turned away here, since the choice below would take anything but
  // kFigureSelected for a JWS figure.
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
  // A selected figure leaves here as it was read, and output_scale has no effect on it.
  std::optional<LoadedFigure> figure = LoadFigureFile(figure_kind, selected_figure, jws_figure);
  // A converted figure holds paper millimetres of its own layer groups.
  if (figure && figure_kind == kFigureJws) {
    ScaleLoadedFigure(*figure, MakeFigureScaling(figure->scales, output_scale));
  }
  return figure;
}
