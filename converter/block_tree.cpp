#include "converter/block_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "common/mathfn.h"

namespace {

// The first definition, in array order, with each block number, sorted by
// number: a lookup costs the same whatever numbers a file chooses (a hash of
// the number alone puts chosen numbers all in one bucket).
using DefinitionIndex = std::vector<std::pair<std::uint32_t, std::int32_t>>;

DefinitionIndex FirstDefinitionByNumber(const JwFigure& figure) {
  DefinitionIndex first;
  first.reserve(figure.block_definitions.size());
  for (std::size_t i = 0; i < figure.block_definitions.size(); ++i) {
    first.emplace_back(figure.block_definitions[i].block_number, static_cast<std::int32_t>(i));
  }
  // Ties stay in array order, so the first of each number leads its run.
  std::stable_sort(first.begin(), first.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  first.erase(std::unique(first.begin(), first.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              first.end());
  return first;
}

std::int32_t Lookup(const DefinitionIndex& first, std::uint32_t block_number) {
  const auto it = std::lower_bound(
      first.begin(), first.end(), block_number,
      [](const std::pair<std::uint32_t, std::int32_t>& e, std::uint32_t n) { return e.first < n; });
  return it != first.end() && it->first == block_number ? it->second : -1;
}

// True when `definition` is the definition of `instance` or of one of its
// parents.
bool OnChain(const std::vector<TEntJwwBlockTree>& instances, std::int32_t instance,
             std::int32_t definition) {
  for (std::int32_t k = instance; k >= 0; k = instances[static_cast<std::size_t>(k)].parent) {
    if (instances[static_cast<std::size_t>(k)].definition_index == definition) return true;
  }
  return false;
}

// Marks every definition reached from the top-level references, following
// nested references through the definitions (each definition visited once).
void MarkUsedDefinitions(JwFigure& figure, const DefinitionIndex& first) {
  std::deque<std::int32_t> pending;
  auto reach = [&](std::uint32_t block_number) {
    const std::int32_t d = Lookup(first, block_number);
    if (d >= 0 && !figure.block_definitions[static_cast<std::size_t>(d)].used) {
      figure.block_definitions[static_cast<std::size_t>(d)].used = true;
      pending.push_back(d);
    }
  };
  for (const TEntJwwBlockRef& ref : figure.entities.block_refs) reach(ref.block_number);
  while (!pending.empty()) {
    const std::int32_t d = pending.front();
    pending.pop_front();
    const TEntJwwBlockDef2& def = figure.block_definitions[static_cast<std::size_t>(d)];
    for (const TEntJwwBlockRef& nested : def.entities.block_refs) {
      reach(nested.block_number);
    }
  }
}

}  // namespace

std::size_t BuildBlockTree(JwFigure& figure) {
  figure.block_instances.clear();
  for (TEntJwwBlockDef2& def : figure.block_definitions) {
    def.used = false;
    def.used_index = -1;
  }
  if (figure.entities.block_refs.empty()) return 0;

  const auto first = FirstDefinitionByNumber(figure);
  std::vector<TEntJwwBlockTree>& instances = figure.block_instances;

  // Every reference looked at counts against the bound, made into an
  // instance or skipped as reaching itself: skipped ones cost as much, and
  // a definition referring to itself a million times is no cheaper for it.
  std::size_t examined = 0;
  for (const TEntJwwBlockRef& r : figure.entities.block_refs) {
    if (examined >= kMaxBlockInstances) break;
    ++examined;
    TEntJwwBlockTree top;
    top.header = r.header;
    top.depth = 0;
    top.parent = -1;
    top.block_number = r.block_number;
    top.translate_x = r.x;
    top.translate_y = r.y;
    top.m11 = Cos(r.angle) * r.scale_x;
    top.m12 = -Sin(r.angle) * r.scale_y;
    top.m21 = Sin(r.angle) * r.scale_x;
    top.m22 = Cos(r.angle) * r.scale_y;
    top.definition_index = Lookup(first, r.block_number);
    instances.push_back(top);
  }

  // Breadth first: the array grows while it is walked.
  for (std::size_t k = 0; k < instances.size() && examined < kMaxBlockInstances; ++k) {
    const TEntJwwBlockTree parent = instances[k];  // a copy: the array grows below
    if (parent.definition_index < 0 || parent.depth >= kMaxBlockDepth) continue;
    const TEntJwwBlockDef2& def =
        figure.block_definitions[static_cast<std::size_t>(parent.definition_index)];
    for (const TEntJwwBlockRef& n : def.entities.block_refs) {
      if (examined >= kMaxBlockInstances) break;
      ++examined;
      const std::int32_t target = Lookup(first, n.block_number);
      if (target >= 0 && OnChain(instances, static_cast<std::int32_t>(k), target)) continue;
      const double n11 = Cos(n.angle) * n.scale_x;
      const double n12 = -Sin(n.angle) * n.scale_y;
      const double n21 = Sin(n.angle) * n.scale_x;
      const double n22 = Cos(n.angle) * n.scale_y;
      TEntJwwBlockTree child;
      child.header = def.header;
      child.depth = parent.depth + 1;
      child.parent = static_cast<std::int32_t>(k);
      child.block_number = n.block_number;
      child.translate_x = parent.translate_x + (parent.m11 * n.x + parent.m12 * n.y);
      child.translate_y = parent.translate_y + (parent.m21 * n.x + parent.m22 * n.y);
      child.m11 = parent.m11 * n11 + parent.m12 * n21;
      child.m12 = parent.m11 * n12 + parent.m12 * n22;
      child.m21 = parent.m21 * n11 + parent.m22 * n21;
      child.m22 = parent.m21 * n12 + parent.m22 * n22;
      child.definition_index = target;
      instances.push_back(child);
    }
  }

  MarkUsedDefinitions(figure, first);
  std::int32_t used = 0;
  for (TEntJwwBlockDef2& def : figure.block_definitions) {
    if (def.used) def.used_index = used++;
  }
  figure.used_definition_count = used;
  return examined;
}
