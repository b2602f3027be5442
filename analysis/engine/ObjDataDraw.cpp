// Drawing of CObjData on the image view.
#include "analysis/engine/ObjData.h"

#include "platform/image/Device.h"

// The cross is centred on the given point and the label hangs beside it: an object with a nonzero
// class gets its label 5 pixels to the left, others 5 to the right, so x = 100 puts the label at
// 95 or 105.
void CObjData::DrawNumberedCross(CDC* dc, int x, int y, const QString& label, COLORREF colour) const
{
    objdraw::Cross(dc, x, y, colour);
    objdraw::Label(dc, m_dClass != 0 ? x - 5 : x + 5, y, label, colour);
}

void CObjData::DrawAxis(CDC* dc, double h) const
{
    // Exactly -10.0f stands for an orientation without an axis, so nothing is drawn; other values
    // go to AxisLine as radians.
    if (m_fOrientation == -10.0f)
        return;
    objdraw::AxisLine(dc, m_ptCentroid.x, m_ptCentroid.y, m_fOrientation, h);
}

void CObjData::Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags)
{
    // Checked before anything is drawn or label is overwritten, because colours[1] and colours[2]
    // are indexed below without a further check.
    objdraw::RequireColours(colours, 3);
    label = QString::asprintf("%d", number);
    if (flags & 1) {
        // A reference point of (0, 0) counts as not set and the centroid takes its place; one
        // nonzero coordinate is enough, so (0, 7) is used as it stands.
        const CPoint at = (m_ptRef.x != 0 || m_ptRef.y != 0) ? m_ptRef : m_ptCentroid;
        DrawNumberedCross(dc, at.x, at.y, label, colours[2]);
    }
    for (const CPoint& p : m_MarkPoints)
        objdraw::Cross(dc, p.x, p.y, 0x00FF00);
    for (const CPoint& p : m_ExtraPoints)
        objdraw::Cross(dc, p.x, p.y, 0x80FF00);
    if (flags & 32)
        for (const CPoint& p : m_PixelPoints)
            dc->SetPixel(p.x, p.y, 0xFFFF00);
    // The results are drawn before a pen is selected here, so they start with the pen the caller
    // left in the DC.
    for (const auto& result : m_Results)
        if (result)
            result->Draw(dc);

    const LOGPEN pens[3] = {objdraw::Pen(ContourColour(colours)), objdraw::Pen(colours[1]), objdraw::Pen(colours[2])};
    const LOGPEN old = dc->SelectPen(pens[0]);
    if (flags & 2) {
        if (m_Polygon.GetSize() > 0)
            objdraw::Polygon(dc, m_Polygon);
        else
            m_Chain.Draw(dc);
        // The hull is drawn in black over the contour; the contour pen must come back afterwards
        // because the holes and members below are drawn with the selected pen.
        if (m_HullChain.GetSize() > 0) {
            dc->SelectPen(objdraw::Pen(0));
            m_HullChain.Draw(dc);
            dc->SelectPen(pens[0]);
        }
    }
    // Tail crosses depend on no flag, but a tail of fewer than two points is not shown.
    if (m_Tail.m_Points.size() > 1)
        for (const CPoint& p : m_Tail.m_Points)
            objdraw::Cross(dc, p.x, p.y, 0x00FF00);
    if (flags & 4)
        for (const auto& hole : m_HoleChains)
            hole->Draw(dc);
    if (flags & 2)
        DrawMembers(dc);
    if (flags & 8)
        objdraw::MinRect(dc, m_MinRect);
    if (flags & 16)
        DrawAxis(dc, 6);
    if ((flags & 256) && !m_Rect.IsRectEmpty())
        objdraw::Polyline(dc, {m_Rect.TopLeft(), CPoint(m_Rect.right, m_Rect.top), CPoint(m_Rect.right, m_Rect.bottom),
                               CPoint(m_Rect.left, m_Rect.bottom)},
                          true);
    // The caller's pen is restored before the segments draw, so they do not inherit the contour
    // pen.
    dc->SelectPen(old);

    for (const auto& segment : m_Segments)
        segment->Draw(dc, number, colours, label, flags);
    for (const auto& segment : m_Segments2)
        segment->Draw(dc, number, colours, label, flags);
}

// Unlike Draw, this takes its colours directly and marks the centroid even when m_ptRef is set.
void CObjData::DrawMarker(CDC* dc, COLORREF crossColour, COLORREF contourColour)
{
    objdraw::Cross(dc, m_ptCentroid.x, m_ptCentroid.y, crossColour);
    const LOGPEN old = dc->SelectPen(objdraw::Pen(contourColour));
    if (m_Polygon.GetSize() > 0)
        objdraw::Polygon(dc, m_Polygon);
    else
        m_Chain.Draw(dc);
    dc->SelectPen(old);
}

void CObjData::DrawChainToImage(Device* image)
{
    m_Chain.DrawToImage(image, 0xFFFFFF);
}
