/*
 * Generates the inputs of the benchmarks: lists of numbers, exchange files, settings, figure lists
 * and JWS archives. The random parts come from one seeded Source per call, handed by reference to
 * the helpers, so the same seed repeats the same bytes as long as the order of the draws stays the
 * same. Text formats are built by appending fields and lines to a string; archives go through
 * ArchiveBuilder, where a count is written before the entities it announces. The functions for
 * draw runs use no random values and fit the path's length to the settings they write beside it.
 */
#include "tools/benchmarks/bench_inputs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <string_view>

#include "common/numtext.h"
#include "converter/tests/archive_builder.h"

namespace {

// Wraps one engine whose state advances with each draw. Adding, removing or reordering a draw
// therefore changes what follows it in the generated file. Callers keep draws in separate
// statements, comma expressions or braced lists, which run left to right, and not in the arguments
// of one call, whose order the language leaves open.
class Source {
 public:
  explicit Source(std::uint32_t seed) : engine_(seed) {}
  // The distribution is built anew for each call, so nothing but the engine carries over between
  // draws.
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(engine_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<>(lo, hi)(engine_); }
  // A coordinate of a drawing: mostly a few decimals, often every digit.
  double Coordinate(double range) {
    const double v = Uniform(-range, range);
    // Cases 2 and 3 both reach the default, so about half the values keep every digit, a quarter
    // are whole and a quarter have at most two decimals.
    switch (Int(0, 3)) {
      case 0:
        return std::round(v);
      case 1:
        return std::round(v * 100) / 100;
      default:
        return v;
    }
  }

 private:
  std::mt19937 engine_;
};

// Puts the blank before the number, so fields can follow a keyword such as "ci" directly. A line
// that begins with a number has to drop that first blank, which callers do with substr(1).
void Field(std::string& out, double v) {
  out += ' ';
  AppendRealToGeneralText(out, v);
}

void Line(std::string& out, std::string_view text) {
  out += text;
  out += "\r\n";
}

// k318.dat: position 0 0, no JWS file, no check boxes, pattern 1 current
// with the nine values given (figure kind, width, height, layout, spacing,
// reference, upper, middle and lower line); the other eleven are defaults.
std::string SettingsWithPattern(const std::array<std::string, 9>& first) {
  // The result has 8 head lines and 12 patterns of 9 lines, 116 in all. Values are known by their
  // position alone, and MakeFenceFiles counts lines to find pattern 2, so a line added here shifts
  // that count.
  std::string out;
  for (std::string_view l : {"0", "0", "", "0", "0", "0", "0", "1"}) Line(out, l);
  for (const std::string& l : first) Line(out, l);
  for (int p = 1; p < 12; ++p) {
    for (std::string_view l : {"0", "10", "10", "0", "0", "1", "0", "0", "0"}) Line(out, l);
  }
  return out;
}

}  // namespace

std::vector<double> VariedDoubles(std::size_t count, std::uint32_t seed) {
  Source s(seed);
  std::vector<double> values;
  values.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Drawing the exponent spreads the values evenly over the powers of ten from 0.001 to 100,000;
    // a plain uniform draw would leave hardly any small ones.
    const double magnitude = std::pow(10.0, s.Uniform(-3.0, 5.0));
    double v = magnitude * (s.Int(0, 1) ? 1 : -1);
    switch (s.Int(0, 3)) {
      case 0:
        // Magnitudes below one half become zero and keep their sign, so -0.3 gives -0.0 and the
        // list can hold negative zeros.
        v = std::round(v);  // whole millimetres
        break;
      case 1:
        v = std::round(v * 1000) / 1000;  // a few decimals
        break;
      default:
        break;  // every digit, as arithmetic leaves it
    }
    values.push_back(v);
  }
  return values;
}

