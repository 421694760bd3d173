/*
 * Resolves the pattern numbers in a row's posts and sequence to figures. OtherFigureKindsOf runs
 * first: it checks the numbers and tells which figure kinds have to be loaded. If a load then
 * fails, MissingFigureRefusal picks the refusal; otherwise OtherFiguresOf hands out the loaded
 * figures. That last step indexes by figure kind without a check of its own, so it relies on the
 * first having passed.
 */
#include "rowtool/plan/row_figures.h"

#include <cstddef>

namespace {

bool IsPatternNumber(int number) {
  return number >= 1 && number <= kPatternCount;
}

bool HasFigureKind(const Pattern& p) {
  return p.figure_kind == kFigureSelected || p.figure_kind == kFigureJws;
}

const Pattern& PatternNumbered(const std::array<Pattern, kPatternCount>& patterns, int number) {
  // Pattern numbers count from 1, so number 1 reads index 0. Callers check the range first: 0
  // would wrap to a huge index.
  return patterns[static_cast<std::size_t>(number - 1)];
}

}  // namespace

OtherFigureKinds OtherFigureKindsOf(const std::array<Pattern, kPatternCount>& patterns,
                                    const Pattern& pattern) {
  OtherFigureKinds kinds;
  // Posts of 0 mean no posts, whereas a 0 inside the sequence is refused below.
  if (pattern.posts != 0) {
    if (!IsPatternNumber(pattern.posts)) {
      kinds.refusal = RowRefusal::kPostsNotAPattern;
      return kinds;
    }
    const Pattern& post = PatternNumbered(patterns, pattern.posts);
    if (!HasFigureKind(post)) {
      kinds.refusal = RowRefusal::kPostsWithoutFigure;
      return kinds;
    }
    // HasFigureKind has limited the kind to the two values that index this array.
    kinds.needed[static_cast<std::size_t>(post.figure_kind)] = true;
  }
  for (const int number : pattern.sequence) {
    if (!IsPatternNumber(number)) {
      kinds.refusal = RowRefusal::kSequenceNotAPattern;
      return kinds;
    }
    const Pattern& member = PatternNumbered(patterns, number);
    if (!HasFigureKind(member)) {
      kinds.refusal = RowRefusal::kSequenceWithoutFigure;
      return kinds;
    }
    kinds.needed[static_cast<std::size_t>(member.figure_kind)] = true;
  }
  return kinds;
}

RowRefusal MissingFigureRefusal(const std::array<Pattern, kPatternCount>& patterns,
                                const Pattern& pattern, int kind) {
  // The range test comes first because posts may be 0, which must not reach the lookup.
  if (IsPatternNumber(pattern.posts) &&
      PatternNumbered(patterns, pattern.posts).figure_kind == kind) {
    return RowRefusal::kPostsWithoutFigure;
  }
  return RowRefusal::kSequenceWithoutFigure;
}

RowFigures OtherFiguresOf(const std::array<Pattern, kPatternCount>& patterns,
                          const Pattern& pattern, const std::array<RowFigure, 2>& by_kind) {
  RowFigures figures;
  const auto of = [&](int number) {
    const int kind = PatternNumbered(patterns, number).figure_kind;
    return KindFigure{kind, by_kind[static_cast<std::size_t>(kind)]};
  };
  if (IsPatternNumber(pattern.posts)) figures.post = of(pattern.posts);
  for (const int number : pattern.sequence) {
    // Order and repeats are kept: a sequence of 3, 5, 3 gives three entries, the first and last
    // with the same figure.
    if (IsPatternNumber(number)) figures.sequence.push_back(of(number));
  }
  return figures;
}
