/*
 * Checks the text format of a figure list in both directions. The writer tests set the reference
 * point first, since positions are written relative to it, then call appenders that each add one
 * CRLF-ended line to the writer's bytes, and compare those bytes exactly. The reader tests cut
 * lines off a shrinking view with NextFigureLine, split each one with SplitFigureLine and read the
 * fields by index. Several tests feed written bytes back to the reader, so a change to quoting or
 * field order on one side shows up on the other.
 */
#include "common/figure_list.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

const std::array<double, 16> kOnes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// "ＭＳ ゴシック"
constexpr std::string_view kMsGothic = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";

// Copies the fields into strings, so the result outlives f, which is gone once the function
// returns.
std::vector<std::string> Split(std::string_view line) {
  FigureLineFields f;
  SplitFigureLine(line, f);
  return {f.fields.begin(), f.fields.end()};
}

// The view is taken by value because NextFigureLine moves its start past each line it returns; the
// caller's own view stays whole.
std::vector<std::string> Lines(std::string_view bytes) {
  std::vector<std::string> out;
  std::string_view line;
  while (NextFigureLine(bytes, line)) out.emplace_back(line);
  return out;
}

TEST(FigureListWriterTest, EmptyFigure) {
  FigureListWriter w;
  w.reference_x = 100;
  w.reference_y = 200;
  // Both corners equal the reference point, so all four differences are 0.
  AppendExtentLine(w, ExtentBox{100, 200, 100, 200});
  AppendScaleLine(w, kOnes);
  AppendCountLine(w, 0);
  AppendBlockCountLine(w, 0);
  EXPECT_EQ(w.bytes,
            "0,0,0,0\r\n"
            "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n"
            "N,0\r\n"
            "BD,0\r\n");
}

