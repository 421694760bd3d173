// Sine, cosine and arc tangent that give the same bits on every platform.
//
// Output texts are compared byte for byte, and the Windows runtime's sin/cos
// (x87 fsin/fcos) and atan2 differ from glibc in the last bits, most visibly
// near multiples of pi/2 (cos(pi/2) comes out as 6.12303e-17 instead of
// 6.12323e-17). These functions are written in plain C++ arithmetic on doubles
// only (no libm transcendental, no extended precision, no fused multiply-add),
// so every build computes the very same results. They evaluate in
// double-double precision and round once at the end, which gives the correctly
// rounded result except in very rare near-halfway cases (always within 1 ulp).
//
// Special values follow C's sin, cos, atan and atan2 (NaN for NaN or infinite
// sin/cos arguments, signed zeros, atan2's quadrant rules for zeros and
// infinities).
#pragma once

double Sin(double x);
double Cos(double x);
double Atan(double x);
// Angle of the point (x, y) in [-pi, pi].
double Atan2(double y, double x);
