// The exchange fuzz target's round trip: every entity the reader stored is
// written back through the writer (exchange/tests/exchange_echo.h, which
// lists what cannot come back) and the written file read again. The second
// reading holds exactly the entities the writer wrote, in their order, each
// of the kind it was read as (a solid may come back with fewer corners),
// on its layer group and layer, with its line type.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "exchange/tests/exchange_echo.h"
#include "tools/fuzz/fuzz_check.h"

namespace exchange_round_trip {

// The corners of an "sl" solid kind, 0 for any other kind.
inline int SolidCorners(EntityKind kind) {
  switch (kind) {
    case EntityKind::kSolid2:
      return 2;
    case EntityKind::kSolid3:
      return 3;
    case EntityKind::kSolid4:
      return 4;
    default:
      return 0;
  }
}

// The header of any stored entity (the line's for a dimension).
inline const EntityHeader& HeaderOf(const ExchangeData& data, const OrderEntry& entry) {
  const auto i = static_cast<std::size_t>(entry.index);
  switch (entry.kind) {
    case EntityKind::kLine:
      return data.lines.at(i).header;
    case EntityKind::kCircle:
      return data.circles.at(i).header;
    case EntityKind::kArc:
      return data.arcs.at(i).header;
    case EntityKind::kText:
      return data.texts.at(i).header;
    case EntityKind::kPoint:
      return data.points.at(i).header;
    case EntityKind::kCodedPoint:
      return data.coded_points.at(i).header;
    case EntityKind::kDimension:
      return data.dimensions.at(i).line.header;
    case EntityKind::kBlockReference:
      return data.block_references.at(i).header;
    case EntityKind::kSolid2:
      return data.solids2.at(i).header;
    case EntityKind::kSolid3:
      return data.solids3.at(i).header;
    case EntityKind::kSolid4:
      return data.solids4.at(i).header;
    case EntityKind::kSolidSc:
      return data.solids_sc.at(i).header;
    case EntityKind::kSolidSe:
      return data.solids_se.at(i).header;
    case EntityKind::kSolidSo:
      return data.solids_so.at(i).header;
    case EntityKind::kSolidSg:
      return data.solids_sg.at(i).header;
  }
  return data.lines.at(i).header;
}

}  // namespace exchange_round_trip

inline void CheckExchangeRoundTrip(const ExchangeData& first) {
  namespace rt = exchange_round_trip;
  ExchangeWriter out(first.initial);
  std::vector<OrderEntry> written;
  for (const OrderEntry& entry : first.order_list) {
    if (exchange_echo::EchoEntity(out, first, entry)) written.push_back(entry);
  }
  ExchangeData back;
  FUZZ_CHECK(ReadExchangeBytes(back, ExchangeFileBytes(out)));
  FUZZ_CHECK(back.order_list.size() == written.size());
  for (std::size_t k = 0; k < written.size(); ++k) {
    const OrderEntry& was = written[k];
    const OrderEntry& is = back.order_list[k];
    const int corners = rt::SolidCorners(was.kind);
    if (corners > 0) {
      FUZZ_CHECK(rt::SolidCorners(is.kind) > 0 && rt::SolidCorners(is.kind) <= corners);
    } else {
      FUZZ_CHECK(is.kind == was.kind);
    }
    const EntityHeader& a = rt::HeaderOf(first, was);
    const EntityHeader& b = rt::HeaderOf(back, is);
    FUZZ_CHECK(a.layer_group == b.layer_group);
    FUZZ_CHECK(a.layer == b.layer);
    FUZZ_CHECK(a.line_type == b.line_type);
  }
}
