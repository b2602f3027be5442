#pragma once
// CAOIRing: the ring region between an outer ellipse and an inner one (the
// hole), ring width apart. Rows that cross the hole have two spans; the
// inner outline belongs to both (its pixels end span 0 and start span 1).

#include "image/engine/AOIEllipse.h"

class CAOIRing : public CAOI2 {
    DECLARE_SERIAL(CAOIRing)
public:
    CAOIRing();

    void Serialize(CArchive& ar) override;
    int GetRowStart(int y) const override { return m_Outer.GetRowStart(y); }
    int GetRowEnd(int y) const override { return m_Outer.GetRowEnd(y); }
    BOOL GetSpanStart(int n, int y, int& x) const override;
    BOOL GetSpanEnd(int n, int y, int& x) const override;
    int MoveResize(int x, int y, int width, int height, const CRect& clip, int flags) override;
    // A ring does not turn.
    void SetAngle(double) override {}
    void DrawOutline(CDC* dc) const override;
    void BurnOutline(Device* image, DWORD value) const override;

    void SetFromCorners(int x1, int y1, int x2, int y2);
    const CAOIEllipse& GetOuter() const { return m_Outer; }
    const CAOIEllipse& GetInner() const { return m_Inner; }

    int m_nRingWidth = 4;

private:
    CAOIEllipse m_Inner;
    CAOIEllipse m_Outer;
};
