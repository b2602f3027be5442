#pragma once
// The base of every object the program lists in a table, draws over an image
// or a chart, or stores in an object-data XML file: an object kind, a bit mask
// of table columns, a class with name and colour, a hidden mark, and the
// column interface through which grid documents, exports and scripts read
// titles, cell texts and cell values without knowing the concrete class.

#include "data/engine/Calibration.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"
#include "platform/variant/Variant.h"

#include <QString>
#include <QStringList>

class CBaseObj : public CObject {
    DECLARE_SERIAL(CBaseObj)
public:
    CBaseObj() = default;
    ~CBaseObj() override = default;

    // Rows the object contributes to a table (1 here).
    virtual int GetRowCount() const;
    // Fills titles with the titles of the columns that mask selects.
    virtual void GetColumnTitles(QStringList& titles, DWORD mask) const;
    // Cell text of a one-row object, and of row of a multi-row object (the
    // column comes first).
    virtual QString GetText(int col) const;
    virtual QString GetText(int col, int row) const;
    // Cell values, in the same argument order; VT_EMPTY here.
    virtual CVariant GetValue(int col) const;
    virtual CVariant GetValue(int col, int row) const;
    // Copies kind, column mask and class; the hidden mark stays as it was.
    virtual CBaseObj& Copy(const CBaseObj& src);

    // set == 1 sets the bits in m_Type; any other value clears them.
    void SetTypeBits(DWORD bits, int set);

    // XML archive only: the element "CBaseObj" (also for derived classes)
    // with m_ID, m_Type, m_dClass, m_strClassName and m_ClassColor.
    void Serialize(CArchive& ar) override;

    WORD m_ID = 0;                // object kind
    DWORD m_Type = 0;             // bit mask of the columns shown
    WORD m_dClass = 0;            // class index
    QString m_strClassName;       // class name
    COLORREF m_ClassColor = 255;  // class colour (red)
    BOOL m_bHidden = FALSE;       // never stored, never copied

    // The program-wide calibration that objects read when they convert
    // pixels into units.
    static CCalibration m_Calibration;
};
