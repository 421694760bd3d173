// Rows along selected paths of lines and arcs (run mode 4): chaining the
// selection, and the placement's properties on generated paths.
#include "rowtool/layout/path_row.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/geometry.h"
#include "rowtool/layout/path_chain.h"
#include "rowtool/layout/path_ellipse.h"
#include "rowtool/tests/draw_test_support.h"

namespace {

double Dist(RowPoint a, RowPoint b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// The difference of two directions, in (-pi, pi].
double AngleDifference(double a, double b) {
  double d = std::fmod(a - b, 2 * kPi);
  if (d > kPi) d -= 2 * kPi;
  if (d <= -kPi) d += 2 * kPi;
  return d;
}

// ---- Chaining ----

// The start and end of every piece of every path, rounded to 1e-3.
std::vector<std::string> Describe(const std::vector<RowPath>& paths) {
  std::vector<std::string> out;
  const auto p = [](RowPoint q) {
    char text[64];
    std::snprintf(text, sizeof text, "%g %g", std::round(q.x * 1e3) / 1e3 + 0.0,
                  std::round(q.y * 1e3) / 1e3 + 0.0);
    return std::string(text);
  };
  for (const RowPath& path : paths) {
    std::string line = path.closed ? "closed:" : "open:";
    for (const PathPiece& piece : path.pieces) {
      const char* open = piece.is_ellipse ? " {" : piece.is_arc ? " (" : " [";
      const char* close = piece.is_ellipse ? "}" : piece.is_arc ? ")" : "]";
      line += open + p(piece.start) + " > " + p(piece.end) + close;
    }
    out.push_back(line);
  }
  return out;
}

std::vector<PathPiece> SelectionOf(const std::vector<std::string_view>& lines) {
  ExchangeData data;
  ResetExchange(data);
  for (std::string_view line : lines) ParseExchangeLine(data, line);
  return SelectedPathPieces(data);
}

TEST(PathChain, SelectionChainsIntoPaths) {
  struct Case {
    const char* name;
    std::vector<std::string_view> lines;
    bool pick;  // picked point 1 at (pick_x, pick_y)
    double pick_x, pick_y;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"out of order and reversed, first entity's direction kept",
       {"10 0 20 0", "10 0 0 0", "30 0 20 0"},
       false,
       0,
       0,
       {"open: [0 0 > 10 0] [10 0 > 20 0] [20 0 > 30 0]"}},
      {"picked point 1 nearest the far end turns the path",
       {"0 0 10 0", "10 0 20 0"},
       true,
       21,
       1,
       {"open: [20 0 > 10 0] [10 0 > 0 0]"}},
      {"a square is closed; point 1 picks the corner to start at",
       {"0 0 10 0", "10 10 10 0", "10 10 0 10", "0 10 0 0"},
       true,
       11,
       1,
       {"closed: [10 0 > 10 10] [10 10 > 0 10] [0 10 > 0 0] [0 0 > 10 0]"}},
      {"ends within 1e-6 meet, ends 2e-6 apart do not",
       {"0 0 10 0", "10.0000009 0 20 0", "20.000002 0 30 0"},
       false,
       0,
       0,
       {"open: [0 0 > 10 0] [10 0 > 20 0]", "open: [20 0 > 30 0]"}},
      {"arcs are reversed to continue the path; tilt turns their angles",
       {"0 0 10 0", "ci 10 10 10 180 270 1 0", "ci 0 20 10 0 90 1 180"},
       false,
       0,
       0,
       {"open: [0 0 > 10 0] (10 0 > 0 10) (0 10 > -10 20)"}},
      {"elliptic arcs chain like arcs; points are left out; a circle is a path of its own",
       {"ci 0 0 5 0 90 0.5 0", "pt 1 1", "ci 50 0 5", "0 2.5 -3 2.5", "5 0 6 0"},
       false,
       0,
       0,
       {"open: [6 0 > 5 0] {5 0 > 0 2.5} [0 2.5 > -3 2.5]", "closed: (55 0 > 55 0)"}},
      {"an elliptic arc is reversed to continue the path",
       {"-5 -9 5 0", "ci 0 0 5 0 90 0.5 0", "-2 2.5 0 2.5"},
       false,
       0,
       0,
       {"open: [-5 -9 > 5 0] {5 0 > 0 2.5} [0 2.5 > -2 2.5]"}},
      {"a whole ellipse is a closed path; its tilt turns it",
       {"ci 0 0 10 0 360 0.5 90"},
       false,
       0,
       0,
       {"closed: {0 10 > 0 10}"}},
      {"a whole ellipse starts towards picked point 1",
       {"ci 0 0 10 30 30 0.5 90"},
       true,
       -20,
       0,
       {"closed: {-5 0 > -5 0}"}},
      {"a circle starts towards picked point 1", {"ci 0 0 5"}, true, 0, 9, {"closed: (0 5 > 0 5)"}},
      {"an arc of 0 or 360 degrees is a full circle",
       {"ci 0 0 5 30 30 1 0"},
       false,
       0,
       0,
       {"closed: (5 0 > 5 0)"}},
      {"a branch leaves the second way as a path of its own",
       {"0 0 10 0", "10 0 20 0", "10 0 10 10"},
       false,
       0,
       0,
       {"open: [0 0 > 10 0] [10 0 > 20 0]", "open: [10 0 > 10 10]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RowPoint> pick;
    if (c.pick) pick = RowPoint{c.pick_x, c.pick_y};
    EXPECT_EQ(Describe(ChainPaths(SelectionOf(c.lines), pick)), c.expected);
  }
}

// Jw_cad drawings often hold a line twice; chained, the two copies would make
// an out-and-back closed path drawn twice over.
TEST(PathChain, RepeatedPiecesAreOnePiece) {
  struct Case {
    const char* name;
    std::vector<std::string_view> lines;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a line twice", {"0 0 10 0", "0 0 10 0"}, {"open: [0 0 > 10 0]"}},
      {"a line three times, once drawn backwards, in a chain",
       {"0 0 10 0", "10 0 20 0", "10 0 0 0", "0 0 10 0"},
       {"open: [0 0 > 10 0] [10 0 > 20 0]"}},
      {"a repeat whose ends are within the join tolerance",
       {"0 0 10 0", "10.0000007 0 0.0000007 0"},
       {"open: [0 0 > 10 0]"}},
      {"an arc twice, once with its angles turned by the tilt",
       {"ci 0 0 5 0 90 1 0", "ci 0 0 5 90 180 1 -90"},
       {"open: (5 0 > 0 5)"}},
      {"a circle twice, once as an arc of 360 degrees",
       {"ci 0 0 5", "ci 0 0 5 30 30 1 -30"},
       {"closed: (5 0 > 5 0)"}},
      {"a square with one side twice stays a square",
       {"0 0 10 0", "10 0 10 10", "10 10 0 10", "0 10 0 0", "10 0 0 0"},
       {"closed: [0 0 > 10 0] [10 0 > 10 10] [10 10 > 0 10] [0 10 > 0 0]"}},
      // Pieces sharing both ends but not their course are no repeats.
      {"an arc and its chord",
       {"ci 0 0 5 0 90 1 0", "5 0 0 5"},
       {"closed: (5 0 > 0 5) [0 5 > 5 0]"}},
      {"the two halves of a circle",
       {"ci 0 0 5 0 180 1 0", "ci 0 0 5 180 0 1 0"},
       {"closed: (5 0 > -5 0) (-5 0 > 5 0)"}},
      {"a quarter and the other three quarters",
       {"ci 0 0 5 0 90 1 0", "ci 0 0 5 90 0 1 0"},
       {"closed: (5 0 > 0 5) (0 5 > 5 0)"}},
      {"arcs through the same ends with other centres",
       {"ci 0 0 5 0 90 1 0", "ci 5 5 5 180 270 1 0"},
       {"closed: (5 0 > 0 5) (0 5 > 5 0)"}},
      {"ends 2e-6 apart", {"0 0 10 0", "0 0 10.000002 0"}, {"open: [10 0 > 0 0] [0 0 > 10 0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Describe(ChainPaths(SelectionOf(c.lines), std::nullopt)), c.expected);
  }
}

// The chaining rule with every piece compared with every other: a path grows
// from the first unused piece at its end, then at its start, with the first
// unused piece in file order that has an end there (its start before its end).
std::vector<RowPath> ChainComparingEveryPiece(const std::vector<PathPiece>& pieces) {
  const auto meets = [](RowPoint a, RowPoint b) {
    return PointDistance(a.x, a.y, b.x, b.y) <= kPathJoinTolerance;
  };
  std::vector<bool> used(pieces.size(), false);
  // The next piece leaving p, turned to leave it.
  const auto leaving = [&](RowPoint p) -> std::optional<PathPiece> {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (used[i] || IsFullCircle(pieces[i])) continue;
      if (meets(pieces[i].start, p) || meets(pieces[i].end, p)) {
        used[i] = true;
        return meets(pieces[i].start, p) ? pieces[i] : ReversedPiece(pieces[i]);
      }
    }
    return std::nullopt;
  };
  std::vector<RowPath> paths;
  for (std::size_t first = 0; first < pieces.size(); ++first) {
    if (used[first]) continue;
    used[first] = true;
    RowPath path;
    path.pieces.push_back(pieces[first]);
    const auto closes = [&] {
      return IsFullCircle(pieces[first]) ||
             meets(path.pieces.back().end, path.pieces.front().start);
    };
    while (!closes()) {
      const std::optional<PathPiece> next = leaving(path.pieces.back().end);
      if (!next) break;
      path.pieces.push_back(*next);
    }
    while (!closes()) {
      const std::optional<PathPiece> previous = leaving(path.pieces.front().start);
      if (!previous) break;
      path.pieces.insert(path.pieces.begin(), ReversedPiece(*previous));
    }
    path.closed = closes();
    paths.push_back(std::move(path));
  }
  return paths;
}

// Every piece's ends, exactly, and whether its path is closed.
std::vector<std::vector<double>> Ends(const std::vector<RowPath>& paths) {
  std::vector<std::vector<double>> out;
  for (const RowPath& path : paths) {
    out.push_back({path.closed ? 1.0 : 0.0});
    for (const PathPiece& piece : path.pieces) {
      out.back().insert(out.back().end(), {piece.start.x, piece.start.y, piece.end.x, piece.end.y});
    }
  }
  return out;
}

// Lines between crowds of ends about a join tolerance apart, so that ends meet
// several others, near and across any boundary of a lookup by position, at
// the origin, far from it, and where the coordinates have few bits below the
// tolerance. No two lines repeat each other (those are left out by rule).
TEST(PathChain, ChainingFindsTheSamePiecesAsComparingEveryPiece) {
  std::mt19937 rng(20260317);
  std::uniform_int_distribution<int> lattice(0, 11);
  std::uniform_real_distribution<double> jitter(-0.3e-6, 0.3e-6);
  const RowPoint bases[] = {{0, 0}, {-1000.3, 2000.7}, {2.2518e9, -2.2518e9}, {-3e9, 5e9}};
  for (const RowPoint base : bases) {
    const RowPoint crowds[] = {base, {base.x + 10, base.y}, {base.x, base.y + 10}};
    const auto point_in = [&](int crowd) {
      return RowPoint{crowds[crowd].x + lattice(rng) * 0.7e-6 + jitter(rng),
                      crowds[crowd].y + lattice(rng) * 0.7e-6 + jitter(rng)};
    };
    const auto near = [](RowPoint a, RowPoint b) { return Dist(a, b) <= 1.5e-6; };
    for (int trial = 0; trial < 100; ++trial) {
      std::vector<PathPiece> pieces;
      while (pieces.size() < 40) {
        const PathPiece line =
            LinePiece(point_in(static_cast<int>(rng() % 3)), point_in(static_cast<int>(rng() % 3)));
        const bool repeats = std::any_of(pieces.begin(), pieces.end(), [&](const PathPiece& p) {
          return (near(p.start, line.start) && near(p.end, line.end)) ||
                 (near(p.start, line.end) && near(p.end, line.start));
        });
        if (!repeats) pieces.push_back(line);
      }
      if (trial % 4 == 0) pieces.insert(pieces.begin() + 7, ArcPiece(base, 0.5e-6, 0, 2 * kPi));
      SCOPED_TRACE("base " + std::to_string(base.x) + ", trial " + std::to_string(trial));
      const std::vector<RowPath> paths = ChainPaths(pieces, std::nullopt);
      ASSERT_EQ(Ends(paths), Ends(ChainComparingEveryPiece(pieces)));
    }
  }
}

// Pieces that share both ends and are no repeats of each other (half
// ellipses of every flatness, arcs through the same two points), every fifth
// followed by a repeat of itself drawn the other way round: each piece is
// compared with a few others, not with every earlier one.
TEST(PathChain, RepeatsAmongPiecesSharingBothEndsTakeFewComparisons) {
  constexpr int kCount = 2000;
  std::vector<PathPiece> pieces;
  std::vector<bool> expected;
  const auto add = [&](const PathPiece& piece, int i) {
    pieces.push_back(piece);
    expected.push_back(false);
    if (i % 5 == 0) {
      pieces.push_back(ReversedPiece(piece));
      expected.push_back(true);
    }
  };
  for (int i = 0; i < kCount; ++i) {
    add(EllipsePiece({0, 0}, 100, 0.05 + 0.9 * i / kCount, 0.0, 0.0, kPi), i);
  }
  for (int i = 0; i < kCount; ++i) {
    // Through (100, 0) and (-100, 0), the centre below the chord.
    const double depth = 1 + 500.0 * i / kCount;
    const double start = std::atan2(depth, 100.0);
    add(ArcPiece({0, -depth}, std::hypot(100.0, depth), start, kPi - 2 * start), i);
  }
  std::uint64_t comparisons = 0;
  EXPECT_EQ(RepeatedPieces(pieces, &comparisons), expected);
  EXPECT_LE(comparisons, 4 * pieces.size());
}

// Lines among crowds of ends about a join tolerance apart (near and across
// any boundary of a lookup by position, at the origin, far from it and at
// places at random), and
// arcs and elliptic arcs with copies of themselves moved by less than the
// tolerance, either way round: a line repeats the first earlier line that is
// kept and whose ends both meet its own, either way round; every copy
// repeats its original, and nothing else repeats.
TEST(PathChain, RepeatsFoundWhereverThePiecesLie) {
  std::mt19937 rng(20270104);
  std::uniform_int_distribution<int> lattice(0, 5);
  std::uniform_real_distribution<double> jitter(-0.3e-6, 0.3e-6);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto meets = [](RowPoint a, RowPoint b) {
    return PointDistance(a.x, a.y, b.x, b.y) <= kPathJoinTolerance;
  };
  std::vector<RowPoint> bases{{0, 0}, {-1000.3, 2000.7}, {2.2518e9, -2.2518e9}};
  // Anywhere within a thousandth of a millimetre, whatever the lookup's cells.
  for (int i = 0; i < 20; ++i) bases.push_back({unit(rng) * 1e-3, unit(rng) * 1e-3});
  for (const RowPoint base : bases) {
    SCOPED_TRACE("base " + std::to_string(base.x) + " " + std::to_string(base.y));
    const auto near_base = [&](double dx) {
      return RowPoint{base.x + dx + lattice(rng) * 0.7e-6 + jitter(rng),
                      base.y + lattice(rng) * 0.7e-6 + jitter(rng)};
    };
    std::vector<PathPiece> pieces;
    std::vector<bool> expected;
    for (int i = 0; i < 300; ++i) {
      const PathPiece line = LinePiece(near_base(0), near_base(rng() % 2 == 0 ? 0 : 10));
      bool repeats = false;
      for (std::size_t j = 0; j < pieces.size() && !repeats; ++j) {
        repeats = !expected[j] && !pieces[j].is_arc && !pieces[j].is_ellipse &&
                  ((meets(pieces[j].start, line.start) && meets(pieces[j].end, line.end)) ||
                   (meets(pieces[j].start, line.end) && meets(pieces[j].end, line.start)));
      }
      pieces.push_back(line);
      expected.push_back(repeats);
    }
    // Arcs and elliptic arcs from near the base, each followed by a copy
    // with its centre, axes and angles moved by an eighth of the tolerance.
    const double e = kPathJoinTolerance / 8;
    for (int i = 0; i < 60; ++i) {
      const RowPoint centre = near_base(0);
      const double radius = 5 + i * 0.01;
      const double start = unit(rng) * 6;
      const double sweep = 0.5 + unit(rng) * 5;
      const RowPoint moved{centre.x + e * (unit(rng) - 0.5), centre.y + e * (unit(rng) - 0.5)};
      const bool ellipse = i % 2 == 1;
      const PathPiece original = ellipse ? EllipsePiece(centre, radius, 0.4, 0.3, start, sweep)
                                         : ArcPiece(centre, radius, start, sweep);
      const PathPiece copy =
          ellipse ? EllipsePiece(moved, radius + e, (radius * 0.4 - e) / (radius + e), 0.3,
                                 start + e / radius, sweep - e / radius)
                  : ArcPiece(moved, radius + e, start + e / radius, sweep - e / radius);
      pieces.push_back(original);
      expected.push_back(false);
      pieces.push_back(i % 3 == 0 ? ReversedPiece(copy) : copy);
      expected.push_back(true);
    }
    EXPECT_EQ(RepeatedPieces(pieces), expected);
  }
}

// ---- Generated paths ----

// A random chain of lines and arcs: each piece starts where the last ended,
// heading either on along the last direction (arcs and lines tangent) or
// turned.
std::vector<PathPiece> GeneratePath(std::mt19937& rng, bool closed) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<PathPiece> pieces;
  RowPoint at{unit(rng) * 200 - 100, unit(rng) * 200 - 100};
  double heading = unit(rng) * 2 * kPi;
  // A closed path of one line and the line back would be one piece repeated.
  const int count = std::max(closed ? 2 : 1, 1 + static_cast<int>(unit(rng) * 6));
  for (int i = 0; i < count; ++i) {
    if (unit(rng) < 0.4) heading += (unit(rng) - 0.5) * 2.5;
    if (unit(rng) < 0.5) {
      const double length = 5 + unit(rng) * 60;
      const RowPoint to{at.x + length * std::cos(heading), at.y + length * std::sin(heading)};
      pieces.push_back(LinePiece(at, to));
      at = to;
    } else {
      const double radius = 3 + unit(rng) * 40;
      const double sign = unit(rng) < 0.5 ? -1.0 : 1.0;
      const double sweep = sign * (0.2 + unit(rng) * 2.8);
      // The centre lies to the left of the heading for a counter-clockwise
      // arc, to the right for a clockwise one.
      const double to_centre = heading + sign * kPi / 2;
      const RowPoint centre{at.x + radius * std::cos(to_centre),
                            at.y + radius * std::sin(to_centre)};
      const PathPiece arc = ArcPiece(centre, radius, to_centre + kPi, sweep);
      pieces.push_back(arc);
      at = arc.end;
      heading += sweep;
    }
  }
  if (closed) pieces.push_back(LinePiece(at, pieces.front().start));
  return pieces;
}

// Where p lies on the path: its distance along the path and the direction
// of travel there, when it lies on some piece within tol.
struct Foot {
  double along = 0.0;
  double direction = 0.0;
};

std::vector<Foot> FeetOnPath(const RowPath& path, RowPoint p, double tol) {
  std::vector<Foot> feet;
  double start = 0.0;
  for (const PathPiece& piece : path.pieces) {
    if (!piece.is_arc) {
      const double len = Dist(piece.start, piece.end);
      const double ux = (piece.end.x - piece.start.x) / len;
      const double uy = (piece.end.y - piece.start.y) / len;
      const double t = (p.x - piece.start.x) * ux + (p.y - piece.start.y) * uy;
      const double across = -(p.x - piece.start.x) * uy + (p.y - piece.start.y) * ux;
      if (std::fabs(across) <= tol && t >= -tol && t <= len + tol) {
        feet.push_back({start + t, std::atan2(uy, ux)});
      }
    } else {
      const double r = Dist(p, piece.centre);
      const double sign = piece.sweep < 0 ? -1.0 : 1.0;
      const double angle = std::atan2(p.y - piece.centre.y, p.x - piece.centre.x);
      // Turned from the arc's start in the direction of travel, in [0, 2 pi).
      double turned = std::fmod(sign * (angle - piece.start_angle), 2 * kPi);
      if (turned < 0) turned += 2 * kPi;
      if (turned * piece.radius > piece.length + tol) turned -= 2 * kPi;
      const double t = turned * piece.radius;
      if (std::fabs(r - piece.radius) <= tol && t >= -tol && t <= piece.length + tol) {
        feet.push_back({start + t, angle + sign * kPi / 2});
      }
    }
    start += piece.length;
  }
  return feet;
}

TEST(PathRowProperties, CopiesSitOnGeneratedPathsAtTheirSpacing) {
  std::mt19937 rng(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int checked_copies = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const bool closed = trial % 2 == 1;
    std::vector<PathPiece> generated = GeneratePath(rng, closed);
    // The selection comes in any order and direction.
    std::shuffle(generated.begin(), generated.end(), rng);
    for (PathPiece& piece : generated) {
      if (unit(rng) < 0.5) piece = ReversedPiece(piece);
    }
    const std::vector<RowPath> paths = ChainPaths(generated, std::nullopt);
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(paths.size(), 1u);
    const RowPath& path = paths.front();
    ASSERT_EQ(path.closed, closed);

    const Pattern pattern =
        MakePattern(2 + unit(rng) * 15, 1 + unit(rng) * 8, trial % 3 == 0 ? 1 : 0, unit(rng) * 6,
                    static_cast<int>(unit(rng) * 3));
    const PathRowLayout layout = ComputePathRowLayout(pattern, path);
    const std::vector<PathCopy> copies = PathCopies(pattern, path, layout);
    const double length = PathLength(path);
    const double tol = 1e-9 * std::max(1.0, length);
    ASSERT_FALSE(layout.too_many);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(layout.count));
    // As many as fit: one more would not.
    const double w = pattern.width;
    const double d = pattern.spacing;
    if (closed) {
      EXPECT_LE(layout.count * (w + d), length + tol);
      EXPECT_GT((layout.count + 1) * (w + d), length);
    } else {
      EXPECT_LE(layout.count * w + (layout.count - 1) * d, length + tol);
      EXPECT_GT((layout.count + 1) * w + layout.count * d, length);
    }

    const double k = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
    const double centre_offset = pattern.height / 2 - k * pattern.height;
    std::vector<double> alongs;
    for (const PathCopy& copy : copies) {
      // The centre, moved back across the path by the reference offset, lies
      // on the path, and the copy is turned to the direction of travel there.
      const RowPoint foot{copy.centre.x + centre_offset * std::sin(copy.angle),
                          copy.centre.y - centre_offset * std::cos(copy.angle)};
      const std::vector<Foot> feet = FeetOnPath(path, foot, tol);
      const bool tangent = std::any_of(feet.begin(), feet.end(), [&](const Foot& f) {
        return std::fabs(AngleDifference(f.direction, copy.angle)) <= 1e-9 &&
               std::fabs(f.along - copy.along) <= tol;
      });
      EXPECT_TRUE(tangent) << "copy at along " << copy.along;
      alongs.push_back(copy.along);
      ++checked_copies;
    }
    // Consecutive centres: width + spacing apart along the path, or all
    // equally apart with even distribution (all round a closed path).
    const double step = pattern.layout == 0 ? w + d
                        : closed            ? length / layout.count
                                            : w + layout.gap;
    for (std::size_t i = 1; i < alongs.size(); ++i) {
      EXPECT_NEAR(alongs[i] - alongs[i - 1], step, tol) << i;
    }
    if (pattern.layout != 0 && alongs.size() >= 2) {
      if (closed) {
        EXPECT_NEAR(alongs.front() + length - alongs.back(), step, tol);
      } else {
        EXPECT_NEAR(alongs.front() - w / 2, 0.0, tol);
        EXPECT_NEAR(length - alongs.back() - w / 2, 0.0, tol);
      }
    }
    if (pattern.layout == 0 && !alongs.empty()) {
      // Given spacing: the leftover is split evenly at both ends, or lies in
      // one gap round the start of a closed path, split by the start.
      const double before = alongs.front() - w / 2;
      const double after = length - alongs.back() - w / 2;
      EXPECT_NEAR(before, after, tol);
      if (closed) {
        EXPECT_GE(before + after, d - tol);
        EXPECT_LT(before + after, w + 2 * d);
      }
    }

    // Row lines: arcs concentric with their path arcs at the offset radius;
    // straight parts parallel to their lines at the offset.
    const double offset = (unit(rng) - 0.5) * 10;
    for (const OffsetPiece& part : OffsetAround(path, offset)) {
      const PathPiece& piece = path.pieces[part.path_piece];
      ASSERT_EQ(part.is_arc, piece.is_arc);
      if (part.is_arc) {
        const double sign = piece.sweep < 0 ? -1.0 : 1.0;
        EXPECT_EQ(part.centre.x, piece.centre.x);
        EXPECT_EQ(part.centre.y, piece.centre.y);
        EXPECT_NEAR(part.radius, piece.radius - sign * offset, tol);
        EXPECT_GT(part.radius, 0.0);
      } else {
        const double len = Dist(piece.start, piece.end);
        for (RowPoint end : {part.from, part.to}) {
          const double across = ((end.y - piece.start.y) * (piece.end.x - piece.start.x) -
                                 (end.x - piece.start.x) * (piece.end.y - piece.start.y)) /
                                len;
          EXPECT_NEAR(across, offset, tol);
        }
      }
    }
  }
  EXPECT_GT(checked_copies, 1000);
}

// Copies by count on generated paths: exactly N copies, on the path and
// turned to it; an open path's first copy starts at its start and its last
// ends at its end (one copy is centred), consecutive centres equally apart
// along the path, all round a closed one, however much they overlap.
// Upright and unturned copies sit where the copies along the row sit.
TEST(PathRowProperties, CopiesByCountAndOrientationOnGeneratedPaths) {
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int overlapping = 0;
  int turned_half_round = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const bool closed = trial % 2 == 1;
    const std::vector<RowPath> paths = ChainPaths(GeneratePath(rng, closed), std::nullopt);
    SCOPED_TRACE("trial " + std::to_string(trial));
    ASSERT_EQ(paths.size(), 1u);
    const RowPath& path = paths.front();
    const double length = PathLength(path);
    const double tol = 1e-9 * std::max(1.0, length);

    const auto n = static_cast<std::int32_t>(1 + unit(rng) * 30);
    const Pattern pattern = MakePattern(2 + unit(rng) * 15, 1 + unit(rng) * 8, kLayoutCount,
                                        n + 0.9 * unit(rng), static_cast<int>(unit(rng) * 3));
    const double w = pattern.width;
    const PathRowLayout layout = ComputePathRowLayout(pattern, path);
    const std::vector<PathCopy> copies = PathCopies(pattern, path, layout);
    ASSERT_EQ(copies.size(), static_cast<std::size_t>(n));
    if (layout.gap < 0) ++overlapping;

    const double k = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
    const double centre_offset = pattern.height / 2 - k * pattern.height;
    for (const PathCopy& copy : copies) {
      const RowPoint foot{copy.centre.x + centre_offset * std::sin(copy.angle),
                          copy.centre.y - centre_offset * std::cos(copy.angle)};
      const std::vector<Foot> feet = FeetOnPath(path, foot, tol);
      EXPECT_TRUE(std::any_of(feet.begin(), feet.end(),
                              [&](const Foot& f) {
                                return std::fabs(AngleDifference(f.direction, copy.angle)) <=
                                           1e-9 &&
                                       std::fabs(f.along - copy.along) <= tol;
                              }))
          << "copy at along " << copy.along;
    }
    if (closed) {
      for (std::int32_t i = 0; i < n; ++i) {
        const double next = i + 1 < n ? copies[static_cast<std::size_t>(i) + 1].along
                                      : copies.front().along + length;
        EXPECT_NEAR(next - copies[static_cast<std::size_t>(i)].along, length / n, tol);
      }
    } else if (n == 1 || length < w) {
      // Shorter than one copy: all centred.
      for (const PathCopy& copy : copies) EXPECT_NEAR(copy.along, length / 2, tol);
    } else {
      EXPECT_NEAR(copies.front().along, w / 2, tol);
      EXPECT_NEAR(copies.back().along, length - w / 2, tol);
      for (std::int32_t i = 1; i < n; ++i) {
        EXPECT_NEAR(copies[static_cast<std::size_t>(i)].along -
                        copies[static_cast<std::size_t>(i) - 1].along,
                    (length - w) / (n - 1), tol);
      }
    }

    for (const int orientation : {kOrientationUpright, kOrientationUnturned}) {
      Pattern turned = pattern;
      turned.orientation = orientation;
      const std::vector<PathCopy> others = PathCopies(turned, path, layout);
      ASSERT_EQ(others.size(), copies.size());
      for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(others[i].centre.x, copies[i].centre.x);
        EXPECT_EQ(others[i].centre.y, copies[i].centre.y);
        const double from_x_axis = std::fabs(AngleDifference(others[i].angle, 0.0));
        if (orientation == kOrientationUnturned) {
          EXPECT_EQ(others[i].angle, 0.0);
          continue;
        }
        EXPECT_LE(from_x_axis, kPi / 2);
        const double change = std::fabs(AngleDifference(others[i].angle, copies[i].angle));
        EXPECT_TRUE(change <= 1e-12 || std::fabs(change - kPi) <= 1e-12) << change;
        if (change > 1) ++turned_half_round;
      }
    }
  }
  EXPECT_GT(overlapping, 20);
  EXPECT_GT(turned_half_round, 100);
}

