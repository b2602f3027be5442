#pragma once
// The chart frame of the chart library: an x axis, a left and a right y axis
// and a binary axis, three fonts and the chart colours. It lays out the plot
// rectangle from the room the axes need and draws the axes with grid, frame
// and background, a legend box and a colour bar. Derived charts draw their
// data into the plot.
//
// Per paint: configure the axes; Layout; when it succeeds DrawAxes (or
// DrawColorBar), the data, then the legend.

#include "data/engine/Axis.h"
#include "data/engine/AxisBinary.h"

#include <QStringList>

#include <vector>

class CDC;
class CData;

class CChart : public CObject {
public:
    enum Kind { PlainChart = 0, TrackChart = 1, LineChart = 2, BarChart = 3 };

    // The left y axis runs upward along the plot's left edge with its ticks
    // and labels outside; the right one upward along the right edge.
    explicit CChart(int kind = PlainChart);
    ~CChart() override = default;

    virtual CAxis* GetXAxis() { return &m_XAxis; }
    virtual CAxis* GetLeftAxis() { return &m_LeftAxis; }
    virtual CAxis* GetRightAxis() { return &m_RightAxis; }
    virtual CAxis* GetYAxis(BOOL right) { return right ? &m_RightAxis : &m_LeftAxis; }
    virtual CAxisBinary* GetBinaryAxis() { return &m_BinaryAxis; }
    // The text centred on one line in the chart rectangle.
    virtual void DrawTitle(CDC* dc, const QString& text);
    // The same with a text of the string table.
    virtual void DrawTitle(CDC* dc, UINT stringId);
    virtual void SetFont(const LOGFONT* font) { m_LabelFont = *font; }
    // The label colour also colours axis lines, plot frame and legend frame.
    virtual void SetFrameColor(COLORREF colour) { m_LabelColor = colour; }
    // FALSE when the rectangle leaves no room for the plot; the previous
    // layout then stays.
    virtual BOOL Layout(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin);
    virtual void DrawAxes(CDC* dc, const CData* data, const QStringList* texts);
    virtual void DrawColorBar(CDC* dc, const CData* lookup);

    void SetDrawFlags(BOOL fill, BOOL frame)
    {
        m_bFillBackground = fill;
        m_bDrawFrame = frame;
    }
    // The legend box; colours[i] colours text i when given.
    void DrawInfoBox(CDC* dc, const QStringList& texts, const std::vector<DWORD>* colours);
    // left, top, left + width, top + height of the plot.
    void GetPlotRect(CRect* rect) const;
    const CRect& GetChartRect() const { return m_rcChart; }
    const CRect& GetLegendRect() const { return m_rcLegend; }

    int m_nKind;
    int m_nReserved1 = 1;
    int m_nReserved2 = 1;
    BOOL m_bAutoLegend = TRUE;
    int m_nLegendX = 0;
    int m_nLegendY = 0;
    WORD m_wLegendLayout = 1;
    CRect m_rcLegend;
    CAxis m_XAxis;
    CAxis m_LeftAxis;
    CAxis m_RightAxis;
    CAxisBinary m_BinaryAxis;
    BOOL m_bShowX = TRUE;
    BOOL m_bShowLeft = TRUE;
    BOOL m_bShowRight = FALSE;
    BOOL m_bShowBinary = FALSE;
    BOOL m_bReserveLeftBottom = TRUE;
    BOOL m_bReserveRightTop = TRUE;
    int m_nPlotX = 0;
    int m_nPlotY = 0;
    int m_nPlotWidth = 0;
    int m_nPlotHeight = 0;
    CRect m_rcChart;
    LOGFONT m_LabelFont;
    COLORREF m_LabelColor = 0;
    LOGFONT m_TitleFont;
    COLORREF m_TitleColor = 0;
    LOGFONT m_LegendFont;
    COLORREF m_LegendColor = 0;
    int m_nMajorGridStyle = PS_DASH;
    int m_nMinorGridStyle = PS_DOT;
    COLORREF m_MajorGridColor = 0x323232;
    COLORREF m_MinorGridColor = 0x646464;
    COLORREF m_BkColor = 0xFFFFFF;
    BOOL m_bFillBackground = TRUE;
    BOOL m_bDrawFrame = TRUE;
    int m_nLegendOffset = 0;

protected:
    // The working plot rectangle of Layout for the reserve flags.
    CRect WorkingRect(const CRect* outerRect, int margin) const;
    // Frame, background and grid of the plot.
    void DrawPlotFrame(CDC* dc);
};

// The background of a legend: 20 darker in each colour, or 20 lighter when
// the red part is below 20; each part held within 0..255.
COLORREF LegendFillColor(COLORREF background);
