/*
 * Puts bounds-checked matrix and vector containers in front of the data library's LU routines.
 * Decompose has to run first, because the matrix it overwrites and the index it fills are the
 * input of BackSubstitute.
 */
#include "image/engine/LUDecomp.h"

#include "platform/object/InvalidArgException.h"

#include "data/engine/LUSolve.h"


double& LUMatrix::At(int r, int c)
{
    if (r < 0 || r >= rows || c < 0 || c >= columns)
        AfxThrowInvalidArgException();
    return values[std::size_t(r) * std::size_t(columns) + std::size_t(c)];
}

double LUMatrix::At(int r, int c) const
{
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
    const int n = a.rows;
    if (a.columns != n)
        AfxThrowInvalidArgException();
    bool regular = true;
    // The scan must come before LUDecompose, which overwrites a. It stops at the first row of
    // zeros, but the routine still runs, so index is resized and a handed over even when the
    // result is false.
    for (int i = 0; i < n && regular; ++i) {
        bool zeroRow = true;
        for (int j = 0; j < n && zeroRow; ++j)
            zeroRow = a.At(i, j) == 0.0;
        regular = !zeroRow;
    }
    index.assign(std::size_t(n), 0);
    LUDecompose(a, index.data(), &parity);
    return regular;
}

void CLUDecomp::BackSubstitute(const LUMatrix& a, const std::vector<int>& index, LUVector& b) const
{
    if (int(index.size()) < a.rows)
        AfxThrowInvalidArgException();
    LUBackSubstitute(a, index.data(), b);
}
