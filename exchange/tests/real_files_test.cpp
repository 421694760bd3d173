// The exchange files that Jw_cad wrote for external programs, read as they
// are (LF line ends, Shift-JIS or UTF-8 font names).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exchange/jww_gaibu.h"

namespace {

namespace fs = std::filesystem;

// Checks what the exchange reader makes of real sample files, against values listed by hand in a
// table at the end. For each row the test resets an ExchangeData, reads one file into it, then
// compares scales, picked points and the initial attributes. Expected values that hold for every
// sample are written in the test body, those that differ come from the row. A sample that is not
// on disk skips its case instead of failing it.
fs::path SampleFolder() {
  return fs::path(K318_SHARED_DATA) / "jwc_temp";
}

// An expected picked point; `number` is the index of its slot in `ExchangeData::picked`, not its
// position among the points found.
struct Point {
  int number;
  double x, y;
  PickedSuffix suffix;
};

// Rows fill this by position, so a field added or moved here shifts the meaning of every row
// below. The name is char8_t because fs::path then takes it as UTF-8 whatever the locale, which
// the Japanese file name needs.
struct RealFileCase {
  const char8_t* file;
  double scale0;
  int picked_count;
  // The slots need not start at 1: seven points may run from 3 to 9.
  Point first, last;
  int layer_group, layer, colour, text_kind;
  double free_width;  // when the text kind is 0
};

class RealFileTest : public ::testing::TestWithParam<RealFileCase> {};

TEST_P(RealFileTest, PickedPointsAndAttributes) {
  const RealFileCase& c = GetParam();
  const fs::path path = SampleFolder() / fs::path(c.file);
  if (!fs::exists(path)) GTEST_SKIP() << "sample file absent";
  ExchangeData d;
  ResetExchange(d);
  // Stops here on failure, as the checks below would otherwise judge values left by the reset.
  ASSERT_TRUE(ReadExchangeFile(d, path));

  EXPECT_EQ(d.layer_group_scales[0], c.scale0);
  // The sample with scale 500 in group 0 has 250 in group 15; in the others both groups agree.
  EXPECT_EQ(d.layer_group_scales[15], c.scale0 == 500 ? 250 : c.scale0);
  EXPECT_EQ(d.text_kind_table[2].width, 2.5);
  EXPECT_EQ(d.text_kind_table[10].height, 3.0);
  EXPECT_EQ(d.picked_count, c.picked_count);
  for (const Point& p : {c.first, c.last}) {
    // at() throws for a number outside the table, so a wrong row fails instead of reading stray
    // memory.
    const PickedPoint& slot = d.picked.at(static_cast<std::size_t>(p.number));
    EXPECT_TRUE(slot.set) << p.number;
    EXPECT_EQ(slot.x, p.x) << p.number;
    EXPECT_EQ(slot.y, p.y) << p.number;
    EXPECT_EQ(slot.suffix, p.suffix) << p.number;
  }
  // Expected numbers start at 1, so slot 0 must stay unset.
  EXPECT_FALSE(d.picked[0].set);
  EXPECT_EQ(d.initial.layer_group, c.layer_group);
  EXPECT_EQ(d.initial.layer, c.layer);
  EXPECT_EQ(d.initial.colour, c.colour);
  EXPECT_EQ(d.initial.line_type, 1);
  EXPECT_EQ(d.initial.text_kind, c.text_kind);
  if (c.text_kind == 0) {
    EXPECT_EQ(d.initial.free_text.width, c.free_width);
  }
  EXPECT_FALSE(d.initial.line_width_seen);
  EXPECT_FALSE(d.paper_size);
  // The font line is there, whatever encoding the copy has.
  ASSERT_GE(d.initial.font_spec.size(), 2u);
  // The size check above keeps front() and back() valid. Both brackets are single ASCII bytes in
  // Shift-JIS and UTF-8 alike, so the encoding does not matter.
  EXPECT_EQ(d.initial.font_spec.front(), '<');
  EXPECT_EQ(d.initial.font_spec.back(), '>');
  // These inputs carry settings and picked points but no drawn elements.
  EXPECT_TRUE(d.order_list.empty());
}

using S = PickedSuffix;
// Cases are named by row index (File0, File1, ...) because GoogleTest names allow only letters,
// digits and underscores, which these file names break. Reordering rows therefore renames cases.
INSTANTIATE_TEST_SUITE_P(
    Samples, RealFileTest,
    ::testing::Values(RealFileCase{u8"jwc_temp1.txt",
                                   250,
                                   4,
                                   {1, 34262.8515141222, 19199.8914568925, S::kDash},
                                   {4, 26933.4249170163, -2392.40406161637, S::kNone},
                                   0,
                                   0,
                                   2,
                                   0,
                                   3},
                      RealFileCase{u8"jwc_temp1@fd646b9.txt",
                                   250,
                                   4,
                                   {1, 45508.9249064654, 81199.0395873703, S::kDash},
                                   {4, 36090.3202553026, 59222.2954013238, S::kNone},
                                   0,
                                   0,
                                   2,
                                   0,
                                   3},
                      RealFileCase{u8"jwc_temp2@705e7fb.txt",
                                   500,
                                   7,
                                   {3, 8234.02932467943, -12529.4615434792, S::kDash},
                                   {9, 8234.02932467943, -12529.4615434792, S::kDash},
                                   0,
                                   0,
                                   2,
                                   10,
                                   0},
                      RealFileCase{u8"src__data__jwc_temp1.txt",
                                   250,
                                   4,
                                   {1, -39902.7596123089, -21231.6354329471, S::kDash},
                                   {4, -18760.5782182327, 27691.4185697456, S::kNone},
                                   2,
                                   6,
                                   2,
                                   3,
                                   0},
                      RealFileCase{u8"src__data__jwc_temp2@6500fbb.txt",
                                   600,
                                   9,
                                   {3, -90984.2577738658, 21250.5480255399, S::kDash},
                                   {11, -90984.2577738658, 21250.5480255399, S::kDash},
                                   1,
                                   7,
                                   2,
                                   3,
                                   0},
                      RealFileCase{u8"外部変形__binaryEnv__data__jwc_temp1@ec38a81.txt",
                                   1e6,
                                   2,
                                   {1, 0, 0, S::kDash},
                                   {2, 30000000, 0, S::kNone},
                                   0,
                                   0,
                                   2,
                                   0,
                                   3.5}),
    [](const auto& case_info) { return "File" + std::to_string(case_info.index); });

}  // namespace
