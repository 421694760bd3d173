// Number formatting and parsing over a million varied reals, beside the
// standard library's shortest formatting and parsing of the same values,
// which are the limits the bench script measures them against.
#include <benchmark/benchmark.h>

#include <charconv>
#include <string>
#include <vector>

#include "common/numtext.h"
#include "tools/benchmarks/bench_inputs.h"

namespace {

constexpr std::size_t kValueCount = 1'000'000;

const std::vector<double>& Values() {
  static const std::vector<double> values = VariedDoubles(kValueCount, 20240611);
  return values;
}

// The texts parsed: the values as the exchange file holds them, one after
// the other in one buffer.
struct Texts {
  std::string bytes;
  std::vector<std::string_view> views;
};

const Texts& ValueTexts() {
  static const Texts texts = [] {
    Texts t;
    std::vector<std::size_t> ends;
    for (double v : Values()) {
      AppendRealToGeneralText(t.bytes, v);
      ends.push_back(t.bytes.size());
    }
    std::size_t start = 0;
    for (std::size_t end : ends) {
      t.views.emplace_back(t.bytes.data() + start, end - start);
      start = end;
    }
    return t;
  }();
  return texts;
}

// Every benchmark formats all values into one reused buffer per pass.
template <typename Format>
void FormatAll(benchmark::State& state, Format format) {
  const std::vector<double>& values = Values();
  std::string out;
  out.reserve(values.size() * 24);
  for (auto _ : state) {
    out.clear();
    for (double v : values) format(out, v);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

void BM_ToCharsShortest(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) {
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
  });
}
void BM_RealToGeneralText(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) { AppendRealToGeneralText(out, v); });
}
void BM_RealToShortText10(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) { AppendRealToShortText(out, 10, v); });
}
void BM_RealToShortText12(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) { AppendRealToShortText(out, 12, v); });
}
// The forms that return a new string, for comparison.
void BM_RealToGeneralTextString(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) { out += RealToGeneralText(v); });
}
void BM_RealToShortText10String(benchmark::State& state) {
  FormatAll(state, [](std::string& out, double v) { out += RealToShortText(10, v); });
}

template <typename Parse>
void ParseAll(benchmark::State& state, Parse parse) {
  const Texts& texts = ValueTexts();
  for (auto _ : state) {
    double sum = 0;
    for (std::string_view t : texts.views) sum += parse(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.views.size()));
}

void BM_FromChars(benchmark::State& state) {
  ParseAll(state, [](std::string_view t) {
    double v = 0;
    std::from_chars(t.data(), t.data() + t.size(), v);
    return v;
  });
}
void BM_TextToReal(benchmark::State& state) {
  ParseAll(state, [](std::string_view t) { return TextToReal(t); });
}

BENCHMARK(BM_ToCharsShortest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealToGeneralText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealToShortText10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealToShortText12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealToGeneralTextString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RealToShortText10String)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextToReal)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
