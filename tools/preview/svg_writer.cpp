/*
 * Turns a Scene into SVG text held in a string. RenderSvg measures the bounds of all shapes, fixes
 * one scale and offset in a View, and then has the Append functions write each shape through that
 * View in painting order. Positions and text sizes follow the drawing's scale, while stroke
 * widths, dots and pick marks keep fixed pixel sizes. Shape coordinates are formatted by
 * AppendNumber, and label and caption texts pass through AppendEscaped.
 */
#include "tools/preview/svg_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <span>
#include <string_view>

#include "common/mathfn.h"

namespace {

constexpr std::string_view kFontFamily =
    "IPAGothic, IPAPGothic, 'IPAexGothic', 'Noto Sans CJK JP', sans-serif";
constexpr int kCaptionLinePx = 18;
constexpr int kCaptionCharPx = 7;  // a generous width of one caption character
constexpr Rgb kPickColour{220, 0, 0};
constexpr Rgb kReferenceColour{0, 90, 220};

// Starts inside out, with the minimum at plus infinity and the maximum at minus infinity, so the
// first point added sets all four limits.
struct Bounds {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    // One infinite coordinate would make the extent infinite and the scale zero, so such points do
    // not count.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  // True only until a finite point arrives; a single point gives equal limits, which is not empty.
  bool Empty() const { return min_x > max_x; }
};

// (ux, uy) runs along the text and (-uy, ux) across it. A label at the origin with length 10,
// height 3 and angle 90 gets (0,0), (0,10), (-3,0) and (-3,10). The order is lower-left,
// lower-right, upper-left, upper-right, which suits measuring but is not an outline to draw.
void LabelCorners(const Label& l, PlanePoint (&corners)[4]) {
  const double a = l.angle_deg * 3.14159265358979323846 / 180.0;
  const double ux = Cos(a), uy = Sin(a);
  corners[0] = {l.x, l.y};
  corners[1] = {l.x + l.length * ux, l.y + l.length * uy};
  corners[2] = {l.x - l.height * uy, l.y + l.height * ux};
  corners[3] = {corners[1].x - l.height * uy, corners[1].y + l.height * ux};
}

Bounds SceneBounds(const Scene& scene) {
  Bounds b;
  for (const Stroke& s : scene.strokes)
    for (const PlanePoint& p : s.points) b.Add(p.x, p.y);
  for (const Fill& f : scene.fills)
    for (const auto& ring : f.rings)
      for (const PlanePoint& p : ring) b.Add(p.x, p.y);
  for (const Label& l : scene.labels) {
    PlanePoint corners[4];
    LabelCorners(l, corners);
    for (const PlanePoint& p : corners) b.Add(p.x, p.y);
  }
  for (const Dot& d : scene.dots) b.Add(d.at.x, d.at.y);
  for (const PickMark& m : scene.picks) b.Add(m.at.x, m.at.y);
  // A scene without a finite point gets a 100 by 100 mm area, so the scale and picture size stay
  // finite.
  if (b.Empty()) {
    b.Add(0.0, 0.0);
    b.Add(100.0, 100.0);
  }
  return b;
}

void AppendNumber(std::string& out, double value) {
  // printf would write "nan" or "inf" here, which SVG does not accept as a number.
  if (!std::isfinite(value)) value = 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  std::string_view text = buf;
  // Tiny negative values such as -0.001 round to "-0.00"; they are written without the sign.
  if (text == "-0.00") text = "0.00";
  out += text;
}

std::string ColourText(Rgb c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// Text content for XML: markup characters escaped, control characters
// (never valid in XML 1.0) dropped.
void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        // The cast keeps the Japanese text: UTF-8 bytes from 0x80 up are negative where char is
        // signed and would otherwise fail the test and be dropped. Line breaks are dropped with
        // the other control characters.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
}

// Dash patterns of Jw_cad's line types 2..9, for a 1 px line.
std::span<const double> DashPattern(int line_type) {
  // The arrays are static because the returned span only points at them and must stay valid after
  // the return.
  static constexpr double k2[] = {2, 2};
  static constexpr double k3[] = {5, 3};
  static constexpr double k4[] = {10, 4};
  static constexpr double k5[] = {14, 3, 2, 3};
  static constexpr double k6[] = {24, 4, 3, 4};
  static constexpr double k7[] = {14, 3, 2, 3, 2, 3};
  static constexpr double k8[] = {24, 4, 3, 4, 3, 4};
  static constexpr double k9[] = {6, 3};
  switch (line_type) {
    case 2:
      return k2;
    case 3:
      return k3;
    case 4:
      return k4;
    case 5:
      return k5;
    case 6:
      return k6;
    case 7:
      return k7;
    case 8:
      return k8;
    case 9:
      return k9;
    default:
      // An empty span stands for a solid line, which covers type 1 and unknown numbers.
      return {};
  }
}

// Maps drawing millimetres to picture pixels; left and top are the pixel position of the bounds'
// upper-left corner.
struct View {
  Bounds b;
  double scale = 1.0;  // pixels per millimetre
  double left = 0.0, top = 0.0;

