// A JWS figure file as the converter reads it: the magic check, the reader,
// the extent with and without block contents, and the figure list file,
// which k318 must then be able to read and stamp.
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/figure_list_writer.h"
#include "converter/jwsunit.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "tools/fuzz/archive_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.starts_with("JwsData")) return 0;  // IsJwsFile rejects it unread
  TJwsData jws;
  jws.LoadFromBytes(bytes);
  CheckArchiveFigure(jws.figure, bytes.size());
  jws.ComputeExtent(true);
  const std::string list = FigureListBytes(jws.figure);

  ExchangeWriter x;
  StampLoadedFigure(x, ParseFigureList(list), StampAttributes{}, 0.0, 0.0, 1.0);
  return 0;
}
