/*
 * Feeds small exchange files, spelled out as strings, to the reader and compares the resulting
 * ExchangeData with the values that follow from the reading rules. Field-by-field tests mostly
 * read from memory through ReadFromBytes, while those on missing files, block boundaries, batches
 * and open handles write into a ScratchFolder first. The block and batch tests compare whole
 * readings instead: ParsedLineByLine builds the reference from ParseExchangeLine alone, Joined
 * puts batches back into one record, and ReadingSummary flattens either into a text to compare.
 * The last test walks the stored entities with VisitEntities and holds the walk against the order
 * list.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "exchange/exchange_entities.h"
#include "exchange/jww_gaibu.h"
#include "exchange/tests/exchange_test_util.h"
#include "tests/support/scratch_folder.h"

namespace {

using exchange_test::ReadFromBytes;

// A Japanese text "寸法 テ表" ("表" has a backslash as its second byte).
constexpr char kJapaneseText[] = "\x90\x6f\x96\x40 \x83\x65\x95\x5c";

// GoogleTest builds a fresh fixture for each test, so every test has a folder of its own and
// several can write a JWC_TEMP.TXT without meeting each other's file.
class ReaderTest : public ::testing::Test {
 protected:
  // A reading that returns false is reported inside ReadFromBytes as a non-fatal failure; the data
  // still comes back, and the checks of the test run on it.
  ExchangeData Read(std::string_view file) { return ReadFromBytes(file); }
  ScratchFolder folder_;
};

// Reduces the order list to its kinds, so that one comparison checks both which entities were
// stored and their order across the separate tables. The indices are left out.
std::vector<EntityKind> Kinds(const ExchangeData& d) {
  std::vector<EntityKind> kinds;
  for (const OrderEntry& e : d.order_list) kinds.push_back(e.kind);
  return kinds;
}

TEST_F(ReaderTest, EmptyAndBlankFilesKeepEveryDefault) {
  // Nothing at all, a lone line end, and lines of blanks, a tab and a single quote mark with both
  // kinds of line end: none of them is a command, so all three must read alike.
  for (std::string_view file : {"", "\n", "  \r\n\t\n\"\n"}) {
    const ExchangeData d = Read(file);
    // The member initialiser gives zeros, so 1.0 at both ends of the array shows that the reset
    // filled all of it and not just the first group.
    EXPECT_EQ(d.layer_group_scales[0], 1.0);
    EXPECT_EQ(d.layer_group_scales[15], 1.0);
    EXPECT_EQ(d.paper_width, 1189.0);
    EXPECT_EQ(d.paper_height, 841.0);
    // Kinds 1 and 10 are the two ends of the used part of the table.
    EXPECT_EQ(d.text_kind_table[1].width, 3.0);
    EXPECT_EQ(d.text_kind_table[10].height, 3.0);
    EXPECT_EQ(d.text_kind_table[10].spacing, 0.0);
    EXPECT_EQ(d.text_kind_table[10].colour, 2);
    EXPECT_FALSE(d.paper_size);
    EXPECT_EQ(d.state.colour, 1);
    EXPECT_EQ(d.state.line_type, 1);
    EXPECT_EQ(d.state.text_kind, 1);
    EXPECT_EQ(d.state.free_text.width, 2.0);
    EXPECT_EQ(d.state.free_text.colour, 1);
    EXPECT_EQ(d.state.font_spec, kDefaultFontSpec);
    EXPECT_EQ(d.state.point_colour, 1);
    EXPECT_EQ(d.initial.colour, 1);
    EXPECT_EQ(d.initial.text_kind, 1);
    // Unlike state.font_spec, which starts at the default font, the initial one stays empty, so an
    // empty string tells that the file gave no font.
    EXPECT_EQ(d.initial.font_spec, "");
    EXPECT_TRUE(d.initial.first_layer_group && d.initial.first_layer && d.initial.first_colour &&
                d.initial.first_line_type && d.initial.first_line_width &&
                d.initial.first_text_kind);
    EXPECT_FALSE(d.initial.line_width_seen);
    EXPECT_EQ(d.picked_count, 0);
    EXPECT_TRUE(d.order_list.empty());
    // A plain LineRecord is all zeros; the reset gives the held dimension line an end at x 1 and
    // colour and line type 1 instead.
    EXPECT_EQ(d.dimension_line.x2, 1.0);
    EXPECT_EQ(d.dimension_line.header.colour, 1);
    EXPECT_EQ(d.dimension_line.header.line_type, 1);
  }
}

TEST_F(ReaderTest, MissingFileReturnsFalseAndChangesNothing) {
  ExchangeData d;
  ResetExchange(d);
  // Colour 5 is set beforehand because the default is 1: a failed reading that reset the data
  // would otherwise look the same as one that left it alone.
  ParseExchangeLine(d, "lc5");
  EXPECT_FALSE(ReadExchangeFile(d, folder_.path() / "JWC_TEMP.TXT"));
  EXPECT_FALSE(ReadExchangeFile(d, folder_.path()));  // a folder is no file
  EXPECT_EQ(d.state.colour, 5);
}

TEST_F(ReaderTest, ResetAndReleaseEmptyEverything) {
  // Touches each area that the reset has to clear: a drawing value, a first-seen flag, two entity
  // tables, the order list and a picked point.
  ExchangeData d = Read("bz\nlc3\nci 0 0 5\n0 0 1 1\nhp1 1 2\n");
  ResetExchange(d);
  EXPECT_FALSE(d.paper_size);
  EXPECT_TRUE(d.circles.empty());
  EXPECT_TRUE(d.lines.empty());
  EXPECT_TRUE(d.order_list.empty());
  // Emptied, the tables keep their memory for the next reading.
  EXPECT_GE(d.circles.capacity(), 1u);
  // One line and one circle were stored, hence room for at least one record in each table and for
  // at least two entries in the order list.
  EXPECT_GE(d.lines.capacity(), 1u);
  EXPECT_GE(d.order_list.capacity(), 2u);
  EXPECT_FALSE(d.picked[1].set);
  EXPECT_TRUE(d.initial.first_colour);
  d = Read("ci 0 0 5\n");
  ReleaseExchange(d);
  EXPECT_TRUE(d.circles.empty());
  // Capacity 0 shows that the memory itself was given back; clear() alone would empty the table
  // and keep its room.
  EXPECT_EQ(d.circles.capacity(), 0u);
}

// Read for a drawing run, the entities are not kept, and everything else
// (attributes, initial values, picked points) is read as for a full read.
TEST_F(ReaderTest, WithoutEntitiesOnlyTheTablesStayEmpty) {
  // Entities and attribute lines are mixed on purpose: the "pl" group, the colour changes and the
  // picked points must move the state in the same way whether or not records are kept.
  const std::string file =
      "hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nlg2\nly3\nlc4\n0 0 1 1\npl\n1 1 2 2\n2 2 3 3\n#\n"
      "ci 0 0 5\nch 0 0 1 0 \"ab\nlc6\nhp1 1 2\nhp2ln 3 4\n";
  WriteBytes(folder_.path() / "JWC_TEMP.TXT", file);
  ExchangeData full;
  ResetExchange(full);
  ASSERT_TRUE(ReadExchangeFile(full, folder_.path() / "JWC_TEMP.TXT"));
  ExchangeData bare;
  ResetExchange(bare);
  // Set after the reset, which puts every field back to its default and so would turn
  // keep_entities on again.
  bare.keep_entities = false;
  ASSERT_TRUE(ReadExchangeFile(bare, folder_.path() / "JWC_TEMP.TXT"));
  // One line outside the group, two inside it, the circle and the text make five.
  EXPECT_EQ(full.order_list.size(), 5u);
  EXPECT_TRUE(bare.order_list.empty());
  EXPECT_TRUE(bare.lines.empty());
  EXPECT_TRUE(bare.circles.empty());
  EXPECT_TRUE(bare.texts.empty());
  EXPECT_EQ(bare.state.colour, full.state.colour);
  // The counter advances at "pl" although the lines of the group are not stored, so skipping a
  // record must not skip the state change that goes with it.
  EXPECT_EQ(bare.state.polyline_counter, full.state.polyline_counter);
  EXPECT_EQ(bare.initial.colour, full.initial.colour);
  EXPECT_EQ(bare.layer_group_scales, full.layer_group_scales);
  EXPECT_EQ(bare.picked_count, full.picked_count);
  // All hundred slots are compared, the unfilled ones too, so a point that landed in a wrong slot
  // would show.
  for (std::size_t i = 0; i < bare.picked.size(); ++i) {
    EXPECT_EQ(bare.picked[i].set, full.picked[i].set);
    EXPECT_EQ(bare.picked[i].x, full.picked[i].x);
    EXPECT_EQ(bare.picked[i].suffix, full.picked[i].suffix);
  }
}

#ifndef _WIN32
// A FIFO in place of the exchange file would block the program for ever, a
// link to /dev/zero would fill the memory: neither is read.
TEST_F(ReaderTest, SpecialFilesAreNotRead) {
  const std::filesystem::path fifo = folder_.path() / "JWC_TEMP.TXT";
  // Mode 0600 lets the test's own user open the FIFO, so the refusal has to come from the kind of
  // file and not from missing permission.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ExchangeData d;
  ResetExchange(d);
  EXPECT_FALSE(ReadExchangeFile(d, fifo));
  const std::filesystem::path zero = folder_.path() / "zero.txt";
  // The reader has to judge the target of the link, a device, and not the harmless-looking name
  // that leads to it.
  std::filesystem::create_symlink("/dev/zero", zero);
  EXPECT_FALSE(ReadExchangeFile(d, zero));
}
#endif

TEST_F(ReaderTest, DrawingValues) {
  std::string hrgb = "hrgb";
  // 360 values are four more than the 356 slots. Value i belongs at index i - 1, so the last one
  // kept is 356 at index 355.
  for (int i = 1; i <= 360; ++i) {
    hrgb += ' ';
    hrgb += std::to_string(i);
  }
  const ExchangeData d = Read(
      "hq\n"
      "file=C:\\jww\\a  b.jww\n"
      "hk 2.5\n"
      "hs 100 2 3 4 5 6 7 8 9 10 11 12 13 14 15 1e+06\n"
      "hzs 420 297\n"
      "hcw 2 2.5 3 4 5 6 7 8 9 6\n"
      "hch 1 2 3 4 5 6 7 8 9 3.5\n"
      "hcd 0 0 0.5 0.5 0.5 1 1 1 1 1\n"
      "hcc      1      1      2      2      3      3      4      4      5      2\n"
      "hn -1.5 2 3 4\n"
      "bz\n" +
      hrgb +
      "\n"
      "lg3\n"
      "lgnGroup   three\n"
      "ly4\n"
      "lyn\x95\x5c layer\n");
  EXPECT_EQ(d.file_name, "C:\\jww\\a  b.jww");
  EXPECT_EQ(d.hk, 2.5);
  EXPECT_EQ(d.layer_group_scales[0], 100.0);
  // The scale is written as "1e+06" in the file, so numbers with an exponent have to be understood
  // too.
  EXPECT_EQ(d.layer_group_scales[15], 1e6);
  EXPECT_EQ(d.paper_width, 420.0);
  EXPECT_EQ(d.paper_height, 297.0);
  // The first value of an "hcw" line belongs to kind 1 at index 1, so 2.5, the second value, is
  // the width of kind 2. Reading from index 0 would shift the whole table by one.
  EXPECT_EQ(d.text_kind_table[2].width, 2.5);
  EXPECT_EQ(d.text_kind_table[10].height, 3.5);
  EXPECT_EQ(d.text_kind_table[3].spacing, 0.5);
  EXPECT_EQ(d.text_kind_table[9].colour, 5);
  EXPECT_EQ(d.hn[0], -1.5);
  EXPECT_EQ(d.hn[3], 4.0);
  EXPECT_TRUE(d.paper_size);
  // Room for 356 values; the rest of a longer line is ignored.
  EXPECT_EQ(d.hrgb_count, kHrgbSlots);
  EXPECT_EQ(d.hrgb[0], 1);
  EXPECT_EQ(d.hrgb[kHrgbSlots - 1], 356);
  // The first word comes without its key, blank runs become one space.
  EXPECT_EQ(d.layer_group_names[3], "Group three");
  // The name goes to the layer current at that point: group 3 and layer 4 give index 3 * 16 + 4 =
  // 52. Its first character ends in a backslash byte, which must come through as part of the
  // character.
  EXPECT_EQ(d.layer_names[3 * 16 + 4], "\x95\x5c layer");
  EXPECT_TRUE(d.order_list.empty());
}

TEST_F(ReaderTest, DrawingValueWithTooFewFieldsFallsThrough) {
  // Four fields and no earlier test claims them: a line segment.
  const ExchangeData d = Read("hn 1 2 3\nhs 1 2\nhk\nhrgb 1 2 3 4 5 6 7\n");
  // "hn" needs four values and gets three, which makes four fields with the key. The other lines
  // have three, one and eight fields, so none of them can become a segment.
  ASSERT_EQ(d.lines.size(), 1u);
  // The key itself stands in the place of x1, and a word that is no number counts as 0; the three
  // values then fill y1, x2 and y2.
  EXPECT_EQ(d.lines[0].x1, 0.0);
  EXPECT_EQ(d.lines[0].y1, 1.0);
  EXPECT_EQ(d.lines[0].x2, 2.0);
  EXPECT_EQ(d.lines[0].y2, 3.0);
  EXPECT_EQ(d.hn[0], 0.0);
  EXPECT_EQ(d.hrgb_count, 0);
  EXPECT_EQ(d.layer_group_scales[0], 1.0);
}

TEST_F(ReaderTest, FirstSeenAttributesAndCurrentOnes) {
  // Nearly every attribute is given twice with different values, so that the first one, kept in
  // initial, and the last one, kept in state, can be told apart.
  const ExchangeData d = Read(
      "lgA 2\n"
      "lgZ\n"
      "ly3 7\n"
      "lyf\n"
      "lc3\n"
      "lc5\n"
      "lt2\n"
      "lt4\n"
      "lw5\n"
      "lw1\n"
      "cn0 2.5 3 0.5 4\n"
      "cn0 1 1 1 1\n"
      "cn3\n"
      "cn\"$<A B>/!\n"
      "cn\"$<C>\n"
      "cc4\n"
      "pn6\n");
  EXPECT_EQ(d.initial.layer_group, 10);
  EXPECT_EQ(d.state.layer_group, 0);  // "Z" is no hexadecimal digit
  EXPECT_EQ(d.layer_group_numbers[10], 2);
  EXPECT_EQ(d.initial.layer, 3);
  EXPECT_EQ(d.state.layer, 15);
  // "lgZ" had already moved the current group to 0 when "ly3 7" was read, so the number 7 is filed
  // under group 0 and not under group 10.
  EXPECT_EQ(d.layer_numbers[0 * 16 + 3], 7);
  EXPECT_EQ(d.initial.colour, 3);
  EXPECT_EQ(d.state.colour, 5);
  EXPECT_EQ(d.initial.line_type, 2);
  EXPECT_EQ(d.state.line_type, 4);
  EXPECT_EQ(d.initial.line_width, 5);
  EXPECT_EQ(d.state.line_width, 1);
  EXPECT_TRUE(d.initial.line_width_seen);
  // The first "cn" line was "cn0", so the initial kind is 0 and its four values are the initial
  // free size. The second "cn0" changes the current size alone, and "cn3" changes the kind but
  // leaves that size at 1.
  EXPECT_EQ(d.initial.text_kind, 0);
  EXPECT_EQ(d.initial.free_text.width, 2.5);
  EXPECT_EQ(d.initial.free_text.height, 3.0);
  EXPECT_EQ(d.initial.free_text.spacing, 0.5);
  EXPECT_EQ(d.initial.free_text.colour, 4);
  EXPECT_EQ(d.state.text_kind, 3);
  EXPECT_EQ(d.state.free_text.width, 1.0);
  // Everything after the "$" is kept as it stands, the blank inside the brackets and the
  // characters behind them included.
  EXPECT_EQ(d.initial.font_spec, "<A B>/!");
  EXPECT_EQ(d.state.font_spec, "<C>");
  // Text reference and point colour have no counterpart in InitialAttributes, so there is just the
  // current value to check.
  EXPECT_EQ(d.state.text_reference, 4);
  EXPECT_EQ(d.state.point_colour, 6);
  // The negated "or" is true only if every single flag has dropped to false.
  EXPECT_FALSE(d.initial.first_layer_group || d.initial.first_layer || d.initial.first_colour ||
               d.initial.first_line_type || d.initial.first_line_width ||
               d.initial.first_text_kind);
}

TEST_F(ReaderTest, LayerNumberBelongsToCurrentGroup) {
  const ExchangeData d = Read("lg2\nly3 7\nlg12 9\n");
  // Group 2 and layer 3 give index 2 * 16 + 3 = 35; the later "lg12" must not move a number that
  // is already filed.
  EXPECT_EQ(d.layer_numbers[2 * 16 + 3], 7);
  EXPECT_EQ(d.layer_group_numbers[1], 9);  // only the one character after "lg" counts
  EXPECT_EQ(d.state.layer_group, 1);
}

TEST_F(ReaderTest, OutOfRangeReferenceAndFreeSizeOfLaterTextKind) {
  const ExchangeData d = Read("cn2\ncn0 5 6 7 8\ncc9\n");
  // 9 is not a reference the reader stores: "cc9" leaves the value at 0.
  EXPECT_EQ(d.state.text_reference, 0);
  EXPECT_EQ(d.initial.text_kind, 2);
  EXPECT_EQ(d.initial.free_text.width, 2.0);  // only the first "cn" sets the initial size
  EXPECT_EQ(d.state.free_text.width, 5.0);
}

// Colour 10 in the header marks the solid as having an extended colour, while the value itself,
// 255, travels in a field of the solid. EntityHeader has no room for it, so a change to either
// half has to keep the two in step.
TEST_F(ReaderTest, ExtendedColourReachesSolidsButNotItsHeader) {
  const ExchangeData d = Read("lc10 255\nsl 0 0 1 1\n");
  ASSERT_EQ(d.solids2.size(), 1u);
  EXPECT_EQ(d.solids2[0].extended_colour, 255);
  EXPECT_EQ(d.solids2[0].header.colour, 10);
  EXPECT_EQ(d.initial.colour, 10);
}

TEST_F(ReaderTest, PickedPoints) {
  const ExchangeData d = Read(
      "hp1 10 20\n"
      "hp2-  -40496.8595011236 19256.2733412202\n"
      "hp3ln 1 2\n"
      "hp4ci 3 4\n"
      "hp5ch 5 6\n"
      "hp6ln- 7 8\n"  // a later suffix test replaces an earlier one
      "hp99 9 9\n"
      "hp100 1 2\n"
      "hp0 1 2\n"
      "hp7 1\n"
      "hp1 11 21\n");
  // Accepted lines are counted, not filled slots: "hp1" to "hp6", "hp99" and the second "hp1" make
  // 8, although only seven slots are set. "hp100" and "hp0" name slots that cannot be filled, and
  // "hp7" lacks its second value.
  EXPECT_EQ(d.picked_count, 8);
  EXPECT_FALSE(d.picked[0].set);
  EXPECT_TRUE(d.picked[1].set);
  EXPECT_EQ(d.picked[1].x, 11.0);  // filled twice: the last values stay
  EXPECT_EQ(d.picked[1].y, 21.0);
  EXPECT_EQ(d.picked[1].suffix, PickedSuffix::kNone);
  // Compared exactly: the reader must give the very double that the same digits give as a C++
  // literal, without an error in the last place.
  EXPECT_EQ(d.picked[2].x, -40496.8595011236);
  EXPECT_EQ(d.picked[2].suffix, PickedSuffix::kDash);
  EXPECT_EQ(d.picked[3].suffix, PickedSuffix::kLn);
  EXPECT_EQ(d.picked[4].suffix, PickedSuffix::kCi);
  EXPECT_EQ(d.picked[5].suffix, PickedSuffix::kCh);
  EXPECT_EQ(d.picked[5].y, 6.0);
  EXPECT_EQ(d.picked[6].suffix, PickedSuffix::kLn);
  EXPECT_EQ(d.picked[99].x, 9.0);
  EXPECT_FALSE(d.picked[7].set);
  // Refused "hp" lines must not be taken for drawing lines either.
  EXPECT_TRUE(d.order_list.empty());
}

TEST_F(ReaderTest, PolylineNumbers) {
  const ExchangeData d = Read(
      "pl\n0 0 1 0\n1 0 1 1\nlc2\n1 1 0 1\n"
      "pl\n0 0 2 2\n#\n5 5 6 6\n"
      "pl\n1 1 2 2\nci 0 0 1\n3 3 4 4\n");
  ASSERT_EQ(d.lines.size(), 7u);
  // Group 1 holds two lines and is ended by "lc2", group 2 holds one and is ended by "#", group 3
  // holds one and is ended by the circle. The lines after each end have 0, and the counter goes on
  // with the next group instead of starting again.
  const std::vector<int> expected = {1, 1, 0, 2, 0, 3, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.lines[i].polyline, expected[i]) << "line " << i;
  }
  // The command that ends a group still does its own work: the line after "lc2" is outside the
  // group and has the new colour.
  EXPECT_EQ(d.lines[2].header.colour, 2);
}

TEST_F(ReaderTest, Dimensions) {
  const ExchangeData d = Read(
      "lc4\n"
      "msg\n0 0 50 0\n0 0 100 0\n"  // the later line replaces the earlier one
      "cs 50 0 1 0 \"100\n"
      "cs 1 2 1 0 \"plain\n"   // no dimension pending: a plain text
      "msg\nch 5 5 1 0 \"x\n"  // another text key ends the pending dimension
      "0 0 1 1\n"
      "msg\n#\n0 0 2 2\n");
  // A dimension is stored when its "cs" text arrives, and the two lines held for it before that
  // get no entries of their own. The last two lines are ordinary ones, because "ch" and "#" had
  // each ended the pending dimension.
  EXPECT_EQ(Kinds(d),
            (std::vector<EntityKind>{EntityKind::kDimension, EntityKind::kText, EntityKind::kText,
                                     EntityKind::kLine, EntityKind::kLine}));
  ASSERT_EQ(d.dimensions.size(), 1u);
  const DimensionRecord& dim = d.dimensions[0];
  EXPECT_EQ(dim.header.colour, 4);
  EXPECT_EQ(dim.line.x1, 0.0);
  EXPECT_EQ(dim.line.x2, 100.0);
  // The held line belongs to no polyline group, so its number is 0 as for any line outside one.
  EXPECT_EQ(dim.line.polyline, 0);
  EXPECT_EQ(dim.line.header.colour, 4);
  EXPECT_EQ(dim.text.key_code, 2);
  EXPECT_EQ(dim.text.text, "100");
  EXPECT_EQ(dim.text.x, 50.0);
  EXPECT_EQ(dim.text.dx, 1.0);
  // "lc4" colours the dimension's line, but its text takes the colour of the current text kind,
  // which is 2 in the default table.
  EXPECT_EQ(dim.text.header.colour, 2);  // colour of text kind 1
  EXPECT_EQ(d.texts[0].text, "plain");
  EXPECT_EQ(d.texts[1].key_code, 0);
  EXPECT_FALSE(d.state.dimension_pending);
}

TEST_F(ReaderTest, DimensionLineTakesMarksAndEntityNumber) {
  const ExchangeData d = Read("msg\nz2\nhhp4\n0 0 10 0\ncs 5 0 1 0 \"10\nci 0 0 1\n");
  ASSERT_EQ(d.dimensions.size(), 1u);
  // The mark and the number were set before the line, so the line takes them, and they are used up
  // there: neither the header made at the text line nor the circle after it may still carry them.
  EXPECT_EQ(d.dimensions[0].line.header.marks, 2);
  EXPECT_EQ(d.dimensions[0].line.header.entity_number, 4);
  EXPECT_EQ(d.dimensions[0].header.marks, 0);  // reset after the dimension line
  EXPECT_EQ(d.circles[0].header.marks, 0);
}

TEST_F(ReaderTest, Texts) {
  // The order matters: the size table comes first because each text copies the size and colour of
  // its kind when its own line is read, and "cn3", "cc5" and the font line apply to the texts
  // below them.
  const ExchangeData d = Read(std::string("hcw 2 2.5 3 4 5 6 7 8 9 6\n"
                                          "hcc 1 1 2 2 3 3 4 4 5 2\n"
                                          "ch 0 0 1 0 \"a b  c\n"
                                          "ch 0 0 1 0\n"        // five fields: ignored
                                          "cv 1 2 0 1 a b c\n"  // no quote: only the first word
                                          "cn3\ncc5\ncn\"$<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>\n"
                                          "c2 7 8 0.5 0.5 \"") +
                              kJapaneseText + "\n" +
                              "cn0 2.5 2.5 0 7\n"
                              "ct 0 0 1 0 \"free\n");
  ASSERT_EQ(d.texts.size(), 4u);
  // The two blanks before "c" are kept: text after the quote mark is taken byte for byte, unlike
  // layer names, in which a run of blanks becomes one space.
  EXPECT_EQ(d.texts[0].text, "a b  c");
  EXPECT_EQ(d.texts[0].key_code, 0);
  EXPECT_EQ(d.texts[0].font_spec, kDefaultFontSpec);
  EXPECT_EQ(d.texts[0].char_width, 2.0);  // text kind 1 from "hcw"
  EXPECT_EQ(d.texts[1].text, "a");
  EXPECT_EQ(d.texts[1].key_code, 1);
  EXPECT_EQ(d.texts[1].y, 2.0);
  EXPECT_EQ(d.texts[1].dy, 1.0);
  const TextRecord& jp = d.texts[2];
  // The second byte of the last character is a backslash; treating it as an escape or a separator
  // would damage the text.
  EXPECT_EQ(jp.text, kJapaneseText);
  EXPECT_EQ(jp.key_code, 9);
  EXPECT_EQ(jp.text_kind, 3);
  EXPECT_EQ(jp.reference, 5);
  EXPECT_EQ(jp.char_width, 3.0);
  EXPECT_EQ(jp.header.colour, 2);
  EXPECT_EQ(jp.font_spec, "<\x82\x6c\x82\x72 \x96\xbe\x92\xa9>");
  EXPECT_EQ(jp.x, 7.0);
  EXPECT_EQ(jp.dx, 0.5);
  EXPECT_EQ(d.texts[3].text_kind, 0);
  // For kind 0 the size and colour come from the values of the "cn0" line and not from the table,
  // whose index 0 is unused.
  EXPECT_EQ(d.texts[3].char_width, 2.5);
  EXPECT_EQ(d.texts[3].header.colour, 7);
  EXPECT_EQ(d.texts[3].key_code, 6);
}

TEST_F(ReaderTest, EveryTextKeyGivesItsCode) {
  std::string file;
  for (std::string_view key : kTextKeys) file += std::string(key) + " 0 0 1 0 \"t\n";
  const ExchangeData d = Read(file);
  ASSERT_EQ(d.texts.size(), kTextKeys.size());
  for (std::size_t i = 0; i < kTextKeys.size(); ++i) {
    // The code of a key is its index in kTextKeys, so inserting a key or changing their order
    // would change the meaning of every code behind it, kTextKeyCs among them.
    EXPECT_EQ(d.texts[i].key_code, static_cast<int>(i));
  }
}

TEST_F(ReaderTest, LongTextsAreCutAtAWholeCharacter) {
  // 254 one-byte characters, then a double-byte one that would end at 256.
  const std::string head(254, 'a');
  // The bracket and 253 letters fill 254 bytes, so the double-byte character would take bytes 255
  // and 256, one beyond the limit of 255.
  const std::string font = "<" + std::string(253, 'f') + "\x83\x65>";
  const ExchangeData d = Read("cn\"$" + font + "\nch 0 0 1 0 \"" + head + "\x83\x65zz\n" +
                              "ch 0 0 1 0 \"" + std::string(300, 'b') + "\n");
  ASSERT_EQ(d.texts.size(), 2u);
  EXPECT_EQ(d.texts[0].text, head);
  // One-byte characters can be cut anywhere, so this text uses the limit in full.
  EXPECT_EQ(d.texts[1].text, std::string(255, 'b'));
  // The half that would have fitted is dropped with its other half, and the closing bracket behind
  // it goes too, which leaves 254 bytes.
  EXPECT_EQ(d.state.font_spec, "<" + std::string(253, 'f'));
  EXPECT_EQ(d.texts[0].font_spec, d.state.font_spec);
}

TEST_F(ReaderTest, CirclesArcsPointsAndBlocks) {
  const ExchangeData d = Read(
      "ci 1 2 5\n"
      "ci 0 0 5 \n"  // trailing blank: five fields, ignored
      "ci 1 2 3 10 20 0.5 30\n"
      "ci 1 2 3 4 5\n"
      "pn4\n"
      "pt 1 2\n"
      "pt 3 4 2 45 5\n"
      "pt 1 2 3\n"  // four fields: a line segment
      "BL 5 6 block name\n");
  // The field count, key included, chooses the record: a circle has four fields, an arc eight, a
  // plain point three and a coded point six. "ci" with six fits neither of its forms and is
  // dropped, while "pt" with four falls through to a line segment.
  EXPECT_EQ(Kinds(d), (std::vector<EntityKind>{EntityKind::kCircle, EntityKind::kArc,
                                               EntityKind::kPoint, EntityKind::kCodedPoint,
                                               EntityKind::kLine, EntityKind::kBlockReference}));
  EXPECT_EQ(d.circles[0].r, 5.0);
  EXPECT_EQ(d.circles[0].y, 2.0);
  const ArcRecord& a = d.arcs[0];
  EXPECT_EQ(a.start, 10.0);
  EXPECT_EQ(a.end, 20.0);
  EXPECT_EQ(a.flatness, 0.5);
  EXPECT_EQ(a.tilt, 30.0);
  EXPECT_EQ(d.points[0].header.colour, 4);
  EXPECT_EQ(d.points[0].y, 2.0);
  EXPECT_EQ(d.coded_points[0].header.colour, 4);
  EXPECT_EQ(d.coded_points[0].scale, 2.0);
  EXPECT_EQ(d.coded_points[0].angle, 45.0);
  EXPECT_EQ(d.coded_points[0].code, 5);
  // "pn4" sets the point colour alone; the segment still takes the drawing colour, which is 1.
  EXPECT_EQ(d.lines[0].header.colour, 1);
  // The name is a single field, so it ends at the first blank of "block name".
  EXPECT_EQ(d.block_references[0].name, "block");
  EXPECT_EQ(d.block_references[0].y, 6.0);
}

TEST_F(ReaderTest, MarksAndEntityNumbersLastOneEntity) {
  const ExchangeData d = Read(
      "z1\nz5\nhhp12\nci 0 0 5\nci 0 0 6\n"
      "hhp7ln3\nz3\n0 0 1 1\nhhp8ci\nhhp9ch\n1 1 2 2\n");
  // Marks are bits that add up until an entity takes them: "z1" gives 1 and "z5" gives 16,
  // together 17. The next circle starts from 0 again.
  EXPECT_EQ(d.circles[0].header.marks, 17);
  EXPECT_EQ(d.circles[0].header.entity_number, 12);
  EXPECT_EQ(d.circles[1].header.marks, 0);
  EXPECT_EQ(d.circles[1].header.entity_number, 0);
  EXPECT_EQ(d.lines[0].header.marks, 4);
  // The number ends where the digits end, so "hhp7ln3" gives 7 and the 3 behind the letters does
  // not count.
  EXPECT_EQ(d.lines[0].header.entity_number, 7);
  // "hhp8ci" stores no entity, so its number is still waiting when "hhp9ch" replaces it.
  EXPECT_EQ(d.lines[1].header.entity_number, 9);
}

TEST_F(ReaderTest, HeaderCopiesAttributes) {
  // Five different values, so that two header fields filled the wrong way round would show.
  const ExchangeData d = Read("lg2\nly3\nlc4\nlt5\nlw6\nci 0 0 1\n");
  const EntityHeader& h = d.circles[0].header;
  EXPECT_EQ(h.layer_group, 2);
  EXPECT_EQ(h.layer, 3);
  EXPECT_EQ(h.colour, 4);
  EXPECT_EQ(h.line_type, 5);
  EXPECT_EQ(h.line_width, 6);
}

// One "sl" line and the solid it must be stored as. The corners are a flat list of x and y in
// stored order, so its length has to fit the kind: 4, 6 or 8 numbers.
struct SolidCase {
  // Becomes the last part of the test's name, so it must be unique within the suite and free of
  // blanks and punctuation.
  const char* name;
  std::string line;
  EntityKind kind;
  std::vector<double> points;  // the stored corners
};

// Needs no folder, as each case is one line read from memory, so it does not build on ReaderTest.
class SolidReductionTest : public ::testing::TestWithParam<SolidCase> {};

// Corners that coincide are merged before the solid is stored, and what is left decides the table.
// "sl 0 0 10 0 10 10 10 0" repeats its second corner as the fourth and is stored with three
// corners. With three points, just neighbours are merged: when the first equals the third, all
// three stay.
TEST_P(SolidReductionTest, StoresReducedSolid) {
  const SolidCase& c = GetParam();
  const ExchangeData d = ReadFromBytes(c.line + "\n");
  ASSERT_EQ(d.order_list.size(), 1u);
  EXPECT_EQ(d.order_list[0].kind, c.kind);
  std::vector<double> got;
  // A wrong kind does not stop the test above, so the record is taken with at(): if the solid went
  // into another table, that throws and fails the test instead of reading past the end of an empty
  // one.
  if (c.kind == EntityKind::kSolid2) {
    const Solid2Record& r = d.solids2.at(0);
    got = {r.x1, r.y1, r.x2, r.y2};
  } else if (c.kind == EntityKind::kSolid3) {
    const Solid3Record& r = d.solids3.at(0);
    got = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3};
  } else {
    const Solid4Record& r = d.solids4.at(0);
    got = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4};
  }
  EXPECT_EQ(got, c.points);
}

using K = EntityKind;
// Corners: A (0,0), B (10,0), C (10,10), D (0,10).
INSTANTIATE_TEST_SUITE_P(
    Sl, SolidReductionTest,
    ::testing::Values(
        SolidCase{"Two", "sl 1 2 3 4", K::kSolid2, {1, 2, 3, 4}},
        SolidCase{"ThreeFirstTwoSame", "sl 0 0 0 0 10 10", K::kSolid2, {0, 0, 10, 10}},
        SolidCase{"ThreeLastTwoSame", "sl 0 0 10 0 10 0", K::kSolid2, {0, 0, 10, 0}},
        SolidCase{"ThreeOuterSame", "sl 0 0 10 0 0 0", K::kSolid3, {0, 0, 10, 0, 0, 0}},
        SolidCase{"Three", "sl 0 0 10 0 10 10", K::kSolid3, {0, 0, 10, 0, 10, 10}},
        SolidCase{"FourP1P2P3Same", "sl 0 0 0 0 0 0 10 10", K::kSolid2, {0, 0, 10, 10}},
        SolidCase{"FourP2P3P4Same", "sl 0 0 10 0 10 0 10 0", K::kSolid2, {0, 0, 10, 0}},
        SolidCase{"FourTwoPairs", "sl 0 0 0 0 10 10 10 10", K::kSolid2, {0, 0, 10, 10}},
        SolidCase{"FourP4IsP1", "sl 0 0 10 0 10 10 0 0", K::kSolid3, {0, 0, 10, 0, 10, 10}},
        SolidCase{"FourP4IsP2", "sl 0 0 10 0 10 10 10 0", K::kSolid3, {0, 0, 10, 0, 10, 10}},
        SolidCase{"FourP4IsP3", "sl 0 0 10 0 10 10 10 10", K::kSolid3, {0, 0, 10, 0, 10, 10}},
        SolidCase{"FourP3IsP1", "sl 0 0 10 0 0 0 0 10", K::kSolid3, {0, 0, 10, 0, 0, 10}},
        SolidCase{"FourP3IsP2", "sl 0 0 10 0 10 0 0 10", K::kSolid3, {0, 0, 10, 0, 0, 10}},
        SolidCase{"FourP2IsP1", "sl 0 0 0 0 10 10 0 10", K::kSolid3, {0, 0, 10, 10, 0, 10}},
        SolidCase{"Four", "sl 0 0 10 0 10 10 0 10", K::kSolid4, {0, 0, 10, 0, 10, 10, 0, 10}},
        // Points within 1e-10 coincide; 1e-9 apart they do not.
        SolidCase{"WithinTolerance", "sl 0 0 5e-11 -5e-11 10 10", K::kSolid2, {0, 0, 10, 10}},
        SolidCase{"BeyondTolerance", "sl 0 0 1e-9 0 10 10", K::kSolid3, {0, 0, 1e-9, 0, 10, 10}},
        // Extra fields after the fourth point are not read.
        SolidCase{"FourWithExtra",
                  "sl 0 0 10 0 10 10 0 10 99",
                  K::kSolid4,
                  {0, 0, 10, 0, 10, 10, 0, 10}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(ReaderTest, SlWithSixOrEightFieldsIsIgnored) {
  // Two, three and four points make 5, 7 and 9 fields with the key. These lines have 6, 8 and 3,
  // where a coordinate is left without its partner, so they are neither solids nor segments.
  const ExchangeData d = Read("sl 1 2 3 4 5\nsl 1 2 3 4 5 6 7\nsl 1 2\n");
  EXPECT_TRUE(d.order_list.empty());
}

TEST_F(ReaderTest, CurvedSolids) {
  const ExchangeData d = Read(
      "lc10 1234\n"
      "sc 1 2 3 0.5 0.1 0.2 3.14 5\n"
      "se 1 2 3 0.5 0.1 0.2 3.14 100\n"
      "so 1 2 3 0.5 0.1 0.2 3.14 1.5\n"
      "sg 1 2 3 0.5 0.1 0.2 3.14 2.5\n"
      "sc 1 2 3 0.5 0.1 0.2 3.14\n");  // eight fields: ignored
  EXPECT_EQ(Kinds(d), (std::vector<EntityKind>{EntityKind::kSolidSc, EntityKind::kSolidSe,
                                               EntityKind::kSolidSo, EntityKind::kSolidSg}));
  // The ninth field means different things: an integer type for "sc" and "se", but the second
  // radius, a double, for "so" and "sg".
  EXPECT_EQ(d.solids_sc[0].type, 5);
  EXPECT_EQ(d.solids_sc[0].sweep, 3.14);
  EXPECT_EQ(d.solids_sc[0].flatness, 0.5);
  EXPECT_EQ(d.solids_sc[0].extended_colour, 1234);
  EXPECT_EQ(d.solids_se[0].type, 100);
  EXPECT_EQ(d.solids_so[0].r2, 1.5);
  EXPECT_EQ(d.solids_so[0].tilt, 0.1);
  EXPECT_EQ(d.solids_sg[0].r2, 2.5);
  EXPECT_EQ(d.solids_sg[0].start, 0.2);
  EXPECT_EQ(d.solids_sg[0].header.colour, 10);
}

TEST_F(ReaderTest, AnyFourFieldLineIsALineSegment) {
  // Four fields are enough, whatever the first one is: "foo" reads as 0. The last line has five
  // and is dropped.
  const ExchangeData d = Read("foo 1 2 3\n1 2 3 4\n1 2 3 4 5\n");
  ASSERT_EQ(d.lines.size(), 2u);
  EXPECT_EQ(d.lines[0].x1, 0.0);
  EXPECT_EQ(d.lines[0].y2, 3.0);
  EXPECT_EQ(d.lines[1].x1, 1.0);
}

// Four fields after keys of every first byte a command has, and keys that
// only look like commands: the commands that take the line keep it (an
// entity or none), the rest fall through to a line segment.
TEST(ReaderKeys, FourFieldLinesGoToTheCommandThatFitsOrAreLineSegments) {
  // One-element and empty lists that shadow nothing of EntityKind: kNone stands for a line that a
  // command took without storing an entity.
  const std::vector<EntityKind> kLine = {EntityKind::kLine};
  const std::vector<EntityKind> kNone = {};
  // Each key gets three values, so every line has four fields. "hk" and "bz" accept that and store
  // nothing; "hs", "hn" and "ch" want more fields and let the line fall through to a segment; "ci"
  // and "BL" are complete with exactly these. A new command needs a row here, as it could take
  // lines that were segments before.
  const struct {
    const char* key;
    std::vector<EntityKind> kinds;
  } kCases[] = {
      {"hk", kNone},
      {"hs", kLine},
      {"hzs", kNone},
      {"hcw", kLine},
      {"hn", kLine},
      {"hrgb", kLine},
      {"hx", kLine},
      {"hp1", kNone},
      {"hp", kNone},
      {"hhp5", kNone},
      {"bz", kNone},
      {"bx", kLine},
      {"lgn", kNone},
      {"lc2", kNone},
      {"lx", kLine},
      {"cn$x", kNone},
      {"cn1", kNone},
      {"cc2", kNone},
      {"ci", {EntityKind::kCircle}},
      {"ch", kLine},
      {"c2", kLine},
      {"cx", kLine},
      {"z1", kNone},
      {"z6", kLine},
      {"msg", kNone},
      {"mx", kLine},
      {"#", kNone},
      {"pn2", kNone},
      {"pl", kNone},
      {"pt", kLine},
      {"px", kLine},
      {"BL", {EntityKind::kBlockReference}},
      {"Bx", kLine},
      {"sl", kLine},
      {"sc", kLine},
      {"so", kLine},
      {"foo", kLine},
      {"1", kLine},
      {"-", kLine},
      {".", kLine},
      {"file=x", kNone},
      {"a=b", kNone},
  };
  for (const auto& [key, kinds] : kCases) {
    // New data for every key, because some keys change how later lines are read: after "msg", the
    // four fields of "mx" would be held as a dimension line and not stored.
    ExchangeData d;
    ParseExchangeLine(d, std::string(key) + " 1 2 3");
    EXPECT_EQ(Kinds(d), kinds) << key;
  }
}

TEST_F(ReaderTest, LfAndCrLfReadAlike) {
  const std::string lf =
      "lc3\nz1\npl\n0 0 1 1\nch 0 0 1 0 \"a b\nhp1 1 2\nsl 0 0 1 0 1 1\nlast 1 2 3";
  std::string crlf;
  // Puts a CR before each LF and copies every other byte. The last line has no line end in either
  // version.
  for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  const ExchangeData a = Read(lf);
  const ExchangeData b = Read(crlf);
  EXPECT_EQ(Kinds(a), Kinds(b));
  // Equal lists could both be empty; the count pins them to the line, the text, the solid and the
  // last segment.
  EXPECT_EQ(Kinds(a).size(), 4u);
  EXPECT_EQ(a.texts[0].text, "a b");
  // A CR left on the line would show here, at the end of the text.
  EXPECT_EQ(b.texts[0].text, "a b");
  // The group number shows that "pl" was recognised with a CR behind it.
  EXPECT_EQ(b.lines[0].polyline, 1);
  EXPECT_EQ(b.lines[1].x1, 0.0);  // the last line has no line end
  EXPECT_EQ(b.picked[1].y, 2.0);
}

TEST_F(ReaderTest, TablesGrowPastManyBlocksAndKeepOrder) {
  std::string file;
  for (int i = 0; i < 2500; ++i) {
    file += std::to_string(i) + " 0 1 1\n";
    // Every even i adds a circle right after its line, which gives 2500 + 1250 = 3750 entries in
    // which the two tables alternate unevenly.
    if (i % 2 == 0) file += "ci 0 0 " + std::to_string(i + 1) + "\n";
  }
  const ExchangeData d = Read(file);
  ASSERT_EQ(d.lines.size(), 2500u);
  ASSERT_EQ(d.circles.size(), 1250u);
  ASSERT_EQ(d.order_list.size(), 3750u);
  EXPECT_EQ(EntityCount(d, EntityKind::kLine), 2500u);
  EXPECT_EQ(EntityCount(d, EntityKind::kCircle), 1250u);
  // 2499 is odd, so its line has no circle behind it and ends the list.
  const OrderEntry last = d.order_list.back();
  EXPECT_EQ(last.kind, EntityKind::kLine);
  EXPECT_EQ(last.index, 2499);
  EXPECT_EQ(d.lines[2499].x1, 2499.0);
  // The entry before the last line is the circle of i = 2498, whose radius was written as i + 1 =
  // 2499. Its index in the circle table is 1249, far from its place in the order list.
  const OrderEntry circle = d.order_list[3748];
  EXPECT_EQ(circle.kind, EntityKind::kCircle);
  EXPECT_EQ(d.circles[static_cast<std::size_t>(circle.index)].r, 2499.0);
}

// The tables are given room from the file's size; a file of nothing but
// group ends (no entity at all) must not make them take much more memory
// than the file itself, nor a reader that keeps no entities any.
TEST_F(ReaderTest, RoomFromTheFileSizeStaysBelowTwiceTheFile) {
  std::string file;
  // Each line takes 2 bytes, so the file has 200000 bytes and the tables counted below may
  // together take 400000. Room for one record per line would go far beyond that.
  for (int i = 0; i < 100000; ++i) file += "#\n";
  const ExchangeData d = Read(file);
  EXPECT_TRUE(d.order_list.empty());
  const std::size_t room =
      d.order_list.capacity() * sizeof(OrderEntry) + d.lines.capacity() * sizeof(LineRecord) +
      d.circles.capacity() * sizeof(CircleRecord) + d.texts.capacity() * sizeof(TextRecord);
  EXPECT_LE(room, 2 * file.size());

  // The added segment is an entity that a normal reading would store, so a capacity of 0 shows
  // that keep_entities also holds back the room and not just the records.
  WriteBytes(folder_.path() / "JWC_TEMP.TXT", file + "0 0 1 1\n");
  ExchangeData bare;
  ResetExchange(bare);
  bare.keep_entities = false;
  ASSERT_TRUE(ReadExchangeFile(bare, folder_.path() / "JWC_TEMP.TXT"));
  EXPECT_EQ(bare.order_list.capacity(), 0u);
  EXPECT_EQ(bare.lines.capacity(), 0u);
}

}  // namespace

namespace {

std::size_t TableTotal(const ExchangeData& d) {
  std::size_t total = 0;
  // 1 to 15 are the values of EntityKind without a gap; a new kind has to widen this range, or its
  // records would be missing from the total.
  for (int kind = 1; kind <= 15; ++kind) total += EntityCount(d, static_cast<EntityKind>(kind));
  return total;
}

// Every prefix of every kind of line, lead bytes cut in half included, is
// read without harm, and the order list always matches the tables.
TEST(ReaderPrefixes, EveryPrefixKeepsOrderListAndTablesInStep) {
  const std::string lines[] = {
      "hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16",
      "hcc 1 2 3 4 5 6 7 8 9 10",
      "hrgb 1 2 3 4 5 6 7 8 9",
      "lgn\x95\x5c name",
      "lc10 255",
      "cn0 1 2 3 4",
      "cn\"$<\x82\x6c\x82\x72 \x83\x53>/!",
      "hp12ln 1.5 -2.5",
      "hhp3ci",
      "ci 1 2 3 4 5 6 7",
      "cs 1 2 3 4 \"\x90\x6f\x96\x40 x",
      "pt 1 2 3 4 5",
      "BL 1 2 name",
      "sl 0 0 1 0 1 1 0 1",
      "so 1 2 3 4 5 6 7 8",
      "file=a b",
  };
  for (const std::string& line : lines) {
    // Runs from the empty line up to and including the whole one.
    for (std::size_t n = 0; n <= line.size(); ++n) {
      ExchangeData d;
      ResetExchange(d);
      // With a dimension pending, the prefixes also reach the path where four fields are held back
      // and a "cs" text completes the dimension.
      ParseExchangeLine(d, "msg");
      ParseExchangeLine(d, std::string_view(line).substr(0, n));
      // One line stores at most one entity; a held dimension line gives none until its text comes.
      ASSERT_LE(d.order_list.size(), 1u) << line.substr(0, n);
      ASSERT_EQ(TableTotal(d), d.order_list.size()) << line.substr(0, n);
      for (const OrderEntry& e : d.order_list) {
        // The totals could agree while an entry points into the wrong table, so each index is
        // checked against the table of its own kind.
        ASSERT_LT(static_cast<std::size_t>(e.index), EntityCount(d, e.kind));
      }
    }
  }
}

}  // namespace

namespace {

// What a reading made of a file, as one comparable text: the entities in
// order with the values a wrongly joined or split line would change, the
// picked points and the current colour.
std::string ReadingSummary(const ExchangeData& d) {
  std::string s;
  // std::to_string writes six decimals, so values that differ by less would look equal here; the
  // files compared in these tests use whole numbers.
  const auto number = [&s](double value) { s += ' ' + std::to_string(value); };
  for (const OrderEntry& e : d.order_list) {
    const auto i = static_cast<std::size_t>(e.index);
    s += "\n" + std::to_string(static_cast<int>(e.kind));
    switch (e.kind) {
      case EntityKind::kLine: {
        const LineRecord& r = d.lines[i];
        for (double v : {r.x1, r.y1, r.x2, r.y2}) number(v);
        // Group number and colour are included because they depend on earlier lines: a "pl" or
        // "lc" line broken at a boundary would show here even if this line itself was read well.
        s += " pl" + std::to_string(r.polyline) + " c" + std::to_string(r.header.colour);
        break;
      }
      case EntityKind::kText:
        number(d.texts[i].x);
        number(d.texts[i].y);
        s += " \"" + d.texts[i].text + "\"";
        break;
      case EntityKind::kPoint:
        number(d.points[i].x);
        number(d.points[i].y);
        break;
      case EntityKind::kCircle:
        number(d.circles[i].r);
        break;
      // Other kinds, dimensions among them, are represented by their kind number and their place
      // alone.
      default:
        break;
    }
  }
  s += "\npicked " + std::to_string(d.picked_count);
  // Unfilled slots add zeros, so the text has the same layout for every reading.
  for (const PickedPoint& p : d.picked) {
    number(p.x);
    number(p.y);
  }
  s += "\ncolour " + std::to_string(d.state.colour);
  return s;
}

// The same lines handed to the parser one by one, cut at every LF.
ExchangeData ParsedLineByLine(std::string_view file) {
  ExchangeData d;
  ResetExchange(d);
  while (!file.empty()) {
    // Without a further LF, find gives npos; substr then takes the whole rest as the last line,
    // and the next step ends the loop.
    const std::size_t end = file.find('\n');
    // The CR of a CR LF end is still on the line here, so the parser itself has to drop it.
    ParseExchangeLine(d, file.substr(0, end));
    file = end == std::string_view::npos ? std::string_view() : file.substr(end + 1);
  }
  return d;
}

// A line longer than the small blocks below (with double-byte
// characters to cut), blank lines, CR LF and LF ends, and a last line
// without a line end.
const std::string kBoundaryFile =
    "lc3\r\n"
    "ch 1 2 1 0 \"\x90\x6f\x96\x40 long text \x83\x65\x95\x5c across blocks 0123456789\r\n"
    "\r\n"
    "pl\n"
    "0 0 1 1\r\n"
    "2 3 4 5\n"
    "\n"
    "hp1 7 8\r\n"
    "pt 6 5\r\n"
    "ci 0 0 3\n"
    "ch 5 6 1 0 \"x y\r\n"
    "9 8 7 6";

// Every block size from 1 byte up puts the block boundary at every offset of
// the file: inside a line, just before and after its LF, between CR and LF,
// inside a double-byte character. Each reading is the line-by-line one.
TEST(ReaderBlocks, EveryBoundaryOffsetReadsAsLineByLine) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  WriteBytes(path, kBoundaryFile);
  const ExchangeData reference = ParsedLineByLine(kBoundaryFile);
  // The reference is pinned down first, since a fault shared by both ways of reading would pass
  // the comparison below. Three lines, two texts, a point and a circle make seven.
  ASSERT_EQ(reference.order_list.size(), 7u);
  ASSERT_EQ(reference.texts.size(), 2u);
  // Four double-byte characters give 8 bytes and the one-byte part 36. A CR left at the end would
  // make it 45.
  ASSERT_EQ(reference.texts[0].text.size(), 44u);
  ASSERT_EQ(reference.lines.back().x1, 9.0);
  const std::string expected = ReadingSummary(reference);
  // The bytes in memory read as the file does.
  ExchangeData from_bytes;
  ResetExchange(from_bytes);
  ASSERT_TRUE(ReadExchangeBytes(from_bytes, kBoundaryFile));
  EXPECT_EQ(ReadingSummary(from_bytes), expected);
  // 0 counts as 1, and one byte more than the file's size puts the whole file into a single block,
  // with no boundary inside it.
  for (std::size_t block = 0; block <= kBoundaryFile.size() + 1; ++block) {
    SCOPED_TRACE(block);
    ExchangeData d;
    ResetExchange(d);
    ASSERT_TRUE(ReadExchangeFile(d, path, block));
    EXPECT_EQ(ReadingSummary(d), expected);
  }
}

// The same around the boundary of the default block: the file starts with
// blank padding that ends a few bytes before or after it.
TEST(ReaderBlocks, DefaultBlockBoundaryReadsAsLineByLine) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  // Taken without the padding: a blank line changes nothing, so the padded file must give the same
  // summary.
  const std::string expected = ReadingSummary(ParsedLineByLine(kBoundaryFile));
  // With 5, the first block ends right behind the CR LF of "lc3"; with 6, one byte into the text
  // line; with 30, in the middle of its text; with 80, inside the second line of the group.
  for (std::size_t before : {1u, 2u, 3u, 5u, 6u, 30u, 80u}) {
    SCOPED_TRACE(before);
    // One long blank line, so that the boundary lies `before` bytes into
    // the lines that follow it.
    std::string file(kExchangeReadBlockSize - before - 1, ' ');
    file += '\n';
    file += kBoundaryFile;
    WriteBytes(path, file);
    ExchangeData d;
    ResetExchange(d);
    ASSERT_TRUE(ReadExchangeFile(d, path));
    EXPECT_EQ(ReadingSummary(d), expected);
  }
}

// The batches of a file put together again: every entity in its order, and
// the drawing values and state of the last batch.
ExchangeData Joined(std::vector<ExchangeData> batches) {
  // The last batch has seen the whole file, so its drawing values and state are the final ones.
  // There must be at least one batch, which the closing call of the reader provides.
  ExchangeData all = batches.back();
  // Called with pointers to members and applied to each in turn. The copy still holds the last
  // batch's own entities; without emptying it they would come first and then a second time. A new
  // table has to be added both here and to the take calls below.
  const auto clear = [&](auto... tables) { (std::invoke(tables, all).clear(), ...); };
  clear(&ExchangeData::lines, &ExchangeData::circles, &ExchangeData::arcs, &ExchangeData::texts,
        &ExchangeData::points, &ExchangeData::coded_points, &ExchangeData::dimensions,
        &ExchangeData::block_references, &ExchangeData::solids2, &ExchangeData::solids3,
        &ExchangeData::solids4, &ExchangeData::solids_sc, &ExchangeData::solids_se,
        &ExchangeData::solids_so, &ExchangeData::solids_sg, &ExchangeData::order_list);
  for (const ExchangeData& part : batches) {
    for (const OrderEntry& e : part.order_list) {
      // The kind has to be passed along with the table because some tables share a record type,
      // such as "sc" and "se" solids. One of the calls below matches each entry, the others return
      // at once.
      const auto take = [&](EntityKind kind, auto table) {
        if (e.kind != kind) return;
        auto& to = std::invoke(table, all);
        to.push_back(std::invoke(table, part).at(static_cast<std::size_t>(e.index)));
        // Indices start from 0 in every batch, so the old one is of no use here; the entry gets
        // the record's place in the joined table.
        all.order_list.push_back({kind, static_cast<std::int32_t>(to.size() - 1)});
      };
      take(EntityKind::kLine, &ExchangeData::lines);
      take(EntityKind::kCircle, &ExchangeData::circles);
      take(EntityKind::kArc, &ExchangeData::arcs);
      take(EntityKind::kText, &ExchangeData::texts);
      take(EntityKind::kPoint, &ExchangeData::points);
      take(EntityKind::kCodedPoint, &ExchangeData::coded_points);
      take(EntityKind::kDimension, &ExchangeData::dimensions);
      take(EntityKind::kBlockReference, &ExchangeData::block_references);
      take(EntityKind::kSolid2, &ExchangeData::solids2);
      take(EntityKind::kSolid3, &ExchangeData::solids3);
      take(EntityKind::kSolid4, &ExchangeData::solids4);
      take(EntityKind::kSolidSc, &ExchangeData::solids_sc);
      take(EntityKind::kSolidSe, &ExchangeData::solids_se);
      take(EntityKind::kSolidSo, &ExchangeData::solids_so);
      take(EntityKind::kSolidSg, &ExchangeData::solids_sg);
    }
  }
  return all;
}

// Read in batches, the file gives the entities of the whole reading, never
// more than a batch at a time, and a last call with the final state.
TEST(ReaderBatches, BatchesJoinToTheWholeReading) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  // A dimension ("msg", its line, its "cs" text) may straddle two batches,
  // and a drawing value may follow the last entity.
  const std::string file = kBoundaryFile + "\nmsg\n1 1 9 1\ncs 4 1 1 0 \"8\nlc5\nhp2 3 4\n";
  WriteBytes(path, file);
  const ExchangeData reference = ParsedLineByLine(file);
  // ReadingSummary tells little about a dimension, so its presence in the reference is checked on
  // its own.
  ASSERT_EQ(reference.dimensions.size(), 1u);
  const std::string expected = ReadingSummary(reference);
  // 0 counts as 1. The file has 8 entities: with 8 the batch fills up at the last one and the
  // closing call comes with none left, and with 100 the closing call brings them all.
  for (std::size_t batch : {0u, 1u, 2u, 3u, 8u, 100u}) {
    SCOPED_TRACE(batch);
    std::vector<ExchangeData> batches;
    ExchangeData d;
    ResetExchange(d);
    ASSERT_TRUE(ReadExchangeFileInBatches(d, path, batch, [&](const ExchangeData& part) {
      EXPECT_LE(part.order_list.size(), std::max<std::size_t>(batch, 1));
      // A copy is needed, as the reader empties the tables of this very object after the call.
      batches.push_back(part);
    }));
    // "lc5" stands behind the last entity, so colour 5 reaches the consumer just through the
    // closing call.
    EXPECT_EQ(batches.back().state.colour, 5);
    EXPECT_EQ(ReadingSummary(Joined(batches)), expected);
    EXPECT_TRUE(d.order_list.empty());
  }
  ExchangeData missing;
  int calls = 0;
  // The consumer is called once even though there is no file, so a caller has to look at the
  // result before it trusts that call to mean an empty selection.
  EXPECT_FALSE(ReadExchangeFileInBatches(missing, folder.path() / "none.txt", 4,
                                         [&](const ExchangeData& part) {
                                           EXPECT_TRUE(part.order_list.empty());
                                           ++calls;
                                         }));
  EXPECT_EQ(calls, 1);
}

// An open file read again and again: every reading starts at the file's
// start and gives the whole reading, whatever was read before, and the same
// fingerprint whatever the size of the blocks that cut it; one byte changed
// in place, or one added, gives another.
TEST(ReaderBatches, AnOpenFileReadsWholeFromItsStartEveryTime) {
  ScratchFolder folder;
  const std::filesystem::path path = folder.path() / std::string(kExchangeFileName);
  const std::string file = kBoundaryFile + "\nmsg\n1 1 9 1\ncs 4 1 1 0 \"8\nlc5\nhp2 3 4\n";
  WriteBytes(path, file);
  const std::string expected = ReadingSummary(ParsedLineByLine(file));
  FileHandle open = OpenRegularFileForReading(path);
  ASSERT_TRUE(open.IsOpen());
  // Holds the handle by reference: the same lambda reads another file once open has been assigned
  // anew.
  const auto read = [&](std::size_t block_size, ExchangeFileFingerprint& seen) {
    std::vector<ExchangeData> batches;
    ExchangeData d;
    ResetExchange(d);
    EXPECT_TRUE(ReadOpenExchangeFileInBatches(
        d, open, 3, [&](const ExchangeData& part) { batches.push_back(part); }, seen, block_size));
    return ReadingSummary(Joined(batches));
  };
  ExchangeFileFingerprint first;
  EXPECT_EQ(read(kExchangeReadBlockSize, first), expected);
  EXPECT_EQ(first.bytes, file.size());
  // The handle stands at the end of the file after each reading, so equal results show that every
  // reading goes back to the start, and that the fingerprint depends on the bytes and not on where
  // blocks cut them.
  for (std::size_t block_size : {1u, 3u, 7u, 8u, 9u, 64u}) {
    SCOPED_TRACE(block_size);
    ExchangeFileFingerprint again;
    EXPECT_EQ(read(block_size, again), expected);
    EXPECT_EQ(again, first);
  }
  // The first, a middle and the last byte, so a fingerprint that leaves out either end of the file
  // would be caught.
  for (const std::size_t at : {std::size_t{0}, file.size() / 2, file.size() - 1}) {
    std::string changed = file;
    // The replacement differs from the old byte in every case, and the length stays the same.
    changed[at] = changed[at] == '1' ? '2' : '1';
    WriteBytes(path, changed);
    open = OpenRegularFileForReading(path);
    ExchangeFileFingerprint seen;
    // The summary is not compared, because the changed byte may turn a line into something else;
    // the reading itself must still succeed.
    read(5, seen);
    // The byte count is unchanged, so the difference has to come from the hash.
    EXPECT_EQ(seen.bytes, file.size());
    EXPECT_NE(seen, first) << at;
  }
  // A blank line at the end changes no entity, yet the file is no longer the one first read.
  WriteBytes(path, file + "\n");
  open = OpenRegularFileForReading(path);
  ExchangeFileFingerprint grown;
  read(5, grown);
  EXPECT_NE(grown, first);
}

}  // namespace

namespace {

// Every kind is visited in file order with the record of its own table, the
// solids that share a record type told apart by their kind; EntityCount
// reads the same tables.
TEST(VisitEntities, EveryKindInFileOrderWithItsRecord) {
  const ExchangeData d = exchange_test::ReadFromBytes(
      "sl 1 2 3 4 5 6\n0 0 1 1\nci 5 5 2\nci 0 0 3 10 20 1 0\npt 7 8\npt 1 2 3 0 1\n"
      "ch 1 2 3 0 \"abc\nsl 1 2 3 4\nsl 0 0 1 0 1 1 0 1\nse 1 2 3 0.5 0.1 0.2 3.14 100\n"
      "sc 1 2 3 0.5 0.1 0.2 3.14 5\nsg 1 2 3 0.5 0.1 0.2 3.14 2.5\n"
      "so 1 2 3 0.5 0.1 0.2 3.14 1.5\nBL 1 2 3 \"x\n");
  std::vector<EntityKind> seen;
  std::vector<double> xs;
  // The named record types get their own lambdas and the generic one takes the rest. "sc" and "se"
  // solids arrive at the same lambda, so the kind is what tells them apart. Each visit adds one
  // value to both lists, which keeps their positions equal to those of the order list.
  VisitEntities(d, Overloaded{
                       [&](EntityKind k, const LineRecord& l) {
                         seen.push_back(k);
                         xs.push_back(l.x2);
                       },
                       [&](EntityKind k, const TextRecord& t) {
                         seen.push_back(k);
                         xs.push_back(static_cast<double>(t.text.size()));
                       },
                       [&](EntityKind k, const EllipticSolidRecord& s) {
                         seen.push_back(k);
                         xs.push_back(s.r);
                       },
                       [&](EntityKind k, const auto&) {
                         seen.push_back(k);
                         xs.push_back(-1);
                       },
                   });
  std::vector<EntityKind> expected;
  for (const OrderEntry& e : d.order_list) expected.push_back(e.kind);
  // Guards against two short lists that agree: the lines before "BL" alone give thirteen entities.
  ASSERT_GE(expected.size(), 13u);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(xs[1], 1.0);  // the line's x2
  std::size_t total = 0;
  for (int k = 1; k <= 15; ++k) total += EntityCount(d, static_cast<EntityKind>(k));
  EXPECT_EQ(total, d.order_list.size());
  // A value outside the enum must count as an empty table and not be looked up.
  EXPECT_EQ(EntityCount(d, static_cast<EntityKind>(99)), 0u);

  // An entry that names no record of its table is passed over.
  ExchangeData broken = d;
  // The line table has a single record, so index 1000 points far beyond it.
  broken.order_list.push_back({EntityKind::kLine, 1000});
  std::size_t visits = 0;
  VisitEntities(broken, [&](EntityKind, const auto&) { ++visits; });
  // The added entry brings no visit, and the walk neither stops early nor drops a valid entity on
  // its account.
  EXPECT_EQ(visits, d.order_list.size());
}

}  // namespace
