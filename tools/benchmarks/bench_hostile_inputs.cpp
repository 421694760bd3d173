// Writes inputs that a hostile or careless file could hold, for measuring
// the time and peak memory of the programs on them (see
// tools/bench-hostile):
//
//   bench_hostile_inputs blocks FILE STRIDE   20,000 block definitions numbered
//                                             k * STRIDE, 30,000 references
//   bench_hostile_inputs cycles FILE T R      T references to a definition that
//                                             refers to itself R times
//   bench_hostile_inputs empty-records DIR    a row of 98 segments of 10,000
//                                             copies of a figure of 2,000 "B"
//   bench_hostile_inputs big-exchange DIR MB  JWC_TEMP.TXT of MB megabytes of
//                                             "0 0 0 0" lines and two points
//   bench_hostile_inputs huge-row DIR         99 points 10 m apart, a 1 x 1
//                                             slot and a 300-line figure
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "converter/tests/archive_builder.h"
#include "tools/benchmarks/bench_inputs.h"

namespace {

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  if (WriteWholeFile(path, bytes, OnWriteFailure::kDeleteTarget)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
  return false;
}

TEntJwwBlockRef Reference(std::uint32_t number, double x) {
  TEntJwwBlockRef r;
  r.x = x;
  r.scale_x = r.scale_y = 1.0;
  r.block_number = number;
  return r;
}

TEntJwwLine UnitLine() {
  TEntJwwLine l;
  l.end_x = 1.0;
  l.end_y = 1.0;
  return l;
}

std::string ScatteredBlocks(std::uint32_t stride) {
  constexpr std::uint32_t kDefinitions = 20000;
  // The archive's class tags index at most 0x7FFF objects: the definitions'
  // classes must be introduced before that many objects.
  constexpr std::uint32_t kReferences = 30000;
  ArchiveBuilder b(600);
  b.JwsHead(0.0, 0.0);
  b.Count(kReferences);
  for (std::uint32_t i = 0; i < kReferences; ++i) {
    b.Add(Reference((i % kDefinitions + 1) * stride, i));
  }
  b.Count(kDefinitions);
  for (std::uint32_t k = 1; k <= kDefinitions; ++k) {
    b.BlockDefinition(k * stride, "B" + std::to_string(k), 1);
    b.Add(UnitLine());
  }
  return std::move(b.bytes);
}

std::string SelfReferences(std::uint32_t top, std::uint32_t self) {
  ArchiveBuilder b(600);
  b.JwsHead(0.0, 0.0);
  b.Count(top);
  for (std::uint32_t i = 0; i < top; ++i) b.Add(Reference(1, i));
  b.Count(1);
  b.BlockDefinition(1, "SELF", self + 1);
  b.Add(UnitLine());
  for (std::uint32_t i = 0; i < self; ++i) b.Add(Reference(1, i));
  return std::move(b.bytes);
}

std::string EmptyRecordFigure() {
  std::string out = "-15,-5,15,5\r\n1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\r\nN,2000\r\n";
  for (int i = 0; i < 2000; ++i) out += "B,0,0,0,0,0,0,0,0,0,1,1,0,1\r\n";
  out += "BD,0\r\n";
  return out;
}

std::string BigExchange(std::size_t megabytes) {
  std::string out = "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\nhp1 0 0\r\nhp2 100 0\r\n";
  const std::size_t size = megabytes * 1000 * 1000;
  out.reserve(size + 16);
  while (out.size() < size) out += "0 0 0 0\r\n";
  return out;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_hostile_inputs blocks FILE STRIDE | cycles FILE T R |\n"
               "       empty-records DIR | big-exchange DIR MB | huge-row DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string_view what = argv[1];
  const std::filesystem::path target = argv[2];
  if (what == "blocks" && argc == 4) {
    return Write(target, ScatteredBlocks(static_cast<std::uint32_t>(std::atol(argv[3])))) ? 0 : 1;
  }
  if (what == "cycles" && argc == 5) {
    return Write(target, SelfReferences(static_cast<std::uint32_t>(std::atol(argv[3])),
                                        static_cast<std::uint32_t>(std::atol(argv[4]))))
               ? 0
               : 1;
  }
  std::filesystem::create_directories(target);
  if (what == "empty-records" && argc == 3) {
    // 98 segments that each hold 10,000 copies of a 30 mm figure.
    const DrawRunFiles files = MakeDrawRunFiles(10000, 98);
    return Write(target / "JWC_TEMP.TXT", files.exchange) &&
                   Write(target / "k318.dat", files.settings) &&
                   Write(target / "sel.txt", EmptyRecordFigure())
               ? 0
               : 1;
  }
  if (what == "big-exchange" && argc == 4) {
    const DrawRunFiles files = MakeDrawRunFiles(1, 1);
    return Write(target / "JWC_TEMP.TXT",
                 BigExchange(static_cast<std::size_t>(std::atol(argv[3])))) &&
                   Write(target / "k318.dat", files.settings) &&
                   Write(target / "sel.txt", MakeFigureList(300, 11))
               ? 0
               : 1;
  }
  if (what == "huge-row" && argc == 3) {
    // 99 points 10 m apart; pattern 1 a 1 x 1 slot of the 300-record figure.
    std::string exchange = "hk 0\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n";
    for (int p = 1; p <= 99; ++p) {
      exchange += "hp" + std::to_string(p) + " " + std::to_string((p - 1) * 10000) + " 0\r\n";
    }
    std::string settings = "0\r\n0\r\n\r\n0\r\n0\r\n0\r\n0\r\n1\r\n";
    for (int p = 0; p < 12; ++p) settings += "0\r\n1\r\n1\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n";
    return Write(target / "JWC_TEMP.TXT", exchange) && Write(target / "k318.dat", settings) &&
                   Write(target / "sel.txt", MakeFigureList(300, 11))
               ? 0
               : 1;
  }
  return Usage();
}
