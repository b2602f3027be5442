/*
 * Maps between window and document coordinates for painting and the mouse. The two size setters
 * choose the mode and then call UpdateBars, which derives the visibility, geometry and range of
 * the bars from the sizes and the window; a resize runs it again. The scroll position lives solely
 * in the two bars, whose value changes trigger a repaint. OnPrepareDC and DeviceToLogical apply
 * the same shift or scale in opposite directions.
 */
#include "platform/framework/ScrollView.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

IMPLEMENT_DYNAMIC(CScrollView, CView)

CScrollView::CScrollView(QWidget* parent) : CView(parent)
{
    m_pHorz = new QScrollBar(Qt::Horizontal, this);
    m_pVert = new QScrollBar(Qt::Vertical, this);
    m_pHorz->hide();
    m_pVert->hide();
    const auto repaint = [this](int) { update(); };
    connect(m_pHorz, &QScrollBar::valueChanged, this, repaint);
    connect(m_pVert, &QScrollBar::valueChanged, this, repaint);
}

void CScrollView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line)
{
    m_nMapMode = mapMode;
    m_totalLog = CSize(std::max(total.cx, 0), std::max(total.cy, 0));
    // With zero steps, a total of 2000 gives a page of 200 and a line of 20.
    m_pageDev = CSize(page.cx > 0 ? page.cx : m_totalLog.cx / 10, page.cy > 0 ? page.cy : m_totalLog.cy / 10);
    m_lineDev = CSize(line.cx > 0 ? line.cx : m_pageDev.cx / 10, line.cy > 0 ? line.cy : m_pageDev.cy / 10);
    m_bScaleToFit = false;
    UpdateBars();
    update();
}

void CScrollView::SetScaleToFitSize(CSize total)
{
    m_nMapMode = kMapText;
    m_totalLog = total;
    m_bScaleToFit = true;
    m_pHorz->setValue(0);
    m_pVert->setValue(0);
    UpdateBars();
    update();
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    if (m_bScaleToFit)
        return {};
    return {m_pHorz->value(), m_pVert->value()};
}

void CScrollView::ScrollToPosition(CPoint pos)
{
    if (m_bScaleToFit)
        return;
    m_pHorz->setValue(pos.x); // the bars clamp to their range
    m_pVert->setValue(pos.y);
}

CPoint CScrollView::DeviceToLogical(CPoint client) const
{
    if (m_bScaleToFit) {
        const CSize c = ClientSize();
        if (c.cx <= 0 || c.cy <= 0)
            return client;
        // A total width of 2000 in a client 500 wide turns x 100 into 400; the product is formed
        // in 64 bits so that it cannot overflow.
        return {int(qint64(client.x) * m_totalLog.cx / c.cx), int(qint64(client.y) * m_totalLog.cy / c.cy)};
    }
    return client + GetDeviceScrollPosition();
}

void CScrollView::OnPrepareDC(QPainter* painter, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(painter, pInfo);
    if (pInfo || !painter)
        return; // the printed page shows the document from its origin
    if (m_bScaleToFit) {
        const CSize c = ClientSize();
        if (m_totalLog.cx > 0 && m_totalLog.cy > 0)
            painter->scale(double(c.cx) / m_totalLog.cx, double(c.cy) / m_totalLog.cy);
        return;
    }
    const CPoint pos = GetDeviceScrollPosition();
    painter->translate(-pos.x, -pos.y);
}

CSize CScrollView::ClientSize() const
{
    return {width() - (m_pVert->isVisible() ? m_pVert->width() : 0),
            height() - (m_pHorz->isVisible() ? m_pHorz->height() : 0)};
}

void CScrollView::UpdateBars()
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    bool needH = false, needV = false;
    if (!m_bScaleToFit) {
        // A bar takes room from the other direction, which may need a bar then.
        for (int pass = 0; pass < 2; ++pass) {
            // For example, 390 x 500 in a 400 x 300 window with 16-pixel bars: the first pass
            // needs just the vertical bar, the second finds 390 > 384 and adds the horizontal one.
            needH = m_totalLog.cx > width() - (needV ? extent : 0);
            needV = m_totalLog.cy > height() - (needH ? extent : 0);
        }
    }
    const int clientW = width() - (needV ? extent : 0);
    const int clientH = height() - (needH ? extent : 0);
    m_pHorz->setVisible(needH);
    m_pVert->setVisible(needV);
    m_pHorz->setGeometry(0, height() - extent, clientW, extent);
    m_pVert->setGeometry(width() - extent, 0, extent, clientH);
    // In that example the ranges end at 390 - 384 = 6 and 500 - 284 = 216, where the document's
    // far edge meets the client's.
    m_pHorz->setRange(0, needH ? m_totalLog.cx - clientW : 0);
    m_pVert->setRange(0, needV ? m_totalLog.cy - clientH : 0);
    m_pHorz->setPageStep(std::max(1, m_pageDev.cx));
    m_pVert->setPageStep(std::max(1, m_pageDev.cy));
    // A total of 50 gives a default line step of 50 / 10 / 10 = 0, which is raised to 1 here.
    m_pHorz->setSingleStep(std::max(1, m_lineDev.cx));
    m_pVert->setSingleStep(std::max(1, m_lineDev.cy));
}

void CScrollView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    UpdateBars();
}

void CScrollView::wheelEvent(QWheelEvent* event)
{
    if (m_pVert->isVisible()) {
        // One wheel notch reports 120 and moves three line steps; turning away from the user is
        // positive and lowers the value.
        m_pVert->setValue(m_pVert->value() - event->angleDelta().y() / 120 * m_pVert->singleStep() * 3);
        event->accept();
        return;
    }
    CView::wheelEvent(event);
}
