#pragma once
// The chart of counts: a circular histogram drawn as a rose of pie slices
// with rings and radii, and the category layout of vertical bars for the
// histogram control with its two markers.

#include "data/engine/Chart.h"
#include "data/engine/QamDragger.h"

class CCircHist;

// One slice of the rose: its bounding box and the two radial points.
struct sRoseSlice {
    CRect box;
    CPoint start;
    CPoint end;
};

class CBarChart : public CChart {
public:
    CBarChart();
    ~CBarChart() override = default;

    // which 1: the fill of the active class, 0: of the other classes.
    void SetFillStyle(int style, COLORREF colour, int hatch, int which);
    // Centres the rose in width x height; FALSE when either leaves 20 pixels
    // or less after a 20-pixel border on each side.
    BOOL LayoutRose(CDC* dc, int width, int height);
    void DrawRose(CDC* dc, const CCircHist* hist);
    void DrawRoseGrid(CDC* dc, BOOL labels);
    // The slice of class i with count c (see DrawRose).
    sRoseSlice GetRoseSlice(const CCircHist& hist, int i, unsigned count) const;
    virtual BOOL LayoutBars(CDC* dc, const CRect* chartRect, const CRect* outerRect, int margin,
                            const CData* series);

    int m_nBarParam[4] = {-1, 1, 10, 1};
    double m_dBarParam = 0.0;
    LOGPEN m_Pens[3] = {{PS_SOLID, 1, 0xFF0000}, {PS_SOLID, 1, 0xFF}, {PS_SOLID, 1, 0xFF}};
    LOGBRUSH m_ActiveFill{BS_SOLID, 0xFF, 3};
    LOGBRUSH m_OtherFill{BS_SOLID, 0xC0C0C0, 3};
    CQamDragger m_Markers[2];
};