// Every record kind as the converter writes it, relative to (100, 200).
TEST(FigureListWriterTest, ConverterFileWithEveryRecordKind) {
  FigureListWriter w;
  w.reference_x = 100;
  w.reference_y = 200;
  // The seven values follow the kind letter in this order, so plain gives "0,0,0,1,1,0,0" and none
  // gives seven zeros.
  const CommonAttributes plain{0, 0, 0, 1, 1, 0, 0};
  const CommonAttributes none{};

  AppendExtentLine(w, ExtentBox{100, 200, 130, 220});
  // Scales keep eight decimals: 1/3 becomes 0.33333333, and 1e-9 rounds to 0.
  AppendScaleLine(w, std::array<double, 16>{1, 0.5, 0.25, 1.0 / 3, 2, 10, 100, 0.125, 1, 1, 1, 1, 1,
                                            1, 1, 1e-9});
  // The count is the caller's to supply. Nine covers L, E, T, M, D, X, S, S and B; the two records
  // after the D header and the six after the X header are not included.
  AppendCountLine(w, 9);
  // Extreme attribute values: signed group, full 16-bit and 8-bit widths.
  AppendLineRecord(w, CommonAttributes{-1, 15, 65535, 5, 255, 3, 0x8020}, 110, 220, 130, 220);
  // The centre becomes 105.5 - 100 = 5.5 and 195 - 200 = -5. Angles get twelve decimals here, so
  // 1/3 has twelve threes. The last value is the largest 32-bit unsigned number and would show as
  // -1 if it were written signed.
  AppendArcRecord(w, CommonAttributes{0, 1, 2, 3, 1, 0, 0}, 105.5, 195, 5, 0.5, 1.0 / 3, 2 * kPi,
                  -0.25, 4294967295u);
  // The differences are about 4e-11 and -4e-11. Both round to zero at ten decimals, and the
  // negative one must come out as "0", not "-0".
  AppendPointRecord(w, CommonAttributes{0, 0, 0, 1, 100, 0, 0}, 100.00000000004, 199.99999999996, 0,
                    7, kPi / 2, 2.5);
  // The quote in the text is doubled and the tab dropped, while the comma and the blank stay
  // because the field is quoted. The flag value 0x20 is written in decimal, as 32.
  AppendTextRecord(w, CommonAttributes{0, 0, 0, 2, 1, 0, 0x20}, 101, 201, 111, 201, 30003, 2.5, 3,
                   0.125, kMsGothic, "a\"b, c\t");
  AppendDimensionHeader(w, DimensionKind::kPlain, none, DimensionHeaderEnd::kAfterAttributes);
  AppendLineRecord(w, plain, 100, 200, 150, 200);
  AppendTextRecord(w, plain, 120, 202, 130, 202, 0, 2, 2, 0, "x", "50");
  // The extended kind changes only the header's letter, from D to X; the attributes follow as
  // before, with 0x2000 written as 8192.
  AppendDimensionHeader(w, DimensionKind::kExtended, CommonAttributes{0, 0, 0, 0, 0, 0, 0x2000},
                        DimensionHeaderEnd::kAfterAttributes);
  AppendLineRecord(w, plain, 100, 200, 150, 200);
  AppendTextRecord(w, plain, 120, 202, 130, 202, 0, 2, 2, 0, "x", "50");
  AppendLineRecord(w, plain, 100, 195, 100, 201);
  AppendLineRecord(w, plain, 150, 195, 150, 201);
  AppendPointRecord(w, plain, 100, 200, 0, 0, 0, 0);
  AppendPointRecord(w, plain, 150, 200, 0, 0, 0, 0);
  AppendSolidRecord(w, CommonAttributes{0, 0, 0, 10, 1, 0, 0}, 100, 200, 110, 200, 110, 210, 110,
                    210, 0x00FF00);
  // With the position decimals, 0.12345678901234 is cut to ten places and loses its trailing zero,
  // giving 0.123456789; 2 * pi gives 6.2831853072.
  AppendArcSolidRecord(w, CommonAttributes{0, 0, 0, 1, 101, 0, 0}, 110, 210, 3, 1, 0.12345678901234,
                       0, 2 * kPi, -1, 0, kFigurePositionDecimals);
  AppendBlockRecord(w, none, 120, 220, 2, 0.5, 0, 7);
  AppendBlockCountLine(w, 1);
  // Unlike the texts of an M record, a block name is written without doubling its quote: na"me
  // stays na"me between the outer quotes.
  AppendBlockGroupLine(w, 1, 7, "na\"me");
  AppendLineRecord(w, plain, 100, 200, 101, 201);
  AppendBlockGroupLine(w, 0, 8, "");

  const std::string expected =
      "0,0,30,20\r\n"
      "1,0.5,0.25,0.33333333,2,10,100,0.125,1,1,1,1,1,1,1,0\r\n"
      "N,9\r\n"
      "L,-1,15,65535,5,255,3,32800,10,20,30,20\r\n"
      "E,0,1,2,3,1,0,0,5.5,-5,5,0.5,0.333333333333,6.28318530718,-0.25,4294967295\r\n"
      "T,0,0,0,1,100,0,0,0,0,0,7,1.570796326795,2.5\r\n"
      "M,0,0,0,2,1,0,32,1,1,11,1,30003,2.5,3,0.125,\"" +
      std::string(kMsGothic) +
      "\",\"a\"\"b, c\"\r\n"
      "D,0,0,0,0,0,0,0\r\n"
      "L,0,0,0,1,1,0,0,0,0,50,0\r\n"
      "M,0,0,0,1,1,0,0,20,2,30,2,0,2,2,0,\"x\",\"50\"\r\n"
      "X,0,0,0,0,0,0,8192\r\n"
      "L,0,0,0,1,1,0,0,0,0,50,0\r\n"
      "M,0,0,0,1,1,0,0,20,2,30,2,0,2,2,0,\"x\",\"50\"\r\n"
      "L,0,0,0,1,1,0,0,0,-5,0,1\r\n"
      "L,0,0,0,1,1,0,0,50,-5,50,1\r\n"
      "T,0,0,0,1,1,0,0,0,0,0,0,0,0\r\n"
      "T,0,0,0,1,1,0,0,50,0,0,0,0,0\r\n"
      "S,0,0,0,10,1,0,0,0,0,10,0,10,10,10,10,65280\r\n"
      "S,0,0,0,1,101,0,0,10,10,3,1,0.123456789,0,6.2831853072,-1,0\r\n"
      "B,0,0,0,0,0,0,0,20,20,2,0.5,0,7\r\n"
      "BD,1\r\n"
      "BN,1,7,\"na\"me\"\r\n"
      "L,0,0,0,1,1,0,0,0,0,1,1\r\n"
      "BN,0,8,\"\"\r\n";
  EXPECT_EQ(w.bytes, expected);

  // Read back as k318 reads it: every record has the field count of its kind.
  const std::vector<std::string> lines = Lines(w.bytes);
  // Three head lines, seventeen records and four block lines make 24. The test must stop here on a
  // mismatch, because the code below indexes into lines.
  ASSERT_EQ(lines.size(), 24u);
  FigureLineFields f;
  // Indexes 3 to 19 are the records; the head lines before them and the block lines after them
  // have other layouts.
  for (std::size_t i = 3; i < 20; ++i) {
    SplitFigureLine(lines[i], f);
    const std::string_view kind = FieldAt(f, 0);
    // The kind letter and seven attributes make 8 fields, all that a header has. Each other kind
    // adds its own values: L adds two points, so 8 + 4 = 12, and M adds ten values, so 18.
    const std::size_t want = kind == "L"   ? 12
                             : kind == "E" ? 16
                             : kind == "T" ? 14
                             : kind == "M" ? 18
                             : kind == "S" ? 17
                             : kind == "B" ? 14
                                           : 8;  // "D", "X"
    EXPECT_EQ(f.fields.size(), want) << lines[i];
  }
  // Index 6 is the M record, after L, E and T. Its font name holds an ASCII blank, which would end
  // the field if it were not quoted.
  SplitFigureLine(lines[6], f);
  EXPECT_EQ(FieldAt(f, 16), kMsGothic);
  EXPECT_EQ(FieldAt(f, 17), "a\"b, c");
  EXPECT_EQ(FieldInt(f, 12), 30003);
  EXPECT_EQ(FieldReal(f, 15), 0.125);
}

