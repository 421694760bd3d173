#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "common/numtext.h"
#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "exchange/tests/exchange_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

using exchange_test::ReadFromBytes;

class WriterTest : public ::testing::Test {
 protected:
  WriterTest() = default;
  // The file as it would be written, then the buffer emptied for the next step.
  std::string Take() {
    std::string bytes = d_.buffer.line_count == 0 ? std::string() : ExchangeFileBytes(d_);
    d_.buffer = WriterBuffer{};
    return bytes;
  }
  ExchangeWriter d_;
};

TEST_F(WriterTest, EmptyBufferWritesHq) {
  EXPECT_EQ(ExchangeFileBytes(d_), "hq\r\n");
}

TEST_F(WriterTest, AttributeWrittenOnFirstCallThenOnlyOnChange) {
  EmitColour(d_, 1);  // the default, but nothing has been written yet
  EmitColour(d_, 1);
  EXPECT_EQ(Take(), "lc1\r\n");
  EmitColour(d_, 3);
  EmitLineType(d_, 1);
  EmitLineType(d_, 2);
  EmitPointColour(d_, 1);
  EmitPointColour(d_, 1);
  EmitTextReference(d_, 4);
  EmitTextReference(d_, 9);  // out of range: 0
  EmitTextReference(d_, 0);
  EXPECT_EQ(Take(), "lc3\r\nlt1\r\nlt2\r\npn1\r\ncc4\r\ncc0\r\n");
  d_ = ExchangeWriter();
  EmitColour(d_, 3);  // first for a new writer again
  EXPECT_EQ(Take(), "lc3\r\n");
}

TEST_F(WriterTest, LayerGroupReopensLayer) {
  EmitLayerGroup(d_, 2);
  EmitLayer(d_, 3);
  EmitLayerGroup(d_, 2);
  EmitLayer(d_, 3);
  EXPECT_EQ(Take(), "lg2\r\nly3\r\n");
  EmitLayerGroup(d_, 5);
  EmitLayer(d_, 3);
  EmitLayer(d_, 15);
  EmitLayerGroup(d_, 10);
  EXPECT_EQ(Take(), "lg5\r\nly3\r\nlyF\r\nlgA\r\n");
}

TEST_F(WriterTest, LineWidthOnlyWhenTheInputHadOne) {
  EmitLineWidth(d_, 7);
  EXPECT_EQ(Take(), "");
  d_.initial.line_width_seen = true;
  d_.initial.line_width = 4;
  EmitLineWidth(d_, -1);  // the initial width
  EmitLineWidth(d_, 4);
  EmitLineWidth(d_, 30000);
  EmitLineWidth(d_, 30001);  // out of range: 0
  EmitLineWidth(d_, -2);
  EXPECT_EQ(Take(), "lw4\r\nlw30000\r\nlw0\r\n");
}

TEST_F(WriterTest, TextKindAndFreeTextSize) {
  EmitTextKind(d_, 0, 1, 2.5, 2.5, 0);
  EmitTextKind(d_, 0, 1, 2.5, 2.5, 0);
  EXPECT_EQ(Take(), "cn0 2.5 2.5 0 1\r\n");
  EmitTextKind(d_, 0, 1, 3, 2.5, 0);
  EmitTextKind(d_, 0, 2, 3, 2.5, 0);
  EmitTextKind(d_, 3, 2, 9, 9, 9);
  EmitTextKind(d_, 3, 5, 1, 1, 1);  // kinds 1 to 10 ignore the size
  EXPECT_EQ(Take(), "cn0 3 2.5 0 1\r\ncn0 3 2.5 0 2\r\ncn3\r\n");
  // Out of range: the initial text kind, with the initial free size for 0.
  d_.initial.text_kind = 0;
  d_.initial.free_text = TextSize{4, 5, 0.5, 6};
  EmitTextKind(d_, 11, 1, 1, 1, 1);
  EmitTextKind(d_, -1, 9, 9, 9, 9);
  d_.initial.text_kind = 7;
  EmitTextKind(d_, 12, 1, 1, 1, 1);
  EXPECT_EQ(Take(), "cn0 4 5 0.5 6\r\ncn7\r\n");
}

