#include "rowtool/layout/path_row.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "rowtool/layout/path_ellipse.h"

namespace {

// Parts of a path shorter than this (millimetres) draw no row line.
constexpr double kShortestPart = 1e-9;

double TurnAngle(double angle) {
  double a = std::fmod(angle, 2 * kPi);
  if (a < 0) a += 2 * kPi;
  return a >= 2 * kPi ? 0.0 : a;
}

double ArcSign(const PathPiece& piece) {
  return piece.sweep < 0 ? -1.0 : 1.0;
}

}  // namespace

std::vector<double> PieceStarts(const RowPath& path) {
  std::vector<double> starts;
  starts.reserve(path.pieces.size());
  double along = 0.0;
  for (const PathPiece& piece : path.pieces) {
    starts.push_back(along);
    along += piece.length;
  }
  return starts;
}

namespace {

struct PiecePosition {
  std::size_t piece = 0;
  double t = 0.0;  // distance from the piece's start
};

PiecePosition Locate(const RowPath& path, const std::vector<double>& starts, double along) {
  if (path.pieces.empty()) return {};
  const auto it = std::upper_bound(starts.begin(), starts.end(), along);
  const std::size_t k =
      it == starts.begin() ? 0 : static_cast<std::size_t>(it - starts.begin()) - 1;
  const double t = std::clamp(along - starts[k], 0.0, path.pieces[k].length);
  return {k, t};
}

PathStation StationOnPiece(const PathPiece& piece, double t, double offset) {
  if (piece.is_ellipse) {
    const double param = EllipseParameterAt(piece, t);
    const RowPoint p = EllipsePointAt(piece, param);
    const double dir = EllipseDirectionAt(piece, param);
    return {{p.x - offset * Sin(dir), p.y + offset * Cos(dir)}, dir};
  }
  if (!piece.is_arc) {
    const double phi = VectorAngle(piece.end.x - piece.start.x, piece.end.y - piece.start.y);
    const RowPoint u{Cos(phi), Sin(phi)};
    const RowPoint v{Cos(phi + kPi / 2), Sin(phi + kPi / 2)};
    return {{piece.start.x + t * u.x + offset * v.x, piece.start.y + t * u.y + offset * v.y}, phi};
  }
  const double sign = ArcSign(piece);
  const double alpha = piece.start_angle + sign * t / piece.radius;
  // Left of the direction of travel is towards the centre on a
  // counter-clockwise arc and away from it on a clockwise one.
  const double radius = piece.radius - sign * offset;
  return {{piece.centre.x + radius * Cos(alpha), piece.centre.y + radius * Sin(alpha)},
          TurnAngle(alpha + sign * kPi / 2)};
}

// The part of piece k between t0 and t1 at the offset; none when it would be
// an arc of no radius.
std::optional<OffsetPiece> OffsetPart(const RowPath& path, std::size_t k, double t0, double t1,
                                      double offset) {
  const PathPiece& piece = path.pieces[k];
  OffsetPiece part;
  part.path_piece = k;
  if (piece.is_ellipse) {
    if (offset == 0.0) {
      // On the ellipse itself: the elliptic arc, counter-clockwise in its
      // parameter from start_deg to end_deg.
      part.is_ellipse_arc = true;
      part.ellipse = &piece;
      part.centre = piece.centre;
      part.radius = piece.radius;
      const double a0 = EllipseParameterAt(piece, t0);
      const double a1 = EllipseParameterAt(piece, t1);
      part.full_circle = std::fabs(a1 - a0) >= 2 * kPi * (1 - 1e-12);
      part.start_deg = part.full_circle ? 0.0 : NormalizeDeg(std::min(a0, a1) * 180.0 / kPi);
      part.end_deg = part.full_circle ? 360.0 : NormalizeDeg(std::max(a0, a1) * 180.0 / kPi);
      return part;
    }
    part.points = EllipseOffsetPoints(piece, t0, t1, offset);
    part.from = part.points.front();
    part.to = part.points.back();
    return part;
  }
  if (!piece.is_arc) {
    part.from = StationOnPiece(piece, t0, offset).point;
    part.to = StationOnPiece(piece, t1, offset).point;
    return part;
  }
  const double sign = ArcSign(piece);
  part.is_arc = true;
  part.centre = piece.centre;
  part.radius = piece.radius - sign * offset;
  if (!(part.radius > 0.0)) return std::nullopt;
  const double a0 = piece.start_angle + sign * t0 / piece.radius;
  const double a1 = piece.start_angle + sign * t1 / piece.radius;
  part.full_circle = std::fabs(a1 - a0) >= 2 * kPi * (1 - 1e-12);
  // Jw_cad's arcs run counter-clockwise from start to end.
  part.start_deg = NormalizeDeg(std::min(a0, a1) * 180.0 / kPi);
  part.end_deg = NormalizeDeg(std::max(a0, a1) * 180.0 / kPi);
  return part;
}

// Two straight parts that follow each other meet where their lines cross,
// as the full-length lines of a polyline do; parallel ones stay as they are.
void JoinStraightParts(OffsetPiece& first, OffsetPiece& second) {
  if (!first.IsLine() || !second.IsLine()) return;
  double px = first.to.x;
  double py = first.to.y;
  const int result =
      SegmentIntersection(first.from.x, first.from.y, first.to.x, first.to.y, second.from.x,
                          second.from.y, second.to.x, second.to.y, px, py);
  if (result == 1 || result == 2) {
    first.to = {px, py};
    second.from = {px, py};
  }
}

}  // namespace