// Writes a fixed head and then random records until at least the wanted number of entities is
// stored. Of the 20 equally likely kinds, 8 are plain lines, 9 are one other kind each and 3 are
// attribute changes. A polyline adds three at once, so the file can end up to two entities above
// the number asked for; with zero entities only the head is written.
std::string MakeExchangeFile(std::size_t entities, std::uint32_t seed) {
  Source s(seed);
  std::string out;
  // The reservation only saves reallocations; the string still grows if the records turn out
  // longer.
  out.reserve(entities * 48);
  Line(out, "file=C:\\jww\\bench.jww");
  Line(out, "hk 0");
  Line(out, "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1");
  Line(out, "hzs 841 594");
  Line(out, "hcw 2 2.5 3 3.5 4 5 6 7 8 10");
  Line(out, "hch 2 2.5 3 3.5 4 5 6 7 8 10");
  Line(out, "hcd 0 0 0 0 0 0 0 0 0 0");
  Line(out, "hcc 1 1 1 1 2 2 2 3 3 3");
  for (std::string_view l : {"lg0", "ly0", "lc1", "lt1", "lw1", "hp1 0 0", "hp2 1000 0"})
    Line(out, l);
  const double r = 5000.0;
  std::size_t stored = 0;
  std::string line;
  while (stored < entities) {
    line.clear();
    const int kind = s.Int(0, 19);
    if (kind < 8) {  // plain line
      for (int k = 0; k < 4; ++k) Field(line, s.Coordinate(r));
      Line(out, std::string_view(line).substr(1));
      ++stored;
    } else if (kind == 8) {  // polyline of three lines
      Line(out, "pl");
      double x = s.Coordinate(r), y = s.Coordinate(r);
      for (int k = 0; k < 3; ++k) {
        line.clear();
        const double nx = s.Coordinate(r), ny = s.Coordinate(r);
        Field(line, x), Field(line, y), Field(line, nx), Field(line, ny);
        Line(out, std::string_view(line).substr(1));
        // The end of one line becomes the start of the next, so the three lines between "pl" and
        // "#" join up.
        x = nx, y = ny;
      }
      Line(out, "#");
      stored += 3;
    } else if (kind == 9) {  // circle
      line = "ci";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r)), Field(line, s.Uniform(0.1, 500));
      Line(out, line);
      ++stored;
    } else if (kind == 10) {  // arc
      line = "ci";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r)), Field(line, s.Uniform(0.1, 500));
      // The angles of a "ci" record are in degrees here, whereas the "sc" and "so" records below
      // give a full turn as 2 pi. The constant 1 is the flatness of a circular arc.
      Field(line, s.Uniform(0, 360)), Field(line, s.Uniform(0, 360)), Field(line, 1);
      Field(line, s.Int(0, 1) ? 0.0 : s.Uniform(0, 90));
      Line(out, line);
      ++stored;
    } else if (kind == 11) {  // text
      line = "ch";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r));
      // The two fields after the position are a direction vector of length 10: an angle of 0 gives
      // 10 and 0.
      const double a = s.Uniform(0, 2 * std::numbers::pi);
      Field(line, 10 * std::cos(a)), Field(line, 10 * std::sin(a));
      // The text starts at this quote and runs to the end of the line, with no closing quote.
      line += " \"";
      line += "\x95\x94\x95\x69 A-";  // 部品 A-
      // The running number makes the texts differ from each other, as stored grows after each one.
      AppendInt(line, static_cast<std::int64_t>(stored));
      Line(out, line);
      ++stored;
    } else if (kind == 12) {  // point
      line = "pt";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r));
      Line(out, line);
      ++stored;
    } else if (kind == 13) {  // coded point
      line = "pt";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r)), Field(line, 1);
      Field(line, s.Uniform(0, 360));
      line += ' ';
      AppendInt(line, s.Int(1, 11));
      Line(out, line);
      ++stored;
    } else if (kind == 14) {  // dimension: its line and its text
      Line(out, "msg");
      const double x = s.Coordinate(r), y = s.Coordinate(r), len = s.Uniform(1, 1000);
      Field(line, x), Field(line, y), Field(line, x + len), Field(line, y);
      Line(out, std::string_view(line).substr(1));
      line = "cs";
      Field(line, x + len / 2), Field(line, y + 1), Field(line, 10), Field(line, 0);
      line += " \"";
      AppendRealToGeneralText(line, len);
      Line(out, line);
      // The line and the text after "msg" form one dimension, so the two output lines count once.
      ++stored;
    } else if (kind == 15) {  // block reference
      line = "BL";
      Field(line, s.Coordinate(r)), Field(line, s.Coordinate(r));
      line += " BLOCK";
      AppendInt(line, s.Int(1, 50));
      Line(out, line);
      ++stored;
    } else if (kind == 16) {  // solids
      const int which = s.Int(0, 2);
      const double x = s.Coordinate(r), y = s.Coordinate(r);
      if (which == 0) {
        line = "sl";
        // Four corners in order round a rectangle of 10 by 5 whose first corner is the drawn
        // point.
        for (double v : {x, y, x + 10, y, x + 10, y + 5, x, y + 5}) Field(line, v);
      } else {
        line = which == 1 ? "sc" : "so";
        Field(line, x), Field(line, y), Field(line, 20), Field(line, 1), Field(line, 0);
        Field(line, 0), Field(line, 2 * std::numbers::pi);
        if (which == 1) {
          line += " 0";
        } else {
          Field(line, 10);
        }
      }
      Line(out, line);
      ++stored;
    } else {  // attribute changes and marks
      static constexpr std::string_view kChanges[] = {"lc2", "lc1", "lt2", "lt1", "ly3", "ly0",
                                                      "lw2", "pn3", "cn2", "z1",  "cc4", "lg1"};
      // These lines store nothing, so stored stays as it is and the loop simply goes on. The bound
      // 11 is the last index of kChanges and has to follow the table's length.
      Line(out, kChanges[s.Int(0, 11)]);
    }
  }
  return out;
}

