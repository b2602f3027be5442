#pragma once
// The system's VARIANT: a type code and a value. Tables hand cell values out
// as variants, and the chart and histogram controls take their data as
// variants holding arrays (CSafeArray) with an element type.
//
// A CVariant is a plain value: copying it copies an array it holds. A
// VT_BYREF variant only carries a pointer that stays its owner's.

#include "platform/types/WinTypes.h"

#include <QString>

#include <memory>

using VARTYPE = WORD;
// Days since 30 December 1899, the fraction being the time of day.
using DATE = double;
// Automation's boolean: -1 true, 0 false.
using VARIANT_BOOL = short;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

class CSafeArray;

class CVariant {
public:
    CVariant(); // VT_EMPTY
    CVariant(short v);    // VT_I2
    CVariant(LONG v);     // VT_I4
    CVariant(float v);    // VT_R4
    CVariant(double v);   // VT_R8
    CVariant(BYTE v);     // VT_UI1
    CVariant(WORD v);     // VT_UI2
    CVariant(const QString& text); // VT_BSTR
    // VT_ARRAY | the array's element type; the variant keeps a copy.
    CVariant(const CSafeArray& array);
    static CVariant FromBool(bool v); // VT_BOOL
    static CVariant FromDate(DATE v); // VT_DATE
    // A reference without a base type (VT_BYREF alone), or with the given
    // base type; the pointer is not owned.
    static CVariant ByRef(void* pointer, VARTYPE baseType = VT_EMPTY);

    CVariant(const CVariant& other);
    CVariant& operator=(const CVariant& other);
    CVariant(CVariant&&) noexcept;
    CVariant& operator=(CVariant&&) noexcept;
    ~CVariant();

    VARTYPE GetType() const { return m_vt; }
    bool IsEmpty() const { return m_vt == VT_EMPTY; }
    bool IsArray() const { return (m_vt & VT_ARRAY) != 0; }
    bool IsByRef() const { return (m_vt & VT_BYREF) != 0; }

    // The value in its own type; asking for another type than the variant
    // holds gives the zero of the asked type.
    short GetShort() const { return m_vt == VT_I2 ? m_value.iVal : short(0); }
    LONG GetLong() const { return m_vt == VT_I4 ? m_value.lVal : 0; }
    float GetFloat() const { return m_vt == VT_R4 ? m_value.fltVal : 0.0f; }
    double GetDouble() const { return m_vt == VT_R8 ? m_value.dblVal : 0.0; }
    BYTE GetByte() const { return m_vt == VT_UI1 ? m_value.bVal : BYTE(0); }
    WORD GetWord() const { return m_vt == VT_UI2 ? m_value.uiVal : WORD(0); }
    VARIANT_BOOL GetBool() const { return m_vt == VT_BOOL ? m_value.boolVal : VARIANT_FALSE; }
    DATE GetDate() const { return m_vt == VT_DATE ? m_value.date : 0.0; }
    const QString& GetString() const { return m_str; }
    // The array of a VT_ARRAY variant, else null.
    const CSafeArray* GetArray() const { return m_array.get(); }
    CSafeArray* GetArray() { return m_array.get(); }
    void* GetByRef() const { return IsByRef() ? m_value.byref : nullptr; }

    // A numeric value (I2, I4, R4, R8, UI1, UI2, BOOL, DATE) as double;
    // false for every other type, and value untouched.
    bool ToDouble(double& value) const;

    // Same type and same value (arrays element by element).
    bool operator==(const CVariant& other) const;
    bool operator!=(const CVariant& other) const { return !(*this == other); }

private:
    VARTYPE m_vt = VT_EMPTY;
    union {
        short iVal;
        LONG lVal;
        float fltVal;
        double dblVal;
        BYTE bVal;
        WORD uiVal;
        VARIANT_BOOL boolVal;
        DATE date;
        void* byref;
    } m_value{};
    QString m_str;
    std::unique_ptr<CSafeArray> m_array;
};