  double X(double x) const { return left + (x - b.min_x) * scale; }
  // The drawing's y axis points up and SVG's points down, so y is measured from the top edge. With
  // max_y 100, scale 2 and top 20, y 100 lands at 20 and y 0 at 220.
  double Y(double y) const { return top + (b.max_y - y) * scale; }
};

// Points that are not finite are left out, which joins their neighbours directly. The flag follows
// what was written rather than the index, so a skipped first point leaves no stray blank.
void AppendPointList(std::string& out, const View& v, const std::vector<PlanePoint>& points) {
  bool first = true;
  for (const PlanePoint& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!first) out += ' ';
    first = false;
    AppendNumber(out, v.X(p.x));
    out += ',';
    AppendNumber(out, v.Y(p.y));
  }
}

void AppendStroke(std::string& out, const View& v, const Stroke& s) {
  if (s.points.size() < 2) return;
  out += s.closed ? "<polygon points=\"" : "<polyline points=\"";
  AppendPointList(out, v, s.points);
  out += "\" fill=\"none\" stroke=\"" + ColourText(s.colour) + "\" stroke-width=\"";
  AppendNumber(out, s.width_px);
  out += '"';
  const std::span<const double> dash = DashPattern(s.line_type);
  if (!dash.empty()) {
    // Wider lines stretch the pattern.
    out += " stroke-dasharray=\"";
    // Line type 3 at a width of 2 pixels becomes "10.00 6.00".
    for (std::size_t i = 0; i < dash.size(); ++i) {
      if (i > 0) out += ' ';
      AppendNumber(out, dash[i] * s.width_px);
    }
    out += '"';
  }
  if (s.guide) out += " class=\"guide\"";
  out += "/>\n";
}

void AppendFill(std::string& out, const View& v, const Fill& f) {
  out += "<path d=\"";
  for (const auto& ring : f.rings) {
    // An empty ring would leave an "M" without coordinates, which is invalid path data.
    if (ring.size() < 2) continue;
    out += 'M';
    // Further coordinate pairs after one "M" are read as straight lines, so the point list needs
    // no other commands.
    AppendPointList(out, v, ring);
    out += 'Z';
  }
  // The half-pixel outline in the fill's own colour keeps a solid visible even when its area
  // shrinks to nothing.
  const std::string colour = ColourText(f.colour);
  out += "\" fill=\"" + colour + "\" fill-rule=\"evenodd\" stroke=\"" + colour +
         "\" stroke-width=\"0.5\"/>\n";
}