TEST_F(WriterTest, FontFallsBackToTheInitialSpec) {
  EmitFont(d_, "");  // the input had no "cn$": the spec is empty
  EXPECT_EQ(Take(), "cn\"$\r\n");
  ExchangeData read;
  ResetExchange(read);
  ParseExchangeLine(read, "cn\"$<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>");  // <ＭＳ 明朝>
  ExchangeWriter out(read.initial);
  EmitFont(out, "<>");
  EmitFont(out, "");
  EmitFont(out, "<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>");
  EmitFont(out, kDefaultFontSpec);
  EXPECT_EQ(ExchangeFileBytes(out),
            "cn\"$<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>\r\n"
            "cn\"$<\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e>\r\n");
}

TEST_F(WriterTest, ExtendedColour) {
  EmitExtendedColour(d_, 255);
  EmitExtendedColour(d_, 255);
  EmitColour(d_, 10);                // the colour is already 10
  EmitExtendedColour(d_, 16777216);  // out of range: 0
  EXPECT_EQ(Take(), "lc10 255\r\nlc10 0\r\n");
  EmitColour(d_, 3);
  EmitExtendedColour(d_, 0);  // the colour changed in between
  EXPECT_EQ(Take(), "lc3\r\nlc10 0\r\n");
  // "lc10" also ends the extended colour's first emit: 0, the last written
  // value, is taken as current.
  d_ = ExchangeWriter();
  EmitColour(d_, 10);
  EmitExtendedColour(d_, 0);
  EmitExtendedColour(d_, 7);
  EXPECT_EQ(Take(), "lc10\r\nlc10 7\r\n");
}

TEST_F(WriterTest, Marks) {
  EmitMarks(d_, 0);
  EmitMarks(d_, 31);  // "z4" gives way to "z5"
  EmitMarks(d_, 8);
  EmitPoint(d_, 1, 2);
  EXPECT_EQ(Take(), "z1\r\nz2\r\nz3\r\nz5\r\nz4\r\npt 1 2\r\n");
}

// Marks belong to the entity they precede. When the writer drops that entity
// (Jw_cad could not draw it), its marks go with it instead of landing on the
// next entity that is written.
struct DroppedEntityCase {
  const char* name;
  void (*emit)(ExchangeWriter&);
};

class MarksOfADroppedEntity : public ::testing::TestWithParam<DroppedEntityCase> {};