// ---- Ellipses ----

// The length of an ellipse of semi-axes a and b between parameters t0 and t1
// by Simpson's rule on many steps: a different rule from the pieces' own.
double ReferenceEllipseLength(double a, double b, double t0, double t1, int steps = 20000) {
  const auto speed = [&](double t) { return std::hypot(a * std::sin(t), b * std::cos(t)); };
  const double lo = std::min(t0, t1);
  const double h = (std::max(t0, t1) - lo) / steps;
  double sum = speed(lo) + speed(lo + steps * h);
  for (int i = 1; i < steps; ++i) sum += speed(lo + i * h) * (i % 2 == 1 ? 4 : 2);
  return sum * h / 3;
}

// The length of an elliptic piece and the parameter at a distance along it
// agree with an independent integration, for round, flat and tall ellipses,
// either way round.
TEST(PathEllipse, LengthAndParameterByLength) {
  for (const double ratio : {0.999, 0.5, 0.1, 0.02, 3.0}) {
    for (const double sweep : {2 * kPi, 1.3, -4.0}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + " sweep " + std::to_string(sweep));
      const PathPiece piece = EllipsePiece({3, -2}, 40, ratio, 0.7, 0.4, sweep);
      const double b = 40 * ratio;
      const double expected = ReferenceEllipseLength(40, b, 0.4, 0.4 + sweep, 200000);
      EXPECT_NEAR(piece.length, expected, 1e-9 * expected);
      for (const double share : {0.0, 0.013, 0.25, 0.5, 0.77, 1.0}) {
        const double t = EllipseParameterAt(piece, share * piece.length);
        EXPECT_NEAR(ReferenceEllipseLength(40, b, 0.4, t, 200000), share * piece.length,
                    1e-9 * expected)
            << share;
      }
      const PathPiece back = ReversedPiece(piece);
      EXPECT_EQ(back.length, piece.length);
      EXPECT_NEAR(EllipseParameterAt(back, 0.3 * piece.length),
                  EllipseParameterAt(piece, 0.7 * piece.length), 1e-9);
    }
  }
}

