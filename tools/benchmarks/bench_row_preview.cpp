// The preview window's picture of a row of 10,000 copies, gap lines on both
// sides, as it is drawn again on every change, zoom and drag: past a count
// the copies are outlines, so the bench script holds it under 50 ms. The
// row's figures (planned and counted as written) are shown for information.
#include <benchmark/benchmark.h>

#include <string>

#include "rowtool/dialog/row_preview.h"

namespace {

// A figure of four lines and a circle, 10 x 10.
PatternFigure SmallFigure() {
  const std::string text =
      "-5,-5,5,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,5\r\n"
      "L,0,0,0,2,1,0,0,-5,-5,5,-5\r\nL,0,0,0,2,1,0,0,5,-5,5,5\r\n"
      "L,0,0,0,2,1,0,0,5,5,-5,5\r\nL,0,0,0,2,1,0,0,-5,5,-5,-5\r\n"
      "E,0,0,0,3,1,0,0,0,0,3,1,0,6.283185307180,0,1\r\n";
  PatternFigure figure;
  figure.loaded = true;
  figure.figure = ParseFigureList(text);
  return figure;
}

struct Row {
  ExchangeData input;
  RowCourse course;
  PatternFigure figure = SmallFigure();
  Pattern pattern;
  PreviewRow row;
};

Row TenThousandCopies() {
  Row r;
  ResetExchange(r.input);
  r.input.picked[1] = {true, 0.0, 0.0};
  r.input.picked[2] = {true, 10'000 * 12.0 - 2.0, 3'000.0};
  TakeCourse(CourseSource::kTwoPoints, r.input, r.course);
  r.pattern.width = 10;
  r.pattern.height = 10;
  r.pattern.layout = kLayoutCount;
  r.pattern.spacing = 10'000;
  r.pattern.upper_line = 1;
  r.pattern.lower_line = 1;
  r.row = PlanPreviewRow(r.course, r.input, r.pattern, r.figure, RunState{});
  return r;
}

void BM_PreviewPicture(benchmark::State& state) {
  const Row r = TenThousandCopies();
  for (auto _ : state) {
    const PreviewPicture picture =
        DrawPreviewPicture(r.row, r.course, r.input, r.figure, RunState{}, 844, 400, {});
    if (!picture.outlines || picture.shapes.size() < 10'000) {
      state.SkipWithError("the picture did not show the row");
      break;
    }
    benchmark::DoNotOptimize(picture.shapes.data());
  }
}

void BM_PreviewFigures(benchmark::State& state) {
  const Row r = TenThousandCopies();
  for (auto _ : state) {
    const PreviewRow row = PlanPreviewRow(r.course, r.input, r.pattern, r.figure, RunState{});
    if (row.facts.copies != 10'000) {
      state.SkipWithError("the row did not have its copies");
      break;
    }
    benchmark::DoNotOptimize(row.facts.size.bytes);
  }
}

}  // namespace

BENCHMARK(BM_PreviewPicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewFigures)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
