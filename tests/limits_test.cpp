// Limits that hold whatever a file says: counts do not make a reader work
// or allocate beyond what the file holds, and lines of any length and any
// number of fields are read like short ones.
#include <gtest/gtest.h>

#include <string>

#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/patterns.h"

namespace {

// A line of n blank-separated numbers 1, 2, 3, ...
std::string Numbers(int n, char separator) {
  std::string out;
  for (int i = 1; i <= n; ++i) {
    out += std::to_string(i);
    if (i < n) out += separator;
  }
  return out;
}

std::string Stamp(const std::string& figure_list) {
  ExchangeWriter data;
  StampLoadedFigure(data, ParseFigureList(figure_list), StampAttributes{}, 0, 0, 0);
  return ExchangeFileBytes(data);
}

// The count line claims the largest count there is; the file holds one
// record. Only that record is kept and drawn, once.
TEST(Limits, CountLineBeyondTheFile) {
  const std::string file =
      "-10,-5,10,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,2147483647\r\n"
      "L,0,1,2,3,4,5,0,-10,-5,10,5\r\n";
  const LoadedFigure figure = ParseFigureList(file);
  EXPECT_EQ(figure.record_count, 2147483647);
  EXPECT_EQ(figure.lines.size(), 1u);
  const std::string out = Stamp(file);
  EXPECT_NE(out.find("-10 -5 10 5\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("-10 -5 10 5\r\n"), out.rfind("-10 -5 10 5\r\n")) << out;
}

// A record line of 200000 fields: the fields a line record uses are read,
// the rest ignored; the rest of the file is still read.
TEST(Limits, FigureListLineWithManyFields) {
  const std::string file = "-10,-5,10,5\r\n1\r\nN,2\r\nL,0,1,2,3,4,5,0,-10,-5,10,5," +
                           Numbers(200000, ',') + "\r\nL,0,1,2,3,4,5,0,1,2,3,4\r\n";
  const std::string out = Stamp(file);
  EXPECT_NE(out.find("-10 -5 10 5\r\n"), std::string::npos);
  EXPECT_NE(out.find("1 2 3 4\r\n"), std::string::npos);
}

// Exchange lines of a megabyte: a text is cut to 255 bytes, a line of
// 200000 numbers is no command (only four numbers make a line segment), a
// number of a million digits is read as a number, and the lines after them
// are still read.
TEST(Limits, ExchangeLinesOfAnyLength) {
  ExchangeData data;
  ParseExchangeLine(data, "ch 0 0 1 0 \"" + std::string(1 << 20, 'a'));
  ParseExchangeLine(data, Numbers(200000, ' '));
  ParseExchangeLine(data, "ci 1 2 " + std::string(1 << 20, '9'));
  ParseExchangeLine(data, "5 6 7 8");
  ASSERT_EQ(data.texts.size(), 1u);
  EXPECT_EQ(data.texts[0].text, std::string(kMaxExchangeTextBytes, 'a'));
  ASSERT_EQ(data.circles.size(), 1u);
  EXPECT_EQ(data.circles[0].y, 2.0);
  ASSERT_EQ(data.lines.size(), 1u);
  EXPECT_EQ(data.lines[0].x1, 5.0);
  EXPECT_EQ(data.lines[0].y2, 8.0);
  EXPECT_EQ(data.order_list.size(), data.texts.size() + data.lines.size() + data.circles.size());
}

// A settings file whose first line is a megabyte of digits: that value
// reads as something, and every later line is still in its place.
TEST(Limits, SettingsLineOfAnyLength) {
  PatternSettings written;
  written.current_pattern = 5;
  written.patterns[11].lower_line = 2;
  std::string text = SettingsFileText(written);
  text.insert(0, std::string(1 << 20, '7'));
  PatternSettings read;
  ParseSettingsText(text, read);
  EXPECT_EQ(read.current_pattern, 5);
  EXPECT_EQ(read.patterns[11].lower_line, 2);
  EXPECT_EQ(read.window_top, written.window_top);
}

}  // namespace