// Rows along generated elliptic arcs and whole ellipses, some chained to
// lines: every copy on an ellipse has its foot (its centre moved back by
// the reference offset) on the ellipse, is turned to its tangent there and
// sits at its distance along the path by the ellipse's length; consecutive
// copies are a slot and a spacing apart by length.
TEST(PathRowProperties, CopiesSitOnGeneratedEllipsesByLength) {
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int on_ellipses = 0;
  for (int trial = 0; trial < 60; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const double a = 10 + unit(rng) * 60;
    const double ratio = 0.1 + unit(rng) * 2;
    const double tilt = unit(rng) * 2 * kPi;
    const bool whole = trial % 3 == 0;
    const double sweep = whole ? 2 * kPi : (unit(rng) < 0.5 ? -1 : 1) * (0.5 + unit(rng) * 5);
    const PathPiece ellipse =
        EllipsePiece({unit(rng) * 50, unit(rng) * 50}, a, ratio, tilt, unit(rng) * 6, sweep);
    std::vector<PathPiece> pieces{ellipse};
    if (!whole && trial % 3 == 1) {
      pieces.push_back(LinePiece(ellipse.end, {ellipse.end.x + 20, ellipse.end.y - 5}));
      pieces.push_back(LinePiece({ellipse.start.x - 7, ellipse.start.y}, ellipse.start));
    }
    const std::vector<RowPath> paths = ChainPaths(pieces, std::nullopt);
    ASSERT_EQ(paths.size(), 1u);
    const RowPath& path = paths.front();
    const Pattern pattern = MakePattern(2 + unit(rng) * 8, 1 + unit(rng) * 6, 0, unit(rng) * 4,
                                        static_cast<int>(unit(rng) * 3));
    const PathRowLayout layout = ComputePathRowLayout(pattern, path);
    const std::vector<PathCopy> copies = PathCopies(pattern, path, layout);
    const double length = PathLength(path);
    const double tol = 1e-8 * length;
    ASSERT_FALSE(copies.empty());
    for (std::size_t i = 1; i < copies.size(); ++i) {
      EXPECT_NEAR(copies[i].along - copies[i - 1].along, pattern.width + pattern.spacing, tol);
    }
    // Where the ellipse lies along the path.
    double ellipse_start = 0.0;
    std::size_t k = 0;
    while (!path.pieces[k].is_ellipse) ellipse_start += path.pieces[k++].length;
    const PathPiece& on_path = path.pieces[k];
    const double k_ref = pattern.reference == 0 ? 1.0 : pattern.reference == 1 ? 0.5 : 0.0;
    const double centre_offset = pattern.height / 2 - k_ref * pattern.height;
    for (const PathCopy& copy : copies) {
      const double t_along = copy.along - ellipse_start;
      if (t_along < 0 || t_along > on_path.length) continue;
      const RowPoint foot{copy.centre.x + centre_offset * std::sin(copy.angle),
                          copy.centre.y - centre_offset * std::cos(copy.angle)};
      // In the ellipse's own frame, on it.
      const double dx = foot.x - on_path.centre.x;
      const double dy = foot.y - on_path.centre.y;
      const double u = (dx * std::cos(tilt) + dy * std::sin(tilt)) / a;
      const double v = (-dx * std::sin(tilt) + dy * std::cos(tilt)) / (a * ratio);
      EXPECT_NEAR(std::hypot(u, v), 1.0, 1e-9);
      // Turned to the tangent, in the direction of travel.
      const double t = std::atan2(v, u);
      const double sign = on_path.sweep < 0 ? -1.0 : 1.0;
      const double tangent =
          std::atan2(sign * a * ratio * std::cos(t), -sign * a * std::sin(t)) + tilt;
      EXPECT_NEAR(AngleDifference(copy.angle, tangent), 0.0, 1e-9);
      // At its distance by length: from the piece's start parameter to t,
      // taken the way the piece runs.
      double turned = std::fmod(sign * (t - on_path.start_angle), 2 * kPi);
      if (turned < 0) turned += 2 * kPi;
      if (std::fabs(turned - 2 * kPi) < 1e-9 && t_along < length / 2) turned = 0;
      EXPECT_NEAR(ReferenceEllipseLength(a, a * ratio, on_path.start_angle,
                                         on_path.start_angle + sign * turned),
                  t_along, tol);
      ++on_ellipses;
    }
  }
  EXPECT_GT(on_ellipses, 300);
}

