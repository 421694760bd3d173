#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "archive_builder.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "tests/support/scratch_folder.h"

namespace {

// One entity of each kind (and the optional parts: a special point, a solid
// with its own colour), every field distinct, so a field read from the wrong
// offset shows as a difference.
struct SampleFigure {
  TEntJwwLine line;
  TEntJwwArc arc;
  TEntJwwPoint point;
  TEntJwwPoint special;
  TEntJwwMoji2 text;
  TEntJwwSunpo2 dim;
  TEntJwwSolid solid;
  TEntJwwSolid colored;
  TEntJwwBlockRef ref;
};

TEntJwwLine SampleLine(int seed) {
  return {SampleHeader(seed), 1.5 + seed, -2.25 + seed, 3.125 + seed, 4.0625 + seed};
}

SampleFigure MakeSample(std::int32_t version) {
  SampleFigure s;
  s.line = SampleLine(1);
  s.arc = {SampleHeader(2), 10, 20, 5, 0.5, 1.25, 0.125, 0.75, 1};
  s.point = SamplePoint(3, false, 1.0);
  s.special = SamplePoint(4, true, 0);
  s.text = SampleText(5, "\x95\x5C a\"b");  // 表 a"b
  s.dim.header = SampleHeader(6);
  s.dim.line = SampleLine(7);
  s.dim.text = SampleText(8, "1234");
  if (version >= 420) {
    s.dim.extended = 1;
    s.dim.aux_line1 = SampleLine(9);
    s.dim.aux_line2 = SampleLine(10);
    s.dim.points[0] = SamplePoint(11, false, 0.0);
    s.dim.points[1] = SamplePoint(12, true, 0);
    s.dim.points[2] = SamplePoint(13, false, 0.0);
    s.dim.points[3] = SamplePoint(14, false, 0.0);
  } else {
    // What the reader gives an old dimension: the dimension's attributes on
    // the missing parts, zero coordinates, points without a style.
    s.dim.aux_line1.header = s.dim.aux_line2.header = s.dim.header;
    for (TEntJwwPoint& p : s.dim.points) {
      p.header = s.dim.header;
      p.header.pen_style = 0;
    }
  }
  s.solid.header = SampleHeader(15);
  for (int i = 0; i < 8; ++i) s.solid.values[i] = i * 1.5 - 3;
  s.colored.header = SampleHeader(16);
  s.colored.header.pen_color = 10;
  for (int i = 0; i < 8; ++i) s.colored.values[i] = i * 2.5 + 1;
  s.colored.color = 0x00ABCDEF;
  s.ref = {SampleHeader(17), 100, 200, 2, 3, 0.5, 42};
  if (version < 351) {
    for (JwEntityHeader* h :
         {&s.line.header, &s.arc.header, &s.point.header, &s.special.header, &s.text.header,
          &s.dim.header, &s.dim.line.header, &s.dim.text.header, &s.dim.aux_line1.header,
          &s.dim.aux_line2.header, &s.dim.points[0].header, &s.dim.points[1].header,
          &s.dim.points[2].header, &s.dim.points[3].header, &s.solid.header, &s.colored.header,
          &s.ref.header}) {
      h->pen_width = 0;
    }
  }
  return s;
}

void AddSample(ArchiveBuilder& b, const SampleFigure& s) {
  b.Add(s.line).Add(s.arc).Add(s.point).Add(s.special).Add(s.text).Add(s.dim);
  b.Add(s.solid).Add(s.colored).Add(s.ref);
}

constexpr std::uint32_t kSampleCount = 9;

void ExpectSample(const JwEntityLists& lists, const SampleFigure& s) {
  ASSERT_EQ(lists.lines.size(), 1u);
  EXPECT_EQ(lists.lines[0], s.line);
  ASSERT_EQ(lists.arcs.size(), 1u);
  EXPECT_EQ(lists.arcs[0], s.arc);
  ASSERT_EQ(lists.points.size(), 2u);
  EXPECT_EQ(lists.points[0], s.point);
  EXPECT_EQ(lists.points[1], s.special);
  ASSERT_EQ(lists.texts.size(), 1u);
  EXPECT_EQ(lists.texts[0], s.text);
  ASSERT_EQ(lists.dimensions.size(), 1u);
  EXPECT_EQ(lists.dimensions[0], s.dim);
  ASSERT_EQ(lists.solids.size(), 2u);
  EXPECT_EQ(lists.solids[0], s.solid);
  EXPECT_EQ(lists.solids[1], s.colored);
  ASSERT_EQ(lists.block_refs.size(), 1u);
  EXPECT_EQ(lists.block_refs[0], s.ref);
  const std::vector<JwOrderEntry> order = {{1, 0}, {2, 0}, {3, 0}, {3, 1}, {4, 0},
                                           {5, 0}, {6, 0}, {6, 1}, {7, 0}};
  EXPECT_EQ(lists.order, order);
}

// Pen widths below 351, extended dimensions from 420, on both sides of each
// threshold; the whole file must be taken, no byte more or less.
TEST(JwsReader, ReadsEveryBodyAtEveryVersionThreshold) {
  for (std::int32_t version : {350, 351, 419, 420, 600}) {
    SCOPED_TRACE(version);
    const SampleFigure s = MakeSample(version);
    ArchiveBuilder b(version);
    b.JwsHead(-5.5, 7.25, 50).Count(kSampleCount);
    AddSample(b, s);
    b.Count(0);
    TJwsData data;
    EXPECT_TRUE(data.LoadFromBytes(b.bytes));
    EXPECT_EQ(data.magic, "JwsData");
    EXPECT_EQ(data.figure.version, version);
    EXPECT_EQ(data.figure.ref_x, -5.5);
    EXPECT_EQ(data.figure.ref_y, 7.25);
    ASSERT_EQ(data.figure.layer_groups.size(), 16u);
    for (const TEntJwwLayerGroup& g : data.figure.layer_groups) {
      EXPECT_EQ(g.scale, 50);
      EXPECT_EQ(g.state, 2);
    }
    EXPECT_EQ(data.header_ints[5], 6);
    EXPECT_EQ(data.header_doubles[9], 4.5);
    EXPECT_EQ(data.figure.entity_count, 9);
    ExpectSample(data.figure.entities, s);
    EXPECT_EQ(data.figure.bytes_read, b.bytes.size());
  }
}

// The class's schema number gives clipboard data its version: old-format
// bodies before 351, new ones after.
TEST(ClipboardReader, TakesTheVersionFromTheFirstNewClass) {
  for (std::int32_t version : {350, 420}) {
    SCOPED_TRACE(version);
    const SampleFigure s = MakeSample(version);
    ArchiveBuilder b(version, static_cast<std::uint16_t>(version));
    b.ClipboardHead(1, 2).Count(kSampleCount);
    AddSample(b, s);
    b.Count(0);
    EXPECT_TRUE(TJcfData::IsClipboardBytes(b.bytes));
    TJcfData data;
    EXPECT_TRUE(data.LoadFromBytes(b.bytes));
    EXPECT_EQ(data.figure.version, version);
    ExpectSample(data.figure.entities, s);
    EXPECT_EQ(data.figure.bytes_read, b.bytes.size());
  }
}

TEST(ClipboardReader, VersionComesFromADefinitionsClassWhenNoEntityPrecedesIt) {
  ArchiveBuilder b(351, 351);
  b.ClipboardHead(0, 0).Count(0);
  b.Count(1).BlockDefinition(5, "B", 1).Add(SampleLine(1));
  TJcfData data;
  EXPECT_TRUE(data.LoadFromBytes(b.bytes));
  EXPECT_EQ(data.figure.version, 351);
  ASSERT_EQ(data.figure.block_definitions.size(), 1u);
  ASSERT_EQ(data.figure.block_definitions[0].entities.lines.size(), 1u);
  EXPECT_EQ(data.figure.block_definitions[0].entities.lines[0], SampleLine(1));
}

TEST(ClipboardReader, RecognisesClipboardDataByScalesAndSchema) {
  auto data = [](double scale, std::uint16_t schema, std::size_t cut_to = 0) {
    ArchiveBuilder b(600);
    b.ClipboardHead(0, 0, scale).Count(1).U16(0xFFFF).U16(schema).U16(8).Raw("CDataSen");
    if (cut_to) b.bytes.resize(cut_to);
    return b.bytes;
  };
  EXPECT_TRUE(TJcfData::IsClipboardBytes(data(1, 220)));
  EXPECT_TRUE(TJcfData::IsClipboardBytes(data(1, 700)));
  EXPECT_FALSE(TJcfData::IsClipboardBytes(data(1, 219)));
  EXPECT_FALSE(TJcfData::IsClipboardBytes(data(1, 701)));
  EXPECT_FALSE(TJcfData::IsClipboardBytes(data(0, 600)));
  EXPECT_FALSE(TJcfData::IsClipboardBytes(data(1, 600, 147)));
  // 148 bytes hold the tag but not the schema number.
  EXPECT_FALSE(TJcfData::IsClipboardBytes(data(1, 600, 148)));
  std::string one_zero_scale = data(1, 600);
  for (std::size_t i = 0; i < 8; ++i) one_zero_scale[16 + 15 * 8 + i] = 0;
  EXPECT_FALSE(TJcfData::IsClipboardBytes(one_zero_scale));
  // A 32-bit entity count is skipped before the tag.
  ArchiveBuilder big(600);
  big.ClipboardHead(0, 0).Count(0x10000).U16(0xFFFF).U16(600);
  EXPECT_TRUE(TJcfData::IsClipboardBytes(big.bytes));
}

// Three tag forms, all naming the line class introduced first (index 1);
// between them the class map counter advances by one per object and class.
TEST(JwsReader, ResolvesAllThreeTagFormsThroughTheClassMap) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(5);
  b.Add(SampleLine(1));                                 // new class 1, object 2
  b.Add(SamplePoint(2, false, 1.0));                    // new class 3, object 4
  b.U16(0x8001).LineBody(SampleLine(3)).CountObject();  // short reference
  b.U16(0x7FFF).U32(0x80000003u).PointBody(SamplePoint(4, false, 1.0)).CountObject();
  b.U16(0x7FFF).U32(0x00000001u).LineBody(SampleLine(5)).CountObject();  // top bit clear
  b.Count(0);
  TJwsData data;
  EXPECT_TRUE(data.LoadFromBytes(b.bytes));
  const JwEntityLists& e = data.figure.entities;
  ASSERT_EQ(e.lines.size(), 3u);
  EXPECT_EQ(e.lines[1], SampleLine(3));
  EXPECT_EQ(e.lines[2], SampleLine(5));
  ASSERT_EQ(e.points.size(), 2u);
  EXPECT_EQ(e.points[1], SamplePoint(4, false, 1.0));
}

