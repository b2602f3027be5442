/*
 * Gives a view a y-up drawing mapping for screen and printer, a tool tip with settable text, and a
 * window placement that is saved as its frame closes. PrepareDC asks GetChartRect for the
 * rectangle, which depends on whether the dc paints on a printer. OnInitialUpdate puts an event
 * filter on the frame, and that filter leads to OnDestroy.
 */
#include "data/windows/DataView.h"

#include "data/engine/DC.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/strings/StringTable.h"
#include "platform/types/QtColor.h"

#include <QHelpEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QToolTip>

#include <cmath>

IMPLEMENT_DYNCREATE(CDataView, CView)

UINT CDataView::s_nMsgDeleteDocument = 0;

namespace {
// 0.9 and 0.45 as single-precision values, used in double.
constexpr double kRightFactor = double(0.9f);
constexpr double kBottomFactor = double(0.45f);
constexpr int kChartShift = 100;

QPaintDevice* PrinterOf(CDC* dc)
{
    QPaintDevice* device = dc && dc->GetPainter() ? dc->GetPainter()->device() : nullptr;
    return device && device->devType() == QInternal::Printer ? device : nullptr;
}
} // namespace

CDataView::CDataView()
{
    s_nMsgDeleteDocument = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
}

CDataView::~CDataView() = default;

CRect CDataView::ChartRectOfPage(int w, int h)
{
    const int halfH = h / 2;
    // With both margins at 5, a page of 4800 x 6800 has halfH 3400 and margins of 240 and 170, so
    // the rectangle starts as (120, 85, 4680, 3315). The factors scale the edges, not the size,
    // giving right 4211 and bottom 1491. The shift then makes it (220, 85, 4311, 1491).
    m_nMarginWidth = int(m_nHorzMargin / 100.0 * w);
    m_nMarginHeight = int(m_nVertMargin / 100.0 * halfH);
    CRect rc(m_nMarginWidth / 2, m_nMarginHeight / 2, w - m_nMarginWidth / 2, halfH - m_nMarginHeight / 2);
    rc.right = int(std::trunc(rc.right * kRightFactor));
    rc.bottom = int(std::trunc(rc.bottom * kBottomFactor));
    rc.OffsetRect(kChartShift, 0);
    return rc;
}

CRect* CDataView::GetChartRect(CRect* rc, CDC* dc)
{
    if (QPaintDevice* device = PrinterOf(dc))
        *rc = ChartRectOfPage(device->width(), device->height());
    else
        *rc = CRect(0, 0, width(), height());
    return rc;
}

void CDataView::PrepareDC(CDC* dc)
{
    const bool printing = PrinterOf(dc) != nullptr;
    // The mode comes first because the extents have an effect only in a scalable mapping mode.
    dc->SetMapMode(MM_ANISOTROPIC);
    CRect r;
    GetChartRect(&r, dc);
    dc->SetWindowOrg(-r.left, r.bottom);
    // The negative height turns the y axis. In a client area of 800 x 600, logical y 0 lands on
    // device row 600 and y 600 on row 0.
    dc->SetWindowExt(r.Width(), r.top - r.bottom);
    if (!m_bMetaFile || printing) {
        dc->SetViewportOrg(0, 0);
        dc->SetViewportExt(r.Width(), r.bottom - r.top);
    }
}

void CDataView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->installEventFilter(this);
    // The tip stays off until a derived view has something to say.
    m_bTipActive = false;
}

BOOL CDataView::OnNeedToolTipText(const QPoint& pos, QString* text)
{
    if (!rect().contains(pos))
        return FALSE;
    if (m_strTipText.size() > kMaxTipLength)
        m_strTipText.truncate(kMaxTipLength);
    *text = m_strTipText;
    return TRUE;
}

bool CDataView::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        QString text;
        if (m_bTipActive && OnNeedToolTipText(help->pos(), &text) && !text.isEmpty()) {
            QPalette palette = QToolTip::palette();
            palette.setColor(QPalette::ToolTipText, QColorFromRef(kTipColour));
            QToolTip::setPalette(palette);
            QToolTip::showText(help->globalPos(), text, this, QRect(), toolTipDuration());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return CView::event(e);
}

bool CDataView::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    // A frame can also be hidden without closing, so the hide event counts only while the frame is
    // being destroyed.
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    return CView::eventFilter(watched, event);
}

void CDataView::OnDestroy()
{
    // The placement is saved once, even if the frame reports more than one hide event while
    // closing.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_PersistentFrame.SaveFrameState();
}
