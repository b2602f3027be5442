/*
 * Holds a type code and the value it describes: numbers, booleans, dates and pointers share a
 * union, while text and arrays have members of their own. The type code decides which of them is
 * read, so each constructor and factory sets both together.
 */
#include "platform/variant/Variant.h"

#include "platform/variant/SafeArray.h"

CVariant::CVariant() = default;
CVariant::CVariant(short v) : m_vt(VT_I2) { m_value.iVal = v; }
CVariant::CVariant(LONG v) : m_vt(VT_I4) { m_value.lVal = v; }
CVariant::CVariant(float v) : m_vt(VT_R4) { m_value.fltVal = v; }
CVariant::CVariant(double v) : m_vt(VT_R8) { m_value.dblVal = v; }
CVariant::CVariant(BYTE v) : m_vt(VT_UI1) { m_value.bVal = v; }
CVariant::CVariant(WORD v) : m_vt(VT_UI2) { m_value.uiVal = v; }
CVariant::CVariant(const QString& text) : m_vt(VT_BSTR), m_str(text) {}

CVariant::CVariant(const CSafeArray& array)
    : m_vt(VARTYPE(VT_ARRAY | array.GetElementType())), m_array(std::make_unique<CSafeArray>(array))
{
}

// VARIANT_BOOL is a short and DATE a double, so constructors for them would collide with those for
// VT_I2 and VT_R8; hence the named functions.
CVariant CVariant::FromBool(bool v)
{
    CVariant var;
    var.m_vt = VT_BOOL;
    var.m_value.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    return var;
}

CVariant CVariant::FromDate(DATE v)
{
    CVariant var;
    var.m_vt = VT_DATE;
    var.m_value.date = v;
    return var;
}

CVariant CVariant::ByRef(void* pointer, VARTYPE baseType)
{
    CVariant var;
    // The mask drops flags from the base type: VT_ARRAY | VT_R8 becomes VT_BYREF | VT_R8.
    var.m_vt = VARTYPE(VT_BYREF | (baseType & VT_TYPEMASK));
    var.m_value.byref = pointer;
    return var;
}

CVariant::CVariant(const CVariant& other)
    : m_vt(other.m_vt), m_value(other.m_value), m_str(other.m_str),
      m_array(other.m_array ? std::make_unique<CSafeArray>(*other.m_array) : nullptr)
{
}

CVariant& CVariant::operator=(const CVariant& other)
{
    if (this != &other) {
        // The copy is complete before this variant changes, so other may even be an element of the
        // array held here.
        CVariant copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CVariant::CVariant(CVariant&&) noexcept = default;
CVariant& CVariant::operator=(CVariant&&) noexcept = default;
// Defaulted here because destroying the unique_ptr needs the complete CSafeArray, which the header
// only declares.
CVariant::~CVariant() = default;

bool CVariant::ToDouble(double& value) const
{
    switch (m_vt) {
    case VT_I2: value = m_value.iVal; return true;
    case VT_I4: value = m_value.lVal; return true;
    case VT_R4: value = m_value.fltVal; return true;
    case VT_R8: value = m_value.dblVal; return true;
    case VT_UI1: value = m_value.bVal; return true;
    case VT_UI2: value = m_value.uiVal; return true;
    // VARIANT_TRUE comes out as -1, not 1.
    case VT_BOOL: value = m_value.boolVal; return true;
    case VT_DATE: value = m_value.date; return true;
    default: return false;
    }
}

bool CVariant::operator==(const CVariant& other) const
{
    if (m_vt != other.m_vt)
        return false;
    // A moved-from array variant keeps its type code but has no array, so it equals nothing,
    // itself included.
    if (IsArray())
        return m_array && other.m_array && *m_array == *other.m_array;
    if (IsByRef())
        return m_value.byref == other.m_value.byref;
    if (m_vt == VT_BSTR)
        return m_str == other.m_str;
    double a = 0.0;
    double b = 0.0;
    // The types are equal here, so numbers compare as doubles; a NaN differs from itself.
    if (ToDouble(a) && other.ToDouble(b))
        return a == b;
    return true; // VT_EMPTY, VT_NULL
}
