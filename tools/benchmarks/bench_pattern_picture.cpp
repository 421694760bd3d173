// Redrawing the settings dialog's picture of a pattern: the row of a
// 10,000-record figure (lines, circles, arcs and texts) laid out, stamped
// into memory and turned into the paint box's shapes. The dialog redraws on
// every change of a box, so the bench script holds this under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "rowtool/dialog/pattern_picture.h"

namespace {

PictureFigure LargeFigure(int records) {
  std::string text = "-300,-300,300,300\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\n";
  text += "N," + std::to_string(records) + "\r\n";
  for (int i = 0; i < records; ++i) {
    const std::string a = std::to_string(-300 + (i * 7) % 600);
    const std::string b = std::to_string(-300 + (i * 13) % 600);
    switch (i % 4) {
      case 0:
        text += "L,0,0,0,2,1,0,0," + a + "," + b + "," + b + "," + a + "\r\n";
        break;
      case 1:
        text += "E,0,0,0,3,1,0,0," + a + "," + b + ",25,1,0,6.283185307180,0,1\r\n";
        break;
      case 2:
        text += "E,0,0,0,4,1,0,0," + a + "," + b + ",40,0.5,0.3,2,0.7,0\r\n";
        break;
      default:
        text +=
            "M,0,0,0,2,1,0,0," + a + "," + b + "," + b + "," + a + ",1,2.5,2.5,0,\"\",\"A1\"\r\n";
        break;
    }
  }
  PictureFigure figure;
  figure.state = PictureFigure::State::kLoaded;
  figure.figure = ParseFigureList(text);
  return figure;
}

void BM_PatternPicture(benchmark::State& state) {
  const PictureFigure figure = LargeFigure(static_cast<int>(state.range(0)));
  Pattern pattern;
  pattern.width = 600;
  pattern.height = 600;
  pattern.spacing = 100;
  pattern.upper_line = 2;
  pattern.lower_line = 1;
  for (auto _ : state) {
    const PatternPicture picture = DrawPatternPicture(pattern, figure, 420, 180);
    if (picture.copies != kPictureCopies || picture.shapes.size() < 100) {
      state.SkipWithError("the picture did not show the row");
      break;
    }
    benchmark::DoNotOptimize(picture.shapes.data());
  }
}

}  // namespace

BENCHMARK(BM_PatternPicture)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