namespace {

// Attributes of a figure list record: layers and colours change every few
// records, as in a real figure drawn in a handful of layers.
void Attributes(std::string& out, int i, int pen_style, int flags) {
  const int group = 0;
  const int layer_group = 0;
  // Integer division holds the layer for 25 records and the colour for 10. Record 137 gives layer
  // 5 % 4 = 1 and colour 1 + 13 % 5 = 4.
  const int layer = (i / 25) % 4;
  const int colour = 1 + (i / 10) % 5;
  const int width = 0;
  for (int v : {group, layer_group, layer, colour, pen_style, width, flags}) {
    out += ',';
    AppendInt(out, v);
  }
}

// The comma goes in front of the value, so a field can follow a record's letter or another field.
// The bounds line of MakeFigureList, which has no letter, removes its first comma afterwards.
void Real(std::string& out, int p, double v) {
  out += ',';
  AppendRealToShortText(out, p, v);
}

// The text passes through DoubleQuotes before the enclosing pair is added, so that pair is not
// affected by it.
void Quoted(std::string& out, std::string_view text) {
  out += ",\"";
  out += DoubleQuotes(text);
  out += '"';
}

// Appends figure records to a string owned by the caller and draws from the caller's Source. It
// holds references only, so both must outlive it, and the caller may append to the same string
// between records.
struct FigureWriter {
  Source& s;
  std::string& out;
  double X() { return s.Uniform(-kFigureWidth / 2, kFigureWidth / 2); }
  double Y() { return s.Uniform(-kFigureHeight / 2, kFigureHeight / 2); }
  int Flags() {
    static constexpr int kFlags[] = {0, 0, 0, 0, 0x0020, 0x0800, 0x2000, 0x1000};
    // Half of the table's eight entries are zero, so about half of these records carry no flag.
    return kFlags[s.Int(0, 7)];
  }
  void LineRecord(int i) {
    out += 'L';
    Attributes(out, i, 1 + i % 4, Flags());
    for (int k = 0; k < 2; ++k) Real(out, 10, X()), Real(out, 10, Y());
    out += "\r\n";
  }
  void PointRecord(int i, bool special) {
    out += 'T';
    Attributes(out, i, special ? 100 : 1, 0);
    Real(out, 10, X()), Real(out, 10, Y());
    // Both forms yield the same number of fields: a plain point writes 0 for its code here, while
    // a special one stops after the comma and gets a code from 1 to 11 from the next step.
    out += special ? ",0," : ",0,0";
    if (special) AppendInt(out, s.Int(1, 11));
    Real(out, 12, special ? s.Uniform(0, 6) : 0.0);
    Real(out, 10, special ? 1.0 : 0.0);
    out += "\r\n";
  }
  void TextRecord(int i, std::string_view text) {
    out += 'M';
    Attributes(out, i, 1 + s.Int(0, 8), Flags());
    const double x = X(), y = Y(), a = s.Uniform(0, 1);
    // The end point lies 8 units from the start, in a direction between 0 and 1 radian.
    Real(out, 10, x), Real(out, 10, y), Real(out, 10, x + 8 * std::cos(a));
    Real(out, 10, y + 8 * std::sin(a));
    out += ',';
    AppendInt(out, s.Int(0, 1) ? 2 : 10003);
    Real(out, 10, 2.5), Real(out, 10, 2.5), Real(out, 10, 0.5);
    Quoted(out, "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e");  // ＭＳ ゴシック
    Quoted(out, text);
    out += "\r\n";
  }
  // Writes a head line and then its parts as complete records of their own: a line and a text, and
  // for the extended form two more lines and two points. A "D" thus takes three lines of the file
  // and an "X" seven, yet the count after "N" takes either as one record.
  void Dimension(int i, bool extended) {
    out += extended ? 'X' : 'D';
    Attributes(out, i, 1, 0);
    out += ",\r\n";
    LineRecord(i);
    TextRecord(i, "12.5");
    if (!extended) return;
    LineRecord(i), LineRecord(i);
    PointRecord(i, false), PointRecord(i, false);
  }
  // Shape 0 is a full circle, 1 a circular arc and 2 a flattened arc with a tilt. Only shape 0
  // sweeps 2 pi and ends its record with 1.
  void Arc(int i, int shape) {
    out += 'E';
    Attributes(out, i, 1, Flags());
    Real(out, 10, X()), Real(out, 10, Y()), Real(out, 10, s.Uniform(0.5, 4));
    const double flatness = shape == 2 ? 0.5 : 1.0;
    const double sweep = shape == 0 ? 2 * std::numbers::pi : s.Uniform(0.2, 5);
    Real(out, 12, flatness), Real(out, 12, s.Uniform(0, 6)), Real(out, 12, sweep);
    Real(out, 12, shape == 2 ? s.Uniform(0, 1) : 0.0);
    out += shape == 0 ? ",1\r\n" : ",0\r\n";
  }
  void Solid(int i, bool arc_solid) {
    out += 'S';
    if (!arc_solid) {
      Attributes(out, i, 1, Flags());
      const double x = X(), y = Y();
      for (double v : {x, y, x + 2, y, x + 2, y + 1, x, y + 1}) Real(out, 10, v);
      out += ",0\r\n";
      return;
    }
    static constexpr int kStyles[] = {101, 111, 105, 106};
    // The style is drawn once and kept, because the last value before the closing 0 depends on it:
    // 0.0 for 101 and 111, 1.5 for 105 and 106.
    const int style = kStyles[s.Int(0, 3)];
    Attributes(out, i, style, 0);
    Real(out, 10, X()), Real(out, 10, Y()), Real(out, 10, 3);
    Real(out, 10, 1), Real(out, 10, 0), Real(out, 10, 0), Real(out, 10, 2 * std::numbers::pi);
    Real(out, 10, style == 101 || style == 111 ? 0.0 : 1.5);
    out += ",0\r\n";
  }
  void BlockRecord(int i) {
    out += 'B';
    Attributes(out, i, 1, 0);
    Real(out, 10, X()), Real(out, 10, Y()), Real(out, 10, 1), Real(out, 10, 1);
    Real(out, 12, 0);
    out += ",1\r\n";
  }
};

}  // namespace

