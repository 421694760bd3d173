// What the preview draws: a flat list of plain shapes in drawing
// millimetres (x to the right, y up), built from an exchange file or a figure
// list file and turned into SVG by svg_writer.h.
//
// Curves are kept as polylines sampled finely enough for a picture; texts keep
// their box (lower-left corner, direction, length, height) so the SVG shows
// them where Jw_cad would put them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct PlanePoint {
  double x = 0.0, y = 0.0;
};

// A line, polyline, circle, arc or ellipse outline.
struct Stroke {
  std::vector<PlanePoint> points;
  bool closed = false;
  Rgb colour;
  int line_type = 1;      // Jw_cad line type 1..9; other values draw solid
  double width_px = 1.0;  // on screen, whatever the drawing scale
  bool guide = false;     // an aid of the preview itself (extent box), not drawing data
};

// A solid. Rings are filled with the even-odd rule, so a ring solid is its
// outer and its inner outline.
struct Fill {
  std::vector<std::vector<PlanePoint>> rings;
  Rgb colour;
};

struct Label {
  std::string utf8;  // the text, converted from Shift-JIS
  double x = 0.0;    // lower-left corner of the text box
  double y = 0.0;
  double angle_deg = 0.0;  // direction of the text, counter-clockwise
  double length = 0.0;     // along the direction, mm
  double height = 0.0;     // across it, mm
  Rgb colour;
};

struct Dot {
  PlanePoint at;
  Rgb colour;
  int code = 0;  // point marker code of a coded point, 0 for a plain point
};

// A point the user picked in Jw_cad ("hp" lines), or a figure's reference
// point (number 0).
struct PickMark {
  PlanePoint at;
  int number = 0;
};

struct Scene {
  std::vector<Stroke> strokes;
  std::vector<Fill> fills;
  std::vector<Label> labels;
  std::vector<Dot> dots;
  std::vector<PickMark> picks;
  int skipped_blocks = 0;  // block references, which the preview does not draw
};

// Screen colour of a Jw_cad pen colour number (1..9, on a white sheet);
// other numbers draw black.
Rgb PenColour(int colour);
// An extended colour value: red + green * 256 + blue * 65536.
Rgb ExtendedColour(std::int64_t value);
// Width on screen of a Jw_cad line width (0: the thinnest line).
double LineWidthPx(int width);

// Appends the points of the arc of the ellipse (centre, radius along its own
// x axis, flatness, tilt of that axis) from start over sweep, radians, with at
// least one point every 2.5 degrees of parameter.
void AppendEllipseArc(std::vector<PlanePoint>& out, double cx, double cy, double r, double flatness,
                      double tilt, double start, double sweep);

// Appends a closed polygon for an elliptic solid ("sc": type 100 whole
// ellipse, 0 sector, 5 segment, -1 the region outside the arc up to the
// corner of its end tangents; "se": the arc itself, drawn as a thick
// stroke). Angles in radians.
void AddEllipticSolid(Scene& scene, bool circumference, int type, double cx, double cy, double r,
                      double flatness, double tilt, double start, double sweep, Rgb colour);
// Appends a ring solid: "so" keeps the flatness for the inner outline,
// "sg" keeps the ring's width all round.
void AddRingSolid(Scene& scene, bool sameWidth, double cx, double cy, double r, double flatness,
                  double tilt, double start, double sweep, double r2, Rgb colour);
