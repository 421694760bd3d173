#include "common/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string> AllLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string_view line;
  while (NextTextLine(bytes, line)) lines.emplace_back(line);
  return lines;
}

struct LinesCase {
  std::string_view bytes;
  std::vector<std::string> lines;
};

// Every line break a text editor may leave, and the ends of a file.
TEST(TextLinesTest, EachLineBreakEndsOneLine) {
  const LinesCase cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},  // LF then CR: two breaks, not one
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\r", {"a"}},
      {"\x81\r\nx", {"\x81", "x"}},  // a lead byte does not take the CR
  };
  for (const LinesCase& c : cases) {
    EXPECT_EQ(AllLines(c.bytes), c.lines) << c.bytes;
  }
}

TEST(TextLinesTest, MissingLinesReadAsEmpty) {
  TextLines lines("12\r\nx");
  EXPECT_EQ(lines.Next(), "12");
  EXPECT_EQ(lines.Next(), "x");
  EXPECT_EQ(lines.Next(), "");
  EXPECT_EQ(lines.Next(), "");
}

}  // namespace
