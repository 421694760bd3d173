#include "rowtool/figure/figure_scale.h"

#include <cmath>
#include <cstddef>

double UsableScale(double scale) {
  return std::isfinite(scale) && scale > 0.0 ? scale : 1.0;
}

double OutputScale(const ExchangeData& data) {
  if (!data.paper_size) return 1.0;
  const std::int32_t group = data.initial.layer_group;
  if (group < 0 || group >= kFigureLayerGroups) return 1.0;
  return UsableScale(data.layer_group_scales[static_cast<std::size_t>(group)]);
}

FigureScaling MakeFigureScaling(const FigureScales& figure_scales, double output_scale) {
  const double output = UsableScale(output_scale);
  FigureScaling scaling;
  // The quotient of two usable scales can still overflow or underflow
  // (1e300 over 1e-300); such a factor counts as 1 rather than sending the
  // figure to infinity or collapsing it to a point.
  for (std::size_t g = 0; g < figure_scales.size(); ++g) {
    scaling.factors[g] = UsableScale(UsableScale(figure_scales[g]) / output);
  }
  scaling.unknown = UsableScale(1.0 / output);
  return scaling;
}

double ScaleFactor(const FigureScaling& scaling, std::int64_t layer_group) {
  if (layer_group < 0 || layer_group >= kFigureLayerGroups) return scaling.unknown;
  return scaling.factors[static_cast<std::size_t>(layer_group)];
}
