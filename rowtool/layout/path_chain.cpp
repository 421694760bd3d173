#include "rowtool/layout/path_chain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>

#include "common/geometry.h"
#include "common/mathfn.h"
#include "rowtool/layout/path_ellipse.h"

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
// The ends sit in square cells four join tolerances wide, numbered by
// floor(coordinate / kCellSize) held to +-kOutermostCell: beyond that (4,500
// km from the origin, which no drawing reaches) the ends share the outermost
// cells and are compared one by one. The numbering only ever grows with the
// coordinate, so the ends meeting p lie in the cells from that of p minus the
// reach to that of p plus the reach, when the reach covers the tolerance and
// the rounding of p's coordinate: one or two cells across, one or two down.
// Ends with a coordinate that is not finite meet nothing and are left out.
constexpr double kCellSize = 4 * kPathJoinTolerance;
constexpr double kOutermostCell = 0x1p50;

std::int64_t CellNumber(double v) {
  return static_cast<std::int64_t>(
      std::clamp(std::floor(v / kCellSize), -kOutermostCell, kOutermostCell));
}

// How far from a coordinate v the cells to look in reach: the tolerance
// (ends that meet differ by at most it in each coordinate), and twice the
// rounding of v plus or minus it, so that the rounded bounds still hold every
// end that meets.
double Reach(double v) {
  return kPathJoinTolerance * (1 + 0x1p-40) + std::fabs(v) * 0x1p-51;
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
  // Every cell lists its ends in file order, a piece's start before its end.
  explicit EndGrid(const std::vector<PathPiece>& pieces) {
    struct Placed {
      std::int64_t x, y;
      PieceEnd end;
    };
    std::vector<Placed> placed;
    placed.reserve(pieces.size() * 2);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (const PieceEnd end : {PieceEnd{pieces[i].start, i, false}, {pieces[i].end, i, true}}) {
        if (IsFinite(end.at)) placed.push_back({CellNumber(end.at.x), CellNumber(end.at.y), end});
      }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
      return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    ends_.reserve(placed.size());
    for (const Placed& p : placed) {
      if (cells_.empty() || cells_.back().x != p.x || cells_.back().y != p.y) {
        cells_.push_back({p.x, p.y, ends_.size(), ends_.size(), ends_.size()});
      }
      ends_.push_back(p.end);
      ++cells_.back().end;
    }
  }

  // The end meeting p of the piece first in file order that is not used and
  // not a full circle, its start when both its ends meet p. Used ends at the
  // head of a cell are taken out of it for good.
  std::optional<PieceEnd> FirstMeeting(RowPoint p, const std::vector<PathPiece>& pieces,
                                       const std::vector<bool>& used) {
    std::optional<PieceEnd> best;
    ForEachCellNear(p, [&](CellEnds& cell) {
      while (cell.first_unused < cell.end && used[ends_[cell.first_unused].piece]) {
        ++cell.first_unused;
      }
      for (std::size_t i = cell.first_unused; i < cell.end; ++i) {
        const PieceEnd& e = ends_[i];
        if (best && e.piece > best->piece) break;
        if (used[e.piece] || IsFullCircle(pieces[e.piece]) || !Meets(e.at, p)) continue;
        if (!best || e.piece < best->piece || !e.is_end) best = e;
        break;  // the first of this cell
      }
      return false;
    });
    return best;
  }

 private:
  struct CellEnds {
    std::int64_t x, y;
    std::size_t begin, end;  // in ends_
    std::size_t first_unused;
  };

  // Calls visit(cell) for the cells around p until it returns true.
  template <typename Visit>
  void ForEachCellNear(RowPoint p, Visit visit) {
    if (!IsFinite(p)) return;
    const double reach_x = Reach(p.x);
    const double reach_y = Reach(p.y);
    const std::int64_t y_from = CellNumber(p.y - reach_y);
    const std::int64_t y_to = CellNumber(p.y + reach_y);
    const std::int64_t x_to = CellNumber(p.x + reach_x);
    for (std::int64_t x = CellNumber(p.x - reach_x); x <= x_to; ++x) {
      auto it =
          std::lower_bound(cells_.begin(), cells_.end(), std::pair{x, y_from},
                           [](const CellEnds& c, const std::pair<std::int64_t, std::int64_t>& k) {
                             return c.x != k.first ? c.x < k.first : c.y < k.second;
                           });
      for (; it != cells_.end() && it->x == x && it->y <= y_to; ++it) {
        if (visit(*it)) return;
      }
    }
  }

  std::vector<PieceEnd> ends_;
  std::vector<CellEnds> cells_;  // by x, then y
};

