/*
 * Turns a pattern's layout into a count, a lead, a gap or pitch and a trail for one run of copies
 * whose widths repeat in a cycle. SpreadSequence turns away unusable input, then hands the run to
 * the open or the closed variant. Both estimate a count from average widths or the pitch where the
 * layout does not state one, and correct it step by step against the widths really placed.
 * StaggeredSpread takes such a finished result and moves it along. Counts beyond kMaxCopiesCounted
 * come back as too_many, and the other figures then mean nothing.
 */
#include "rowtool/layout/sequence_spread.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/geometry.h"
#include "rowtool/layout/placement.h"

double SequenceWidths::Sum(double n) const {
  // Written as !(n > 0.0) so that a NaN count also adds up to 0.
  if (widths.empty() || !(n > 0.0)) return 0.0;
  const double k = static_cast<double>(widths.size());
  const double cycles = std::floor(n / k);
  // The rest of a cycle; rounding of a count beyond 2^53 may put it
  // outside 0..k.
  const auto rest = static_cast<std::size_t>(std::clamp(n - cycles * k, 0.0, k));
  // Widths 10, 20, 30 and n = 5: one whole cycle of 60 plus prefix[2] = 30 gives 90.
  return cycles * cycle + prefix[std::min(rest, widths.size())];
}

SequenceWidths MakeSequenceWidths(std::vector<double> widths) {
  SequenceWidths sequence;
  sequence.widths = std::move(widths);
  // The leading 0 gives prefix one entry more than widths, so Sum may index it with a rest of 0 up
  // to the full size.
  sequence.prefix.assign(1, 0.0);
  for (const double w : sequence.widths) sequence.prefix.push_back(sequence.prefix.back() + w);
  sequence.cycle = sequence.prefix.back();
  return sequence;
}

