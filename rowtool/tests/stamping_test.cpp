#include "rowtool/figure/stamping.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "common/figure_list.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A figure list file around (0, 0) holding the given record lines.
std::string Figure(std::string_view count, std::initializer_list<std::string_view> records) {
  std::string out = CrLf({"-10,-5,10,5", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", count});
  out += CrLf(records);
  out += CrLf({"BD,0"});
  return out;
}

// A writer as a drawing run starts it; line widths are written (the input
// had an "lw" line).
ExchangeWriter FreshWriter() {
  return ExchangeWriter(ExchangeFrom({"lw1"}).initial);
}

// The registered figure (sel.txt) of a folder, as a drawing run loads it.
LoadedFigure SelectedFigureIn(const ScratchFolder& folder) {
  return LoadFigureOfKind(kFigureSelected, folder.path() / "sel.txt", {}, 1)
      .value_or(LoadedFigure{});
}

std::string Stamp(std::string_view figure_text, const StampAttributes& attributes = {},
                  double x = 0, double y = 0, double angle = 0) {
  ExchangeWriter data = FreshWriter();
  StampLoadedFigure(data, ParseFigureList(figure_text), attributes, x, y, angle);
  return ExchangeFileBytes(data);
}

std::string Replace(std::string text, std::string_view token, std::string_view value) {
  for (std::size_t at = text.find(token); at != std::string::npos;
       at = text.find(token, at + value.size())) {
    text.replace(at, token.size(), value);
  }
  return text;
}

// ---- The attribute rule, for every record kind and every flag combination ----

// One record of each kind, with the figure's own layer group 1, layer 2,
// colour 3, line type 4 and width 5, and the output expected for it.
// Placeholders: {G} layer group, {Y} layer, {C} colour, {T} line type, {K}
// the text kind line.
struct KindCase {
  const char* name;
  std::vector<std::string_view> records;
  std::vector<std::string_view> expected;
};

const std::vector<KindCase>& KindCases() {
  static const std::vector<KindCase> cases = {
      {"line",
       {"L,0,1,2,3,4,5,0,-10,-5,10,5"},
       {"lg{G}", "ly{Y}", "lc{C}", "lt{T}", "lw5", "-10 -5 10 5"}},
      {"circle",
       {"E,0,1,2,3,4,5,0,0,0,5,1,0,6.28318530718,0,1"},
       {"lg{G}", "ly{Y}", "lc{C}", "lt{T}", "lw5", "ci 0 0 5"}},
      {"point", {"T,0,1,2,3,4,5,0,1,2,0,0,0,1"}, {"lg{G}", "ly{Y}", "pn{C}", "lw5", "pt 1 2"}},
      {"text",
       {"M,0,1,2,3,1,5,0,0,0,4,0,3,2,3,0.5,\"Font\",\"AB\""},
       {"lg{G}", "ly{Y}", "{K}", "cc0", "cn\"$<Font>", "ch 0 0 10 0 \"AB"}},
      {"dimension",
       {"D,0,1,2,3,4,5,0,", "L,0,1,2,3,4,5,0,0,0,10,0",
        "M,0,1,2,3,1,5,0,0,0,4,0,3,2,3,0.5,\"Font\",\"10\""},
       {"lg{G}", "ly{Y}", "lc{C}", "lt{T}", "lw5", "{K}", "cn\"$<Font>", "msg", "0 0 10 0",
        "cs 0 0 10 0 \"10"}},
      {"extended dimension",
       {"X,0,1,2,3,4,5,32", "L,0,1,2,3,4,5,0,0,0,10,0",
        "M,0,1,2,3,1,5,0,0,2,10,2,3,2,3,0.5,\"Font\",\"\"", "L,0,1,2,3,4,5,0,0,0,0,-5",
        "L,0,1,2,3,4,5,0,10,0,10,-5", "T,0,1,2,3,1,5,0,0,-5,0,0,0,0",
        "T,0,1,2,3,1,5,0,10,-5,0,0,0,0"},
       {"lg{G}", "ly{Y}", "lc{C}", "lt{T}", "lw5", "{K}", "cn\"$<Font>", "msg", "0 0 10 0",
        "cs 0 2 10 0 \"10", "0 0 0 -5", "10 0 10 -5", "pn{C}", "z1", "pt 0 -5", "z1", "pt 10 -5"}},
      {"solid",
       {"S,0,1,2,3,1,5,0,0,0,10,0,10,10,0,10,0"},
       {"lg{G}", "ly{Y}", "lc{C}", "lw5", "sl 0 0 10 0 10 10 0 10"}},
      {"block reference", {"B,0,1,2,3,4,5,0,0,0,1,1,0,1"}, {"lg{G}", "ly{Y}"}},
  };
  return cases;
}

// Writing attributes: layer group 7, layer 8, colour 9, line type 6.
struct FlagsCase {
  DrawFlags flags;
  const char* group;
  const char* layer;
  const char* colour;
  const char* line_type;
};

// The layer group follows the writing one when either layer box is set; the
// layer only with the layer box; colour and line type with their own boxes.
constexpr FlagsCase kFlagCases[] = {
    {{false, false, false, false}, "1", "2", "3", "4"},
    {{true, false, false, false}, "7", "2", "3", "4"},
    {{false, true, false, false}, "7", "8", "3", "4"},
    {{true, true, false, false}, "7", "8", "3", "4"},
    {{false, false, true, false}, "1", "2", "9", "4"},
    {{true, false, true, false}, "7", "2", "9", "4"},
    {{false, true, true, false}, "7", "8", "9", "4"},
    {{true, true, true, false}, "7", "8", "9", "4"},
    {{false, false, false, true}, "1", "2", "3", "6"},
    {{true, false, false, true}, "7", "2", "3", "6"},
    {{false, true, false, true}, "7", "8", "3", "6"},
    {{true, true, false, true}, "7", "8", "3", "6"},
    {{false, false, true, true}, "1", "2", "9", "6"},
    {{true, false, true, true}, "7", "2", "9", "6"},
    {{false, true, true, true}, "7", "8", "9", "6"},
    {{true, true, true, true}, "7", "8", "9", "6"},
};

TEST(StampAttributeRule, EveryKindWithEveryFlagCombination) {
  for (const FlagsCase& fc : kFlagCases) {
    StampAttributes attributes;
    attributes.flags = fc.flags;
    attributes.writing = {7, 8, 9, 6, 0};
    // Texts take the writing colour as a free text size of their own size.
    const char* text_kind = fc.flags.writing_colour ? "cn0 2 3 0.5 9" : "cn3";
    for (const KindCase& kc : KindCases()) {
      std::string expected;
      for (std::string_view line : kc.expected) {
        std::string l(line);
        l = Replace(l, "{G}", fc.group);
        l = Replace(l, "{Y}", fc.layer);
        l = Replace(l, "{C}", fc.colour);
        l = Replace(l, "{T}", fc.line_type);
        l = Replace(l, "{K}", text_kind);
        expected += l + "\r\n";
      }
      std::string figure = CrLf({"-10,-5,10,5", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1"});
      figure += CrLf(kc.records);
      EXPECT_EQ(Stamp(figure, attributes), expected)
          << kc.name << " with flags " << fc.flags.writing_layer_group << fc.flags.writing_layer
          << fc.flags.writing_colour << fc.flags.writing_line_type;
    }
  }
}

// ---- Placement of the figure ----

TEST(StampPlacement, CentreGoesToTargetAndFigureTurnsAboutIt) {
  // Extent centre (0, 0); the line from (-10, -5) to (10, 5) turned by 90
  // degrees about (100, 50) runs from (105, 40) to (95, 60).
  const std::string figure = Figure("N,1", {"L,0,0,0,1,1,0,0,-10,-5,10,5"});
  EXPECT_EQ(Stamp(figure, {}, 100, 50, kPi / 2),
            CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "105 40 95 60"}));
  // An extent that is not centred on the reference point: its middle goes to P.
  const std::string shifted = CrLf({"0,0,20,10", "1", "N,1", "L,0,0,0,1,1,0,0,0,0,20,10"});
  EXPECT_EQ(Stamp(shifted, {}, 0, 0, 0), CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "-10 -5 10 5"}));
}