std::vector<OffsetPiece> OffsetAlongMeasured(const RowPath& path, const std::vector<double>& starts,
                                             double length, double from, double to, double offset) {
  std::vector<OffsetPiece> parts;
  if (path.pieces.empty() || !(to > from)) return parts;
  // Round a closed path, a part that starts past the end lies as far round
  // again.
  if (path.closed && from >= length && length > 0.0) {
    from -= length;
    to -= length;
  }
  struct Range {
    double from;
    double to;
  };
  std::vector<Range> ranges;
  if (path.closed && to > length) {
    ranges.push_back({from, length});
    ranges.push_back({0.0, std::min(to - length, length)});
  } else {
    ranges.push_back({from, std::min(to, length)});
  }
  bool joins_previous = false;  // the last part ends where the next one starts
  for (const Range& range : ranges) {
    for (std::size_t k = Locate(path, starts, range.from).piece;
         k < path.pieces.size() && starts[k] < range.to; ++k) {
      const double t0 = std::max(range.from - starts[k], 0.0);
      const double t1 = std::min(range.to - starts[k], path.pieces[k].length);
      if (!(t1 - t0 > kShortestPart)) continue;
      std::optional<OffsetPiece> part = OffsetPart(path, k, t0, t1, offset);
      if (!part) {
        joins_previous = false;
        continue;
      }
      if (joins_previous) JoinStraightParts(parts.back(), *part);
      parts.push_back(*part);
      joins_previous = true;
    }
  }
  return parts;
}

void EmitOffsetPieces(ExchangeWriter& out, const std::vector<OffsetPiece>& parts) {
  for (const OffsetPiece& part : parts) {
    if (!part.points.empty()) {
      for (std::size_t i = 1; i < part.points.size(); ++i) {
        EmitLine(out, part.points[i - 1].x, part.points[i - 1].y, part.points[i].x,
                 part.points[i].y);
      }
    } else if (part.is_ellipse_arc) {
      const PathPiece& piece = *part.ellipse;
      EmitArc(out, part.centre.x, part.centre.y, part.radius, part.start_deg, part.end_deg,
              piece.ratio, piece.tilt * 180.0 / kPi);
    } else if (!part.is_arc) {
      EmitLine(out, part.from.x, part.from.y, part.to.x, part.to.y);
    } else if (part.full_circle) {
      EmitCircle(out, part.centre.x, part.centre.y, part.radius);
    } else {
      EmitArc(out, part.centre.x, part.centre.y, part.radius, part.start_deg, part.end_deg, 1.0,
              0.0);
    }
  }
}

namespace {

// A path with its pieces' start distances, measured once for a row.
struct MeasuredPath {
  const RowPath& path;
  std::vector<double> starts;
  double length = 0.0;
};

// The gap lines between distances from and to, one per line in the gaps.
void EmitPathGapLines(ExchangeWriter& out, const MeasuredPath& measured,
                      const std::array<RowLine, 3>& lines, double base_offset, double from,
                      double to) {
  for (const RowLine& line : lines) {
    if (line.value != kLineInGaps) continue;
    EmitOffsetPieces(out, OffsetAlongMeasured(measured.path, measured.starts, measured.length, from,
                                              to, line.level + base_offset));
  }
}

}  // namespace