TEST_P(MarksOfADroppedEntity, GoWithIt) {
  ExchangeWriter out;
  EmitMarks(out, kMarkZ1 | kMarkZ3);
  GetParam().emit(out);
  EmitLine(out, 0, 0, 1, 0);
  EXPECT_EQ(ExchangeFileBytes(out), "0 0 1 0\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindOfDrop, MarksOfADroppedEntity,
    ::testing::Values(
        DroppedEntityCase{"ZeroLengthLine", [](ExchangeWriter& w) { EmitLine(w, 1, 1, 1, 1); }},
        DroppedEntityCase{"CircleWithoutRadius", [](ExchangeWriter& w) { EmitCircle(w, 1, 1, 0); }},
        DroppedEntityCase{"FlatArc", [](ExchangeWriter& w) { EmitArc(w, 1, 1, 2, 0, 90, 0, 0); }},
        DroppedEntityCase{"TextWithoutDirection",
                          [](ExchangeWriter& w) { EmitText(w, 0, "a", 1, 1, 0, 0); }},
        DroppedEntityCase{"BlankText", [](ExchangeWriter& w) { EmitText(w, 0, "  ", 1, 1, 1, 0); }},
        DroppedEntityCase{"ZeroLengthDimension",
                          [](ExchangeWriter& w) { EmitDimension(w, "", 1, 1, 1, 1, 0, 0, 1, 0); }},
        DroppedEntityCase{"CollapsedSolid2", [](ExchangeWriter& w) { EmitSolid2(w, 1, 1, 1, 1); }},
        DroppedEntityCase{"CollapsedSolid3",
                          [](ExchangeWriter& w) { EmitSolid3(w, 0, 0, 1, 1, 1, 1); }},
        DroppedEntityCase{"CollapsedSolid4",
                          [](ExchangeWriter& w) { EmitSolid4(w, 0, 0, 1, 0, 0, 0, 0, 1); }},
        DroppedEntityCase{"Solid4CollapsingToADroppedSolid3",
                          [](ExchangeWriter& w) { EmitSolid4(w, 0, 0, 0, 0, 1, 1, 1, 1); }},
        DroppedEntityCase{
            "EllipticSolidOfAnUnknownType",
            [](ExchangeWriter& w) { EmitEllipticSolid(w, "sc", 7, 0, 0, 1, 1, 0, 0, 1); }},
        DroppedEntityCase{
            "RingSolidWithoutRing",
            [](ExchangeWriter& w) { EmitRingSolid(w, "so", 0, 0, 1, 1, 0, 0, 1, 1); }}),
    [](const ::testing::TestParamInfo<DroppedEntityCase>& param) { return param.param.name; });

// A written entity takes its marks once, just before its first line, however
// the writer reaches that line.
TEST_F(WriterTest, MarksPrecedeTheEntityThatIsWritten) {
  EmitMarks(d_, kMarkZ2);
  EmitSolid4(d_, 0, 0, 0, 0, 1, 0, 1, 1);  // written as the three-corner solid it is
  EmitMarks(d_, kMarkZ1);
  EmitDimension(d_, "5", 0, 0, 5, 0, 0, 1, 1, 0);
  EXPECT_EQ(Take(),
            "z2\r\nsl 0 0 1 0 1 1\r\n"
            "z1\r\nmsg\r\n0 0 5 0\r\ncs 0 1 1 0 \"5\r\n");
}

TEST_F(WriterTest, LinesPointsCirclesArcs) {
  EmitLine(d_, 0, 0, 10, 0.5);
  EmitLine(d_, 1, 1, 1 + 5e-9, 1 - 5e-9);  // equal points: nothing
  EmitLine(d_, 1, 1, 1 + 2e-8, 1);
  EmitPoint(d_, -2.5, 0.00001);
  EmitCodedPoint(d_, 12, 1, 2, 0, 45);  // code out of range: -3; no scale: 1
  EmitCodedPoint(d_, -7, 1, 2, -1e-9, 0);
  EmitCodedPoint(d_, 11, 1, 2, 2, 0);
  EmitCircle(d_, 1, 2, 1e-8);
  EmitCircle(d_, 1, 2, -5);
  EmitCircle(d_, 1, 2, 0.1 + 0.2);
  EmitArc(d_, 1, 2, 3, 10, 20, 0, 0);
  EmitArc(d_, 1, 2, 0, 10, 20, 1, 0);
  EmitArc(d_, 1, 2, 3, 10, 20, -0.5, 30);
  EXPECT_EQ(Take(),
            "0 0 10 0.5\r\n"
            "1 1 1.00000002 1\r\n"
            "pt -2.5 1E-5\r\n"
            "pt 1 2 1 45 -3\r\n"
            "pt 1 2 1 0 -7\r\n"
            "pt 1 2 2 0 11\r\n"
            "ci 1 2 0.3\r\n"
            "ci 1 2 3 10 20 -0.5 30\r\n");
}

TEST_F(WriterTest, TextsShareTheirKeyLine) {
  EmitText(d_, 0, "ABC", 10, 20, 1, 0);
  EXPECT_EQ(Take(), "ch 10 20 1 0 \"ABC\r\n");
  // Blanks and Japanese characters stay as they are; 表 ends in a backslash.
  EmitText(d_, 9, " a  \x95\x5c\x81\x40z", 0, 0, 0, 1);
  EmitText(d_, 42, "x", 0, 0, 1, 0);                   // unknown key code: "ch"
  EmitText(d_, 2, "x", 0, 0, 0, 0);                    // no direction
  EmitText(d_, 0, "\x81\x40\x81\x40 \t", 0, 0, 1, 0);  // only blanks
  EmitText(d_, 0, "", 0, 0, 1, 0);
  EXPECT_EQ(Take(),
            "c2 0 0 0 1 \" a  \x95\x5c\x81\x40z\r\n"
            "ch 0 0 1 0 \"x\r\n");
  std::string all;
  for (int code = 0; code < 10; ++code) EmitText(d_, code, "t", 0, 0, 1, 0);
  for (std::string_view key : kTextKeys) all += std::string(key) + " 0 0 1 0 \"t\r\n";
  EXPECT_EQ(Take(), all);
}

TEST_F(WriterTest, TextEndingTheBufferHasNoLineEnd) {
  AppendLine(d_, "ch 0 0 1 0 \"");
  EXPECT_EQ(ExchangeFileBytes(d_), "ch 0 0 1 0 \"");
  // The joined line is not tested itself, even when it ends in a quote.
  AppendLine(d_, "say \"");
  AppendLine(d_, "lc1");
  EXPECT_EQ(ExchangeFileBytes(d_), "ch 0 0 1 0 \"say \"\r\nlc1\r\n");
  EXPECT_EQ(d_.buffer.line_count, 3u);
}

// Every font spec and text, whatever its length and wherever a double quote
// or a lead byte sits in it, gives exactly its font line and its text line:
// no cut may leave a line ending in a quote (which would join the next line
// to it) or a lone lead byte.
TEST_F(WriterTest, FontAndTextLinesKeepTheirLinesAtEveryLength) {
  for (std::size_t length = 240; length <= 270; ++length) {
    for (std::size_t at : {length - 2, length - 1, std::size_t{248}, std::size_t{249},
                           std::size_t{250}, std::size_t{251}, std::size_t{252}}) {
      for (char special : {'"', '\x81'}) {
        std::string name(length, 'F');
        if (at < length) name[at] = special;
        d_ = ExchangeWriter();
        EmitFont(d_, "<" + name + ">");
        EmitText(d_, 0, name, 0, 0, 1, 0);
        EmitLine(d_, 0, 0, 1, 1);
        const std::string bytes = Take();
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
          lines.push_back(bytes.substr(start, end - start));
        }
        ASSERT_EQ(start, bytes.size()) << length << " " << at;
        ASSERT_EQ(lines.size(), 3u) << length << " " << at;
        EXPECT_EQ(lines[0].substr(0, 5), "cn\"$<") << length << " " << at;
        EXPECT_LE(lines[0].size(), kMaxExchangeTextBytes);
        EXPECT_NE(lines[0].back(), '"') << length << " " << at;
        EXPECT_EQ(lines[1].substr(0, 12), "ch 0 0 1 0 \"") << length << " " << at;
        EXPECT_EQ(lines[2], "0 0 1 1") << length << " " << at;
        for (const std::string& line : lines) {
          EXPECT_FALSE(IsLeadByte(static_cast<unsigned char>(line.back()))) << length << " " << at;
        }
      }
    }
  }
}

