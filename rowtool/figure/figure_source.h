// Measuring the two figures a pattern can stamp: the selected figure
// (sel.txt) and the JWS figure (jws.txt, made by the converter m4k).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/figure_list_reader.h"
#include "rowtool/tool_paths.h"

struct FigureSize {
  double width = 0.0;
  double height = 0.0;
};

// Width and height from the extent line (line 1) of a figure list file;
// 0 x 0 when the file is missing, unreadable or the line has fewer than four
// fields.
FigureSize MeasureFigureFile(const std::filesystem::path& figure_list);
// The same from the extent line itself (its line end, if any, is ignored).
FigureSize MeasureExtentLine(std::string_view line);

// Width and height of a converted figure (jws.txt) at its true size: the
// extent as the stamping scales it (figure_scale.h), for the drawing's scale
// output_scale of a paper-size run (1 in a real-size run). 0 x 0 as above.
FigureSize MeasureConvertedFigureFile(const std::filesystem::path& figure_list,
                                      double output_scale);

// The figure list file of figure kind 0 (sel.txt) or 1 (jws.txt) as it
// stands, unscaled. Nothing for any other kind or a file that cannot be read.
std::optional<LoadedFigure> LoadFigureFile(int figure_kind,
                                           const std::filesystem::path& selected_figure,
                                           const std::filesystem::path& jws_figure);

// The figure of figure kind 0 (kFigureSelected: the registered selection at
// selected_figure) or 1 (kFigureJws: the converted figure at jws_figure,
// scaled to its true size at the drawing's output_scale, see
// figure_scale.h). Nothing for any other kind or a file that cannot be read.
std::optional<LoadedFigure> LoadFigureOfKind(int figure_kind,
                                             const std::filesystem::path& selected_figure,
                                             const std::filesystem::path& jws_figure,
                                             double output_scale);

// Makes jws.txt afresh from the JWS file (deleting the old one first).
using ConverterRunner = std::function<void()>;

// Kind 0 measures sel.txt as it is; kind 1 first calls run_converter (when
// given) and then measures jws.txt at its true size for output_scale; any
// other kind gives 0 x 0.
FigureSize MeasureFigure(int kind, const ToolPaths& paths,
                         const ConverterRunner& run_converter = {}, double output_scale = 1.0);

// Where the file dialog of the browse button starts: the folder of the JWS
// file chosen last, with its name preset; when there is none (or its folder
// is gone), the first folder of Jw_cad's figure library (JwFigureLibrary),
// else the tool's folder. The folder stays in the platform's form, so that
// one Shift-JIS cannot name still opens; the name is Shift-JIS.
struct BrowseStart {
  std::filesystem::path initial_dir;
  std::string file_name;
};
// Jw_cad's figure library: the first folder whose name begins with "《図形"
// ("《図形01》建築１", "《図形》樹木", ...) in the tool folder, then in the
// folder above it (the tool usually lies in Jw_cad's folder or one below
// it), then on Windows in Jw_cad's usual folder C:\jww. "First" is as Jw_cad,
// a Shift-JIS program, orders names: by the bytes of their Shift-JIS texts.
// A name Shift-JIS cannot hold is not one of Jw_cad's. Empty when none.
std::filesystem::path JwFigureLibrary(const ToolPaths& paths);

BrowseStart JwsBrowseStart(const ToolPaths& paths, std::string_view jws_file);
