// Measuring the two figures a pattern can stamp: the selected figure
// (sel.txt) and the JWS figure (jws.txt, made by the converter m4k).
#pragma once

#include <filesystem>
#include <functional>

#include "rowtool/tool_paths.h"

struct FigureSize {
  double width = 0.0;
  double height = 0.0;
};

// Width and height from the extent line (line 1) of a figure list file;
// 0 x 0 when the file is missing, unreadable or the line has fewer than four
// fields.
FigureSize MeasureFigureFile(const std::filesystem::path& figure_list);

// Makes jws.txt afresh from the JWS file (deleting the old one first).
using ConverterRunner = std::function<void()>;

// Kind 0 measures sel.txt; kind 1 first calls run_converter (when given)
// and then measures jws.txt; any other kind gives 0 x 0.
FigureSize MeasureFigure(int kind, const ToolPaths& paths,
                         const ConverterRunner& run_converter = {});
