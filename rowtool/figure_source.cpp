/*
 * Gives a figure's width and height, or 0 x 0 when they cannot be had. MeasureFigure picks the
 * route by kind: the selected figure is measured from its first line alone, the converted one is
 * read whole and scaled first, because its scales stand in the same file. Nothing is kept between
 * calls, so every measurement reads the file afresh.
 */
#include "rowtool/figure_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/figure_list_reader.h"
#include "common/file_io.h"
#include "rowtool/stamping.h"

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
  // A read may deliver less than asked, so reading goes on until the buffer is full or 0 marks the
  // end of the file.
  while (size < line.size()) {
    const std::ptrdiff_t got = ReadSome(file, line.data() + size, line.size() - size);
    if (got < 0) return false;
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  line.resize(size);
  if (size == 0) return false;
  // Without a line end the search gives npos, on which erase would throw; the minimum turns that
  // into the line's size, which erases nothing.
  line.erase(std::min(line.size(), line.find_first_of("\r\n")));
  return true;
}

}  // namespace

FigureSize MeasureFigureFile(const std::filesystem::path& figure_list) {
  std::string line;
  if (!ReadFirstLine(figure_list, line)) return {};
  FigureListReader reader(line);
  FigureExtent extent;
  if (!ReadExtentLine(reader, extent)) return {};
  // The corners may come in either order: x1 = 30 and x2 = 10 still give a width of 20.
  return {std::fabs(extent.x2 - extent.x1), std::fabs(extent.y2 - extent.y1)};
}

FigureSize MeasureConvertedFigureFile(const std::filesystem::path& figure_list,
                                      double output_scale) {
  std::string bytes;
  if (!FileExists(figure_list) || !ReadWholeFile(figure_list, bytes)) return {};
  LoadedFigure figure = ParseFigureList(bytes);
  if (!figure.has_extent) return {};
  // Scaling changes the figure in place, so the extent is taken only afterwards.
  ScaleLoadedFigure(figure, MakeFigureScaling(figure.scales, output_scale));
  return {ExtentWidth(figure), ExtentHeight(figure)};
}

FigureSize MeasureFigure(int kind, const ToolPaths& paths, const ConverterRunner& run_converter,
                         double output_scale) {
  if (kind == 0) return MeasureFigureFile(paths.selected_figure);
  if (kind == 1) {
    // Calling an empty std::function would throw, hence the test; the conversion comes first
    // because it rewrites the file measured next.
    if (run_converter) run_converter();
    return MeasureConvertedFigureFile(paths.jws_figure, output_scale);
  }
  return {};
}
