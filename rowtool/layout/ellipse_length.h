// Lengths along an ellipse: the point (radius * cos t, radius * ratio * sin t)
// of its own frame travels at speed |dP/dt| as its parameter t runs, and the
// length between two parameters is the integral of that speed. The length
// has no closed form; these functions give it to within 1e-13 of itself,
// at a cost that does not grow as the ellipse flattens.
//
// A round ellipse (flatness, the short semi-axis's share of the long one, of
// 0.3 and more) is integrated by a Gauss-Legendre rule on steps of the
// parameter. A flatter one turns sharply at the ends of its long axis, where
// the rule would need ever shorter steps: its lengths come from elliptic
// integrals, which cost the same at any flatness.
#pragma once

#include <cstdint>

// |dP/dt| at parameter t.
double EllipseSpeed(double radius, double ratio, double t);
// The length of the ellipse between parameters t0 and t1 (t1 >= t0).
double EllipseLengthBetween(double radius, double ratio, double t0, double t1);

// How many speeds (and elliptic integrals) have been evaluated so far, for
// the tests and benchmarks that show what a length costs. One count for the
// process: k318 measures in one thread.
std::uint64_t EllipseLengthEvaluations();
