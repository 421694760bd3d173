#include "rowtool/figure_source.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "common/figure_list.h"
#include "common/file_io.h"
#include "rowtool/stamping.h"

FigureSize MeasureFigureFile(const std::filesystem::path& figure_list) {
  if (!FileExists(figure_list)) return {};
  std::ifstream in(figure_list, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  line.erase(std::min(line.size(), line.find('\r')));
  FigureLineFields fields;
  SplitFigureLine(line, FieldSplitRule::kBlanksEndFields, fields);
  if (fields.fields.size() < 4) return {};
  FigureSize size;
  size.width = std::fabs(FieldReal(fields, 2) - FieldReal(fields, 0));
  size.height = std::fabs(FieldReal(fields, 3) - FieldReal(fields, 1));
  return size;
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
