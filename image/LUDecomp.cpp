/*
 * Solves square linear systems in two steps. Decompose overwrites the matrix with its lower and
 * upper factors and records the row swaps; BackSubstitute then turns a right-hand side into the
 * solution in place. Factors and swap list belong together, and one decomposition can serve many
 * right-hand sides.
 */
#include "image/LUDecomp.h"

#include "image/InvalidArgException.h"

#include <cmath>
#include <utility>

double& LUMatrix::At(int r, int c)
{
    if (r < 0 || r >= rows || c < 0 || c >= columns)
        AfxThrowInvalidArgException();
    return values[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
}

double LUMatrix::At(int r, int c) const
{
    // The cast lets both forms share one range check; the element is only read.
    return const_cast<LUMatrix*>(this)->At(r, c);
}

double& LUVector::At(int i)
{
    if (i < 0 || i >= int(values.size()))
        AfxThrowInvalidArgException();
    return values[std::size_t(i)];
}

double LUVector::At(int i) const
{
    return const_cast<LUVector*>(this)->At(i);
}

bool CLUDecomp::Decompose(LUMatrix& a, std::vector<int>& index, double& parity) const
{
    constexpr double kTiny = 1e-20;
    const int n = a.rows;
    if (a.columns != n)
        AfxThrowInvalidArgException();
    bool regular = true;
    index.assign(std::size_t(n), 0);
    parity = 1.0;
    std::vector<double> scale(std::size_t(n), 1.0);
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a.At(i, j)));
        // A row of zeros makes the result false, but the factoring still runs to the end with
        // scale 1.
        if (big == 0.0)
            regular = false;
        else
            scale[std::size_t(i)] = 1.0 / big;
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a.At(i, j);
            for (int k = 0; k < i; ++k)
                sum -= a.At(i, k) * a.At(k, j);
            a.At(i, j) = sum;
        }
        double big = 0.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a.At(i, j);
            for (int k = 0; k < j; ++k)
                sum -= a.At(i, k) * a.At(k, j);
            a.At(i, j) = sum;
            const double figure = scale[std::size_t(i)] * std::fabs(sum);
            if (figure >= big) {
                big = figure;
                imax = i;
            }
        }
        if (j != imax) {
            for (int k = 0; k < n; ++k)
                std::swap(a.At(imax, k), a.At(j, k));
            parity = -parity;
            // The scales must travel with their rows, or later columns would weigh the wrong ones.
            std::swap(scale[std::size_t(imax)], scale[std::size_t(j)]);
        }
        index[std::size_t(j)] = imax;
        // A zero pivot is replaced so that the divisions here and in BackSubstitute stay defined.
        if (a.At(j, j) == 0.0)
            a.At(j, j) = kTiny;
        if (j != n - 1) {
            const double inverse = 1.0 / a.At(j, j);
            for (int i = j + 1; i < n; ++i)
                a.At(i, j) *= inverse;
        }
    }
    return regular;
}

void CLUDecomp::BackSubstitute(const LUMatrix& a, const std::vector<int>& index, LUVector& b) const
{
    const int n = a.rows;
    int first = -1;
    // Forward pass: undoes the row swaps while solving with the lower factor. first marks the
    // first non-zero entry, so leading zeros cost no inner loop.
    for (int i = 0; i < n; ++i) {
        const int ip = index.at(std::size_t(i));
        double sum = b.At(ip);
        b.At(ip) = b.At(i);
        if (first >= 0) {
            for (int j = first; j < i; ++j)
                sum -= a.At(i, j) * b.At(j);
        } else if (sum != 0.0) {
            first = i;
        }
        b.At(i) = sum;
    }
    // Backward pass from the last unknown. With the example in Decompose and b = (2, 6), this
    // gives 2 / 2 = 1, then (6 - 1) / 4 = 1.25.
    for (int i = n - 1; i >= 0; --i) {
        double sum = b.At(i);
        for (int j = i + 1; j < n; ++j)
            sum -= a.At(i, j) * b.At(j);
        b.At(i) = sum / a.At(i, i);
    }
}
