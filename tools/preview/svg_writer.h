// Turning a preview scene into an SVG picture.
#pragma once

#include <string>
#include <vector>

#include "tools/preview/scene.h"

struct SvgOptions {
  int max_width_px = 1600;  // the drawing is scaled to fit this box
  int max_height_px = 1100;
  int margin_px = 40;
  std::vector<std::string> caption;  // UTF-8 lines written above the drawing
};

// The whole SVG document. The drawing keeps its proportions; y points up as
// in Jw_cad. Line widths, point and pick marks have fixed screen sizes, so
// that a drawing at 1:250 stays readable; texts scale with the drawing.
std::string RenderSvg(const Scene& scene, const SvgOptions& options);
