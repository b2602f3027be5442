#pragma once
// The live image a line-data measurement works on: the application's video
// document (an image window's or the database window's video pane), the
// same document Video > Snapshot and Continuous grabbing act on. The
// document is looked up again on every call, so a video window closed
// during a measurement is never touched.

#include "analysis/linedata/engine/LineDataStep.h"

class CDIBDoc;
class COrvanApp;

class CShellLiveImage : public ILineDataLive {
public:
    // This adapter over the application's video document, or null when it
    // has none.
    ILineDataLive* For(const COrvanApp& app);

    CDIB* GetCurrentImage() override;
    void InvalidateViews() override;
    void Soften() override;
    void Median() override;
    // The first two points clicked into the document.
    bool GetWidthPoints(CPoint& p0, CPoint& p1) override;
    // The image document keeps no list of measurement results yet; the
    // views show the width through the recorded curve.
    void SetWidthResult(const CPoint&, const CPoint&) override {}

private:
    CDIBDoc* Document() const;
    const COrvanApp* m_pApp = nullptr;
};
