// Sin, Cos and Atan2 beside the C library's sin, cos and atan2 on the same
// arguments, which are the limits the bench script measures them against: a
// million angles of the kinds the programs meet (radians of a turn, whole and
// decimal degrees, points of a drawing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "common/mathfn.h"

namespace {

constexpr std::size_t kCount = 1'000'000;

struct Arguments {
  std::vector<double> angles;
  std::vector<double> xs, ys;
};

const Arguments& Inputs() {
  static const Arguments inputs = [] {
    Arguments a;
    std::mt19937_64 rng(20261215);
    std::uniform_real_distribution<double> turn(-2 * std::numbers::pi, 2 * std::numbers::pi);
    std::uniform_real_distribution<double> coordinate(-5000.0, 5000.0);
    for (std::size_t i = 0; i < kCount; ++i) {
      switch (i % 3) {
        case 0:
          a.angles.push_back(turn(rng));
          break;
        case 1:  // whole degrees
          a.angles.push_back(static_cast<double>(rng() % 721) - 360.0);
          a.angles.back() = a.angles.back() * std::numbers::pi / 180;
          break;
        default:  // degrees with decimals
          a.angles.push_back(static_cast<double>(rng() % 7200001) / 10000.0 * std::numbers::pi /
                             180);
          break;
      }
      a.xs.push_back(coordinate(rng));
      a.ys.push_back(coordinate(rng));
    }
    return a;
  }();
  return inputs;
}

template <typename F>
void OverAngles(benchmark::State& state, F f) {
  const std::vector<double>& angles = Inputs().angles;
  for (auto _ : state) {
    double sum = 0.0;
    for (double x : angles) sum += f(x);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(angles.size()));
}

template <typename F>
void OverPoints(benchmark::State& state, F f) {
  const Arguments& in = Inputs();
  for (auto _ : state) {
    double sum = 0.0;
    for (std::size_t i = 0; i < in.xs.size(); ++i) sum += f(in.ys[i], in.xs[i]);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.xs.size()));
}

void BM_Sin(benchmark::State& state) {
  OverAngles(state, [](double x) { return Sin(x); });
}
void BM_LibSin(benchmark::State& state) {
  OverAngles(state, [](double x) { return std::sin(x); });
}
void BM_Cos(benchmark::State& state) {
  OverAngles(state, [](double x) { return Cos(x); });
}
void BM_LibCos(benchmark::State& state) {
  OverAngles(state, [](double x) { return std::cos(x); });
}
void BM_Atan2(benchmark::State& state) {
  OverPoints(state, [](double y, double x) { return Atan2(y, x); });
}
void BM_LibAtan2(benchmark::State& state) {
  OverPoints(state, [](double y, double x) { return std::atan2(y, x); });
}

}  // namespace

BENCHMARK(BM_Sin);
BENCHMARK(BM_LibSin);
BENCHMARK(BM_Cos);
BENCHMARK(BM_LibCos);
BENCHMARK(BM_Atan2);
BENCHMARK(BM_LibAtan2);
BENCHMARK_MAIN();