// Writes the bounds, a line of sixteen ones, the record count, the records and the closing "BD,0".
// Kinds follow a fixed cycle of 20, so 300 records hold 15 rounds of it whatever the seed; the
// seed changes only the values. Each pass of the loop has to write exactly one counted record, or
// the number after "N" no longer fits.
std::string MakeFigureList(int records, std::uint32_t seed) {
  Source s(seed);
  std::string out;
  for (double v : {-kFigureWidth / 2, -kFigureHeight / 2, kFigureWidth / 2, kFigureHeight / 2})
    Real(out, 10, v);
  // Removes the comma Real put before the first bound.
  out.erase(0, 1);
  out += "\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,";
  AppendInt(out, records);
  out += "\r\n";
  FigureWriter w{s, out};
  for (int i = 0; i < records; ++i) {
    switch (i % 20) {
      case 0:
      case 1:
      case 2:
      case 3:
      case 4:
      case 5:
      case 6:
      case 7:
        w.LineRecord(i);
        break;
      case 8:
      case 9:
      case 10:
        // Cases 8, 9 and 10 become shapes 0, 1 and 2.
        w.Arc(i, i % 20 - 8);
        break;
      case 11:
        w.PointRecord(i, false);
        break;
      case 12:
        w.PointRecord(i, true);
        break;
      case 13:
      case 14:
        // The cycle length is even, so case 13 always has an odd i and gets the text with quotes,
        // and case 14 an even i and the plain one.
        w.TextRecord(i, i % 2 ? "\x95\x94\x95\x69 \"A\"" : "W-100");  // 部品 "A"
        break;
      case 15:
        w.Dimension(i, false);
        break;
      case 16:
        w.Dimension(i, true);
        break;
      case 17:
        w.Solid(i, false);
        break;
      case 18:
        w.Solid(i, true);
        break;
      default:
        w.BlockRecord(i);
        break;
    }
  }
  out += "BD,0\r\n";
  return out;
}

// Builds a straight path at 30 degrees whose segments each have room for the given number of
// copies. With selected_path the same segments also follow as plain lines, after the points.
DrawRunFiles MakeDrawRunFiles(int copies, int segments, bool selected_path) {
  // Has to equal the spacing "2" in the settings below, since the segment length is worked out
  // from it.
  constexpr double kSpacing = 2.0;
  // n copies have n - 1 gaps, hence the subtracted spacing; the extra 0.5 leaves a little slack
  // without room for another copy. With a width of 30, 10 copies give 10 * 32 - 2 + 0.5 = 318.5.
  const double length = copies * (kFigureWidth + kSpacing) - kSpacing + 0.5;
  const double angle = std::numbers::pi / 6;
  DrawRunFiles files;
  for (std::string_view l :
       {"file=C:\\jww\\bench.jww", "hk 0", "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg1", "ly2",
        "lc3", "lt1", "lw1"})
    Line(files.exchange, l);
  // The bound is inclusive because a path of n segments has n + 1 points, numbered from hp1.
  for (int p = 0; p <= segments; ++p) {
    std::string line = "hp";
    AppendInt(line, p + 1);
    Field(line, p * length * std::cos(angle));
    Field(line, p * length * std::sin(angle));
    Line(files.exchange, line);
  }
  for (int p = 0; selected_path && p < segments; ++p) {
    std::string line;
    for (double v : {p * length * std::cos(angle), p * length * std::sin(angle),
                     (p + 1) * length * std::cos(angle), (p + 1) * length * std::sin(angle)}) {
      // Sets blanks between the numbers only, so the line starts with its first coordinate and
      // needs no trimming as it would with Field.
      if (!line.empty()) line += ' ';
      AppendRealToGeneralText(line, v);
    }
    Line(files.exchange, line);
  }
  // Pattern 1 stamps the selected figure with spacing 2, a gap line above
  // and a full-length line below.
  files.settings = SettingsWithPattern({"0", "30", "10", "0", "2", "1", "1", "0", "2"});
  return files;
}