// A class met after 32,766 objects has an index that needs the big tag
// (0x7FFF and 32 bits) in every later reference.
TEST(JwsReader, ReadsAClassWhoseIndexNeedsTheBigTag) {
  constexpr std::uint32_t kLines = 0x7FFF;
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(kLines + 2);
  for (std::uint32_t i = 0; i < kLines; ++i) b.Add(SampleLine(1));
  b.Add(SamplePoint(2, false, 1.0)).Add(SamplePoint(3, true, 0));
  b.Count(0);
  ASSERT_GE(b.ClassIndex("CDataTen"), 0x7FFFu);
  TJwsData data;
  EXPECT_TRUE(data.LoadFromBytes(b.bytes));
  const JwEntityLists& e = data.figure.entities;
  EXPECT_EQ(e.lines.size(), kLines);
  ASSERT_EQ(e.points.size(), 2u);
  EXPECT_EQ(e.points[1], SamplePoint(3, true, 0));
}

// Reading stops at an object that is none of the seven kinds: a class of
// another name, a reference to an object's index, or a tag below 0x8000. The
// entities before it stay; the result is false.
TEST(JwsReader, StopsAtAnObjectOfAnUnknownClass) {
  struct Case {
    const char* name;
    void (*write)(ArchiveBuilder&);
  };
  const Case cases[] = {
      {"unknown new class", [](ArchiveBuilder& b) { b.NewClassTag("CDataImage", 600); }},
      {"index of an object", [](ArchiveBuilder& b) { b.U16(0x8002); }},
      {"index never given", [](ArchiveBuilder& b) { b.U16(0x8000 + 99); }},
      {"object reference tag", [](ArchiveBuilder& b) { b.U16(0x0001); }},
      {"null tag", [](ArchiveBuilder& b) { b.U16(0x0000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ArchiveBuilder b(600);
    b.JwsHead(0, 0).Count(3).Add(SampleLine(1));
    c.write(b);
    // Bytes that would read as a line if the reader scanned on as tags.
    b.U16(0x8001).LineBody(SampleLine(2)).Count(0);
    TJwsData data;
    EXPECT_FALSE(data.LoadFromBytes(b.bytes));
    ASSERT_EQ(data.figure.entities.lines.size(), 1u);
    EXPECT_EQ(data.figure.entities.lines[0], SampleLine(1));
    EXPECT_EQ(data.figure.entities.order.size(), 1u);
  }
}

TEST(ArchiveString, ShortLongAndUnsupportedForms) {
  const std::string long_text = std::string(150, 'a') + "\t\r\n" + std::string(147, 'b');
  ASSERT_EQ(long_text.size(), 300u);
  {
    ArchiveBuilder b(600);
    b.JwsHead(0, 0).Count(1).Add(SampleText(1, long_text)).Count(0);
    TJwsData data;
    EXPECT_TRUE(data.LoadFromBytes(b.bytes));
    ASSERT_EQ(data.figure.entities.texts.size(), 1u);
    EXPECT_EQ(data.figure.entities.texts[0].text, std::string(150, 'a') + std::string(147, 'b'));
  }
  {
    // Length byte 255 and 0xFFFF: the 32-bit form is a read error.
    ArchiveBuilder b(600);
    TEntJwwMoji2 t = SampleText(1, "");
    b.JwsHead(0, 0).Count(2).Add(SampleLine(1)).Tag("CDataMoji");
    b.Header(t.header).F64(0).F64(0).F64(1).F64(0).U32(0).F64(1).F64(1).F64(0).F64(0);
    b.String("font").U8(255).U16(0xFFFF).U32(3).Raw("abc").Count(0);
    TJwsData data;
    EXPECT_FALSE(data.LoadFromBytes(b.bytes));
    EXPECT_EQ(data.figure.entities.lines.size(), 1u);
    EXPECT_TRUE(data.figure.entities.texts.empty());
  }
}

// Class names of 200 bytes are read; longer ones end the reading. A block
// definition's class is not checked, so its name shows the limit alone.
TEST(ArchiveClassName, LongerThan200BytesIsAReadError) {
  for (std::size_t length : {200u, 201u, 65535u}) {
    SCOPED_TRACE(length);
    ArchiveBuilder b(600);
    b.JwsHead(0, 0).Count(0).Count(1).NewClassTag(std::string(length, 'X'), 600);
    b.CountObject();
    b.Header({}).U32(1).U32(0).U32(0).String("name").Count(0);
    TJwsData data;
    EXPECT_EQ(data.LoadFromBytes(b.bytes), length <= 200);
    EXPECT_EQ(data.figure.block_definitions.size(), length <= 200 ? 1u : 0u);
  }
}

TEST(JwsReader, ReadsBlockDefinitionsWithTheirOwnEntities) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(1).Add(SampleLine(1));
  b.Count(3);
  b.BlockDefinition(7, "first", 2, false, SampleHeader(20)).Add(SampleLine(2));
  b.Add(SamplePoint(3, false, 0.0));
  b.BlockDefinition(8, "\x8E\xA9\x93\xAE\x8E\xD4", 0, true);  // 自動車
  b.BlockDefinition(9, "third", 1).Add(SampleLine(4));
  TJwsData data;
  EXPECT_TRUE(data.LoadFromBytes(b.bytes));
  const auto& defs = data.figure.block_definitions;
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(data.figure.block_definition_count, 3);
  EXPECT_EQ(defs[0].header, SampleHeader(20));
  EXPECT_EQ(defs[0].block_number, 7u);
  EXPECT_EQ(defs[0].kept_value, 77u);
  EXPECT_EQ(defs[0].time_value, 12345u);
  EXPECT_EQ(defs[0].name, "first");
  EXPECT_EQ(defs[0].entity_count, 2);
  ASSERT_EQ(defs[0].entities.points.size(), 1u);
  // A plain point inside a definition has scale 0.
  EXPECT_EQ(defs[0].entities.points[0].scale, 0.0);
  // The long time form: 8 more bytes, and the time is the 1-based position.
  EXPECT_EQ(defs[1].time_value, 2u);
  EXPECT_EQ(defs[1].name, "\x8E\xA9\x93\xAE\x8E\xD4");
  ASSERT_EQ(defs[2].entities.lines.size(), 1u);
  EXPECT_EQ(defs[2].entities.lines[0], SampleLine(4));
  EXPECT_EQ(data.figure.bytes_read, b.bytes.size());
}

TEST(JwsReader, FileEndingAfterTheEntityListKeepsItsEntities) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(2).Add(SampleLine(1)).Add(SampleLine(2));
  TJwsData data;
  EXPECT_FALSE(data.LoadFromBytes(b.bytes));
  EXPECT_EQ(data.figure.entities.lines.size(), 2u);
  EXPECT_TRUE(data.figure.block_definitions.empty());
}

// A file cut short at any byte: no read beyond the end (the sanitizers
// watch), every complete entity before the cut stays, none is half-read, and
// only the whole file reads as complete.
TEST(JwsReader, FileCutShortAtAnyByte) {
  const SampleFigure s = MakeSample(420);
  ArchiveBuilder b(420);
  b.JwsHead(3, 4).Count(kSampleCount);
  AddSample(b, s);
  b.Count(2).BlockDefinition(42, "blk", 2, true).Add(s.text).Add(s.dim);
  b.BlockDefinition(43, "two", 1).Add(s.ref);
  TJwsData whole;
  ASSERT_TRUE(whole.LoadFromBytes(b.bytes));
  std::size_t last_count = 0;
  for (std::size_t size = 0; size < b.bytes.size(); ++size) {
    TJwsData data;
    ASSERT_FALSE(data.LoadFromBytes(std::string_view(b.bytes).substr(0, size))) << size;
    std::size_t count = data.figure.entities.order.size();
    for (const TEntJwwBlockDef2& def : data.figure.block_definitions) {
      count += def.entities.order.size();
    }
    EXPECT_GE(count, last_count) << size;
    last_count = count;
    const JwEntityLists& e = data.figure.entities;
    for (std::size_t i = 0; i < e.order.size(); ++i) {
      EXPECT_EQ(e.order[i], whole.figure.entities.order[i]);
    }
    if (!e.dimensions.empty()) {
      EXPECT_EQ(e.dimensions[0], s.dim) << size;
    }
    if (!e.texts.empty()) {
      EXPECT_EQ(e.texts[0], s.text) << size;
    }
    EXPECT_LE(data.figure.bytes_read, size);
  }
  EXPECT_EQ(last_count, kSampleCount + 2);
}

// Counts read from the file reserve no more than the bytes left could hold:
// a claim of four billion entities or definitions in a tiny file must not
// try to allocate for them (which would fail or exhaust memory).
TEST(JwsReader, HugeClaimedCountsCostNoMemory) {
  {
    ArchiveBuilder b(600);
    b.JwsHead(0, 0).Count(0xFFFFFFFFu).Add(SampleLine(1));
    TJwsData data;
    EXPECT_FALSE(data.LoadFromBytes(b.bytes));
    EXPECT_EQ(data.figure.entity_count, -1);  // held as signed 32, as claimed
    EXPECT_EQ(data.figure.entities.lines.size(), 1u);
  }
  {
    ArchiveBuilder b(600);
    b.JwsHead(0, 0).Count(0).Count(0xFFFFFFFEu).BlockDefinition(1, "a", 0xFFFFFFF0u);
    TJwsData data;
    EXPECT_FALSE(data.LoadFromBytes(b.bytes));
    ASSERT_EQ(data.figure.block_definitions.size(), 1u);
    EXPECT_EQ(data.figure.block_definitions[0].entity_count, -16);
  }
}

TEST(JwsReader, ChecksTheMagicOfAFile) {
  ScratchFolder folder("jws_magic");
  const std::string dir = folder.path().string() + "/";
  auto write = [&](const std::string& name, const std::string& bytes) {
    folder.Write(name, bytes);
    return dir + name;
  };
  EXPECT_TRUE(TJwsData::IsJwsFile(write("m4k_magic_ok.jws", "JwsData")));
  EXPECT_FALSE(TJwsData::IsJwsFile(write("m4k_magic_short.jws", "JwsDat")));
  EXPECT_FALSE(TJwsData::IsJwsFile(write("m4k_magic_bad.jws", "JwwData.....")));
  EXPECT_FALSE(TJwsData::IsJwsFile(dir + "m4k_no_such_file.jws"));
  TJwsData data;
  EXPECT_FALSE(data.LoadFromFile(dir + "m4k_no_such_file.jws"));
}

// Loading starts from empty: one object reads many files in turn.
TEST(JwsReader, EachLoadStartsFromEmpty) {
  ArchiveBuilder b(600);
  b.JwsHead(0, 0).Count(1).Add(SampleLine(1)).Count(1).BlockDefinition(1, "b", 0);
  TJwsData data;
  ASSERT_TRUE(data.LoadFromBytes(b.bytes));
  ArchiveBuilder empty(600);
  empty.JwsHead(9, 9).Count(0).Count(0);
  ASSERT_TRUE(data.LoadFromBytes(empty.bytes));
  EXPECT_TRUE(data.figure.entities.lines.empty());
  EXPECT_TRUE(data.figure.entities.order.empty());
  EXPECT_TRUE(data.figure.block_definitions.empty());
  EXPECT_EQ(data.figure.ref_x, 9);
}

}  // namespace