// The pieces kept so far, by where they lie, so that the earlier pieces a
// piece may repeat are found among the few that lie where it does, however
// many share both its ends (half ellipses of every flatness, arcs through
// two points).
//
// A repeat has its start, end and centre within the join tolerance of the
// other's, either way round, and its radius (an arc's) or short semi-axis
// (an ellipse's) too; a line's centre and size count as zero. Each piece is
// filed under the cells of those seven numbers, cells about sixty
// tolerances wide: the reach of Reach() then spans one cell or two in each,
// mostly one. A piece with a number that is not finite repeats nothing and
// is repeated by nothing.
class RepeatIndex {
 public:
  // Calls is_it(k) for the kept pieces k that may repeat `piece` until it
  // returns true; returns whether one did.
  template <typename Accept>
  bool AnyMayRepeat(const PathPiece& piece, Accept is_it) const {
    for (const bool reversed : {false, true}) {
      std::array<double, kNumbers> numbers = Numbers(piece, reversed);
      if (!AllFinite(numbers)) return false;
      std::array<std::int64_t, kNumbers> from{}, to{};
      for (std::size_t d = 0; d < kNumbers; ++d) {
        from[d] = Cell(numbers[d] - Reach(numbers[d]));
        to[d] = Cell(numbers[d] + Reach(numbers[d]));
      }
      // Every cell of the box from..to, as the digits of a counter.
      Key key{};
      key[0] = Kind(piece);
      std::copy(from.begin(), from.end(), key.begin() + 1);
      while (true) {
        if (const auto it = cells_.find(key); it != cells_.end()) {
          for (const std::size_t k : it->second) {
            if (is_it(k)) return true;
          }
        }
        std::size_t d = 0;
        while (d < kNumbers && key[d + 1] == to[d]) {
          key[d + 1] = from[d];
          ++d;
        }
        if (d == kNumbers) break;
        ++key[d + 1];
      }
    }
    return false;
  }

  void Add(const PathPiece& piece, std::size_t k) {
    const std::array<double, kNumbers> numbers = Numbers(piece, false);
    if (!AllFinite(numbers)) return;
    Key key{};
    key[0] = Kind(piece);
    for (std::size_t d = 0; d < kNumbers; ++d) {
      key[d + 1] = Cell(numbers[d]);
    }
    cells_[key].push_back(k);
  }

 private:
  static constexpr std::size_t kNumbers = 7;
  // Cells of 2^-14 mm (61 tolerances) centred on the multiples of their
  // width: zero, whole millimetres and the short decimals of a drawing lie
  // in the middle of one, not on a boundary where their reach would take
  // in two. Like CellNumber, the numbering only ever grows with the value.
  static constexpr double kRepeatCell = 0x1p-14;
  static std::int64_t Cell(double v) {
    return static_cast<std::int64_t>(
        std::clamp(std::floor(v / kRepeatCell + 0.5), -kOutermostCell, kOutermostCell));
  }
  using Key = std::array<std::int64_t, kNumbers + 1>;  // the kind, then the cells

  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::uint64_t h = 0x9e3779b97f4a7c15u;
      for (const std::int64_t v : key) {
        h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15u + (h << 6) + (h >> 2);
      }
      return static_cast<std::size_t>(h);
    }
  };

  static std::int64_t Kind(const PathPiece& piece) {
    return piece.is_ellipse ? 2 : piece.is_arc ? 1 : 0;
  }

  // Start, end, centre and size; with `reversed`, end before start.
  static std::array<double, kNumbers> Numbers(const PathPiece& piece, bool reversed) {
    const RowPoint a = reversed ? piece.end : piece.start;
    const RowPoint b = reversed ? piece.start : piece.end;
    const bool curved = piece.is_arc || piece.is_ellipse;
    const RowPoint centre = curved ? piece.centre : RowPoint{};
    const double size = piece.is_ellipse ? piece.radius * piece.ratio : curved ? piece.radius : 0;
    return {a.x, a.y, b.x, b.y, centre.x, centre.y, size};
  }

  static bool AllFinite(const std::array<double, kNumbers>& numbers) {
    return std::all_of(numbers.begin(), numbers.end(), [](double v) { return std::isfinite(v); });
  }

  std::unordered_map<Key, std::vector<std::size_t>, KeyHash> cells_;
};

// Whether b runs where a runs, in the same direction: the same ends, and for
// arcs the same centre and radius and the same turn (a half circle and the
// other half share their ends and centre, not their sweep).
bool SameCourseSameWay(const PathPiece& a, const PathPiece& b) {
  if (!Meets(a.start, b.start) || !Meets(a.end, b.end)) return false;
  if (a.is_ellipse) {
    // The same ends, centre, axes and length, and the same point halfway.
    const double tol = kPathJoinTolerance;
    return Meets(a.centre, b.centre) && std::fabs(a.radius - b.radius) <= tol &&
           std::fabs(a.radius * a.ratio - b.radius * b.ratio) <= tol &&
           std::fabs(a.length - b.length) <= tol &&
           Meets(EllipsePointAt(a, EllipseParameterAt(a, a.length / 2)),
                 EllipsePointAt(b, EllipseParameterAt(b, b.length / 2)));
  }
  if (!a.is_arc) return true;
  return Meets(a.centre, b.centre) && std::fabs(a.radius - b.radius) <= kPathJoinTolerance &&
         std::fabs(a.sweep - b.sweep) * a.radius <= kPathJoinTolerance;
}