namespace {

// The head of JWC_TEMP.TXT of a run without picked points, with the
// writing attributes Jw_cad puts before the selection.
std::string SelectionHead() {
  std::string out;
  // The layer, colour and line type come twice: the first set holds the writing attributes, and
  // the second, from "lg0" on, stands directly before the entities the caller appends.
  for (std::string_view l :
       {"file=C:\\jww\\bench.jww", "hk 0", "hs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg1", "ly2",
        "lc3", "lt1", "lw1", "lg0", "ly0", "lc2", "lt1"}) {
    Line(out, l);
  }
  return out;
}

// Angles from 0 to 360 make the ellipse whole, and the last 0 leaves it untilted.
std::string WholeEllipse(double x, double y, double radius, double flatness) {
  std::string line = "ci";
  for (double v : {x, y, radius, 0.0, 360.0, flatness, 0.0}) Field(line, v);
  return line;
}

}  // namespace

// Selects a single ellipse of radius 100,000 as the path. The number of copies goes into the fifth
// value of the pattern, where the other draw runs put a spacing.
DrawRunFiles MakeEllipseRowFiles(double flatness, int copies) {
  DrawRunFiles files;
  files.exchange = SelectionHead();
  Line(files.exchange, WholeEllipse(0, 0, 100000, flatness));
  // Copies by count, reference middle, a line in the gaps at every height.
  files.settings =
      SettingsWithPattern({"0", "30", "10", "2", std::to_string(copies), "1", "1", "1", "1"});
  return files;
}

DrawRunFiles MakeShortEllipsesFiles(int count, double flatness) {
  DrawRunFiles files;
  files.exchange = SelectionHead();
  for (int i = 0; i < count; ++i) {
    // Lays the ellipses out 100 to a row at steps of 10; number 250 lands at x 500, y 20. The
    // division i / 100 is meant to be whole and is done before the multiplication by 10.0.
    Line(files.exchange, WholeEllipse(i % 100 * 10.0, i / 100 * 10.0, 1, flatness));
  }
  // Given spacing 0 and the figure's width of 30: no copy fits round
  // an ellipse of length 4.
  files.settings = SettingsWithPattern({"0", "30", "10", "0", "0", "1", "1", "1", "1"});
  return files;
}

// Builds parallel level lines, three figure heights apart, each as long as its panels and posts
// need. With a width of 30, 5 panels give 5 * 32 - 2 + 30 + 0.5 = 188.5.
DrawRunFiles MakeFenceFiles(int fences, int panels) {
  constexpr double kSpacing = 2.0;
  // The panels, their gaps and a post's half width at each end.
  const double length = panels * (kFigureWidth + kSpacing) - kSpacing + kFigureWidth + 0.5;
  DrawRunFiles files;
  files.exchange = SelectionHead();
  for (int i = 0; i < fences; ++i) {
    std::string line;
    const double y = i * 3 * kFigureHeight;
    for (double v : {0.0, y, length, y}) {
      if (!line.empty()) line += ' ';
      AppendRealToGeneralText(line, v);
    }
    Line(files.exchange, line);
  }
  // Pattern 1 stamps the selected figure with spacing 2 and a gap line
  // above; its posts are pattern 2, the JWS figure.
  files.settings = SettingsWithPattern({"0", "30", "10", "0", "2", "1", "1", "0", "0"});
  const std::size_t pattern2 = 8 + 9;  // its figure kind's line
  std::size_t at = 0;
  // Steps past 17 line ends, the head's 8 and pattern 1's 9, which leaves at on the first
  // character of pattern 2.
  for (std::size_t n = 0; n < pattern2; ++n) at = files.settings.find('\n', at) + 1;
  // Replaces exactly one character, which works because the default figure kind is the single
  // digit "0".
  files.settings.replace(at, 1, "1");
  // These lines come after the 116 of SettingsWithPattern, one for each pattern, and the posts
  // line has to follow them.
  for (int p = 0; p < 12; ++p) Line(files.settings, "0");  // the orientations
  Line(files.settings, "1.posts=2");
  return files;
}