// k318's own forms: the dimension header ends with an empty field, and arc
// solids take 12 decimals for flatness and angles.
TEST(FigureListWriterTest, RegistrationForms) {
  FigureListWriter w;
  w.reference_x = 20;
  w.reference_y = 15;
  // This ending leaves a comma after the last attribute, so the line splits into nine fields, the
  // last one empty, instead of eight.
  AppendDimensionHeader(w, DimensionKind::kPlain, CommonAttributes{0, 3, 4, 5, 1, 2, 0x2000},
                        DimensionHeaderEnd::kEmptyField);
  // Twelve decimals keep 0.123456789012, where the ten-decimal form stops at 0.123456789.
  AppendArcSolidRecord(w, CommonAttributes{0, 0, 0, 1, 101, 0, 0}, 25, 10, 3, 0.5, 0.12345678901234,
                       0, 2 * kPi, 100, 0, kFigureAngleDecimals);
  AppendArcSolidRecord(w, CommonAttributes{0, 0, 0, 10, 105, 0, 0}, 20, 15, 3, 1, 0, kPi, 1, 2.25,
                       0x123456, kFigureAngleDecimals);
  AppendPointRecord(w, CommonAttributes{}, 20, 15, 0, 0, 0, 1);
  EXPECT_EQ(w.bytes,
            "D,0,3,4,5,1,2,8192,\r\n"
            "S,0,0,0,1,101,0,0,5,-5,3,0.5,0.123456789012,0,6.28318530718,100,0\r\n"
            "S,0,0,0,10,105,0,0,0,0,3,1,0,3.14159265359,1,2.25,1193046\r\n"
            "T,0,0,0,0,0,0,0,0,0,0,0,0,1\r\n");
  const std::vector<std::string> lines = Lines(w.bytes);
  FigureLineFields f;
  SplitFigureLine(lines[0], f);
  ASSERT_EQ(f.fields.size(), 9u);
  EXPECT_EQ(FieldAt(f, 7), "8192");
  EXPECT_EQ(FieldAt(f, 8), "");
}

// Only positions move with the reference point; radii, flatness, angles and
// the arc-solid kind value are written as they are.
TEST(FigureListWriterTest, OnlyPositionsAreShifted) {
  FigureListWriter w;
  // A negative reference shows that it is subtracted with its sign: -498 - (-500) = 2.
  w.reference_x = 1000;
  w.reference_y = -500;
  AppendArcSolidRecord(w, CommonAttributes{}, 1003, -498, 7, 0.5, 0.25, 0.5, 1.5, -1, 0,
                       kFigurePositionDecimals);
  AppendArcRecord(w, CommonAttributes{}, 1000, -500, 7, 0.5, 0.25, 0.5, 1.5, 0);
  AppendBlockRecord(w, CommonAttributes{}, 1001, -501, 7, 8, 0.5, 3);
  AppendPointRecord(w, CommonAttributes{}, 999, -499, 1, 2, 0.5, 7);
  // Both points of a text record move, (1010, -490) to (10, 10), while the sizes 7, 8 and 9 stay.
  AppendTextRecord(w, CommonAttributes{}, 1000, -500, 1010, -490, 1, 7, 8, 9, "f", "t");
  EXPECT_EQ(w.bytes,
            "S,0,0,0,0,0,0,0,3,2,7,0.5,0.25,0.5,1.5,-1,0\r\n"
            "E,0,0,0,0,0,0,0,0,0,7,0.5,0.25,0.5,1.5,0\r\n"
            "B,0,0,0,0,0,0,0,1,-1,7,8,0.5,3\r\n"
            "T,0,0,0,0,0,0,0,-1,1,1,2,0.5,7\r\n"
            "M,0,0,0,0,0,0,0,0,0,10,10,1,7,8,9,\"f\",\"t\"\r\n");
}

