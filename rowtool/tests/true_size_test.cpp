// Figures from Jw_cad's own figure library, converted as m4k converts them:
// measured and stamped at their true size.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "common/numtext.h"
#include "converter/figure_list_writer.h"
#include "converter/jwsunit.h"
#include "rowtool/figure/figure_source.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

// The library file whose name holds `fragment` (UTF-8), or an empty path.
std::filesystem::path LibraryFile(std::u8string_view fragment) {
  const std::filesystem::path dir = std::filesystem::path(K318_SHARED_DATA) / "jws";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().filename().u8string().find(fragment) != std::u8string::npos) {
      return entry.path();
    }
  }
  return {};
}

// Converts a JWS file into `jws.txt` of the folder; false when it cannot.
bool Convert(const std::filesystem::path& jws, const ScratchFolder& folder) {
  TJwsData data;
  if (!data.LoadFromFile(jws)) return false;
  WriteFigureList(data, folder.path() / "jws.txt");
  return std::filesystem::exists(folder.path() / "jws.txt");
}

struct LibraryCase {
  const char8_t* fragment;
  double width;  // real millimetres, as Jw_cad places the figure
  double height;
  double tolerance;  // the drawn figure is not exactly its nominal size
};

const LibraryCase kLibrary[] = {
    {u8"07冷蔵庫-60", 600, 600, 1e-9},  // Jw_cad places it as 600.000 x 600.000
    {u8"ﾕﾆｯﾄﾊﾞｽ-125170", 1700, 1250, 0.001},
    {u8"自動車平面-11", 4850, 1900, 5},  // a car of 4.85 x 1.9 m, drawn a little inside
};

// Real millimetres in a real-size run; paper millimetres of the drawing's
// scale in a paper-size run.
TEST(LibraryFigures, MeasureAtTheirTrueSize) {
  for (const LibraryCase& c : kLibrary) {
    const std::filesystem::path jws = LibraryFile(c.fragment);
    if (jws.empty()) GTEST_SKIP() << "figure library not found in " << K318_SHARED_DATA;
    SCOPED_TRACE(jws.filename().string());
    ScratchFolder folder("library");
    ASSERT_TRUE(Convert(jws, folder));
    const FigureSize real = MeasureConvertedFigureFile(folder.path() / "jws.txt", 1.0);
    EXPECT_NEAR(real.width, c.width, c.tolerance);
    EXPECT_NEAR(real.height, c.height, c.tolerance);
    for (double output_scale : {50.0, 100.0}) {
      const FigureSize paper = MeasureConvertedFigureFile(folder.path() / "jws.txt", output_scale);
      EXPECT_NEAR(paper.width, real.width / output_scale, 1e-12 * real.width) << output_scale;
      EXPECT_NEAR(paper.height, real.height / output_scale, 1e-12 * real.height) << output_scale;
    }
  }
}

// The drawn lines of one copy span the measured width: the refrigerator is
// 600 mm wide in a real-size run and 12 mm at 1:50.
TEST(LibraryFigures, RefrigeratorStampsAtItsTrueSize) {
  const std::filesystem::path jws = LibraryFile(kLibrary[0].fragment);
  if (jws.empty()) GTEST_SKIP() << "figure library not found in " << K318_SHARED_DATA;
  ScratchFolder folder("fridge");
  ASSERT_TRUE(Convert(jws, folder));
  for (double output_scale : {1.0, 50.0}) {
    SCOPED_TRACE(output_scale);
    StampRun run;
    run.figure = *LoadFigureOfKind(kFigureJws, {}, folder.path() / "jws.txt", output_scale);
    ExchangeWriter data;
    StampFigure(data, run, 1000, 2000, 0);

    // The x of every line's ends ("x1 y1 x2 y2", a line of four numbers).
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    std::size_t lines = 0;
    const std::string bytes = ExchangeFileBytes(data);
    std::string_view rest = bytes;
    while (!rest.empty()) {
      const std::size_t end = rest.find("\r\n");
      const std::string_view line = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
      if (line.empty() || !(line[0] == '-' || (line[0] >= '0' && line[0] <= '9'))) continue;
      std::vector<double> numbers;
      std::size_t at = 0;
      while (at < line.size()) {
        const std::size_t blank = std::min(line.find(' ', at), line.size());
        numbers.push_back(TextToReal(line.substr(at, blank - at)));
        at = blank + 1;
      }
      if (numbers.size() != 4) continue;
      ++lines;
      low = std::min({low, numbers[0], numbers[2]});
      high = std::max({high, numbers[0], numbers[2]});
    }
    ASSERT_GT(lines, 0u);
    const double width = 600 / output_scale;
    EXPECT_NEAR(high - low, width, 1e-6);
    EXPECT_NEAR((high + low) / 2, 1000, 1e-6);
  }
}

}  // namespace
