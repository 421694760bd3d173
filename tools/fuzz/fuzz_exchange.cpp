// The exchange file reader; every entity it read written back and read
// again (exchange_round_trip.h); then what a registration run makes of the
// selection it read (sel.txt), drawn once through the writer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "rowtool/run/registration.h"
#include "tools/fuzz/exchange_round_trip.h"
#include "tools/fuzz/fuzz_check.h"
#include "tools/fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ExchangeData x;
  FUZZ_CHECK(ReadExchangeBytes(x, bytes));
  // Every line stores at most one entity, and no text outgrows its limit.
  FUZZ_CHECK(x.order_list.size() <= CountLines(bytes));
  for (const TextRecord& t : x.texts) FUZZ_CHECK(t.text.size() <= kMaxExchangeTextBytes);
  for (const DimensionRecord& d : x.dimensions) FUZZ_CHECK(d.text.text.size() <= 255);
  FUZZ_CHECK(x.state.font_spec.size() <= kMaxExchangeTextBytes);

  // Read again as a file in small blocks (16 to 1039 bytes, chosen by the
  // input's size), so that lines carried across block ends, lines longer
  // than a block and CR LF split at a block end meet the fuzzer: the
  // reading of a file must be the reading of its bytes wherever the blocks
  // end.
  static const ScratchFile file(kExchangeFileName);
  FUZZ_CHECK(file.Write(bytes));
  ExchangeData small;
  FUZZ_CHECK(ReadExchangeFile(small, file.path, 16 + size % 1024));
  FUZZ_CHECK(small.order_list.size() == x.order_list.size());
  for (std::size_t i = 0; i < x.order_list.size(); ++i) {
    FUZZ_CHECK(small.order_list[i].kind == x.order_list[i].kind);
  }
  FUZZ_CHECK(small.texts.size() == x.texts.size());
  for (std::size_t i = 0; i < x.texts.size(); ++i) {
    FUZZ_CHECK(small.texts[i].text == x.texts[i].text);
  }
  FUZZ_CHECK(small.picked_count == x.picked_count);
  FUZZ_CHECK(small.state.font_spec == x.state.font_spec);

  CheckExchangeRoundTrip(x);

  const LoadedFigure selection = ParseFigureList(SelectionFigureText(x));
  ExchangeWriter out(x.initial);
  StampLoadedFigure(out, selection, StampAttributes{}, 10.0, 20.0, 0.5);
  FUZZ_CHECK(!ExchangeFileBytes(out).empty());
  return 0;
}
