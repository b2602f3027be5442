/*
 * Stores an array of any number of dimensions as one flat run of elements, in a vector of doubles
 * or a vector of variants depending on the element type; the other vector stays empty.
 * GetElement() and PutElement() both find their position through Offset(), which also checks the
 * indices. Numbers are widened to double when stored and get their declared type back when read.
 */
#include "platform/variant/SafeArray.h"

#include <stdexcept>

namespace {

bool IsNumericType(VARTYPE vt)
{
    switch (vt) {
    case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_UI1: case VT_UI2: case VT_BOOL: case VT_DATE:
        return true;
    default:
        return false;
    }
}

CVariant NumberAs(VARTYPE vt, double v)
{
    switch (vt) {
    case VT_I2: return CVariant(short(v));
    case VT_I4: return CVariant(LONG(v));
    case VT_R4: return CVariant(float(v));
    case VT_UI1: return CVariant(BYTE(v));
    case VT_UI2: return CVariant(WORD(v));
    case VT_BOOL: return CVariant::FromBool(v != 0.0);
    case VT_DATE: return CVariant::FromDate(v);
    default: return CVariant(v);
    }
}

} // namespace

CSafeArray::CSafeArray(VARTYPE elementType, const std::vector<SAFEARRAYBOUND>& bounds)
    : m_vt(elementType), m_bounds(bounds)
{
    if (!IsNumericType(elementType) && !StoresVariants())
        throw std::invalid_argument("unsupported element type of an array");
    if (bounds.empty())
        throw std::invalid_argument("an array needs at least one dimension");
    m_count = 1;
    // Bounds of 3 and 4 elements give 12. A dimension of 0 elements makes the whole array empty,
    // and Offset() then rejects every index.
    for (const SAFEARRAYBOUND& b : bounds)
        m_count *= b.cElements;
    // Texts start as VT_BSTR variants, so an element never written already reads back with the
    // array's type.
    if (StoresVariants())
        m_variants.assign(m_count, m_vt == VT_BSTR ? CVariant(QString()) : CVariant());
    else
        m_numbers.assign(m_count, 0.0);
}

CSafeArray::CSafeArray(VARTYPE elementType, DWORD count, LONG lowerBound)
    : CSafeArray(elementType, std::vector<SAFEARRAYBOUND>{{count, lowerBound}})
{
}

LONG CSafeArray::GetLBound(int dim) const
{
    if (dim < 1 || dim > GetDim())
        throw std::out_of_range("array dimension");
    return m_bounds[std::size_t(dim - 1)].lLbound;
}

LONG CSafeArray::GetUBound(int dim) const
{
    if (dim < 1 || dim > GetDim())
        throw std::out_of_range("array dimension");
    const SAFEARRAYBOUND& b = m_bounds[std::size_t(dim - 1)];
    // Lower bound 1 with 5 elements gives 5; with no elements the result is one below the lower
    // bound.
    return LONG(b.lLbound + LONG(b.cElements) - 1);
}

std::size_t CSafeArray::Offset(const std::vector<LONG>& indices) const
{
    if (indices.size() != m_bounds.size())
        throw std::out_of_range("wrong number of array indices");
    std::size_t offset = 0;
    for (std::size_t d = 0; d < m_bounds.size(); ++d) {
        // Subtracted as long long, since a large index less a negative lower bound could overflow
        // LONG.
        const long long i = (long long)indices[d] - m_bounds[d].lLbound;
        if (i < 0 || i >= (long long)m_bounds[d].cElements)
            throw std::out_of_range("array index outside its bounds");
        // The last index runs fastest: in a 3 by 4 array with lower bounds 0, indices {1, 2} give
        // 1 * 4 + 2 = 6.
        offset = offset * m_bounds[d].cElements + std::size_t(i);
    }
    return offset;
}

CVariant CSafeArray::GetElement(const std::vector<LONG>& indices) const
{
    const std::size_t offset = Offset(indices);
    if (StoresVariants())
        return m_variants[offset];
    return NumberAs(m_vt, m_numbers[offset]);
}

void CSafeArray::PutElement(const std::vector<LONG>& indices, const CVariant& value)
{
    const std::size_t offset = Offset(indices);
    if (m_vt == VT_VARIANT) {
        m_variants[offset] = value;
        return;
    }
    if (value.GetType() != m_vt)
        throw std::invalid_argument("element of another type than the array's");
    if (m_vt == VT_BSTR)
        m_variants[offset] = value;
    else
        value.ToDouble(m_numbers[offset]);
}

bool CSafeArray::operator==(const CSafeArray& other) const
{
    if (m_vt != other.m_vt || m_bounds.size() != other.m_bounds.size())
        return false;
    for (std::size_t d = 0; d < m_bounds.size(); ++d) {
        if (m_bounds[d].cElements != other.m_bounds[d].cElements || m_bounds[d].lLbound != other.m_bounds[d].lLbound)
            return false;
    }
    // The vector not in use is empty on both sides and compares equal.
    return m_numbers == other.m_numbers && m_variants == other.m_variants;
}
