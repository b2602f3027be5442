#pragma once
// An array of variant elements of one element type with one or more
// dimensions, each with its own lower bound (the system's SAFEARRAY).
// Numeric elements are kept compactly; VT_BSTR and VT_VARIANT elements as
// variants. Dimensions count from 1, as the automation calls count them.

#include "platform/types/WinTypes.h"
#include "platform/variant/Variant.h"

#include <vector>

struct SAFEARRAYBOUND {
    DWORD cElements = 0;
    LONG lLbound = 0;
};

class CSafeArray {
public:
    // Element types: VT_I2, VT_I4, VT_R4, VT_R8, VT_UI1, VT_UI2, VT_BOOL,
    // VT_DATE, VT_BSTR, VT_VARIANT; any other throws std::invalid_argument.
    // Every element starts as zero, an empty text or an empty variant.
    CSafeArray(VARTYPE elementType, const std::vector<SAFEARRAYBOUND>& bounds);
    // One dimension of count elements from lowerBound.
    CSafeArray(VARTYPE elementType, DWORD count, LONG lowerBound = 0);

    VARTYPE GetElementType() const { return m_vt; }
    int GetDim() const { return int(m_bounds.size()); }
    // dim from 1 to GetDim(); another dim throws std::out_of_range.
    LONG GetLBound(int dim = 1) const;
    LONG GetUBound(int dim = 1) const;
    std::size_t GetElementCount() const { return m_count; }

    // Element access by one index per dimension (the first dimension's
    // index first). An index outside its bounds or a wrong number of indices
    // throws std::out_of_range.
    CVariant GetElement(const std::vector<LONG>& indices) const;
    // The value must have the element type (any value in a VT_VARIANT
    // array); another type throws std::invalid_argument.
    void PutElement(const std::vector<LONG>& indices, const CVariant& value);
    // One-dimensional forms.
    CVariant GetElement(LONG index) const { return GetElement(std::vector<LONG>{index}); }
    void PutElement(LONG index, const CVariant& value) { PutElement(std::vector<LONG>{index}, value); }

    bool operator==(const CSafeArray& other) const;

private:
    std::size_t Offset(const std::vector<LONG>& indices) const;
    bool StoresVariants() const { return m_vt == VT_BSTR || m_vt == VT_VARIANT; }

    VARTYPE m_vt;
    std::vector<SAFEARRAYBOUND> m_bounds;
    std::size_t m_count = 0;
    std::vector<double> m_numbers;   // numeric element types
    std::vector<CVariant> m_variants; // VT_BSTR and VT_VARIANT
};