// Positions are rounded to ten decimals and lose trailing zeros and a bare decimal point. The
// reference point is left at its default of zero, so each value reaches the line unshifted. For
// example, -1.6e-10 rounds to -0.0000000002 and keeps its sign, because it does not round to zero.
TEST(FigureListWriterTest, RealsAtTheirPrecision) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {12.5, "12.5"},
      {3, "3"},
      {100, "100"},
      {-1.25, "-1.25"},
      {4e-11, "0"},
      {-4e-11, "0"},
      {0, "0"},
      {1.0 / 3, "0.3333333333"},
      {-0.00000000016, "-0.0000000002"},
      {123456.12345678912, "123456.1234567891"},
  };
  for (const Case& c : cases) {
    FigureListWriter w;
    AppendLineRecord(w, CommonAttributes{}, c.value, 0, 0, 0);
    EXPECT_EQ(w.bytes, "L,0,0,0,0,0,0,0," + std::string(c.text) + ",0,0,0\r\n") << c.value;
  }
}

TEST(FigureListWriterTest, QuotedTexts) {
  struct Case {
    std::string_view in;
    std::string_view field;
  };
  const Case cases[] = {
      {"", "\"\""},
      {"a\"b", "\"a\"\"b\""},
      {"\"", "\"\"\"\""},
      {"a, b c", "\"a, b c\""},
      {"x\ty\r\n", "\"xy\""},                        // control characters go
      {"\x95\x5C\x83\x5C", "\"\x95\x5C\x83\x5C\""},  // 表ソ: 0x5C second bytes stay
      {std::string_view("ab\x95", 3), "\"ab\""},     // a lone lead byte at the end goes
      // A lead byte never takes a control character as its second byte:
      // both go, so no line break stays inside the field.
      {"A\x81\nB", "\"AB\""},
      {"A\x81\r\nB", "\"AB\""},
      {"\x81\r", "\"\""},
      {"\x81\x1F\x81\x40", "\"\x81\x40\""},
  };
  for (const Case& c : cases) {
    std::string out;
    // The function appends to its output, so each case needs a fresh string.
    AppendQuotedText(out, c.in);
    EXPECT_EQ(out, c.field) << c.in;
  }
}

// A text record, whatever its font name and text hold, stays one line: the
// record after it is still read as a record of its own.
TEST(FigureListWriterTest, TextRecordStaysOneLine) {
  // The last entry needs an explicit length, because a view built from the bare literal would end
  // at the zero byte.
  const std::string_view hostile[] = {
      "A\x81\nB", "A\x81\rB", "\x81\r\n", "\x81\n\x81\r", "x\r\ny", std::string_view("\x81\0\n", 3),
  };
  for (std::string_view text : hostile) {
    FigureListWriter w;
    AppendTextRecord(w, CommonAttributes{}, 0, 0, 1, 0, 1, 2, 2, 0, text, text);
    AppendLineRecord(w, CommonAttributes{}, 0, 0, 1, 1);
    // A view into the writer's bytes: the writer must not be appended to while it is being read.
    std::string_view rest = w.bytes;
    std::vector<std::string> lines;
    std::string_view line;
    while (NextFigureLine(rest, line)) lines.emplace_back(line);
    ASSERT_EQ(lines.size(), 2u) << text;
    EXPECT_EQ(lines[0].substr(0, 2), "M,");
    EXPECT_EQ(lines[1].substr(0, 2), "L,");
  }
}

// Whatever a text holds, its record splits back into the same text (after
// the removal of control characters).
TEST(FigureListReaderTest, TextsRoundTrip) {
  const std::string_view texts[] = {
      "a\"b",
      "",
      "\"",
      "\"\"",
      ",",
      " lead and trail ",
      "a, b c",
      "\x95\x5C\x83\x5C",              // 表ソ
      "\x81\x40\x81\x40",              // two full-width spaces
      std::string_view("\x83\"x", 3),  // a malformed double-byte character ending in a quote
      "\"a\",\"b\"",
  };
  for (std::string_view text : texts) {
    FigureListWriter w;
    AppendTextRecord(w, CommonAttributes{}, 0, 0, 1, 0, 0, 1, 1, 0, text, text);
    std::string_view rest = w.bytes;
    std::string_view line;
    ASSERT_TRUE(NextFigureLine(rest, line));
    // Nothing may remain after one line, or the text has broken its record in two.
    EXPECT_TRUE(rest.empty());
    FigureLineFields f;
    SplitFigureLine(line, f);
    // A comma or blank inside a text that escaped its quotes would raise the count above 18.
    ASSERT_EQ(f.fields.size(), 18u) << text;
    EXPECT_EQ(FieldAt(f, 16), text);
    EXPECT_EQ(FieldAt(f, 17), text);
  }
}

