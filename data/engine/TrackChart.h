#pragma once
// The chart of tracks: series of points in image coordinates drawn as
// polylines over a plot whose y axis runs top-down, with a start marker and
// a cross-hair cursor on a chosen point.

#include "data/engine/Chart.h"
#include "data/engine/Cross.h"

class CTrackChart : public CChart {
public:
    CTrackChart();

    // Thins tracks of more than 100000 points to every fifth; points outside
    // the open axis ranges are skipped without breaking the line.
    void DrawTrack(CDC* dc, const CData* track, WORD penStyle, WORD penWidth, COLORREF colour);
    // The cross at point index of the track when it lies inside the ranges;
    // with erase the previous cross goes first.
    void DrawTrackPoint(CDC* dc, const CData* track, int index, BOOL erase);
    // A solid 1-pixel line between two track coordinates.
    virtual void DrawLine(CDC* dc, int x1, int y1, int x2, int y2, COLORREF colour);

    // The pixel of a track coordinate (scaled, not range-checked).
    CPoint MapPoint(double x, double y) const;
    // Inside the open ranges of the x and left y axes (scaled coordinates).
    bool IsInside(double x, double y) const;

    BOOL m_bStartMarker = FALSE;
    double m_dScale = 1.0;
    CCross m_Cross;
};
