// Layout and drawing of the chart frame: plot rectangle, axes, grid,
// background, legend and colour bar.
#include "data/engine/Chart.h"

#include "data/engine/ChartLabel.h"
#include "data/engine/DC.h"
#include "data/engine/Data.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <cmath>

COLORREF LegendFillColor(COLORREF background)
{
    // The red part alone picks the direction for all three parts. White becomes 235, 235, 235; a
    // background of 10, 250, 0 becomes 30, 255, 20, with the green held at 255.
    const int delta = GetRValue(background) < 20 ? 20 : -20;
    auto part = [&](int v) { return std::clamp(v + delta, 0, 255); };
    return RGB(part(GetRValue(background)), part(GetGValue(background)), part(GetBValue(background)));
}

CChart::CChart(int kind) : m_nKind(kind)
{
    // The masks cover orientation, position and side. The x axis gets no call here and keeps the
    // style it was constructed with.
    m_LeftAxis.SetStyle(AXIS_VERT_UP | AXIS_POS_FAR | AXIS_SIDE_2,
                        AXIS_ORIENT_MASK | AXIS_POS_MASK | AXIS_SIDE_MASK);
    m_RightAxis.SetStyle(AXIS_VERT_UP | AXIS_POS_EDGE | AXIS_SIDE_0,
                         AXIS_ORIENT_MASK | AXIS_POS_MASK | AXIS_SIDE_MASK);
    m_BinaryAxis.SetStyle(AXIS_VERT_UP | AXIS_POS_EDGE | AXIS_SIDE_0,
                          AXIS_ORIENT_MASK | AXIS_POS_MASK | AXIS_SIDE_MASK);
}

