#pragma once
// Numerical routines of the straight-line fit: bracketing and Brent
// minimisation, Brent root finding, the incomplete gamma function, mean and
// variance. A numerical failure shows its message through the message-box
// layer and the routine goes on with the value described.

#include <functional>

using FitFunction = std::function<double(double)>;

// ln Γ(x).
double GammLn(double x);
// The incomplete gamma function Q(a, x) = 1 - P(a, x).
double GammQ(double a, double x);
// P(a, x) by its series; *gln receives ln Γ(a).
double GammSer(double a, double x, double* gln);
// Q(a, x) by its continued fraction; *gln receives ln Γ(a).
double GammCF(double a, double x, double* gln);
// Mean and variance of n floats (the variance divided by n - 1 for n > 1).
void AveVar(const float* data, int n, double* mean, double* var);

// Brackets a minimum of f starting from ax, bx: afterwards ax, bx, cx
// enclose it and fa, fb, fc are the function values there.
void FitMnbrak(double* ax, double* bx, double* cx, double* fa, double* fb, double* fc, const FitFunction& f);
// The minimum of f within the bracket (ax, bx, cx) to tolerance tol; its
// position goes to *xmin, the function value is returned.
double FitBrent(double ax, double bx, double cx, const FitFunction& f, double tol, double* xmin);
// A root of f between x1 and x2 (not checked to be bracketed); 0.0 when it
// is not found in 100 iterations.
double FitZbrent(const FitFunction& f, double x1, double x2, double tol);
