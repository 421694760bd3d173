// Small helpers shared by the registration, placement and stamping tests.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/numtext.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "tests/support/crlf.h"
#include "tests/support/scratch_folder.h"

// The extent line of a figure w wide and h high about the origin.
inline std::string ExtentLine(double w, double h) {
  return RealToGeneralText(-w / 2) + "," + RealToGeneralText(-h / 2) + "," +
         RealToGeneralText(w / 2) + "," + RealToGeneralText(h / 2);
}

// A figure list of `records` point records at the centre of a w x h extent:
// every copy shows as "pt" at its centre.
inline std::string PointFigure(double w, double h, int records = 1) {
  std::string figure = CrLf({ExtentLine(w, h), "1", "N," + std::to_string(records)});
  for (int i = 0; i < records; ++i) figure += "T,0,0,0,1,1,0,0,0,0,0,0,0,1\r\n";
  return figure;
}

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
