#pragma once
// CAOIStat: the colour statistics of a region of interest, split into colour
// classes (CColorClass) plus the main class (number 255, "Normal") that
// takes every pixel of class number 0. The region measurement fills it
// through IAOIStatResult. Its table has one row per colour class and a last
// row for the main class.

#include "analysis/engine/ObjDataBase.h"
#include "analysis/engine/ObjDraw.h"
#include "data/engine/NormStat.h"
#include "image/engine/AOIStatResult.h"

#include <memory>
#include <vector>

class CColorClass : public CObject {
    DECLARE_DYNCREATE(CColorClass)
public:
    CColorClass() = default;
    // Appends the position and adds the red, green and blue bytes.
    void AddPixel(int x, int y, COLORREF colour);
    void FinishStatistics();
    QString GetName() const { return m_strName; }
    int GetPixelCount() const { return m_nCount; }

    int m_nClass = 255;
    QString m_strName;
    std::vector<CPoint> m_Pixels; // grown by 5000; m_nCount are used
    int m_nCount = 0;
    CNormStat m_Stat[3]; // red, green, blue
};

class CAOIStat : public CObjDataBase, public IAOIStatResult {
    DECLARE_SERIAL(CAOIStat)
public:
    CAOIStat();
    ~CAOIStat() override;

    // Pixel count × factor².
    double GetArea() const override;
    DWORD GetMeanColor() const override { return m_Color2; }
    double GetHomogeneity() const override { return m_dHomogeneity; }

    // 0: the main class; n: colour class n - 1 when it exists.
    void AddPixel(int x, int y, COLORREF colour, int classNumber) override;
    void FinishStatistics() override;

    // Index = colour class count: the main class; 0 .. count - 1: that
    // class; any other throws CInvalidArgException.
    int GetClassNumber(int i) const;
    QString GetClassName(int i) const;
    int GetClassMeanRed(int i) const;
    int GetClassMeanGreen(int i) const;
    int GetClassMeanBlue(int i) const;
    double GetClassArea(int i) const;
    int GetClassPercent(int i) const;
    void AddColorClass(int number, const QString& name);

    int GetRowCount() const override { return 1; }
    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    QString GetText(int col, int row) const override;

    // Cross at the reference point, class pixels in their class number,
    // main-class pixels in the cross colour.
    void Draw(CDC* dc, int number, COLORREF crossColour);
    // The "CBaseObj" element, then pixel count, the two colour words and the
    // homogeneity as elements named after the fields.
    void Serialize(CArchive& ar) override;

    COLORREF m_Color1 = 0;
    COLORREF m_Color2 = 0; // answered as the mean colour
    double m_dHomogeneity = 1.0;
    CPoint m_ptRef;
    CColorClass m_MainClass;
    std::vector<std::unique_ptr<CColorClass>> m_Classes;
    std::vector<CPoint> m_Points;

private:
    const CColorClass& ClassAt(int i) const;
};
