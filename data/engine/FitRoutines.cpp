/*
 * Supplies the numerical building blocks of a chi-square line fit. FitMnbrak walks downhill until
 * three points enclose a minimum, and FitBrent narrows such a triple down, while FitZbrent closes
 * in on a zero instead. GammQ chooses between the series in GammSer and the continued fraction in
 * GammCF, both scaled through GammLn. No state is kept between calls. Except for the bracketing
 * walk, the iterations stop after kItMax rounds with a message, and the routine still returns a
 * value.
 */
#include "data/engine/FitRoutines.h"

#include "platform/msgbox/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr int kItMax = 100;
constexpr double kGammaEps = 3e-7;

void NumericalMessage(const char* text)
{
    AfxMessageBox(QString::fromLatin1(text), MB_OK | MB_ICONERROR);
}

// A b of zero counts as positive, so a minimum step built with this never collapses to zero.
double Sign(double a, double b)
{
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

} // namespace

// Sums a Lanczos series and stays in logarithms, because the gamma function itself would overflow
// for large x. x must be positive.
double GammLn(double x)
{
    static const double cof[6] = {76.18009173, -86.50532033, 24.01409822, -1.231739516, 0.00120858003, -0.00000536382};
    double tmp = x + 5.5;
    tmp -= (x + 0.5) * std::log(tmp);
    double ser = 1.000000000190015;
    for (int k = 0; k < 6; ++k)
        ser += cof[k] / (x + k + 1);
    return std::log(2.5066282746310007 * ser / x) - tmp;
}

// The series converges quickly below a + 1 and the continued fraction above it. For a = 1, x = 2
// the fraction is taken and gives exp(-2), about 0.1353.
double GammQ(double a, double x)
{
    if (x < 0.0 || a <= 0.0)
        NumericalMessage("Invalid arguments in routine GAMMQ");
    double gln = 0.0;
    if (x < a + 1.0)
        return 1.0 - GammSer(a, x, &gln);
    return GammCF(a, x, &gln);
}

double GammSer(double a, double x, double* gln)
{
    *gln = GammLn(a);
    // Returning here for x = 0 also keeps log(0) out of the scaling factor below.
    if (x <= 0.0) {
        if (x < 0.0)
            NumericalMessage("x less than 0 in routine GSER");
        return 0.0;
    }
    double ap = a;
    double del = 1.0 / a;
    double sum = del;
    for (int n = 1; n <= kItMax; ++n) {
        // Each term is the previous one times x / ap, so no power or factorial is ever formed
        // separately.
        ap += 1.0;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * kGammaEps)
            return sum * std::exp(-x + a * std::log(x) - *gln);
    }
    NumericalMessage("a too large, ITMAX too small in routine GSER");
    return sum * std::exp(-x + a * std::log(x) - *gln);
}

double GammCF(double a, double x, double* gln)
{
    constexpr double kFpMin = 1e-30;
    *gln = GammLn(a);
    // GammQ comes here only when x is not below a + 1, which makes this first denominator at least
    // 2.
    double b = x + 1.0 - a;
    double c = 1.0 / kFpMin;
    double d = 1.0 / b;
    double h = d;
    int i = 1;
    for (; i <= kItMax; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        // The fraction is evaluated by Lentz's method; lifting a vanishing d or c to kFpMin avoids
        // a division by zero.
        if (std::fabs(d) < kFpMin)
            d = kFpMin;
        c = b + an / c;
        if (std::fabs(c) < kFpMin)
            c = kFpMin;
        d = 1.0 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1.0) < kGammaEps)
            break;
    }
    // A converged loop leaves by break with i at most kItMax, so a larger i means the rounds ran
    // out.
    if (i > kItMax)
        NumericalMessage("a too large, ITMAX too small in routine GCF");
    return std::exp(-x + a * std::log(x) - *gln) * h;
}

// Takes the deviations in a second pass, once the mean is known: 2, 4, 9 have mean 5, squares 9 +
// 1 + 16 = 26 and variance 13. With n = 0 both results are 0.
void AveVar(const float* data, int n, double* mean, double* var)
{
    double sum = 0.0;
    for (int j = 0; j < n; ++j)
        sum += data[j];
    *mean = n > 0 ? sum / n : 0.0;
    double squares = 0.0;
    for (int j = 0; j < n; ++j) {
        const double s = data[j] - *mean;
        squares += s * s;
    }
    *var = n > 1 ? squares / (n - 1) : squares;
}

