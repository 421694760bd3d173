// Writes the inputs of the end-to-end benchmarks.
//
//   bench_make_inputs row DIR COPIES SEGMENTS   JWC_TEMP.TXT, k318.dat and sel.txt
//                                               of a drawing run in DIR
//   bench_make_inputs ellipse-row DIR FLATNESS COPIES
//                                               a row round one whole ellipse
//   bench_make_inputs short-ellipses DIR COUNT FLATNESS
//                                               ellipses shorter than the figure
//   bench_make_inputs fence DIR FENCES PANELS   fences of PANELS panels between two
//                                               posts each, along selected lines
//   bench_make_inputs selection DIR ENTITIES    JWC_TEMP.TXT and k318.dat of a
//                                               registration of ENTITIES entities
//   bench_make_inputs jws FILE ENTITIES         a JWS figure file
//   bench_make_inputs mixed-jws FILE            the JWS figure file of mixed entities
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/file_io.h"
#include "tools/benchmarks/bench_inputs.h"

namespace {

constexpr int kFigureRecords = 300;
// 10,000 copies of 12 records and the gap lines stay below the million lines
// above which k318 asks before drawing.
constexpr int kEllipseRowRecords = 12;

bool Write(const std::filesystem::path& path, const std::string& bytes) {
  if (WriteWholeFile(path, bytes, OnWriteFailure::kDeleteTarget)) return true;
  std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
  return false;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_make_inputs row|path DIR COPIES SEGMENTS [RECORDS]\n"
               "       bench_make_inputs ellipse-row DIR FLATNESS COPIES\n"
               "       bench_make_inputs short-ellipses DIR COUNT FLATNESS\n"
               "       bench_make_inputs fence DIR FENCES PANELS\n"
               "       bench_make_inputs selection DIR ENTITIES\n"
               "       bench_make_inputs jws FILE ENTITIES\n"
               "       bench_make_inputs mixed-jws FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string_view what = argv[1];
  if ((what == "row" || what == "path") && (argc == 5 || argc == 6)) {
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const DrawRunFiles files =
        MakeDrawRunFiles(std::atoi(argv[3]), std::atoi(argv[4]), what == "path");
    const int records = argc == 6 ? std::atoi(argv[5]) : kFigureRecords;
    const bool ok = Write(dir / "JWC_TEMP.TXT", files.exchange) &&
                    Write(dir / "k318.dat", files.settings) &&
                    Write(dir / "sel.txt", MakeFigureList(records, 11));
    return ok ? 0 : 1;
  }
  if ((what == "ellipse-row" || what == "short-ellipses") && argc == 5) {
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const DrawRunFiles files = what == "ellipse-row"
                                   ? MakeEllipseRowFiles(std::atof(argv[3]), std::atoi(argv[4]))
                                   : MakeShortEllipsesFiles(std::atoi(argv[3]), std::atof(argv[4]));
    const bool ok = Write(dir / "JWC_TEMP.TXT", files.exchange) &&
                    Write(dir / "k318.dat", files.settings) &&
                    Write(dir / "sel.txt", MakeFigureList(kEllipseRowRecords, 11));
    return ok ? 0 : 1;
  }
  if (what == "fence" && argc == 5) {
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const DrawRunFiles files = MakeFenceFiles(std::atoi(argv[3]), std::atoi(argv[4]));
    const std::string figure = MakeFigureList(kEllipseRowRecords, 11);
    const bool ok = Write(dir / "JWC_TEMP.TXT", files.exchange) &&
                    Write(dir / "k318.dat", files.settings) && Write(dir / "sel.txt", figure) &&
                    Write(dir / "jws.txt", figure);
    return ok ? 0 : 1;
  }
  if (what == "selection" && argc == 4) {
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    const auto entities = static_cast<std::size_t>(std::atoll(argv[3]));
    const bool ok = Write(dir / "JWC_TEMP.TXT", MakeExchangeFile(entities, 7)) &&
                    Write(dir / "k318.dat", MakeDrawRunFiles(1, 1, false).settings);
    return ok ? 0 : 1;
  }
  if (what == "jws" && argc == 4) {
    const auto entities = static_cast<std::size_t>(std::atoll(argv[3]));
    return Write(argv[2], MakeJwsFile(entities, 13)) ? 0 : 1;
  }
  if (what == "mixed-jws" && argc == 3) return Write(argv[2], MakeMixedJwsFile(17)) ? 0 : 1;
  return Usage();
}