PathRowLayout ComputePathRowLayout(const Pattern& pattern, const RowPath& path) {
  PathRowLayout layout;
  layout.length = PathLength(path);
  // The same count, spare length and gaps as a straight segment of the
  // path's length.
  const RowLayout straight = ComputeRowLayout(pattern, {0.0, 0.0}, {layout.length, 0.0});
  const double w = pattern.width;
  const double h = pattern.height;
  const bool options = HasLayoutOptions(pattern);
  layout.base_offset = -straight.k * h;
  if (options && std::isfinite(pattern.side_offset) && pattern.side_offset != 0.0) {
    layout.base_offset += pattern.side_offset;
  }
  layout.centre_offset = h / 2 + layout.base_offset;
  if (!path.closed) {
    layout.count = straight.count;
    layout.too_many = straight.too_many;
    layout.first_start = straight.lead;
    layout.gap = straight.gap;
    layout.end_gap = straight.lead;
    layout.lead = straight.lead;
    if (options) {
      // The straight layout's offsets, as distances along the path.
      layout.start_room = StartOffsetOf(pattern);
      layout.end_room = EndOffsetOf(pattern);
      layout.first_start = layout.start_room + straight.lead;
      layout.end_gap = straight.trail;
    }
    return layout;
  }
  if (pattern.layout == kLayoutLargestGap) {
    // n copies and n equal gaps round the path, each at most G.
    const double g = GapOfSpacing(pattern);
    const double quotient = std::ceil(layout.length / (w + g));
    if (!(quotient <= static_cast<double>(kMaxCopiesCounted))) {
      layout.too_many = true;
      return layout;
    }
    std::int32_t n = std::max(static_cast<std::int32_t>(quotient), std::int32_t{1});
    const auto gap_of = [&](std::int32_t copies) { return layout.length / copies - w; };
    if (n > 1 && gap_of(n - 1) <= g) --n;
    if (gap_of(n) > g && n < kMaxCopiesCounted) ++n;
    layout.count = n;
    layout.gap = gap_of(n);
    layout.end_gap = layout.gap;
    layout.first_start = layout.end_gap / 2;
    return layout;
  }
  if (pattern.layout == kLayoutCount || pattern.layout == kLayoutCountEndsOpen) {
    // N copies evenly round: N equal steps of length / N, the gaps negative
    // where the copies overlap.
    const double copies = CopiesByCount(pattern);
    if (!(copies <= static_cast<double>(kMaxCopiesCounted))) {
      layout.too_many = true;
      return layout;
    }
    layout.count = static_cast<std::int32_t>(copies);
    layout.gap = layout.length / layout.count - w;
    layout.end_gap = layout.gap;
    layout.first_start = layout.end_gap / 2;
    return layout;
  }
  // A closed path has no ends: n copies need n slots and n gaps. Given
  // spacing puts the leftover length into one gap, the one round the path's
  // start; even distribution makes every gap equal. Either way the start lies
  // in the middle of that gap.
  const double d = pattern.layout == kLayoutGivenSpacing ? GapOfSpacing(pattern) : straight.spacing;
  const double quotient = std::trunc(layout.length / (w + d));
  if (!(quotient <= static_cast<double>(kMaxCopiesCounted))) {
    layout.too_many = true;
    return layout;
  }
  layout.count = static_cast<std::int32_t>(quotient);
  const std::int32_t n = layout.count;
  if (n == 0) return layout;
  if (pattern.layout == 0) {
    layout.gap = d;
    layout.end_gap = layout.length - (n * w + (n - 1) * d);
  } else {
    layout.gap = layout.length / n - w;
    layout.end_gap = layout.gap;
  }
  layout.first_start = layout.end_gap / 2;
  return layout;
}

PathStation PathStationAt(const RowPath& path, double along, double offset) {
  return PathStationMeasured(path, PieceStarts(path), along, offset);
}

PathStation PathStationMeasured(const RowPath& path, const std::vector<double>& starts,
                                double along, double offset) {
  if (path.pieces.empty()) return {};
  const PiecePosition at = Locate(path, starts, along);
  return StationOnPiece(path.pieces[at.piece], at.t, offset);
}

namespace {

// Copy i (from 0) of the layout, from the pieces' start distances measured
// once for the row.
PathCopy PathCopyAt(const Pattern& pattern, const RowPath& path, const std::vector<double>& starts,
                    const PathRowLayout& layout, std::int32_t i) {
  const double w = pattern.width;
  const double step = w + layout.gap;
  double along = layout.first_start + i * step + w / 2;
  if (path.closed && along > layout.length) along -= layout.length;
  const PiecePosition at = Locate(path, starts, along);
  const PathStation station = StationOnPiece(path.pieces[at.piece], at.t, layout.centre_offset);
  return {along, station.point, CopyTurn(pattern, station.angle)};
}

}  // namespace

bool IsStraightOpenPath(const RowPath& path) {
  if (path.pieces.empty()) return false;
  const PathPiece& only = path.pieces.front();
  return !path.closed && path.pieces.size() == 1 && !only.is_arc && !only.is_ellipse;
}

void ForEachPathCopy(const Pattern& pattern, const RowPath& path, const PathRowLayout& layout,
                     const std::function<bool()>& keep_going,
                     const std::function<void(const PathCopy&)>& visit) {
  if (layout.too_many || layout.count <= 0 || path.pieces.empty()) return;
  const std::vector<double> starts = PieceStarts(path);
  for (std::int32_t i = 0; i < layout.count && keep_going(); ++i) {
    visit(PathCopyAt(pattern, path, starts, layout, i));
  }
}