namespace {

constexpr double kMaxCount = static_cast<double>(kMaxCopiesCounted);

// Divides by the number of widths, so the sequence must not be empty; SpreadSequence sees to that.
double MeanWidth(const SequenceWidths& s) {
  return s.cycle / static_cast<double>(s.widths.size());
}

double WidestOf(const SequenceWidths& s) {
  return *std::max_element(s.widths.begin(), s.widths.end());
}

// The length n copies take from the first one's start to the last one's
// end: their widths and the gaps d between them, or from the first centre
// to the last one at pitch p with half of each end copy's width.
double SpanByGap(const SequenceWidths& s, std::int64_t n, double d) {
  if (n <= 0) return 0.0;
  // Widths 10, 20 in turn, three copies and d = 15: 40 + 2 * 15 = 70.
  return s.Sum(static_cast<double>(n)) + static_cast<double>(n - 1) * d;
}

double SpanByCentre(const SequenceWidths& s, std::int64_t n, double p) {
  if (n <= 0) return 0.0;
  // Only the two end copies' widths count here; those between lie within the pitches. Widths 10,
  // 20, three copies at pitch 30: 5 + 60 + 5 = 70.
  return s.Width(0) / 2 + static_cast<double>(n - 1) * p + s.Width(n - 1) / 2;
}

// The most copies whose span fits in the length, from an estimate that is
// at most a few cycles off; none (too_many) beyond the bound.
template <typename Span>
bool MostThatFit(double estimate, double length, Span span, std::int32_t& count) {
  // The negated test refuses NaN as well as infinity, which a division by a zero spacing can give,
  // before the cast to an integer.
  if (!(estimate <= kMaxCount)) return false;
  std::int64_t n = std::max<std::int64_t>(static_cast<std::int64_t>(std::max(estimate, 0.0)), 0);
  while (n > 0 && span(n) > length) --n;
  while (n < kMaxCopiesCounted && span(n + 1) <= length) ++n;
  count = static_cast<std::int32_t>(n);
  return true;
}

// The fewest copies from `estimate` on (never below `least`) whose gap(n)
// is at or below the value; gap(n) falls as n grows.
template <typename Gap>
bool FewestAtOrBelow(double estimate, std::int64_t least, double value, Gap gap,
                     std::int32_t& count) {
  if (!(estimate <= kMaxCount)) return false;
  // Starting at `least` or above keeps gap(n) from being asked below it: with least = 2, a gap
  // that divides by n - 1 never divides by zero.
  std::int64_t n =
      std::max<std::int64_t>(static_cast<std::int64_t>(std::max(estimate, 0.0)), least);
  while (n > least && gap(n - 1) <= value) --n;
  while (gap(n) > value && n < kMaxCopiesCounted) ++n;
  count = static_cast<std::int32_t>(n);
  return true;
}

void Justify(const Pattern& pattern, SequenceSpread& r, double spare) {
  r.lead = pattern.justify == kJustifyStart ? 0.0
           : pattern.justify == kJustifyEnd ? spare
                                            : spare / 2;
  // Taken as the remainder, so that lead and trail add up to the spare length whichever end is
  // favoured.
  r.trail = spare - r.lead;
}

SequenceSpread OpenSpread(const Pattern& pattern, const SequenceWidths& s, SequenceSpread r) {
  const double length = r.length;
  const bool centre = pattern.pitch == kPitchCentre;
  const double value = std::isfinite(pattern.spacing) ? pattern.spacing : 0.0;
  switch (pattern.layout) {
    case kLayoutCount:
    case kLayoutCountEndsOpen: {
      const double copies = CopiesByCount(pattern);
      if (!(copies <= kMaxCount)) {
        r.too_many = true;
        return r;
      }
      r.count = static_cast<std::int32_t>(copies);
      // Negative when the copies are wider than the run. Open ends then fall through to the
      // branches below, where the copies overlap by a negative gap, or a single one sticks out
      // equally at both ends.
      const double spare = length - s.Sum(copies);
      if (pattern.layout == kLayoutCountEndsOpen && spare >= 0.0) {
        // One gap more than copies, since both ends count: length 100 and widths 10, 20, 10 leave
        // 60, so each gap is 60 / 4 = 15.
        r.gap = r.lead = r.trail = spare / (copies + 1.0);
      } else if (r.count == 1) {
        r.lead = r.trail = spare / 2;
      } else {
        r.gap = spare / (copies - 1.0);
      }
      return r;
    }
    case kLayoutLargestGap: {
      if (length < s.Width(0)) return r;
      // Two copies do not fit even when touching, so one stands in the middle. Past this point at
      // least two are placed, as the divisions by n - 1 need.
      if (SpanByGap(s, 2, 0.0) > length) {
        r.count = 1;
        r.lead = r.trail = (length - s.Width(0)) / 2;
        return r;
      }
      if (centre) {
        // The pitch depends on which figure comes last, so it is worked out anew for each n tried.
        const auto pitch_of = [&](std::int64_t n) {
          return (length - s.Width(0) / 2 - s.Width(n - 1) / 2) / static_cast<double>(n - 1);
        };
        const double estimate = std::floor((length - s.Width(0) / 2 - WidestOf(s) / 2) / value) + 1;
        if (!FewestAtOrBelow(estimate, 2, value, pitch_of, r.count)) r.too_many = true;
        if (r.too_many) return r;
        r.by_centre = true;
        r.pitch = pitch_of(r.count);
        return r;
      }
      const auto gap_of = [&](std::int64_t n) {
        return (length - s.Sum(static_cast<double>(n))) / static_cast<double>(n - 1);
      };
      // Length 100, widths 10, 20 and value 15: the estimate is ceil(115 / 30) = 4. Four copies
      // leave gaps of 40 / 3, within 15, while three would leave 30, so four stay.
      const double estimate = std::ceil((length + value) / (MeanWidth(s) + value));
      if (!FewestAtOrBelow(estimate, 2, value, gap_of, r.count)) r.too_many = true;
      if (!r.too_many) r.gap = gap_of(r.count);
      return r;
    }
    default:
      break;
  }
  if (pattern.layout == kLayoutGivenSpacing && centre) {
    const auto span = [&](std::int64_t n) { return SpanByCentre(s, n, value); };
    // Leaves out the last copy's half width, so it may be one too high; MostThatFit steps back.
    // Length 100, widths 10, 20, pitch 30: the estimate is 4, but four copies take 105, so three
    // are placed.
    const double estimate = std::floor((length - s.Width(0) / 2) / value) + 1;
    if (!MostThatFit(estimate, length, span, r.count)) {
      r.too_many = true;
      return r;
    }
    r.by_centre = true;
    r.pitch = value;
    Justify(pattern, r, length - span(r.count));
    return r;
  }
  // Even distribution treats a negative spacing as 0; given spacing leaves the conversion to
  // GapOfSpacing.
  const double d =
      pattern.layout == kLayoutGivenSpacing ? GapOfSpacing(pattern) : (value > 0.0 ? value : 0.0);
  const auto span = [&](std::int64_t n) { return SpanByGap(s, n, d); };
  if (!MostThatFit(std::floor((length + d) / (MeanWidth(s) + d)), length, span, r.count)) {
    r.too_many = true;
    return r;
  }
  r.gap = d;
  const double spare = length - span(r.count);
  if (pattern.layout == kLayoutGivenSpacing) {
    Justify(pattern, r, spare);
  } else if (r.count == 1) {
    r.lead = r.trail = spare / 2;
  } else if (r.count > 1) {
    // Spreads the leftover over the inner gaps so the row fills the run: length 100, widths 10,
    // 20, d = 15 holds three copies taking 70, and the gaps become 15 + 30 / 2 = 30.
    r.gap = d + spare / (r.count - 1);
  }
  return r;
}

// A closed row has no ends: n copies and n gaps, the leftover of given
// spacing in the gap round the start, which lies in that gap's middle.
SequenceSpread ClosedSpread(const Pattern& pattern, const SequenceWidths& s, SequenceSpread r) {
  const double length = r.length;
  const bool centre = pattern.pitch == kPitchCentre;
  const double value = std::isfinite(pattern.spacing) ? pattern.spacing : 0.0;
  const auto close = [&](SequenceSpread& spread) {
    if (spread.count <= 0) return;
    const double span = spread.by_centre ? SpanByCentre(s, spread.count, spread.pitch)
                                         : SpanByGap(s, spread.count, spread.gap);
    // The trail runs from the last copy's end through the start point to copy 0, so it already
    // contains the lead; the two must not be added together.
    spread.trail = length - span;
    spread.lead = spread.trail / 2;
  };
  const auto even_gap = [&](std::int64_t n) {
    return (length - s.Sum(static_cast<double>(n))) / static_cast<double>(n);
  };
  if (pattern.layout == kLayoutCount || pattern.layout == kLayoutCountEndsOpen) {
    const double copies = CopiesByCount(pattern);
    if (!(copies <= kMaxCount)) {
      r.too_many = true;
      return r;
    }
    r.count = static_cast<std::int32_t>(copies);
    r.gap = even_gap(r.count);
  } else if (pattern.layout == kLayoutLargestGap && centre) {
    // Rounding up keeps the pitch at or below the value: length 100 and value 30 give 4 copies at
    // pitch 25.
    const double copies = std::max(std::ceil(length / value), 1.0);
    if (!(copies <= kMaxCount)) {
      r.too_many = true;
      return r;
    }
    r.count = static_cast<std::int32_t>(copies);
    r.by_centre = true;
    r.pitch = length / copies;
  } else if (pattern.layout == kLayoutLargestGap) {
    const double estimate = std::ceil(length / (MeanWidth(s) + value));
    if (!FewestAtOrBelow(estimate, 1, value, even_gap, r.count)) {
      r.too_many = true;
      return r;
    }
    r.gap = even_gap(r.count);
  } else if (pattern.layout == kLayoutGivenSpacing && centre) {
    if (!MostThatFit(
            std::floor(length / value), length,
            [&](std::int64_t n) { return static_cast<double>(n) * value; }, r.count)) {
      r.too_many = true;
      return r;
    }
    r.by_centre = true;
    r.pitch = value;
  } else {
    const double d =
        pattern.layout == kLayoutGivenSpacing ? GapOfSpacing(pattern) : (value > 0.0 ? value : 0.0);
    // Counts the closing gap too, unlike an open row. Length 100, widths 10, 20, d = 15: three
    // copies take 85, four would take 120.
    const auto span = [&](std::int64_t n) { return SpanByGap(s, n, d) + (n > 0 ? d : 0.0); };
    if (!MostThatFit(std::floor(length / (MeanWidth(s) + d)), length, span, r.count)) {
      r.too_many = true;
      return r;
    }
    // With no copy the gap stays d, as even_gap would divide by zero.
    r.gap = pattern.layout == kLayoutGivenSpacing || r.count == 0 ? d : even_gap(r.count);
  }
  // Runs last because it needs the final count and gap or pitch.
  close(r);
  return r;
}

}  // namespace

