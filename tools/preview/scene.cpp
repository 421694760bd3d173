/*
 * Turns pen numbers, line widths and curve parameters into the colours, pixel widths and polylines
 * that a Scene holds. AppendEllipseArc samples an elliptic arc, and the two solid functions build
 * their outlines from it before appending a fill or a thick stroke to the caller's scene. A solid
 * whose radius is not positive adds nothing.
 */
#include "tools/preview/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "common/geometry.h"
#include "common/pen_colours.h"

namespace {

Rgb FromPen(PenRgb c) {
  return Rgb{c.r, c.g, c.b};
}

}  // namespace

Rgb PenColour(int colour) {
  return FromPen(PenColourRgb(colour));
}

Rgb ExtendedColour(std::int64_t value) {
  return FromPen(ExtendedColourRgb(value));
}

// Width 100 gives 1 + 100 / 50 = 3 pixels; from 200 up the result stays at 5.
double LineWidthPx(int width) {
  if (width <= 0) return 1.0;
  return std::min(5.0, 1.0 + width / 50.0);
}

void AppendEllipseArc(std::vector<PlanePoint>& out, double cx, double cy, double r, double flatness,
                      double tilt, double start, double sweep) {
  constexpr double kStep = 2.5 * std::numbers::pi / 180.0;
  const double span = std::fabs(sweep);
  // A sweep of 91 degrees needs 37 steps and so yields 38 points; a zero sweep still takes one
  // step and yields two.
  const int steps = std::clamp(static_cast<int>(std::ceil(span / kStep)), 1, 100000);
  for (int i = 0; i <= steps; ++i) {
    PlanePoint p;
    // Each angle is computed from i, not accumulated, so rounding errors do not add up. A negative
    // sweep runs backwards.
    EllipsePoint(cx, cy, r, flatness, tilt, start + sweep * i / steps, p.x, p.y);
    out.push_back(p);
  }
}

namespace {

// A zero sweep counts as a whole turn too, and the direction does not matter.
bool IsWholeTurn(double sweep) {
  return std::fabs(std::fabs(sweep) - 2.0 * std::numbers::pi) < 1e-8 || std::fabs(sweep) < 1e-8;
}

}  // namespace

void AddEllipticSolid(Scene& scene, bool circumference, int type, double cx, double cy, double r,
                      double flatness, double tilt, double start, double sweep, Rgb colour) {
  // Written as a negation so that a NaN radius is turned away as well.
  if (!(r > 0.0)) return;
  const bool whole = type == 100 || IsWholeTurn(sweep);
  const double span = whole ? 2.0 * std::numbers::pi : sweep;
  std::vector<PlanePoint> outline;
  AppendEllipseArc(outline, cx, cy, r, flatness, tilt, start, span);
  if (circumference) {
    scene.strokes.push_back(Stroke{std::move(outline), whole, colour, 1, 3.0, false});
    return;
  }
  if (!whole) {
    if (type == 0) {
      outline.push_back(PlanePoint{cx, cy});  // sector: back through the centre
    } else if (type == -1) {
      PlanePoint s, e, guide;
      ArcGuidePoints(cx, cy, r, flatness, start, sweep, tilt, s.x, s.y, e.x, e.y, guide.x, guide.y);
      outline.push_back(guide);  // outside the arc, up to its tangents' corner
    }
    // type 5 (segment): the chord closes the outline by itself.
  }
  scene.fills.push_back(Fill{{std::move(outline)}, colour});
}

void AddRingSolid(Scene& scene, bool sameWidth, double cx, double cy, double r, double flatness,
                  double tilt, double start, double sweep, double r2, Rgb colour) {
  if (!(r > 0.0) || !(r2 > 0.0)) return;
  // "sg": the inner ellipse lies the ring's width inside the outer one on
  // both axes; "so": it keeps the outer one's flatness.
  double innerFlatness = flatness;
  // With r 10, flatness 0.5 and r2 8 the outer short axis is 5, the ring's width 2, and the inner
  // flatness (5 - 2) / 8 = 0.375, a short axis of 3. A ring wider than the short axis is held at
  // 0.
  if (sameWidth) innerFlatness = std::max(0.0, (r * flatness - (r - r2)) / r2);
  std::vector<PlanePoint> outer, inner;
  if (IsWholeTurn(sweep)) {
    AppendEllipseArc(outer, cx, cy, r, flatness, tilt, start, 2.0 * std::numbers::pi);
    AppendEllipseArc(inner, cx, cy, r2, innerFlatness, tilt, start, 2.0 * std::numbers::pi);
    // Two separate rings leave the hole open under the even-odd rule.
    scene.fills.push_back(Fill{{std::move(outer), std::move(inner)}, colour});
    return;
  }
  AppendEllipseArc(outer, cx, cy, r, flatness, tilt, start, sweep);
  AppendEllipseArc(inner, cx, cy, r2, innerFlatness, tilt, start, sweep);
  // The inner arc is added backwards, so the outline crosses over at the end angle and returns to
  // the start; added forwards, it would cross itself.
  outer.insert(outer.end(), inner.rbegin(), inner.rend());
  scene.fills.push_back(Fill{{std::move(outer)}, colour});
}