TEST_F(WriterTest, LongLinesAreCutAtAWholeCharacter) {
  AppendLine(d_, std::string(300, 'a'));
  AppendLine(d_, std::string(254, 'b') + "\x83\x65" + "c");
  AppendLine(d_, std::string(253, 'c') + "\x83\x65" + "c");
  EXPECT_EQ(Take(), std::string(255, 'a') + "\r\n" + std::string(254, 'b') + "\r\n" +
                        std::string(253, 'c') + "\x83\x65\r\n");
  // A text's key line and the text have 255 bytes each.
  EmitText(d_, 0, std::string(260, 't'), 0, 0, 1, 0);
  EXPECT_EQ(Take(), "ch 0 0 1 0 \"" + std::string(255, 't') + "\r\n");
}

TEST_F(WriterTest, LineBreaksInsideATextAreLeftOut) {
  // Otherwise "ci 0 0 5" would become a command of its own.
  EmitText(d_, 0, "a\r\nci 0 0 5", 0, 0, 1, 0);
  EmitText(d_, 0, "b\x83\ncd", 0, 0, 1, 0);  // a lead byte before a line break goes too
  EXPECT_EQ(Take(), "ch 0 0 1 0 \"aci 0 0 5\r\nch 0 0 1 0 \"bcd\r\n");
}

