#pragma once
// The handle through which image geometry calls the data library's LU
// routines (decomposition with partial pivoting and back-substitution). The
// image axis drops perpendiculars with it.

#include "platform/object/Object.h"

#include <vector>

// rows x columns doubles, row-major.
struct LUMatrix {
    int rows = 0;
    int columns = 0;
    std::vector<double> values;

    LUMatrix(int r, int c) : rows(r), columns(c), values(std::size_t(r) * std::size_t(c), 0.0) {}
    // Index-checked: throws CInvalidArgException outside the matrix.
    double& At(int r, int c);
    double At(int r, int c) const;
};

struct LUVector {
    std::vector<double> values;

    explicit LUVector(int n) : values(std::size_t(n), 0.0) {}
    double& At(int i);
    double At(int i) const;
};

class CLUDecomp : public CObject {
public:
    // Decomposes the square matrix in place; index receives the row
    // permutation and parity +1 or -1. A row of zeros is singular (false,
    // after the routine's message); a zero pivot is replaced by 1e-20 and
    // the decomposition goes on.
    bool Decompose(LUMatrix& a, std::vector<int>& index, double& parity) const;
    // Solves a x = b in place (a and index from Decompose).
    void BackSubstitute(const LUMatrix& a, const std::vector<int>& index, LUVector& b) const;
};
