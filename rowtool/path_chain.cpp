#include "rowtool/path_chain.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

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

// Where the ends of the pieces lie, so that the ends meeting a point are found
// among the few ends near it, whatever the number of ends on one vertical or
// horizontal.
//
// The ends sit in square cells twice the join tolerance wide. Ends that meet
// are at most half a cell apart in x and in y, and so lie in the same or in
// neighbouring cells even with the rounding of the division by the cell size,
// which stays below an eighth of a cell while the cell numbers stay within
// kOutermostCell. Beyond that (2,250 km from the origin, which no drawing
// reaches) the ends share the outermost cells and are compared one by one.
// Ends with a coordinate that is not finite meet nothing and are left out.
constexpr double kCellSize = 2 * kPathJoinTolerance;
constexpr double kOutermostCell = 0x1p50;

struct Cell {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Cell&) const = default;
};

struct CellHash {
  std::size_t operator()(const Cell& cell) const {
    std::uint64_t h = static_cast<std::uint64_t>(cell.x) * 0x9E3779B97F4A7C15u;
    h ^= static_cast<std::uint64_t>(cell.y) + 0x7F4A7C159E3779B9u + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h ^ (h >> 31));
  }
};

std::int64_t CellNumber(double v) {
  return static_cast<std::int64_t>(
      std::clamp(std::floor(v / kCellSize), -kOutermostCell, kOutermostCell));
}

bool IsFinite(RowPoint p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

struct PieceEnd {
  RowPoint at;
  std::size_t piece = 0;
  bool is_end = false;  // the piece's end rather than its start
};

class EndGrid {
 public:
  // Pieces are added in file order, so that every cell lists its ends in file
  // order, a piece's start before its end.
  void Add(const PathPiece& piece, std::size_t index) {
    Insert({piece.start, index, false});
    Insert({piece.end, index, true});
  }

  // The number of ends in the cells around p.
  std::size_t CountNear(RowPoint p) const {
    std::size_t count = 0;
    ForEachCellNear(p, [&](const CellEnds& cell) { count += cell.ends.size(); });
    return count;
  }

  // Whether some end in the cells around p is one that `is_it` accepts.
  template <typename Accept>
  bool AnyNear(RowPoint p, Accept is_it) const {
    bool found = false;
    ForEachCellNear(p, [&](const CellEnds& cell) {
      if (found) return;
      found = std::any_of(cell.ends.begin(), cell.ends.end(), is_it);
    });
    return found;
  }

  // The end meeting p of the piece first in file order that is not used and
  // not a full circle, its start when both its ends meet p. Used ends at the
  // head of a cell are taken out of it for good.
  std::optional<PieceEnd> FirstMeeting(RowPoint p, const std::vector<PathPiece>& pieces,
                                       const std::vector<bool>& used) {
    std::optional<PieceEnd> best;
    ForEachCellNear(p, [&](CellEnds& cell) {
      while (cell.first_unused < cell.ends.size() && used[cell.ends[cell.first_unused].piece]) {
        ++cell.first_unused;
      }
      for (std::size_t i = cell.first_unused; i < cell.ends.size(); ++i) {
        const PieceEnd& e = cell.ends[i];
        if (best && e.piece > best->piece) return;
        if (used[e.piece] || IsFullCircle(pieces[e.piece]) || !Meets(e.at, p)) continue;
        if (!best || e.piece < best->piece || !e.is_end) best = e;
        return;  // the first of this cell
      }
    });
    return best;
  }

 private:
  struct CellEnds {
    std::vector<PieceEnd> ends;
    std::size_t first_unused = 0;
  };

  void Insert(const PieceEnd& end) {
    if (!IsFinite(end.at)) return;
    cells_[{CellNumber(end.at.x), CellNumber(end.at.y)}].ends.push_back(end);
  }

  template <typename Grid, typename Visit>
  static void ForEachCellNearIn(Grid& cells, RowPoint p, Visit visit) {
    if (!IsFinite(p)) return;
    const std::int64_t x = CellNumber(p.x);
    const std::int64_t y = CellNumber(p.y);
    for (std::int64_t dx = -1; dx <= 1; ++dx) {
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        const auto it = cells.find({x + dx, y + dy});
        if (it != cells.end()) visit(it->second);
      }
    }
  }
  template <typename Visit>
  void ForEachCellNear(RowPoint p, Visit visit) const {
    ForEachCellNearIn(cells_, p, visit);
  }
  template <typename Visit>
  void ForEachCellNear(RowPoint p, Visit visit) {
    ForEachCellNearIn(cells_, p, visit);
  }

  std::unordered_map<Cell, CellEnds, CellHash> cells_;
};

// Whether b runs where a runs, in the same direction: the same ends, and for
// arcs the same centre and radius and the same turn (a half circle and the
// other half share their ends and centre, not their sweep).
bool SameCourseSameWay(const PathPiece& a, const PathPiece& b) {
  if (!Meets(a.start, b.start) || !Meets(a.end, b.end)) return false;
  if (!a.is_arc) return true;
  return Meets(a.centre, b.centre) && std::fabs(a.radius - b.radius) <= kPathJoinTolerance &&
         std::fabs(a.sweep - b.sweep) * a.radius <= kPathJoinTolerance;
}

// Whether b repeats a, either way round. "The same" is taken within the join
// tolerance, not bit for bit: chaining takes ends that close as one point, so
// a repeat whose ends differ by less would still chain into an out-and-back
// path; and a repeat further off is a piece of its own, as chaining sees it.
bool Repeats(const PathPiece& a, const PathPiece& b) {
  if (a.is_arc != b.is_arc) return false;
  return SameCourseSameWay(a, b) || SameCourseSameWay(a, ReversedPiece(b));
}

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
  // A piece that repeats an earlier one is left out, as if used: Jw_cad
  // drawings often hold a line twice, and chained, the two would make an
  // out-and-back path drawn twice over. The earlier piece's ends are looked up
  // at whichever end of the piece fewer ends lie near (many lines may meet at
  // one point, few at both).
  EndGrid index;
  std::vector<bool> used(pieces.size(), false);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const PathPiece& piece = pieces[i];
    const RowPoint at =
        index.CountNear(piece.start) <= index.CountNear(piece.end) ? piece.start : piece.end;
    used[i] = index.AnyNear(at, [&](const PieceEnd& e) { return Repeats(pieces[e.piece], piece); });
    if (!used[i]) index.Add(piece, i);
  }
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
        const std::optional<PieceEnd> next = index.FirstMeeting(chain.back().end, pieces, used);
        if (!next) break;
        used[next->piece] = true;
        chain.push_back(next->is_end ? ReversedPiece(pieces[next->piece]) : pieces[next->piece]);
      }
      path.closed = closes();
      while (!path.closed) {
        const std::optional<PieceEnd> previous =
            index.FirstMeeting(chain.front().start, pieces, used);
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
