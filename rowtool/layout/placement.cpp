#include "rowtool/layout/placement.h"

#include <cmath>

#include "common/geometry.h"
#include "common/mathfn.h"

namespace {

// p + level * v, evaluated per coordinate as written.
RowPoint Lifted(RowPoint p, double level, RowPoint v) {
  return {p.x + level * v.x, p.y + level * v.y};
}

// The gap lines between `from` and `to` on the base line, one per line in
// the gaps.
void EmitGapLines(ExchangeWriter& out, const std::array<RowLine, 3>& lines, RowPoint from,
                  RowPoint to, RowPoint v) {
  for (const RowLine& line : lines) {
    if (line.value != kLineInGaps) continue;
    const RowPoint a = Lifted(from, line.level, v);
    const RowPoint b = Lifted(to, line.level, v);
    EmitLine(out, a.x, a.y, b.x, b.y);
  }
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
RowLayout WithCopiesByCount(RowLayout r, const Pattern& pattern) {
  const double w = pattern.width;
  const double copies = CopiesByCount(pattern);
  r.spacing = 0.0;
  if (!(copies <= static_cast<double>(kMaxCopiesCounted))) {
    r.too_many = true;
    return r;
  }
  r.count = static_cast<std::int32_t>(copies);
  const std::int32_t n = r.count;
  r.spare = r.length - n * w;
  if (n == 1) {
    r.lead = r.spare / 2;
  } else if (r.length < w) {
    // Not even one copy fits from end to end: a step of (Len - W) / (n - 1)
    // would run backwards and put the copies past the ends (off the end of
    // a path). They are all centred, one over the other.
    r.lead = (r.length - w) / 2;
    r.gap = -w;
  } else {
    r.gap = r.spare / (n - 1);
  }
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

RowLayout ComputeRowLayout(const Pattern& pattern, RowPoint a, RowPoint b) {
  RowLayout r;
  const double w = pattern.width;
  const double h = pattern.height;
  // A spacing below 0 only comes from a hand-edited settings file; it is
  // taken as 0, the value the dialog itself stores for it, so W + D stays
  // positive and copies never overlap.
  r.spacing = (std::isfinite(pattern.spacing) && pattern.spacing > 0.0) ? pattern.spacing : 0.0;
  const double d = r.spacing;

  r.angle = VectorAngle(b.x - a.x, b.y - a.y);
  r.u = {Cos(r.angle), Sin(r.angle)};
  r.v = {Cos(r.angle + kPi / 2), Sin(r.angle + kPi / 2)};
  r.length = PointDistance(a.x, a.y, b.x, b.y);
  r.k = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
  r.a0 = {a.x - r.k * h * r.v.x, a.y - r.k * h * r.v.y};
  r.b0 = {b.x - r.k * h * r.v.x, b.y - r.k * h * r.v.y};

  if (pattern.layout == kLayoutCount) return WithCopiesByCount(r, pattern);

  // The largest n with n*W + (n - 1)*D <= Len. The quotient is checked
  // before it becomes an integer: a segment that would hold more than
  // kMaxCopiesCounted copies (or an infinite length) gets none.
  const double quotient = std::trunc((r.length + d) / (w + d));
  if (!(quotient <= static_cast<double>(kMaxCopiesCounted))) {
    r.too_many = true;
    r.count = 0;
    r.gap = d;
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
  return r;
}

bool RowHasPitch(const Pattern& pattern) {
  const double w = pattern.width;
  const double h = pattern.height;
  if (!(w >= 0.0 && h >= 0.0 && std::isfinite(w) && std::isfinite(h))) return false;
  if (pattern.layout == kLayoutCount) return true;
  // The spacing as the layout takes it: below 0, or no number, it is 0.
  const double d = std::isfinite(pattern.spacing) && pattern.spacing > 0.0 ? pattern.spacing : 0.0;
  return w + d > 1e-8;
}

void PlaceSegmentRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                     const WritingAttributes& writing, RowPoint a, RowPoint b,
                     const SegmentNeighbours& neighbours) {
  if (!RowHasPitch(pattern)) return;
  const double h = pattern.height;

  const RowLayout r = ComputeRowLayout(pattern, a, b);
  const std::array<RowLine, 3> lines = RowLines(pattern);

  EmitWritingAttributes(out, writing);

  const std::int32_t copies = CopiesOf(r);
  if (!r.too_many && copies == 0) {
    // No copy fits: the whole segment is one gap, drawn once.
    if (!NearlyEqual(r.lead, 0.0)) EmitGapLines(out, lines, r.a0, r.b0, r.v);
  } else if (copies > 0) {
    const RowPoint s1{r.a0.x + r.lead * r.u.x, r.a0.y + r.lead * r.u.y};
    // Copies by count may overlap the ends (one copy longer than the
    // segment): gap lines only where there is a gap.
    const bool has_lead = r.lead > 0.0 && !NearlyEqual(r.lead, 0.0);
    const bool has_gap = r.gap > 0.0 && !NearlyEqual(r.gap, 0.0);
    const double turn = CopyAngle(pattern.orientation, r.angle);
    if (has_lead) EmitGapLines(out, lines, r.a0, s1, r.v);

    RowPoint slot_end = r.a0;  // E(n)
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
    if (has_lead) EmitGapLines(out, lines, slot_end, r.b0, r.v);
  }

  // Full-length lines; in a polyline their ends meet the same lines of the
  // neighbouring segments.
  for (const RowLine& line : lines) {
    if (line.value != kLineFullLength) continue;
    RowPoint t1 = Lifted(r.a0, line.level, r.v);
    RowPoint t2 = Lifted(r.b0, line.level, r.v);
    // The neighbours' lines lie at the same height above their own base
    // lines; for a reference outside 0..2 k is 0, as for the bottom
    // reference it stands for.
    const double offset = line.level - r.k * h;
    if (neighbours.previous) {
      JoinCorner(neighbours.previous->from, neighbours.previous->to, offset, t1, t2, t1);
    }
    if (neighbours.next) {
      JoinCorner(neighbours.next->from, neighbours.next->to, offset, t1, t2, t2);
    }
    EmitLine(out, t1.x, t1.y, t2.x, t2.y);
  }
}
