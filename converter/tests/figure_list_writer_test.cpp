/*
 * Checks the figure list text that the converter writes, byte for byte. Most tests build an
 * archive in memory, load it through TJwsData or TJcfData and compare the list with expected
 * lines. A list starts with the extent and the sixteen layer group scales, followed by the record
 * count, the records and the block section. Positions are written less the reference point given
 * in the archive's head. The last two tests cover the way to the disk: a missing folder, a list of
 * many pieces and a sink that refuses one.
 */
#include "converter/figure_list_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "archive_builder.h"
#include "common/file_io.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "tests/support/crlf.h"
#include "tests/support/scratch_folder.h"

namespace {

// Attributes in the order of the archive's record; the file writes them as
// group, layer group, layer, pen color, pen style, pen width, flags.
JwEntityHeader H(std::int32_t group, std::uint16_t layer_group, std::uint16_t layer,
                 std::uint16_t color, std::uint8_t style, std::uint16_t width,
                 std::uint16_t flags) {
  JwEntityHeader h;
  h.group = group;
  h.layer_group = layer_group;
  h.layer = layer;
  h.pen_color = color;
  h.pen_style = style;
  h.pen_width = width;
  h.flags = flags;
  return h;
}

// One value for each of the sixteen layer groups. The tests get 50 by passing it to JwsHead as the
// third argument, and 1 by leaving it out.
const std::string kScales50 = "50,50,50,50,50,50,50,50,50,50,50,50,50,50,50,50";
const std::string kScales1 = "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1";
const std::string kFont = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

TEntJwwMoji2 Text(const JwEntityHeader& h, double x0, double y0, double x1, double y1,
                  std::string s) {
  TEntJwwMoji2 t;
  t.header = h;
  t.start_x = x0;
  t.start_y = y0;
  t.end_x = x1;
  t.end_y = y1;
  t.text_type = 20005;
  t.char_width = 2.5;
  t.char_height = 3.5;
  t.char_spacing = 0.25;
  t.angle = 30;  // never written: the direction from start to end is the angle
  t.font_name = kFont;
  t.text = std::move(s);
  return t;
}

TEntJwwPoint Point(const JwEntityHeader& h, double x, double y, std::uint32_t temporary) {
  TEntJwwPoint p;
  p.header = h;
  p.x = x;
  p.y = y;
  p.temporary = temporary;
  return p;
}

TEST(WriteFigureList, OneLineRelativeToTheReferencePoint) {
  ArchiveBuilder b(600);
  // The builder appends in the order of the calls, so these must follow the archive: head, entity
  // count, entities, then the count of block definitions, which is needed even when it is 0.
  b.JwsHead(100, 200).Count(1).Add(TEntJwwLine{H(5, 7, 6, 3, 2, 4, 8), 110, 220, 130, 220});
  b.Count(0);
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  // The reference point (100, 200) is taken off each position: 110, 220 becomes 10, 20. The extent
  // starts at 0,0 because the reference point counts too.
  EXPECT_EQ(FigureListBytes(data.figure), CrLf({
                                              "0,0,30,20",
                                              kScales1,
                                              "N,1",
                                              "L,5,7,6,3,2,4,8,10,20,30,20",
                                              "BD,0",
                                          }));
}

// Every record kind, both dimension forms, both solid forms, the block
// section with a used, an unused and a duplicate definition.
TEST(WriteFigureList, EveryRecordKindFromAVersion420File) {
  ArchiveBuilder b(420);
  // Must equal the number of entities added below, ten in all, up to the block reference.
  b.JwsHead(100, 200, 50).Count(10);
  b.Add(TEntJwwLine{H(1, 2, 3, 4, 5, 6, 7), 90, 190, 140, 240});
  // The record holds the flatness, 0.5, after the three angles, but the list writes it directly
  // after the radius: 5,0.5,0.25,1.5,0.125.
  b.Add(TEntJwwArc{H(-1, 15, 14, 13, 12, 11, 10), 105, 195, 5, 0.25, 1.5, 0.125, 0.5, 0});
  b.Add(Point(H(0, 0, 0, 1, 1, 0, 0), 101.5, 202.25, 1));
  TEntJwwPoint special = Point(H(0, 1, 2, 3, 100, 5, 6), 100, 200, 0);
  // Code, angle and scale follow the temporary flag in the list, giving 0,-7,0.75,2.5.
  special.code = -7;
  special.angle = 0.75;
  special.scale = 2.5;
  b.Add(special);
  // The tab is left out as a control character and the quote is doubled, so the list holds "a""b"
  // between its outer quotes.
  b.Add(Text(H(9, 1, 1, 2, 5, 3, 0), 100, 200, 110, 200, "a\"\tb"));
  TEntJwwSunpo2 dim;
  dim.header = H(21, 1, 2, 3, 4, 5, 6);
  dim.line = {H(22, 1, 2, 3, 1, 5, 6), 100, 210, 120, 210};
  dim.text = Text(H(23, 1, 2, 3, 2, 5, 6), 105, 211, 115, 211, "20");
  // The extended form is written as X, followed by the line, the text, both auxiliary lines and
  // the first two points, each as a record of its own. These sub-records do not add to the count
  // in the N line.
  dim.extended = 1;
  dim.aux_line1 = {H(24, 0, 0, 1, 1, 0, 0), 100, 205, 100, 212};
  dim.aux_line2 = {H(25, 0, 0, 1, 1, 0, 0), 120, 205, 120, 212};
  dim.points[0] = Point(H(26, 0, 0, 1, 1, 0, 0), 100, 205, 0);
  dim.points[1] = Point(H(27, 0, 0, 1, 1, 0, 0), 120, 205, 0);
  dim.points[2] = Point(H(28, 0, 0, 1, 1, 0, 0), 130, 230, 0);  // never written
  dim.points[3] = Point(H(29, 0, 0, 1, 1, 0, 0), 130, 230, 0);
  b.Add(dim);
  // The same dimension again in its plain form: D, followed by the line and the text alone,
  // although the auxiliary lines and points are still filled in. Group 31 tells the two headers
  // apart.
  dim.extended = 0;
  dim.header.group = 31;
  b.Add(dim);
  TEntJwwSolid corners;
  corners.header = H(0, 0, 0, 10, 1, 0, 0);
  const double c[8] = {100, 200, 101, 200, 101, 201.5, 100, 201.5};
  for (int i = 0; i < 8; ++i) corners.values[i] = c[i];
  // Written in decimal as the last field, 11259375.
  corners.color = 0xABCDEF;
  b.Add(corners);
  TEntJwwSolid arc_solid;
  arc_solid.header = H(0, 0, 0, 3, 101, 0, 0);
  // Only the centre is a position here, so 110, 210 becomes 10, 10 while the other six values are
  // not shifted. Pi comes out rounded to ten decimals. For the four-corner solid above, all eight
  // values are shifted.
  const double a[8] = {110, 210, 2, 1, 0, 0, std::numbers::pi, -1};
  for (int i = 0; i < 8; ++i) arc_solid.values[i] = a[i];
  b.Add(arc_solid);
  b.Add(TEntJwwBlockRef{H(3, 0, 0, 1, 1, 0, 0), 120, 230, 2, 3, 0.5, 42});
  // Three definitions give three BN lines, but the BD line says 1: the two marked as used share
  // the number 42 and count once.
  b.Count(3);
  // Contents of a definition are shifted by the reference point like top-level entities: 1 - 100 =
  // -99 and 2 - 200 = -198.
  b.BlockDefinition(42, "used", 1).Add(TEntJwwLine{H(0, 0, 0, 1, 1, 0, 0), 1, 2, 3, 4});
  b.BlockDefinition(43, "un\"used", 0);
  b.BlockDefinition(42, "dup", 1).Add(Point(H(0, 0, 0, 1, 1, 0, 0), 1, 2, 0));
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  EXPECT_EQ(FigureListBytes(data.figure),
            CrLf({
                "-10,-10,40,40",
                kScales50,
                "N,10",
                "L,1,2,3,4,5,6,7,-10,-10,40,40",
                "E,-1,15,14,13,12,11,10,5,-5,5,0.5,0.25,1.5,0.125,0",
                "T,0,0,0,1,1,0,0,1.5,2.25,1,0,0,1",
                "T,0,1,2,3,100,5,6,0,0,0,-7,0.75,2.5",
                "M,9,1,1,2,5,3,0,0,0,10,0,20005,2.5,3.5,0.25,\"" + kFont + "\",\"a\"\"b\"",
                "X,21,1,2,3,4,5,6",
                "L,22,1,2,3,1,5,6,0,10,20,10",
                "M,23,1,2,3,2,5,6,5,11,15,11,20005,2.5,3.5,0.25,\"" + kFont + "\",\"20\"",
                "L,24,0,0,1,1,0,0,0,5,0,12",
                "L,25,0,0,1,1,0,0,20,5,20,12",
                "T,26,0,0,1,1,0,0,0,5,0,0,0,0",
                "T,27,0,0,1,1,0,0,20,5,0,0,0,0",
                "D,31,1,2,3,4,5,6",
                "L,22,1,2,3,1,5,6,0,10,20,10",
                "M,23,1,2,3,2,5,6,5,11,15,11,20005,2.5,3.5,0.25,\"" + kFont + "\",\"20\"",
                "S,0,0,0,10,1,0,0,0,0,1,0,1,1.5,0,1.5,11259375",
                "S,0,0,0,3,101,0,0,10,10,2,1,0,0,3.1415926536,-1,0",
                "B,3,0,0,1,1,0,0,20,30,2,3,0.5,42",
                "BD,1",
                "BN,1,42,\"used\"",
                "L,0,0,0,1,1,0,0,-99,-198,-97,-196",
                "BN,0,43,\"un\"used\"",
                "BN,1,42,\"dup\"",
                "T,0,0,0,1,1,0,0,-99,-198,0,0,0,0",
            }));
}

// Old archives: no pen width before 351, no extended dimension before 420.
TEST(WriteFigureList, OldVersionsWriteNoPenWidthAndPlainDimensions) {
  // Each version lies just below a limit. 350 has no pen width, so 0 is written in the dimension,
  // its line and its text; 419 has the width 6 but still only the plain dimension.
  for (std::int32_t version : {350, 419}) {
    SCOPED_TRACE(version);
    ArchiveBuilder b(version);
    TEntJwwSunpo2 dim;
    dim.header = H(1, 2, 3, 4, 5, 6, 7);
    dim.line = {H(1, 2, 3, 4, 5, 6, 7), 0, 0, 10, 0};
    dim.text = Text(H(1, 2, 3, 4, 5, 6, 7), 2, 1, 8, 1, "10");
    b.JwsHead(0, 0).Count(1).Add(dim).Count(0);
    TJwsData data;
    ASSERT_TRUE(data.LoadFromBytes(b.bytes));
    const std::string width = version < 351 ? "0" : "6";
    EXPECT_EQ(FigureListBytes(data.figure),
              CrLf({
                  "0,0,10,1",
                  kScales1,
                  "N,1",
                  "D,1,2,3,4,5," + width + ",7",
                  "L,1,2,3,4,5," + width + ",7,0,0,10,0",
                  "M,1,2,3,4,5," + width + ",7,2,1,8,1,20005,2.5,3.5,0.25,\"" + kFont + "\",\"10\"",
                  "BD,0",
              }));
  }
}

// A figure whose only entities lie in a block: the extent is the reference
// point alone, since the box is taken without block contents.
TEST(WriteFigureList, EntitiesOnlyInsideABlockFromClipboardData) {
  ArchiveBuilder b(600, 600);
  // The instance sits on the reference point (5, 5) and is written at 0,0. The line in the block
  // becomes -5,-5,95,95, well outside the extent of 0,0,0,0.
  b.ClipboardHead(5, 5).Count(1).Add(TEntJwwBlockRef{{}, 5, 5, 1, 1, 0, 7});
  b.Count(1).BlockDefinition(7, "\x8E\xA9", 1).Add(TEntJwwLine{{}, 0, 0, 100, 100});
  TJcfData data;
  ASSERT_TRUE(TJcfData::IsClipboardBytes(b.bytes));
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  EXPECT_EQ(FigureListBytes(data.figure), CrLf({
                                              "0,0,0,0",
                                              kScales1,
                                              "N,1",
                                              "B,0,0,0,0,0,0,0,0,0,1,1,0,7",
                                              "BD,1",
                                              "BN,1,7,\"\x8E\xA9\"",
                                              "L,0,0,0,0,0,0,0,-5,-5,95,95",
                                          }));
}

// What a cut-short file held before the cut is written, and nothing of the
// entity that was cut.
TEST(WriteFigureList, CutShortFileWritesWhatWasComplete) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(2).Add(TEntJwwLine{{}, 1, 1, 2, 2}).Add(TEntJwwLine{{}, 3, 3, 4, 4});
  TJwsData data;
  // The archive ends with the second line, so dropping one byte cuts that entity. Loading reports
  // failure but leaves the first line in the figure, and the N line counts the one entity held,
  // not the 2 stored in the file.
  ASSERT_FALSE(data.LoadFromBytes(std::string_view(b.bytes).substr(0, b.bytes.size() - 1)));
  EXPECT_EQ(FigureListBytes(data.figure), CrLf({
                                              "0,0,2,2",
                                              kScales1,
                                              "N,1",
                                              "L,0,0,0,0,0,0,0,1,1,2,2",
                                              "BD,0",
                                          }));
}