// Whether b repeats a, either way round. "The same" is taken within the join
// tolerance, not bit for bit: chaining takes ends that close as one point, so
// a repeat whose ends differ by less would still chain into an out-and-back
// path; and a repeat further off is a piece of its own, as chaining sees it.
bool Repeats(const PathPiece& a, const PathPiece& b) {
  if (a.is_arc != b.is_arc || a.is_ellipse != b.is_ellipse) return false;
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
    if (circle.is_ellipse) {
      // The point whose parameter points at p in the ellipse's own frame.
      const double dx = p.x - circle.centre.x;
      const double dy = p.y - circle.centre.y;
      const double along = dx * Cos(circle.tilt) + dy * Sin(circle.tilt);
      const double across = -dx * Sin(circle.tilt) + dy * Cos(circle.tilt);
      path.pieces.front() = EllipsePiece(circle.centre, circle.radius, circle.ratio, circle.tilt,
                                         VectorAngle(along, across / circle.ratio), circle.sweep);
      return;
    }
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
  if (piece.is_ellipse) {
    PathPiece reversed = piece;
    reversed.start = piece.end;
    reversed.end = piece.start;
    reversed.start_angle = piece.start_angle + piece.sweep;
    reversed.sweep = -piece.sweep;
    // The lengths from the other end, at the same steps.
    auto lengths = std::make_shared<std::vector<double>>();
    lengths->reserve(piece.lengths->size());
    for (auto it = piece.lengths->rbegin(); it != piece.lengths->rend(); ++it) {
      lengths->push_back(piece.length - *it);
    }
    lengths->front() = 0.0;
    lengths->back() = piece.length;
    reversed.lengths = std::move(lengths);
    return reversed;
  }
  if (!piece.is_arc) return LinePiece(piece.end, piece.start);
  PathPiece reversed = piece;
  reversed.start = piece.end;
  reversed.end = piece.start;
  reversed.start_angle = piece.start_angle + piece.sweep;
  reversed.sweep = -piece.sweep;
  return reversed;
}

bool IsFullCircle(const PathPiece& piece) {
  return (piece.is_arc || piece.is_ellipse) && std::fabs(piece.sweep) >= 2 * kPi;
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
        if (!(arc.r > 1e-8) || !std::isfinite(arc.r)) break;
        // Jw_cad measures the angles in the arc's own frame, turned by the
        // tilt; the arc runs counter-clockwise from start to end.
        double sweep = arc.end - arc.start;
        if (sweep < 0) sweep += 360.0;
        const bool full = NearlyEqual(sweep, 0.0) || NearlyEqual(sweep, 360.0);
        if (!NearlyEqual(arc.flatness, 1.0)) {
          // An elliptic arc: its angles are of the ellipse's parameter.
          const double ratio = arc.flatness;
          if (!(ratio > 1e-8) || !std::isfinite(ratio) || !(arc.r * ratio > 1e-8) ||
              !std::isfinite(arc.tilt) || !std::isfinite(arc.start) || !std::isfinite(sweep)) {
            break;
          }
          pieces.push_back(EllipsePiece({arc.x, arc.y}, arc.r, ratio, arc.tilt * kPi / 180.0,
                                        full ? 0.0 : arc.start * kPi / 180.0,
                                        full ? 2 * kPi : sweep * kPi / 180.0));
          break;
        }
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

std::vector<bool> RepeatedPieces(const std::vector<PathPiece>& pieces, std::uint64_t* comparisons) {
  RepeatIndex kept;
  std::vector<bool> repeated(pieces.size(), false);
  std::uint64_t compared = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const PathPiece& piece = pieces[i];
    repeated[i] = kept.AnyMayRepeat(piece, [&](std::size_t k) {
      ++compared;
      return Repeats(pieces[k], piece);
    });
    if (!repeated[i]) kept.Add(piece, i);
  }
  if (comparisons) *comparisons += compared;
  return repeated;
}

std::vector<RowPath> ChainPaths(const std::vector<PathPiece>& pieces,
                                const std::optional<RowPoint>& start_near) {
  // A piece that repeats an earlier one is left out, as if used: Jw_cad
  // drawings often hold a line twice, and chained, the two would make an
  // out-and-back path drawn twice over.
  std::vector<bool> used = RepeatedPieces(pieces);
  EndGrid index(pieces);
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
