// Chaining the pieces of run mode 4 into paths: a straight chain of lines
// whose ends all share one x (vertical) or one y (horizontal), each line in
// file order and every other one drawn backwards. Chaining looks up the
// pieces meeting an end, so its time must grow with the number of pieces and
// not with the number of ends on one vertical: the bench script compares the
// vertical chain with the horizontal one and 100,000 pieces with 10,000.
//
// Pieces that all share both ends and repeat none of each other: half
// ellipses `ci 0 0 100 0 180 f 0` of every flatness f, and half circles
// through the same two points with their centres ever further below.
// Chaining compares a piece only with the few that lie where it does, so
// 40,000 cost about ten times 4,000.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/geometry.h"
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

std::vector<PathPiece> SharedEnds(std::int64_t count, bool ellipses) {
  std::vector<PathPiece> pieces;
  pieces.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const double share = static_cast<double>(i) / static_cast<double>(count);
    if (ellipses) {
      pieces.push_back(EllipsePiece({0, 0}, 100, 0.3 + 0.6 * share, 0.0, 0.0, kPi));
    } else {
      const double depth = 1 + 500 * share;
      const double start = std::atan2(depth, 100.0);
      pieces.push_back(ArcPiece({0, -depth}, std::hypot(100.0, depth), start, kPi - 2 * start));
    }
  }
  return pieces;
}

void ChainShared(benchmark::State& state, bool ellipses) {
  const std::vector<PathPiece> pieces = SharedEnds(state.range(0), ellipses);
  for (auto _ : state) {
    const std::vector<RowPath> paths = ChainPaths(pieces, std::nullopt);
    // Each piece and the next one make a closed path.
    if (paths.size() != (pieces.size() + 1) / 2 || !paths.front().closed) {
      state.SkipWithError("the pieces did not pair into closed paths");
      break;
    }
    benchmark::DoNotOptimize(paths.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ChainHalfEllipses(benchmark::State& state) {
  ChainShared(state, true);
}
void BM_ChainHalfCircles(benchmark::State& state) {
  ChainShared(state, false);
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
BENCHMARK(BM_ChainHalfEllipses)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainHalfCircles)->Arg(4'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
