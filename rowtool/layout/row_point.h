// A point of a row's course or of a copy, in the drawing's millimetres.
#pragma once

struct RowPoint {
  double x = 0.0;
  double y = 0.0;
};