void CChart::DrawTitle(CDC* dc, const QString& text)
{
    // The text is centred in m_rcChart, which Layout sets, so Layout has to run first.
    dc->DrawText(text, m_rcChart, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CChart::DrawTitle(CDC* dc, UINT stringId)
{
    DrawTitle(dc, LoadStringResource(stringId));
}

void CChart::GetPlotRect(CRect* rect) const
{
    *rect = CRect(m_nPlotX, m_nPlotY, m_nPlotX + m_nPlotWidth, m_nPlotY + m_nPlotHeight);
}

CRect CChart::WorkingRect(const CRect* outerRect, int margin) const
{
    const CRect& c = m_rcChart;
    const CRect& o = *outerRect;
    if (m_bReserveLeftBottom && m_bReserveRightTop)
        return c;
    // With only the left and bottom margins reserved, the outer rectangle keeps its size and moves
    // to the bottom left corner of the chart rectangle.
    if (m_bReserveLeftBottom)
        return CRect(c.left, c.bottom - o.Height(), c.left + o.Width(), c.bottom);
    if (m_bReserveRightTop)
        return CRect(o.left, c.top, c.Width(), 2 * margin - o.top + c.Height() + c.top);
    CRect r = o;
    // Mirrors the outer rectangle vertically within the chart. For a chart 200 high at margin 10,
    // c.Height() is 180; an outer rectangle with top 20 and height 50 gets top 20 - 20 - 50 + 180
    // = 130 and bottom 180, so its 20 pixels of distance from the top become 20 from the bottom.
    if (m_XAxis.GetStyle(AXIS_POS_MASK) == AXIS_POS_EDGE) {
        r.top = 2 * margin - o.top - o.Height() + c.Height();
        r.bottom = r.top + o.Height();
    }
    return r;
}

BOOL CChart::Layout(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin)
{
    // Set before the checks that can return FALSE, so a title still has the new rectangle to
    // centre in when the plot finds no room.
    m_rcChart = *chartRect;
    m_rcChart.DeflateRect(margin, margin);
    const CRect r = WorkingRect(outerRect, margin);
    if (r.IsRectEmpty())
        return FALSE;

    CAxis* axes[3] = {&m_XAxis, &m_LeftAxis, &m_RightAxis};
    for (CAxis* axis : axes) {
        axis->CalcScale(r.Width(), r.Height());
        axis->CalcSize(dc, &m_LabelFont, 0, 0);
    }
    m_BinaryAxis.CalcSize(dc, &m_LabelFont, 0, 0);

    // A hidden axis counts as size 0, so it takes no room in the margins below.
    auto ticks = [](const CAxisBase& a, BOOL shown) { return shown ? a.m_szMajorTick : CSize(); };
    auto labels = [](const CAxisBase& a, BOOL shown) { return shown ? a.m_szLabel : CSize(); };
    const CSize xTick = ticks(m_XAxis, m_bShowX);
    const CSize xLabel = labels(m_XAxis, m_bShowX);
    const CSize leftTick = ticks(m_LeftAxis, m_bShowLeft);
    const CSize leftLabel = labels(m_LeftAxis, m_bShowLeft);
    CSize rightTick = ticks(m_RightAxis, m_bShowRight);
    CSize rightLabel = labels(m_RightAxis, m_bShowRight);
    // The binary axis shares the right side and replaces the right axis's sizes, even when that
    // axis is shown too.
    if (m_bShowBinary) {
        rightTick = m_BinaryAxis.m_szMajorTick;
        rightLabel = m_BinaryAxis.m_szLabel;
    }
    auto titleHeight = [&](const CAxis& a, BOOL shown) {
        return shown && !a.m_strTitle.isEmpty() ? dc->GetTextExtent(&m_TitleFont, a.m_strTitle).cy : 0;
    };
    const int xTitle = titleHeight(m_XAxis, m_bShowX);
    const int leftTitle = titleHeight(m_LeftAxis, m_bShowLeft);

    // Each margin is the larger of what the adjoining axis needs and the half label by which the
    // crossing axis can stick out at the corner, plus 4. With x labels 30 wide, left ticks of 5
    // and left labels of 24, left is max(15, 29) + 4 = 33; with no right axis, right is max(15, 0)
    // + 4 = 19.
    int left = 0, right = 0, top = 0, bottom = 0;
    if (m_bReserveLeftBottom) {
        left = std::max(xLabel.cx / 2, leftTick.cx + leftLabel.cx) + 4;
        bottom = std::max(xLabel.cy, leftLabel.cy / 2) + xTick.cy + xTitle + 4;
    }
    if (m_bReserveRightTop) {
        right = std::max(xLabel.cx / 2, rightTick.cx + rightLabel.cx) + 4;
        top = std::max(leftLabel.cy / 2, leftTitle) + 4;
    }
    // An x axis on the far side needs its room at the other end of the plot, so the two margins
    // change places.
    if (m_XAxis.GetStyle(AXIS_POS_MASK) == AXIS_POS_FAR)
        std::swap(top, bottom);

    const int width = std::abs(r.Width());
    const int height = std::abs(r.Height());
    // Leaves a plot of at least one pixel each way. A width of 100 with margins 33 and 19 gives
    // 100 - 33 - 19 - 1 = 47.
    if (left + right + 1 >= width || top + bottom + 1 >= height)
        return FALSE;
    const int plotWidth = width - left - right - 1;
    const int plotHeight = height - top - bottom - 1;
    // The plot must be wider than two x labels and taller than one. With labels 30 wide, a plot of
    // 47 is refused, since it has to exceed 60.
    if (plotWidth <= 2 * xLabel.cx || plotHeight <= xLabel.cy)
        return FALSE;

    // The plot members are written only after all checks have passed, so a refused layout leaves
    // the previous plot rectangle in place.
    m_nPlotWidth = plotWidth;
    m_nPlotHeight = plotHeight;
    m_nPlotX = r.left + left;
    m_nPlotY = r.top + top;
    const BOOL shown[3] = {m_bShowX, m_bShowLeft, m_bShowRight};
    for (int i = 0; i < 3; ++i)
        axes[i]->Layout(axes[i]->m_szLabel.cx, axes[i]->m_szLabel.cy, m_nPlotX, m_nPlotY, plotWidth, plotHeight,
                        shown[i]);
    m_BinaryAxis.Layout(m_BinaryAxis.m_szLabel.cx, m_BinaryAxis.m_szLabel.cy, m_nPlotX, m_nPlotY, plotWidth,
                        plotHeight, m_bShowBinary);
    return TRUE;
}

void CChart::DrawPlotFrame(CDC* dc)
{
    const int x = m_nPlotX;
    const int y = m_nPlotY;
    const int w = m_nPlotWidth;
    const int h = m_nPlotHeight;
    if (m_bDrawFrame) {
        const LOGPEN old = dc->SelectPen({PS_SOLID, 1, m_LabelColor});
        dc->MoveTo(x, y);
        dc->LineTo(x + w, y);
        dc->LineTo(x + w, y + h);
        dc->LineTo(x, y + h);
        dc->LineTo(x, y);
        dc->SelectPen(old);
    }
    // The fill stays inside the frame lines. For x = 10 and w = 100 the frame runs along 10 and
    // 110, and the fill covers 11 to 109.
    if (m_bFillBackground)
        dc->FillSolidRect(CRect(x + 1, y + 1, x + w, y + h), m_BkColor);
}

void CChart::DrawAxes(CDC* dc, const CData* data, const QStringList* texts)
{
    m_XAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart, data, texts);
    m_LeftAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart, nullptr, nullptr);
    m_RightAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart, nullptr, nullptr);
    m_BinaryAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart);
    // The background fill has to come before the grid, or it would paint over the grid lines.
    DrawPlotFrame(dc);

    // In GDI an opaque background mode fills the gaps of dashed and dotted pens with the DC's
    // background colour, so it is set to the plot's own and restored afterwards.
    const COLORREF oldBk = dc->SetBkColor(m_BkColor);
    const LOGPEN majorPen{UINT(m_nMajorGridStyle), 1, m_MajorGridColor};
    const LOGPEN minorPen{UINT(m_nMinorGridStyle), 1, m_MinorGridColor};
    m_XAxis.DrawGrid(dc, majorPen, minorPen, m_nPlotWidth, m_nPlotHeight);
    m_LeftAxis.DrawGrid(dc, majorPen, minorPen, m_nPlotWidth, m_nPlotHeight);
    dc->SetBkColor(oldBk);
}

