// The double-double evaluation of Sin and Cos alone, without the fast path in
// front of it. Sin and Cos must give exactly these bits for every argument;
// the tests and the accuracy survey compare the two.
#pragma once

double SinReference(double x);
double CosReference(double x);
double AtanReference(double x);
double Atan2Reference(double y, double x);
