#pragma once
// CClassVector: an object filter. A lower and an upper feature record hold
// the limits; each record's flag word (m_dwFeatures, stored as "MinFilter"
// and "MaxFilter") switches the limits of a feature on by its column bit
// (2 area, 3 form factor, 4 length, 5 width, 8-10 mean colour, 11
// homogeneity, 12 convexity, 16 curvature, 17 hole area). The "Filter" word
// switches the yes/no features 18 (tail or moving) and 19 (border), which
// CFormThres::IsInRange tests.

#include "analysis/engine/Feature.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CClassVector : public CObject {
    DECLARE_SERIAL(CClassVector)
public:
    CClassVector();
    CClassVector(const CClassVector& other) : CObject() { Copy(other); }
    CClassVector& operator=(const CClassVector& other) { return Copy(other); }

    virtual CClassVector& Copy(const CClassVector& other);
    // TRUE when either record or the "Filter" word differs.
    virtual BOOL Differs(const CClassVector& other) const;

    // Whether value passes the limits switched on for the one feature bit;
    // equality passes. Mean colour compares byte by byte.
    BOOL IsInRange(double value, int bit) const;
    // Area (bit 2) only: which 1 lower limit, 2 upper limit, 0 their mean;
    // anything else 0.0.
    double GetLimit(int bit, int which) const;

    // XML archive: the element "CClassVector" of the current element.
    void Serialize(CArchive& ar) override;
    // Parameter file: the filter's keys in one section; a missing key keeps
    // the value.
    void WriteIni(const QString& section, const QString& iniFile) const;
    void ReadIni(const QString& section, const QString& iniFile);

    CFeature m_Min;
    CFeature m_Max;
    DWORD m_dwFilter = 0;
};
