/*
 * Shifts rows sideways and along. A further row is the same pattern with a larger side offset, so
 * it is laid out like the first. Staggering instead works on a finished layout: the half pitch
 * comes from the gap already computed, so the layout has to exist before StaggeredLayout is
 * called.
 */
#include "rowtool/plan/parallel_rows.h"

#include <cmath>

#include "common/geometry.h"

RowRefusal ParallelRowOptionRefusal(const Pattern& pattern) {
  if (pattern.rows < 1 || pattern.rows > kMaxParallelRows) return RowRefusal::kRowsOutOfRange;
  if (pattern.stagger != 0 && pattern.stagger != 1) return RowRefusal::kStaggerNotSwitch;
  return RowRefusal::kNone;
}

double RowDistance(const Pattern& pattern) {
  return pattern.row_distance.value_or(pattern.height);
}

Pattern PatternOfParallelRow(const Pattern& pattern, int row) {
  Pattern moved = pattern;
  // Row 0 skips the sum, so a distance that is not finite cannot turn its offset into NaN through
  // 0 * infinity.
  if (row != 0) moved.side_offset = pattern.side_offset + row * RowDistance(pattern);
  return moved;
}

bool IsStaggeredRow(const Pattern& pattern, int row) {
  return pattern.stagger == 1 && row % 2 == 1;
}

namespace {

// The leftover after the last copy has become less than nothing.
bool PassedTheEnd(double leftover) {
  // The tolerance keeps a last copy that ends exactly at the end when rounding leaves a tiny
  // negative leftover.
  return leftover < 0.0 && !NearlyEqual(leftover, 0.0);
}

}  // namespace

RowLayout StaggeredLayout(const Pattern& pattern, RowLayout layout) {
  if (CopiesOf(layout) == 0) return layout;
  const double pitch = pattern.width + layout.gap;
  const double shift = pitch / 2;
  layout.lead += shift;
  layout.trail -= shift;
  // Width 40 and gap 10 give a shift of 25: a trail of 10 becomes -15, so one copy goes and the
  // trail becomes 35. Dropping one is enough when the trail was not negative before, as the shift
  // is only half a pitch.
  if (PassedTheEnd(layout.trail)) {
    --layout.count;
    layout.trail += pitch;
  }
  return layout;
}

PathRowLayout StaggeredLayout(const Pattern& pattern, const RowPath& path, PathRowLayout layout) {
  if (layout.too_many || layout.count <= 0) return layout;
  const double pitch = pattern.width + layout.gap;
  const double shift = pitch / 2;
  layout.first_start += shift;
  if (path.closed) {
    // A start pushed beyond the closing point wraps round: on a length of 200, 190 + 25 becomes
    // 15.
    if (layout.first_start >= layout.length) layout.first_start -= layout.length;
    return layout;
  }
  layout.lead += shift;
  layout.end_gap -= shift;
  if (PassedTheEnd(layout.end_gap)) {
    --layout.count;
    layout.end_gap += pitch;
  }
  return layout;
}
