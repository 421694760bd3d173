// The figures of the other patterns a row draws: the pattern of its posts
// and the patterns of its sequence. Each pattern's figure is the file of its
// figure kind, so a row needs at most the two files, each loaded once.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "rowtool/patterns.h"
#include "rowtool/plan/row_plan.h"
#include "rowtool/plan/row_refusal.h"

// Which figure kinds the pattern's posts and sequence take, or why they
// cannot be drawn: a pattern number outside 1..12, or a pattern of neither
// figure kind (checked first for the posts, then for the sequence).
struct OtherFigureKinds {
  RowRefusal refusal = RowRefusal::kNone;
  std::array<bool, 2> needed{};  // by kind: kFigureSelected, kFigureJws
};

OtherFigureKinds OtherFigureKindsOf(const std::array<Pattern, kPatternCount>& patterns,
                                    const Pattern& pattern);

// The refusal for an other pattern whose figure file is missing or cannot
// be read: that of the posts when they take the kind, else the sequence's.
RowRefusal MissingFigureRefusal(const std::array<Pattern, kPatternCount>& patterns,
                                const Pattern& pattern, int kind);

// The posts' and the sequence's figures, from the run's figures by kind
// (checked with OtherFigureKindsOf first).
RowFigures OtherFiguresOf(const std::array<Pattern, kPatternCount>& patterns,
                          const Pattern& pattern, const std::array<RowFigure, 2>& by_kind);