TEST_F(WriterTest, Dimensions) {
  EmitDimension(d_, "", 0, 0, 100, 0, 50, 0, 1, 0);
  EXPECT_EQ(Take(), "msg\r\n0 0 100 0\r\ncs 50 0 1 0 \"100\r\n");
  EmitDimension(d_, " ", 0, 0, 1, 1, 0, 0, 1, 1);  // the length on a grid of 1e-8
  EmitDimension(d_, "", 0, 0, 0.999999999996, 0, 0, 0, 1, 0);
  EmitDimension(d_, "\x90\x6f\x96\x40 A", 0, 0, 3, 4, 1, 2, 0.6, 0.8);
  EmitDimension(d_, "x", 1, 1, 1, 1, 0, 0, 1, 0);  // no length
  EmitDimension(d_, "x", 0, 0, 1, 0, 0, 0, 0, 0);  // no direction
  EXPECT_EQ(Take(),
            "msg\r\n0 0 1 1\r\ncs 0 0 1 1 \"1.41421356\r\n"
            "msg\r\n0 0 0.999999999996 0\r\ncs 0 0 1 0 \"1\r\n"
            "msg\r\n0 0 3 4\r\ncs 1 2 0.6 0.8 \"\x90\x6f\x96\x40 A\r\n");
}

TEST_F(WriterTest, SolidsTwoAndThree) {
  EmitSolid2(d_, 0, 0, 0, 5e-9);
  EmitSolid2(d_, 0, 0, 1, 2);
  EmitSolid3(d_, 0, 0, 1, 0, 0, 0);
  EmitSolid3(d_, 0, 0, 1, 0, 1, 0);
  EmitSolid3(d_, 1, 0, 1, 0, 0, 0);
  EmitSolid3(d_, 0, 0, 1, 0, 1, 1);
  EXPECT_EQ(Take(), "sl 0 0 1 2\r\nsl 0 0 1 0 1 1\r\n");
}

struct Solid4Case {
  const char* name;
  std::array<double, 8> p;
  std::string expected;
};

class Solid4Test : public ::testing::TestWithParam<Solid4Case> {};