namespace {

// Derives the pen and the layer group from i and draws only the layer, so each call uses up one
// draw. Entity 7003 gets style 1 + 3 = 4, colour 1 + 1000 % 8 = 1 and layer group 7.
JwEntityHeader Header(Source& s, int i) {
  JwEntityHeader h;
  h.group = 0;
  h.pen_style = static_cast<std::uint8_t>(1 + i % 5);
  h.pen_color = static_cast<std::uint16_t>(1 + (i / 7) % 8);
  h.pen_width = 0;
  h.layer = static_cast<std::uint16_t>(s.Int(0, 15));
  h.layer_group = static_cast<std::uint16_t>((i / 1000) % 16);
  h.flags = 0;
  return h;
}

// One entity of a kind chosen by its number; block references refer to the
// first definition of a nesting chain.
void AddEntity(ArchiveBuilder& b, Source& s, int i, std::uint32_t block_count, double range) {
  const auto c = [&] { return s.Coordinate(range); };
  // In each round of 16, ten numbers fall to the default and give lines, five give one other kind
  // each, and 13 gives a block reference or, without definitions, another line.
  switch (i % 16) {
    case 8: {
      TEntJwwArc e;
      e.header = Header(s, i);
      e.center_x = c(), e.center_y = c(), e.radius = s.Uniform(0.1, 300);
      e.start_angle = s.Uniform(0, 6), e.arc_angle = s.Uniform(0.1, 6), e.flatness = 1;
      e.full_ellipse = i % 3 == 0;
      b.Add(e);
      break;
    }
    case 9: {
      TEntJwwPoint e;
      e.header = Header(s, i);
      e.x = c(), e.y = c();
      b.Add(e);
      break;
    }
    case 10: {
      TEntJwwMoji2 e;
      e.header = Header(s, i);
      e.start_x = c(), e.start_y = c(), e.end_x = e.start_x + 20, e.end_y = e.start_y;
      e.text_type = 2, e.char_width = 3.5, e.char_height = 3.5, e.char_spacing = 0.5;
      e.font_name = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック
      e.text = "\x95\x94\x95\x69 No." + std::to_string(i);                // 部品 No.
      b.Add(e);
      break;
    }
    case 11: {
      TEntJwwSunpo2 e;
      e.header = Header(s, i);
      e.line.header = e.header;
      e.line.start_x = c(), e.line.start_y = c();
      // The dimension line is level and 100 long, matching the fixed text "100".
      e.line.end_x = e.line.start_x + 100, e.line.end_y = e.line.start_y;
      e.text.header = e.header;
      e.text.start_x = e.line.start_x + 40, e.text.start_y = e.line.start_y + 1;
      e.text.end_x = e.text.start_x + 10, e.text.end_y = e.text.start_y;
      e.text.char_width = e.text.char_height = 2.5;
      e.text.font_name = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
      e.text.text = "100";
      b.Add(e);
      break;
    }
    case 12: {
      TEntJwwSolid e;
      e.header = Header(s, i);
      const double x = c(), y = c();
      const double v[8] = {x, y, x + 5, y, x + 5, y + 5, x, y + 5};
      std::copy(v, v + 8, e.values);
      b.Add(e);
      break;
    }
    case 13:
      // The test also protects the unsigned block_count - 1 below, which would wrap round at zero.
      if (block_count > 0) {
        TEntJwwBlockRef e;
        e.header = Header(s, i);
        e.x = c(), e.y = c(), e.scale_x = 1, e.scale_y = 1, e.angle = s.Uniform(0, 6);
        // Chains start at every third definition.
        const int last_chain = static_cast<int>((block_count - 1) / 3);
        e.block_number = 1 + 3 * static_cast<std::uint32_t>(s.Int(0, last_chain));
        b.Add(e);
        break;
      }
      [[fallthrough]];
    default: {
      TEntJwwLine e;
      e.header = Header(s, i);
      e.start_x = c(), e.start_y = c(), e.end_x = c(), e.end_y = c();
      b.Add(e);
      break;
    }
  }
}

}  // namespace

