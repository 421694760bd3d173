// The running numbers beside a row's copies: their texts, their size and
// place, the options a run refuses, and over generated rows that the
// written texts, read back as Jw_cad reads them, run start, start + step,
// ... in the copies' order with their digits, prefix and suffix, each
// centred where the pattern asks beside its copy.
#include "rowtool/plan/row_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "common/mathfn.h"
#include "common/sjis.h"
#include "rowtool/tests/row_course_table.h"

namespace {

Pattern Numbered(int start, int step, int digits, std::string prefix = {},
                 std::string suffix = {}) {
  Pattern p = MakePattern(20, 10, kLayoutGivenSpacing, 5, 1);
  p.number = 1;
  p.number_start = start;
  p.number_step = step;
  p.number_digits = digits;
  p.number_prefix = std::move(prefix);
  p.number_suffix = std::move(suffix);
  return p;
}

TEST(NumberText, DigitsWithZerosInFrontBetweenPrefixAndSuffix) {
  const std::string go = Utf8ToSjis("号");
  const struct {
    Pattern pattern;
    std::int64_t number;
    std::string text;
  } cases[] = {
      {Numbered(1, 1, 0), 7, "7"},
      {Numbered(1, 1, 3), 7, "007"},
      {Numbered(1, 1, 2), 123, "123"},
      {Numbered(1, 1, 3), 0, "000"},
      {Numbered(1, 1, 4), -7, "-0007"},  // the minus before the zeros
      {Numbered(1, 1, 0), -12, "-12"},
      {Numbered(1, 1, 2, "P-", go), 5, "P-05" + go},
      {Numbered(1, 1, 9), 1234567890123, "1234567890123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberText(c.pattern, c.number), c.text) << c.number;
  }
  // The numbers of the copies: start, start + step, ...
  EXPECT_EQ(CopyNumber(Numbered(10, -3, 0), 0), 10);
  EXPECT_EQ(CopyNumber(Numbered(10, -3, 0), 5), -5);
}

TEST(NumberTextSize, TheCurrentTextKindOrTheHeightGiven) {
  const std::string kinds = "hcw 1 2 3 4 5 6 7 8 9 10";
  const std::string heights = "hch 1.5 2.5 3.5 4 5 6 7 8 9 10";
  const std::string spacings = "hcd 0 0 0.5 0 0 0 0 0 0 0";
  const std::string colours = "hcc 1 2 3 4 5 6 7 8 9 10";
  const std::string scales = "hs 50 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16";
  Pattern given = Numbered(1, 1, 0);
  given.number_height = 7;
  const struct {
    std::vector<std::string> input;
    Pattern pattern;
    NumberTextSize size;
  } cases[] = {
      // Text kind 3 as Jw_cad's current one, with that kind's size.
      {{kinds, heights, spacings, colours, "cn3"}, Numbered(1, 1, 0), {3, {3, 3.5, 0.5, 3}, 1}},
      // A free text size.
      {{"cn0 2.5 4 0.25 6"}, Numbered(1, 1, 0), {0, {2.5, 4, 0.25, 6}, 1}},
      // The height given: a free size of that height, the current kind's colour.
      {{kinds, heights, colours, "cn3"}, given, {0, {7, 7, 0, 3}, 1}},
      // A real-size drawing of 1:50: a paper millimetre is 50 of the run's.
      {{scales, "lg0", "cn0 2 2 0 1"}, Numbered(1, 1, 0), {0, {2, 2, 0, 1}, 50}},
      {{scales, "lg0", "bz", "cn0 2 2 0 1"}, Numbered(1, 1, 0), {0, {2, 2, 0, 1}, 1}},
      // Without a text kind line: Jw_cad's first kind.
      {{}, Numbered(1, 1, 0), {1, {3, 3, 0, 2}, 1}},
  };
  for (const auto& c : cases) {
    ExchangeData input;
    ResetExchange(input);
    for (const std::string& line : c.input) ParseExchangeLine(input, line);
    const NumberTextSize size = NumberTextSizeOf(c.pattern, input);
    SCOPED_TRACE(c.input.empty() ? "none" : c.input.back());
    EXPECT_EQ(size.kind, c.size.kind);
    EXPECT_EQ(size.size.width, c.size.size.width);
    EXPECT_EQ(size.size.height, c.size.size.height);
    EXPECT_EQ(size.size.spacing, c.size.size.spacing);
    EXPECT_EQ(size.size.colour, c.size.size.colour);
    EXPECT_EQ(size.units_per_mm, c.size.units_per_mm);
  }
}

// A text starts half its width back and half its height down from where
// its centre stands; its width is the character width per full-width
// character and half of it per half-width one, with the spacing between
// them (half of it after a half-width one), in paper millimetres.
TEST(PlaceNumber, CentredBesideTheCopyAndTurnedWithIt) {
  Pattern p = Numbered(1, 1, 2, "P-");
  p.number_dy = 10;
  const NumberTextSize four{0, {4, 4, 0, 1}, 1};
  const std::string wide = Utf8ToSjis("１") + "2";  // two characters of three bytes
  const struct {
    NumberTextSize size;
    double angle_deg;
    double dx;
    std::string text;
    RowPoint start;
  } cases[] = {
      {four, 0, 0, "P-07", {46, 13}},                        // 8 wide, 4 high, 10 above
      {four, 90, 0, "P-07", {42, 1}},                        // turned: above is to the left
      {four, 0, 6, "P-07", {52, 13}},                        // 6 along the copy
      {{0, {4, 4, 1, 1}, 1}, 0, 0, wide, {46.5, 13}},        // 6 + 1 spacing
      {{0, {4, 4, 0, 1}, 100}, 0, 0, "P-07", {-350, -185}},  // 1:100, real size
  };
  for (const auto& c : cases) {
    p.number_dx = c.dx;
    const NumberPlace place = PlaceNumber(p, c.size, {50, 5}, c.angle_deg * kPi / 180, c.text);
    SCOPED_TRACE(c.angle_deg);
    EXPECT_NEAR(place.start.x, c.start.x, 1e-9);
    EXPECT_NEAR(place.start.y, c.start.y, 1e-9);
    EXPECT_NEAR(place.direction.x, std::cos(c.angle_deg * kPi / 180), 1e-12);
    EXPECT_NEAR(place.direction.y, std::sin(c.angle_deg * kPi / 180), 1e-12);
  }
}

// The options a hand-edited file may hold and no row can be drawn with are
// refused before anything is written, each with its own reason.
TEST(PlanRow, NumberAndRowOptionsOutsideTheirValuesAreRefused) {
  const auto with = [](auto change) {
    Pattern p = Numbered(1, 1, 0);
    change(p);
    return p;
  };
  const std::string long_prefix(250, 'A');
  const struct {
    Pattern pattern;
    RowRefusal refusal;
  } cases[] = {
      {with([](Pattern& p) { p.rows = 0; }), RowRefusal::kRowsOutOfRange},
      {with([](Pattern& p) { p.rows = 101; }), RowRefusal::kRowsOutOfRange},
      {with([](Pattern& p) { p.rows = 100; }), RowRefusal::kNone},
      {with([](Pattern& p) { p.stagger = 2; }), RowRefusal::kStaggerNotSwitch},
      {with([](Pattern& p) { p.number = -1; }), RowRefusal::kNumberNotSwitch},
      {with([](Pattern& p) { p.number_digits = 10; }), RowRefusal::kNumberDigitsOutOfRange},
      {with([](Pattern& p) { p.number_digits = -1; }), RowRefusal::kNumberDigitsOutOfRange},
      {with([](Pattern& p) { p.number_height = -0.5; }), RowRefusal::kNumberHeightNegative},
      // 250 bytes and five digits fill a text line; a sixth passes it, also
      // when only the last copy's number has it.
      {with([&](Pattern& p) {
         p.number_prefix = long_prefix;
         p.number_start = 99999;
         p.number_step = 0;
       }),
       RowRefusal::kNone},
      {with([&](Pattern& p) {
         p.number_prefix = long_prefix;
         p.number_step = 100000;
       }),
       RowRefusal::kNumberTooLong},
      {with([&](Pattern& p) {
         p.number_prefix = long_prefix;
         p.number_start = -99999;
       }),
       RowRefusal::kNumberTooLong},
      // Without numbers the texts are never written.
      {with([&](Pattern& p) {
         p.number = 0;
         p.number_prefix = long_prefix + long_prefix;
       }),
       RowRefusal::kNone},
  };
  const TableCourse& two_points = CourseTable().front();
  for (const auto& c : cases) {
    EXPECT_EQ(PlanAlong(two_points, c.pattern).outcome.refusal, c.refusal)
        << c.pattern.rows << " " << c.pattern.number_prefix.size();
  }
}

std::string PrintedNumber(const Pattern& p, std::int64_t number) {
  char digits[40];
  const int width = p.number_digits + (number < 0 ? 1 : 0);
  std::snprintf(digits, sizeof digits, "%0*lld", width, static_cast<long long>(number));
  return p.number_prefix + digits + p.number_suffix;
}

ExchangeData Written(const TablePlan& planned, ExchangeWriter& out) {
  StampRun stamp;
  stamp.figure = planned.figure;
  WriteRowPlan(out, planned.outcome.plan, stamp, WritingAttributes{2, 3, 4, 1, 0});
  ExchangeData back;
  ResetExchange(back);
  EXPECT_TRUE(ReadExchangeBytes(back, ExchangeFileBytes(out)));
  return back;
}

TEST(RowNumbers, RunInTheCopiesOrderCentredBesideEach) {
  std::mt19937 random(35);
  const auto uniform = [&](double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random);
  };
  const auto pick = [&](int from, int to) {
    return std::uniform_int_distribution<int>(from, to)(random);
  };
  const std::string affixes[] = {"", "P-", "No.", Utf8ToSjis("杭"), Utf8ToSjis("号")};
  for (const TableCourse& course : CourseTable()) {
    for (int c = 0; c < 40; ++c) {
      Pattern p = Numbered(pick(-60, 60), pick(-7, 7), pick(0, 5), affixes[pick(0, 4)],
                           affixes[pick(0, 4)]);
      p.width = uniform(5, 60);
      p.height = uniform(2, 30);
      p.layout = pick(0, 1);
      p.orientation = pick(0, 2);
      p.turn = pick(0, 1) == 1 ? uniform(-180, 180) : 0.0;
      p.rows = pick(1, 3);
      p.stagger = pick(0, 1);
      p.number_dx = uniform(-20, 20);
      p.number_dy = uniform(-20, 20);
      p.number_height = pick(0, 1) == 1 ? uniform(1, 8) : 0.0;
      SCOPED_TRACE(std::string(course.kind) + " case " + std::to_string(c));
      TablePlan planned = PlanAlong(course, p);
      ASSERT_EQ(planned.outcome.refusal, RowRefusal::kNone);
      ExchangeWriter out(planned.input.initial);
      const ExchangeData back = Written(planned, out);
      std::vector<PlannedCopy> copies;
      ForEachPlannedCopy(planned.outcome.plan,
                         [&](const PlannedCopy& copy) { copies.push_back(copy); });
      ASSERT_EQ(back.texts.size(), copies.size());
      for (std::size_t i = 0; i < copies.size(); ++i) {
        const TextRecord& text = back.texts[i];
        const std::int64_t number = p.number_start + static_cast<std::int64_t>(i) * p.number_step;
        EXPECT_EQ(text.text, PrintedNumber(p, number)) << i;
        EXPECT_EQ(PlannedNumberText(planned.outcome.plan, copies[i]), text.text);
        // Written in the writing layer, placed by the start of its base line.
        EXPECT_EQ(text.header.layer_group, 2);
        EXPECT_EQ(text.header.layer, 3);
        EXPECT_EQ(text.reference, 0);
        if (p.number_height > 0) {
          EXPECT_NEAR(text.char_height, p.number_height, 1e-12);  // as 15 digits give it
        }
        // Turned with its copy, its centre at (dx, dy) in the copy's frame.
        const double a = copies[i].angle;
        EXPECT_NEAR(text.dx, std::cos(a), 1e-9);
        EXPECT_NEAR(text.dy, std::sin(a), 1e-9);
        const double half_width = static_cast<double>(text.text.size()) * text.char_width / 4;
        const double half_height = text.char_height / 2;
        const double cx = text.x + half_width * text.dx - half_height * text.dy;
        const double cy = text.y + half_width * text.dy + half_height * text.dx;
        const double ex =
            copies[i].centre.x + p.number_dx * std::cos(a) - p.number_dy * std::sin(a);
        const double ey =
            copies[i].centre.y + p.number_dx * std::sin(a) + p.number_dy * std::cos(a);
        EXPECT_NEAR(cx, ex, 1e-6) << i;
        EXPECT_NEAR(cy, ey, 1e-6) << i;
      }
    }
  }
}

// The numbers' lines count against the answer's bounds: a row that fits
// without them is too large with them.
TEST(RowNumbers, TextsCountAgainstTheBounds) {
  const TableCourse& two_points = CourseTable().front();
  Pattern plain = Numbered(1, 1, 0);
  plain.number = 0;
  TablePlan unnumbered = PlanAlong(two_points, plain);
  ExchangeWriter plain_out(unnumbered.input.initial);
  Written(unnumbered, plain_out);
  ASSERT_EQ(plain_out.fault, WriterFault::kNone);
  const std::uint64_t lines = plain_out.buffer.line_count;

  TablePlan numbered = PlanAlong(two_points, Numbered(1, 1, 0));
  ASSERT_EQ(numbered.outcome.refusal, RowRefusal::kNone);
  ExchangeWriter out(numbered.input.initial);
  // Its text attributes and the first number's two lines.
  out.max_lines = lines + 3;
  Written(numbered, out);
  EXPECT_EQ(out.fault, WriterFault::kTooLarge);

  // Counted before anything is written: a number's two lines with each copy.
  RowBounds bounds;
  bounds.max_lines = static_cast<std::uint64_t>(numbered.outcome.plan.copies) * 2;
  EXPECT_EQ(PlanAlong(two_points, plain, bounds).outcome.refusal, RowRefusal::kNone);
  EXPECT_EQ(PlanAlong(two_points, Numbered(1, 1, 0), bounds).outcome.refusal,
            RowRefusal::kTooManyCopies);
}

}  // namespace
