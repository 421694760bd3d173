// Resolution of block references into block instances.
#pragma once

#include <cstddef>
#include <cstdint>

#include "converter/jw_records.h"

// A figure's instances are only ever used to measure block contents, so a
// file whose definitions fan out (each referencing the next many times) is
// cut off here rather than expanded into billions of instances.
inline constexpr std::size_t kMaxBlockInstances = 100000;
// Checking a chain of parents costs its depth; nesting deeper than this is
// not expanded either.
inline constexpr std::int32_t kMaxBlockDepth = 1000;

// Rebuilds the block instances, breadth first from the top-level block
// references, with composed transforms; marks the definitions that a block
// reference reaches, directly or through other definitions, and numbers them.
//
// A nested reference to a definition that is already on the instance's own
// chain of parents (a definition that reaches itself) is not expanded again,
// and no more than kMaxBlockInstances references are looked at (so at most
// as many instances are made), nested at most kMaxBlockDepth deep. Neither
// limit changes the used marks: they follow every reference, whether its
// instance was made or not.
//
// Returns the number of references looked at while making instances.
std::size_t BuildBlockTree(JwFigure& figure);
