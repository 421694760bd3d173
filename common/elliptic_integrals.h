// Carlson's symmetric elliptic integrals of the first and second kind,
//
//   R_F(x, y, z) = 1/2 * integral over [0, inf) of
//                  dt / sqrt((t + x) (t + y) (t + z)),
//   R_D(x, y, z) = 3/2 * integral over [0, inf) of
//                  dt / (sqrt((t + x) (t + y)) (t + z)^(3/2)),
//
// by duplication (B. C. Carlson, "Numerical computation of real or complex
// elliptic integrals", Numerical Algorithms 10, 1995). Every duplication
// step brings the arguments four times closer together, so a few steps do
// at any spread of the arguments: from 1 to 1e-200 apart takes under 25.
// The results are within a few units of the last place.
//
// Only +, -, *, / and sqrt, which IEEE 754 defines to the bit: the same
// results in every build (see mathfn.h).
#pragma once

// x, y >= 0, z > 0, at most one of x and y zero; z may be as small as
// 1e-200 and the largest argument as large as 1e200.
double CarlsonRF(double x, double y, double z);
double CarlsonRD(double x, double y, double z);
