// Invariants of a figure read from a Jw_cad archive of `size` bytes: every
// object takes at least its two tag bytes, so no list may hold more entries
// than the archive has bytes, whatever counts the archive claims.
#pragma once

#include <cstddef>

#include "converter/jw_records.h"
#include "tools/fuzz/fuzz_check.h"

inline void CheckArchiveFigure(const JwFigure& figure, std::size_t size) {
  FUZZ_CHECK(figure.bytes_read <= size);
  std::size_t objects = figure.entities.order.size() + figure.block_definitions.size();
  for (const TEntJwwBlockDef2& def : figure.block_definitions) objects += def.entities.order.size();
  FUZZ_CHECK(objects <= size);
}
