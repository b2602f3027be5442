#pragma once
// The pictures of a sample's report: the VAP histogram, painted by the
// histogram control into an image of the asked size and saved as JPEG
// (quality 90), and the track plot, painted by the track window the same way
// and saved at quality 100. The files show what the windows show, top row
// first. A picture that cannot be made is not written; no message.

#include <QString>

class CDC;
class CRect;
class _DZRHist;

// What the report asks of the form's track window: paint the background and
// every track into the device context over the rectangle. The track window
// provides it; until then the form has none and the plot is not written.
class IReportTrackPainter {
public:
    virtual ~IReportTrackPainter() = default;
    virtual void DrawTracks(CDC* dc, const CRect& rect) = 0;
};

bool SaveHistogramImage(const QString& path, _DZRHist& histogram, int width, int height);
bool SaveTrackImage(const QString& path, IReportTrackPainter& tracks, int width, int height);
