#include "rowtool/layout/placement.h"

#include <cmath>

#include "common/geometry.h"
#include "common/mathfn.h"

namespace {

// p + level * v, evaluated per coordinate as written.
RowPoint Lifted(RowPoint p, double level, RowPoint v) {
  return {p.x + level * v.x, p.y + level * v.y};
}

// Moves the end `t` of a full-length line to where it meets the same line of
// the neighbouring segment p -> q; parallel lines leave it as it is.
void JoinCorner(RowPoint p, RowPoint q, double offset, RowPoint t1, RowPoint t2, RowPoint& end) {
  const double psi = VectorAngle(q.x - p.x, q.y - p.y);
  const RowPoint v{Cos(psi + kPi / 2), Sin(psi + kPi / 2)};
  const RowPoint from = Lifted(p, offset, v);
  const RowPoint to = Lifted(q, offset, v);
  double px = end.x;
  double py = end.y;
  const int result =
      SegmentIntersection(t1.x, t1.y, t2.x, t2.y, from.x, from.y, to.x, to.y, px, py);
  if (result == 1 || result == 2) end = {px, py};
}

// Copies by count: the spacing value holds the number of copies, and they
// run from end to end as with even distribution, overlapping evenly when
// they do not fit (the gap is then negative).
RowLayout WithCopiesByCountAlong(RowLayout r, const Pattern& pattern, double length) {
  const double w = pattern.width;
  const double copies = CopiesByCount(pattern);
  r.spacing = 0.0;
  if (!(copies <= static_cast<double>(kMaxCopiesCounted))) {
    r.too_many = true;
    return r;
  }
  r.count = static_cast<std::int32_t>(copies);
  const std::int32_t n = r.count;
  r.spare = length - n * w;
  if (n == 1) {
    r.lead = r.spare / 2;
  } else if (length < w) {
    // Not even one copy fits from end to end: a step of (Len - W) / (n - 1)
    // would run backwards and put the copies past the ends (off the end of
    // a path). They are all centred, one over the other.
    r.lead = (length - w) / 2;
    r.gap = -w;
  } else {
    r.gap = r.spare / (n - 1);
  }
  r.trail = r.lead;
  return r;
}

}  // namespace

double CopiesByCount(const Pattern& pattern) {
  // A count below 1, or none at all, still draws one copy; an infinite one
  // is more than any bound.
  const double whole = std::trunc(pattern.spacing);
  if (std::isnan(whole) || whole < 1.0) return 1.0;
  return whole;
}

