#include "rowtool/path_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <deque>

#include "common/geometry.h"
#include "common/mathfn.h"

namespace {

RowPoint PointOnCircle(RowPoint centre, double radius, double angle) {
  return {centre.x + radius * Cos(angle), centre.y + radius * Sin(angle)};
}

double Distance(RowPoint a, RowPoint b) {
  return PointDistance(a.x, a.y, b.x, b.y);
}

bool Meets(RowPoint a, RowPoint b) {
  return Distance(a, b) <= kPathJoinTolerance;
}

// The piece ends sorted by x, so that the ends meeting a point are found
// without comparing every pair of pieces.
struct PieceEnd {
  double x = 0.0;
  double y = 0.0;
  std::size_t piece = 0;
  bool is_end = false;  // the piece's end rather than its start
};

class EndIndex {
 public:
  explicit EndIndex(const std::vector<PathPiece>& pieces) {
    ends_.reserve(pieces.size() * 2);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (IsFullCircle(pieces[i])) continue;
      ends_.push_back({pieces[i].start.x, pieces[i].start.y, i, false});
      ends_.push_back({pieces[i].end.x, pieces[i].end.y, i, true});
    }
    std::sort(ends_.begin(), ends_.end(),
              [](const PieceEnd& a, const PieceEnd& b) { return a.x < b.x; });
  }

  // The unused piece first in file order with an end meeting p.
  std::optional<PieceEnd> FirstMeeting(RowPoint p, const std::vector<bool>& used) const {
    auto it = std::lower_bound(ends_.begin(), ends_.end(), p.x - kPathJoinTolerance,
                               [](const PieceEnd& e, double x) { return e.x < x; });
    std::optional<PieceEnd> best;
    for (; it != ends_.end() && it->x <= p.x + kPathJoinTolerance; ++it) {
      if (used[it->piece] || !Meets({it->x, it->y}, p)) continue;
      if (!best || it->piece < best->piece || (it->piece == best->piece && !it->is_end)) {
        best = *it;
      }
    }
    return best;
  }

 private:
  std::vector<PieceEnd> ends_;
};

void Reverse(RowPath& path) {
  std::reverse(path.pieces.begin(), path.pieces.end());
  for (PathPiece& piece : path.pieces) piece = ReversedPiece(piece);
}

void StartNear(RowPath& path, RowPoint p) {
  if (path.pieces.size() == 1 && IsFullCircle(path.pieces.front())) {
    const PathPiece& circle = path.pieces.front();
    if (SamePoint(p.x, p.y, circle.centre.x, circle.centre.y)) return;
    const double angle = VectorAngle(p.x - circle.centre.x, p.y - circle.centre.y);
    path.pieces.front() = ArcPiece(circle.centre, circle.radius, angle, circle.sweep);
    return;
  }
  if (!path.closed) {
    if (Distance(p, path.pieces.back().end) < Distance(p, path.pieces.front().start)) {
      Reverse(path);
    }
    return;
  }
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < path.pieces.size(); ++i) {
    if (Distance(p, path.pieces[i].start) < Distance(p, path.pieces[nearest].start)) nearest = i;
  }
  std::rotate(path.pieces.begin(), path.pieces.begin() + static_cast<std::ptrdiff_t>(nearest),
              path.pieces.end());
}

}  // namespace

PathPiece LinePiece(RowPoint from, RowPoint to) {
  PathPiece piece;
  piece.start = from;
  piece.end = to;
  piece.length = Distance(from, to);
  return piece;
}

PathPiece ArcPiece(RowPoint centre, double radius, double start_angle, double sweep) {
  PathPiece piece;
  piece.is_arc = true;
  piece.centre = centre;
  piece.radius = radius;
  piece.start_angle = start_angle;
  piece.sweep = sweep;
  piece.start = PointOnCircle(centre, radius, start_angle);
  piece.end = PointOnCircle(centre, radius, start_angle + sweep);
  piece.length = radius * std::fabs(sweep);
  return piece;
}

