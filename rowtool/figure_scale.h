// True sizes of converted figures. A JWS file, and the figures Jw_cad puts on
// the clipboard, hold paper millimetres of each layer group, and the figure
// list made from them (jws.txt) carries the scale of every layer group on its
// scale line: the 60 cm refrigerator of Jw_cad's library is stored 6 mm wide
// in a 1:100 layer group. Multiplying every coordinate and length of a record
// by the scale of the record's layer group gives real millimetres; a
// paper-size run ("bz") divides once more by the drawing's scale of the layer
// group being written, so that Jw_cad reads paper millimetres of that scale.
//
// Only coordinates and lengths change: angles, flatness, kinds, counts and
// the texts stay. Character width, height and spacing of texts and the
// magnification of special points stay too: Jw_cad keeps them in paper
// millimetres in every drawing and in both kinds of run, so a scaled figure
// keeps its lettering at the size it was drawn with.
//
// The registered selection (sel.txt) is already in the drawing's units and is
// never scaled.
#pragma once

#include <cstdint>

#include "common/figure_list_reader.h"
#include "exchange/jww_gaibu.h"

// A scale fit to multiply or divide by: 0, a negative value or one that is
// not finite counts as 1.
double UsableScale(double scale);

// The scale that output millimetres are divided by: in a paper-size run the
// drawing's scale of the writing layer group ("hs" and the first "lg" of
// JWC_TEMP.TXT), else 1.
double OutputScale(const ExchangeData& data);

// From a figure's stored millimetres to output millimetres, per layer group.
struct FigureScaling {
  FigureScales factors{};  // UsableScale(figure scale) / output scale
  double unknown = 1.0;    // for a layer group outside 0..15: 1 / output scale
};

FigureScaling MakeFigureScaling(const FigureScales& figure_scales, double output_scale);

double ScaleFactor(const FigureScaling& scaling, std::int64_t layer_group);
