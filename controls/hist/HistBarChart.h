#pragma once
// The bar chart of one histogram chart: the library's bar chart with the
// histogram control's own bar drawing (selected bars, cut bars with the
// overflow mark, the gap between bars), bar hit test, pen setting and Gauss
// curve drawing.
//
// Pens: 0 bar border, 1 overflow mark, 2 Gauss curve. Fills: the active
// fill for selected bars, the other fill for the rest. Bar i of the array
// covers x = i .. i + 1 on the x axis, so a Pareto-sorted histogram shows
// its largest bin first.

#include "data/engine/BarChart.h"

class CDataArray;
class CHistogram;

class CHistBarChart : public CBarChart {
public:
    CHistBarChart() = default;

    // Sets pen type 0, 1 or 2; other types are ignored. width2 is unused.
    void SetPen(int style, int width, int width2, COLORREF colour, int type);
    void DrawBars(CDC* dc, const CHistogram* hist);
    // The array index of the bar under the point (window pixels), or -1.
    int HitTestBar(const CHistogram* hist, int x, int y) const;
    // Segments between the series' points, point k at x = (k + 0.5) / p on
    // the bar axis; segments before the x range are skipped.
    void DrawGaussCurve(CDC* dc, const CDataArray& series, int pointsPerBar);

    // Gap between bars as a fraction of a bar's width (0 .. 0.5).
    double m_dBarBlank = 0.0;
    // Lets the x axis label the bars' left edges; cleared by SetData.
    BOOL m_bValueStyle = TRUE;

private:
    int XPixel(double v) const { return m_XAxis.m_nOrgX + m_XAxis.ValueToPixel(v); }
    int YPixel(double v) const { return m_LeftAxis.m_nOrgY + m_LeftAxis.ValueToPixel(v); }
};