struct SplitCase {
  std::string_view line;
  std::vector<std::string> fields;
};

TEST(FigureListReaderTest, SplitWithBlanksEndingFields) {
  // Blanks end an unquoted field as a comma does, but blanks around a comma count with it as one
  // separator: " a , b " has two fields. Two commas in a row enclose an empty field, and a final
  // comma adds one, yet an empty or blank line has no fields at all. A quote is special only at
  // the start of a field, and a closing quote ends the field even with no separator after it, so
  // "x"y gives x and y.
  const SplitCase cases[] = {
      {"a,b", {"a", "b"}},
      {"a, b", {"a", "b"}},
      {" a , b ", {"a", "b"}},
      {"a b", {"a", "b"}},
      {"a\tb", {"a", "b"}},
      {"a,,b", {"a", "", "b"}},
      {",a", {"", "a"}},
      {"a,", {"a", ""}},
      {"a, ", {"a", ""}},
      {"", {}},
      {"  ", {}},
      {"\"x y\",z", {"x y", "z"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"a\"\"b\"", {"a\"b"}},
      {"\"\",1", {"", "1"}},
      {"\"open to the end", {"open to the end"}},
      {"\"x\"y", {"x", "y"}},
      {"\"x\" ,y", {"x", "y"}},
      {"a\"b,c", {"a\"b", "c"}},
      {"\x95\x5C,1", {"\x95\x5C", "1"}},  // 表
      {"\x81\x40,1", {"\x81\x40", "1"}},  // a full-width space is no blank
      {std::string_view("a\x95", 2), {std::string("a\x95", 2)}},
      {"L,1,2", {"L", "1", "2"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(Split(c.line), c.fields) << c.line;
  }
}

TEST(FigureListReaderTest, ManyUnquotedFieldsStayValid) {
  // Several fields with doubled quotes share the storage of one split; all of
  // them must stay readable (the storage must not move while it fills).
  std::string line;
  std::vector<std::string> expected;
  for (int i = 0; i < 50; ++i) {
    if (i > 0) line += ',';
    // For i = 7 this adds the field "q""7", which must read back as q"7.
    line += "\"q\"\"" + std::to_string(i) + "\"";
    expected.push_back("q\"" + std::to_string(i));
  }
  FigureLineFields f;
  // Splitting a short line first means f is reused for a much longer one, so room sized for the
  // earlier line is not enough.
  SplitFigureLine("short", f);  // a small earlier line
  SplitFigureLine(line, f);
  EXPECT_EQ(std::vector<std::string>(f.fields.begin(), f.fields.end()), expected);
}

TEST(FigureListReaderTest, FieldAccess) {
  FigureLineFields f;
  SplitFigureLine("N,12,x,2.5", f);
  EXPECT_EQ(FieldAt(f, 0), "N");
  EXPECT_EQ(FieldInt(f, 1), 12);
  // Text that is no number and an index past the end both read as 0, so a caller cannot tell them
  // from a real zero by the value alone.
  EXPECT_EQ(FieldInt(f, 2), 0);  // not a number
  EXPECT_EQ(FieldReal(f, 3), 2.5);
  EXPECT_EQ(FieldAt(f, 4), "");  // beyond the last field
  EXPECT_EQ(FieldInt(f, 99), 0);
  EXPECT_EQ(FieldReal(f, 99), 0.0);
}

TEST(FigureListReaderTest, NextLine) {
  EXPECT_EQ(Lines("a\r\nb\r\n"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Lines("a\nb"), (std::vector<std::string>{"a", "b"}));
  // CRLF counts as one line end and a lone CR as another, so the doubled CRLF gives exactly one
  // empty line.
  EXPECT_EQ(Lines("a\r\n\r\nb\rc"), (std::vector<std::string>{"a", "", "b", "c"}));
  EXPECT_EQ(Lines(""), std::vector<std::string>{});
  // A line end closes the line before it and opens none after it: a lone CRLF is one empty line,
  // while empty input has none.
  EXPECT_EQ(Lines("\r\n"), std::vector<std::string>{""});
}

}  // namespace