SequenceSpread SpreadSequence(const Pattern& pattern, const SequenceWidths& sequence, double length,
                              bool closed) {
  SequenceSpread r;
  r.length = length;
  // The empty check has to come before Width(0), which takes a remainder by the number of widths.
  if (sequence.widths.empty() || !std::isfinite(length)) return r;
  // The offsets take the whole row: no copy, no gap line.
  if (!(length > 0.0) && !(length == 0.0 && sequence.Width(0) == 0.0)) return r;
  return closed ? ClosedSpread(pattern, sequence, r) : OpenSpread(pattern, sequence, r);
}

namespace {

// The distance from the end of copy i - 1 to the start of copy i.
double GapBefore(const SequenceSpread& spread, const SequenceWidths& sequence, std::int64_t i) {
  if (!spread.by_centre) return spread.gap;
  // Differs from pair to pair when the figures differ, and is negative where the pitch is less
  // than the two half widths.
  return spread.pitch - sequence.Width(i - 1) / 2 - sequence.Width(i) / 2;
}

}  // namespace

SequenceSpread StaggeredSpread(SequenceSpread spread, const SequenceWidths& sequence, bool closed) {
  if (spread.too_many || spread.count <= 0) return spread;
  // Width(1) wraps round the cycle, so this also holds for a single figure or a single copy.
  const double first_pitch =
      sequence.Width(0) / 2 + GapBefore(spread, sequence, 1) + sequence.Width(1) / 2;
  const double shift = first_pitch / 2;
  spread.lead += shift;
  if (closed) {
    // Brings copy 0's start back into the run after passing the start point. The trail stays as it
    // is, since all copies move together.
    if (spread.lead >= spread.length) spread.lead -= spread.length;
    return spread;
  }
  spread.trail -= shift;
  // A trail that is negative only by rounding does not cost a copy.
  while (spread.count > 0 && spread.trail < 0.0 && !NearlyEqual(spread.trail, 0.0)) {
    const std::int64_t last = spread.count - 1;
    // Dropping a copy frees its width and the gap before it. Widths 10, 20, 10 with gap 15, ending
    // flush at length 100: the shift of 15 makes the trail -15, and dropping the last copy brings
    // it to -15 + 10 + 15 = 10. Copy 0 has no gap before it.
    spread.trail += sequence.Width(last) + (last > 0 ? GapBefore(spread, sequence, last) : 0.0);
    --spread.count;
  }
  return spread;
}
