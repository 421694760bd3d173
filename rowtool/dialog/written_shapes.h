// Shapes of what a writer wrote: the lines of an answer read back into
// exchange data and drawn as the pictures of k318's windows draw them,
// figures in their pen colours. Free of any window.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "exchange/jww_gaibu.h"
#include "forms/forms.h"

// Drawing millimetres (y up) to the pane's pixels (y down).
struct PictureView {
  double min_x = 0.0, max_y = 0.0, scale = 1.0;
  double left = 0.0, top = 0.0;
  TPoint operator()(double x, double y) const {
    return {static_cast<int>(std::lround(left + (x - min_x) * scale)),
            static_cast<int>(std::lround(top + (max_y - y) * scale))};
  }
  int Length(double mm) const { return static_cast<int>(std::lround(mm * scale)); }
};

// The lines of an answer (CR LF or LF) read into data, as Jw_cad reads them.
void ParseWrittenLines(ExchangeData& data, std::string_view bytes);

// The shapes of every entity of data, in the order written.
void AddWrittenEntities(std::vector<TShape>& out, const PictureView& view,
                        const ExchangeData& data);

// A pen colour (1 to 9) as the form library takes it.
TColor PenColor(int pen);