// The short lines of an ellipse's offset curve: their ends on the curve, and
// every line within the chord tolerance of it (sampled densely), within the
// bound on their count.
TEST(PathEllipse, OffsetCurveWithinItsTolerance) {
  for (const double ratio : {0.3, 1.7}) {
    for (const double offset : {-4.0, 2.5, 8.0}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + " offset " + std::to_string(offset));
      const PathPiece piece = EllipsePiece({0, 0}, 30, ratio, 0.4, 0.2, 5.0);
      const std::vector<RowPoint> points =
          EllipseOffsetPoints(piece, 0.1 * piece.length, 0.9 * piece.length, offset);
      ASSERT_GE(points.size(), 3u);
      EXPECT_LE(points.size(), static_cast<std::size_t>(kMaxEllipseOffsetLines) + 1);
      // The curve, densely.
      std::vector<RowPoint> curve;
      for (int i = 0; i <= 20000; ++i) {
        const double t = EllipseParameterAt(piece, piece.length * (0.1 + 0.8 * i / 20000.0));
        const RowPoint p = EllipsePointAt(piece, t);
        const double dir = EllipseDirectionAt(piece, t);
        curve.push_back({p.x - offset * std::sin(dir), p.y + offset * std::cos(dir)});
      }
      // A point of a line within the tolerance of the curve lies within it
      // plus half the samples' spacing of some sample.
      double spacing = 0.0;
      for (std::size_t i = 1; i < curve.size(); ++i) {
        spacing = std::max(spacing, Dist(curve[i - 1], curve[i]));
      }
      const auto nearest = [&](RowPoint q) {
        double best = 1e300;
        for (const RowPoint& c : curve) best = std::min(best, Dist(q, c));
        return best;
      };
      EXPECT_LT(Dist(points.front(), curve.front()), 1e-9);
      EXPECT_LT(Dist(points.back(), curve.back()), 1e-9);
      const double tolerance =
          std::min(kEllipseChordError, kEllipseChordErrorShare * 30 * std::max(1.0, ratio));
      for (std::size_t i = 1; i < points.size(); ++i) {
        for (const double share : {0.25, 0.5, 0.75}) {
          const RowPoint q{points[i - 1].x + share * (points[i].x - points[i - 1].x),
                           points[i - 1].y + share * (points[i].y - points[i - 1].y)};
          EXPECT_LE(nearest(q), tolerance + spacing / 2) << i;
        }
      }
    }
  }
}

