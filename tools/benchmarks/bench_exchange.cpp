// Reading a generated JWC_TEMP.TXT of 500,000 entities, beside the limit the
// bench script measures it against: reading the same file, splitting it into
// lines and blank-separated fields and converting every number with
// std::from_chars.
//
// Both sides reuse their memory from one iteration to the next (the reader
// its tables, ResetExchange keeping them; the limit its string, which the
// allocator hands back), so the ratio compares the work of reading. A read
// into fresh tables, as the first reading of a process does, also pays for
// faulting in their pages: BM_ReadExchangeFileFresh shows that cost. The
// drawing runs keep no tables and registration keeps one small batch, so
// they read as the reused case does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "exchange/jww_gaibu.h"
#include "tools/benchmarks/bench_inputs.h"

namespace {

constexpr std::size_t kEntityCount = 500'000;

// The file lives in the temporary folder for the life of the process.
class ExchangeInput {
 public:
  ExchangeInput()
      : path_(std::filesystem::temp_directory_path() /
              ("k318_bench_" + std::to_string(::getpid()) + "_JWC_TEMP.TXT")) {
    const std::string bytes = MakeExchangeFile(kEntityCount, 7);
    WriteWholeFile(path_, bytes, OnWriteFailure::kDeleteTarget);
  }
  ~ExchangeInput() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const ExchangeInput& Input() {
  static const ExchangeInput input;
  return input;
}

void BM_ReadExchangeFile(benchmark::State& state) {
  const auto& path = Input().path();
  ExchangeData data;
  for (auto _ : state) {
    ResetExchange(data);
    ReadExchangeFile(data, path);
    benchmark::DoNotOptimize(data.order_list.data());
  }
  state.counters["entities"] = static_cast<double>(data.order_list.size());
}

void BM_ReadExchangeFileFresh(benchmark::State& state) {
  const auto& path = Input().path();
  ExchangeData data;
  for (auto _ : state) {
    ReleaseExchange(data);
    ReadExchangeFile(data, path);
    benchmark::DoNotOptimize(data.order_list.data());
  }
}

void BM_SplitAndFromChars(benchmark::State& state) {
  const auto& path = Input().path();
  for (auto _ : state) {
    std::string bytes;
    ReadWholeFile(path, bytes);
    double sum = 0;
    std::size_t fields = 0;
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
      const char* eol =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (eol == nullptr) eol = end;
      const char* q = p;
      while (q < eol) {
        while (q < eol && (*q == ' ' || *q == '\t' || *q == '\r')) ++q;
        const char* f = q;
        while (q < eol && *q != ' ' && *q != '\t' && *q != '\r') ++q;
        if (q > f) {
          double v = 0;
          std::from_chars(f, q, v);
          sum += v;
          ++fields;
        }
      }
      p = eol + 1;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(fields);
  }
}

BENCHMARK(BM_ReadExchangeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadExchangeFileFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndFromChars)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