TEST_P(Solid4Test, FirstMatchingRule) {
  ExchangeWriter d;
  const auto& p = GetParam().p;
  EmitSolid4(d, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
  EXPECT_EQ(d.buffer.bytes, GetParam().expected);
}

// Corners: A (0,0), B (10,0), C (10,10), D (0,10).
INSTANTIATE_TEST_SUITE_P(
    Rules, Solid4Test,
    ::testing::Values(
        Solid4Case{"Four", {0, 0, 10, 0, 10, 10, 0, 10}, "sl 0 0 10 0 10 10 0 10\r\n"},
        Solid4Case{"P1IsP2", {0, 0, 0, 0, 10, 10, 0, 10}, "sl 0 0 10 10 0 10\r\n"},
        Solid4Case{"P1IsP2AndP3", {0, 0, 0, 0, 0, 0, 0, 10}, ""},
        Solid4Case{"P3IsP1", {0, 0, 10, 0, 0, 0, 0, 10}, ""},
        Solid4Case{"P4IsP1", {0, 0, 10, 0, 10, 10, 0, 0}, "sl 0 0 10 0 10 10\r\n"},
        Solid4Case{"P3IsP2", {0, 0, 10, 0, 10, 0, 0, 10}, "sl 0 0 10 0 0 10\r\n"},
        Solid4Case{"P4IsP2", {0, 0, 10, 0, 10, 10, 10, 0}, ""},
        Solid4Case{"P4IsP3", {0, 0, 10, 0, 10, 10, 10, 10}, "sl 0 0 10 0 10 10\r\n"},
        Solid4Case{
            "NearlyEqualCounts", {0, 0, 10, 0, 10, 10, 10, 10 + 5e-9}, "sl 0 0 10 0 10 10\r\n"}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(WriterTest, EllipticAndRingSolids) {
  for (int type : {0, 5, 100, -1, 1, 6}) EmitEllipticSolid(d_, "sc", type, 1, 2, 3, 0.5, 0, 0, 3);
  for (int type : {0, 5, 100, -1}) EmitEllipticSolid(d_, "se", type, 1, 2, 3, 1, 0, 0, 3);
  EmitEllipticSolid(d_, "sc", 0, 1, 2, 1e-8, 1, 0, 0, 3);  // no radius
  EmitEllipticSolid(d_, "sc", 0, 1, 2, 3, 0, 0, 0, 3);     // no flatness
  EmitEllipticSolid(d_, "so", 0, 1, 2, 3, 1, 0, 0, 3);     // not an elliptic key
  EXPECT_EQ(Take(),
            "sc 1 2 3 0.5 0 0 3 0\r\nsc 1 2 3 0.5 0 0 3 5\r\nsc 1 2 3 0.5 0 0 3 100\r\n"
            "sc 1 2 3 0.5 0 0 3 -1\r\nse 1 2 3 1 0 0 3 0\r\nse 1 2 3 1 0 0 3 100\r\n");
  EmitRingSolid(d_, "so", 1, 2, 3, 1, 0.5, 0, 6.28, 2);
  EmitRingSolid(d_, "sg", 1, 2, 3, 1, 0, 0, 3, 3 - 2e-8);
  EmitRingSolid(d_, "sg", 1, 2, 3, 1, 0, 0, 3, 3 - 5e-9);  // second radius not below r
  EmitRingSolid(d_, "so", 1, 2, 3, 1, 0, 0, 3, 1e-8);      // no second radius
  EmitRingSolid(d_, "so", 1, 2, 3, 0, 0, 0, 3, 1);         // no flatness
  EmitRingSolid(d_, "so", 1, 2, 0, 1, 0, 0, 3, -1);        // no radius
  EmitRingSolid(d_, "sc", 1, 2, 3, 1, 0, 0, 3, 1);         // not a ring key
  EXPECT_EQ(Take(), "so 1 2 3 1 0.5 0 6.28 2\r\nsg 1 2 3 1 0 0 3 2.99999998\r\n");
}

// A value that Jw_cad could not read back as a number never reaches the
// file, nor does anything after it (the text of a key line dropped before it
// would otherwise become a command of its own).
TEST(WriterFaults, ValueJwCadCannotReadStopsTheWriter) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double largest = std::numeric_limits<double>::max();
  for (double bad : {nan, inf, -inf, largest, -largest, 1.797693134862315e308}) {
    ExchangeWriter d;
    EmitLine(d, 0, 0, 1, 1);
    EmitText(d, 0, "hd", bad, 0, 1, 0);
    AppendLine(d, "hd");
    EmitLine(d, 0, 0, 2, 2);
    EXPECT_EQ(ExchangeFileBytes(d), "0 0 1 1\r\n") << bad;
    EXPECT_EQ(d.fault, WriterFault::kNotANumber) << bad;
  }
  ExchangeWriter writable;
  EmitPoint(writable, 1.79769313486231e308, -1.79769313486231e308);
  EXPECT_EQ(writable.fault, WriterFault::kNone);
  EXPECT_EQ(writable.buffer.line_count, 1u);
}

// The bounds of an answer: the line that would pass one is dropped with all
// that follow.
TEST(WriterFaults, BoundsStopTheWriter) {
  ExchangeWriter by_lines;
  by_lines.max_lines = 2;
  for (int i = 1; i <= 4; ++i) EmitLine(by_lines, 0, 0, i, 0);
  EXPECT_EQ(ExchangeFileBytes(by_lines), "0 0 1 0\r\n0 0 2 0\r\n");
  EXPECT_EQ(by_lines.fault, WriterFault::kTooLarge);

  ExchangeWriter by_bytes;
  by_bytes.max_bytes = 20;
  for (int i = 1; i <= 4; ++i) EmitLine(by_bytes, 0, 0, i, 0);
  EXPECT_EQ(ExchangeFileBytes(by_bytes), "0 0 1 0\r\n0 0 2 0\r\n");
  EXPECT_EQ(by_bytes.fault, WriterFault::kTooLarge);
}

// A drawing run as the row tool makes it, byte for byte.
TEST_F(WriterTest, WholeRunIsByteExact) {
  ScratchFolder folder;
  const ExchangeData input = ReadFromBytes(
      "hq\nbz\nhp1 0 0\nhp2 100 0\nlg2\nly5\nlc3\nlt1\nlw2\n"
      "cn0 3 3 0.5 2\ncn\"$<\x82\x6c\x82\x72 \x83\x53>\n#\n");
  ExchangeWriter d(input.initial);
  AppendLine(d, "bz");
  EmitLayerGroup(d, input.initial.layer_group);
  EmitLayer(d, input.initial.layer);
  EmitColour(d, input.initial.colour);
  EmitLineType(d, input.initial.line_type);
  EmitLineWidth(d, -1);
  for (int i = 0; i < 2; ++i) {
    EmitColour(d, 3);
    EmitLine(d, i * 10, 0, i * 10 + 5, 0);
    EmitTextKind(d, -1, 0, 0, 0, 0);
    EmitTextReference(d, 4);
    EmitFont(d, "");
    EmitText(d, 0, "\x83\x65 1", i * 10 + 2.5, 1, 1, 0);
  }
  const std::string expected =
      "bz\r\nlg2\r\nly5\r\nlc3\r\nlt1\r\nlw2\r\n"
      "0 0 5 0\r\ncn0 3 3 0.5 2\r\ncc4\r\ncn\"$<\x82\x6c\x82\x72 \x83\x53>\r\n"
      "ch 2.5 1 1 0 \"\x83\x65 1\r\n"
      "10 0 15 0\r\nch 12.5 1 1 0 \"\x83\x65 1\r\n";
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  ASSERT_TRUE(WriteExchangeFile(d, path));
  EXPECT_EQ(ReadBytes(path), expected);
  // Writing does not empty the buffer.
  ASSERT_TRUE(WriteExchangeFile(d, path));
  EXPECT_EQ(ReadBytes(path), expected);
}

// A streaming writer writes the very bytes of the whole buffer, a block at a
// time, while its buffer stays within a block and a line.
TEST(WriterStreaming, SameBytesAsTheWholeBufferWithinOneBlockOfMemory) {
  ScratchFolder folder;
  const std::filesystem::path whole = folder.path() / "whole.txt";
  const std::filesystem::path streamed = folder.path() / "streamed.txt";
  WriteBytes(streamed, "input");
  auto draw = [](ExchangeWriter& d, std::size_t& largest) {
    for (int i = 0; i < 60000; ++i) {
      EmitColour(d, 1 + i % 3);
      EmitLine(d, i * 0.1, 1.0 / 3, i * 0.1 + 5, -2.25);
      EmitText(d, 0, "\x83\x65 text", i, 1, 1, 0);  // key line joined to its text
      largest = std::max(largest, d.buffer.bytes.size());
    }
  };
  ExchangeWriter a;
  std::size_t largest_whole = 0;
  draw(a, largest_whole);
  ASSERT_TRUE(WriteExchangeFile(a, whole));

  ExchangeWriter b;
  StreamedFile file;
  ASSERT_TRUE(file.Open(streamed));
  StreamWriterTo(b, file);
  std::size_t largest_streamed = 0;
  draw(b, largest_streamed);
  EXPECT_EQ(WrittenBytes(b.buffer), largest_whole);
  EXPECT_EQ(ReadBytes(streamed), "input");  // untouched until the run completes
  ASSERT_TRUE(FinishStreamedExchangeFile(b));
  EXPECT_EQ(b.buffer.stream, nullptr);

  ASSERT_GT(largest_whole, 3 * kWriterBlockBytes);  // several blocks
  EXPECT_LE(largest_streamed, kWriterBlockBytes + kMaxExchangeTextBytes + 2);
  EXPECT_EQ(ReadBytes(streamed), ReadBytes(whole));
}

TEST(WriterStreaming, RunWithoutLinesWritesHq) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.path() / "out.txt";
  ExchangeWriter d;
  StreamedFile file;
  ASSERT_TRUE(file.Open(path));
  StreamWriterTo(d, file);
  ASSERT_TRUE(FinishStreamedExchangeFile(d));
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
}

// What the writer sends, the reader takes back unchanged.
TEST_F(WriterTest, ReaderTakesBackWhatTheWriterWrites) {
  ScratchFolder folder;
  EmitLayerGroup(d_, 11);
  EmitLayer(d_, 12);
  EmitColour(d_, 5);
  EmitLineType(d_, 3);
  EmitMarks(d_, 2);
  EmitLine(d_, 0.1, 0.2, 1.0 / 3, -4);
  EmitExtendedColour(d_, 123456);
  EmitSolid4(d_, 0, 0, 10, 0, 10, 10, 0, 10);
  EmitTextKind(d_, 0, 6, 2.5, 3.5, 0.25);
  EmitTextReference(d_, 8);
  EmitFont(d_, "<A  B>/!");
  EmitText(d_, 3, "  two  blanks \x95\x5c", 1, 2, 0.5, 0.5);
  EmitDimension(d_, "", 0, 0, 0, 7, 0, 3.5, 0, 1);
  EmitPointColour(d_, 9);
  EmitCodedPoint(d_, 4, 1, 2, 3, 90);
  EmitArc(d_, 1, 2, 3, 10, 350, 0.5, 15);
  EmitRingSolid(d_, "sg", 1, 2, 3, 1, 0.5, 0.25, 3, 2);
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  ASSERT_TRUE(WriteExchangeFile(d_, path));
  ExchangeData back;
  ResetExchange(back);
  ASSERT_TRUE(ReadExchangeFile(back, path));

  ASSERT_EQ(back.order_list.size(), 7u);
  const LineRecord& line = back.lines.at(0);
  EXPECT_EQ(line.header.layer_group, 11);
  EXPECT_EQ(line.header.layer, 12);
  EXPECT_EQ(line.header.colour, 5);
  EXPECT_EQ(line.header.line_type, 3);
  EXPECT_EQ(line.header.marks, 2);
  EXPECT_EQ(line.x1, 0.1);
  EXPECT_NEAR(line.x2, 1.0 / 3, 1e-15);
  const Solid4Record& solid = back.solids4.at(0);
  EXPECT_EQ(solid.extended_colour, 123456);
  EXPECT_EQ(solid.header.colour, 10);
  EXPECT_EQ(solid.header.marks, 0);
  const TextRecord& text = back.texts.at(0);
  EXPECT_EQ(text.text, "  two  blanks \x95\x5c");
  EXPECT_EQ(text.key_code, 3);
  EXPECT_EQ(text.text_kind, 0);
  EXPECT_EQ(text.char_width, 2.5);
  EXPECT_EQ(text.spacing, 0.25);
  EXPECT_EQ(text.header.colour, 6);
  EXPECT_EQ(text.reference, 8);
  EXPECT_EQ(text.font_spec, "<A  B>/!");
  const DimensionRecord& dim = back.dimensions.at(0);
  EXPECT_EQ(dim.line.y2, 7.0);
  EXPECT_EQ(dim.text.text, "7");
  EXPECT_EQ(dim.text.key_code, 2);
  EXPECT_EQ(back.coded_points.at(0).code, 4);
  EXPECT_EQ(back.coded_points.at(0).header.colour, 9);
  EXPECT_EQ(back.arcs.at(0).end, 350.0);
  EXPECT_EQ(back.solids_sg.at(0).r2, 2.0);
  EXPECT_EQ(back.solids_sg.at(0).start, 0.25);
}

class WriteFailureTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
};