// Where an arc's inner offset radius would be zero or less, that part of the
// row line is left out; the other parts stay.
TEST(PathRowLines, InnerOffsetOfASmallArcIsLeftOut) {
  const RowPath path{{LinePiece({-10, 0}, {0, 0}), ArcPiece({0, 2}, 2, -kPi / 2, kPi),
                      LinePiece({0, 4}, {-10, 4})},
                     false};
  for (double offset : {2.0, 3.0}) {
    const std::vector<OffsetPiece> parts = OffsetAround(path, offset);
    ASSERT_EQ(parts.size(), 2u) << offset;
    EXPECT_FALSE(parts[0].is_arc);
    EXPECT_FALSE(parts[1].is_arc);
  }
  const std::vector<OffsetPiece> outer = OffsetAround(path, -3.0);
  ASSERT_EQ(outer.size(), 3u);
  EXPECT_DOUBLE_EQ(outer[1].radius, 5.0);
  EXPECT_DOUBLE_EQ(outer[1].start_deg, 270.0);
  EXPECT_DOUBLE_EQ(outer[1].end_deg, 90.0);
}

// Straight parts of a row line meet at their corners, also across the start
// of a closed path; a row line round a circle is a circle.
TEST(PathRowLines, StraightPartsMeetAtCorners) {
  const RowPath square{{LinePiece({0, 0}, {10, 0}), LinePiece({10, 0}, {10, 10}),
                        LinePiece({10, 10}, {0, 10}), LinePiece({0, 10}, {0, 0})},
                       true};
  const std::vector<OffsetPiece> inner = OffsetAround(square, 1.0);
  ASSERT_EQ(inner.size(), 4u);
  const RowPoint corners[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(inner[i].from.x, corners[i].x, 1e-12) << i;
    EXPECT_NEAR(inner[i].from.y, corners[i].y, 1e-12) << i;
    EXPECT_NEAR(inner[i].to.x, corners[(i + 1) % 4].x, 1e-12) << i;
    EXPECT_NEAR(inner[i].to.y, corners[(i + 1) % 4].y, 1e-12) << i;
  }
  // A gap round the closed path's start: the last and first sides, joined.
  const std::vector<OffsetPiece> gap = OffsetAlong(square, 35.0, 43.0, -1.0);
  ASSERT_EQ(gap.size(), 2u);
  EXPECT_NEAR(gap[0].to.x, -1.0, 1e-12);
  EXPECT_NEAR(gap[0].to.y, -1.0, 1e-12);
  EXPECT_NEAR(gap[1].from.x, -1.0, 1e-12);
  EXPECT_NEAR(gap[1].to.x, 3.0, 1e-12);
  // A gap that starts past the end lies as far round again: copies moved on
  // round a closed path (a staggered row) end beyond its start.
  const std::vector<OffsetPiece> beyond = OffsetAlong(square, 42.0, 45.0, -1.0);
  ASSERT_EQ(beyond.size(), 1u);
  EXPECT_NEAR(beyond[0].from.x, 2.0, 1e-12);
  EXPECT_NEAR(beyond[0].from.y, -1.0, 1e-12);
  EXPECT_NEAR(beyond[0].to.x, 5.0, 1e-12);

  const RowPath circle{{ArcPiece({0, 0}, 5, 0, 2 * kPi)}, true};
  const std::vector<OffsetPiece> ring = OffsetAround(circle, -1.0);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_TRUE(ring[0].full_circle);
  EXPECT_DOUBLE_EQ(ring[0].radius, 6.0);
}

}  // namespace