double CopyAngle(int orientation, double row_angle) {
  if (orientation == kOrientationUnturned) return 0.0;
  if (orientation != kOrientationUpright) return row_angle;
  // Turned half round when the row points left: more than 90 degrees from
  // the x axis either way. A row straight up or down (exactly 90 degrees)
  // keeps its turn, so a copy there reads from the row's right side; the
  // angles come from atan2 and an arc's tangent, normalised to [0, 2 pi).
  double a = std::fmod(row_angle, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  if (a > kPi / 2 && a < 3 * kPi / 2) return a - kPi;  // within 90 degrees of the x axis
  return row_angle;
}

double CopyTurn(const Pattern& pattern, double row_angle) {
  const double rule = CopyAngle(pattern.orientation, row_angle);
  if (pattern.turn == 0.0 || !std::isfinite(pattern.turn)) return rule;
  return rule + std::fmod(pattern.turn, 360.0) * (kPi / 180.0);
}

std::array<RowLine, 3> RowLines(const Pattern& pattern) {
  const double h = pattern.height;
  return {{{pattern.upper_line, h}, {pattern.middle_line, h / 2}, {pattern.lower_line, 0.0}}};
}

void EmitWritingAttributes(ExchangeWriter& out, const WritingAttributes& writing) {
  EmitLayerGroup(out, writing.layer_group);
  EmitLayer(out, writing.layer);
  EmitColour(out, writing.colour);
  EmitLineType(out, writing.line_type);
  EmitLineWidth(out, writing.line_width);
}

namespace {

// The segment's direction, length and base line, and the spacing as given
// spacing and even distribution take it.
RowLayout RowFrame(const Pattern& pattern, RowPoint a, RowPoint b) {
  RowLayout r;
  const double h = pattern.height;
  // A spacing below 0 only comes from a hand-edited settings file; it is
  // taken as 0, the value the dialog itself stores for it, so W + D stays
  // positive and copies never overlap.
  r.spacing = (std::isfinite(pattern.spacing) && pattern.spacing > 0.0) ? pattern.spacing : 0.0;

  r.angle = VectorAngle(b.x - a.x, b.y - a.y);
  r.u = {Cos(r.angle), Sin(r.angle)};
  r.v = {Cos(r.angle + kPi / 2), Sin(r.angle + kPi / 2)};
  r.length = PointDistance(a.x, a.y, b.x, b.y);
  r.k = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
  r.a0 = {a.x - r.k * h * r.v.x, a.y - r.k * h * r.v.y};
  r.b0 = {b.x - r.k * h * r.v.x, b.y - r.k * h * r.v.y};
  r.a1 = r.a0;
  r.b1 = r.b0;
  return r;
}

// The layout of a pattern without options, by the formulas of the rows
// before options existed.
RowLayout PlainRowLayout(const Pattern& pattern, RowLayout r) {
  const double w = pattern.width;
  const double d = r.spacing;
  if (pattern.layout == kLayoutCount) return WithCopiesByCountAlong(r, pattern, r.length);

  // The largest n with n*W + (n - 1)*D <= Len. The quotient is checked
  // before it becomes an integer: a segment that would hold more than
  // kMaxCopiesCounted copies (or an infinite length) gets none.
  const double quotient = std::trunc((r.length + d) / (w + d));
  if (!(quotient <= static_cast<double>(kMaxCopiesCounted))) {
    r.too_many = true;
    r.count = 0;
    r.gap = d;
    r.trail = r.lead;
    return r;
  }
  r.count = static_cast<std::int32_t>(quotient);
  const std::int32_t n = r.count;
  // The spare length, lead and gap are written into every copy's position:
  // their formulas keep this order of operations (the copies' widths, then
  // the spacings, then their sum off the length), or the last bits of the
  // coordinates change.
  r.spare = r.length - (n * w + (n - 1) * d);
  if (pattern.layout == 0 || n == 1) {
    // Given spacing spreads the spare length over both ends. Even
    // distribution has no gap to spread it over when exactly one copy fits
    // (the gap formula would divide by n - 1 = 0): that copy is centred, as
    // with given spacing, and gap lines fill both ends.
    r.lead = r.spare / 2;
    r.gap = d;
  } else if (n == 0) {
    // Nothing fits: no copies and, with even distribution, no gap lines.
    r.lead = 0.0;
    r.gap = d;
  } else {
    r.lead = 0.0;
    r.gap = d + r.spare / (n - 1);
  }
  r.trail = r.lead;
  return r;
}

// The copies and gaps of a layout with options along the usable length
// (the base line less the offsets), measured from a1.
RowLayout SpreadWithOptions(const Pattern& pattern, RowLayout r, double length) {
  const double w = pattern.width;
  if (!(length > 0.0) && !(length == 0.0 && w == 0.0)) {
    // The offsets take the whole row: no copy, no gap line.
    r.count = 0;
    r.lead = r.trail = r.spare = 0.0;
    return r;
  }
  const auto too_many = [&](double quotient) {
    if (quotient <= static_cast<double>(kMaxCopiesCounted)) return false;
    r.too_many = true;
    r.count = 0;
    return true;
  };
  switch (pattern.layout) {
    case kLayoutCount:
      return WithCopiesByCountAlong(r, pattern, length);
    case kLayoutCountEndsOpen: {
      // N copies and N + 1 equal gaps, the ends included; copies that do
      // not fit run from end to end as copies by count.
      const double copies = CopiesByCount(pattern);
      r.spacing = 0.0;
      if (too_many(copies)) return r;
      r.count = static_cast<std::int32_t>(copies);
      r.spare = length - r.count * w;
      if (r.spare < 0.0) return WithCopiesByCountAlong(r, pattern, length);
      r.gap = r.spare / (r.count + 1.0);
      r.lead = r.trail = r.gap;
      return r;
    }
    case kLayoutLargestGap: {
      const double g = GapOfSpacing(pattern);
      r.spacing = g;
      r.gap = g;
      if (length < w) {
        r.count = 0;  // nothing fits; flush with the ends, so no gap line either
        r.lead = r.trail = 0.0;
        return r;
      }
      if (length < 2 * w || length == 0.0) {
        // Only one copy fits: centred.
        r.count = 1;
        r.spare = length - w;
        r.lead = r.trail = r.spare / 2;
        return r;
      }
      // Gaps (L - nW) / (n - 1) <= G where n >= (L + G) / (W + G).
      const double quotient = std::ceil((length + g) / (w + g));
      if (too_many(quotient)) return r;
      std::int32_t n = std::max(static_cast<std::int32_t>(quotient), std::int32_t{2});
      const auto gap_of = [&](std::int32_t copies) { return (length - copies * w) / (copies - 1); };
      // The quotient's rounding may be one off either way.
      if (n > 2 && gap_of(n - 1) <= g) --n;
      if (gap_of(n) > g && n < kMaxCopiesCounted) ++n;
      r.count = n;
      r.spare = length - n * w;
      r.gap = gap_of(n);
      r.lead = r.trail = 0.0;
      return r;
    }
    default:
      break;
  }
  // Given spacing and even distribution.
  const double d = pattern.layout == kLayoutGivenSpacing ? GapOfSpacing(pattern) : r.spacing;
  r.spacing = d;
  const double quotient = std::trunc((length + d) / (w + d));
  if (too_many(quotient)) {
    r.gap = d;
    return r;
  }
  r.count = static_cast<std::int32_t>(quotient);
  const std::int32_t n = r.count;
  r.spare = length - (n * w + (n - 1) * d);
  r.gap = d;
  if (pattern.layout == kLayoutGivenSpacing) {
    r.lead = pattern.justify == kJustifyStart ? 0.0
             : pattern.justify == kJustifyEnd ? r.spare
                                              : r.spare / 2;
    r.trail = r.spare - r.lead;
  } else if (n == 1) {
    r.lead = r.trail = r.spare / 2;
  } else if (n == 0) {
    r.lead = r.trail = 0.0;
  } else {
    r.lead = r.trail = 0.0;
    r.gap = d + r.spare / (n - 1);
  }
  return r;
}

// A finite option value, else its default.
double FiniteOr(double value, double otherwise) {
  return std::isfinite(value) ? value : otherwise;
}

}  // namespace

bool HasLayoutOptions(const Pattern& pattern) {
  const Pattern defaults;
  const bool given = pattern.layout == kLayoutGivenSpacing;
  return pattern.layout == kLayoutLargestGap || pattern.layout == kLayoutCountEndsOpen ||
         (given && pattern.justify != defaults.justify) ||
         pattern.start_offset != defaults.start_offset ||
         pattern.end_offset != defaults.end_offset ||
         ((given || pattern.layout == kLayoutLargestGap) && pattern.pitch != defaults.pitch) ||
         pattern.side_offset != defaults.side_offset;
}

double StartOffsetOf(const Pattern& pattern) {
  return std::max(FiniteOr(pattern.start_offset, 0.0), 0.0);
}

double EndOffsetOf(const Pattern& pattern) {
  return std::max(FiniteOr(pattern.end_offset, 0.0), 0.0);
}

double GapOfSpacing(const Pattern& pattern) {
  const double value = std::isfinite(pattern.spacing) ? pattern.spacing : 0.0;
  const double gap = pattern.pitch == kPitchCentre ? value - pattern.width : value;
  if (pattern.layout == kLayoutLargestGap) return gap;
  return gap > 0.0 ? gap : 0.0;
}

bool RowSpacingFits(const Pattern& pattern) {
  if (!std::isfinite(pattern.spacing)) return pattern.layout != kLayoutLargestGap;
  if (pattern.layout == kLayoutLargestGap) return GapOfSpacing(pattern) > 0.0;
  if (pattern.layout == kLayoutGivenSpacing && pattern.pitch == kPitchCentre) {
    return pattern.spacing >= pattern.width;
  }
  return true;
}

RowLayout ComputeRowLayout(const Pattern& pattern, RowPoint a, RowPoint b) {
  RowLayout r = RowFrame(pattern, a, b);
  if (!HasLayoutOptions(pattern)) return PlainRowLayout(pattern, r);
  // The band beside the picked line.
  const double side = FiniteOr(pattern.side_offset, 0.0);
  if (side != 0.0) {
    r.a0 = {r.a0.x + side * r.v.x, r.a0.y + side * r.v.y};
    r.b0 = {r.b0.x + side * r.v.x, r.b0.y + side * r.v.y};
  }
  const double start = StartOffsetOf(pattern);
  const double end = EndOffsetOf(pattern);
  r.a1 = {r.a0.x + start * r.u.x, r.a0.y + start * r.u.y};
  r.b1 = {r.b0.x - end * r.u.x, r.b0.y - end * r.u.y};
  return SpreadWithOptions(pattern, r, r.length - start - end);
}

bool RowHasPitch(const Pattern& pattern) {
  const double w = pattern.width;
  const double h = pattern.height;
  if (!(w >= 0.0 && h >= 0.0 && std::isfinite(w) && std::isfinite(h))) return false;
  if (pattern.layout == kLayoutCount || pattern.layout == kLayoutCountEndsOpen) return true;
  if (!RowSpacingFits(pattern)) return false;
  if (pattern.layout == kLayoutLargestGap || pattern.layout == kLayoutGivenSpacing) {
    return w + GapOfSpacing(pattern) > 1e-8;
  }
  // The spacing as the layout takes it: below 0, or no number, it is 0.
  const double d = std::isfinite(pattern.spacing) && pattern.spacing > 0.0 ? pattern.spacing : 0.0;
  return w + d > 1e-8;
}

void PlaceSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                     const WritingAttributes& writing, RowPoint a, RowPoint b,
                     const SegmentNeighbours& neighbours) {
  if (!RowHasPitch(pattern)) return;
  PlaceLaidOutSegmentRow(out, stamp, pattern, writing, ComputeRowLayout(pattern, a, b), neighbours);
}

void PlaceLaidOutSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                            const WritingAttributes& writing, const RowLayout& r,
                            const SegmentNeighbours& neighbours) {
  if (!RowHasPitch(pattern)) return;

  const std::array<RowLine, 3> lines = RowLines(pattern);

  EmitWritingAttributes(out, writing);

  const std::int32_t copies = CopiesOf(r);
  if (!r.too_many && copies == 0) {
    // No copy fits: the whole segment is one gap, drawn once.
    if (!NearlyEqual(r.lead, 0.0) || !NearlyEqual(r.trail, 0.0)) {
      EmitGapLines(out, lines, r.a1, r.b1, r.v);
    }
  } else if (copies > 0) {
    const RowPoint s1{r.a1.x + r.lead * r.u.x, r.a1.y + r.lead * r.u.y};
    // Copies by count may overlap the ends (one copy longer than the
    // segment): gap lines only where there is a gap.
    const bool has_lead = r.lead > 0.0 && !NearlyEqual(r.lead, 0.0);
    const bool has_trail = r.trail > 0.0 && !NearlyEqual(r.trail, 0.0);
    const bool has_gap = r.gap > 0.0 && !NearlyEqual(r.gap, 0.0);
    const double turn = CopyTurn(pattern, r.angle);
    if (has_lead) EmitGapLines(out, lines, r.a1, s1, r.v);

    RowPoint slot_end = r.a1;  // E(n)
    // A writer that stopped taking lines (the row passed its bounds) ends
    // the copies: the run refuses the row.
    ForEachSegmentSlot(
        pattern, r, [&] { return WriterTakesLines(out); },
        [&](const SegmentSlot& slot) {
          StampFigure(out, stamp, slot.centre.x, slot.centre.y, turn);
          // The figure's entities may have changed the attributes.
          EmitWritingAttributes(out, writing);
          slot_end = slot.end;
          if (has_gap && slot.number < copies) EmitGapLines(out, lines, slot.end, slot.next, r.v);
        });
    if (has_trail) EmitGapLines(out, lines, slot_end, r.b1, r.v);
  }

  EmitFullLengthLines(out, pattern, r, neighbours);
}