PathPiece ReversedPiece(const PathPiece& piece) {
  if (!piece.is_arc) return LinePiece(piece.end, piece.start);
  PathPiece reversed = piece;
  reversed.start = piece.end;
  reversed.end = piece.start;
  reversed.start_angle = piece.start_angle + piece.sweep;
  reversed.sweep = -piece.sweep;
  return reversed;
}

bool IsFullCircle(const PathPiece& piece) {
  return piece.is_arc && std::fabs(piece.sweep) >= 2 * kPi;
}

std::vector<PathPiece> SelectedPathPieces(const ExchangeData& data) {
  std::vector<PathPiece> pieces;
  for (const OrderEntry& entry : data.order_list) {
    const auto index = static_cast<std::size_t>(entry.index);
    switch (entry.kind) {
      case EntityKind::kLine: {
        const LineRecord& line = data.lines[index];
        if (SamePoint(line.x1, line.y1, line.x2, line.y2)) break;
        pieces.push_back(LinePiece({line.x1, line.y1}, {line.x2, line.y2}));
        break;
      }
      case EntityKind::kCircle: {
        const CircleRecord& circle = data.circles[index];
        if (!(circle.r > 1e-8) || !std::isfinite(circle.r)) break;
        pieces.push_back(ArcPiece({circle.x, circle.y}, circle.r, 0.0, 2 * kPi));
        break;
      }
      case EntityKind::kArc: {
        const ArcRecord& arc = data.arcs[index];
        // Only circular arcs: an elliptic arc has no constant offset.
        if (!NearlyEqual(arc.flatness, 1.0)) break;
        if (!(arc.r > 1e-8) || !std::isfinite(arc.r)) break;
        // Jw_cad measures the angles in the arc's own frame, turned by the
        // tilt; the arc runs counter-clockwise from start to end.
        double sweep = arc.end - arc.start;
        if (sweep < 0) sweep += 360.0;
        const bool full = NearlyEqual(sweep, 0.0) || NearlyEqual(sweep, 360.0);
        const double start = (arc.start + arc.tilt) * kPi / 180.0;
        pieces.push_back(ArcPiece({arc.x, arc.y}, arc.r, full ? 0.0 : start,
                                  full ? 2 * kPi : sweep * kPi / 180.0));
        break;
      }
      default:
        break;
    }
  }
  return pieces;
}

std::vector<RowPath> ChainPaths(const std::vector<PathPiece>& pieces,
                                const std::optional<RowPoint>& start_near) {
  const EndIndex index(pieces);
  std::vector<bool> used(pieces.size(), false);
  std::vector<RowPath> paths;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    RowPath path;
    if (IsFullCircle(pieces[first])) {
      path.pieces.push_back(pieces[first]);
      path.closed = true;
    } else {
      std::deque<PathPiece> chain{pieces[first]};
      const auto closes = [&] { return Meets(chain.back().end, chain.front().start); };
      while (!closes()) {
        const std::optional<PieceEnd> next = index.FirstMeeting(chain.back().end, used);
        if (!next) break;
        used[next->piece] = true;
        chain.push_back(next->is_end ? ReversedPiece(pieces[next->piece]) : pieces[next->piece]);
      }
      path.closed = closes();
      while (!path.closed) {
        const std::optional<PieceEnd> previous = index.FirstMeeting(chain.front().start, used);
        if (!previous) break;
        used[previous->piece] = true;
        chain.push_front(previous->is_end ? pieces[previous->piece]
                                          : ReversedPiece(pieces[previous->piece]));
        path.closed = closes();
      }
      path.pieces.assign(chain.begin(), chain.end());
    }
    if (start_near) StartNear(path, *start_near);
    paths.push_back(std::move(path));
  }
  return paths;
}

double PathLength(const RowPath& path) {
  double length = 0.0;
  for (const PathPiece& piece : path.pieces) length += piece.length;
  return length;
}