void CChart::DrawColorBar(CDC* dc, const CData* lookup)
{
    m_XAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart, nullptr, nullptr);
    DrawPlotFrame(dc);
    // The loop selects a new pen for each value, so the caller's pen is kept here and put back at
    // the end.
    const LOGPEN oldPen = dc->GetPen();
    const long long first = static_cast<long long>(std::trunc(m_XAxis.m_dMin));
    const long long last = static_cast<long long>(std::trunc(m_XAxis.m_dMax));
    int edge = m_XAxis.m_nOrgX + m_XAxis.ValueToPixel(double(first));
    const bool haveLookup = lookup && lookup->GetSize() > 0;
    for (long long v = first; v <= last; ++v) {
        // A lookup value is a packed colour, rounded and cut to 24 bits. Without a lookup the bar
        // is a green ramp that starts again at 0 after 255.
        const COLORREF colour = haveLookup ? COLORREF(std::lround(lookup->GetY(int(v)))) & 0xFFFFFF
                                           : RGB(0, int(v & 0xFF), 0);
        dc->SelectPen({PS_SOLID, 1, colour});
        const int pixel = m_XAxis.m_nOrgX + m_XAxis.ValueToPixel(double(v));
        // The colour of v fills the columns from the previous value's pixel up to, but not
        // including, its own. At two pixels per value starting at 0, value 1 fills columns 0 and 1
        // and value 2 fills 2 and 3. The first value fills nothing, and neither does one that
        // falls on the same pixel as its predecessor.
        for (int x = edge; x < pixel; ++x) {
            dc->MoveTo(x, m_nPlotY);
            dc->LineTo(x, m_nPlotY + m_nPlotHeight);
        }
        edge = std::max(edge, pixel);
    }
    dc->SelectPen(oldPen);
}