void AppendLabel(std::string& out, const View& v, const Label& l) {
  // The negated test also turns away a NaN height.
  if (l.utf8.empty() || !(l.height > 0.0)) return;
  out += "<text transform=\"translate(";
  AppendNumber(out, v.X(l.x));
  out += ' ';
  AppendNumber(out, v.Y(l.y));
  out += ") rotate(";
  // SVG turns clockwise for positive angles, hence the minus sign. As the translation comes first,
  // the text turns about its lower-left corner.
  AppendNumber(out, -l.angle_deg);
  out += ")\" font-size=\"";
  // The box height serves as the font size: 3 mm at 4 pixels per millimetre gives 12.
  AppendNumber(out, l.height * v.scale);
  out += '"';
  if (l.length > 0.0) {
    // Jw_cad fixes the box length; the font's own advance does not matter.
    out += " textLength=\"";
    AppendNumber(out, l.length * v.scale);
    out += "\" lengthAdjust=\"spacingAndGlyphs\"";
  }
  out += " fill=\"" + ColourText(l.colour) + "\">";
  AppendEscaped(out, l.utf8);
  out += "</text>\n";
}

void AppendDot(std::string& out, const View& v, const Dot& d) {
  const std::string colour = ColourText(d.colour);
  out += "<circle cx=\"";
  AppendNumber(out, v.X(d.at.x));
  out += "\" cy=\"";
  AppendNumber(out, v.Y(d.at.y));
  // Plain points are filled discs and coded ones open rings; the ring looks the same for every
  // code.
  if (d.code == 0) {
    out += "\" r=\"2\" fill=\"" + colour + "\"/>\n";
  } else {
    out += "\" r=\"3.5\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1\"/>\n";
  }
}

// Takes pixel coordinates already mapped by the View, unlike the functions above that map for
// themselves.
void AppendCross(std::string& out, double x, double y) {
  out += "<path d=\"M";
  AppendNumber(out, x - 8);
  out += ',';
  AppendNumber(out, y);
  out += 'H';
  AppendNumber(out, x + 8);
  out += 'M';
  AppendNumber(out, x);
  out += ',';
  AppendNumber(out, y - 8);
  out += 'V';
  AppendNumber(out, y + 8);
  out += "\" stroke=\"" + ColourText(kReferenceColour) + "\" stroke-width=\"1\" fill=\"none\"/>\n";
}

// Points picked one after the other are joined by a thin dashed line: the
// path a drawing run follows. It goes below the drawing, so that lines drawn
// along it stay visible.
void AppendPickPath(std::string& out, const View& v, const std::vector<PickMark>& picks) {
  const std::string colour = ColourText(kPickColour);
  // Comparing i + 1 with the size avoids the unsigned wrap that size() - 1 would give for an empty
  // list.
  for (std::size_t i = 0; i + 1 < picks.size(); ++i) {
    const PickMark& a = picks[i];
    const PickMark& b = picks[i + 1];
    if (a.number <= 0 || b.number != a.number + 1) continue;
    out += "<line x1=\"";
    AppendNumber(out, v.X(a.at.x));
    out += "\" y1=\"";
    AppendNumber(out, v.Y(a.at.y));
    out += "\" x2=\"";
    AppendNumber(out, v.X(b.at.x));
    out += "\" y2=\"";
    AppendNumber(out, v.Y(b.at.y));
    out += "\" stroke=\"" + colour + "\" stroke-width=\"0.7\" stroke-dasharray=\"4 3\"/>\n";
  }
}

