// Where the dialog must place the controls of its twelve pattern rows, row by
// row in tab order: one expectation for the headless backend and for the
// real windows under Wine. The rows' places are written out here (16 pixels
// down, then 24 a row, each radio button 4 lower), not taken from RowTop, so
// that a wrong RowTop shows.
#pragma once

#include <string>
#include <vector>

#include "rowtool/dialog/pattern_columns.h"

struct ExpectedRowControl {
  std::string name;
  pattern_columns::ColumnKind kind;
  int left, top, width;
};

inline std::vector<ExpectedRowControl> ExpectedRowControls() {
  std::vector<ExpectedRowControl> e;
  for (int i = 1; i <= 12; ++i) {
    const int y = 16 + 24 * (i - 1);
    for (const pattern_columns::PatternColumn& column : pattern_columns::kColumns) {
      const bool radio = column.kind == pattern_columns::ColumnKind::kRadioButton;
      e.push_back({std::string(column.name) + std::to_string(i), column.kind, column.left,
                   radio ? y + 4 : y, column.width});
    }
  }
  return e;
}