// Has no limit on its rounds, so f must eventually stop falling in the downhill direction. For f =
// (x - 3)² from 0 and 1 the first cx is 2.618, the parabola gives u = 3, and the bracket ends as
// 2.618, 3, 3.618.
void FitMnbrak(double* ax, double* bx, double* cx, double* fa, double* fb, double* fc, const FitFunction& f)
{
    constexpr double kGold = 1.618034;
    constexpr double kGLimit = 100.0;
    constexpr double kTiny = 1e-20;
    *fa = f(*ax);
    *fb = f(*bx);
    // The swap makes a to b the downhill direction, which the step to cx then continues.
    if (*fb > *fa) {
        std::swap(*ax, *bx);
        std::swap(*fa, *fb);
    }
    *cx = *bx + kGold * (*bx - *ax);
    *fc = f(*cx);
    while (*fb > *fc) {
        const double r = (*bx - *ax) * (*fb - *fc);
        const double q = (*bx - *cx) * (*fb - *fa);
        // u is the extremum of the parabola through the three points; kTiny keeps the divisor off
        // zero when they lie on a line.
        double u = *bx - ((*bx - *cx) * q - (*bx - *ax) * r) / (2.0 * Sign(std::max(std::fabs(q - r), kTiny), q - r));
        const double ulim = *bx + kGLimit * (*cx - *bx);
        double fu = 0.0;
        if ((*bx - u) * (u - *cx) > 0.0) {
            fu = f(u);
            // A value below fc puts the minimum between bx and cx; one above fb puts it between ax
            // and u. Otherwise the parabola was no help and a golden step follows.
            if (fu < *fc) {
                *ax = *bx;
                *bx = u;
                *fa = *fb;
                *fb = fu;
                return;
            }
            if (fu > *fb) {
                *cx = u;
                *fc = fu;
                return;
            }
            u = *cx + kGold * (*cx - *bx);
            fu = f(u);
        } else if ((*cx - u) * (u - ulim) > 0.0) {
            fu = f(u);
            if (fu < *fc) {
                *bx = *cx;
                *cx = u;
                u = *cx + kGold * (*cx - *bx);
                *fb = *fc;
                *fc = fu;
                fu = f(u);
            }
        } else if ((u - ulim) * (ulim - *cx) >= 0.0) {
            u = ulim;
            fu = f(u);
        } else {
            u = *cx + kGold * (*cx - *bx);
            fu = f(u);
        }
        *ax = *bx;
        *bx = *cx;
        *cx = u;
        *fa = *fb;
        *fb = *fc;
        *fc = fu;
    }
}

double FitBrent(double ax, double bx, double cx, const FitFunction& f, double tol, double* xmin)
{
    constexpr double kCGold = 0.381966;
    constexpr double kZeps = 1e-10;
    double a = std::min(ax, cx);
    double b = std::max(ax, cx);
    // x is the best point so far, w the second best and v the previous w; a and b enclose the
    // minimum.
    double x = bx, w = bx, v = bx;
    double fx = f(x), fw = fx, fv = fx;
    double d = 0.0;
    // Zero here forces a golden-section step first, since a parabola needs distinct points.
    double e = 0.0;
    for (int iter = 1; iter <= kItMax; ++iter) {
        const double xm = 0.5 * (a + b);
        const double tol1 = tol * std::fabs(x) + kZeps;
        const double tol2 = 2.0 * tol1;
        if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
            *xmin = x;
            return fx;
        }
        if (std::fabs(e) > tol1) {
            const double r = (x - w) * (fx - fv);
            double q = (x - v) * (fx - fw);
            double p = (x - v) * q - (x - w) * r;
            q = 2.0 * (q - r);
            if (q > 0.0)
                p = -p;
            q = std::fabs(q);
            const double etemp = e;
            e = d;
            // The parabolic step is taken only if it stays inside (a, b) and is shorter than half
            // the step before last; otherwise the larger part is cut by golden section.
            if (std::fabs(p) >= std::fabs(0.5 * q * etemp) || p <= q * (a - x) || p >= q * (b - x)) {
                e = x >= xm ? a - x : b - x;
                d = kCGold * e;
            } else {
                d = p / q;
                const double u = x + d;
                if (u - a < tol2 || b - u < tol2)
                    d = Sign(tol1, xm - x);
            }
        } else {
            e = x >= xm ? a - x : b - x;
            d = kCGold * e;
        }
        // f is not evaluated closer than tol1 to x, where the difference would be lost in
        // rounding.
        const double u = std::fabs(d) >= tol1 ? x + d : x + Sign(tol1, d);
        const double fu = f(u);
        if (fu <= fx) {
            if (u >= x)
                a = x;
            else
                b = x;
            v = w;
            w = x;
            x = u;
            fv = fw;
            fw = fx;
            fx = fu;
        } else {
            if (u < x)
                a = u;
            else
                b = u;
            if (fu <= fw || w == x) {
                v = w;
                w = u;
                fv = fw;
                fw = fu;
            } else if (fu <= fv || v == x || v == w) {
                v = u;
                fv = fu;
            }
        }
    }
    NumericalMessage("Too many iterations in BRENT");
    *xmin = x;
    return fx;
}

double FitZbrent(const FitFunction& f, double x1, double x2, double tol)
{
    double a = x1, b = x2, c = x2;
    double fa = f(a), fb = f(b);
    // Equal signs of fb and fc make the first round set c to a. If fb is already 0, b is returned
    // at once.
    double fc = fb;
    double d = 0.0, e = 0.0;
    for (int iter = 1; iter <= kItMax; ++iter) {
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;
            fc = fa;
            e = d = b - a;
        }
        // Keeps the estimate with the smaller function value in b, with c on the other side.
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 6e-7 * std::fabs(b) + 0.5 * tol;
        const double xm = 0.5 * (c - b);
        if (std::fabs(xm) <= tol1 || fb == 0.0)
            return b;
        if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
            const double s = fb / fa;
            double p = 0.0;
            double q = 0.0;
            // With only two distinct points this is a secant step, otherwise inverse quadratic
            // interpolation.
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                q = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
                q = (q - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            p = std::fabs(p);
            const double min1 = 3.0 * xm * q - std::fabs(tol1 * q);
            const double min2 = std::fabs(e * q);
            // An interpolated step that leaves the bracket or shrinks too slowly is replaced by
            // bisection.
            if (2.0 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tol1 ? d : Sign(tol1, xm);
        fb = f(b);
    }
    NumericalMessage("Maximum number of iterations exceeded in ZBRENT");
    return 0.0;
}