std::vector<PathCopy> PathCopies(const Pattern& pattern, const RowPath& path,
                                 const PathRowLayout& layout) {
  std::vector<PathCopy> copies;
  if (layout.too_many || layout.count <= 0 || path.pieces.empty()) return copies;
  const std::vector<double> starts = PieceStarts(path);
  copies.reserve(static_cast<std::size_t>(layout.count));
  for (std::int32_t i = 0; i < layout.count; ++i) {
    copies.push_back(PathCopyAt(pattern, path, starts, layout, i));
  }
  return copies;
}

std::vector<OffsetPiece> OffsetAlong(const RowPath& path, double from, double to, double offset) {
  return OffsetAlongMeasured(path, PieceStarts(path), PathLength(path), from, to, offset);
}

std::vector<OffsetPiece> OffsetAround(const RowPath& path, double offset) {
  std::vector<OffsetPiece> parts = OffsetAlong(path, 0.0, PathLength(path), offset);
  if (path.closed && parts.size() >= 2 && parts.front().path_piece == 0 &&
      parts.back().path_piece == path.pieces.size() - 1) {
    JoinStraightParts(parts.back(), parts.front());
  }
  return parts;
}

void PlacePathRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                  const WritingAttributes& writing, const RowPath& path) {
  if (!RowHasPitch(pattern) || path.pieces.empty()) return;
  if (IsStraightOpenPath(path)) {
    // A single line is a segment between two points: the same row as run
    // mode 1 draws between them.
    PlaceSegmentRow(out, stamp, pattern, writing, path.pieces.front().start,
                    path.pieces.front().end, SegmentNeighbours{});
    return;
  }
  PlaceLaidOutPathRow(out, stamp, pattern, writing, path, ComputePathRowLayout(pattern, path));
}

void PlaceLaidOutPathRow(ExchangeWriter& out, StampRun& stamp, const Pattern& pattern,
                         const WritingAttributes& writing, const RowPath& path,
                         const PathRowLayout& layout) {
  if (!RowHasPitch(pattern) || path.pieces.empty()) return;
  const std::array<RowLine, 3> lines = RowLines(pattern);
  const double w = pattern.width;
  const MeasuredPath measured{path, PieceStarts(path), layout.length};

  EmitWritingAttributes(out, writing);

  if (!layout.too_many) {
    // The copies are placed one at a time, never held all at once: a row
    // may hold millions.
    const auto slot_start = [&](std::int32_t i) {
      return layout.first_start + i * (w + layout.gap);
    };
    const std::int32_t n = std::max(layout.count, 0);
    const double usable_end = layout.length - layout.end_room;
    if (n == 0) {
      // Nothing fits: with given spacing the whole path is one gap.
      if (pattern.layout == 0) {
        EmitPathGapLines(out, measured, lines, layout.base_offset, layout.start_room, usable_end);
      }
    } else {
      // Copies by count may overlap each other and the ends: gap lines only
      // where there is a gap.
      const auto is_gap = [](double length) { return length > 0.0 && !NearlyEqual(length, 0.0); };
      const bool has_lead = !path.closed && is_gap(layout.lead);
      const bool has_trail = !path.closed && is_gap(layout.end_gap);
      if (has_lead) {
        EmitPathGapLines(out, measured, lines, layout.base_offset, layout.start_room,
                         layout.first_start);
      }
      // A writer that stopped taking lines (the row passed its bounds) ends
      // the copies: the run refuses the row.
      for (std::int32_t i = 0; i < n && WriterTakesLines(out); ++i) {
        const PathCopy copy = PathCopyAt(pattern, path, measured.starts, layout, i);
        StampFigure(out, stamp, copy.centre.x, copy.centre.y, copy.angle);
        // The figure's entities may have changed the attributes.
        EmitWritingAttributes(out, writing);
        if (i + 1 < n && is_gap(layout.gap)) {
          EmitPathGapLines(out, measured, lines, layout.base_offset, slot_start(i) + w,
                           slot_start(i + 1));
        }
      }
      const double last_end = slot_start(n - 1) + w;
      if (has_trail) {
        EmitPathGapLines(out, measured, lines, layout.base_offset, last_end, usable_end);
      } else if (path.closed && is_gap(layout.end_gap)) {
        EmitPathGapLines(out, measured, lines, layout.base_offset, last_end,
                         layout.length + layout.first_start);
      }
    }
  }

  for (const RowLine& line : lines) {
    if (line.value != kLineFullLength) continue;
    EmitOffsetPieces(out, OffsetAround(path, line.level + layout.base_offset));
  }
}
