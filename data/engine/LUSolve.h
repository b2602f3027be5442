#pragma once
// LU decomposition with partial pivoting (Crout, implicit row scaling) and
// back-substitution for the small linear systems of the geometry code.
// Written for any matrix record with `rows` and an index-checked
// `At(row, column)`, and any vector record with `At(i)`, so the records of
// the code that owns the systems serve as they are. A singular matrix does
// not stop the computation: its message goes through the message-box layer
// and the decomposition goes on.

#include "platform/msgbox/MessageBox.h"

#include <cmath>
#include <utility>
#include <vector>

template <class Matrix>
void LUDecompose(Matrix& a, int* index, double* parity)
{
    constexpr double kTiny = 1e-20;
    const int n = a.rows;
    std::vector<double> scale(std::size_t(n > 0 ? n : 0), 0.0);
    *parity = 1.0;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j)
            big = std::fmax(big, std::fabs(a.At(i, j)));
        if (big == 0.0)
            AfxMessageBox(QStringLiteral("Singular matrix in routine LUDCMP"), MB_OK | MB_ICONERROR);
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
            *parity = -*parity;
            scale[std::size_t(imax)] = scale[std::size_t(j)];
        }
        index[j] = imax;
        if (a.At(j, j) == 0.0) {
            AfxMessageBox(QStringLiteral("SetAt(j,j) TINY"), MB_OK | MB_ICONERROR);
            a.At(j, j) = kTiny;
        }
        if (j != n - 1) {
            const double inverse = 1.0 / a.At(j, j);
            for (int i = j + 1; i < n; ++i)
                a.At(i, j) *= inverse;
        }
    }
}

template <class Matrix, class Vector>
void LUBackSubstitute(const Matrix& a, const int* index, Vector& b)
{
    const int n = a.rows;
    int first = -1;
    for (int i = 0; i < n; ++i) {
        const int ip = index[i];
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
    for (int i = n - 1; i >= 0; --i) {
        double sum = b.At(i);
        for (int j = i + 1; j < n; ++j)
            sum -= a.At(i, j) * b.At(j);
        b.At(i) = sum / a.At(i, i);
    }
}
