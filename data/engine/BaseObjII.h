#pragma once
// A generic table row made of texts (line-data tables, exported patient
// rows). The column titles are shared by all rows of the class and live as
// long as the rows that use them: destroying any row empties them.

#include "data/engine/BaseObj.h"

class CBaseObjII : public CBaseObj {
    DECLARE_SERIAL(CBaseObjII)
public:
    CBaseObjII();
    ~CBaseObjII() override;

    using CBaseObj::GetText;
    // Replaces titles with the shared titles; leaves it untouched when there
    // are none. The mask is not used.
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    // The row's text of column col, "####" past the last text.
    QString GetText(int col) const override;
    // Rows are not stored.
    void Serialize(CArchive& ar) override;

    QStringList m_strValues;
    static QStringList m_ColumnTitles;
};