void CChart::DrawInfoBox(CDC* dc, const QStringList& texts, const std::vector<DWORD>* colours)
{
    // Layouts 1 and 3 put the texts side by side; any other value stacks them. Two texts 40 and 50
    // wide and 12 high need 42 + 52 + 4 = 98 by 16 in a row, or 54 by 14 + 14 + 4 = 32 when
    // stacked.
    const bool rows = m_wLegendLayout == 1 || m_wLegendLayout == 3;
    std::vector<CSize> sizes;
    int boxWidth = 0;
    int boxHeight = 0;
    for (const QString& text : texts) {
        const CSize s = dc->GetTextExtent(&m_LegendFont, text);
        sizes.push_back(s);
        if (rows) {
            boxWidth += s.cx + 2;
            boxHeight = s.cy;
        } else {
            boxWidth = std::max(boxWidth, s.cx);
            boxHeight += s.cy + 2;
        }
    }
    boxWidth += 4;
    boxHeight += 4;

    int x = 0;
    int y = 0;
    if (m_bAutoLegend) {
        // Right-aligns the box so that its last pixel column lies on the plot's right frame line.
        x = m_XAxis.m_nOrgX + 1 + m_nPlotWidth - boxWidth;
        y = m_XAxis.m_nOrgY;
        if (m_LeftAxis.GetStyle(AXIS_ORIENT_MASK) == AXIS_VERT_UP)
            y -= m_nPlotHeight;
        // Lifts the box above the plot; the 1 makes its bottom line coincide with the line at y.
        if (m_wLegendLayout == 3)
            y -= boxHeight - 1;
        // A box wider than the plot is cut to the plot's width, and the loop below then drops the
        // texts that do not fit.
        if (x < m_nPlotX) {
            x = m_nPlotX;
            boxWidth = m_nPlotWidth + 1;
        }
    } else {
        // The legend position is in thousandths of the free room, with y counted from the bottom.
        // For a chart 400 wide and a box of 98, m_nLegendX = 500 gives 302 * 0.5 = 151. m_nLegendY
        // = 1000 puts the box at the top of that room, 0 at its bottom.
        const int w = m_rcChart.Width() - boxWidth;
        const int h = m_rcChart.Height() - boxHeight;
        x = m_nLegendOffset + int(w * m_nLegendX / 1000.0);
        y = m_nLegendOffset + h - int(h * m_nLegendY / 1000.0);
    }
    m_rcLegend = CRect(x, y, x + boxWidth, y + boxHeight);
    dc->FillSolidRect(m_rcLegend, LegendFillColor(m_BkColor));
    const LOGPEN oldPen = dc->SelectPen({PS_SOLID, 1, m_LabelColor});
    dc->MoveTo(m_rcLegend.left, m_rcLegend.top);
    dc->LineTo(m_rcLegend.right - 1, m_rcLegend.top);
    dc->LineTo(m_rcLegend.right - 1, m_rcLegend.bottom - 1);
    dc->LineTo(m_rcLegend.left, m_rcLegend.bottom - 1);
    dc->LineTo(m_rcLegend.left, m_rcLegend.top);
    dc->SelectPen(oldPen);

    const bool bottomAligned = dc->GetWindowOrg() == CPoint(0, 0);
    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | (bottomAligned ? TA_BOTTOM : TA_TOP));
    int tx = m_rcLegend.left + 2;
    // With bottom alignment a stacked legend grows upward, so text 0 is the lowest.
    int ty = bottomAligned ? m_rcLegend.bottom - 2 : m_rcLegend.top + 2;
    const int plotRight = m_nPlotX + m_nPlotWidth;
    for (int i = 0; i < texts.size(); ++i) {
        const CSize s = sizes[std::size_t(i)];
        // Stops at the first text that would cross the plot's right edge; later ones are left out
        // even if they are shorter.
        if (m_bAutoLegend && tx + s.cx > plotRight)
            break;
        // Texts beyond the end of the colour list fall back to the legend colour.
        const COLORREF colour =
            colours && std::size_t(i) < colours->size() ? (*colours)[std::size_t(i)] : m_LegendColor;
        CChartLabel label(&m_LegendFont, colour, TRANSPARENT);
        label.m_strText = texts[i];
        label.Draw(dc, tx, ty);
        if (rows)
            tx += s.cx + 2;
        else
            ty -= s.cy + 2;
    }
    dc->SetTextAlign(oldAlign);
}
