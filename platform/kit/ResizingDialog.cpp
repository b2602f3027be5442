#include "platform/kit/ResizingDialog.h"

#include "platform/framework/ControlId.h"

#include <QResizeEvent>
#include <QSizeGrip>
#include <QWidget>

CResizingDialog::CResizingDialog(int dialogId, QWidget* parent) : CKitDialog(dialogId, parent)
{
    // The dialog keeps its own grip; the one QDialog can add would sit
    // outside the anchor rules.
    setSizeGripEnabled(false);
}

CResizingDialog::~CResizingDialog() = default;

bool CResizingDialog::OnInitDialog()
{
    CKitDialog::OnInitDialog();
    m_lastSize = size();
    m_initialSize = size();

    m_pGrip = new QSizeGrip(this);
    SetControlId(m_pGrip, kGripId);
    const QSize gripSize = m_pGrip->sizeHint();
    m_pGrip->setGeometry(width() - gripSize.width(), height() - gripSize.height(), gripSize.width(),
                         gripSize.height());
    m_pGrip->show();
    AddControl(kGripId, RESIZE_MOVE, RESIZE_MOVE, true);

    m_bReady = true;
    ApplySizeLimits();
    return true;
}

void CResizingDialog::AddControl(int controlId, int horizontalMode, int verticalMode, bool excludeFromErase)
{
    QWidget* control = FindControl(this, controlId);
    if (!control)
        return;
    ResizeControlInfo info;
    info.controlId = controlId;
    info.control = control;
    info.horizontalMode = horizontalMode;
    info.verticalMode = verticalMode;
    info.rect = control->geometry();
    info.excludeFromErase = excludeFromErase;
    // A control whose near edge lies at or beyond the far side has no
    // proportion to keep (the ratio would divide by zero); its ratio stays 0.
    const int restX = m_initialSize.width() - info.rect.left();
    const int restY = m_initialSize.height() - info.rect.top();
    if (horizontalMode == RESIZE_PROPORTIONAL && restX > 0)
        info.horizontalRatio = double(info.rect.left()) / restX;
    if (verticalMode == RESIZE_PROPORTIONAL && restY > 0)
        info.verticalRatio = double(info.rect.top()) / restY;
    m_controls.push_back(info);
}

void CResizingDialog::resizeEvent(QResizeEvent* event)
{
    CKitDialog::resizeEvent(event);
    const QSize newSize = event->size();
    if (m_controls.empty()) {
        m_lastSize = newSize;
        return;
    }
    for (ResizeControlInfo& info : m_controls)
        LayoutControl(info, m_lastSize, newSize);
    m_lastSize = newSize;
}

namespace {

// One direction of the anchor rules on the edges [nearEdge, farEdge).
void Anchor(int mode, int delta, int newExtent, double ratio, int& nearEdge, int& farEdge)
{
    const int length = farEdge - nearEdge;
    switch (mode) {
    case RESIZE_STRETCH:
        farEdge += delta;
        break;
    case RESIZE_MOVE:
        nearEdge += delta;
        farEdge += delta;
        break;
    case RESIZE_PROPORTIONAL:
        // Truncated toward zero; the tolerance keeps a product that is whole
        // in exact arithmetic (400 * 1/3 / 4/3 = 100) from losing a pixel to
        // rounding of the ratio.
        nearEdge = static_cast<int>(newExtent * ratio / (ratio + 1.0) + 1e-9);
        farEdge = nearEdge + length;
        break;
    default:
        break;
    }
}

} // namespace

void CResizingDialog::LayoutControl(ResizeControlInfo& info, const QSize& oldSize, const QSize& newSize)
{
    // Edges as left/top inclusive, right/bottom exclusive.
    int left = info.rect.left();
    int right = info.rect.left() + info.rect.width();
    int top = info.rect.top();
    int bottom = info.rect.top() + info.rect.height();
    Anchor(info.horizontalMode, newSize.width() - oldSize.width(), newSize.width(), info.horizontalRatio, left,
           right);
    Anchor(info.verticalMode, newSize.height() - oldSize.height(), newSize.height(), info.verticalRatio, top,
           bottom);
    const QRect placed(left, top, right - left, bottom - top);
    if (placed == info.rect)
        return;
    if (info.control)
        info.control->setGeometry(placed);
    info.rect = placed;
}

void CResizingDialog::SetAllowHorizontalSizing(bool allow)
{
    m_bAllowHorizontalSizing = allow;
    ApplySizeLimits();
}

void CResizingDialog::SetAllowVerticalSizing(bool allow)
{
    m_bAllowVerticalSizing = allow;
    ApplySizeLimits();
}

void CResizingDialog::ApplySizeLimits()
{
    if (!m_bReady)
        return;
    setMinimumSize(m_initialSize);
    setMaximumWidth(m_bAllowHorizontalSizing ? QWIDGETSIZE_MAX : m_initialSize.width());
    setMaximumHeight(m_bAllowVerticalSizing ? QWIDGETSIZE_MAX : m_initialSize.height());
}
