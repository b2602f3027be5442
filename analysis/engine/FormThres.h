#pragma once
// CFormThres: the form parameters of the full object measurement. The type
// flags say which measures are taken and filtered (column-mask bits: 2 area,
// 3 form factor, 4 length, 5 width, 8-10 mean colour, 11 homogeneity, 12
// convexity, 16 curvature, 17 holes, 18 tail or moving, 19 border, 21
// skeleton tips); filter 0 is the object filter the measurement applies,
// filter 1 a second one the dialogs edit and that is never stored.
// "Parameter" bit 5 makes the measurement cluster objects; "Model" is 0
// standard, 2 ellipse, 3 skeleton, 4 sub-object.

#include "analysis/engine/ClassVector.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CFormThres : public CObject {
    DECLARE_SERIAL(CFormThres)
public:
    CFormThres() = default;
    CFormThres(const CFormThres& other) : CObject() { Copy(other); }
    CFormThres& operator=(const CFormThres& other) { return Copy(other); }

    virtual CFeature& GetFilter0Min() { return m_Filter0.m_Min; }
    virtual CFeature& GetFilter0Max() { return m_Filter0.m_Max; }
    virtual CFeature& GetFilter1Min() { return m_Filter1.m_Min; }
    virtual CFeature& GetFilter1Max() { return m_Filter1.m_Max; }
    // Copies and compares everything but the second type flags.
    virtual CFormThres& Copy(const CFormThres& other);
    virtual BOOL Differs(const CFormThres& other) const;

    // Whether an object's value of one feature passes the form filter; a
    // feature whose type bit is clear always passes.
    BOOL IsInRange(double value, int bit) const;
    BOOL HasTypeFlag(DWORD bits) const { return (m_dwType & bits) != 0; }
    void SetTypeFlag(DWORD bits, int on) { on == 1 ? m_dwType |= bits : m_dwType &= ~bits; }
    void SetType2Flag(DWORD bits, int on) { on == 1 ? m_dwType2 |= bits : m_dwType2 &= ~bits; }

    // XML archive: the element "CFormThres", then filter 0's "CClassVector"
    // beside it in the same parent.
    void Serialize(CArchive& ar) override;
    // Parameter file: "Type" and filter 0 ("Parameter" and "Model" too when
    // the program is VORTAL32); a missing key keeps the value.
    void WriteIni(const QString& section, const QString& iniFile) const;
    void ReadIni(const QString& section, const QString& iniFile);

    // The upper-cased base name of the running program that the parameter
    // files test; tests inject one, empty restores the real one.
    static void SetProgramName(const QString& name);
    static QString ProgramName();

    DWORD m_dwType = 0x8000C; // area, form factor, border
    DWORD m_dwType2 = 0;
    CClassVector m_Filter0;
    CClassVector m_Filter1;
    DWORD m_dwParameter = 0;
    DWORD m_dwModel = 0;
    DWORD m_dwSpare = 0;
    int m_nFlagellumDetection = 5;
    int m_nTailColor = 0;
    int m_nMovementDetection = 2;
    int m_nMaxDistance = 0;
};
