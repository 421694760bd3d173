// The entity tables of ExchangeData, found in one place: the table of each
// EntityKind, and a visit of every stored entity in file order (the order
// list) with its kind and its record. Readers of a selection (the
// registration, the pattern picture, the preview) walk it through
// VisitEntities instead of switching over the kinds themselves.
#pragma once

#include <cstddef>

#include "exchange/jww_gaibu.h"

// Calls f with the table of `kind` (a std::vector of its record type);
// nothing for a value that is no EntityKind.
template <typename Data, typename F>
void WithEntityTable(Data& data, EntityKind kind, F&& f) {
  switch (kind) {
    case EntityKind::kLine:
      return f(data.lines);
    case EntityKind::kCircle:
      return f(data.circles);
    case EntityKind::kArc:
      return f(data.arcs);
    case EntityKind::kText:
      return f(data.texts);
    case EntityKind::kPoint:
      return f(data.points);
    case EntityKind::kCodedPoint:
      return f(data.coded_points);
    case EntityKind::kDimension:
      return f(data.dimensions);
    case EntityKind::kBlockReference:
      return f(data.block_references);
    case EntityKind::kSolid2:
      return f(data.solids2);
    case EntityKind::kSolid3:
      return f(data.solids3);
    case EntityKind::kSolid4:
      return f(data.solids4);
    case EntityKind::kSolidSc:
      return f(data.solids_sc);
    case EntityKind::kSolidSe:
      return f(data.solids_se);
    case EntityKind::kSolidSo:
      return f(data.solids_so);
    case EntityKind::kSolidSg:
      return f(data.solids_sg);
  }
}

// Calls visit(kind, record) for every entry of the order list, in order,
// with the record it names (const LineRecord&, const CircleRecord&, ...:
// kinds that share a record type, the elliptic and the ring solids, are
// told apart by kind). An entry whose index lies outside its table is
// skipped.
template <typename Visit>
void VisitEntities(const ExchangeData& data, Visit&& visit) {
  for (const OrderEntry& entry : data.order_list) {
    const auto i = static_cast<std::size_t>(entry.index);
    WithEntityTable(data, entry.kind, [&](const auto& table) {
      if (entry.index >= 0 && i < table.size()) visit(entry.kind, table[i]);
    });
  }
}

// A visitor of several lambdas, one per record type: Overloaded{[](EntityKind,
// const LineRecord&) {...}, ..., [](EntityKind, const auto&) {}}.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;
