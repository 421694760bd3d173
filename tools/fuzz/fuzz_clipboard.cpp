// Jw_cad's clipboard data ("Jw_win", saved as prev.1) as the converter reads
// it: the data check, the reader, the extent and the figure list file, which
// k318 must then be able to read and stamp.
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/figure_list_writer.h"
#include "converter/jclfunit.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/figure/stamping.h"
#include "tools/fuzz/archive_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!TJcfData::IsClipboardBytes(bytes)) return 0;  // rejected unread
  TJcfData jcf;
  jcf.LoadFromBytes(bytes);
  CheckArchiveFigure(jcf.figure, bytes.size());
  jcf.ComputeExtent(true);
  const std::string list = FigureListBytes(jcf.figure);

  ExchangeWriter x;
  StampLoadedFigure(x, ParseFigureList(list), StampAttributes{}, 0.0, 0.0, 1.0);
  return 0;
}