// Writes the top-level entities first and the block definitions after them. The announced counts
// have to match the entities added, so a definition's nested reference takes the place of its
// first entity instead of adding one. Needs at least 300 entities, because every definition holds
// one or more and top is an unsigned difference.
std::string MakeJwsFile(std::size_t entities, std::uint32_t seed) {
  Source s(seed);
  // A tenth of the entities lives in 300 definitions; definition k refers to
  // k + 1 unless k + 1 starts a new chain, so chains are three deep.
  constexpr std::uint32_t kDefinitions = 300;
  // The + 1 keeps definitions from being empty. For 500,000 entities it gives 166 + 1 = 167 each,
  // 50,100 in all, and leaves 449,900 at the top level.
  const std::uint32_t per_definition = static_cast<std::uint32_t>(entities / 10 / kDefinitions) + 1;
  const std::size_t top = entities - per_definition * kDefinitions;
  ArchiveBuilder b(600);
  b.bytes.reserve(entities * 80);
  b.JwsHead(100.0, 50.0);
  b.Count(static_cast<std::uint32_t>(top));
  for (std::size_t i = 0; i < top; ++i) AddEntity(b, s, static_cast<int>(i), kDefinitions, 5000);
  b.Count(kDefinitions);
  for (std::uint32_t k = 1; k <= kDefinitions; ++k) {
    b.BlockDefinition(k, "BLOCK" + std::to_string(k), per_definition);
    // Definition 1 refers to 2 and 2 to 3, where the chain stops; 4 starts the next. As 300 is a
    // multiple of 3, the last definition refers to nothing beyond the end.
    const bool nests = k % 3 != 0;
    for (std::uint32_t i = 0; i < per_definition; ++i) {
      if (nests && i == 0) {
        TEntJwwBlockRef e;
        e.header = Header(s, 0);
        e.x = s.Coordinate(50), e.y = s.Coordinate(50), e.scale_x = e.scale_y = 0.5;
        e.block_number = k + 1;
        b.Add(e);
      } else {
        // No references inside definitions besides the chain's own.
        AddEntity(b, s, static_cast<int>(i), 0, 50);
      }
    }
  }
  // A member of a local object is not moved on return by itself, so without std::move the whole
  // archive would be copied.
  return std::move(b.bytes);
}

namespace {

constexpr const char* kMsGothic =
    "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ ゴシック

// Entities of every kind for the mixed figure, one kind after the other in
// a fixed cycle, with values as a drawing holds them.
struct MixedEntities {
  ArchiveBuilder& b;
  Source& s;
  double range;
  // Coordinates as arithmetic leaves them, every digit, as in a figure
  // that was scaled or turned.
  double C() { return s.Uniform(-range, range); }

  void Line(int i) {
    TEntJwwLine e;
    e.header = Header(s, i);
    e.start_x = C(), e.start_y = C(), e.end_x = C(), e.end_y = C();
    b.Add(e);
  }
  void Point(int i, bool special) {
    TEntJwwPoint e;
    e.header = Header(s, i);
    e.x = C(), e.y = C();
    if (special) {
      // Has to come after Header, which sets an ordinary pen style.
      e.header.pen_style = 100;
      e.code = s.Int(1, 11), e.angle = s.Uniform(0, 6), e.scale = 1;
    }
    b.Add(e);
  }
  // shape 0: circle, 1: arc, 2: elliptic arc (tilted, flattened)
  void Arc(int i, int shape) {
    TEntJwwArc e;
    e.header = Header(s, i);
    e.center_x = C(), e.center_y = C(), e.radius = s.Uniform(0.5, 300);
    e.flatness = shape == 2 ? s.Uniform(0.2, 0.9) : 1.0;
    e.tilt_angle = shape == 2 ? s.Uniform(0, 3) : 0.0;
    e.full_ellipse = shape == 0 ? 1 : 0;
    e.start_angle = shape == 0 ? 0.0 : s.Uniform(0, 6);
    e.arc_angle = shape == 0 ? 2 * std::numbers::pi : s.Uniform(0.1, 6);
    b.Add(e);
  }
  void Text(int i) {
    TEntJwwMoji2 e;
    e.header = Header(s, i);
    const double a = s.Uniform(0, 2 * std::numbers::pi);
    e.start_x = C(), e.start_y = C();
    // The end point and the angle field describe the same direction, one as a vector of length 30
    // and the other in degrees.
    e.end_x = e.start_x + 30 * std::cos(a), e.end_y = e.start_y + 30 * std::sin(a);
    e.text_type = s.Int(0, 1) ? 2 : 10003;
    e.char_width = e.char_height = 3.5, e.char_spacing = 0.5, e.angle = a * 180 / std::numbers::pi;
    e.font_name = kMsGothic;
    e.text = "\x95\x94\x95\x69 \"A\" No." + std::to_string(i);  // 部品 "A" No.
    b.Add(e);
  }
  // Fills the auxiliary lines and the points for both forms, so the extended flag is the only
  // difference between them. The parts are laid out round one level line, and each gets the
  // dimension's own header.
  void Dimension(int i, bool extended) {
    TEntJwwSunpo2 e;
    e.header = Header(s, i);
    e.extended = extended ? 1 : 0;
    const double x = C(), y = C(), length = s.Uniform(1, 1000);
    e.line.header = e.aux_line1.header = e.aux_line2.header = e.text.header = e.header;
    e.line.start_x = x, e.line.start_y = y, e.line.end_x = x + length, e.line.end_y = y;
    e.text.start_x = x + length / 2 - 5, e.text.start_y = y + 1;
    e.text.end_x = x + length / 2 + 5, e.text.end_y = y + 1;
    e.text.text_type = 2, e.text.char_width = e.text.char_height = 2.5;
    e.text.font_name = kMsGothic;
    // The cast drops the fraction, so a length of 123.9 is labelled "123".
    e.text.text = std::to_string(static_cast<int>(length));
    e.aux_line1.start_x = e.aux_line1.end_x = x;
    e.aux_line1.start_y = y - 10, e.aux_line1.end_y = y;
    e.aux_line2.start_x = e.aux_line2.end_x = x + length;
    e.aux_line2.start_y = y - 10, e.aux_line2.end_y = y;
    for (int k = 0; k < 4; ++k) {
      e.points[k].header = e.header;
      // Even points sit at the left end of the dimension line and odd ones at the right end.
      e.points[k].x = k % 2 ? x + length : x, e.points[k].y = y;
    }
    b.Add(e);
  }
  void Solid(int i, bool arc_solid) {
    TEntJwwSolid e;
    e.header = Header(s, i);
    const double x = C(), y = C();
    if (!arc_solid) {
      const double v[8] = {x, y, x + 5, y, x + 5, y + 5, x, y + 5};
      std::copy(v, v + 8, e.values);
    } else {
      static constexpr std::uint8_t kStyles[] = {101, 111, 105, 106};
      e.header.pen_style = kStyles[s.Int(0, 3)];
      // The extra draw happens for style 101 only, so the style chosen also affects all later
      // values of the file.
      const double kind = e.header.pen_style == 101 ? (s.Int(0, 1) ? 0.0 : -1.0) : 1.5;
      const double v[8] = {
          x, y, s.Uniform(1, 50), 1, s.Uniform(0, 3), s.Uniform(0, 6), s.Uniform(0.1, 6), kind};
      std::copy(v, v + 8, e.values);
    }
    // The comma keeps both assignments under the condition: about one solid in four gets pen
    // colour 10 together with a colour value of its own.
    if (s.Int(0, 3) == 0) e.header.pen_color = 10, e.color = 0x336699;
    b.Add(e);
  }
  void BlockRef(int i, std::uint32_t definitions) {
    TEntJwwBlockRef e;
    e.header = Header(s, i);
    e.x = C(), e.y = C(), e.scale_x = e.scale_y = s.Int(0, 1) ? 1.0 : 0.5;
    e.angle = s.Uniform(0, 6);
    // Needs at least one definition, as the range from 1 to 0 would be invalid; Any checks this
    // before calling.
    e.block_number = static_cast<std::uint32_t>(s.Int(1, static_cast<int>(definitions)));
    b.Add(e);
  }
  // One of every kind, in turn; i numbers the entity.
  void Any(int i, std::uint32_t definitions) {
    switch (i % 14) {
      case 0:
      case 1:
        return Line(i);
      case 2:
        return Arc(i, 0);
      case 3:
        return Arc(i, 1);
      case 4:
        return Arc(i, 2);
      case 5:
      case 6:
        return Text(i);
      case 7:
        return Dimension(i, false);
      case 8:
        return Dimension(i, true);
      case 9:
        return Solid(i, false);
      case 10:
        return Solid(i, true);
      case 11:
        return Point(i, false);
      case 12:
        return Point(i, true);
      default:
        if (definitions > 0) return BlockRef(i, definitions);
        return Line(i);
    }
  }
};

}  // namespace

