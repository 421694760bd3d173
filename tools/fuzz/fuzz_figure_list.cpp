// A figure list file (sel.txt, jws.txt) as a drawing run reads and stamps
// it: once with the figure's own attributes, once with every writing
// attribute switched on and turned by an angle.
#include <cstdint>
#include <string_view>

#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "tools/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const LoadedFigure figure = ParseFigureList(bytes);
  // What is kept of the file never outgrows the file.
  FUZZ_CHECK(figure.lines.size() <= CountLines(bytes));
  FUZZ_CHECK(figure.text.size() <= bytes.size());

  ExchangeWriter x;
  StampAttributes own;
  StampLoadedFigure(x, figure, own, 0.0, 0.0, 0.0);
  StampAttributes writing{{true, false, true, true}, {3, 4, 5, 2, 1}};
  StampLoadedFigure(x, figure, writing, -1.5e3, 2.5e2, 2.0);
  // Each record draws a bounded number of lines.
  FUZZ_CHECK(x.buffer.line_count <= 2 * 32 * (figure.lines.size() + 1));
  FUZZ_CHECK(!ExchangeFileBytes(x).empty());
  return 0;
}
