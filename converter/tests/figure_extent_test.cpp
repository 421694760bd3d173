/*
 * Checks the bounding box that ComputeFigureExtent stores in a figure. Each test builds a figure
 * by hand around a reference point, adds entities, computes the extent and compares its four
 * edges. The reference point itself belongs to the box, so most expected boxes include it as well
 * as the entity. The second argument decides whether the contents of blocks count, and for those
 * the block tree is built first.
 */
#include "converter/figure_extent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "common/mathfn.h"
#include "converter/block_tree.h"

namespace {

constexpr double kPi = std::numbers::pi;

// With the default tolerance of 0 the edges must match exactly; cases that go through sines and
// cosines pass 1e-12.
void ExpectBox(const ExtentBox& box, double x0, double y0, double x1, double y1,
               double tolerance = 0) {
  EXPECT_NEAR(box.min_x, x0, tolerance);
  EXPECT_NEAR(box.min_y, y0, tolerance);
  EXPECT_NEAR(box.max_x, x1, tolerance);
  EXPECT_NEAR(box.max_y, y1, tolerance);
}

JwFigure At(double rx, double ry) {
  JwFigure f;
  f.ref_x = rx;
  f.ref_y = ry;
  return f;
}

// The flatness f is the ratio of the second half-axis to the first: r = 10 and f = 0.5 give
// half-axes of 10 and 5.
TEntJwwArc Arc(double cx, double cy, double r, double f, double start, double sweep, double tilt,
               std::uint32_t full) {
  TEntJwwArc a;
  a.center_x = cx;
  a.center_y = cy;
  a.radius = r;
  a.flatness = f;
  a.start_angle = start;
  a.arc_angle = sweep;
  a.tilt_angle = tilt;
  a.full_ellipse = full;
  return a;
}

TEntJwwMoji2 Text(double x0, double y0, double x1, double y1, std::string s) {
  TEntJwwMoji2 t;
  t.start_x = x0;
  t.start_y = y0;
  t.end_x = x1;
  t.end_y = y1;
  t.text = std::move(s);
  return t;
}

TEST(ComputeExtent, ReferencePointAndLines) {
  JwFigure empty = At(3, 4);
  ComputeFigureExtent(empty, true);
  // Without entities the box shrinks to the reference point; it is not left empty or at some
  // starting value.
  ExpectBox(empty.extent, 3, 4, 3, 4);

  JwFigure f = At(0, 0);
  f.entities.lines.push_back({{}, 10, 5, 20, 5});
  ComputeFigureExtent(f, false);
  ExpectBox(f.extent, 0, 0, 20, 5);

  JwFigure far = At(0, 0);
  // Coordinates are held within 1e8 either way: 2e8 counts as 1e8 and -3e8 as -1e8. The other two
  // edges are the 0 of the reference point.
  far.entities.points.push_back({{}, 2e8, -3e8});
  ComputeFigureExtent(far, false);
  ExpectBox(far.extent, 0, -1e8, 1e8, 0);
}

TEST(ComputeExtent, CirclesEllipsesAndArcs) {
  JwFigure circle = At(100, 100);
  // Start and sweep are both 0, yet the whole circle counts, because the last argument marks a
  // full ellipse.
  circle.entities.arcs.push_back(Arc(100, 100, 5, 1, 0, 0, 0, 1));
  ComputeFigureExtent(circle, false);
  ExpectBox(circle.extent, 95, 95, 105, 105, 1e-12);

  // A tilted full ellipse adds only its four axis end points.
  JwFigure tilted = At(0, 0);
  tilted.entities.arcs.push_back(Arc(0, 0, 10, 0.5, 0, 0, kPi / 4, 1));
  ComputeFigureExtent(tilted, false);
  // The long axis ends at 10 / sqrt(2), about 7.07, in x and y. The true outline of this ellipse
  // reaches about 7.91, so a box computed from the curve would fail here.
  const double d = 10 / std::sqrt(2.0);
  ExpectBox(tilted.extent, -d, -d, d, d, 1e-12);

  // The reference point lies inside the expected box, so all four edges come from the arc, which
  // runs from (10, 0) to (0, 10).
  JwFigure quarter = At(5, 5);
  quarter.entities.arcs.push_back(Arc(0, 0, 10, 1, 0, kPi / 2, 0, 0));
  ComputeFigureExtent(quarter, false);
  ExpectBox(quarter.extent, 0, 0, 10, 10, 1e-12);
}

// The 73 samples add the step one sample after the other; the box's far
// edge is the last sample exactly as that sum gives it, not the end angle.
TEST(ComputeExtent, ArcSamplesAccumulateTheStep) {
  const double start = 0.1, sweep = 1.3;
  JwFigure f = At(0, 0);
  f.entities.arcs.push_back(Arc(0, 0, 1, 1, start, sweep, 0, 0));
  ComputeFigureExtent(f, false);
  // The expected edges come from the same running sum and the same functions, because EXPECT_EQ on
  // doubles forgives no rounding difference. The angle ends near 1.4, below pi/2, so the last
  // sample gives the largest y, while min_x stays at the reference point's 0.
  double w = start;
  double min_x = 0, max_y = 0;
  for (int i = 0; i <= 72; ++i) {
    const double x = 0 + RotatedX(1 * Cos(w), 1 * 1 * Sin(w), 0, 0, 0);
    const double y = 0 + RotatedY(1 * Cos(w), 1 * 1 * Sin(w), 0, 0, 0);
    min_x = std::min(min_x, x);
    max_y = std::max(max_y, y);
    w += sweep / 72;
  }
  EXPECT_EQ(f.extent.min_x, min_x);
  EXPECT_EQ(f.extent.max_y, max_y);
}

TEST(ComputeExtent, TextsAndImageTexts) {
  struct Case {
    const char* name;
    TEntJwwMoji2 text;
    ExtentBox box;
  };
  // An image text adds the corner at its start plus the image size: (1, 2) with 100,50 gives (101,
  // 52), and a lone 20 serves as width and height. A height that does not read as a number, such
  // as "50,7", counts as 0 while the width still applies. A text whose start equals its end adds
  // nothing, not even its image.
  const Case cases[] = {
      {"plain text", Text(1, 2, 5, 3, "ab"), {0, 0, 5, 3}},
      {"start equals end", Text(7, 8, 7, 8, "^@BMa.bmp,100,50"), {0, 0, 0, 0}},
      {"image width and height", Text(1, 2, 3, 2, "^@BMa.bmp,100,50"), {0, 0, 101, 52}},
      {"one size for both", Text(1, 2, 3, 2, "^@BMa.bmp,20"), {0, 0, 21, 22}},
      {"height not a number", Text(1, 2, 3, 2, "^@BMa.bmp,100,50,7"), {0, 0, 101, 2}},
      {"no comma", Text(1, 2, 3, 2, "^@BMa.bmp"), {0, 0, 3, 2}},
      {"not an image", Text(1, 2, 3, 2, "^@BXa.bmp,100,50"), {0, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JwFigure f = At(0, 0);
    f.entities.texts.push_back(c.text);
    ComputeFigureExtent(f, false);
    ExpectBox(f.extent, c.box.min_x, c.box.min_y, c.box.max_x, c.box.max_y);
  }
}

TEST(ComputeExtent, DimensionsTakeLineTextAndAuxiliaryLinesNotPoints) {
  TEntJwwSunpo2 d;
  // Each part reaches a different edge: the text gives 3, 3, the auxiliary lines -4 and -5. The
  // point at (100, 100) would stretch the box in both figures if it were taken.
  d.line = {{}, 1, 1, 2, 2};
  d.text = Text(3, 3, 3, 3, "10");  // no equality test for a dimension's text
  d.aux_line1 = {{}, -4, 0, 0, 0};
  d.aux_line2 = {{}, 0, 0, 0, -5};
  d.points[0].x = 100;
  d.points[0].y = 100;
  JwFigure plain = At(0, 0);
  plain.entities.dimensions.push_back(d);
  ComputeFigureExtent(plain, false);
  ExpectBox(plain.extent, 0, 0, 3, 3);
  d.extended = 1;
  JwFigure extended = At(0, 0);
  extended.entities.dimensions.push_back(d);
  ComputeFigureExtent(extended, false);
  ExpectBox(extended.extent, -4, -5, 3, 3);
}

TEntJwwSolid ArcSolid(int style, double kind, double start, double sweep) {
  TEntJwwSolid s;
  s.header.pen_style = static_cast<std::uint8_t>(style);
  // The order is centre x and y, radius, flatness, a zero, start angle, sweep and kind.
  const double v[8] = {10, 10, 2, 1, 0, start, sweep, kind};
  for (int i = 0; i < 8; ++i) s.values[i] = v[i];
  return s;
}

TEST(ComputeExtent, Solids) {
  struct Case {
    const char* name;
    TEntJwwSolid solid;
    double ref_x, ref_y;
    ExtentBox box;
  };
  TEntJwwSolid corners;
  corners.header.pen_style = 1;
  const double v[8] = {1, 2, 3, -4, 5, 6, -7, 8};
  for (int i = 0; i < 8; ++i) corners.values[i] = v[i];
  // Arc solids: the arc about (10, 10), radius 2, from -pi/4 over pi/2; the
  // reference point (11, 10) lies inside. Its samples alone give the box
  // (11, 10 - r2, 12, 10 + r2); the tangents at its ends meet at (10 + 2 r2, 10).
  const double r2 = std::sqrt(2.0);
  const ExtentBox arc_only{11, 10 - r2, 12, 10 + r2};
  const Case cases[] = {
      {"four corners", corners, 0, 0, {-7, -4, 5, 8}},
      {"101 kind 0 adds the centre",
       ArcSolid(101, 0, -kPi / 4, kPi / 2),
       11,
       10,
       {10, 10 - r2, 12, 10 + r2}},
      {"101 kind -1 adds the tangents' meeting point",
       ArcSolid(101, -1, -kPi / 4, kPi / 2),
       11,
       10,
       {11, 10 - r2, 10 + 2 * r2, 10 + r2}},
      {"105 kind -1 takes the arc only", ArcSolid(105, -1, -kPi / 4, kPi / 2), 11, 10, arc_only},
      {"101 kind 100 runs round the whole ellipse",
       ArcSolid(101, 100, -kPi / 4, kPi / 2),
       11,
       10,
       {8, 8, 12, 12}},
      {"111 kind 100 runs round the whole ellipse",
       ArcSolid(111, 100, -kPi / 4, kPi / 2),
       11,
       10,
       {8, 8, 12, 12}},
      {"105 kind 100 takes the arc only", ArcSolid(105, 100, -kPi / 4, kPi / 2), 11, 10, arc_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JwFigure f = At(c.ref_x, c.ref_y);
    f.entities.solids.push_back(c.solid);
    ComputeFigureExtent(f, false);
    ExpectBox(f.extent, c.box.min_x, c.box.min_y, c.box.max_x, c.box.max_y, 1e-12);
  }
}

// The contents of a block count only with block contents, through the
// instance's transform; a definition line from (0, 0) to (1, 0) under a
// reference at (10, 10) turned by 90 degrees reaches (10, 11).
TEST(ComputeExtent, BlockContentsThroughTheInstanceTransform) {
  JwFigure f = At(0, 0);
  TEntJwwBlockRef r;
  r.x = 10;
  r.y = 10;
  r.scale_x = r.scale_y = 1;
  r.angle = kPi / 2;
  r.block_number = 1;
  f.entities.block_refs.push_back(r);
  TEntJwwBlockDef2 d;
  d.block_number = 1;
  d.entities.lines.push_back({{}, 0, 0, 1, 0});
  d.entities.texts.push_back(Text(0, 0, 0.5, 0, "^@BMa,100,100"));
  f.block_definitions.push_back(d);
  // Runs once the reference and the definition are both in the figure, and before the extent that
  // needs the contents.
  BuildBlockTree(f);
  ComputeFigureExtent(f, false);
  // Without block contents the instance adds nothing, not even its insertion point (10, 10).
  ExpectBox(f.extent, 0, 0, 0, 0);
  ComputeFigureExtent(f, true);
  // The image corner of a text inside a definition is not taken.
  ExpectBox(f.extent, 0, 0, 10, 11, 1e-12);
}

}  // namespace
