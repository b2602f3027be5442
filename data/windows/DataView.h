#pragma once
// The view base of the chart-like views (the track view, the line-data
// view): a tooltip whose text the derived view sets, the window placement
// object, and a y-up drawing mapping through the chart library's CDC.
//
// - Chart rectangle: the client area on screen. On a printer page of W x H
//   pixels it is the upper half of the page less the margins (percent of
//   the width, and of half the height), shrunk to 0.9 of its right and 0.45
//   of its bottom edge and moved 100 pixels to the right. The two factors
//   are 0.9 and 0.45 as single-precision values, multiplied in double, so
//   a page 4800 wide ends at 4419, not 4420.
// - Mapping (PrepareDC): logical (0, 0) is the lower-left corner of the
//   chart rectangle, one unit one device pixel, y grows upwards.
// - Tooltip: off until a derived view turns it on; shows the tip text in
//   red, at most 79 characters (a longer text is shortened for good), and
//   nothing when the text is empty or the cursor is outside the view.
// - Placement: the derived view binds it to its section; it is saved when
//   the frame closes. A derived view that finds m_bSkipPlacement set does
//   not restore it.

#include "platform/framework/View.h"
#include "platform/kit/PersistentFrame.h"
#include "platform/types/Rect.h"

class CDC;

class CDataView : public CView {
    Q_OBJECT
    DECLARE_DYNCREATE(CDataView)

public:
    static constexpr int kMaxTipLength = 79;
    static constexpr COLORREF kTipColour = 0x0000FF; // RGB(255, 0, 0)

    CDataView();
    ~CDataView() override;

    // The chart rectangle for dc (see above); printing when dc paints on a
    // printer.
    virtual CRect* GetChartRect(CRect* rc, CDC* dc);
    // The printed chart rectangle of a page of w x h device pixels; stores
    // the margins in pixels.
    CRect ChartRectOfPage(int w, int h);
    // The y-up mapping of the chart rectangle on dc.
    void PrepareDC(CDC* dc);

    void OnInitialUpdate() override;

    // The tip for the cursor at pos (view coordinates): FALSE outside the
    // view; otherwise TRUE, text receives the tip (empty: none).
    BOOL OnNeedToolTipText(const QPoint& pos, QString* text);
    void SetTipText(const QString& text) { m_strTipText = text; }
    const QString& GetTipText() const { return m_strTipText; }
    void ActivateTip(bool active) { m_bTipActive = active; }
    bool IsTipActive() const { return m_bTipActive; }

    // Registered "DELETE_DOCUMENT".
    static UINT s_nMsgDeleteDocument;

    int m_nMarginWidth = 0;
    int m_nMarginHeight = 0;
    int m_nHorzMargin = 5;
    int m_nVertMargin = 5;
    BOOL m_bMetaFile = FALSE;
    CPersistentFrame m_PersistentFrame;
    BOOL m_bSkipPlacement = FALSE;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What closing the frame does: the placement saved.
    virtual void OnDestroy();

private:
    QString m_strTipText;
    bool m_bTipActive = false;
    bool m_bDestroyed = false;
};
