#pragma once
// A view larger than its window: it shows a part of a document of a total
// size with scroll bars (SetScrollSizes), or shrinks the whole of it into
// the window (SetScaleToFitSize). The framework prepares the painter before
// OnDraw so that a view draws in document coordinates either way: shifted by
// the scroll position, or scaled from the total size to the client size.
// Mouse positions come in client coordinates; DeviceToLogical turns them
// into document coordinates the same way.
//
// Mapping: MM_TEXT, one document unit is one device pixel. When printing the
// scroll position is not applied.

#include "platform/framework/View.h"
#include "platform/types/Rect.h"

class QScrollBar;

class CScrollView : public CView {
    Q_OBJECT
    DECLARE_DYNAMIC(CScrollView)

public:
    static constexpr int kMapText = 1; // MM_TEXT

    explicit CScrollView(QWidget* parent = nullptr);

    // Total size of the document; page and line are the scroll steps of a
    // page and a line (zero: a tenth of the total, a tenth of the page).
    void SetScrollSizes(int mapMode, CSize total, CSize page = {}, CSize line = {});
    // Shrinks the whole document of that size into the window, no scroll bars.
    void SetScaleToFitSize(CSize total);
    bool IsScaledToFit() const { return m_bScaleToFit; }
    int GetMapMode() const { return m_nMapMode; }
    CSize GetTotalSize() const { return m_totalLog; }

    // The scroll position (document units equal device units in MM_TEXT).
    CPoint GetScrollPosition() const { return GetDeviceScrollPosition(); }
    CPoint GetDeviceScrollPosition() const;
    // Scrolls so that the document point is at the top-left, within range.
    void ScrollToPosition(CPoint pos);
    // Client point to document point.
    CPoint DeviceToLogical(CPoint client) const;

    // Shifts (or scales) the painter for screen painting.
    void OnPrepareDC(QPainter* painter, CPrintInfo* pInfo = nullptr) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void UpdateBars();
    CSize ClientSize() const;

    QScrollBar* m_pHorz;
    QScrollBar* m_pVert;
    int m_nMapMode = kMapText;
    CSize m_totalLog;
    CSize m_pageDev;
    CSize m_lineDev;
    bool m_bScaleToFit = false;
};
