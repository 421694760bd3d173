#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(SplitLimit, StopsAtFourHundredFields) {
  std::string line = "hrgb";
  for (int i = 1; i < 450; ++i) {
    line += ' ';
    line += std::to_string(i);
  }
  ExchangeFields fields;
  SplitExchangeLine(line, fields);
  ASSERT_EQ(fields.count, kMaxExchangeFields);
  EXPECT_EQ(fields[kMaxExchangeFields - 1], "399");  // the rest of the line is dropped
  EXPECT_EQ(fields[kMaxExchangeFields], "");         // out of range reads as empty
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
