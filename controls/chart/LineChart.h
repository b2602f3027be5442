#pragma once
// The chart of the chart control: curves over a common x axis drawn as
// lines, bars or steps with markers, the local regression lines of the
// "Regression2" filter, binary tracks on stacked sub-axes and the legend, and
// the incremental drawing of newly arrived values.
//
// Per full drawing: configure the axes, Layout (which takes over the x axis
// range as the chart's x range), DrawAxes, ResetLastDrawn, DrawCurve for
// every visible curve, DrawLegend, DrawBinaryItem for every binary item.
// Between full drawings DrawCurvePoints with nNew > 0 draws on from the last
// point drawn of each curve.
//
// Curves with more values than pixel columns are drawn as one vertical
// stroke and one connecting line per column, so drawing time follows the
// plot width rather than the number of values.

#include "data/engine/Chart.h"

#include <vector>

class CDataArray;
class CDataItemAttrib;
class CDataGroupAttrib;

// How displayed values come from the filtered values: method 0 plain,
// 1 growth rate in percent per hour, 2 local regression slope, 3 change per
// hour, 4 value × factor + offset.
struct sScaleInfo {
    WORD method = 0;
    double offset = 0.0;
    double factor = 1.0;
};

// The displayed value of sample i, in single precision.
float TransformValue(const CDataArray& curve, int i, const sScaleInfo& scale);

// Chart styles.
enum : int { STYLE_LINE = 0, STYLE_BAR = 1, STYLE_STEP = 2, STYLE_AXES = 3 };

class CLineChart : public CChart {
public:
    CLineChart();

    // The base layout after taking over the x axis range.
    BOOL Layout(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin) override;

    // Only the x axis and the plot frame (the "axes only" style); data
    // labels the ticks when the axis takes category labels from it.
    void DrawXAxis(CDC* dc, const CData* data)
    {
        m_XAxis.Draw(dc, &m_LabelFont, m_LabelColor, &m_TitleFont, m_TitleColor, &m_rcChart, data, nullptr);
        DrawPlotFrame(dc);
    }
    // Record 1 (right axis) when which is not 0, else record 0.
    sScaleInfo& GetScaleInfo(int which) { return m_Scale[which ? 1 : 0]; }
    // One "last drawn" entry of 0 per curve.
    void ResetLastDrawn(int curves) { m_LastDrawn.assign(std::size_t(std::max(curves, 0)), 0); }

    // All points of the curve, then its local regression lines.
    void DrawCurve(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item, int style, int index);
    // The newest nNew points (-1: all); FALSE when a point lies beyond the
    // shown x range (drawing stops there).
    BOOL DrawCurvePoints(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item, int style, int nNew,
                         int index);
    // The level line of a binary item over the newest nNew track values;
    // FALSE when a value lies beyond the x range. Items past the 16th
    // sub-axis are not drawn.
    BOOL DrawBinaryItem(CDC* dc, const CDataArray& track, const CDataItemAttrib& item, int nNew);
    // "-- name" in the item colour for every visible curve item, then every
    // visible binary item.
    virtual void DrawLegend(CDC* dc, const CDataGroupAttrib& attrib);

    sScaleInfo m_Scale[2];
    // The legend is drawn only while set (a full drawing sets it).
    BOOL m_bLegend = FALSE;
    std::vector<int> m_LastDrawn;
    double m_dXMin = 0.0;
    double m_dXMax = 0.0;

private:
    const CAxis& YAxisOf(const CDataItemAttrib& item);
    bool IsAxisActive(const CDataItemAttrib& item) const;
    void DrawRegressionLines(CDC* dc, const CDataArray& curve, const CDataItemAttrib& item);
};