TEST(StampPlacement, ArcsTakeTheRowAngleOnlyInTheirTilt) {
  struct Case {
    const char* record;
    double angle;
    const char* expected;
  };
  const Case cases[] = {
      // Flatness 1 and sweep 2*pi: a circle whatever the full flag says.
      {"E,0,0,0,1,1,0,0,0,0,5,1,0,6.283185307180,0,0", 0, "ci 0 0 5"},
      // A whole ellipse is an arc whose start and end are equal.
      {"E,0,0,0,1,1,0,0,0,0,5,0.5,0,6.283185307180,0,1", 0, "ci 0 0 5 0 0 0.5 0"},
      // Only the tilt takes the row angle.
      {"E,0,0,0,1,1,0,0,0,0,5,0.5,0,3.14159265359,0,0", kPi / 2,
       "ci 0 0 5 0 180.000000000012 0.5 90"},
      // A negative sweep is drawn from its end to its start.
      {"E,0,0,0,1,1,0,0,0,0,5,1,0,-1.570796326795,0,0", 0, "ci 0 0 5 269.999999999994 0 1 0"},
  };
  for (const Case& c : cases) {
    const std::string out = Stamp(Figure("N,1", {c.record}), {}, 0, 0, c.angle);
    EXPECT_EQ(out, CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", c.expected})) << c.record;
  }
}

TEST(StampPlacement, SpecialPointAddsTheRowAngle) {
  // Code 3, angle 0, scale 2, stamped at 90 degrees.
  const std::string out =
      Stamp(Figure("N,1", {"T,0,0,0,1,100,0,0,0,0,0,3,0,2"}), {}, 0, 0, kPi / 2);
  EXPECT_EQ(out, CrLf({"lg0", "ly0", "pn1", "lw0", "pt 0 0 2 90 3"}));
  // A plain point needs none of the special fields.
  EXPECT_EQ(Stamp(Figure("N,1", {"T,0,0,0,1,1,0,0,1,2,0"})),
            CrLf({"lg0", "ly0", "pn1", "lw0", "pt 1 2"}));
}

TEST(StampText, FlagsGiveKeyCodeAndMarks) {
  struct Case {
    const char* flags;
    std::vector<std::string_view> tail;  // after the font line
  };
  // The text runs from (0, 0) to (4, 0), width 2, height 3, reference kind 8
  // (field 5 = 9): the upper right corner, one box height above the end.
  const Case cases[] = {
      {"0", {"ch 4 3 10 0 \"AB"}},
      // A vertical text is as thick as its character width.
      {"32", {"cv 4 2 10 0 \"AB"}},
      // 0x20 and 0x100: the later flag wins.
      {"288", {"cr 4 3 10 0 \"AB"}},
      {"16384", {"z3", "cs 4 3 10 0 \"AB"}},
      {"10240", {"z2", "z4", "ch 4 3 10 0 \"AB"}},
      {"32768", {"c2 4 3 10 0 \"AB"}},
  };
  for (const Case& c : cases) {
    const std::string record =
        std::string("M,0,0,0,1,9,0,") + c.flags + ",0,0,4,0,3,2,3,0,\"Font\",\"AB\"";
    std::string expected = CrLf({"lg0", "ly0", "cn3", "cc8", "cn\"$<Font>"});
    expected += CrLf(c.tail);
    EXPECT_EQ(Stamp(Figure("N,1", {record})), expected) << c.flags;
  }
}

TEST(StampText, TextTypeGivesKindAndFontStyle) {
  struct Case {
    const char* type;
    const char* kind_line;
    const char* font_line;
  };
  const Case cases[] = {
      {"30001", "cn1", "cn\"$<Font>/!"},
      {"20002", "cn2", "cn\"$<Font>!"},
      {"10003", "cn3", "cn\"$<Font>/"},
      {"4", "cn4", "cn\"$<Font>"},
  };
  for (const Case& c : cases) {
    // Reference field 1 and 0 both place the text by its lower-left corner.
    for (const char* ref : {"1", "0"}) {
      const std::string record =
          std::string("M,0,0,0,1,") + ref + ",0,0,0,0,4,0," + c.type + ",2,3,0,\"Font\",\"AB\"";
      EXPECT_EQ(Stamp(Figure("N,1", {record})),
                CrLf({"lg0", "ly0", c.kind_line, "cc0", c.font_line, "ch 0 0 10 0 \"AB"}))
          << c.type << " ref " << ref;
    }
  }
}

// A font name or text of any length, with a double quote or a lead byte
// anywhere near the 255-byte cut, as the converter writes it: every copy
// gives exactly its font line and its text line, and the line segment after
// the text stays a line of its own.
TEST(StampText, HostileFontNamesKeepTheLineStructure) {
  for (std::size_t length = 245; length <= 265; ++length) {
    for (char special : {'"', '\x81', ','}) {
      std::string name(length, 'F');
      name[249 % length] = special;
      FigureListWriter w;
      AppendExtentLine(w, ExtentBox{-10, -5, 10, 5});
      const std::array<double, 16> scales{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
      AppendScaleLine(w, scales);
      AppendCountLine(w, 2);
      AppendTextRecord(w, CommonAttributes{}, 0, 0, 4, 0, 1, 2, 2, 0, name, name + "G");
      AppendLineRecord(w, CommonAttributes{0, 0, 0, 1, 1, 0, 0}, 0, 0, 10, 0);
      AppendBlockCountLine(w, 0);
      const std::string out = Stamp(w.bytes);
      std::vector<std::string> lines;
      for (std::size_t start = 0, end; (end = out.find("\r\n", start)) != std::string::npos;
           start = end + 2) {
        lines.push_back(out.substr(start, end - start));
      }
      int fonts = 0;
      int texts = 0;
      for (const std::string& line : lines) {
        if (line.starts_with("cn\"$<")) {
          ++fonts;
        } else if (line.starts_with("ch 0 0 ")) {
          ++texts;
        } else {
          // Attribute lines ("lg0", "cn1", "lw0") and the segment, nothing else.
          EXPECT_TRUE(line == "0 0 10 0" || (line.size() <= 4 && line[0] >= 'a' && line[0] <= 'z'))
              << length << " [" << line << "]";
        }
      }
      EXPECT_EQ(fonts, 1) << length;
      EXPECT_EQ(texts, 1) << length;
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "0 0 10 0") << length;
    }
  }
}

TEST(StampSolid, ColourCornersAndArcForms) {
  struct Case {
    const char* record;
    bool writing_colour;
    std::vector<std::string_view> expected;
  };
  const Case cases[] = {
      // Pen colour 10: the colour field holds the colour...
      {"S,0,0,0,10,1,0,0,0,0,10,0,10,10,0,10,255",
       false,
       {"lg0", "ly0", "lc10 255", "lw0", "sl 0 0 10 0 10 10 0 10"}},
      // ... unless the writing colour is asked for.
      {"S,0,0,0,10,1,0,0,0,0,10,0,10,10,0,10,255",
       true,
       {"lg0", "ly0", "lc9", "lw0", "sl 0 0 10 0 10 10 0 10"}},
      // Corners 3 and 4 alike: three corners; 2, 3 and 4 alike: two.
      {"S,0,0,0,1,1,0,0,0,0,10,0,10,10,10,10,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "sl 0 0 10 0 10 10"}},
      {"S,0,0,0,1,1,0,0,0,0,10,0,10,0,10,0,0", false, {"lg0", "ly0", "lc1", "lw0", "sl 0 0 10 0"}},
      // Marks of a solid: z1 0x20, z2 0x800, z3 0x2000, z4 0x1000.
      {"S,0,0,0,1,1,0,14368,0,0,10,0,10,10,0,10,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "z1", "z2", "z3", "z4", "sl 0 0 10 0 10 10 0 10"}},
      {"S,0,0,0,1,101,0,0,0,0,5,0.5,0,0,3.14159265359,5,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "sc 0 0 5 0.5 0 0 3.14159265359 5"}},
      {"S,0,0,0,1,111,0,0,0,0,5,0.5,0,0,3.14159265359,100,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "se 0 0 5 0.5 0 0 3.14159265359 100"}},
      {"S,0,0,0,1,105,0,0,0,0,5,0.5,0,0,3.14159265359,2,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "so 0 0 5 0.5 0 0 3.14159265359 2"}},
      {"S,0,0,0,1,106,0,0,0,0,5,0.5,0,0,3.14159265359,2,0",
       false,
       {"lg0", "ly0", "lc1", "lw0", "sg 0 0 5 0.5 0 0 3.14159265359 2"}},
  };
  for (const Case& c : cases) {
    StampAttributes attributes;
    attributes.flags.writing_colour = c.writing_colour;
    attributes.writing = {7, 8, 9, 6, 0};
    const std::string expected = CrLf(c.expected);
    EXPECT_EQ(Stamp(Figure("N,1", {c.record}), attributes), expected) << c.record;
  }
}

TEST(StampSolid, ArcSolidTiltTakesTheRowAngleInRadians) {
  const std::string out = Stamp(
      Figure("N,1", {"S,0,0,0,1,101,0,0,0,0,5,0.5,0,0,3.14159265359,0,0"}), {}, 0, 0, kPi / 2);
  EXPECT_EQ(out,
            CrLf({"lg0", "ly0", "lc1", "lw0", "sc 0 0 5 0.5 1.5707963267949 0 3.14159265359 0"}));
}

// ---- Reading the records ----

TEST(StampReading, RecordsConsumeTheirLines) {
  // A block reference takes one line, a dimension three: the line after
  // them is read as the next record.
  const std::string figure =
      Figure("N,3", {"B,0,3,4,0,0,0,0,0,0,1,1,0,1", "D,0,0,0,0,0,0,0,", "L,0,0,0,2,1,0,0,0,0,10,0",
                     "M,0,0,0,2,1,0,0,0,0,4,0,1,2,3,0,\"F\",\"\"", "L,0,0,0,1,1,0,0,1,1,2,2"});
  EXPECT_EQ(Stamp(figure), CrLf({"lg3", "ly4", "lg0", "ly0", "lc2", "lt1", "lw0", "cn1", "cn\"$<F>",
                                 "msg", "0 0 10 0", "cs 0 0 10 0 \"10", "lc1", "1 1 2 2"}));
}

TEST(StampReading, NothingDrawnWithoutRecords) {
  EXPECT_EQ(Stamp(Figure("N,0", {"L,0,0,0,1,1,0,0,0,0,10,0"})), "hq\r\n");
  EXPECT_EQ(Stamp(Figure("N,-1", {"L,0,0,0,1,1,0,0,0,0,10,0"})), "hq\r\n");
  // An extent line or count line too short to read, or missing lines.
  EXPECT_EQ(Stamp(CrLf({"0,0,0", "1", "N,1", "L,0,0,0,1,1,0,0,0,0,10,0"})), "hq\r\n");
  EXPECT_EQ(Stamp(CrLf({"0,0,0,0", "1", "N", "L,0,0,0,1,1,0,0,0,0,10,0"})), "hq\r\n");
  EXPECT_EQ(Stamp(CrLf({"0,0,0,0", "1"})), "hq\r\n");
  EXPECT_EQ(Stamp(""), "hq\r\n");
}

// A record that draws nothing (a block reference, an unknown kind) on the
// layer of the single-line record before it writes nothing at all: such
// records are dropped once, when the figure is loaded, and every copy is
// written as before. Ones on another layer, or too short to read, stay.
TEST(StampReading, RecordsThatWriteNothingAreDroppedOnLoad) {
  std::string records = "L,0,1,2,1,1,0,0,0,0,10,0\r\n";
  for (int i = 0; i < 1000; ++i) records += "B,0,1,2,0,0,0,0,0,0,1,1,0,1\r\nQ,0,1,2,5,5,5,5\r\n";
  records += CrLf({"L,0,1,2,1,1,0,0,0,5,10,5", "B,0,3,4,0,0,0,0,0,0,1,1,0,1",
                   "B,0,3,4,0,0,0,0,0,0,1,1,0,1", "L,0,3,4,1,1,0,0,0,9,10,9", "B,0,3,4,0"});
  const std::string figure =
      CrLf({"-10,-5,10,5", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,2006"}) + records + CrLf({"BD,0"});
  const LoadedFigure loaded = ParseFigureList(figure);
  EXPECT_EQ(loaded.lines.size(), 5u);
  EXPECT_EQ(loaded.record_count, 5);
  EXPECT_EQ(Stamp(figure), CrLf({"lg1", "ly2", "lc1", "lt1", "lw0", "0 0 10 0", "0 5 10 5", "lg3",
                                 "ly4", "0 9 10 9"}));
}

// A marked record that Jw_cad could not draw (a zero-length line, a solid
// collapsed to a point) takes its marks with it: the next record keeps only
// its own.
TEST(StampReading, MarksOfARecordThatDrawsNothingStayWithIt) {
  const std::string figure =
      Figure("N,3", {"L,0,1,2,1,1,0,32,3,3,3,3", "S,0,1,2,1,1,0,2048,0,0,0,0,0,0,0,0,0",
                     "L,0,1,2,1,1,0,0,-10,-5,10,5"});
  EXPECT_EQ(Stamp(figure), CrLf({"lg1", "ly2", "lc1", "lt1", "lw0", "-10 -5 10 5"}));
}

TEST(StampReading, BlanksAndQuotesInFields) {
  // Blanks around fields are skipped; a quoted field keeps commas, blanks
  // and doubled quotes.
  const std::string figure =
      Figure("N,2", {" L , 0 ,0,0,1,1,0,0, -10,-5,10,5 ",
                     "M,0,0,0,1,1,0,0,0,0,4,0,1,2,3,0,\"Fo,nt\",\"a\"\"b, c\""});
  EXPECT_EQ(Stamp(figure), CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "-10 -5 10 5", "cn1", "cc0",
                                 "cn\"$<Fo,nt>", "ch 0 0 10 0 \"a\"b, c"}));
}

TEST(StampReading, RecordCutShortEndsEveryCopyAtTheSamePlace) {
  // The second line stops after field 9: its colour and line type are
  // handed over, then the copy ends; the third record is never drawn. Its
  // marks, asked for a line that never comes, go with it rather than onto the
  // next copy's first line.
  ScratchFolder folder("cut");
  folder.Write("sel.txt", Figure("N,3", {"L,0,0,0,1,1,0,0,0,0,10,0", "L,0,0,0,5,2,0,32,1,2",
                                         "L,0,0,0,1,1,0,0,0,5,10,5"}));
  StampRun run;
  run.figure = SelectedFigureIn(folder);
  ExchangeWriter data = FreshWriter();
  StampFigure(data, run, 0, 0, 0);
  StampFigure(data, run, 100, 0, 0);
  EXPECT_EQ(ExchangeFileBytes(data), CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "0 0 10 0", "lc5",
                                           "lt2", "lc1", "lt1", "100 0 110 0", "lc5", "lt2"}));

  // A dimension whose text line is missing at the end of the file.
  const std::string dim =
      CrLf({"0,0,0,0", "1", "N,1", "D,0,0,0,0,0,0,0,", "L,0,0,0,3,1,0,0,0,0,10,0"});
  EXPECT_EQ(Stamp(dim), CrLf({"lg0", "ly0", "lc3", "lt1", "lw0"}));
  // A text without its text field: kind, reference and font go out, its
  // marks do not.
  const std::string text = Figure("N,1", {"M,0,0,0,1,1,0,2048,0,0,4,0,1,2,3,0,\"F\""});
  EXPECT_EQ(Stamp(text), CrLf({"lg0", "ly0", "cn1", "cc0", "cn\"$<F>"}));
  // A header too short for its flags field: only its layer group and layer.
  EXPECT_EQ(Stamp(Figure("N,1", {"L,0,3,4,1"})), CrLf({"lg3", "ly4"}));
}

// ---- True size of converted figures ----

// A converted figure stamps as the same figure written out at its true size:
// every coordinate and length of a record times its layer group's scale,
// divided by the output scale; angles, flatness, kinds, character sizes and
// the magnification of special points stay as stored.
TEST(StampTrueSize, CoordinatesAndLengthsTakeTheLayerGroupScale) {
  struct Case {
    const char* name;
    std::vector<std::string_view> stored;  // layer group 1, extent 0,0,4,2
    std::vector<std::string_view> scaled;  // times 50, scale 1
  };
  const Case cases[] = {
      {"line", {"L,0,1,0,1,1,0,0,1,2,3,4"}, {"L,0,1,0,1,1,0,0,50,100,150,200"}},
      {"arc",
       {"E,0,1,0,1,1,0,0,1,2,3,0.5,0.1,1.2,0.3,0"},
       {"E,0,1,0,1,1,0,0,50,100,150,0.5,0.1,1.2,0.3,0"}},
      {"special point",
       {"T,0,1,0,1,100,0,0,1,2,0,3,0.5,2"},
       {"T,0,1,0,1,100,0,0,50,100,0,3,0.5,2"}},
      {"text",
       {"M,0,1,0,1,1,0,0,1,2,3,2,1,2.5,3,0.5,\"F\",\"AB\""},
       {"M,0,1,0,1,1,0,0,50,100,150,100,1,2.5,3,0.5,\"F\",\"AB\""}},
      {"dimension",
       {"X,0,1,0,1,1,0,0,", "L,0,1,0,1,1,0,0,0,1,4,1",
        "M,0,1,0,1,1,0,0,1,1,3,1,1,2,2,0,\"F\",\"4\"", "L,0,1,0,1,1,0,0,0,0,0,1",
        "L,0,1,0,1,1,0,0,4,0,4,1", "T,0,1,0,1,1,0,0,0,0,0,0,0,0", "T,0,1,0,1,1,0,0,4,0,0,0,0,0"},
       {"X,0,1,0,1,1,0,0,", "L,0,1,0,1,1,0,0,0,50,200,50",
        "M,0,1,0,1,1,0,0,50,50,150,50,1,2,2,0,\"F\",\"4\"", "L,0,1,0,1,1,0,0,0,0,0,50",
        "L,0,1,0,1,1,0,0,200,0,200,50", "T,0,1,0,1,1,0,0,0,0,0,0,0,0",
        "T,0,1,0,1,1,0,0,200,0,0,0,0,0"}},
      {"four-corner solid",
       {"S,0,1,0,1,1,0,0,0,0,4,0,4,2,0,2,0"},
       {"S,0,1,0,1,1,0,0,0,0,200,0,200,100,0,100,0"}},
      {"elliptic solid",
       {"S,0,1,0,1,101,0,0,2,1,1,0.5,0.2,0.1,3,-1,0"},
       {"S,0,1,0,1,101,0,0,100,50,50,0.5,0.2,0.1,3,-1,0"}},
      {"ring solid",
       {"S,0,1,0,1,105,0,0,2,1,1,0.5,0.2,0.1,3,0.5,0"},
       {"S,0,1,0,1,105,0,0,100,50,50,0.5,0.2,0.1,3,25,0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string stored = CrLf({"0,0,4,2", "1,50,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1"});
    std::string scaled = CrLf({"0,0,200,100", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,1"});
    stored += CrLf(c.stored);
    scaled += CrLf(c.scaled);
    // Stamped off the centre and turned, so that a wrong centre shows too.
    ExchangeWriter data = FreshWriter();
    LoadedFigure figure = ParseFigureList(stored);
    ScaleLoadedFigure(figure, MakeFigureScaling(figure.scales, 1.0));
    StampLoadedFigure(data, figure, {}, 30, 20, 0.5);
    const std::string out = ExchangeFileBytes(data);
    EXPECT_EQ(out, Stamp(scaled, {}, 30, 20, 0.5));
    // A paper-size run at 1:25 gives half of it (50 / 25 = 2 times stored).
    ExchangeWriter paper = FreshWriter();
    LoadedFigure at_25 = ParseFigureList(stored);
    ScaleLoadedFigure(at_25, MakeFigureScaling(at_25.scales, 25.0));
    StampLoadedFigure(paper, at_25, {}, 0, 0, 0);
    LoadedFigure doubled = ParseFigureList(stored);
    ScaleLoadedFigure(doubled, MakeFigureScaling(FigureScales{0, 2}, 1.0));
    ExchangeWriter expected = FreshWriter();
    StampLoadedFigure(expected, doubled, {}, 0, 0, 0);
    EXPECT_EQ(ExchangeFileBytes(paper), ExchangeFileBytes(expected));
    EXPECT_NE(ExchangeFileBytes(paper), Stamp(stored));
  }
}

// Layer groups of different scales: each record takes its own, and the box
// holds the stored box at every scale in use, centred in it.
TEST(StampTrueSize, MixedLayerGroupsAndUnusableScales) {
  const std::string figure = CrLf({"1,1,3,2", "1,2,-5,0,nan,1e400,1,1,1,1,1,1,1,1,1,1", "N,2",
                                   "L,0,0,0,1,1,0,0,1,1,3,2", "L,0,1,0,1,1,0,0,1,1,3,2", "BD,0"});
  LoadedFigure loaded = ParseFigureList(figure);
  ScaleLoadedFigure(loaded, MakeFigureScaling(loaded.scales, 1.0));
  // x: [1, 3] and [2, 6]; y: [1, 2] and [2, 4].
  EXPECT_EQ(ExtentWidth(loaded), 5.0);
  EXPECT_EQ(ExtentHeight(loaded), 3.0);
  EXPECT_EQ(loaded.centre_x, 3.5);
  EXPECT_EQ(loaded.centre_y, 2.5);
  ExchangeWriter data = FreshWriter();
  StampLoadedFigure(data, loaded, {}, 3.5, 2.5, 0);
  EXPECT_EQ(ExchangeFileBytes(data),
            CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "1 1 3 2", "lg1", "ly0", "2 2 6 4"}));

  // 0, negative, not a number and overflowing scales count as 1, for the
  // figure's layer groups and for the output scale alike.
  const std::int32_t groups[] = {2, 3, 4, 5, 16, -1};
  for (std::int32_t g : groups) {
    SCOPED_TRACE(g);
    EXPECT_EQ(ScaleFactor(MakeFigureScaling(loaded.scales, 1.0), g), 1.0);
  }
  for (double output : {0.0, -100.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(ScaleFactor(MakeFigureScaling(loaded.scales, output), 1), 2.0) << output;
  }
  // A quotient that overflows counts as 1 rather than infinity.
  EXPECT_EQ(ScaleFactor(MakeFigureScaling(FigureScales{1e300}, 1e-300), 0), 1.0);
}

// A header without its layer group ends every copy where it stands; the
// lines read with it (a dimension's) are not taken for records of their own,
// so their layer groups do not widen the extent.
TEST(StampTrueSize, RecordCutShortEndsTheScalingToo) {
  LoadedFigure loaded = ParseFigureList(
      CrLf({"-1,-1,1,1", "1,10,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "N,2", "D", "L,0,1,0,1,1,0,0,-1,0,1,0",
            "M,0,1,0,1,1,0,0,0,0,1,0,1,2,2,0,\"F\",\"1\"", "L,0,0,0,1,1,0,0,-1,-1,1,1", "BD,0"}));
  ScaleLoadedFigure(loaded, MakeFigureScaling(loaded.scales, 1.0));
  EXPECT_EQ(ExtentWidth(loaded), 2.0);
  EXPECT_EQ(ExtentHeight(loaded), 2.0);
}

// The output scale is the drawing's scale of the writing layer group, and
// only in a paper-size run.
TEST(StampTrueSize, OutputScaleIsTheWritingLayerGroupsInAPaperSizeRun) {
  const std::string_view hs = "hs 1 2 50 4 5 6 7 8 9 10 11 12 13 14 15 16";
  EXPECT_EQ(OutputScale(ExchangeFrom({hs, "lg2", "lg3"})), 1.0);
  EXPECT_EQ(OutputScale(ExchangeFrom({hs, "bz", "lg2", "lg3"})), 50.0);
  EXPECT_EQ(OutputScale(ExchangeFrom({"bz", "lg2"})), 1.0);  // no "hs": every scale 1
  EXPECT_EQ(OutputScale(ExchangeFrom({"hs 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "bz", "lg2"})), 1.0);
}

// Drawing runs scale the converted figure (jws.txt), never the registered
// selection (sel.txt).
TEST(StampFigureFiles, OnlyTheConvertedFigureIsScaled) {
  ScratchFolder folder("scaled");
  const std::string figure =
      CrLf({"0,0,2,0", "100,100,100,100,100,100,100,100,100,100,100,100,100,100,100,100", "N,1",
            "L,0,0,0,1,1,0,0,0,0,2,0", "BD,0"});
  folder.Write("sel.txt", figure);
  folder.Write("jws.txt", figure);
  ExchangeWriter data = FreshWriter();
  for (int kind : {kFigureSelected, kFigureJws}) {
    StampRun run;
    run.figure = *LoadFigureOfKind(kind, folder.path() / "sel.txt", folder.path() / "jws.txt", 50);
    StampFigure(data, run, 0, 0, 0);
  }
  EXPECT_EQ(ExchangeFileBytes(data),
            CrLf({"lg0", "ly0", "lc1", "lt1", "lw0", "-1 0 1 0", "-2 0 2 0"}));
}

TEST(StampFigureFiles, KindsAndFilesAndReadingOnce) {
  ScratchFolder folder("files");
  folder.Write("sel.txt", Figure("N,1", {"T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
  folder.Write("jws.txt", Figure("N,1", {"T,0,0,0,2,1,0,0,0,0,0,0,0,1"}));
  const std::filesystem::path sel = folder.path() / "sel.txt";
  const std::filesystem::path jws = folder.path() / "jws.txt";
  StampRun selected;
  selected.figure = *LoadFigureOfKind(kFigureSelected, sel, jws, 1);
  StampRun converted;
  converted.figure = *LoadFigureOfKind(kFigureJws, sel, jws, 1);
  // No such figure kind.
  EXPECT_FALSE(LoadFigureOfKind(2, sel, jws, 1));
  EXPECT_FALSE(LoadFigureOfKind(-1, sel, jws, 1));
  ExchangeWriter data = FreshWriter();
  StampFigure(data, selected, 1, 1, 0);
  StampFigure(data, converted, 2, 2, 0);
  // The file was read once for the whole run.
  std::filesystem::remove(sel);
  StampFigure(data, selected, 4, 4, 0);
  EXPECT_EQ(ExchangeFileBytes(data),
            CrLf({"lg0", "ly0", "pn1", "lw0", "pt 1 1", "pn2", "pt 2 2", "pn1", "pt 4 4"}));

  EXPECT_FALSE(LoadFigureOfKind(kFigureSelected, folder.path() / "none.txt", jws, 1));
  // A run without a figure draws nothing.
  StampRun missing;
  ExchangeWriter empty = FreshWriter();
  StampFigure(empty, missing, 0, 0, 0);
  EXPECT_EQ(ExchangeFileBytes(empty), "hq\r\n");
}

// The run's output is bounded by its writer: the line that would pass the
// bound is dropped with every line after it, the writer says so, and no
// further copy is stamped.
TEST(StampFigureFiles, CopiesStopAtTheWritersBound) {
  ScratchFolder folder("bound");
  folder.Write("sel.txt", Figure("N,1", {"T,0,0,0,1,1,0,0,0,0,0,0,0,1"}));
  StampRun run;
  run.figure = SelectedFigureIn(folder);
  ExchangeWriter data = FreshWriter();
  data.max_bytes = 40;
  for (int i = 0; i < 1000; ++i) StampFigure(data, run, i, 0, 0);
  // 28 bytes after the first copy, 36 after the second, 44 after the third.
  EXPECT_EQ(ExchangeFileBytes(data), CrLf({"lg0", "ly0", "pn1", "lw0", "pt 0 0", "pt 1 0"}));
  EXPECT_EQ(data.fault, WriterFault::kTooLarge);
  EXPECT_EQ(run.lines_visited, 3u);
}

// Copies stop once the run has visited as many figure lines as its bound allows,
// whether or not they wrote anything.
TEST(StampFigureFiles, LinesVisitedAreBoundedPerRun) {
  ScratchFolder folder("visits");
  folder.Write("sel.txt", Figure("N,3", {"T,0,0,0,1,1,0,0,0,0,0,0,0,1", "L,0,0,0,1,1,0,0,0,0,0,0",
                                         "L,0,0,0,1,1,0,0,1,1,1,1"}));
  StampRun run;
  run.figure = SelectedFigureIn(folder);
  run.max_lines_visited = 7;
  ExchangeWriter data = FreshWriter();
  for (int i = 0; i < 1000; ++i) StampFigure(data, run, i, 0, 0);
  // Three copies of three records reach the bound; the fourth is left out.
  EXPECT_EQ(run.lines_visited, 9u);
  EXPECT_TRUE(run.work_exceeded);
  EXPECT_EQ(ExchangeFileBytes(data),
            CrLf({"lg0", "ly0", "pn1", "lw0", "pt 0 0", "lc1", "lt1", "pt 1 0", "pt 2 0"}));
}

}  // namespace
