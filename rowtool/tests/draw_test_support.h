// Small helpers shared by the registration, placement and stamping tests.
#pragma once

#include <initializer_list>
#include <string_view>

#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "tests/support/crlf.h"
#include "tests/support/scratch_folder.h"

// A pattern of the selected figure: width, height, layout, spacing and
// reference point.
inline Pattern MakePattern(double w, double h, int layout, double d, int reference) {
  Pattern p;
  p.figure_kind = kFigureSelected;
  p.width = w;
  p.height = h;
  p.layout = layout;
  p.spacing = d;
  p.reference = reference;
  return p;
}

// Exchange data as the reader leaves it after reading these lines.
inline ExchangeData ExchangeFrom(std::initializer_list<std::string_view> lines) {
  ExchangeData data;
  ResetExchange(data);
  for (std::string_view line : lines) ParseExchangeLine(data, line);
  return data;
}
