#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/numtext.h"
#include "exchange/exchange_tokenizer.h"

namespace {

std::vector<std::string> Split(std::string_view line) {
  ExchangeFields fields;
  SplitExchangeLine(line, fields);
  std::vector<std::string> out;
  for (int i = 0; i < fields.count; ++i) out.emplace_back(fields[i]);
  return out;
}

struct SplitCase {
  const char* name;
  std::string line;
  std::vector<std::string> fields;  // size is c
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesFields) {
  EXPECT_EQ(Split(GetParam().line), GetParam().fields);
}

// "\x95\x5c" is 表, whose second byte is a backslash; "\x81\x40" is the
// full-width space; "\x83\x65" is テ.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTest,
    ::testing::Values(
        SplitCase{"Plain", "hk 0", {"hk", "0"}},
        SplitCase{"RunsAndLeadingBlanks", "  hcc      1 \t 2", {"hcc", "1", "2"}},
        SplitCase{"QuoteKeepsBlanks", "ch 0 0 1 0 \"a b  c", {"ch", "0", "0", "1", "0", "a b  c"}},
        SplitCase{
            "QuoteInsideText", "ch 1 2 1 0 \"say \"hi\"", {"ch", "1", "2", "1", "0", "say \"hi\""}},
        SplitCase{
            "FontSpec", "cn\"$<\x82\x6c\x82\x72 \x83\x53>/", {"cn$<\x82\x6c\x82\x72 \x83\x53>/"}},
        SplitCase{"EqualsEndsSplitting", "file=C:\\jww\\a b.jww", {"file=C:\\jww\\a b.jww"}},
        SplitCase{"TrailingBlankOpensField", "ci 0 0 5 ", {"ci", "0", "0", "5", ""}},
        SplitCase{"CarriageReturnDropped", "hp1-  10 20\r", {"hp1-", "10", "20"}},
        SplitCase{"TabInsideTextDropped", "ch 0 0 1 0 \"a\tb", {"ch", "0", "0", "1", "0", "ab"}},
        SplitCase{"DoubleByteWithBackslash",
                  "ch 0 0 1 0 \"\x95\x5c \x83\x65",
                  {"ch", "0", "0", "1", "0", "\x95\x5c \x83\x65"}},
        // The byte after a lead byte belongs to it, even a blank or a quote.
        SplitCase{"TrailByteBlank", "ab\x81 cd e", {"ab\x81 cd", "e"}},
        SplitCase{"TrailByteQuote", "ab\x81\"c d", {"ab\x81\"c", "d"}},
        SplitCase{"FullWidthSpaceIsNoBlank",
                  "a\x81\x40"
                  "b c",
                  {"a\x81\x40"
                   "b",
                   "c"}},
        SplitCase{"LoneLeadByteAtEnd", "ab \x82", {"ab", ""}},
        SplitCase{"HighBytesDropped",
                  "a\xFE"
                  "b\xFF"
                  "c \x01"
                  "d",
                  {"abc", "d"}},
        SplitCase{"Empty", "", {""}}, SplitCase{"OnlyBlanks", " \t ", {""}}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// A line of numbers only and one with a control character in its last field
// take different ways through the splitter; both stop at the same place.
TEST(SplitLimit, StopsAtFourHundredFields) {
  for (const char* tail : {"", " 450\x01"}) {
    std::string line = "hrgb";
    for (int i = 1; i < 450; ++i) {
      line += ' ';
      line += std::to_string(i);
    }
    line += tail;
    ExchangeFields fields;
    SplitExchangeLine(line, fields);
    ASSERT_EQ(fields.count, kMaxExchangeFields);
    EXPECT_EQ(fields[kMaxExchangeFields - 1], "399");  // the rest of the line is dropped
    EXPECT_EQ(fields[kMaxExchangeFields], "");         // out of range reads as empty
  }
}

// The splitting rules written out plainly, byte by byte, one field string
// each: the splitter's faster ways must agree with them on every line.
std::vector<std::string> SplitByTheRules(std::string_view line) {
  const auto dropped = [](unsigned char b) { return b < 0x20 || b > 0xFD; };
  std::vector<std::string> fields(1);
  bool splitting = true;  // until a double quote or an equals sign
  for (std::size_t i = 0; i < line.size();) {
    const auto b = static_cast<unsigned char>(line[i]);
    if (IsLeadByte(b)) {
      if (i + 1 >= line.size()) break;  // a lone lead byte at the end is dropped
      fields.back() += line.substr(i, 2);
      i += 2;
    } else if (!splitting) {
      if (b != '\t' && !dropped(b)) fields.back() += static_cast<char>(b);
      ++i;
    } else if (b == ' ' || b == '\t') {
      ++i;
      if (fields.back().empty()) continue;
      if (fields.size() == static_cast<std::size_t>(kMaxExchangeFields)) break;
      fields.emplace_back();
    } else if (b == '"') {
      splitting = false;
      ++i;
    } else if (b == '=') {
      fields.back() += '=';
      splitting = false;
      ++i;
    } else {
      if (!dropped(b)) fields.back() += static_cast<char>(b);
      ++i;
    }
  }
  return fields;
}

TEST(SplitRules, AgreeWithTheSplitterOnRandomLines) {
  static constexpr char kBytes[] = {'a',  '1', '.', '-',    ' ',    ' ',    '\t',
                                    '\r', '"', '=', '\x81', '\x40', '\x01', '\xFE'};
  std::mt19937 engine(5);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kBytes - 1), length(0, 24);
  std::uniform_int_distribution<int> plain(0, 1);
  ExchangeFields fields;  // reused, as the reader does
  for (int n = 0; n < 50000; ++n) {
    std::string line;
    const std::size_t size = length(engine);
    // Half the lines hold only what a line of numbers holds.
    const std::size_t alphabet = plain(engine) ? 7 : sizeof kBytes;
    for (std::size_t i = 0; i < size; ++i) line += kBytes[pick(engine) % alphabet];
    if (plain(engine)) line += '\r';
    SplitExchangeLine(line, fields);
    std::vector<std::string> got;
    for (int i = 0; i < fields.count; ++i) got.emplace_back(fields[i]);
    ASSERT_EQ(got, SplitByTheRules(line)) << testing::PrintToString(line);
  }
}

// Lines of every length around the eight-byte steps of the plain way, each
// also with one byte that sends it the general way (or, past the 400th
// field, may be dropped) put at every offset: the splitter agrees with the
// rules wherever the byte falls within a step.
TEST(SplitRules, AgreeWithTheSplitterAtEveryOffsetOfEveryByteKind) {
  std::string many_fields = "hrgb";
  for (int i = 0; i < 405; ++i) many_fields += " " + std::to_string(i % 10);
  const std::string lines[] = {
      "0 0 1 1",
      "1234.5678 -0.25 +3 .5",
      "-1234.56789012345 9876.54321098765 -0.000123456789 1e-5",
      "ci 12.5 -7.25 3  ",
      "   pt   1   2   ",
      "lc1",
      "ch 1 2 3 4 \"\x95\x94\x95\x69 A-1 = 2",
      "12345678 12345678 1234567 123456789",
      "        ",
      many_fields,
  };
  static constexpr char kOddBytes[] = {'\t',   '\r',   '"',    '=',    '\x01', '\x7F',
                                       '\x81', '\xA0', '\xDF', '\xFE', ' '};
  ExchangeFields fields;  // reused, as the reader does
  const auto agree = [&](const std::string& line) {
    SplitExchangeLine(line, fields);
    std::vector<std::string> got;
    for (int i = 0; i < fields.count; ++i) got.emplace_back(fields[i]);
    EXPECT_EQ(got, SplitByTheRules(line)) << testing::PrintToString(line);
  };
  for (const std::string& full : lines) {
    // Every length up to 40 bytes, then the whole line.
    for (std::size_t size = 0; size <= full.size(); size = size < 40 ? size + 1 : full.size() + 1) {
      const std::string line = full.substr(0, std::min(size, full.size()));
      agree(line);
      agree(line + "\r");
      for (const char odd : kOddBytes) {
        for (std::size_t at = 0; at <= std::min<std::size_t>(line.size(), 40); ++at) {
          agree(line.substr(0, at) + odd + line.substr(at));
        }
        if (line.size() > 40) agree(line + odd);  // far past the 400th field
      }
    }
  }
}

// FieldToReal reads every field exactly as TextToReal does, to the sign of
// a zero: plain decimals on its own, the rest through TextToReal.
TEST(FieldToReal, ReadsEveryTextAsTextToReal) {
  const auto same = [](std::string_view text) {
    const double a = FieldToReal(text), b = TextToReal(text);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b))
        << text << ": " << a << " vs " << b;
  };
  for (const char* text : {"0",
                           "-0",
                           "+0",
                           "-0.0",
                           "12",
                           "-12.5",
                           "+3.25",
                           "007",
                           "0.1",
                           "1.",
                           ".5",
                           "-.5",
                           "5.e1",
                           "1e5",
                           "1E-3",
                           "-",
                           "+",
                           ".",
                           "",
                           " 1",
                           "1 ",
                           "1,5",
                           "--1",
                           "+-1",
                           "1.2.3",
                           "abc",
                           "inf",
                           "nan",
                           "9007199254740992",
                           "9007199254740993",
                           "9007199254740993.5",
                           "1234567890123456789",
                           "12345678901234567890",
                           "0.0000000000000000000001",
                           "0.00000000000000000000001",
                           "123456.1234567891",
                           "1e400",
                           "-1e400",
                           "4020.0614482715",
                           "0.30000000000000004"}) {
    same(text);
  }
  std::mt19937_64 engine(9);
  std::uniform_int_distribution<int> digits(1, 20), point(0, 21), sign(0, 2);
  for (int n = 0; n < 200000; ++n) {
    std::string text = sign(engine) == 0 ? "-" : (sign(engine) == 0 ? "+" : "");
    const int count = digits(engine), at = point(engine);
    for (int i = 0; i < count; ++i) {
      if (i == at && i > 0) text += '.';
      text += static_cast<char>('0' + engine() % 10);
    }
    same(text);
  }
}

TEST(SplitReuse, ShorterLineAfterLongerOneLeavesNoRemains) {
  ExchangeFields fields;
  SplitExchangeLine("sl 1 2 3 4 5 6 7 8", fields);
  SplitExchangeLine("ci 9 8 7", fields);
  ASSERT_EQ(fields.count, 4);
  EXPECT_EQ(fields[3], "7");
  EXPECT_EQ(fields[4], "");
}

}  // namespace
