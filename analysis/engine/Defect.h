#pragma once
// CDefect: one defect point with its intensity (kind 6; stores nothing in an
// object list). CFrequencyData: the frequency found in one file (kind 10).

#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjDraw.h"

class CDefect : public CObjDataBase {
    DECLARE_SERIAL(CDefect)
public:
    CDefect();
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    // A cross at the position and the number 5 pixels right of it.
    void Draw(CDC* dc, int number, COLORREF colour, QString& label) const;
    void Serialize(CArchive&) override {}

    float m_fIntensity = 0.0f;
    int m_nX = 0;
    int m_nY = 0;
};

class CFrequencyData : public CObjDataBase {
    DECLARE_SERIAL(CFrequencyData)
public:
    CFrequencyData();
    CFrequencyData(const QString& fileName, float frequency);
    QString GetFilename() const { return m_strFileName; }
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;

    QString m_strFileName;
    float m_fFrequency = 0.0f;
};
