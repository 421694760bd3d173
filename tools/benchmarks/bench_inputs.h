// Generated inputs of the benchmarks: varied reals, a large JWC_TEMP.TXT, a
// detailed figure list, the files of a drawing run and a large JWS file.
// Every generator is deterministic for a given seed, so runs compare alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Reals as a CAD drawing holds them: whole millimetres, values with a few
// decimals, results of arithmetic with all their digits, over magnitudes
// from 1e-3 to 1e5, half of them negative.
std::vector<double> VariedDoubles(std::size_t count, std::uint32_t seed);

// JWC_TEMP.TXT as Jw_cad writes it for a large selection: drawing values,
// two picked points, then `entities` entities of every kind (lines in and out
// of polylines, circles, arcs, texts, points, coded points, dimensions, block
// references, solids of every key) with attribute changes and marks between
// them. Lines end in CR LF.
std::string MakeExchangeFile(std::size_t entities, std::uint32_t seed);

// A figure list file (sel.txt) of `records` top-level records using every
// record kind that k318 draws ("L", "E" circles, arcs and ellipses, "T"
// plain and special points, "M", "D", "X", "S" four-corner and arc solids)
// plus "B" records it skips. The extent is 30 x 10 around the origin.
std::string MakeFigureList(int records, std::uint32_t seed);
inline constexpr double kFigureWidth = 30.0;
inline constexpr double kFigureHeight = 10.0;

// The files of a drawing run that stamps `copies` copies of the figure per
// segment, along `segments` collinear segments turned by 30 degrees, with
// gap and full-length lines. Run mode 1 takes one segment.
struct DrawRunFiles {
  std::string exchange;  // JWC_TEMP.TXT
  std::string settings;  // k318.dat
};
// With selected_path, the segments are also selected as lines, for a row
// along them (run mode 4).
DrawRunFiles MakeDrawRunFiles(int copies, int segments, bool selected_path = false);

// A row along one selected whole ellipse of semi-axis 100 m and the given
// flatness (run mode 4): `copies` copies by count of the bench figure and a
// line in the gaps above, in the middle and below. sel.txt is the caller's.
DrawRunFiles MakeEllipseRowFiles(double flatness, int copies);
// `count` selected whole ellipses of semi-axis 1 and the given flatness, each
// shorter than the figure, so that the run answers that nothing fits.
DrawRunFiles MakeShortEllipsesFiles(int count, double flatness);
// `fences` selected lines apart from each other (run mode 4), each a fence of
// `panels` copies of the bench figure between two posts of the same figure
// as the JWS figure (pattern 2): two posts a line.
DrawRunFiles MakeFenceFiles(int fences, int panels);

// A JWS figure file of about `entities` entities: top-level entities of
// every kind and block references, and block definitions that nest
// (definitions referring to further definitions, three deep).
std::string MakeJwsFile(std::size_t entities, std::uint32_t seed);

// A JWS figure file of the mix a drawing holds: 40,000 top-level lines and
// points, then 30,000 entities of every kind (lines, circles, arcs, elliptic
// arcs, texts, plain and extended dimensions, four-corner and arc solids,
// plain and special points, block references into 20 definitions of mixed
// entities). About 7 MB; its figure list is about 9 MB.
std::string MakeMixedJwsFile(std::uint32_t seed);