void EmitGapLines(ExchangeWriter& out, const std::array<RowLine, 3>& lines, RowPoint from,
                  RowPoint to, RowPoint v) {
  for (const RowLine& line : lines) {
    if (line.value != kLineInGaps) continue;
    const RowPoint a = Lifted(from, line.level, v);
    const RowPoint b = Lifted(to, line.level, v);
    EmitLine(out, a.x, a.y, b.x, b.y);
  }
}

void EmitFullLengthLines(ExchangeWriter& out, const Pattern& pattern, const RowLayout& r,
                         const SegmentNeighbours& neighbours) {
  const double h = pattern.height;
  // In a polyline the lines' ends meet the same lines of the neighbouring
  // segments.
  for (const RowLine& line : RowLines(pattern)) {
    if (line.value != kLineFullLength) continue;
    RowPoint t1 = Lifted(r.a0, line.level, r.v);
    RowPoint t2 = Lifted(r.b0, line.level, r.v);
    // The neighbours' lines lie at the same height above their own base
    // lines; for a reference outside 0..2 k is 0, as for the bottom
    // reference it stands for.
    // A band moved sideways meets its neighbours' bands moved alike.
    const double side = HasLayoutOptions(pattern) ? FiniteOr(pattern.side_offset, 0.0) : 0.0;
    const double offset = side != 0.0 ? line.level - r.k * h + side : line.level - r.k * h;
    if (neighbours.previous) {
      JoinCorner(neighbours.previous->from, neighbours.previous->to, offset, t1, t2, t1);
    }
    if (neighbours.next) {
      JoinCorner(neighbours.next->from, neighbours.next->to, offset, t1, t2, t2);
    }
    EmitLine(out, t1.x, t1.y, t2.x, t2.y);
  }
}