TEST(WriteFigureList, WritesTheFileOrLeavesWhatWasThere) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(0).Count(0);
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  ScratchFolder folder("figure_list");
  const std::filesystem::path& dir = folder.path();
  const std::filesystem::path out = dir / "m4k_writer_out.txt";
  EXPECT_TRUE(WriteFigureList(data, out));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  // Even an empty figure gives four lines: extent, scales and the two counts of 0.
  EXPECT_EQ(bytes, CrLf({"0,0,0,0", kScales1, "N,0", "BD,0"}));
  std::filesystem::remove(out);

  // The parent folder does not exist, so no file can be created there. The call must return false
  // and must not make the folder or the file.
  const std::filesystem::path missing = dir / "m4k_no_such_folder" / "out.txt";
  EXPECT_FALSE(WriteFigureList(data, missing));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A figure whose list spans many pieces of output reaches the file whole:
// every record once, in order, checked against its own coordinates. A sink
// that refuses a piece ends the writing there.
TEST(WriteFigureList, ALongListReachesTheFileWholeAndStopsWhenRefused) {
  constexpr int kLines = 20000;  // about 1 MB of records
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(kLines);
  // Each line has its own x in steps of 0.5, up to 9999.5 for the last, so a lost, repeated or
  // swapped record changes the text. Multiples of 0.5 are exact in a double, so rounding plays no
  // part.
  for (int i = 0; i < kLines; ++i) b.Add(TEntJwwLine{{}, 0.5 * i, 1, 0.5 * i, 2});
  b.Count(0);
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  ScratchFolder folder("figure_list");
  const std::filesystem::path out = folder.path() / "m4k_long_out.txt";
  WriteFigureList(data, out);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  std::filesystem::remove(out);

  std::string expected = CrLf({"0,0,9999.5,2", kScales1, "N,20000"});
  for (int i = 0; i < kLines; ++i) {
    // Builds the number from integers, apart from the writer's own formatting of reals: i = 3
    // gives "1" and ".5".
    const std::string x = std::to_string(i / 2) + (i % 2 ? ".5" : "");
    expected += "L,0,0,0,0,0,0,0," + x + ",1," + x + ",2\r\n";
  }
  expected += "BD,0\r\n";
  ASSERT_EQ(bytes.size(), expected.size());
  // A plain comparison keeps a failure from printing two texts of about 1 MB, as EXPECT_EQ would.
  // The size is compared first and stops the test if it differs.
  EXPECT_TRUE(bytes == expected);

  int pieces = 0;
  std::size_t taken = 0;
  // The sink takes the first piece and refuses the second, so exactly two calls are expected and
  // the result is false. The refused piece is counted in taken as well, so the last check holds
  // only while the list needs more than two pieces.
  EXPECT_FALSE(EmitFigureList(data.figure, [&](std::string_view piece) {
    ++pieces;
    taken += piece.size();
    return pieces < 2;
  }));
  EXPECT_EQ(pieces, 2);
  EXPECT_LT(taken, expected.size());
}

}  // namespace
