// Chaining the pieces of run mode 4 into paths: a straight chain of lines
// whose ends all share one x (vertical) or one y (horizontal), each line in
// file order and every other one drawn backwards. Chaining looks up the
// pieces meeting an end, so its time must grow with the number of pieces and
// not with the number of ends on one vertical: the bench script compares the
// vertical chain with the horizontal one and 100,000 pieces with 10,000.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "rowtool/layout/path_chain.h"

namespace {

std::vector<PathPiece> StraightChain(std::int64_t count, bool vertical) {
  std::vector<PathPiece> pieces;
  pieces.reserve(static_cast<std::size_t>(count));
  const auto at = [&](std::int64_t i) {
    const double along = static_cast<double>(i) * 10.0;
    return vertical ? RowPoint{0.0, along} : RowPoint{along, 0.0};
  };
  for (std::int64_t i = 0; i < count; ++i) {
    pieces.push_back(i % 2 == 0 ? LinePiece(at(i), at(i + 1)) : LinePiece(at(i + 1), at(i)));
  }
  return pieces;
}

void Chain(benchmark::State& state, bool vertical) {
  const std::vector<PathPiece> pieces = StraightChain(state.range(0), vertical);
  for (auto _ : state) {
    const std::vector<RowPath> paths = ChainPaths(pieces, std::nullopt);
    if (paths.size() != 1 || paths.front().pieces.size() != pieces.size()) {
      state.SkipWithError("the chain did not come out as one path of every piece");
      break;
    }
    benchmark::DoNotOptimize(paths.front().pieces.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChainVertical(benchmark::State& state) {
  Chain(state, true);
}
void BM_ChainHorizontal(benchmark::State& state) {
  Chain(state, false);
}

}  // namespace

BENCHMARK(BM_ChainVertical)->Arg(10'000)->Arg(20'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHorizontal)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
