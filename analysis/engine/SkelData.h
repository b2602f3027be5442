#pragma once
// CSkelData: an object measured by its skeleton: length and width in
// pixels, the total length, tips and nodes. Its table has its own columns;
// it stores nothing in an object list.

#include "analysis/engine/ObjData.h"

class CSkelData : public CObjData {
    DECLARE_SERIAL(CSkelData)
public:
    // Column mask 0x600030 (Length, Width, Tips, Nodes).
    CSkelData();
    ~CSkelData() override;

    double GetLength() const override { return m_nLength * Factor(); }
    double GetWidth() const override { return m_nWidth * Factor(); }
    int GetTipCount() const override { return int(m_Tips.size()); }
    int GetNodeCount() const override { return int(m_Nodes.size()); }

    void SetSkeleton(const CChain8& chain, int length, int width);
    // Rounded to the nearest integer.
    void SetSkeletonLength(double length);

    void GetColumnTitles(QStringList& titles, DWORD mask) const override;
    QString GetText(int col) const override;
    CVariant GetValue(int col) const override;
    using CBaseObj::GetText;
    using CBaseObj::GetValue;

    void CopyFrom(const CObjData& src) override;
    void Serialize(CArchive& ar) override;
    // flag 1 numbered cross (entry 2), 64 tips (entry 3), 128 nodes (entry
    // 4), the curvature point in white, 2 the skeleton chain, 8 the rotated
    // rectangle.
    void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) override;

    int m_nLength = 0;
    int m_nWidth = 0;
    int m_nTotalLength = 0;
    std::vector<CPoint> m_Tips;
    std::vector<CPoint> m_Nodes;
};
