#include "converter/figure_extent.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "common/numtext.h"

namespace {

constexpr double kKindTolerance = 1e-12;
constexpr int kArcSteps = 72;

// Adds points either as they are or through a block instance's transform.
struct PointSink {
  ExtentBox& box;
  const TEntJwwBlockTree* instance = nullptr;

  void Add(double x, double y) const {
    if (instance == nullptr) {
      ExtentAdd(box, x, y, 1);
    } else {
      ExtentAddTransformed(box, x, y, instance->translate_x, instance->translate_y, instance->m11,
                           instance->m12, instance->m21, instance->m22, 1);
    }
  }
};

// An ellipse: centre, radius, flatness, and the cosine and sine of its tilt,
// taken once for all its samples.
struct Ellipse {
  double cx, cy, r, f, cos_tilt, sin_tilt;
};

Ellipse MakeEllipse(double cx, double cy, double r, double f, double tilt) {
  return {cx, cy, r, f, Cos(tilt), Sin(tilt)};
}

// The point at parameter w: the centre plus (r cos w, r f sin w) turned by
// the tilt about the origin (as RotatedX and RotatedY turn it).
void AddEllipsePoint(const PointSink& sink, const Ellipse& e, double w) {
  const double vx = e.r * Cos(w);
  const double vy = e.r * e.f * Sin(w);
  double tx, ty;
  RotatePointByCosSin(vx, vy, 0, 0, e.cos_tilt, e.sin_tilt, tx, ty);
  sink.Add(e.cx + tx, e.cy + ty);
}

// 73 samples from start, the step added to w one sample after the other.
void AddArcSamples(const PointSink& sink, const Ellipse& e, double start, double step) {
  double w = start;
  for (int i = 0; i <= kArcSteps; ++i) {
    AddEllipsePoint(sink, e, w);
    w += step;
  }
}

void AddLine(const PointSink& sink, const TEntJwwLine& line) {
  sink.Add(line.start_x, line.start_y);
  sink.Add(line.end_x, line.end_y);
}

void AddArc(const PointSink& sink, const TEntJwwArc& arc) {
  const Ellipse e =
      MakeEllipse(arc.center_x, arc.center_y, arc.radius, arc.flatness, arc.tilt_angle);
  if (arc.full_ellipse != 0) {
    for (double w : {0.0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2}) {
      AddEllipsePoint(sink, e, w);
    }
  } else {
    AddArcSamples(sink, e, arc.start_angle, arc.arc_angle / kArcSteps);
  }
}

// An image text ("^@BM" name "," width ["," height]) also reaches its
// picture's far corner; the size parts read as 0 when they are no number.
void AddImageCorner(const PointSink& sink, const TEntJwwMoji2& text) {
  const std::string_view s = text.text;
  if (!s.starts_with("^@BM")) return;
  const std::size_t comma = s.find(',');
  if (comma == std::string_view::npos) return;
  const std::string_view size = s.substr(comma + 1);
  const std::size_t second = size.find(',');
  double width, height;
  if (second == std::string_view::npos) {
    width = height = TextToReal(size);
  } else {
    width = TextToReal(size.substr(0, second));
    height = TextToReal(size.substr(second + 1));
  }
  sink.Add(text.start_x + width, text.start_y + height);
}

void AddText(const PointSink& sink, const TEntJwwMoji2& text, bool image_corner) {
  if (SamePointFine(text.start_x, text.start_y, text.end_x, text.end_y)) return;
  sink.Add(text.start_x, text.start_y);
  sink.Add(text.end_x, text.end_y);
  if (image_corner) AddImageCorner(sink, text);
}

void AddDimension(const PointSink& sink, const TEntJwwSunpo2& dim) {
  AddLine(sink, dim.line);
  sink.Add(dim.text.start_x, dim.text.start_y);
  sink.Add(dim.text.end_x, dim.text.end_y);
  if (dim.extended != 0) {
    AddLine(sink, dim.aux_line1);
    AddLine(sink, dim.aux_line2);
  }
}

void AddSolid(const PointSink& sink, const TEntJwwSolid& solid) {
  const double* v = solid.values;
  const int style = solid.header.pen_style;
  if (style <= 100) {
    for (int i = 0; i < 8; i += 2) sink.Add(v[i], v[i + 1]);
    return;
  }
  const double cx = v[0], cy = v[1], r = v[2], f = v[3], tilt = v[4], start = v[5], sweep = v[6],
               kind = v[7];
  if (style == 101 && std::fabs(kind) <= kKindTolerance) {
    sink.Add(cx, cy);
  } else if (style == 101 && std::fabs(kind + 1) <= kKindTolerance) {
    double sx, sy, ex, ey, gx, gy;
    ArcGuidePoints(cx, cy, r, f, start, sweep, tilt, sx, sy, ex, ey, gx, gy);
    sink.Add(gx, gy);
  }
  const bool whole_round =
      (style == 101 || style == 111) && std::fabs(kind - 100) <= kKindTolerance;
  const double step = whole_round ? 2 * std::numbers::pi / kArcSteps : sweep / kArcSteps;
  AddArcSamples(sink, MakeEllipse(cx, cy, r, f, tilt), start, step);
}

// Lines, arcs, points, texts, dimensions and solids of one list; block
// references add nothing by themselves.
void AddEntities(const PointSink& sink, const JwEntityLists& lists, bool image_corners) {
  for (const TEntJwwLine& line : lists.lines) AddLine(sink, line);
  for (const TEntJwwArc& arc : lists.arcs) AddArc(sink, arc);
  for (const TEntJwwPoint& point : lists.points) sink.Add(point.x, point.y);
  for (const TEntJwwMoji2& text : lists.texts) AddText(sink, text, image_corners);
  for (const TEntJwwSunpo2& dim : lists.dimensions) AddDimension(sink, dim);
  for (const TEntJwwSolid& solid : lists.solids) AddSolid(sink, solid);
}

}  // namespace

void ComputeFigureExtent(JwFigure& figure, bool with_block_contents) {
  ExtentBox box;
  ExtentStart(box, figure.ref_x, figure.ref_y, 1);
  AddEntities(PointSink{box}, figure.entities, true);
  if (with_block_contents) {
    for (const TEntJwwBlockTree& instance : figure.block_instances) {
      if (instance.definition_index < 0 ||
          instance.definition_index >= static_cast<std::int32_t>(figure.block_definitions.size())) {
        continue;
      }
      AddEntities(
          PointSink{box, &instance},
          figure.block_definitions[static_cast<std::size_t>(instance.definition_index)].entities,
          false);
    }
  }
  figure.extent = box;
}