// Picked points: a ring and the number; points picked at the same place
// share one ring ("3,11").
void AppendPicks(std::string& out, const View& v, const std::vector<PickMark>& picks) {
  const std::string colour = ColourText(kPickColour);
  // Marks the picks already named beside an earlier ring, so they do not get a ring of their own.
  std::vector<bool> done(picks.size(), false);
  for (std::size_t i = 0; i < picks.size(); ++i) {
    if (done[i]) continue;
    const PickMark& m = picks[i];
    const double x = v.X(m.at.x), y = v.Y(m.at.y);
    if (m.number == 0) {  // a figure's reference point: a cross
      AppendCross(out, x, y);
      continue;
    }
    std::string numbers = std::to_string(m.number);
    for (std::size_t k = i + 1; k < picks.size(); ++k) {
      // Places must match exactly, with no tolerance, and the numbers appear in list order. A
      // reference point is never merged into a ring.
      if (picks[k].number > 0 && !done[k] && picks[k].at.x == m.at.x && picks[k].at.y == m.at.y) {
        numbers += "," + std::to_string(picks[k].number);
        done[k] = true;
      }
    }
    out += "<circle cx=\"";
    AppendNumber(out, x);
    out += "\" cy=\"";
    AppendNumber(out, y);
    out += "\" r=\"5\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\"/>\n";
    out += "<text x=\"";
    // Seven pixels right and up clears the ring's radius of 5.
    AppendNumber(out, x + 7);
    out += "\" y=\"";
    AppendNumber(out, y - 7);
    out += "\" font-size=\"13\" fill=\"" + colour + "\">" + numbers + "</text>\n";
  }
}

}  // namespace

std::string RenderSvg(const Scene& scene, const SvgOptions& options) {
  View v;
  v.b = SceneBounds(scene);
  // The lower limit avoids a division by zero when all points share one x or one y, as with a
  // single vertical line.
  const double w = std::max(v.b.max_x - v.b.min_x, 1e-9);
  const double h = std::max(v.b.max_y - v.b.min_y, 1e-9);
  const int margin = std::max(0, options.margin_px);
  // A margin that eats up the whole picture still leaves one pixel, so the scale stays positive.
  const double room_w = std::max(1, options.max_width_px - 2 * margin);
  const double room_h = std::max(1, options.max_height_px - 2 * margin);
  // The smaller ratio fits both directions: 200 by 100 mm in a room of 1000 by 700 pixels gets
  // min(5, 7) = 5 and fills 1000 by 500.
  v.scale = std::min(room_w / w, room_h / h);
  // Caption lines add to the height on top of the drawing's share, so the picture can become
  // taller than max_height_px.
  const int captionPx = static_cast<int>(options.caption.size()) * kCaptionLinePx;
  v.left = margin;
  v.top = margin + captionPx;
  std::size_t captionChars = 0;
  for (const std::string& line : options.caption)
    captionChars = std::max(captionChars, line.size());
  // Lengths are counted in bytes, so a caption with multi-byte characters gets more room than its
  // character count suggests. A long caption can widen the picture beyond max_width_px.
  const int captionWidth = static_cast<int>(captionChars) * kCaptionCharPx + margin;
  const int width = std::max(static_cast<int>(std::ceil(w * v.scale)) + 2 * margin, captionWidth);
  const int height = static_cast<int>(std::ceil(h * v.scale)) + 2 * margin + captionPx;

  std::string out;
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) + "\" font-family=\"" + std::string(kFontFamily) + "\">\n";
  // SVG has no background of its own, so the white sheet is painted before anything else.
  out += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  for (std::size_t i = 0; i < options.caption.size(); ++i) {
    // y is the text's baseline: with a margin of 20 the first line sits at 10 + 18 - 4 = 24 and
    // the second at 42.
    out += "<text x=\"" + std::to_string(margin / 2) + "\" y=\"" +
           std::to_string(margin / 2 + static_cast<int>(i + 1) * kCaptionLinePx - 4) +
           "\" font-size=\"13\" fill=\"#404040\">";
    AppendEscaped(out, options.caption[i]);
    out += "</text>\n";
  }
  // The pick path at the bottom; solids below lines, lines below points and
  // texts, the marks on top.
  AppendPickPath(out, v, scene.picks);
  for (const Fill& f : scene.fills) AppendFill(out, v, f);
  for (const Stroke& s : scene.strokes) AppendStroke(out, v, s);
  for (const Dot& d : scene.dots) AppendDot(out, v, d);
  for (const Label& l : scene.labels) AppendLabel(out, v, l);
  AppendPicks(out, v, scene.picks);
  out += "</svg>\n";
  return out;
}