// Takes no size: it writes 70,000 entities at the top level and 20 definitions of 600, 82,000 in
// all. The first 40,000 are three lines to one point, and the next 30,000 run through the cycle of
// Any.
std::string MakeMixedJwsFile(std::uint32_t seed) {
  constexpr int kLinesAndPoints = 40000;
  constexpr int kEveryKind = 30000;
  constexpr std::uint32_t kDefinitions = 20;
  constexpr std::uint32_t kPerDefinition = 600;
  Source s(seed);
  ArchiveBuilder b(600);
  b.bytes.reserve(7'500'000);
  b.JwsHead(100.0, 50.0);
  b.Count(kLinesAndPoints + kEveryKind);
  MixedEntities top{b, s, 5000};
  for (int i = 0; i < kLinesAndPoints; ++i) {
    if (i % 4 == 3) {
      top.Point(i, false);
    } else {
      top.Line(i);
    }
  }
  // Numbering starts again at 0, so this part begins with the first kind of the cycle and its pens
  // and layer groups also start over.
  for (int i = 0; i < kEveryKind; ++i) top.Any(i, kDefinitions);
  b.Count(kDefinitions);
  // Shares the builder and the Source with top and differs in range only, so its entities continue
  // the same archive and the same sequence of draws.
  MixedEntities inner{b, s, 500};
  for (std::uint32_t k = 1; k <= kDefinitions; ++k) {
    b.BlockDefinition(k, "BLOCK" + std::to_string(k), kPerDefinition);
    // No references inside the definitions: the figure's blocks are flat.
    for (std::uint32_t i = 0; i < kPerDefinition; ++i) inner.Any(static_cast<int>(i), 0);
  }
  return std::move(b.bytes);
}