TEST_F(WriteFailureTest, FolderThatIsAFileLeavesNothing) {
  WriteBytes(folder_.path() / "not_a_folder", "x");
  const std::filesystem::path path = folder_.path() / "not_a_folder" / "JWC_TEMP.TXT";
  ExchangeWriter d;
  AppendLine(d, "lc1");
  EXPECT_FALSE(WriteExchangeFile(d, path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WriteFailureTest, PathThatIsAFolderFails) {
  const std::filesystem::path path = folder_.path() / "JWC_TEMP.TXT";
  std::filesystem::create_directory(path);
  ExchangeWriter d;
  EXPECT_FALSE(WriteExchangeFile(d, path));
  EXPECT_TRUE(std::filesystem::is_directory(path));  // a folder is never deleted
}

TEST_F(WriteFailureTest, ReadOnlyFolderLeavesNoFileOrTemporary) {
  namespace fs = std::filesystem;
  const fs::path dir = folder_.path() / "locked";
  fs::create_directory(dir);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
  {
    // An administrator writes anyway; then the folder cannot stand for a failure.
    std::ofstream probe(dir / "probe", std::ios::binary);
    if (probe) {
      probe.close();
      fs::remove(dir / "probe");
      GTEST_SKIP() << "folder permissions do not hold for this user";
    }
  }
  ExchangeWriter d;
  AppendLine(d, "lc1");
  EXPECT_FALSE(WriteExchangeFile(d, dir / "JWC_TEMP.TXT"));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(WriteFailureTest, SuccessfulWriteReplacesOldFileAndLeavesNoTemporary) {
  const std::filesystem::path path = folder_.path() / "JWC_TEMP.TXT";
  WriteBytes(path, "old content that is longer than the new one\r\n");
  ExchangeWriter d;
  ASSERT_TRUE(WriteExchangeFile(d, path));
  EXPECT_EQ(ReadBytes(path), "hq\r\n");
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
}

}  // namespace
